// The notebook class (predefined class 40): ordered pages with ids, the top
// page, tabs and page buttons the scripted user clicks, the keys that turn
// its pages and lead into them, the BKM_ messages and the notifications to
// the owner. nexa/win.h gives the page area's insets and the keys.
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>
#include <nexa/sim.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nexa::win {
namespace {

struct Page {
  ULONG id = 0;
  USHORT attributes = 0;
  ULONG data = 0;
  std::string statusText;
  std::string tabText;
  HBITMAP tabBitmap = 0;
  HWND window = 0;
  HWND formerParent = 0;  // the window's parent before it came to the page
};

struct Book {
  std::vector<Page> pages;  // in page order
  ULONG nextId = 1;         // ids are never reused while the notebook lives
  ULONG top = 0;
  SIZEL majorTab{40, 20};
  SIZEL minorTab{40, 20};
  SIZEL pageButton{20, 20};
  std::map<ULONG, ULONG> colors;  // notebook colour number -> RGB, as last set
  SIZEL pageSize{0, 0};           // the page area's size as last reported
  HWND area = 0;                  // the page area's window, the page windows' parent
};

PerWindowState<Book>& notebooks()
{
  static auto* states = new PerWindowState<Book>;
  return *states;
}

PerWindowState<Book>::Handle bookOf(HWND hwnd)
{
  return notebooks().at(hwnd);
}

using PageIterator = std::vector<Page>::iterator;

PageIterator findPage(Book& book, ULONG id)
{
  return std::find_if(book.pages.begin(), book.pages.end(),
                      [id](const Page& page) { return id != 0 && page.id == id; });
}

const Page* pageWithId(const Book& book, ULONG id)
{
  auto page = findPage(const_cast<Book&>(book), id);
  return page == book.pages.end() ? nullptr : &*page;
}

constexpr MRESULT failure = ~MRESULT{0};  // the -1 reply

// The reply of a message whose page id names no page, with the error that
// says so.
MRESULT noPage(ULONG id, MRESULT reply)
{
  return refuse(reply, PMERR_INVALID_PAGE, "Id: " + std::to_string(id) + ".");
}

// The reply of a message whose other parameters the notebook cannot take.
MRESULT badParameter(MRESULT reply)
{
  return refuse(reply, PMERR_INVALID_PARAMETER);
}
constexpr LONG border = 2;
constexpr LONG backPageDepth = 4;
constexpr LONG tabShadow = 2;  // the shaded foot of a tab behind the top page

bool majorLeftOrRight(ULONG style)
{
  return style & (BKS_MAJORTABRIGHT | BKS_MAJORTABLEFT);
}

bool majorTopOrBottom(ULONG style)
{
  return !majorLeftOrRight(style) && (style & (BKS_MAJORTABTOP | BKS_MAJORTABBOTTOM));
}

// The distances of the page area from the window's edges.
RECTL insets(ULONG style, const Book& book)
{
  RECTL in{border, border, border, border};  // left, bottom, right, top
  if (style & BKS_BACKPAGESBR) in.yBottom += backPageDepth, in.xRight += backPageDepth;
  if (style & BKS_BACKPAGESBL) in.yBottom += backPageDepth, in.xLeft += backPageDepth;
  if (style & BKS_BACKPAGESTR) in.yTop += backPageDepth, in.xRight += backPageDepth;
  if (style & BKS_BACKPAGESTL) in.yTop += backPageDepth, in.xLeft += backPageDepth;
  in.yBottom += book.pageButton.cy;
  if (majorLeftOrRight(style)) {
    in.yBottom += book.minorTab.cy;
    (style & BKS_MAJORTABRIGHT ? in.xRight : in.xLeft) += book.majorTab.cx;
  } else if (majorTopOrBottom(style)) {
    in.xRight += book.minorTab.cx;
    (style & BKS_MAJORTABTOP ? in.yTop : in.yBottom) += book.majorTab.cy;
  }
  return in;
}

RECTL pageRect(HWND hwnd, const Book& book)
{
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  const RECTL in = insets(styleOf(hwnd), book);
  return RECTL{rect.xLeft + in.xLeft, rect.yBottom + in.yBottom, rect.xRight - in.xRight,
               rect.yTop - in.yTop};
}

// The clickable and drawn parts around the page area.
struct Layout {
  RECTL page{};
  RECTL previousButton{};
  RECTL nextButton{};
  RECTL statusLine{};
  std::vector<std::pair<ULONG, RECTL>> tabs;  // page id and its tab, major tabs first
};

// The pages whose minor tabs show: those with a minor tab in the top page's
// major section.
std::vector<const Page*> visibleMinorTabs(const Book& book)
{
  std::vector<const Page*> minors;
  auto top = std::find_if(book.pages.begin(), book.pages.end(),
                          [&](const Page& p) { return p.id == book.top; });
  if (top == book.pages.end())
    return minors;
  auto start = top;
  while (start != book.pages.begin() && !(start->attributes & BKA_MAJOR))
    --start;
  for (auto p = start; p != book.pages.end(); ++p) {
    if (p != start && (p->attributes & BKA_MAJOR))
      break;
    if (p->attributes & BKA_MINOR)
      minors.push_back(&*p);
  }
  return minors;
}

Layout layoutOf(HWND hwnd, const Book& book)
{
  const ULONG style = styleOf(hwnd);
  Layout layout;
  const RECTL page = layout.page = pageRect(hwnd, book);
  const LONG rowBottom = page.yBottom - book.pageButton.cy;
  layout.nextButton = {page.xRight - book.pageButton.cx, rowBottom, page.xRight, page.yBottom};
  layout.previousButton = {page.xRight - 2 * book.pageButton.cx, rowBottom,
                           page.xRight - book.pageButton.cx, page.yBottom};
  layout.statusLine = {page.xLeft, rowBottom, layout.previousButton.xLeft, page.yBottom};

  int index = 0;
  for (const Page& p : book.pages) {
    if (!(p.attributes & BKA_MAJOR))
      continue;
    const SIZEL tab = book.majorTab;
    RECTL r{};
    if (style & BKS_MAJORTABRIGHT)
      r = {page.xRight, page.yTop - (index + 1) * tab.cy, page.xRight + tab.cx, page.yTop - index * tab.cy};
    else if (style & BKS_MAJORTABLEFT)
      r = {page.xLeft - tab.cx, page.yTop - (index + 1) * tab.cy, page.xLeft, page.yTop - index * tab.cy};
    else if (style & BKS_MAJORTABTOP)
      r = {page.xLeft + index * tab.cx, page.yTop, page.xLeft + (index + 1) * tab.cx, page.yTop + tab.cy};
    else if (style & BKS_MAJORTABBOTTOM)
      r = {page.xLeft + index * tab.cx, rowBottom - tab.cy, page.xLeft + (index + 1) * tab.cx, rowBottom};
    else
      break;  // no major-tab edge: no tabs drawn
    layout.tabs.emplace_back(p.id, r);
    ++index;
  }
  index = 0;
  for (const Page* p : visibleMinorTabs(book)) {
    const SIZEL tab = book.minorTab;
    RECTL r{};
    if (majorLeftOrRight(style))
      r = {page.xLeft + index * tab.cx, rowBottom - tab.cy, page.xLeft + (index + 1) * tab.cx, rowBottom};
    else if (majorTopOrBottom(style))
      r = {page.xRight, page.yTop - (index + 1) * tab.cy, page.xRight + tab.cx, page.yTop - index * tab.cy};
    else
      break;
    layout.tabs.emplace_back(p->id, r);
    ++index;
  }
  return layout;
}

bool contains(const RECTL& r, LONG x, LONG y)
{
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

void notifyOwner(HWND hwnd, USHORT code, MPARAM mp2)
{
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER)) {
    WinSendMsg(owner, WM_CONTROL,
               WinQueryWindowUShort(hwnd, QWS_ID) | (static_cast<MPARAM>(code) << 16), mp2);
  }
}

