// nexa/templates.h: the compiled menu and dialog templates (RT_MENU and
// RT_DIALOG resources), their records and their limits. The resource
// compiler writes them and the menu and dialog loaders read them through
// this one description, so that whatever compiles also loads.
//
// Every number is in the machine's own byte order, as the compiler wrote it.
//
// A menu template: a USHORT, the number of the menu's items, then the items.
// An item: a MenuItemRecord, then textLength bytes of text (no terminator),
// then, for a submenu, its `children` items.
//
// A dialog template: one window. A window: a DialogWindowRecord, then
// classLength bytes of class name ("#n" names predefined class n), then
// textLength bytes of text, then its `children` windows.
#ifndef NEXA_TEMPLATES_H
#define NEXA_TEMPLATES_H

#include <nexa/base.h>

#include <cstring>

namespace nexa::templates {

// How deep templates nest. A menu's own items are level 1 and the items of
// their submenus level 2; a dialog's outermost window is level 1 and its
// children level 2. The loaders refuse deeper templates (they read them by
// recursion) and the compiler refuses deeper scripts.
inline constexpr int maxLevels = 64;

// The kinds of menu item.
inline constexpr USHORT menuItemText = 0;
inline constexpr USHORT menuItemSubmenu = 1;
inline constexpr USHORT menuItemSeparator = 2;

struct MenuItemRecord {
  USHORT kind;       // menuItemText, menuItemSubmenu or menuItemSeparator
  USHORT style;      // MIS_ bits beside those the kind gives
  USHORT attribute;  // MIA_ bits
  USHORT id;
  USHORT children;  // a submenu's items; 0 for the other kinds
  USHORT textLength;
};
static_assert(sizeof(MenuItemRecord) == 12);

struct DialogWindowRecord {
  ULONG style;
  LONG x, y, cx, cy;
  USHORT id;
  USHORT children;
  USHORT classLength;
  USHORT textLength;
};
static_assert(sizeof(DialogWindowRecord) == 28);

// Reads a record of type Record at `at` of `size` bytes and moves `at` past
// it; false, and nothing read, when fewer bytes are left.
template <class Record>
bool readRecord(const BYTE* data, ULONG size, ULONG& at, Record& record)
{
  if (at > size || size - at < sizeof(Record))
    return false;
  std::memcpy(&record, data + at, sizeof(Record));
  at += sizeof(Record);
  return true;
}

// Whether `count` records of which each takes at least `smallest` bytes can
// lie in the bytes left after `at`: checked before anything is made for them.
inline bool fitsRecords(ULONG size, ULONG at, ULONG count, ULONG smallest)
{
  return at <= size && static_cast<unsigned long long>(count) * smallest <= size - at;
}

}  // namespace nexa::templates

#endif
