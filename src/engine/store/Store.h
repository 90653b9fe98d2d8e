#pragma once
// The persistent key-value store: typed keys (32-bit int, 32-bit float,
// string) kept in memory for reads and written to an SQLite file in one
// transaction per frame that changed something.
//
// A running game holds the store: a second game on the same file reads it
// but does not write it while the first runs. When the file cannot be
// written (or not even read) at start, the game plays on in memory and,
// once the file opens, applies this run's changes onto what the file holds
// then: counters changed through addInt get this run's sum added to the
// file's value, keys written with setInt/setFloat/setString keep this run's
// value, every other key keeps the file's. What the file held is never
// written over by a view that did not read it.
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

  // How the store stands with its file, for the game to show the player.
  enum class Health {
    Ok,              // the file is read and saved to (an in-memory store is always Ok)
    NotRead,         // the file cannot be read now (locked by another program, no
                     // access, a read error): nothing saved shows; this run's
                     // changes are kept and applied onto the file once it opens
    ReadOnly,        // the saved progress is read and shown, but the file or its
                     // folder cannot be written: progress cannot be saved
    InUseElsewhere,  // another running game holds the store: the saved progress
                     // is shown, this game saves nothing while that one runs
                     // (if it ends first, this run's changes are applied then)
    Unwritable,      // writing fails (disk full, a write error): changes are
                     // kept and saved once writing works again
  };
  Health health() const;
  // One sentence for the player and the log; empty when Ok.
  const std::string& healthMessage() const;
  static const char* healthName(Health health);
  // Where an unreadable file found at this path was moved when it was
  // opened (the player is told once); empty when none was.
  std::filesystem::path keptAside() const;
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
  // A failed commit keeps the values pending, logs, and returns false; so
  // does a commit while the file cannot be opened for writing (see health()),
  // which tries to open it again first.
  bool commit();
  bool dirty() const;

  // Called after each commit that wrote to the file (the browser build
  // flushes its file system there). Replaces the hook given before.
  void onCommitted(std::function<void()> hook);

  const std::filesystem::path& path() const;

  // The player's own store of the game named `game` (the folder of its
  // saves): $XDG_DATA_HOME/GAME/store.db, falling back to
  // ~/.local/share/GAME/store.db.
  static std::filesystem::path defaultPath(std::string_view game);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