// Shows the top page's window in the page area (sized to it for a page
// with BKA_AUTOPAGESIZE) and hides the others.
void placePageWindows(HWND hwnd, const Book& book)
{
  const RECTL area = pageRect(hwnd, book);
  if (book.area)
    WinSetWindowPos(book.area, 0, area.xLeft, area.yBottom, std::max<LONG>(area.xRight - area.xLeft, 0),
                    std::max<LONG>(area.yTop - area.yBottom, 0), SWP_MOVE | SWP_SIZE);
  // The windows are moved from a list of their own: a page window that
  // hears of it may change the notebook's pages.
  struct PageWindow {
    HWND window;
    bool top;
    bool autoSize;
  };
  std::vector<PageWindow> windows;
  for (const Page& p : book.pages)
    if (p.window)
      windows.push_back({p.window, p.id == book.top, (p.attributes & BKA_AUTOPAGESIZE) != 0});
  for (const PageWindow& p : windows) {
    if (!WinIsWindow(0, p.window))
      continue;
    if (!p.top) {
      WinShowWindow(p.window, FALSE);
      continue;
    }
    POINTL origin{area.xLeft, area.yBottom};
    WinMapWindowPoints(hwnd, WinQueryWindow(p.window, QW_PARENT), &origin, 1);
    ULONG flags = SWP_MOVE | SWP_SHOW;
    if (p.autoSize)
      flags |= SWP_SIZE;
    WinSetWindowPos(p.window, 0, origin.x, origin.y, std::max<LONG>(area.xRight - area.xLeft, 0),
                    std::max<LONG>(area.yTop - area.yBottom, 0), flags);
  }
}

// After anything that may move the page area: places the page windows and
// tells the owner when the area's size changed.
void pageAreaChanged(HWND hwnd)
{
  const auto held = bookOf(hwnd);
  Book& book = *held;
  const RECTL area = pageRect(hwnd, book);
  const SIZEL size{area.xRight - area.xLeft, area.yTop - area.yBottom};
  const bool resized = size.cx != book.pageSize.cx || size.cy != book.pageSize.cy;
  book.pageSize = size;
  placePageWindows(hwnd, book);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  if (resized)
    notifyOwner(hwnd, BKN_NEWPAGESIZE, hwnd);
}

