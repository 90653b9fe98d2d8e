#pragma once
// The store's keys in memory: every key's typed value, the keys changed
// since the last commit, and, until the file opens for writing, how this
// run changed each key, so that its changes can be applied onto what the
// file holds then instead of over it. Nothing here touches a file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace engine::store {

// A key's value; its index is the type tag kept on disk.
using Value = std::variant<int32_t, float, std::string>;
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using ValueMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

// addInt limits a delta to this: the stored value is within 32 bits, so the
// sum stays exact in 64 bits and no clamped result changes.
constexpr int64_t kDeltaSpan = int64_t{1} << 33;
// A 64-bit sum clamped to what a key holds.
int32_t clampToInt32(int64_t sum);

class StoreValues {
 public:
  // `trackChanges`: the file is not open for writing yet, so every write is
  // remembered for applyOnto.
  explicit StoreValues(bool trackChanges) : tracking_(trackChanges) {}

  const Value* find(std::string_view key) const;

  // A plain write: the key keeps this value over the file's.
  void set(std::string_view key, Value value) { write(key, std::move(value), nullptr); }
  // A counter's write: `value` is the sum shown now, `delta` what this run
  // added (already limited to kDeltaSpan); the file's value gets the delta.
  void add(std::string_view key, int32_t value, int64_t delta) { write(key, Value(value), &delta); }

  // The saved progress read while the file could not be opened for writing:
  // it is shown until the file opens.
  void showView(ValueMap fromFile);
  bool showsView() const { return viewShown_; }

  // What applyOnto did, for the log.
  struct Merge {
    size_t countersAdded = 0;   // the file's value plus this run's sum
    size_t keysWritten = 0;     // of the file's keys, those this run's value wins
  };
  // The file just opened: its keys take the place of what is in memory,
  // with this run's changes applied onto them (counters by adding, plain
  // writes by value). From here on writes are no longer tracked.
  Merge applyOnto(ValueMap fromFile);

  bool dirty() const { return !dirty_.empty(); }
  size_t dirtyCount() const { return dirty_.size(); }
  // The changed keys with their values, in no particular order, until `fn`
  // returns false; false when it did.
  bool forEachDirty(const std::function<bool(const std::string&, const Value&)>& fn) const;
  // They reached the file.
  void clearDirty() { dirty_.clear(); }

 private:
  void write(std::string_view key, Value value, const int64_t* delta);
  void track(std::string_view key, const int64_t* delta);

  ValueMap values_;
  KeySet dirty_;
  bool tracking_;
  bool viewShown_ = false;  // values_ started from a read-only read of the file

  // While tracking: keys written with a plain value (they keep this run's
  // value), and keys changed only through addInt (the file's value gets the
  // sum of this run's deltas).
  KeySet setKeys_;
  std::unordered_map<std::string, int64_t, StringHash, std::equal_to<>> addedKeys_;
};

}  // namespace engine::store
