// icnrview.cpp: the container's views, the tree view's settings, the
// geometry of objects, columns and the viewport, and scrolling.
#include "icnrint.hpp"

#include <iexchelp.hpp>
#include <ireslib.hpp>

#include <nexa/gpi.h>

#include <vector>

namespace {

constexpr const char* source = "icnrview";

// The bits are 0x01, 0x02, 0x04, 0x08, 0x10 and 0x40. Bit 0x20 is left out, so a change of view
// leaves it as it was.
constexpr unsigned long allViews = 0x5F;  // text, name, icon, details, flowed, tree

// Raise with the text as given when the condition does not hold.
void requireState(bool condition, const char* text, const char* signature)
{
  if (!condition)
    IExceptionHelper::assertState(text, IEXCEPTION_LOCATION(source, signature));
}

// The counterpart of requireState for arguments. The text is passed on word for word as the failed
// condition.
void requireParameter(bool condition, const char* text, const char* signature)
{
  if (!condition)
    IExceptionHelper::assertParameter(text, IEXCEPTION_LOCATION(source, signature));
}

// Fits only messages that answer 0 on failure. One that reports failure as -1, such as
// CM_QUERYRECORDFROMRECT, would pass this test and needs its own.
void check(MRESULT answer, const char* message, const char* signature)
{
  if (!answer)
    ITHROWGUIERROR(message, source, signature, IExceptionHelper::accessError, IException::recoverable);
}

// The average character width of the window's current font.
long fontAverageWidth(const IWindowHandle& window)
{
  // Stays 0 if no presentation space or metrics can be had. The column arithmetic then runs
  // without padding instead of failing.
  long width = 0;
  if (HPS hps = WinGetPS(window)) {
    FONTMETRICS metrics{};
    if (GpiQueryFontMetrics(hps, sizeof metrics, &metrics))
      width = metrics.lAveCharWidth;
    // Released whether or not the metrics were read, as each space obtained must be given back.
    WinReleasePS(hps);
  }
  return width;
}

// The space around a column's data, from the average character width. The right pad is what
// remains of three widths after the left, so the two add up to exactly three even for odd widths:
// 7 gives 10 and 11, 8 gives 12 and 12.
struct Pads {
  long A, left, right;
  explicit Pads(long average) : A(average), left(3 * average / 2), right(3 * average - 3 * average / 2) {}
};

// Whether the window system answers viewports as the older versions did.
bool isOldWindowSystem()
{
  return WinQueryVersion(0) <= 20;
}

}  // namespace

// ---- Views ---------------------------------------------------------------------

IBase::Boolean ICnrCtl::isTextView() const { return (containerAttributes() & 0x01) != 0; }
// View bits combine, so several of these tests can hold at once: after showTreeNameView, which
// sets 0x42, both isNameView and isTreeView are true.
IBase::Boolean ICnrCtl::isNameView() const { return (containerAttributes() & 0x02) != 0; }
IBase::Boolean ICnrCtl::isIconView() const { return (containerAttributes() & 0x04) != 0; }
IBase::Boolean ICnrCtl::isDetailsView() const { return (containerAttributes() & 0x08) != 0; }
IBase::Boolean ICnrCtl::isFlowedView() const { return (containerAttributes() & 0x10) != 0; }
IBase::Boolean ICnrCtl::isTreeView() const { return (containerAttributes() & 0x40) != 0; }

// Clears all the view bits before setting the new ones. Otherwise going from tree text (0x41) to
// icon view (0x04) would leave 0x45.
ICnrCtl& ICnrCtl::setView(unsigned long viewBits)
{
  return setContainerAttributes(allViews, viewBits);
}

ICnrCtl& ICnrCtl::showTextView() { return setView(0x01); }
ICnrCtl& ICnrCtl::showNameView() { return setView(0x02); }
ICnrCtl& ICnrCtl::showIconView() { return setView(0x04); }
ICnrCtl& ICnrCtl::showDetailsView() { return setView(0x08); }
// The tree bit 0x40 is combined with the bit for what each item shows, here text.
ICnrCtl& ICnrCtl::showTreeTextView() { return setView(0x41); }
ICnrCtl& ICnrCtl::showTreeNameView() { return setView(0x42); }
ICnrCtl& ICnrCtl::showTreeIconView() { return setView(0x44); }
// Flowed is likewise a modifier: 0x10 on top of the text or name bit.
ICnrCtl& ICnrCtl::showFlowedTextView() { return setView(0x11); }
ICnrCtl& ICnrCtl::showFlowedNameView() { return setView(0x12); }

