// The set canvas.
#include <isetcanv.hpp>

#include <iexchelp.hpp>
#include <ireslib.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Arranges a canvas's child windows in decks, which are rows or columns, and works out the size
// needed to hold them. Setters store a setting and mark the layout distorted; layout then collects
// a record per child, has placeChildren compute positions, and applies them through one buffer.
// Positions are computed with y growing downwards and flipped just before they reach the windows.
// Deck, packing and alignment bits live in the object, apart from the window's style, whose low
// bits change as the canvas gains or loses a title.
constexpr const char* source = "isetcanv";
constexpr const char* constructorSignature =
  "ISetCanvas::ISetCanvas(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)";

ISetCanvas::Style currentDefault(0x80000125);

constexpr unsigned long setStyleMask = 0x7FF;  // the set-canvas bits, never in the window's style
constexpr unsigned long canvasStyle = 0x00010007;
constexpr unsigned long deckBits = 0x003, packBits = 0x01C, horizontalBits = 0x0E0,
                        verticalBits = 0x700;
constexpr unsigned long groupBoxKind = 2, backgroundKind = 7, kindMask = 0xF;

// The AND clears the lowest set bit: 0x5 leaves 0x4, while 0x4 leaves 0. Zero also gives false, so
// a group with no bit set passes the constructor's check.
bool moreThanOneBit(unsigned long bits)
{
  return (bits & (bits - 1)) != 0;
}

// The divisor of an alignment within a slot or deck: 1 to the far end
// (right, bottom), 2 centred, 0 for no move (left, top).
long divisorFor(unsigned long style, unsigned long farBit, unsigned long middleBit)
{
  // The result divides leftover space: with 20 spare, 2 moves a child by 10 and 1 by 20. Callers
  // must test for 0 before dividing.
  return (style & middleBit) ? 2 : (style & farBit) ? 1 : 0;
}

// The child records of one layout, deleted with the list on every way out.
class ChildRecords {
public:
  ISetCanvas::ChildList list{100};
  ChildRecords() = default;
  ~ChildRecords() { list.removeAll(&deleteRecord, nullptr); }
  // A copy would leave two lists deleting the same records.
  ChildRecords(const ChildRecords&) = delete;
  ChildRecords& operator=(const ChildRecords&) = delete;

private:
  static bool deleteRecord(ISetCanvas::ChildRecord*& record, void*)
  {
    delete record;
    // True tells removeAll to take the element out of the list.
    return true;
  }
};

}  // namespace

// ---- Styles --------------------------------------------------------------------

const ISetCanvas::Style ISetCanvas::deckRows(0x0001);
const ISetCanvas::Style ISetCanvas::deckColumns(0x0002);
const ISetCanvas::Style ISetCanvas::packNatural(0x0004);
const ISetCanvas::Style ISetCanvas::packGrid(0x0008);
const ISetCanvas::Style ISetCanvas::packUniform(0x0010);
const ISetCanvas::Style ISetCanvas::alignLeft(0x0020);
const ISetCanvas::Style ISetCanvas::alignRight(0x0040);
const ISetCanvas::Style ISetCanvas::alignHMiddle(0x0080);
const ISetCanvas::Style ISetCanvas::alignTop(0x0100);
const ISetCanvas::Style ISetCanvas::alignBottom(0x0200);
const ISetCanvas::Style ISetCanvas::alignVMiddle(0x0400);
// 0x125 combines deckRows, packNatural, alignLeft and alignTop, one bit from each group.
const ISetCanvas::Style ISetCanvas::classDefaultStyle(0x80000125);

ISetCanvas::Style ISetCanvas::defaultStyle()
{
  return currentDefault;
}

void ISetCanvas::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

// ---- Child records -------------------------------------------------------------

ISetCanvas::ChildRecord::ChildRecord(IWindow* window) : child(window) {}

IRectangle ISetCanvas::ChildRecord::rectangle() const
{
  return IRectangle(originX, originY, cornerX, cornerY);
}

IPoint ISetCanvas::ChildRecord::position() const
{
  return IPoint(originX, originY);
}

ISize ISetCanvas::ChildRecord::size() const
{
  return ISize(cornerX - originX, cornerY - originY);
}

ISetCanvas::ChildRecord& ISetCanvas::ChildRecord::moveTo(const IPoint& point)
{
  return setX(point.x()).setY(point.y());
}