MRESULT turnTo(HWND hwnd, ULONG id)
{
  const auto held = bookOf(hwnd);
  Book& book = *held;
  if (!pageWithId(book, id))
    return noPage(id, 0);
  PAGESELECTNOTIFY select{hwnd, book.top, id};
  book.top = id;
  placePageWindows(hwnd, book);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  notifyOwner(hwnd, BKN_PAGESELECTED, reinterpret_cast<MPARAM>(&select));
  return TRUE;
}

MRESULT insertPage(HWND hwnd, ULONG reference, USHORT attributes, USHORT order)
{
  const auto held = bookOf(hwnd);
  Book& book = *held;
  PageIterator at;
  switch (order) {
    case BKA_LAST: at = book.pages.end(); break;
    case BKA_FIRST: at = book.pages.begin(); break;
    case BKA_NEXT:
    case BKA_PREV:
      at = findPage(book, reference);
      if (at == book.pages.end())
        return noPage(reference, 0);
      if (order == BKA_NEXT)
        ++at;
      break;
    default: return badParameter(0);
  }
  Page page;
  page.id = book.nextId++;
  page.attributes = attributes;
  book.pages.insert(at, page);
  if (book.top == 0)
    book.top = page.id;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return page.id;
}

// Whether a page of the book other than `except` shows the window.
bool shownElsewhere(const Book& book, HWND window, ULONG except)
{
  return std::any_of(book.pages.begin(), book.pages.end(),
                     [&](const Page& p) { return p.id != except && p.window == window; });
}

// A window leaves its page: hidden, and back in its former parent unless
// another page still shows it.
void releasePageWindow(const Book& book, const Page& page)
{
  if (!page.window || !WinIsWindow(0, page.window))
    return;
  WinShowWindow(page.window, FALSE);
  if (!shownElsewhere(book, page.window, page.id) && page.formerParent && WinIsWindow(0, page.formerParent))
    WinSetParent(page.window, page.formerParent, FALSE);
}

MRESULT deletePages(HWND hwnd, ULONG id, ULONG how)
{
  const auto held = bookOf(hwnd);
  Book& book = *held;
  PageIterator from, to;
  if (how == BKA_ALL) {
    from = book.pages.begin();
    to = book.pages.end();
  } else if (how == BKA_SINGLE || how == BKA_TAB) {
    from = findPage(book, id);
    if (from == book.pages.end())
      return noPage(id, 0);
    to = from + 1;
    if (how == BKA_TAB) {
      const USHORT level = from->attributes & BKA_MAJOR ? BKA_MAJOR : BKA_MAJOR | BKA_MINOR;
      if (!(from->attributes & (BKA_MAJOR | BKA_MINOR)))
        return badParameter(0);
      while (to != book.pages.end() && !(to->attributes & level))
        ++to;
    }
  } else {
    return badParameter(0);
  }
  const std::vector<Page> deleted(from, to);
  const bool topDeleted =
      std::any_of(from, to, [&](const Page& p) { return p.id == book.top; });
  to = book.pages.erase(from, to);
  if (topDeleted) {
    if (to != book.pages.end())
      book.top = to->id;
    else
      book.top = book.pages.empty() ? 0 : book.pages.back().id;
  }
  for (const Page& p : deleted)
    releasePageWindow(book, p);
  placePageWindows(hwnd, book);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  for (const Page& p : deleted) {
    DELETENOTIFY notice{hwnd, p.window, p.data, p.tabBitmap};
    notifyOwner(hwnd, BKN_PAGEDELETED, reinterpret_cast<MPARAM>(&notice));
  }
  return TRUE;
}

MRESULT countPages(HWND hwnd, ULONG id, ULONG kind)
{
  const auto held = bookOf(hwnd);
  Book& book = *held;
  PageIterator from = id == 0 ? book.pages.begin() : findPage(book, id);
  if (id != 0 && from == book.pages.end())
    return noPage(id, failure);
  USHORT stopAt;
  switch (kind) {
    case BKA_MAJOR: stopAt = BKA_MAJOR; break;
    case BKA_MINOR: stopAt = BKA_MAJOR | BKA_MINOR; break;
    case BKA_END: stopAt = 0; break;
    default: return badParameter(failure);
  }
  USHORT count = 0;
  for (PageIterator p = from; p != book.pages.end(); ++p) {
    if (p != from && (p->attributes & stopAt))
      break;
    ++count;
  }
  return count;
}

