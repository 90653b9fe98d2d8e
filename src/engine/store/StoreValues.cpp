#include "engine/store/StoreValues.h"

#include <algorithm>
#include <limits>

#include "engine/core/Numbers.h"

namespace engine::store {

namespace {

bool sameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a))  // bitwise, so NaN and -0.0 count
    return bitCast<uint32_t>(*f) == bitCast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

int32_t clampToInt32(int64_t sum) {
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

const Value* StoreValues::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void StoreValues::write(std::string_view key, Value value, const int64_t* delta) {
  // Before the file is open for writing, even a write of the value already
  // shown is this run's and must win over what the file holds.
  if (tracking_) track(key, delta);
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    if (sameValue(it->second, value) && !tracking_) return;  // nothing to write
    it->second = std::move(value);
  }
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void StoreValues::track(std::string_view key, const int64_t* delta) {
  if (setKeys_.find(key) != setKeys_.end()) return;  // additions build on this run's value
  auto added = addedKeys_.find(key);
  if (!delta) {
    if (added != addedKeys_.end()) addedKeys_.erase(added);
    setKeys_.emplace(key);
    return;
  }
  if (added == addedKeys_.end()) added = addedKeys_.emplace(std::string(key), 0).first;
  // Far beyond any 32-bit result, and never near overflowing.
  constexpr int64_t kLimit = int64_t{1} << 62;
  added->second = std::clamp(added->second + *delta, -kLimit, kLimit);
}

void StoreValues::showView(ValueMap fromFile) {
  values_ = std::move(fromFile);
  viewShown_ = true;
}

StoreValues::Merge StoreValues::applyOnto(ValueMap fromFile) {
  // Keys this run did not change take the file's values.
  for (auto it = values_.begin(); it != values_.end();)
    it = dirty_.find(it->first) != dirty_.end() ? std::next(it) : values_.erase(it);
  Merge merge;
  for (auto& [k, v] : fromFile) {
    if (dirty_.find(k) == dirty_.end())
      values_.emplace(k, std::move(v));
    else if (setKeys_.find(k) != setKeys_.end())
      ++merge.keysWritten;
  }
  for (auto& [k, d] : addedKeys_) {
    auto f = fromFile.find(k);
    const int32_t* base = f == fromFile.end() ? nullptr : std::get_if<int32_t>(&f->second);
    const int64_t sum = int64_t{base ? *base : 0} + std::clamp(d, -kDeltaSpan, kDeltaSpan);
    values_.insert_or_assign(k, Value(clampToInt32(sum)));
  }
  merge.countersAdded = addedKeys_.size();
  setKeys_.clear();
  addedKeys_.clear();
  viewShown_ = false;
  tracking_ = false;
  return merge;
}

bool StoreValues::forEachDirty(const std::function<bool(const std::string&, const Value&)>& fn) const {
  for (const std::string& key : dirty_)
    if (!fn(key, values_.at(key))) return false;
  return true;
}

}  // namespace engine::store