// ---- Icons ---------------------------------------------------------------------

ICnrCtl& ICnrCtl::setIconSize(const ISize& size)
{
  // The setters here share one pattern: change the field in the container's record, then call
  // sendInfo with the mask of that field. Without the mask the window would not learn of the
  // change.
  containerInfo()->slBitmapOrIcon = SIZEL{static_cast<LONG>(size.width()), static_cast<LONG>(size.height())};
  return sendInfo(CMA_SLBITMAPORICON);
}

// The record's size, or the system's while the record leaves it to the
// system (0): the size the views lay icons out in.
ISize ICnrCtl::iconSize() const
{
  const SIZEL size = containerInfo()->slBitmapOrIcon;
  // One missing dimension is enough to drop both: a record with 32 by 0 answers with the system's
  // icon size.
  if (size.cx <= 0 || size.cy <= 0)
    return ISize(WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON));
  return ISize(size.cx, size.cy);
}

ICnrCtl& ICnrCtl::arrangeIconView()
{
  check(icnr::send(handle(), CM_ARRANGE), "CM_ARRANGE", "ICnrCtl::arrangeIconView()");
  return *this;
}

ICnrCtl& ICnrCtl::moveIconTo(ICnrObj* object, const IPoint& position)
{
  static constexpr const char* signature = "ICnrCtl::moveIconTo(ICnrObj*,const IPoint&)";
  requireParameter(object != 0, "object!=0", signature);
  // An object that is not in this container just gets the position stored in its record, with no
  // message sent to move it.
  const Boolean held = containsObject(object);
  MINIRECORDCORE* record = object->record();
  if (held) {
    // Only a top-level object can be moved, since a child's place follows from its parent.
    requireState(parentObject(object) == 0, "parentObject(object)==0", signature);
    // The old image must be erased while the record still holds the old position. After the next
    // assignment the window system could no longer find the place to clear.
    check(icnr::send(handle(), CM_ERASERECORD, reinterpret_cast<MPARAM>(record)), "CM_ERASERECORD", signature);
  }
  record->ptlIcon = POINTL{static_cast<LONG>(position.x()), static_cast<LONG>(position.y())};
  if (held && isRefreshOn() && object->isRefreshOn())
    check(icnr::send(handle(), CM_INVALIDATERECORD, icnr::recordArray(record), 0x00020001u),
          "CM_INVALIDATERECORD", signature);
  return *this;
}

// ---- Tree view -----------------------------------------------------------------

ICnrCtl& ICnrCtl::showTreeLine(long width)
{
  CNRINFO* record = containerInfo();
  // The width is kept as a short, so it has to fit into 16 bits.
  record->cxTreeLine = static_cast<short>(width);
  record->flWindowAttr |= treeLine.asUnsignedLong();
  sendInfo(CMA_CXTREELINE | CMA_FLWINDOWATTR);
  return setContainerAttributes(0, treeLine.asUnsignedLong());
}

ICnrCtl& ICnrCtl::hideTreeLine()
{
  // Only the attribute is taken away; the line width stays in the record.
  setContainerAttributes(treeLine.asUnsignedLong(), 0);
  if (isVisible())
    refresh();
  return *this;
}

ICnrCtl& ICnrCtl::setTreeViewIndent(long indent)
{
  containerInfo()->cxTreeIndent = indent;
  return sendInfo(CMA_CXTREEINDENT);
}

ICnrCtl& ICnrCtl::setTreeExpandIconSize(const ISize& size)
{
  containerInfo()->slTreeBitmapOrIcon = SIZEL{static_cast<LONG>(size.width()), static_cast<LONG>(size.height())};
  return sendInfo(CMA_SLTREEBITMAPORICON);
}

ICnrCtl& ICnrCtl::setTreeItemIcons(const IPointerHandle& expanded, const IPointerHandle& collapsed)
{
  CNRINFO* record = containerInfo();
  record->hptrExpanded = static_cast<HPOINTER>(expanded);
  record->hptrCollapsed = static_cast<HPOINTER>(collapsed);
  return sendInfo(CMA_TREEICON);
}