ISetCanvas::ChildRecord& ISetCanvas::ChildRecord::setX(long x)
{
  // The corner must move first, while corner minus origin still gives the width: origin 10, corner
  // 30 and x 50 give corner 70, then origin 50.
  cornerX = static_cast<std::int32_t>(x + (cornerX - originX));
  originX = static_cast<std::int32_t>(x);
  return *this;
}

ISetCanvas::ChildRecord& ISetCanvas::ChildRecord::setY(long y)
{
  cornerY = static_cast<std::int32_t>(y + (cornerY - originY));
  originY = static_cast<std::int32_t>(y);
  return *this;
}

// The origin stays and the corner follows, so a record can be sized before or after it is placed.
ISetCanvas::ChildRecord& ISetCanvas::ChildRecord::sizeTo(const ISize& extent)
{
  cornerX = static_cast<std::int32_t>(originX + extent.width());
  cornerY = static_cast<std::int32_t>(originY + extent.height());
  return *this;
}

ISetCanvas::ChildRecord& ISetCanvas::ChildRecord::setWidth(long width)
{
  return sizeTo(ISize(width, 0));
}

ISetCanvas::ChildRecord& ISetCanvas::ChildRecord::setHeight(long height)
{
  return sizeTo(ISize(0, height));
}

ISetCanvas::ChildRecord& ISetCanvas::ChildRecord::setFirstOfDeck(unsigned long first)
{
  deckStart = static_cast<std::uint32_t>(first);
  return *this;
}

// Meaningful on the first record of a deck, where placeChildren keeps the deck's size across.
ISetCanvas::ChildRecord& ISetCanvas::ChildRecord::setDeckExtent(long extent)
{
  extentAcross = static_cast<std::int32_t>(extent);
  return *this;
}

// ---- Construction and settings ----------------------------------------------

ISetCanvas::ISetCanvas(unsigned long id, IWindow* parent, IWindow* owner,
                       const IRectangle& initial, const Style& style)
  : ICanvas(id, parent, owner, initial, ICanvas::defaultStyle()),
    setStyle(static_cast<std::uint32_t>(style.asUnsignedLong() & setStyleMask))
{
  // At most one bit per group is accepted; with none, the getters fall back to rows, natural and
  // upper left.
  for (unsigned long group : {deckBits, packBits, horizontalBits, verticalBits})
    if (moreThanOneBit(setStyle & group))
      ITHROWLIBRARYERROR(43, source, constructorSignature, IExceptionHelper::invalidParameter,
                         IException::recoverable);
  // The qualifier is needed because setStyle alone names this class's data member. Bits outside
  // the mask go to the window with the fixed canvas bits, replacing the style the base was built
  // with.
  IWindow::setStyle((style.asUnsignedLong() & ~setStyleMask) | canvasStyle);
  const ISize character = characterSize();
  // One character wide and half a character high, so a character of 8 by 16 gives 8 by 8.
  marginSize = padSize = ISize(character.width(), character.height() / 2);
}

ISetCanvas::~ISetCanvas() = default;

// Bits outside the group are kept. The new word is stored before the layout request, so a layout
// started by that request sees it, and an unchanged word requests nothing.
unsigned long ISetCanvas::replaceStyleBits(unsigned long group, unsigned long bits)
{
  const std::uint32_t changed = static_cast<std::uint32_t>((setStyle & ~group) | bits);
  const bool differs = changed != setStyle;
  setStyle = changed;
  if (differs)
    setLayoutDistorted(layoutNeeded | layoutImmediate, 0);
  return setStyle;
}

