// What the container keeps per record, sized for containers of a hundred
// thousand records and more: a table from an address to a value that finds
// an entry in one or two probes of one array (no allocation per entry), and
// a pool that hands out a container's nodes from blocks.
#ifndef NEXA_WIN_CONTROLS_CNRTABLE_HPP
#define NEXA_WIN_CONTROLS_CNRTABLE_HPP

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace nexa::win {

// Open addressing with linear probing; at most half full. Removing moves
// the entries that follow back into the gap, so there are no tombstones.
// A pointer to a value stays valid until the next insertion or removal.
template <class Value>
class AddressTable {
public:
  Value* find(const void* key)
  {
    if (slots.empty())
      return nullptr;
    for (size_t at = home(key);; at = (at + 1) & mask()) {
      Slot& slot = slots[at];
      if (slot.key == key)
        return &slot.value;
      if (!slot.key)
        return nullptr;
    }
  }
  const Value* find(const void* key) const { return const_cast<AddressTable*>(this)->find(key); }

  // The key's value, made from `made` when the key is new.
  Value& insert(const void* key, Value made = Value())
  {
    if (2 * (count + 1) > slots.size())
      grow();
    size_t at = home(key);
    for (; slots[at].key; at = (at + 1) & mask()) {
      if (slots[at].key == key)
        return slots[at].value;
    }
    slots[at].key = key;
    slots[at].value = std::move(made);
    ++count;
    return slots[at].value;
  }

  bool erase(const void* key)
  {
    if (slots.empty())
      return false;
    size_t at = home(key);
    while (slots[at].key != key) {
      if (!slots[at].key)
        return false;
      at = (at + 1) & mask();
    }
    // Each later entry of the run that may live in the gap moves into it.
    size_t gap = at;
    for (size_t next = (gap + 1) & mask(); slots[next].key; next = (next + 1) & mask()) {
      const size_t wanted = home(slots[next].key);
      const bool movable = gap <= next ? (wanted <= gap || wanted > next) : (wanted <= gap && wanted > next);
      if (movable) {
        slots[gap] = std::move(slots[next]);
        gap = next;
      }
    }
    slots[gap] = Slot();
    --count;
    return true;
  }

  size_t size() const { return count; }

  template <class F>
  void forEach(F f)
  {
    for (Slot& slot : slots)
      if (slot.key)
        f(slot.key, slot.value);
  }

private:
  struct Slot {
    const void* key = nullptr;
    Value value{};
  };

  size_t mask() const { return slots.size() - 1; }
  // Blocks allocated one after another lie close together, and are mostly
  // looked up in the order they were made: the entries of one 4 KB page of
  // addresses share a run of 64 slots, one for each 64-byte granule (a
  // record or a column description takes at least 64 bytes of the heap, so
  // two rarely share one), so consecutive blocks find their entries in the
  // same or the next cache line instead of one miss each. The runs of the
  // pages, and where in its run a page starts, are scattered by a hash of
  // the page.
  size_t home(const void* key) const
  {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(key);
    const std::uint64_t page = (static_cast<std::uint64_t>(address >> 12) * 0x9E3779B97F4A7C15ull) >> 32;
    const size_t granule = ((address >> 6) + page) & 63;
    return static_cast<size_t>((page << 6) | granule) & mask();
  }
  void grow()
  {
    std::vector<Slot> old(slots.empty() ? 16 : slots.size() * 2);
    old.swap(slots);
    count = 0;
    for (Slot& slot : old)
      if (slot.key)
        insert(slot.key, std::move(slot.value));
  }

  std::vector<Slot> slots;
  size_t count = 0;
};

// Hands out objects from blocks that grow with the pool and never move, and
// takes them back for reuse; everything goes with the pool.
template <class T>
class BlockPool {
public:
  T* make()
  {
    if (!spare.empty()) {
      T* reused = spare.back();
      spare.pop_back();
      *reused = T();
      return reused;
    }
    if (used == blockSize) {
      blockSize = blocks.empty() ? 64 : std::min<size_t>(blockSize * 2, 4096);
      blocks.push_back(std::make_unique<T[]>(blockSize));
      used = 0;
    }
    return &blocks.back()[used++];
  }
  void give(T* back) { spare.push_back(back); }

private:
  std::vector<std::unique_ptr<T[]>> blocks;
  std::vector<T*> spare;
  size_t blockSize = 0;
  size_t used = 0;
};

}  // namespace nexa::win

#endif
