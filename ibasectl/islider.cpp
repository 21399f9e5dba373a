// The progress indicator, the slider and the slider draw handler.
#include <islider.hpp>

#include <iexchelp.hpp>

#include <cstring>
#include <memory>

namespace {

// Handed to the exception macros below as the origin of each error raised in this file.
constexpr const char* source = "islider";
constexpr unsigned long readOnlyBit = SLS_READONLY;
constexpr unsigned long queryData = WPM_CTLDATA | WPM_CBCTLDATA;  // 0x12: the data and its size

// Defaults shared by the whole process, changed by setDefaultStyle(). They repeat the literals of
// the classDefaultStyle constants because those are defined further down and so are initialised
// later.
IProgressIndicator::Style progressDefault(0x80007980);
ISlider::Style sliderDefault(0x80007810);

// One 32-bit parameter of two 16-bit halves, the first in the low half.
std::uintptr_t halves(unsigned long low, unsigned long high)
{
  // Halves wider than 16 bits are cut, not rejected, so one half can't spill into the other. For
  // example halves(3, 5) gives 0x00050003, and halves(65537, 0) gives 1.
  return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16);
}

unsigned long lowHalf(unsigned long value)
{
  // Undoes halves() for its first argument: 0x00050003 gives 3. The result is never negative.
  return value & 0xFFFFu;
}

unsigned long highHalf(unsigned long value)
{
  return (value >> 16) & 0xFFFFu;
}

}  // namespace

// The opposite of vertical. The window knows only the vertical bit, so create() clears this one
// and a slider without either is horizontal.
const IProgressIndicator::Style IProgressIndicator::horizontal(0x800);
const IProgressIndicator::Style IProgressIndicator::alignCentered(0x1000);
// The alignment bits mean different sides by orientation: 0x4 is top for a horizontal slider and
// right for a vertical one, 0x2 is bottom or left. Code that tests one name of a pair therefore
// tests the other too.
const IProgressIndicator::Style IProgressIndicator::alignTop(0x4);
const IProgressIndicator::Style IProgressIndicator::alignBottom(0x2);
const IProgressIndicator::Style IProgressIndicator::homeBottom(0x2000);
const IProgressIndicator::Style IProgressIndicator::homeTop(0x200);
const IProgressIndicator::Style IProgressIndicator::vertical(0x1);
const IProgressIndicator::Style IProgressIndicator::alignLeft(0x2);
const IProgressIndicator::Style IProgressIndicator::alignRight(0x4);
const IProgressIndicator::Style IProgressIndicator::homeLeft(0x2000);
const IProgressIndicator::Style IProgressIndicator::homeRight(0x200);
const IProgressIndicator::Style IProgressIndicator::primaryScale1(0x4000);
const IProgressIndicator::Style IProgressIndicator::primaryScale2(0x400);
const IProgressIndicator::Style IProgressIndicator::snapToTickMark(0x8);
const IProgressIndicator::Style IProgressIndicator::ribbonStrip(0x100);
const IProgressIndicator::Style IProgressIndicator::handleDrawItem(0x40);
const IProgressIndicator::Style IProgressIndicator::classDefaultStyle(0x80007980);

// The button bits are paired like the alignments: 0x10 is left or bottom and 0x20 is right or top,
// depending on the orientation.
const ISlider::Style ISlider::buttonsLeft(0x10);
const ISlider::Style ISlider::buttonsRight(0x20);
const ISlider::Style ISlider::buttonsBottom(0x10);
const ISlider::Style ISlider::buttonsTop(0x20);
const ISlider::Style ISlider::classDefaultStyle(0x80007810);

IProgressIndicator::Style IProgressIndicator::defaultStyle()
{
  return progressDefault;
}

void IProgressIndicator::setDefaultStyle(const Style& style)
{
  // Reaches only controls constructed afterwards without an explicit style, since the default
  // argument is evaluated at each construction.
  progressDefault = style;
}

