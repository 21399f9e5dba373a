// The static text and its painter.
#include <istattxt.hpp>

#include <iexchelp.hpp>
#include <ireslib.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

#include <algorithm>

namespace {

// Wraps the system's static text control and replaces its painting. Settings live mostly in the
// window style, while the character limit and the fill colour are members. Changes that affect the
// minimum size mark the layout; purely visual ones ask for a repaint. One painter shared by all
// static texts is attached by each constructor and detached by the destructor, and it reads style,
// colours and text afresh on every paint.
constexpr const char* source = "istattxt";
IStaticText::Style currentDefault(0x80008082);

// Includes the word-break bit 0x4000, because wrapped top-left is an alignment of its own; setting
// any other alignment therefore turns wrapping off.
constexpr unsigned long alignmentBits = 0x4F00;
// The style bits of each alignment, by its value.
constexpr unsigned long alignmentStyles[] = {0x0,   0x4000, 0x100, 0x200, 0x400,
                                             0x500, 0x600,  0x800, 0x900, 0xA00};

constexpr unsigned long minimumSizeChanged = 0x08;
constexpr unsigned long limitChanged = 0x100;

}  // namespace

const IStaticText::Style IStaticText::left(0x2);
const IStaticText::Style IStaticText::top(0x80);
const IStaticText::Style IStaticText::center(0x100);
const IStaticText::Style IStaticText::right(0x200);
const IStaticText::Style IStaticText::vertCenter(0x400);
const IStaticText::Style IStaticText::bottom(0x800);
const IStaticText::Style IStaticText::halftone(0x1000);
const IStaticText::Style IStaticText::mnemonic(0x2000);
const IStaticText::Style IStaticText::wordBreak(0x4000);
const IStaticText::Style IStaticText::fillBackground(0x8000);
const IStaticText::Style IStaticText::underscore(0x40000);
const IStaticText::Style IStaticText::strikeout(0x400000);
const IStaticText::Style IStaticText::classDefaultStyle(0x80008082);

IStaticText::Style IStaticText::defaultStyle()
{
  return currentDefault;
}

void IStaticText::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

IStaticText::IStaticText(unsigned long id, IWindow* parent, IWindow* owner,
                         const IRectangle& initial, const Style& style)
{
  // Left and top are the absence of the other alignment bits, so their own bits are kept out of
  // the window: the default 0x80008082 becomes 0x80008000 plus SS_TEXT.
  const unsigned long bits =
      (style.asUnsignedLong() & ~(left.asUnsignedLong() | top.asUnsignedLong())) | SS_TEXT;
  createControl(id, parent, owner, initial, bits, 5, source,
                "IStaticText::IStaticText(unsigned long,IWindow*,IWindow*,const IRectangle&,"
                "const Style&)");
  IStaticTextPaintHandler::shared().handleEventsFor(this);
}

IStaticText::IStaticText(unsigned long id, IWindow* parentDialog)
{
  adoptControl(id, parentDialog);
  IStaticTextPaintHandler::shared().handleEventsFor(this);
  // An adopted control did not go through the style handling above, so the fill bit is added here
  // for the painter to clear the whole area.
  setStyle(style() | fillBackground.asUnsignedLong());
}

IStaticText::IStaticText(const IWindowHandle& handle)
{
  adoptControl(handle);
  IStaticTextPaintHandler::shared().handleEventsFor(this);
  setStyle(style() | fillBackground.asUnsignedLong());
}

IStaticText::~IStaticText()
{
  IStaticTextPaintHandler::shared().stopHandlingEventsFor(this);
}

IStaticText& IStaticText::setText(const char* text)
{
  // Must be measured before the text changes. A new text that needs the same room then causes no
  // layout.
  const ISize before = minimumSize();
  ITextControl::setText(text);
  if (minimumSize() != before)
    setLayoutDistorted(minimumSizeChanged, 0);
  return *this;
}

IStaticText& IStaticText::setText(const IResourceId& text)
{
  ITextControl::setText(text);
  return *this;
}

// Estimates room for the character limit from the average width, with a larger allowance for short
// limits, where a few wide characters weigh more. The steps include their upper bound: with
// characters 8 wide, a limit of 5 gives 40 times 2.0, or 80. A limit of 0 means none and asks for
// no room.
ISize IStaticText::limitSize() const
{
  if (characterLimit == 0)
    return ISize(0, 0);
  const ISize c = characterSize();
  const ISize d = displaySize(" ");
  const auto height = std::max(static_cast<unsigned long>(c.height()),
                               static_cast<unsigned long>(d.height()));
  const double width = static_cast<double>(characterLimit) * c.width();
  const std::uint32_t n = characterLimit;
  const double factor = n <= 2    ? 3.0
                        : n <= 4  ? 2.5
                        : n <= 6  ? 2.0
                        : n <= 10 ? 1.6
                        : n <= 16 ? 1.4
                        : n <= 32 ? 1.2
                        : n <= 48 ? 1.1
                                  : 1.0;
  return ISize(static_cast<long>(width * factor), static_cast<long>(height * 1.0));
}