MRESULT queryPageId(HWND hwnd, ULONG id, ULONG order)
{
  const auto held = bookOf(hwnd);
  Book& book = *held;
  switch (order) {
    case BKA_FIRST: return book.pages.empty() ? 0 : book.pages.front().id;
    case BKA_LAST: return book.pages.empty() ? 0 : book.pages.back().id;
    case BKA_TOP: return book.top;
    case BKA_NEXT:
    case BKA_PREV: {
      PageIterator p = findPage(book, id);
      if (p == book.pages.end())
        return noPage(id, failure);
      if (order == BKA_NEXT)
        return ++p == book.pages.end() ? 0 : p->id;
      return p == book.pages.begin() ? 0 : (--p)->id;
    }
    default: return badParameter(failure);
  }
}

MRESULT queryText(HWND hwnd, ULONG id, BOOKTEXT* record, std::string Page::*text)
{
  const auto held = bookOf(hwnd);
  const Book& book = *held;
  const Page* page = pageWithId(book, id);
  if (!page)
    return noPage(id, failure);
  if (!record || !record->pString || record->textLen == 0)
    return 0;
  const std::string& value = page->*text;
  const size_t length = std::min<size_t>(value.size(), record->textLen - 1);
  std::memcpy(record->pString, value.data(), length);
  record->pString[length] = '\0';
  return length;
}

// What `read` answers of one page; `none` for a page the notebook does not
// have.
template <class Read>
MRESULT readPage(HWND hwnd, ULONG id, MRESULT none, Read read)
{
  const auto held = bookOf(hwnd);
  const Book& book = *held;
  const Page* page = pageWithId(book, id);
  return page ? read(*page) : noPage(id, none);
}

// Changes one page with `change`; 0 for a page the notebook does not have.
template <class Change>
MRESULT changePage(HWND hwnd, ULONG id, Change change)
{
  const auto held = bookOf(hwnd);
  Book& book = *held;
  PageIterator page = findPage(book, id);
  if (page == book.pages.end())
    return noPage(id, 0);
  if (!change(*page))
    return 0;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

MRESULT setPageWindow(HWND hwnd, ULONG id, HWND window)
{
  if (window && !WinIsWindow(0, window))
    return 0;
  const auto held = bookOf(hwnd);
  Book& book = *held;
  const PageIterator page = findPage(book, id);
  if (page == book.pages.end())
    return noPage(id, 0);
  const Page previous = *page;
  if (window != previous.window) {
    // The page windows lie in the page area: a page's window is a child of
    // the notebook's page-area window. A window another page shows is there
    // already; its former parent is that page's.
    const auto sharing = std::find_if(book.pages.begin(), book.pages.end(),
                                      [&](const Page& p) { return p.id != id && window && p.window == window; });
    const HWND parent = window ? WinQueryWindow(window, QW_PARENT) : 0;
    page->window = window;
    page->formerParent = sharing != book.pages.end() ? sharing->formerParent : parent;
    if (window && book.area && parent != book.area)
      WinSetParent(window, book.area, FALSE);
    releasePageWindow(book, previous);
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  placePageWindows(hwnd, book);
  return TRUE;
}

MRESULT setDimensions(HWND hwnd, MPARAM size, ULONG which)
{
  const auto held = bookOf(hwnd);
  Book& book = *held;
  const SIZEL value{static_cast<LONG>(size & 0xFFFFu), static_cast<LONG>((size >> 16) & 0xFFFFu)};
  switch (which) {
    case BKA_MAJORTAB: book.majorTab = value; break;
    case BKA_MINORTAB: book.minorTab = value; break;
    case BKA_PAGEBUTTON: book.pageButton = value; break;
    default: return badParameter(0);
  }
  pageAreaChanged(hwnd);
  return TRUE;
}

MRESULT calcPageRect(HWND hwnd, RECTL* rect, bool toPage)
{
  if (!rect)
    return badParameter(0);
  const RECTL in = insets(styleOf(hwnd), *bookOf(hwnd));
  const LONG sign = toPage ? 1 : -1;
  rect->xLeft += sign * in.xLeft;
  rect->yBottom += sign * in.yBottom;
  rect->xRight -= sign * in.xRight;
  rect->yTop -= sign * in.yTop;
  return TRUE;
}

// ---- Drawing ----

// The colours of the parts: the notebook colours as last set, else the
// presentation parameters, else the system's.
struct Palette {
  LONG background, page, border, ink, majorTab, majorInk, minorTab, minorInk;
};

Palette paletteOf(HWND hwnd, const Book& book)
{
  auto notebookColor = [&](ULONG which, LONG systemColor) {
    auto set = book.colors.find(which);
    return set != book.colors.end() ? static_cast<LONG>(set->second)
                                     : WinQuerySysColor(HWND_DESKTOP, systemColor, 0);
  };
  const LONG ink = presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT);
  return {presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_FIELDBACKGROUND),
          notebookColor(BKA_BACKGROUNDPAGECOLOR, SYSCLR_PAGEBACKGROUND),
          presColor(hwnd, PP_BORDERCOLOR, SYSCLR_WINDOWFRAME),
          ink,
          notebookColor(BKA_BACKGROUNDMAJORCOLOR, SYSCLR_BUTTONMIDDLE),
          book.colors.count(BKA_FOREGROUNDMAJORCOLOR) ? notebookColor(BKA_FOREGROUNDMAJORCOLOR, 0) : ink,
          notebookColor(BKA_BACKGROUNDMINORCOLOR, SYSCLR_BUTTONMIDDLE),
          book.colors.count(BKA_FOREGROUNDMINORCOLOR) ? notebookColor(BKA_FOREGROUNDMINORCOLOR, 0) : ink};
}

