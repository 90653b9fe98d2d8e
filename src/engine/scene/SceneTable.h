#pragma once
// The build list: every scene has a name and a build index; the game starts
// in build index 0.
#include <string>
#include <vector>

namespace engine {

class SceneTable {
 public:
  SceneTable() = default;
  explicit SceneTable(std::vector<std::string> names) : names_(std::move(names)) {}
  int indexOf(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i);
    return -1;
  }
  bool contains(const std::string& name) const { return indexOf(name) >= 0; }
  const std::string& name(int index) const { return names_.at(static_cast<size_t>(index)); }
  int count() const { return static_cast<int>(names_.size()); }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace engine
