// Pair lists of rendering mechanisms and formats, as drag records from
// another process carry them: every pair-list operation on the input, and
// the round trip through compression of what expansion makes. Nothing may
// read outside the texts, loop without end, or raise.
#include <idmitem.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // The first byte splits the input into a list and a second operand.
  if (size == 0)
    return 0;
  std::size_t split = size > 1 ? data[0] % size : 0;
  IString list(data + 1, static_cast<unsigned>(split > 0 ? split - 1 : 0));
  IString other(data + (split > 0 ? split : 1), static_cast<unsigned>(size - (split > 0 ? split : 1)));

  IString expanded = IDMItem::expandRMFs(list);
  IString compressed = IDMItem::compressRMFs(expanded);
  // Expansion is a fixed point of its own output.
  if (IDMItem::expandRMFs(expanded).length() != expanded.length())
    __builtin_trap();
  IDMItem::compressRMFs(list);
  IDMItem::expandRMFs(compressed);
  IDMItem::matchingRMFs(expanded, IDMItem::expandRMFs(other), false);
  IDMItem::matchingRMFs(list, other, true);
  IDMItem::rmfsFrom(list, other);
  IDMItem::rmFromRMF(list);
  IDMItem::rfFromRMF(other);
  IString removed = expanded;
  IDMItem::removeFromList(removed, other);
  unsigned long position = 1;
  while (position <= list.length())
    IDMItem::nextToken(list, position);
  return 0;
}