// The edge of the page a tab stands out from: 0 right, 1 left, 2 top,
// 3 bottom.
int outerEdge(ULONG style, bool major)
{
  if (major)
    return style & BKS_MAJORTABRIGHT ? 0 : style & BKS_MAJORTABLEFT ? 1 : style & BKS_MAJORTABTOP ? 2 : 3;
  return majorLeftOrRight(style) ? 3 : 0;
}

// The pixels cut from each end of a tab's strip at `depth` from its outer
// edge: none for square tabs, a rounded corner, or a bevel for polygon tabs.
LONG cutAt(ULONG style, LONG depth)
{
  if (style & BKS_POLYGONTABS)
    return std::max<LONG>(0, 5 - depth);
  if (style & BKS_ROUNDEDTABS)
    return depth == 0 ? 2 : depth == 1 ? 1 : 0;
  return 0;
}

// A tab in the shape the style asks: strips parallel to its outer edge, cut
// at the ends near that edge. The top page's tab is one with its page: no
// line parts them, the sheet's edge is open along it (and its text is
// bold). Every other tab is outlined all round and shaded along its foot,
// so that it stands behind.
void drawTab(HPS hps, const RECTL& r, int edge, ULONG style, LONG fill, LONG border, bool top)
{
  const bool across = edge <= 1;  // strips run up and down
  const LONG depth = across ? r.xRight - r.xLeft : r.yTop - r.yBottom;
  const LONG length = across ? r.yTop - r.yBottom : r.xRight - r.xLeft;
  // The strip at `d` from the outer edge, from `from` to `to` along the tab.
  auto strip = [&](LONG d, LONG from, LONG to) {
    switch (edge) {
      case 0: return RECTL{r.xRight - d - 1, r.yBottom + from, r.xRight - d, r.yBottom + to};
      case 1: return RECTL{r.xLeft + d, r.yBottom + from, r.xLeft + d + 1, r.yBottom + to};
      case 2: return RECTL{r.xLeft + from, r.yTop - d - 1, r.xLeft + to, r.yTop - d};
      default: return RECTL{r.xLeft + from, r.yBottom + d, r.xLeft + to, r.yBottom + d + 1};
    }
  };
  const LONG shade = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0);
  for (LONG d = 0; d < depth; ++d) {
    const LONG cut = std::min(cutAt(style, d), length / 2);
    const bool inner = d == depth - 1;
    const bool foot = !top && d >= depth - 1 - tabShadow && d > 0 && !inner;
    const LONG color = d == 0 || (inner && !top) ? border : foot ? shade : fill;
    fillRgb(hps, strip(d, cut, length - cut), static_cast<ULONG>(color));
    fillRgb(hps, strip(d, cut, cut + 1), static_cast<ULONG>(border));
    fillRgb(hps, strip(d, length - cut - 1, length - cut), static_cast<ULONG>(border));
  }
  if (top && length > 2)
    fillRgb(hps, strip(depth, 1, length - 1), static_cast<ULONG>(fill));  // the sheet's edge along it
}

ULONG alignment(ULONG style, ULONG right, ULONG center)
{
  return style & right ? DT_RIGHT : style & center ? DT_CENTER : DT_LEFT;
}

// A text in its box; `bold` draws it twice, a pixel apart (the top page's
// tab).
void drawLabel(HPS hps, RECTL box, const std::string& text, LONG ink, ULONG align, bool bold = false)
{
  if (text.empty())
    return;
  box.xLeft += 3;
  box.xRight -= bold ? 4 : 3;
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &box, ink, 0, align | DT_VCENTER);
  if (bold) {
    ++box.xLeft;
    ++box.xRight;
    WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &box, ink, 0, align | DT_VCENTER);
  }
}

// The sheet: the page with its row of status line and page buttons.
RECTL sheetOf(const Layout& layout)
{
  return {layout.page.xLeft, layout.statusLine.yBottom, layout.page.xRight, layout.page.yTop};
}

// The back pages: the sheet's edges repeated behind it toward the corner
// the style names, farthest first.
void drawBackPages(HPS hps, ULONG style, const RECTL& sheet, const Palette& c)
{
  const LONG dx = style & (BKS_BACKPAGESBR | BKS_BACKPAGESTR) ? 1 : style & (BKS_BACKPAGESBL | BKS_BACKPAGESTL) ? -1 : 0;
  const LONG dy = style & (BKS_BACKPAGESBR | BKS_BACKPAGESBL) ? -1 : style & (BKS_BACKPAGESTR | BKS_BACKPAGESTL) ? 1 : 0;
  if (!dx && !dy)
    return;
  for (LONG i = backPageDepth; i > 0; i -= 2) {
    const RECTL back{sheet.xLeft + dx * i, sheet.yBottom + dy * i, sheet.xRight + dx * i, sheet.yTop + dy * i};
    fillRgb(hps, back, static_cast<ULONG>(c.page));
    drawFrame(hps, back, c.border);
  }
}