ICnrCtl& ICnrCtl::setTreeItemIcons(const IResourceId& expanded, const IResourceId& collapsed)
{
  const IPointerHandle expandedIcon = expanded.resourceLibrary().loadIcon(expanded.id(), true);
  const IPointerHandle collapsedIcon = collapsed.resourceLibrary().loadIcon(collapsed.id(), true);
  return setTreeItemIcons(expandedIcon, collapsedIcon);
}

// A null object becomes a null record, which the window system takes as the whole tree. expandAll
// depends on this, and collapse treats null the same way for collapseAll.
ICnrCtl& ICnrCtl::expand(ICnrObj* object)
{
  check(icnr::send(handle(), CM_EXPANDTREE, reinterpret_cast<MPARAM>(object ? object->record() : nullptr)),
        "CM_EXPANDTREE", "ICnrCtl::expand(ICnrObj*)");
  return *this;
}

ICnrCtl& ICnrCtl::collapse(ICnrObj* object)
{
  check(icnr::send(handle(), CM_COLLAPSETREE, reinterpret_cast<MPARAM>(object ? object->record() : nullptr)),
        "CM_COLLAPSETREE", "ICnrCtl::collapse(ICnrObj*)");
  return *this;
}

ICnrCtl& ICnrCtl::expandAll()
{
  return expand(0);
}

ICnrCtl& ICnrCtl::collapseAll()
{
  return collapse(0);
}

// ---- Geometry ------------------------------------------------------------------

IRectangle ICnrCtl::recordRectangle(const ICnrObj* object, Boolean rightWindow, unsigned long extent,
                                    const char* signature) const
{
  // Asked first, so that an object from another container raises here and is not mistaken for one
  // without a rectangle.
  requireState(object != 0 && containsObject(object), "object!=0 && containsObject(object)", signature);
  QUERYRECORDRECT query{sizeof(QUERYRECORDRECT), object->record(), rightWindow ? 1u : 0u,
                        static_cast<ULONG>(extent)};
  RECTL answer{};
  // A refused query does not raise but gives an empty rectangle at the origin, so callers should
  // be ready for a width and height of 0.
  if (!icnr::send(handle(), CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&answer),
                  reinterpret_cast<MPARAM>(&query)))
    return IRectangle(0, 0, 0, 0);
  return IRectangle(answer);
}

IRectangle ICnrCtl::textRectangle(const ICnrObj* object) const
{
  return recordRectangle(object, false, CMA_TEXT, "ICnrCtl::textRectangle(const ICnrObj*) const");
}

IRectangle ICnrCtl::iconRectangle(const ICnrObj* object, Boolean includeText) const
{
  // The text view draws no icons, so the icon part is not asked for there.
  const unsigned long icon = isTextView() ? 0 : CMA_ICON;
  return recordRectangle(object, false, icon | (includeText ? CMA_TEXT : 0),
                         "ICnrCtl::iconRectangle(const ICnrObj*,IBase::Boolean) const");
}

IRectangle ICnrCtl::detailObjectRectangle(const ICnrObj* object, Boolean rightWindow) const
{
  return recordRectangle(object, rightWindow, 0,
                         "ICnrCtl::detailObjectRectangle(const ICnrObj*,IBase::Boolean) const");
}

IRectangle ICnrCtl::viewport(unsigned long indicator, Boolean rightWindow) const
{
  RECTL answer{};
  // The low half says which rectangle is wanted, and bit 0x10000 picks the right split window.
  check(icnr::send(handle(), CM_QUERYVIEWPORT, reinterpret_cast<MPARAM>(&answer),
                   (rightWindow ? 0x10000u : 0u) | static_cast<ULONG>(indicator)),
        "CM_QUERYVIEWPORT", "ICnrCtl::viewport(unsigned long,IBase::Boolean) const");
  return IRectangle(answer);
}

IRectangle ICnrCtl::viewportRectangle() const
{
  return viewport(CMA_WINDOW, false);
}

IRectangle ICnrCtl::workspaceRectangle() const
{
  return viewport(CMA_WORKSPACE, false);
}

// The visible area in window coordinates, the same under old and new window systems. Geometry for
// the details view should come through here and not straight from viewport.
IRectangle ICnrCtl::windowViewport(Boolean rightWindow) const
{
  const IRectangle answer = viewport(CMA_WINDOW, rightWindow);
  if (!isOldWindowSystem())
    return answer;
  // Both edges move up by the height of the scroll bar, so the size is kept: with a bar of 16, 0
  // to 200 becomes 16 to 216.
  const long raise = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  return IRectangle(answer.originX(), answer.originY() + raise, answer.cornerX(), answer.cornerY() + raise);
}

