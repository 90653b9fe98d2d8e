#pragma once
// The persistent key-value store: typed keys (32-bit int, 32-bit float,
// string) kept in memory for reads and written to an SQLite file in one
// transaction per frame that changed something.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Store {
 public:
  using Logger = std::function<void(const std::string&)>;

  // Opens (or creates) the store at `path`. An empty path gives a store that
  // lives in memory only. A file that cannot be read as a store is moved
  // aside next to itself (name tells when) and an empty store is used; the
  // logger is told where it went.
  explicit Store(std::filesystem::path path = {}, Logger logger = {});
  ~Store();  // commits what is pending
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Reads: an absent key, or one holding another type, gives the default.
  int32_t getInt(std::string_view key, int32_t def = 0) const;
  float getFloat(std::string_view key, float def = 0.0f) const;
  std::string getString(std::string_view key, std::string_view def = {}) const;
  bool hasKey(std::string_view key) const;

  // Writes are visible at once to every read; they reach the disk at the
  // next commit. A write may change the key's type.
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  // Adds in 64 bits and clamps to the 32-bit range before writing.
  void addInt(std::string_view key, int64_t delta);

  // Writes everything changed since the last commit in one transaction.
  // A failed commit keeps the values pending, logs, and returns false.
  bool commit();
  bool dirty() const;

  const std::filesystem::path& path() const;

  // The player's own store: $XDG_DATA_HOME/busgame/store.db, falling back to
  // ~/.local/share/busgame/store.db.
  static std::filesystem::path defaultPath();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
