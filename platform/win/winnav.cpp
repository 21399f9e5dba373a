// Dialog navigation: the tab items and groups among a window's children
// that WinEnumDlgItem walks.
#include "win/winstate.hpp"

#include <algorithm>
#include <vector>

namespace nexa::win {
namespace {

struct Item {
  Window* window;
  bool usable;  // visible and enabled
};

// Under the desktop lock: the children of `dialog`, front first.
std::vector<Item> itemsOf(const Window& dialog)
{
  std::vector<Item> items;
  for (Window* child = dialog.firstChild; child; child = child->next) {
    const ULONG style = child->style.load();
    items.push_back({child, (style & WS_VISIBLE) && !(style & WS_DISABLED)});
  }
  return items;
}

bool isTabItem(const Item& item)
{
  return item.usable && (item.window->style.load() & WS_TABSTOP);
}

// Under the desktop lock: the index of the child of `dialog` that is `from`
// or holds it; -1 when from lies outside the dialog.
long indexOf(const std::vector<Item>& items, const Window& dialog, Window* from)
{
  while (from && from->parent != &dialog)
    from = from->parent;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].window == from)
      return static_cast<long>(i);
  return -1;
}

// The first item from `start` on in steps of `step` (+1 or -1), wrapping
// around inside [first, last], that passes the test; never `start` itself
// unless it is the only one; -1 for none.
template <class Test>
long walk(long start, long step, long first, long last, Test test)
{
  const long count = last - first + 1;
  for (long n = 1; n <= count; ++n) {
    const long i = first + ((start - first + step * n) % count + count) % count;
    if (test(i))
      return i;
  }
  return -1;
}

// The group of the item: from the nearest item at or before it with
// WS_GROUP (else the first) to the item before the next one with WS_GROUP.
void groupOf(const std::vector<Item>& items, long at, long& first, long& last)
{
  first = at;
  while (first > 0 && !(items[first].window->style.load() & WS_GROUP))
    --first;
  last = at + 1;
  while (last < static_cast<long>(items.size()) && !(items[last].window->style.load() & WS_GROUP))
    ++last;
  --last;
}

}  // namespace
}  // namespace nexa::win

using namespace nexa::win;

HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code)
{
  if (injectedFailure("WinEnumDlgItem"))
    return 0;
  auto locked = lockWindow(hwndDlg);
  if (!locked)
    return 0;
  const Window& dialog = *locked.window;
  const std::vector<Item> items = itemsOf(dialog);
  const long count = static_cast<long>(items.size());
  const auto tabItem = [&](long i) { return isTabItem(items[i]); };
  long found = -1;
  switch (code) {
    case EDI_FIRSTTABITEM:
      found = walk(count - 1, 1, 0, count - 1, tabItem);
      break;
    case EDI_LASTTABITEM:
      found = walk(0, -1, 0, count - 1, tabItem);
      break;
    case EDI_NEXTTABITEM:
    case EDI_PREVTABITEM: {
      const long step = code == EDI_NEXTTABITEM ? 1 : -1;
      long from = indexOf(items, dialog, findWindow(hwnd));
      if (from < 0)
        from = step > 0 ? count - 1 : 0;  // from outside: the first or the last
      found = count ? walk(from, step, 0, count - 1, tabItem) : -1;
      break;
    }
    case EDI_NEXTGROUPITEM:
    case EDI_PREVGROUPITEM: {
      const long from = indexOf(items, dialog, findWindow(hwnd));
      if (from < 0)
        break;
      long first = 0, last = 0;
      groupOf(items, from, first, last);
      found = walk(from, code == EDI_NEXTGROUPITEM ? 1 : -1, first, last,
                   [&](long i) { return items[i].usable; });
      break;
    }
    default:
      fail(PMERR_INVALID_FLAG, "WinEnumDlgItem code");
      return 0;
  }
  return found < 0 ? 0 : items[found].window->handle.load();
}