ISlider::Style ISlider::defaultStyle()
{
  return sliderDefault;
}

void ISlider::setDefaultStyle(const Style& style)
{
  sliderDefault = style;
}

// ---- Construction ----

SLDCDATA IProgressIndicator::primaryTicks(unsigned long ticks, unsigned long spacing, const Style& style)
{
  // Only primaryScale2 is tested, so a style that names no scale counts as scale 1. With 11 ticks
  // 20 apart, primaryScale2 gives the fields 0, 0, 11, 20 after the size; any other style gives
  // 11, 20, 0, 0.
  if ((style & primaryScale2) != Style())
    return allTicks(0, 0, ticks, spacing);
  return allTicks(ticks, spacing, 0, 0);
}

SLDCDATA IProgressIndicator::allTicks(unsigned long scale1Ticks, unsigned long scale1Spacing,
                                      unsigned long scale2Ticks, unsigned long scale2Spacing)
{
  // The initialiser is positional and depends on the field order of SLDCDATA, whose first field is
  // its own size. Counts and spacings are cut to USHORT, so larger values wrap around.
  return SLDCDATA{sizeof(SLDCDATA), static_cast<USHORT>(scale1Ticks), static_cast<USHORT>(scale1Spacing),
                  static_cast<USHORT>(scale2Ticks), static_cast<USHORT>(scale2Spacing)};
}

IProgressIndicator::IProgressIndicator(unsigned long id, IWindow* parent, IWindow* owner,
                                       const IRectangle& initial, unsigned long numberOfTicks,
                                       unsigned long tickSpacing, const Style& style)
{
  // The same style picks the scale that receives the ticks and goes to the window, so the two
  // agree on which scale is primary.
  create(id, parent, owner, initial, primaryTicks(numberOfTicks, tickSpacing, style), style, true);
}

IProgressIndicator::IProgressIndicator(unsigned long id, IWindow* parent, IWindow* owner,
                                       const IRectangle& initial, unsigned long scale1Ticks,
                                       unsigned long scale1Spacing, unsigned long scale2Ticks,
                                       unsigned long scale2Spacing, const Style& style)
{
  create(id, parent, owner, initial, allTicks(scale1Ticks, scale1Spacing, scale2Ticks, scale2Spacing),
         style, true);
}

IProgressIndicator::IProgressIndicator(unsigned long id, IWindow* parentDialog)
{
  // The window already exists in the dialog and was not created here, so this object must not
  // destroy it. The colour is set last because it needs the handle that startHandlingEventsFor()
  // attaches.
  setAutoDestroyWindow(false);
  startHandlingEventsFor(id, parentDialog);
  setColor(background, controlBackgroundColor(handle()));
}

IProgressIndicator::IProgressIndicator(const IWindowHandle& handle)
{
  // As with the dialog constructor, the wrapped window is not this object's to destroy. Its
  // background colour is left as it is.
  setAutoDestroyWindow(false);
  startHandlingEventsFor(handle);
}

// Attaches no window. It lets the creating ISlider constructors call create() themselves, because
// the public creating constructors of this class would make the control read-only.
IProgressIndicator::IProgressIndicator() = default;

IProgressIndicator::~IProgressIndicator() = default;