IPoint ICnrCtl::workspaceOrigin(Boolean rightWindow) const
{
  IPoint origin = viewport(CMA_WORKSPACE, rightWindow).origin();
  if (!isOldWindowSystem())
    return origin;
  // The right window's own left edge has to come off before the sign is turned. An answer of 110
  // in a window that starts at 100 is 10, and so becomes -10.
  if (rightWindow)
    origin = IPoint(origin.x() - windowViewport(true).originX(), origin.y());
  return IPoint(-origin.x(), -origin.y());
}

// Moves a rectangle without changing its size. With the workspace scrolled by 30, a left edge at
// 50 lands at 20; in a right window that starts at 200 it lands at 220.
IRectangle ICnrCtl::workspaceToWindow(const IRectangle& workspace, Boolean rightWindow) const
{
  const IPoint origin = workspaceOrigin(rightWindow);
  long dx = -origin.x();
  const long dy = -origin.y();
  if (rightWindow)
    dx += windowViewport(true).originX();
  return IRectangle(workspace.originX() + dx, workspace.originY() + dy, workspace.cornerX() + dx, workspace.cornerY() + dy);
}

namespace {

// The visible columns of one split window, left to right.
std::vector<IContainerColumn*> windowColumns(const ICnrCtl& container, IBase::Boolean rightWindow)
{
  std::vector<IContainerColumn*> columns;
  IContainerColumn* split = container.splitColumn();
  IBase::Boolean right = false;
  for (IContainerColumn* each = container.column(0, CMA_FIRST); each; each = container.column(each, CMA_NEXT)) {
    // The side is tested before it is switched, so the split column itself still belongs to the
    // left window. With A, B, C and a split at B, the left gets A and B, the right gets C. Without
    // a split column the right window has none.
    if (right == rightWindow && each->isVisible())
      columns.push_back(each);
    if (each == split)
      right = true;
  }
  return columns;
}

}  // namespace

// Finds the column by x alone; y is not looked at. The padding must agree with columnSpan, or a
// click and a drawn column would no longer match.
IContainerColumn* ICnrCtl::columnUnderPoint(const IPoint& point) const
{
  static constexpr const char* signature = "ICnrCtl::columnUnderPoint(const IPoint&) const";
  requireState(isDetailsView(), "isDetailsView()", signature);
  const IRectangle lRectLeftViewportWindow = windowViewport(false);
  Boolean right = false;
  long offset = 0;
  if (splitColumn()) {
    const IRectangle lRectRightViewportWindow = windowViewport(true);
    requireParameter(point.x() >= lRectLeftViewportWindow.originX() && point.x() <= lRectRightViewportWindow.cornerX(),
                     "((point.x() >= lRectLeftViewportWindow.left()) && "
                     "(point.x() <= lRectRightViewportWindow.right()))",
                     signature);
    // Anything beyond the left window's right edge counts as right, the split bar included.
    right = point.x() > lRectLeftViewportWindow.cornerX();
    if (right)
      offset = lRectRightViewportWindow.originX();
  } else {
    requireParameter(point.x() >= lRectLeftViewportWindow.originX() && point.x() <= lRectLeftViewportWindow.cornerX(),
                     "(point.x() >= lRectLeftViewportWindow.left()) && "
                     "(point.x() <= lRectLeftViewportWindow.right())",
                     signature);
  }
  const std::vector<IContainerColumn*> columns = windowColumns(*this, right);
  // A window whose columns are all hidden has nothing to return but null.
  if (columns.empty())
    return 0;
  // Scrolling moves the columns left by the workspace origin, so the first one may begin at a
  // negative position.
  offset -= workspaceOrigin(right).x();
  const Pads pads(fontAverageWidth(handle()));
  // The first column has one average width on its left instead of the usual left pad. With an
  // average of 8, no offset and columns of 50 and 60, the ends are 50+12+8=70 and 70+60+24=154, so
  // x=100 falls in the second.
  long end = offset + static_cast<long>(columns.front()->displayWidth()) + pads.right + pads.A;
  if (end >= point.x())
    return columns.front();
  for (size_t i = 1; i < columns.size(); ++i) {
    end += static_cast<long>(columns[i]->displayWidth()) + pads.left + pads.right;
    if (end >= point.x())
      return columns[i];
  }
  // A point to the right of all columns counts as being in the last one.
  return columns.back();
}

