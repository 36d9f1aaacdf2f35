// Ordered collections that own their items: append at the end, count, item
// by index, clear; iteration follows insertion order. Items stay where they
// are when more are appended.
#pragma once

#include <deque>

namespace facturacion {

template <class Item>
class Collection {
 public:
  // Appends a new, empty item at the end and gives it.
  Item& add() { return items_.emplace_back(); }
  int count() const { return static_cast<int>(items_.size()); }
  // The item at the 0-based `index` (0 to count - 1).
  Item& getitem(int index) { return items_[static_cast<std::size_t>(index)]; }
  const Item& getitem(int index) const { return items_[static_cast<std::size_t>(index)]; }
  // Removes every item.
  void clear() { items_.clear(); }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::deque<Item> items_;
};

// A collection whose items carry an integer key, read by `KeyOf`.
template <class Item, class KeyOf>
class KeyedCollection : public Collection<Item> {
 public:
  // The first item, from index 0, whose key equals `key`; null when none.
  Item* getitemID(int key) {
    for (Item& item : *this)
      if (KeyOf{}(item) == key) return &item;
    return nullptr;
  }
  // True when any item's key equals `key`.
  bool hasID(int key) const {
    for (const Item& item : *this)
      if (KeyOf{}(item) == key) return true;
    return false;
  }
};

}  // namespace facturacion
