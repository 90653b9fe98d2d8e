#pragma once
// A float-to-float curve: keys with linear interpolation, clamped outside.
#include <utility>
#include <vector>

namespace engine {

class AnimationCurve {
 public:
  struct Key {
    float time, value;
  };
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Key> keys) : keys_(keys) { sort(); }
  static AnimationCurve constant(float v) { return AnimationCurve{{0, v}}; }

  float evaluate(float t) const;
  void setKeys(std::vector<Key> keys) { keys_ = std::move(keys); sort(); }
  const std::vector<Key>& keys() const { return keys_; }

 private:
  void sort();
  std::vector<Key> keys_;
};

}  // namespace engine