// Gives the column's left and right edges in window coordinates. For a hidden column it returns
// false and leaves both arguments untouched.
IBase::Boolean ICnrCtl::columnSpan(const IContainerColumn* column, long& left, long& right) const
{
  if (!column->isVisible())
    return false;
  const Boolean rightWindow = isColumnRight(column);
  const std::vector<IContainerColumn*> columns = windowColumns(*this, rightWindow);
  const Pads pads(fontAverageWidth(handle()));
  left = 0;
  right = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    left = right;
    // Each column starts where the one before it ended. The running sum must therefore go through
    // all the columns to the left, even though only one is wanted.
    right += static_cast<long>(columns[i]->displayWidth()) + pads.right + (i == 0 ? pads.A : pads.left);
    if (columns[i] == column) {
      // The last column closes with one average width instead of the right pad. For an average of
      // 8, the second column from 70 to 154 ends at 150 when it is the last.
      if (i + 1 == columns.size())
        right += pads.A - pads.right;
      break;
    }
  }
  // The sums so far are workspace positions. One shift for scrolling, and for the right window its
  // left edge, is applied to both ends alike.
  long shift = -workspaceOrigin(rightWindow).x();
  if (rightWindow)
    shift += windowViewport(true).originX();
  left += shift;
  right += shift;
  return true;
}

IRectangle ICnrCtl::detailObjectRectangle(const ICnrObj* object, const IContainerColumn* column) const
{
  static constexpr const char* signature =
      "ICnrCtl::detailObjectRectangle(const ICnrObj*,const IContainerColumn*) const";
  requireParameter(column != 0 && object != 0, "column!=0 && object!=0", signature);
  // The window system knows only of columns that have a field record, so one without it has no
  // place to report.
  requireState(containsObject(object) && column->fieldInfo(), "containsObject(object) && column->pfieldinfoCl",
               signature);
  // The row supplies only the bottom and top edges; left and right come from columnSpan.
  const IRectangle row = detailObjectRectangle(object, false);
  long left = 0, right = 0;
  // A hidden column gives a rectangle of no width that still has the row's height.
  if (!columnSpan(column, left, right))
    return IRectangle(0, row.originY(), 0, row.cornerY());
  return IRectangle(left, row.originY(), right, row.cornerY());
}

ICnrObj* ICnrCtl::objectUnderPoint(const IPoint& point) const
{
  static constexpr const char* signature = "ICnrCtl::objectUnderPoint(const IPoint&) const";
  // The message searches a rectangle, not a point, so the point becomes a square one unit wide
  // that ends at it: (10, 20) asks for 9 to 10 and 19 to 20.
  QUERYRECFROMRECT query{sizeof(QUERYRECFROMRECT),
                         RECTL{static_cast<LONG>(point.x() - 1), static_cast<LONG>(point.y() - 1), static_cast<LONG>(point.x()),
                               static_cast<LONG>(point.y())}, 0x2008};
  if (isDetailsView()) {
    // Details rows are measured above the horizontal scroll bar.
    const long bar = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
    query.rect.yBottom -= bar;
    query.rect.yTop -= bar;
  }
  // Asks for the next match after a given record. A failure of -1 raises, while 0 comes back as
  // null and means that there are no more.
  auto ask = [&](MPARAM after) {
    const MRESULT answer = icnr::send(handle(), CM_QUERYRECORDFROMRECT, after, reinterpret_cast<MPARAM>(&query));
    if (answer == static_cast<MRESULT>(-1))
      ITHROWGUIERROR("CM_QUERYRECORDFROMRECT", source, signature, IExceptionHelper::accessError,
                     IException::recoverable);
    return reinterpret_cast<MINIRECORDCORE*>(answer);
  };
  // CMA_FIRST starts the search at the first record; passing a found record carries on after it.
  MINIRECORDCORE* found = ask(CMA_FIRST);
  if (found && isIconView() && (style() & autoPosition.asUnsignedLong())) {
    // Overlapping icons: the last one found is the one drawn on top.
    while (MINIRECORDCORE* next = ask(reinterpret_cast<MPARAM>(found)))
      found = next;
  }
  return found ? ICnrObj::objectOf(found) : 0;
}

