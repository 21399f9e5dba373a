// Dialog navigation: the tab items and groups among a window's children
// that WinEnumDlgItem walks.
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <algorithm>
#include <vector>

namespace nexa::win {
namespace {

struct Item {
  HWND handle;
  bool usable;  // visible and enabled
  bool tabStop;
  bool group;   // WS_GROUP: a group begins here
  bool radio;   // a radio button of the button class
};

// Under the desktop lock: whether the window is a radio button of the
// window system's button class.
bool isRadioButtonLocked(const Window& w)
{
  const ULONG kind = w.style.load() & BS_PRIMARYSTYLES;
  return w.wclass == desktop().predefined[3] && (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
}

// Under the desktop lock: the children of `dialog`, front first.
std::vector<Item> itemsOf(const Window& dialog)
{
  std::vector<Item> items;
  for (Window* child = dialog.firstChild; child; child = child->next) {
    const ULONG style = child->style.load();
    items.push_back({child->handle.load(), (style & WS_VISIBLE) && !(style & WS_DISABLED),
                     (style & WS_TABSTOP) != 0, (style & WS_GROUP) != 0, isRadioButtonLocked(*child)});
  }
  return items;
}

bool isTabItem(const Item& item)
{
  return item.usable && item.tabStop;
}

// Under the desktop lock: the index of the child of `dialog` that is `from`
// or holds it; -1 when from lies outside the dialog.
long indexOf(const std::vector<Item>& items, const Window& dialog, Window* from)
{
  while (from && from->parent != &dialog)
    from = from->parent;
  for (size_t i = 0; i < items.size(); ++i)
    if (from && items[i].handle == from->handle.load())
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

// The first item of the group that holds the item: the nearest one at or
// before it with WS_GROUP, else the first.
long groupStart(const std::vector<Item>& items, long at)
{
  while (at > 0 && !items[at].group)
    --at;
  return at;
}

// The group of the item: from its first item to the item before the next
// one with WS_GROUP.
void groupOf(const std::vector<Item>& items, long at, long& first, long& last)
{
  first = groupStart(items, at);
  last = at + 1;
  while (last < static_cast<long>(items.size()) && !items[last].group)
    ++last;
  --last;
}

// A radio group is one tab item, and that item is its checked button: the
// tab item found is replaced by the checked radio button of its group, when
// it is a radio button and one of the group is checked and usable. The
// check states are the buttons' own, read without the desktop lock.
long radioGroupTabItem(const std::vector<Item>& items, long found)
{
  if (found < 0 || !items[found].radio)
    return found;
  long first = 0, last = 0;
  groupOf(items, found, first, last);
  for (long i = first; i <= last; ++i)
    if (items[i].radio && items[i].usable && buttonCheckState(items[i].handle) != 0)
      return i;
  return found;
}

// Whether the arrow keys may bring the focus to the item: a window that
// shows no focus (a label, a group box: a static, by its dialog code) is
// passed over, so that the arrows go round a radio group whose group runs on
// into the label of the next field. Asked without the desktop lock.
bool takesArrowFocus(const Item& item)
{
  return item.usable && !(WinSendMsg(item.handle, WM_QUERYDLGCODE, 0, 0) & DLGC_STATIC);
}

// The next (step +1) or previous (-1) tab item from the item `from`
// (-1: from outside, the first or the last). A radio button's own group is
// passed over: within it the arrow keys move.
long nextTabItem(const std::vector<Item>& items, long from, long step)
{
  const long count = static_cast<long>(items.size());
  if (count == 0)
    return -1;
  const long ownGroup = from >= 0 && items[from].radio ? groupStart(items, from) : -1;
  if (from < 0)
    from = step > 0 ? count - 1 : 0;
  const auto otherTabItem = [&](long i) {
    return isTabItem(items[i]) && !(items[i].radio && groupStart(items, i) == ownGroup);
  };
  const long found = walk(from, step, 0, count - 1, otherTabItem);
  if (found >= 0)
    return found;
  return walk(from, step, 0, count - 1, [&](long i) { return isTabItem(items[i]); });
}

}  // namespace
}  // namespace nexa::win

using namespace nexa::win;

HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code)
{
  if (injectedFailure("WinEnumDlgItem"))
    return 0;
  std::vector<Item> items;
  long from = -1;
  {
    auto locked = lockWindow(hwndDlg);
    if (!locked)
      return 0;
    items = itemsOf(*locked.window);
    from = indexOf(items, *locked.window, findWindow(hwnd));
  }
  const long count = static_cast<long>(items.size());
  const auto tabItem = [&](long i) { return isTabItem(items[i]); };
  long found = -1;
  switch (code) {
    case EDI_FIRSTTABITEM:
      found = radioGroupTabItem(items, walk(count - 1, 1, 0, count - 1, tabItem));
      break;
    case EDI_LASTTABITEM:
      found = radioGroupTabItem(items, walk(0, -1, 0, count - 1, tabItem));
      break;
    case EDI_NEXTTABITEM:
    case EDI_PREVTABITEM:
      found = radioGroupTabItem(items, nextTabItem(items, from, code == EDI_NEXTTABITEM ? 1 : -1));
      break;
    case EDI_NEXTGROUPITEM:
    case EDI_PREVGROUPITEM: {
      if (from < 0)
        break;
      long first = 0, last = 0;
      groupOf(items, from, first, last);
      found = walk(from, code == EDI_NEXTGROUPITEM ? 1 : -1, first, last,
                   [&](long i) { return takesArrowFocus(items[i]); });
      break;
    }
    default:
      fail(PMERR_INVALID_FLAG, "WinEnumDlgItem code");
      return 0;
  }
  return found < 0 ? 0 : items[found].handle;
}