void IProgressIndicator::create(unsigned long id, IWindow* parent, IWindow* owner,
                                const IRectangle& initial, const SLDCDATA& ticks,
                                const Style& style, bool readOnly)
{
  // Tested here because parent->handle() is used below. The owner, by contrast, may be null and
  // then becomes handle 0.
  if (!parent) {
    IExceptionHelper::assertParameter(
        "parent!=0", IEXCEPTION_LOCATION(source, "IProgressIndicator::IProgressIndicator(unsigned long,IWindow*,"
                                                 "IWindow*,const IRectangle&,unsigned long,unsigned long,const Style&)"));
  }
  unsigned long bits = style.asUnsignedLong() | (readOnly ? readOnlyBit : 0);
  // These bits exist only for the library and must not reach the window. The progress default
  // 0x80007980 becomes 0x80000180 before the read-only bit counts, and the slider default
  // 0x80007810 becomes 0x80000010. homeBottom and homeLeft are the same bit, so clearing it twice
  // is harmless.
  for (const Style& removed : {horizontal, alignCentered, homeBottom, homeLeft, primaryScale1})
    bits &= ~removed.asUnsignedLong();
  // Window creation takes a non-const pointer to the control data, so it gets a local copy of the
  // ticks.
  SLDCDATA data = ticks;
  const IWindowHandle made =
      IWindow::create(id, nullptr, bits, WC_SLIDER, parent->handle(),
                      owner ? owner->handle() : IWindowHandle(0), initial, &data, nullptr,
                      IWindow::defaultOrdering());
  // Must come before setColor(), which works on the window this call attaches, as does handle().
  startHandlingEventsFor(made);
  setColor(background, controlBackgroundColor(handle()));
}

ISlider::ISlider(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                 unsigned long numberOfTicks, unsigned long tickSpacing, const Style& style)
{
  // The last argument is what separates a slider from a progress indicator at creation: without
  // the read-only bit the user can move the arm.
  create(id, parent, owner, initial, primaryTicks(numberOfTicks, tickSpacing, style), style, false);
}

ISlider::ISlider(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                 unsigned long scale1Ticks, unsigned long scale1Spacing, unsigned long scale2Ticks,
                 unsigned long scale2Spacing, const Style& style)
{
  create(id, parent, owner, initial, allTicks(scale1Ticks, scale1Spacing, scale2Ticks, scale2Spacing),
         style, false);
}

// Wrapping an existing window adds no read-only bit, so the base constructor serves a slider
// unchanged.
ISlider::ISlider(unsigned long id, IWindow* parentDialog) : IProgressIndicator(id, parentDialog) {}

ISlider::ISlider(const IWindowHandle& handle) : IProgressIndicator(handle) {}

ISlider::~ISlider() = default;

// ---- Messages ----

unsigned long IProgressIndicator::sliderMessage(unsigned long msg, const char* name,
                                                const char* signature, std::uintptr_t mp1,
                                                std::uintptr_t mp2, unsigned long failure) const
{
  // A failure value of 0xFFFF is compared with the low half only, so a reply of 0x0001FFFF fails
  // too. Any other failure value is compared with the whole reply, so with 0 a reply of 0x00010000
  // succeeds. The reply is returned uncut, and callers that need one half must extract it.
  const unsigned long reply = handle().sendEvent(msg, mp1, mp2).asULong();
  const unsigned long checked = failure == 0xFFFFu ? lowHalf(reply) : reply;
  if (checked == failure)
    ITHROWGUIERROR(name, source, signature, IExceptionHelper::invalidParameter, IException::recoverable);
  return reply;
}

unsigned long IProgressIndicator::sliderInfo(unsigned long selector, unsigned long type) const
{
  // The selector says which property is meant and the type says in which unit. The reply is not
  // checked, so these queries never raise an error for a refused message.
  return handle().sendEvent(SLM_QUERYSLIDERINFO, halves(selector, type), 0).asULong();
}

void IProgressIndicator::setSliderInfo(unsigned long selector, unsigned long type,
                                       std::uintptr_t value, const char* signature)
{
  // Uses the same selector and type pair as sliderInfo(), but a reply of 0 raises an error under
  // the caller's signature.
  sliderMessage(SLM_SETSLIDERINFO, "SLM_SETSLIDERINFO", signature, halves(selector, type), value, 0);
}

// ---- Ticks and texts ----