// The binding on the edge away from the major tabs, in the border: a
// solid line, or the loops of a spiral.
void drawBinding(HPS hps, ULONG style, const RECTL& sheet, LONG color)
{
  const int edge = outerEdge(style, true);
  const bool upright = edge <= 1;
  const LONG length = upright ? sheet.yTop - sheet.yBottom : sheet.xRight - sheet.xLeft;
  const LONG step = style & BKS_SPIRALBIND ? 6 : length;
  for (LONG at = style & BKS_SPIRALBIND ? 3 : 0; at + 3 <= length; at += step) {
    const LONG to = style & BKS_SPIRALBIND ? at + 3 : length;
    RECTL r{};
    switch (edge) {
      case 0: r = {sheet.xLeft - border, sheet.yBottom + at, sheet.xLeft, sheet.yBottom + to}; break;
      case 1: r = {sheet.xRight, sheet.yBottom + at, sheet.xRight + border, sheet.yBottom + to}; break;
      case 2: r = {sheet.xLeft + at, sheet.yBottom - border, sheet.xLeft + to, sheet.yBottom}; break;
      default: r = {sheet.xLeft + at, sheet.yTop, sheet.xLeft + to, sheet.yTop + border}; break;
    }
    fillRgb(hps, r, static_cast<ULONG>(color));
  }
}

// A page button: a framed face with an arrow toward its way.
void drawPageButton(HPS hps, const RECTL& r, bool next, LONG border, LONG ink)
{
  fillRgb(hps, r, static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0)));
  drawFrame(hps, r, border);
  drawArrowMark(hps, r, next ? Toward::right : Toward::left, ink);
}

RECTL shifted(RECTL r, POINTL by)
{
  return {r.xLeft + by.x, r.yBottom + by.y, r.xRight + by.x, r.yTop + by.y};
}

// The notebook's parts moved by `by`: drawn into a space whose origin lies
// at -by in the notebook.
Layout shifted(Layout layout, POINTL by)
{
  for (RECTL* r : {&layout.page, &layout.previousButton, &layout.nextButton, &layout.statusLine})
    *r = shifted(*r, by);
  for (auto& tab : layout.tabs)
    tab.second = shifted(tab.second, by);
  return layout;
}

// The notebook's picture into the space, moved by `by`; the owner draws
// the tabs that have no text or bitmap when `askOwner` is set.
void drawBook(HWND hwnd, const Book& book, HPS hps, POINTL by, bool askOwner)
{
  const Layout layout = shifted(layoutOf(hwnd, book), by);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const ULONG style = styleOf(hwnd);
  const Palette c = paletteOf(hwnd, book);
  RECTL all{};
  WinQueryWindowRect(hwnd, &all);
  all = shifted(all, by);
  fillRgb(hps, all, static_cast<ULONG>(c.background));
  const RECTL sheet = sheetOf(layout);
  drawBackPages(hps, style, sheet, c);
  fillRgb(hps, sheet, static_cast<ULONG>(c.page));
  drawFrame(hps, sheet, c.border);
  drawBinding(hps, style, sheet, c.border);
  drawPageButton(hps, layout.previousButton, false, c.border, c.ink);
  drawPageButton(hps, layout.nextButton, true, c.border, c.ink);
  if (const Page* top = pageWithId(book, book.top)) {
    if (top->attributes & BKA_STATUSTEXTON)
      drawLabel(hps, layout.statusLine, top->statusText, c.ink,
                alignment(style, BKS_STATUSTEXTRIGHT, BKS_STATUSTEXTCENTER));
  }
  std::vector<std::pair<ULONG, RECTL>> ownerDrawn;
  for (const auto& [id, rect] : layout.tabs) {
    const Page* page = pageWithId(book, id);
    const bool major = page->attributes & BKA_MAJOR;
    const bool isTop = id == book.top;
    drawTab(hps, rect, outerEdge(style, major), style, isTop ? c.page : major ? c.majorTab : c.minorTab,
            c.border, isTop);
    if (!page->tabText.empty())
      drawLabel(hps, rect, page->tabText, major ? c.majorInk : c.minorInk,
                alignment(style, BKS_TABTEXTRIGHT, BKS_TABTEXTCENTER), isTop);
    else if (page->tabBitmap)
      drawImage(hps, page->tabBitmap, {rect.xLeft + 3, rect.yBottom + 3, rect.xRight - 3, rect.yTop - 3}, false);
    else if (askOwner)
      ownerDrawn.emplace_back(id, rect);
  }
  LONG position = 0;
  for (const auto& [id, rect] : ownerDrawn) {
    OWNERITEM item{};
    item.hwnd = hwnd;
    item.hps = hps;
    item.rclItem = rect;
    item.idItem = position++;
    item.hItem = id;
    if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
      WinSendMsg(owner, WM_DRAWITEM, WinQueryWindowUShort(hwnd, QWS_ID),
                 reinterpret_cast<MPARAM>(&item));
  }
}