ISize IStaticText::calcMinimumSize() const
{
  ISize size = displaySize();
  if (characterLimit != 0) {
    const ISize limited = limitSize();
    // The larger value is taken in each direction separately, so the current text fits even when
    // it is longer than the limit.
    size = ISize(std::max<long>(size.width(), limited.width()),
                 std::max<long>(size.height(), limited.height()));
  }
  return size;
}

// Right is tested before centre and bottom before vertical centre, so the stronger bit decides if
// both are set: 0x900 is bottomCenter. Word break is reported only for top-left text.
IStaticText::Alignment IStaticText::alignment() const
{
  const unsigned long s = style();
  const auto vertical = [s](Alignment atBottom, Alignment atCenter, Alignment atTop) {
    return (s & 0x800) ? atBottom : (s & 0x400) ? atCenter : atTop;
  };
  if (s & 0x200)
    return vertical(bottomRight, centerRight, topRight);
  if (s & 0x100)
    return vertical(bottomCenter, centerCenter, topCenter);
  if (s & 0x800)
    return bottomLeft;
  if (s & 0x400)
    return centerLeft;
  return (s & 0x4000) ? topLeftWrapped : topLeft;
}

IStaticText& IStaticText::setAlignment(Alignment alignment)
{
  // The cast turns a negative value into a large one, so a single comparison guards both ends
  // before the value indexes alignmentStyles.
  if (static_cast<unsigned long>(alignment) > bottomRight) {
    ITHROWLIBRARYERROR(39, source, "IStaticText::setAlignment(Alignment)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  }
  // The old bits are cleared first; otherwise going from right to centred would leave both set and
  // alignment would still report right.
  setStyle((style() & ~alignmentBits) | alignmentStyles[alignment]);
  refresh(false);
  return *this;
}

IStaticText& IStaticText::enableStyle(const Style& bit, Boolean enable)
{
  // The current style is read back so that the other bits survive the change.
  const unsigned long current = style();
  setStyle(enable ? current | bit.asUnsignedLong() : current & ~bit.asUnsignedLong());
  if (enable)
    refresh(false);
  return *this;
}

IBase::Boolean IStaticText::isFillBackground() const
{
  return (style() & fillBackground.asUnsignedLong()) != 0;
}

IStaticText& IStaticText::enableFillBackground(Boolean enable)
{
  return enableStyle(fillBackground, enable);
}

IStaticText& IStaticText::disableFillBackground()
{
  return enableFillBackground(false);
}

IBase::Boolean IStaticText::isHalftone() const
{
  return (style() & halftone.asUnsignedLong()) != 0;
}

IStaticText& IStaticText::enableHalftone(Boolean enable)
{
  return enableStyle(halftone, enable);
}

IStaticText& IStaticText::disableHalftone()
{
  return enableHalftone(false);
}

IBase::Boolean IStaticText::isUnderscore() const
{
  return (style() & underscore.asUnsignedLong()) != 0;
}

IStaticText& IStaticText::enableUnderscore(Boolean enable)
{
  return enableStyle(underscore, enable);
}

IStaticText& IStaticText::disableUnderscore()
{
  return enableUnderscore(false);
}

IBase::Boolean IStaticText::isStrikeout() const
{
  return (style() & strikeout.asUnsignedLong()) != 0;
}

IStaticText& IStaticText::enableStrikeout(Boolean enable)
{
  return enableStyle(strikeout, enable);
}

IStaticText& IStaticText::disableStrikeout()
{
  return enableStrikeout(false);
}

IStaticText& IStaticText::setLimit(unsigned long limit)
{
  if (static_cast<std::uint32_t>(limit) != characterLimit) {
    characterLimit = static_cast<std::uint32_t>(limit);
    // Only a changed limit gets here, so setting the same value again causes no layout. The
    // minimum size is marked as well because calcMinimumSize depends on the limit.
    setLayoutDistorted(limitChanged | minimumSizeChanged, 0);
  }
  return *this;
}

unsigned long IStaticText::limit() const
{
  return characterLimit;
}

IColor IStaticText::color(ColorArea area) const
{
  switch (area) {
    case foreground:
      return IWindow::color(PP_FOREGROUNDCOLOR, IGUIColor(IGUIColor::windowStaticText));
    case background:
      return IWindow::color(PP_BACKGROUNDCOLOR, controlBackgroundColor(handle()));
    case fill:
      // Until a fill colour is set, the fill follows the background, including later changes to
      // it.
      return hasFillColor ? fillColor : color(background);
  }
  invalidColorArea(source, "IStaticText::color(ColorArea) const");
  return IColor(0, 0, 0);
}

IStaticText& IStaticText::setColor(ColorArea area, const IColor& color)
{
  switch (area) {
    case foreground:
      IWindow::setColor(PP_FOREGROUNDCOLOR, color);
      return *this;
    case background:
      IWindow::setColor(PP_BACKGROUNDCOLOR, color);
      return *this;
    case fill:
      fillColor = color;
      hasFillColor = true;
      // The fill colour is a member and changes nothing in the window itself, so the repaint has
      // to be requested.
      refresh(false);
      return *this;
  }
  invalidColorArea(source, "IStaticText::setColor(ColorArea,const IColor&)");
  return *this;
}

// ---- The painter ----

IStaticTextPaintHandler::IStaticTextPaintHandler() = default;

IStaticTextPaintHandler::~IStaticTextPaintHandler() = default;

IStaticTextPaintHandler& IStaticTextPaintHandler::shared()
{
  static auto* painter = new IStaticTextPaintHandler;  // never deleted: serves every static text
  return *painter;
}

// Fills the area, then draws the text line by line, each pass continuing where the last one
// stopped. With 25 bytes of which 12 fit the first line, the second pass starts at byte 12 with 13
// left and a rectangle one character height lower.
IBase::Boolean IStaticTextPaintHandler::paintWindow(IPaintEvent& event)
{
  auto* text = dynamic_cast<IStaticText*>(event.window());
  if (!text)
    return false;
  const IStaticText& w = *text;
  const HPS hps = event.presSpaceHandle();
  const ISize extent = w.size();
  RECTL r{0, 0, static_cast<LONG>(extent.width()), static_cast<LONG>(extent.height())};
  const auto n = static_cast<LONG>(w.textLength());
  // Switches the presentation space to RGB values; the colours passed below would otherwise be
  // taken as table indexes.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const auto fg = static_cast<LONG>(w.color(IStaticText::foreground).rgbValue());
  const auto bg = static_cast<LONG>(w.color(IStaticText::background).rgbValue());
  const unsigned long style = w.style();
  if (style & IStaticText::fillBackground.asUnsignedLong())
    WinFillRect(hps, &r, static_cast<LONG>(w.color(IStaticText::fill).rgbValue()));
  // An empty text is still answered true: the fill was the whole painting.
  if (n == 0)
    return true;
  ULONG flags = style;
  // The underscore and strikeout style bits lie above the mask applied below, so they are
  // translated to drawing flags first. The alignment, halftone, mnemonic and word-break bits pass
  // through the mask unchanged, while the fill bit 0x8000 is dropped.
  if (style & IStaticText::underscore.asUnsignedLong())
    flags |= DT_UNDERSCORE;
  if (style & IStaticText::strikeout.asUnsignedLong())
    flags |= DT_STRIKEOUT;
  flags &= 0x7F30;
  if (w.isDisabled())
    flags |= DT_HALFTONE;
  // The string must outlive the loop, since bytes points into it.
  const IString all = w.text();
  const char* bytes = all;
  const ISize c = w.characterSize();
  LONG p = 0;
  for (;;) {
    // The extent query overwrites its rectangle with the text's bounds, so it works on a copy. The
    // background colour is then laid only behind the text, leaving the fill colour around it.
    RECTL m = r;
    WinDrawText(hps, n - p, bytes + p, &m, 0, 0, flags | DT_QUERYEXTENT);
    WinFillRect(hps, &m, bg);
    const LONG drawn = WinDrawText(hps, n - p, bytes + p, &r, fg, bg, flags);
    p += drawn;
    // A draw of nothing would repeat for ever.
    if (drawn == 0 || !(flags & DT_WORDBREAK) || (flags & (DT_VCENTER | DT_BOTTOM)))
      break;
    // The y axis points up, so lowering the top moves to the next line. Centred or bottom text has
    // already left the loop, because its position does not follow from the top edge.
    r.yTop -= static_cast<LONG>(c.height());
    // Stops when the height is used up, cutting off further lines, or when the whole text is
    // drawn.
    if (r.yTop <= r.yBottom || p >= n)
      break;
  }
  return true;
}
