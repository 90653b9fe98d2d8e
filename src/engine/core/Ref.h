#pragma once
// Checked references. Scene objects are referred to through handles that read
// as empty once the object has been removed; dereferencing an empty handle or
// indexing an array out of range raises a ScriptError naming the field.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Errors.h"

namespace engine {

class Object;

namespace detail {
// Slot table of live objects: a handle is (slot, generation).
Object* resolveSlot(uint32_t slot, uint32_t generation);
}

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Object* o);  // NOLINT: implicit, a raw object converts to its handle
  ObjectRef(std::nullptr_t) {}

  Object* get() const { return slot_ ? detail::resolveSlot(slot_, gen_) : nullptr; }
  Object& operator*() const { return checked(); }
  Object* operator->() const { return &checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return get() == o.get(); }

  // Where the handle came from, for error messages ("AssetsBus", 8).
  void label(const char* field, int index = -1) { field_ = field; index_ = index; }
  const char* field() const { return field_; }
  int index() const { return index_; }

  Object& checked() const;

 private:
  uint32_t slot_ = 0, gen_ = 0;
  const char* field_ = nullptr;
  int index_ = -1;
};

// A checked reference to a component of type C on some object; it reads as
// empty with its object.
template <class C>
class Ref {
 public:
  Ref() = default;
  Ref(C* c);  // defined in Object.h
  Ref(std::nullptr_t) {}

  C* get() const { return obj_.get() ? comp_ : nullptr; }
  C& operator*() const { return checked(); }
  C* operator->() const { return &checked(); }
  explicit operator bool() const { return get() != nullptr; }
  C& checked() const {
    C* c = get();
    if (!c) throw ScriptError("empty reference", obj_.field() ? obj_.field() : "", obj_.index());
    return *c;
  }
  ObjectRef& object() { return obj_; }
  const ObjectRef& object() const { return obj_; }
  void label(const char* field, int index = -1) { obj_.label(field, index); }

 private:
  ObjectRef obj_;
  C* comp_ = nullptr;
};

// An array filled by content. Indexing is checked: out of range raises a
// ScriptError with the field name and index.
template <class T>
class Array {
 public:
  Array() = default;
  Array(std::initializer_list<T> items) : items_(items) {}

  T& operator[](int i) { return items_[check(i)]; }
  const T& operator[](int i) const { return items_[check(i)]; }
  int length() const { return static_cast<int>(items_.size()); }
  int size() const { return length(); }
  bool empty() const { return items_.empty(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::vector<T>& items() { return items_; }
  const std::vector<T>& items() const { return items_; }
  void setName(const char* name) { name_ = name; }
  const char* name() const { return name_; }

 private:
  size_t check(int i) const {
    if (i < 0 || i >= length())
      throw ScriptError("index " + std::to_string(i) + " out of range (length " +
                            std::to_string(length()) + ")",
                        name_ ? name_ : "", i);
    return static_cast<size_t>(i);
  }
  std::vector<T> items_;
  const char* name_ = nullptr;
};

}  // namespace engine