SLDCDATA IProgressIndicator::controlData(const char* signature) const
{
  // The window fills this local structure through the pointer in params, so nothing is cached and
  // each call reads the current ticks. A reply of 0 raises library error 151.
  SLDCDATA data{};
  WNDPARAMS params{queryData, 0, nullptr, 0, nullptr, sizeof data, &data};
  if (handle().sendEvent(WM_QUERYWINDOWPARAMS, reinterpret_cast<std::uintptr_t>(&params), 0).asULong() == 0)
    ITHROWLIBRARYERROR(151, source, signature, IExceptionHelper::accessError, IException::recoverable);
  return data;
}

void IProgressIndicator::writeControlData(const SLDCDATA& data, const char* signature)
{
  // Replaces the data of both scales at once, so a caller that changes one scale must read the
  // other first. The copy supplies the non-const pointer that WNDPARAMS needs. The repaint is
  // reached only when the window accepts the data; otherwise library error 150 is raised.
  SLDCDATA copy = data;
  WNDPARAMS params{WPM_CTLDATA, 0, nullptr, 0, nullptr, sizeof copy, &copy};
  if (handle().sendEvent(WM_SETWINDOWPARAMS, reinterpret_cast<std::uintptr_t>(&params), 0).asULong() == 0)
    ITHROWLIBRARYERROR(150, source, signature, IExceptionHelper::accessError, IException::recoverable);
  refresh(false);
}

unsigned long IProgressIndicator::numberOfTicks(Scale scale) const
{
  const SLDCDATA data = controlData("IProgressIndicator::numberOfTicks(Scale) const");
  return scale == scale1 ? data.usScale1Increments : data.usScale2Increments;
}

unsigned long IProgressIndicator::tickSpacing(Scale scale) const
{
  const SLDCDATA data = controlData("IProgressIndicator::tickSpacing(Scale) const");
  return scale == scale1 ? data.usScale1Spacing : data.usScale2Spacing;
}

IProgressIndicator& IProgressIndicator::setTicks(Scale scale, unsigned long numberOfTicks,
                                                 unsigned long tickSpacing)
{
  constexpr const char* signature = "IProgressIndicator::setTicks(Scale,unsigned long,unsigned long)";
  // Reads, changes and writes back, so that the other scale keeps its ticks. Both steps report
  // errors under this one signature.
  SLDCDATA data = controlData(signature);
  if (scale == scale1) {
    data.usScale1Increments = static_cast<USHORT>(numberOfTicks);
    data.usScale1Spacing = static_cast<USHORT>(tickSpacing);
  } else {
    data.usScale2Increments = static_cast<USHORT>(numberOfTicks);
    data.usScale2Spacing = static_cast<USHORT>(tickSpacing);
  }
  writeControlData(data, signature);
  return *this;
}

IProgressIndicator& IProgressIndicator::setTicks(unsigned long scale1Ticks, unsigned long scale1Spacing,
                                                 unsigned long scale2Ticks, unsigned long scale2Spacing)
{
  // Needs no read first, because all four values are replaced.
  writeControlData(allTicks(scale1Ticks, scale1Spacing, scale2Ticks, scale2Spacing),
                   "IProgressIndicator::setTicks(unsigned long,unsigned long,unsigned long,unsigned long)");
  return *this;
}

unsigned long IProgressIndicator::tickLength(unsigned long tick) const
{
  // Failure is 0xFFFF rather than 0, so a tick of length 0 is an ordinary answer.
  return lowHalf(sliderMessage(SLM_QUERYTICKSIZE, "SLM_QUERYTICKSIZE",
                               "IProgressIndicator::tickLength(unsigned long) const", tick, 0, 0xFFFFu));
}

IProgressIndicator& IProgressIndicator::setTickLength(unsigned long length)
{
  // SMA_SETALLTICKS stands in the half where the other overload puts a tick number, so one message
  // changes all ticks.
  sliderMessage(SLM_SETTICKSIZE, "SLM_SETTICKSIZE", "IProgressIndicator::setTickLength(unsigned long)",
                halves(SMA_SETALLTICKS, length), 0, 0);
  return *this;
}