void paint(HWND hwnd)
{
  const auto held = bookOf(hwnd);
  const PaintScope painting(hwnd);
  if (const HPS hps = painting.space())
    drawBook(hwnd, *held, hps, {0, 0}, true);
}

// The page area: the notebook's child that holds the page windows, showing
// the notebook's picture where no page window covers it. Its static class
// lets the pointer through to the notebook.
void paintPageArea(HWND area)
{
  const HWND hwnd = WinQueryWindow(area, QW_PARENT);
  const auto held = notebooks().find(hwnd);
  const PaintScope painting(area);
  const HPS hps = painting.space();
  if (!hps || !held)
    return;
  SWP place{};
  WinQueryWindowPos(area, &place);
  drawBook(hwnd, *held, hps, {-place.x, -place.y}, false);
}

MRESULT pageAreaProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg != WM_PAINT)
    return staticProc(hwnd, msg, mp1, mp2);
  paintPageArea(hwnd);
  return 0;
}

void create(HWND hwnd)
{
  const auto held = notebooks().reset(hwnd);
  held->area = WinCreateWindow(hwnd, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 0, 0, 0, hwnd, HWND_TOP, 0,
                               nullptr, nullptr);
  if (held->area)
    WinSubclassWindow(held->area, pageAreaProc);
}

void click(HWND hwnd, MPARAM mp1)
{
  if (!WinIsWindowEnabled(hwnd))
    return;
  const LONG x = static_cast<SHORT>(mp1 & 0xFFFFu);
  const LONG y = static_cast<SHORT>((mp1 >> 16) & 0xFFFFu);
  const auto held = bookOf(hwnd);
  const Book& book = *held;
  const Layout layout = layoutOf(hwnd, book);
  for (const auto& [id, rect] : layout.tabs) {
    if (contains(rect, x, y)) {
      turnTo(hwnd, id);
      return;
    }
  }
  const bool next = contains(layout.nextButton, x, y);
  if (next || contains(layout.previousButton, x, y)) {
    const MRESULT target = queryPageId(hwnd, book.top, next ? BKA_NEXT : BKA_PREV);
    if (target != 0 && target != failure)
      turnTo(hwnd, static_cast<ULONG>(target));
  }
}

// The page next to the top page (BKA_NEXT or BKA_PREV); with `tabbed`, the
// nearest that way that has a tab, else the next one. 0 for none.
ULONG neighbourPage(HWND hwnd, ULONG way, bool tabbed)
{
  const auto held = bookOf(hwnd);
  const Book& book = *held;
  auto at = findPage(const_cast<Book&>(book), book.top);
  if (at == book.pages.end())
    return 0;
  const long step = way == BKA_NEXT ? 1 : -1;
  const long end = way == BKA_NEXT ? static_cast<long>(book.pages.size()) : -1;
  const long from = at - book.pages.begin();
  for (long i = from + step; i != end; i += step)
    if (!tabbed || (book.pages[i].attributes & (BKA_MAJOR | BKA_MINOR)))
      return book.pages[i].id;
  return tabbed ? neighbourPage(hwnd, way, false) : 0;
}

// Whether `window` lies inside the top page's window (or is it).
bool insideTopPage(HWND hwnd, HWND window)
{
  const auto held = bookOf(hwnd);
  const Page* top = pageWithId(*held, held->top);
  const HWND page = top ? top->window : 0;
  for (HWND w = window; page && w > HWND_OBJECT; w = WinQueryWindow(w, QW_PARENT))
    if (w == page)
      return true;
  return false;
}

// WM_CHAR: the keys of the notebook (win.h); true when it used the key.
bool useKey(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  const ULONG vk = (mp2 >> 16) & 0xFFFFu;
  if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY) || !WinIsWindowEnabled(hwnd))
    return false;
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const bool onTabs = focus == hwnd;
  if ((flags & KC_ALT) && (vk == VK_PAGEUP || vk == VK_PAGEDOWN)) {
    const bool inPage = insideTopPage(hwnd, focus);
    if (const ULONG page = neighbourPage(hwnd, vk == VK_PAGEDOWN ? BKA_NEXT : BKA_PREV, false)) {
      turnTo(hwnd, page);
      if (inPage)
        WinSetFocus(HWND_DESKTOP, hwnd);
    }
    return true;
  }
  if (flags & (KC_ALT | KC_CTRL))
    return false;
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (!onTabs)
        return false;
      if (const ULONG page = neighbourPage(hwnd, vk == VK_RIGHT || vk == VK_DOWN ? BKA_NEXT : BKA_PREV, true))
        turnTo(hwnd, page);
      return true;
    case VK_TAB: {
      if (!onTabs)
        return false;  // out of the page: on to the owner's next item
      const auto held = bookOf(hwnd);
      const Page* top = pageWithId(*held, held->top);
      const HWND page = top ? top->window : 0;
      if (!page || !WinIsWindowVisible(page) || !WinIsWindowEnabled(page))
        return false;
      WinSetFocus(HWND_DESKTOP, page);
      return true;
    }
    case VK_BACKTAB:
      if (!insideTopPage(hwnd, focus))
        return false;
      WinSetFocus(HWND_DESKTOP, hwnd);
      return true;
    default:
      return false;
  }
}