// ---- Scrolling -----------------------------------------------------------------

ICnrCtl& ICnrCtl::scrollVertically(long amount)
{
  return scroll(amount, 0, false);
}

ICnrCtl& ICnrCtl::scrollHorizontally(long amount, Boolean rightWindow)
{
  return scroll(0, amount, rightWindow);
}

ICnrCtl& ICnrCtl::scroll(long vertical, long horizontal, Boolean rightWindow)
{
  static constexpr const char* signature = "ICnrCtl::scroll(long,long,IBase::Boolean)";
  // An amount of 0 sends nothing, so a caller can compute both directions and pass them on
  // untested.
  if (vertical)
    check(icnr::send(handle(), CM_SCROLLWINDOW, CMA_VERTICAL, static_cast<MPARAM>(vertical)), "CM_SCROLLWINDOW",
          signature);
  if (horizontal) {
    // A split details view scrolls each half on its own. In any other view there is one window,
    // and rightWindow is ignored.
    if (isDetailsView() && splitColumn())
      scrollDetailsHorizontally(horizontal, rightWindow);
    else
      check(icnr::send(handle(), CM_SCROLLWINDOW, CMA_HORIZONTAL, static_cast<MPARAM>(horizontal)),
            "CM_SCROLLWINDOW", signature);
  }
  return *this;
}

ICnrCtl& ICnrCtl::scrollDetailsHorizontally(long amount, Boolean rightWindow)
{
  // This hands over to scroll, which calls back here only when there is a split column. The two
  // therefore cannot call each other without end.
  if (!splitColumn())
    return scroll(0, amount, false);
  check(icnr::send(handle(), CM_SCROLLSPLITWINDOW, rightWindow ? CMA_RIGHT : CMA_LEFT, static_cast<MPARAM>(amount)),
        "CM_SCROLLSPLITWINDOW", "ICnrCtl::scrollDetailsHorizontally(long,IBase::Boolean)");
  return *this;
}

ICnrCtl& ICnrCtl::scrollToIcon(const ICnrObj* object)
{
  const IRectangle view = viewportRectangle();
  const IRectangle icon = iconRectangle(object, true);
  // Leaves 4 units above and to the left of the icon. Since y grows upwards, a view top of 200 and
  // an icon top of 150 give a scroll of 46, which brings the icon's top to 196.
  return scroll(view.cornerY() - icon.cornerY() - 4, icon.originX() - 4, false);
}

ICnrCtl& ICnrCtl::scrollToObject(const ICnrObj* object, const IContainerColumn* column, Boolean toTopLeft)
{
  requireParameter(object != 0, "pcnrobj!=0",
                   "ICnrCtl::scrollToObject(const ICnrObj*,const IContainerColumn*,IBase::Boolean)");
  // Without a column the left window is used and the horizontal amount stays 0, so only the row is
  // brought into view.
  const Boolean rightWindow = column && isColumnRight(column);
  const IRectangle view = windowViewport(rightWindow);
  const IRectangle r = column ? detailObjectRectangle(object, column) : detailObjectRectangle(object, false);
  long horizontal = 0, vertical = 0;
  // Either the object goes to the top left corner with a margin of 4, or the view moves just as
  // far as needed. In the second case an object already in full view leaves both amounts at 0 and
  // nothing is sent.
  if (toTopLeft) {
    if (column)
      horizontal = r.originX() - 4;
    vertical = view.cornerY() - r.cornerY() - 4;
  } else {
    if (column) {
      // A column that starts left of the view, or is too wide for it, is lined up at its left edge
      // so that its beginning shows. One that only sticks out on the right moves by the excess: a
      // right edge of 360 in a view ending at 300 scrolls by 60.
      if (r.originX() < view.originX() || r.width() > view.width())
        horizontal = r.originX() - view.originX();
      else if (r.cornerX() > view.cornerX())
        horizontal = r.cornerX() - view.cornerX();
    }
    // A row above the view, or taller than it, is lined up at the top. A row top of 230 against a
    // view top of 200 gives -30, a scroll upwards.
    if (r.cornerY() > view.cornerY() || r.height() > view.height())
      vertical = view.cornerY() - r.cornerY();
    else if (r.originY() < 0)
      vertical = view.originY() - r.originY();
  }
  return scroll(vertical, horizontal, rightWindow);
}