IProgressIndicator& IProgressIndicator::setTickLength(unsigned long tick, unsigned long length)
{
  sliderMessage(SLM_SETTICKSIZE, "SLM_SETTICKSIZE",
                "IProgressIndicator::setTickLength(unsigned long,unsigned long)", halves(tick, length), 0, 0);
  return *this;
}

IPoint IProgressIndicator::tickPosition(unsigned long tick) const
{
  // Does not go through sliderMessage(), because here either half being 0 means failure and not
  // one fixed value. A reply of x 20 and y 0 therefore raises the error, and a returned point has
  // both coordinates above 0.
  const unsigned long reply = handle().sendEvent(SLM_QUERYTICKPOS, tick, 0).asULong();
  if (lowHalf(reply) == 0 || highHalf(reply) == 0) {
    ITHROWGUIERROR("SLM_QUERYTICKPOS", source, "IProgressIndicator::tickPosition(unsigned long) const",
                   IExceptionHelper::invalidParameter, IException::recoverable);
  }
  return IPoint(static_cast<long>(lowHalf(reply)), static_cast<long>(highHalf(reply)));
}

IProgressIndicator& IProgressIndicator::setTickText(unsigned long tick, const char* text)
{
  sliderMessage(SLM_SETSCALETEXT, "SLM_SETSCALETEXT",
                "IProgressIndicator::setTickText(unsigned long,const char*)", tick,
                reinterpret_cast<std::uintptr_t>(text), 0);
  return *this;
}

IProgressIndicator& IProgressIndicator::setTickText(unsigned long tick, const IResourceId& text)
{
  // The loaded string is a local that lives until setTickText() returns, so the pointer stays
  // valid while the message is sent.
  const IString loaded = text.resourceLibrary().loadString(text.id());
  return setTickText(tick, static_cast<const char*>(loaded));
}

unsigned long IProgressIndicator::tickTextLength(unsigned long tick) const
{
  // Asks for the text with a buffer size of 0 and no buffer, and takes the length from the low
  // half of the reply. The length leaves out the terminating null, which getTickText() adds.
  return lowHalf(sliderMessage(SLM_QUERYSCALETEXT, "SLM_QUERYSCALETEXT",
                               "IProgressIndicator::tickTextLength(unsigned long) const",
                               halves(tick, 0), 0, 0xFFFFu));
}

char* IProgressIndicator::getTickText(unsigned long tick, char* buffer, unsigned long bufferSize) const
{
  // A buffer allocated here is freed again when the window refuses.
  std::unique_ptr<char[]> allocated;
  // A size of 0 counts as no buffer even when a pointer is given, so the caller must use the
  // returned pointer and not the one passed in. A text of 3 characters gets 4 bytes.
  if (!buffer || bufferSize == 0) {
    bufferSize = tickTextLength(tick) + 1;
    allocated.reset(new char[bufferSize]);
    buffer = allocated.get();
  }
  sliderMessage(SLM_QUERYSCALETEXT, "SLM_QUERYSCALETEXT",
                "IProgressIndicator::getTickText(unsigned long,char*,unsigned long) const",
                halves(tick, bufferSize), reinterpret_cast<std::uintptr_t>(buffer), 0xFFFFu);
  // Hands the new buffer to the caller, and does nothing when the caller supplied one. It must
  // follow the query, since an exception there still has to free the memory.
  allocated.release();
  return buffer;
}

IString IProgressIndicator::tickText(unsigned long tick) const
{
  // getTickText() allocates here because no buffer is passed. The unique_ptr frees that memory
  // after the copy, even if building the IString throws.
  const std::unique_ptr<char[]> text(getTickText(tick));
  return IString(text.get());
}

// ---- Arm and shaft ----

IProgressIndicator& IProgressIndicator::moveArmToPixel(unsigned long offset)
{
  // SMA_RANGEVALUE makes the offset count in pixels along the shaft, while moveArmToTick() sends
  // the same selector with SMA_INCREMENTVALUE.
  setSliderInfo(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE, offset,
                "IProgressIndicator::moveArmToPixel(unsigned long)");
  return *this;
}