const char* textParameter(MPARAM mp2)
{
  const char* text = reinterpret_cast<const char*>(mp2);
  return text ? text : "";
}

}  // namespace

MRESULT notebookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  const auto page = static_cast<ULONG>(mp1);
  switch (msg) {
    case WM_CREATE:
      create(hwnd);
      pageAreaChanged(hwnd);
      return 0;
    case WM_DESTROY:
      notebooks().erase(hwnd);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      MRESULT reply = WinDefWindowProc(hwnd, msg, mp1, mp2);
      pageAreaChanged(hwnd);
      return reply;
    }
    case BKM_CALCPAGERECT: return calcPageRect(hwnd, reinterpret_cast<RECTL*>(mp1), mp2 != 0);
    case BKM_DELETEPAGE: return deletePages(hwnd, page, static_cast<ULONG>(mp2));
    case BKM_INSERTPAGE:
      return insertPage(hwnd, page, static_cast<USHORT>(mp2 & 0xFFFFu),
                        static_cast<USHORT>((mp2 >> 16) & 0xFFFFu));
    case BKM_INVALIDATETABS: WinInvalidateRect(hwnd, nullptr, FALSE); return TRUE;
    case BKM_TURNTOPAGE: return turnTo(hwnd, page);
    case BKM_QUERYPAGECOUNT: return countPages(hwnd, page, static_cast<ULONG>(mp2));
    case BKM_QUERYPAGEID: return queryPageId(hwnd, page, static_cast<ULONG>(mp2));
    case BKM_QUERYPAGEDATA: return readPage(hwnd, page, 0, [](const Page& p) -> MRESULT { return p.data; });
    case BKM_QUERYPAGEWINDOWHWND:
      return readPage(hwnd, page, failure, [](const Page& p) -> MRESULT { return p.window; });
    case BKM_QUERYTABBITMAP:
      return readPage(hwnd, page, 0, [](const Page& p) -> MRESULT { return p.tabBitmap; });
    case BKM_QUERYPAGESTYLE:
      return readPage(hwnd, page, 0, [](const Page& p) -> MRESULT { return p.attributes; });
    case BKM_QUERYTABTEXT: return queryText(hwnd, page, reinterpret_cast<BOOKTEXT*>(mp2), &Page::tabText);
    case BKM_QUERYSTATUSLINETEXT:
      return queryText(hwnd, page, reinterpret_cast<BOOKTEXT*>(mp2), &Page::statusText);
    case BKM_SETDIMENSIONS: return setDimensions(hwnd, mp1, static_cast<ULONG>(mp2));
    case BKM_SETPAGEDATA:
      return changePage(hwnd, page, [&](Page& p) { return p.data = static_cast<ULONG>(mp2), true; });
    case BKM_SETPAGEWINDOWHWND: return setPageWindow(hwnd, page, static_cast<HWND>(mp2));
    case BKM_SETSTATUSLINETEXT:
      return changePage(hwnd, page, [&](Page& p) { return p.statusText = textParameter(mp2), true; });
    case BKM_SETTABTEXT:
      return changePage(hwnd, page, [&](Page& p) { return p.tabText = textParameter(mp2), true; });
    case BKM_SETTABBITMAP:
      return changePage(hwnd, page,
                        [&](Page& p) { return p.tabBitmap = static_cast<HBITMAP>(mp2), true; });
    case BKM_SETNOTEBOOKCOLORS: {
      const auto which = static_cast<ULONG>(mp2);
      if (which < 2 || which > 10 || which % 2 != 0)
        return badParameter(0);
      const auto held = bookOf(hwnd);
      Book& book = *held;
      book.colors[which] = static_cast<ULONG>(mp1) & 0xFFFFFFu;
      return TRUE;
    }
    case WM_HELP:
      if (WinQueryFocus(HWND_DESKTOP) == hwnd) {
        notifyOwner(hwnd, BKN_HELP, bookOf(hwnd)->top);
        return 0;
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
      click(hwnd, mp1);
      return TRUE;
    case WM_CHAR:
      if (useKey(hwnd, mp1, mp2))
        return TRUE;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace nexa::win

namespace nexa::sim {

std::optional<ULONG> notebookColor(HWND notebook, ULONG which)
{
  return win::notebooks().read(notebook, [which](const win::Book* book) -> std::optional<ULONG> {
    if (!book)
      return std::nullopt;
    auto color = book->colors.find(which);
    if (color == book->colors.end())
      return std::nullopt;
    return color->second;
  });
}

}  // namespace nexa::sim