ISetCanvas& ISetCanvas::setDeckOrientation(DeckOrientation orientation)
{
  if (orientation != rows && orientation != columns)
    ITHROWLIBRARYERROR(39, source, "ISetCanvas::setDeckOrientation(DeckOrientation)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  replaceStyleBits(deckBits, orientation == rows ? 0x001 : 0x002);
  return *this;
}

ISetCanvas& ISetCanvas::setPackType(PackType type)
{
  // Indexed by the enum value, so natural, grid and uniform must be 0, 1 and 2.
  static const unsigned long bits[] = {0x004, 0x008, 0x010};
  if (type != natural && type != grid && type != uniform)
    ITHROWLIBRARYERROR(39, source, "ISetCanvas::setPackType(PackType)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  replaceStyleBits(packBits, bits[type]);
  return *this;
}

ISetCanvas& ISetCanvas::setAlignment(Alignment where)
{
  static const unsigned long columnBits[] = {0x020, 0x080, 0x040};  // left, centred, right
  static const unsigned long rowBits[] = {0x100, 0x400, 0x200};     // top, centred, bottom
  if (where < upperLeft || where > lowerRight)
    ITHROWLIBRARYERROR(39, source, "ISetCanvas::setAlignment(Alignment)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  // Alignments count row by row, three to a row: value 5 gives column 5 % 3 = 2, right, and row 5
  // / 3 = 1, centred. Replacing both groups in one call makes at most one layout request.
  replaceStyleBits(horizontalBits | verticalBits, columnBits[where % 3] | rowBits[where / 3]);
  return *this;
}

ISetCanvas& ISetCanvas::setDeckCount(unsigned long count)
{
  // placeChildren divides by the deck count, so zero must not be stored.
  if (count == 0)
    IExceptionHelper::assertParameter(
        "decks > 0", IEXCEPTION_LOCATION(source, "ISetCanvas::setDeckCount(unsigned long)"));
  if (count != decks) {
    decks = static_cast<std::uint32_t>(count);
    setLayoutDistorted(layoutNeeded | layoutImmediate, 0);
  }
  return *this;
}

ISetCanvas& ISetCanvas::setPad(const ISize& pad)
{
  IASSERTPARM(pad.width() >= 0 && pad.height() >= 0, source, "ISetCanvas::setPad(const ISize&)");
  if (pad != padSize) {
    padSize = pad;
    setLayoutDistorted(layoutNeeded | layoutImmediate, 0);
  }
  return *this;
}

ISetCanvas& ISetCanvas::setMargin(const ISize& margin)
{
  IASSERTPARM(margin.width() >= 0 && margin.height() >= 0, source,
              "ISetCanvas::setMargin(const ISize&)");
  if (margin != marginSize) {
    marginSize = margin;
    setLayoutDistorted(layoutNeeded | layoutImmediate, 0);
  }
  return *this;
}

ISetCanvas::DeckOrientation ISetCanvas::deckOrientation() const
{
  return (setStyle & 0x002) ? columns : rows;
}

ISetCanvas::PackType ISetCanvas::packType() const
{
  return (setStyle & 0x008) ? grid : (setStyle & 0x010) ? uniform : natural;
}

// The inverse of setAlignment, with missing bits read as top and left.
ISetCanvas::Alignment ISetCanvas::alignment() const
{
  const int row = (setStyle & 0x400) ? 1 : (setStyle & 0x200) ? 2 : 0;
  const int column = (setStyle & 0x080) ? 1 : (setStyle & 0x040) ? 2 : 0;
  return static_cast<Alignment>(row * 3 + column);
}

unsigned long ISetCanvas::deckCount() const
{
  return decks;
}

ISize ISetCanvas::pad() const
{
  return padSize;
}

ISize ISetCanvas::margin() const
{
  return marginSize;
}

IColor ISetCanvas::color(ColorArea area) const
{
  IASSERTPARM(area == ISetCanvas::background, source, "ISetCanvas::color(ColorArea) const");
  return ICanvas::color(ICanvas::background);
}

ISetCanvas& ISetCanvas::setColor(ColorArea area, const IColor& color)
{
  IASSERTPARM(area == ISetCanvas::background, source,
              "ISetCanvas::setColor(ColorArea,const IColor&)");
  ICanvas::setColor(ICanvas::background, color);
  return *this;
}

// ---- Text ------------------------------------------------------------------------

IString ISetCanvas::text() const
{
  const LONG length = WinQueryWindowTextLength(handle());
  // The extra element holds the terminator, and the zero fill leaves an empty string if nothing is
  // copied.
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  WinQueryWindowText(handle(), length + 1, buffer.data());
  return IString(buffer.data());
}

ISetCanvas& ISetCanvas::setText(const char* newText)
{
  // Text turns the window into a group box and its absence turns it back into a background. This
  // happens before the comparison below, so the kind is corrected even when the text itself is
  // unchanged.
  const bool hasText = newText && *newText;
  const unsigned long current = style();
  const unsigned long kind = current & kindMask;
  if (hasText && kind != groupBoxKind)
    IWindow::setStyle((current & ~kindMask) | groupBoxKind);
  else if (!hasText && kind == groupBoxKind)
    IWindow::setStyle((current & ~kindMask) | backgroundKind);
  if (std::strcmp(static_cast<const char*>(text()), newText ? newText : "") == 0)
    return *this;
  WinSetWindowText(handle(), newText ? newText : "");
  // Null leaves the layout pending and asks for a repaint, while an empty string takes the
  // immediate branch like other text.
  if (newText) {
    setLayoutDistorted(layoutNeeded | layoutImmediate, 0);
  } else {
    setLayoutDistorted(layoutNeeded, 0);
    refresh(false);
  }
  return *this;
}

ISetCanvas& ISetCanvas::setText(const IResourceId& text)
{
  // The local keeps the characters alive while setText uses the pointer.
  const IString loaded = text.resourceLibrary().loadString(text.id());
  return setText(static_cast<const char*>(loaded));
}

// ---- Layout ----------------------------------------------------------------------

ISetCanvas& ISetCanvas::setLayoutDistorted(unsigned long layoutAttributesOn,
                                           unsigned long layoutAttributesOff)
{
  unsigned long on = layoutAttributesOn;
  // A child's changed minimum size is turned into a need for layout here, because the positions
  // and the canvas's own size are built from those minimums.
  if (on & layoutChildMinimumSizeChanged) {
    on = (on & ~layoutChildMinimumSizeChanged) | layoutNeeded;
    // While a child's font change is being reported or is already recorded, the layout is marked
    // as needed but not made immediate on this account.
    if (!(on & layoutChildFontChanged) && !isLayoutDistorted(layoutChildFontChanged))
      on |= layoutImmediate;
  }
  // The canvas's own font affects the layout when there is a title, which expandForText measures.
  if ((on & layoutFontChanged) && WinQueryWindowTextLength(handle()) > 0)
    on |= layoutNeeded;
  ICanvas::setLayoutDistorted(on, layoutAttributesOff);
  return *this;
}

void ISetCanvas::collectChildren(ChildList& children)
{
  const bool creationOrder = areChildrenOrdered();
  IWindow::ChildCursor cursor(*this);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
    // A child window without an IWindow object cannot be asked for a minimum size, so it gets no
    // record.
    IWindow* child = IWindow::windowWithHandle(childAt(cursor));
    if (!child)
      continue;
    auto* record = new ChildRecord(child);
    try {
      // Without creation order the list is built back to front, which reverses the order in which
      // the cursor delivers the children.
      if (creationOrder)
        children.addAsLast(record);
      else
        children.addAsFirst(record);
    } catch (...) {
      // Until the list holds the record, nothing else would delete it.
      delete record;
      throw;
    }
  }
}

// Works in (main, cross), main running along a deck and cross from deck to deck, so the same code
// serves rows and columns. The first pass gives natural positions and gathers the maximums that
// the second needs for alignment, grid and uniform packing. The result includes the margins, and
// the records end up in x and y.
ISize ISetCanvas::placeChildren(ChildList& children)
{
  const bool byRows = deckOrientation() == rows;
  const bool titled = WinQueryWindowTextLength(handle()) > 0;
  // The title's allowance counts on both sides, since the margin is used at the start and again in
  // the total.
  const long marginX = marginSize.width() + (titled ? 1 : 0);
  const long marginY = marginSize.height() + (titled ? 2 : 0);
  const long mainStart = byRows ? marginX : marginY, crossStart = byRows ? marginY : marginX;
  const long mainPad = byRows ? padSize.width() : padSize.height();
  const long crossPad = byRows ? padSize.height() : padSize.width();
  const auto mainOf = [byRows](const ISize& s) { return byRows ? s.width() : s.height(); };
  const auto crossOf = [byRows](const ISize& s) { return byRows ? s.height() : s.width(); };
  // Records keep their position as (main, cross) in (x, y) until the
  // totals are known; their sizes are the children's own.
  const auto place = [](ChildRecord& r, long main, long cross) { r.moveTo(IPoint(main, cross)); };

  const unsigned long n = children.numberOfElements();
  // The first decks take the remainder: 7 children in 3 decks give 3, 2 and 2. With fewer children
  // than decks the later decks are not reached, so a deck that is started has at least one child.
  const unsigned long perDeck = n / decks, extra = n % decks;
  std::vector<long> slot;  // the largest main size at each position of a deck
  long main = 0, cross = crossStart, maxMain = 0, deckCross = 0;
  ISize largest(0, 0);
  ChildRecord* deckFirst = nullptr;
  unsigned long deck = 0, inDeck = 0;

  // First pass: each child at its minimum size, one deck after another.
  ChildList::Cursor cursor(children);
  for (children.setToFirst(cursor); cursor.isValid(); children.setToNext(cursor)) {
    ChildRecord& record = *children.elementAt(cursor);
    const ISize size = record.window()->minimumSize();
    record.sizeTo(size);
    const unsigned long deckLength = perDeck + (deck < extra ? 1 : 0);
    if (inDeck == 0) {
      record.setFirstOfDeck(1);
      deckFirst = &record;
      main = mainStart;
      // Added when a further deck begins, so no pad trails the last one.
      if (deck > 0)
        cross += crossPad;
      deckCross = 0;
    } else {
      main += mainPad;
    }
    place(record, main, cross);
    main += mainOf(size);
    if (slot.size() <= inDeck)
      slot.push_back(0);
    // After the pass, slot[i] is the largest main size at position i over the decks, which a grid
    // uses as its column width or row height.
    slot[inDeck] = std::max(slot[inDeck], mainOf(size));
    deckCross = std::max(deckCross, crossOf(size));
    // Rewritten on the deck's first record as the maximum grows, so it is complete when the deck
    // ends.
    deckFirst->setDeckExtent(deckCross);
    largest = largest.maximum(size);
    if (++inDeck == deckLength) {
      maxMain = std::max(maxMain, main);
      cross += deckCross;
      inDeck = 0;
      ++deck;
    }
  }
  long crossTotal = cross;

  // Second pass: alignment across the decks, slots of a grid, uniform size.
  const PackType packing = packType();
  const long crossDivisor = byRows ? divisorFor(setStyle, 0x200, 0x400) : divisorFor(setStyle, 0x040, 0x080);
  const long mainDivisor = byRows ? divisorFor(setStyle, 0x040, 0x080) : divisorFor(setStyle, 0x200, 0x400);
  // Width and height are maximised separately, so children of 50 by 10 and 20 by 30 both become 50
  // by 30. No space is left over in a cell, so alignment has no effect here.
  if (packing == uniform) {
    long mainAt = mainStart, crossAt = crossStart;
    bool first = true;
    for (children.setToFirst(cursor); cursor.isValid(); children.setToNext(cursor)) {
      ChildRecord& record = *children.elementAt(cursor);
      record.sizeTo(largest);
      if (first) {
        first = false;
      } else if (record.firstOfDeck()) {
        mainAt = mainStart;
        crossAt += crossOf(largest) + crossPad;
      } else {
        mainAt += mainOf(largest) + mainPad;
      }
      place(record, mainAt, crossAt);
      maxMain = std::max(maxMain, mainAt + mainOf(largest));
    }
    crossTotal = crossAt + crossOf(largest);
  } else if (packing == grid || crossDivisor != 0) {
    // Natural packing without a move across the deck skips this branch, because its first-pass
    // positions are already final.
    long extent = 0, mainAt = mainStart;
    unsigned long position = 0;
    for (children.setToFirst(cursor); cursor.isValid(); children.setToNext(cursor)) {
      ChildRecord& record = *children.elementAt(cursor);
      const ISize size = record.size();
      if (record.firstOfDeck()) {
        // The extent is stored on the first record alone, so it is carried along for the rest of
        // the deck.
        extent = record.deckExtent();
        mainAt = mainStart;
        position = 0;
      } else {
        mainAt += mainPad;
      }
      long crossAt = record.position().y();
      // In a row 40 high, a child 20 high moves down by 10 when centred and by 20 at the bottom.
      if (crossDivisor)
        crossAt += (extent - crossOf(size)) / crossDivisor;
      // Natural packing keeps this first-pass value, so alignment along the deck takes effect in a
      // grid only.
      long mainHere = record.position().x();
      if (packing == grid) {
        // A child of 30 centred in a slot of 50 is shifted by 10. The next child starts a full
        // slot and a pad later, whatever this one's size.
        mainHere = mainAt + (mainDivisor ? (slot[position] - mainOf(size)) / mainDivisor : 0);
        mainAt += slot[position];
        maxMain = std::max(maxMain, mainAt);
      }
      place(record, mainHere, crossAt);
      ++position;
    }
  }

  // maxMain already contains the near margin, so the far one is added: margin 8, children of 50
  // and 30 and pad 8 give 8 + 50 + 8 + 30 + 8 = 104.
  const long mainTotal = maxMain + (byRows ? marginX : marginY);
  crossTotal += byRows ? marginY : marginX;
  const ISize total = byRows ? ISize(mainTotal, crossTotal) : ISize(crossTotal, mainTotal);
  // Back from (main, cross) to x and y, y still growing downwards.
  if (!byRows)
    for (children.setToFirst(cursor); cursor.isValid(); children.setToNext(cursor)) {
      ChildRecord& record = *children.elementAt(cursor);
      const IPoint at = record.position();
      record.moveTo(IPoint(at.y(), at.x()));
    }
  return total;
}

// Does nothing unless a layout is needed. The flag is cleared at the end of the block, so an
// exception on the way leaves it set and a later call tries again.
ISetCanvas& ISetCanvas::layout()
{
  if (!isLayoutDistorted(layoutNeeded))
    return *this;
  const ISize before = layoutSize();
  ISize total;
  {
    ChildRecords records;
    collectChildren(records.list);
    total = placeChildren(records.list);
    UpdateHold hold(*this);
    IWindowPosBuffer buffer = fixupChildren();
    ChildList::Cursor cursor(records.list);
    for (records.list.setToFirst(cursor); cursor.isValid(); records.list.setToNext(cursor)) {
      const ChildRecord& record = *records.list.elementAt(cursor);
      const IPoint at = record.position();
      const ISize size = record.size();
      // Window coordinates start at the bottom left, so y is flipped: with a total height of 100,
      // a child 20 high placed 10 from the top goes to 100 - 10 - 20 = 70.
      buffer.moveSizeTo(record.window(),
                        IRectangle(IPoint(at.x(), total.height() - at.y() - size.height()), size));
    }
    buffer.apply();
    // The plain total is stored afresh before the title is allowed for, so the allowance does not
    // add up from one layout to the next. The extra height lies above the children, which need not
    // move for it.
    setLayoutSize(total);
    expandForText();
    IWindow::setLayoutDistorted(0, layoutNeeded);
  }
  // Compared after the title's allowance is in, so a layout that ends at the same size reports no
  // change of minimum size.
  if (layoutSize() != before)
    setLayoutDistorted(layoutMinimumSizeChanged, 0);
  return *this;
}

ISetCanvas& ISetCanvas::expandForText()
{
  const IString title = text();
  if (title.length() == 0)
    return *this;
  const IPresSpaceHandle space = presSpace();
  POINTL box[TXTBOX_COUNT]{};
  const BOOL measured = GpiQueryTextBox(space, static_cast<LONG>(title.length()),
                                        static_cast<const char*>(title), TXTBOX_COUNT, box);
  // Released before the result is tested, so a failed measurement does not keep the presentation
  // space.
  releasePresSpace(space);
  if (!measured)
    ITHROWGUIERROR("GpiQueryTextBox", source, "ISetCanvas::expandForText()",
                   IExceptionHelper::accessError, IException::recoverable);
  long smallest = box[0].x, widest = box[0].x;
  // The first four points are the corners of the text box; the fifth, where following text would
  // start, is left out.
  for (int i = 1; i < 4; ++i) {
    smallest = std::min<long>(smallest, box[i].x);
    widest = std::max<long>(widest, box[i].x);
  }
  const ISize character = characterSize();
  // Allows two and a half characters beyond the text: 60 wide with characters of 8 gives 60 + 16 +
  // 4 = 80.
  const long width = (widest - smallest) + 2 * character.width() + character.width() / 2;
  // The zero height lets only the width grow at this step. A layout of 70 by 50 with a needed
  // width of 80 and a character height of 16 ends as 81 by 67.
  const ISize grown = ISize(layoutSize().maximum(ISize(width, 0)));
  setLayoutSize(ISize(grown.width() + 1, grown.height() + 1 + character.height()));
  return *this;
}