IProgressIndicator& IProgressIndicator::moveArmToTick(unsigned long tick)
{
  setSliderInfo(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE, tick,
                "IProgressIndicator::moveArmToTick(unsigned long)");
  return *this;
}

unsigned long IProgressIndicator::armPixelOffset() const
{
  // One reply carries two values: the arm's offset in the low half and the range it can move in
  // the high half, which armRange() takes.
  return lowHalf(sliderInfo(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE));
}

unsigned long IProgressIndicator::armRange() const
{
  return highHalf(sliderInfo(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE));
}

unsigned long IProgressIndicator::armTickOffset() const
{
  return lowHalf(sliderInfo(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE));
}

IProgressIndicator& IProgressIndicator::setShaftBreadth(unsigned long breadth)
{
  // Only the breadth can be set here, although shaftSize() reads back both dimensions.
  setSliderInfo(SMA_SHAFTDIMENSIONS, SMA_RANGEVALUE, breadth,
                "IProgressIndicator::setShaftBreadth(unsigned long)");
  return *this;
}

ISize IProgressIndicator::shaftSize() const
{
  const unsigned long reply = sliderInfo(SMA_SHAFTDIMENSIONS, SMA_RANGEVALUE);
  // The window answers along the shaft first, so a vertical slider needs the halves swapped to
  // give width and height. Length 200 and breadth 10 give ISize(200, 10) when horizontal and
  // ISize(10, 200) when vertical.
  const long length = static_cast<long>(lowHalf(reply)), breadth = static_cast<long>(highHalf(reply));
  return isVertical() ? ISize(breadth, length) : ISize(length, breadth);
}

IProgressIndicator& IProgressIndicator::setShaftPosition(const IPoint& position)
{
  // A position is sent as x and y whatever the orientation, unlike the sizes, so it is never
  // swapped.
  setSliderInfo(SMA_SHAFTPOSITION, SMA_RANGEVALUE,
                halves(static_cast<unsigned long>(position.x()), static_cast<unsigned long>(position.y())),
                "IProgressIndicator::setShaftPosition(const IPoint&)");
  return *this;
}

IPoint IProgressIndicator::shaftPosition() const
{
  const unsigned long reply = sliderInfo(SMA_SHAFTPOSITION, SMA_RANGEVALUE);
  return IPoint(static_cast<long>(lowHalf(reply)), static_cast<long>(highHalf(reply)));
}

ISlider& ISlider::setArmSize(const ISize& size)
{
  const unsigned long width = static_cast<unsigned long>(size.width());
  const unsigned long height = static_cast<unsigned long>(size.height());
  // The inverse of the swap in armSize(). A size of 12 by 30 is sent as halves(12, 30) for a
  // horizontal slider and halves(30, 12) for a vertical one.
  setSliderInfo(SMA_SLIDERARMDIMENSIONS, SMA_RANGEVALUE,
                isVertical() ? halves(height, width) : halves(width, height),
                "ISlider::setArmSize(const ISize&)");
  return *this;
}

ISize ISlider::armSize() const
{
  const unsigned long reply = sliderInfo(SMA_SLIDERARMDIMENSIONS, SMA_RANGEVALUE);
  const long along = static_cast<long>(lowHalf(reply)), across = static_cast<long>(highHalf(reply));
  return isVertical() ? ISize(across, along) : ISize(along, across);
}

// ---- Detents ----

unsigned long ISlider::addDetent(unsigned long offset)
{
  // The reply identifies the new detent and is the value to pass to detentPosition() and
  // removeDetent(). It is never 0, since 0 raises the error. The offset is cut to 16 bits.
  return sliderMessage(SLM_ADDDETENT, "SLM_ADDDETENT", "ISlider::addDetent(unsigned long)",
                       lowHalf(offset), 0, 0);
}

