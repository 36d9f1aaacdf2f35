// Ordered collections that own their items: append at the end, count, item
// by index, clear; iteration follows insertion order. As with std::vector,
// appending may move the items: a reference to one is good until the next
// add on the same collection.
#pragma once

#include <vector>
#include <unordered_map>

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
  std::vector<Item> items_;
};

// A collection whose items carry an integer key, read by `KeyOf`. Searches
// answer as a scan from index 0 would (the first item of a key), through a
// hash index that takes in the items appended since the last search; an
// item's key must not change once a search has seen it.
template <class Item, class KeyOf>
class KeyedCollection : public Collection<Item> {
 public:
  // The first item, from index 0, whose key equals `key`; null when none.
  Item* getitemID(int key) {
    // Rows come sorted, so the key asked for is often the last one found.
    if (lastIndex_ >= 0 && lastKey_ == key) return &this->getitem(lastIndex_);
    catchUp();
    auto found = firstOfKey_.find(key);
    if (found == firstOfKey_.end()) return nullptr;
    lastKey_ = key;
    lastIndex_ = found->second;
    return &this->getitem(found->second);
  }
  // True when any item's key equals `key`.
  bool hasID(int key) {
    catchUp();
    return firstOfKey_.count(key) != 0;
  }
  void clear() {
    Collection<Item>::clear();
    firstOfKey_.clear();
    indexed_ = 0;
    lastIndex_ = -1;
  }

 private:
  void catchUp() {
    for (; indexed_ < this->count(); ++indexed_) firstOfKey_.emplace(KeyOf{}(this->getitem(indexed_)), indexed_);
  }

  std::unordered_map<int, int> firstOfKey_;  // key -> index of its first item
  int indexed_ = 0;
  int lastKey_ = 0;
  int lastIndex_ = -1;  // the item last found, or -1
};

}  // namespace facturacion