unsigned long ISlider::detentPosition(unsigned long detent) const
{
  // Position 0 is a valid answer, so failure is 0xFFFF here, while adding and removing a detent
  // fail with 0.
  return lowHalf(sliderMessage(SLM_QUERYDETENTPOS, "SLM_QUERYDETENTPOS",
                               "ISlider::detentPosition(unsigned long) const", detent, 0, 0xFFFFu));
}

ISlider& ISlider::removeDetent(unsigned long detent)
{
  sliderMessage(SLM_REMOVEDETENT, "SLM_REMOVEDETENT", "ISlider::removeDetent(unsigned long)", detent, 0, 0);
  return *this;
}

// ---- Styles ----

IProgressIndicator& IProgressIndicator::setStyleBit(unsigned long bits, Boolean on)
{
  // Starts from the window's current style so that the other bits survive, then repaints to show
  // the change. All the enable and set methods for styles below end here.
  const unsigned long now = style();
  setStyle(on ? now | bits : now & ~bits);
  refresh(false);
  return *this;
}

IBase::Boolean IProgressIndicator::isDrawItemEnabled() const
{
  return (style() & handleDrawItem.asUnsignedLong()) != 0;
}

IProgressIndicator& IProgressIndicator::enableDrawItem(Boolean enable)
{
  return setStyleBit(handleDrawItem.asUnsignedLong(), enable);
}

IProgressIndicator& IProgressIndicator::disableDrawItem()
{
  return enableDrawItem(false);
}

IBase::Boolean IProgressIndicator::isRibbonStripEnabled() const
{
  return (style() & ribbonStrip.asUnsignedLong()) != 0;
}

IProgressIndicator& IProgressIndicator::enableRibbonStrip(Boolean enable)
{
  return setStyleBit(ribbonStrip.asUnsignedLong(), enable);
}

IProgressIndicator& IProgressIndicator::disableRibbonStrip()
{
  return enableRibbonStrip(false);
}

IBase::Boolean IProgressIndicator::isSnapToTickMarkEnabled() const
{
  return (style() & snapToTickMark.asUnsignedLong()) != 0;
}

IProgressIndicator& IProgressIndicator::enableSnapToTickMark(Boolean enable)
{
  return setStyleBit(snapToTickMark.asUnsignedLong(), enable);
}

IProgressIndicator& IProgressIndicator::disableSnapToTickMark()
{
  return enableSnapToTickMark(false);
}

IProgressIndicator::Scale IProgressIndicator::primaryScale() const
{
  return (style() & primaryScale2.asUnsignedLong()) ? scale2 : scale1;
}

IProgressIndicator& IProgressIndicator::setPrimaryScale(Scale scale)
{
  // Flips the style bit only and does not move tick data between the scales. If only scale 1 was
  // given ticks, call setTicks() for scale 2 as well.
  return setStyleBit(primaryScale2.asUnsignedLong(), scale != scale1);
}

IProgressIndicator::HomePosition IProgressIndicator::homePosition() const
{
  // homeRight and homeTop are the same bit, so this one test covers both orientations. Without the
  // bit, home is bottom or left.
  return (style() & homeRight.asUnsignedLong()) ? homeTopRight : homeBottomLeft;
}

IProgressIndicator& IProgressIndicator::setHomePosition(HomePosition position)
{
  // The bit stands for top or right, yet homeTopRight has the enum value 0, so the position must
  // be compared and not used as a Boolean.
  return setStyleBit(homeRight.asUnsignedLong(), position != homeBottomLeft);
}

IBase::Boolean IProgressIndicator::isVertical() const
{
  return (style() & vertical.asUnsignedLong()) != 0;
}

IProgressIndicator::ShaftAlignment IProgressIndicator::alignment() const
{
  const unsigned long bits = style();
  // The bottom or left bit is tested first and wins if both are set: 0x6 gives bottomLeft. No bit
  // at all means centred, because alignCentered is cleared at creation.
  if (bits & alignBottom.asUnsignedLong())
    return bottomLeft;
  if (bits & alignTop.asUnsignedLong())
    return topRight;
  return centered;
}

ISlider::ButtonsPosition ISlider::buttonsPosition() const
{
  const unsigned long bits = style();
  // The right or top bit wins when both button bits are set. The orientation then picks the name:
  // 0x20 is right on a horizontal slider and top on a vertical one.
  if (bits & buttonsRight.asUnsignedLong())
    return isVertical() ? top : right;
  if (!(bits & buttonsLeft.asUnsignedLong()))
    return none;
  return isVertical() ? bottom : left;
}

// ---- Colours and size ----

IColor IProgressIndicator::color(ColorArea area) const
{
  // The border colour can be set but not read back.
  if (area != background && area != foreground) {
    ITHROWLIBRARYERROR(39, source, "IProgressIndicator::color(ColorArea) const",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  }
  return area == background
             ? IWindow::color(PP_BACKGROUNDCOLOR, IGUIColor(IGUIColor::controlBackground))
             : IWindow::color(PP_FOREGROUNDCOLOR, IGUIColor(IGUIColor::windowText));
}

IProgressIndicator& IProgressIndicator::setColor(ColorArea area, const IColor& color)
{
  // Indexed by ColorArea, so the entries must keep the order background, foreground, border.
  static constexpr unsigned long ids[] = {PP_BACKGROUNDCOLOR, PP_FOREGROUNDCOLOR, PP_BORDERCOLOR};
  // The unsigned cast turns a negative value into a very large one, so a single comparison keeps
  // both ends of the table index in range.
  if (static_cast<unsigned long>(area) > border) {
    ITHROWLIBRARYERROR(39, source, "IProgressIndicator::setColor(ColorArea,const IColor&)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  }
  IWindow::setColor(ids[area], color);
  return *this;
}

ISize IProgressIndicator::calcMinimumSize() const
{
  // A fixed size with the long side along the shaft; tick counts, tick texts and arm size do not
  // enter into it.
  return isVertical() ? ISize(30, 100) : ISize(100, 30);
}

// ---- The draw handler ----

ISliderDrawHandler::ISliderDrawHandler() = default;

ISliderDrawHandler::~ISliderDrawHandler() = default;

IBase::Boolean ISliderDrawHandler::dispatchHandlerEvent(IEvent& event)
{
  // Other events are left without a result for further handling.
  if (event.id() != WM_DRAWITEM)
    return false;
  IDrawItemEvent item(event);
  Boolean drawn = false;
  switch (item.itemId()) {
    case SDA_RIBBONSTRIP:
      drawn = drawRibbonStrip(item);
      break;
    case SDA_SLIDERSHAFT:
      drawn = drawShaft(item);
      break;
    case SDA_BACKGROUND:
      drawn = drawBackground(item);
      break;
    case SDA_SLIDERARM:
      drawn = drawArm(item);
      break;
    default:
      break;
  }
  // The answer goes out twice: as the event result, which tells the slider whether the part was
  // drawn, and as the return value, which says whether the event was handled. An item id not
  // listed above counts as not drawn.
  event.setResult(drawn ? 1 : 0);
  return drawn;
}

IBase::Boolean ISliderDrawHandler::drawShaft(IDrawItemEvent&)
{
  // The default callbacks all answer false, so a derived handler overrides only the parts it draws
  // and the slider is told that the rest were not drawn.
  return false;
}

IBase::Boolean ISliderDrawHandler::drawRibbonStrip(IDrawItemEvent&)
{
  return false;
}

IBase::Boolean ISliderDrawHandler::drawArm(IDrawItemEvent&)
{
  return false;
}

IBase::Boolean ISliderDrawHandler::drawBackground(IDrawItemEvent&)
{
  return false;
}
