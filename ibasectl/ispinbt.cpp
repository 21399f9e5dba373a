// The spin button and its cursor.
#include <ispinbt.hpp>

#include <iexchelp.hpp>
#include <ifont.hpp>
#include <ispinszh.hpp>

#include <nexa/win.h>

#include <cstring>
#include <memory>

namespace {

// Wraps a WC_SPINBUTTON window and keeps beside it the list of texts that an alphanumeric one
// steps through. Input type, role, alignment and border are read from and written to the window's
// style bits, while the texts, their count, the text limit and the pending flag live in the
// object. List operations edit one packed string at a cursor's position and end in listChanged,
// which hands the list over through refreshText or leaves it pending for a later hand-over.
// Numeric operations keep no copy of the value or range: they send a message and the window
// answers.
constexpr const char* source = "ispinbt";

constexpr unsigned long numericBit = SPBS_NUMERICONLY;
constexpr unsigned long masterBit = SPBS_MASTER;
// This bit, allCharactersBit and centerBit exist only in the library's Style; translated()
// replaces them before a window is created.
constexpr unsigned long servantBit = 0x4000;
constexpr unsigned long allCharactersBit = 0x8000;
constexpr unsigned long centerBit = 0x2000;
constexpr unsigned long leftBit = SPBS_JUSTLEFT;
constexpr unsigned long rightBit = SPBS_JUSTRIGHT;
constexpr unsigned long noBorderBit = SPBS_NOBORDER;
constexpr unsigned long fastSpinBit = SPBS_FASTSPIN;
constexpr unsigned long readOnlyBit = SPBS_READONLY;

// Used as the default argument of the creating constructor, which is evaluated at each call, so a
// change reaches only spin buttons created later.
ISpinButton::Style currentDefault(0x80000018);

// Made on first use and never destroyed: it serves every spin button of
// the process, whichever thread made it.
ISpinButtonSizeHandler& sizeHandler()
{
  static auto* const handler = new ISpinButtonSizeHandler;
  return *handler;
}

// Turns library styles into window style bits. Each library-only bit is removed together with the
// bit it overrides: 0x80000018 | 0x4000 becomes 0x80000008, a servant. Centering is sent as left
// and right together, so 0x2000 becomes 0xC.
unsigned long translated(unsigned long style)
{
  if (style & allCharactersBit)
    style &= ~(allCharactersBit | numericBit);
  if (style & servantBit)
    style &= ~(servantBit | masterBit);
  if (style & centerBit)
    style = (style & ~centerBit) | leftBit | rightBit;
  return style;
}

// Goes through 32 unsigned bits so that a negative number is not sign-extended where pointers are
// wider: -1 travels as 0xFFFFFFFF.
std::uintptr_t word(long value)
{
  return static_cast<std::uint32_t>(value);
}

}  // namespace

const ISpinButton::Style ISpinButton::master(masterBit);
const ISpinButton::Style ISpinButton::servant(servantBit);
const ISpinButton::Style ISpinButton::allCharacters(allCharactersBit);
const ISpinButton::Style ISpinButton::numericOnly(numericBit);
const ISpinButton::Style ISpinButton::readOnly(readOnlyBit);
const ISpinButton::Style ISpinButton::leftAlign(leftBit);
const ISpinButton::Style ISpinButton::centerAlign(centerBit);
const ISpinButton::Style ISpinButton::rightAlign(rightBit);
const ISpinButton::Style ISpinButton::noBorder(noBorderBit);
const ISpinButton::Style ISpinButton::fastSpin(fastSpinBit);
const ISpinButton::Style ISpinButton::padWithZeros(SPBS_PADWITHZEROS);
// Contains 0x10 (master) and 0x8 (left aligned) and lacks 0x1, hence alphanumeric. setDefaultStyle
// leaves this constant alone.
const ISpinButton::Style ISpinButton::classDefaultStyle(0x80000018);

ISpinButton::Style ISpinButton::defaultStyle()
{
  return currentDefault;
}

void ISpinButton::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

// ---- Construction ----

ISpinButton::ISpinButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                         const Style& style)
{
  // The parent is dereferenced below and must exist; a null owner is passed on as handle 0.
  IASSERTPARM(parent!=0, source,
              "ISpinButton::ISpinButton(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)");
  const IWindowHandle made =
      IWindow::create(id, nullptr, translated(style.asUnsignedLong()), WC_SPINBUTTON, parent->handle(),
                      owner ? owner->handle() : IWindowHandle(0), initial, nullptr, nullptr,
                      IWindow::defaultOrdering());
  // Attached before event handling starts, so the size handler is already in place when the
  // window's events begin to reach this object.
  attachSizeHandler();
  startHandlingEventsFor(made);
}

ISpinButton::ISpinButton(unsigned long id, IWindow* parentDialog)
{
  // The window already exists as part of the dialog, so deleting this object must not destroy it.
  setAutoDestroyWindow(false);
  attachSizeHandler();
  startHandlingEventsFor(id, parentDialog);
}

ISpinButton::ISpinButton(const IWindowHandle& handle)
{
  setAutoDestroyWindow(false);
  attachSizeHandler();
  startHandlingEventsFor(handle);
}

ISpinButton::~ISpinButton()
{
  // The handler is shared and outlives this button, so it has to let go of the object before the
  // object disappears.
  sizeHandler().stopHandlingEventsFor(this);
  freeAddresses();
}

void ISpinButton::attachSizeHandler()
{
  sizeHandler().handleEventsFor(this);
}

ISpinButton& ISpinButton::enable(Boolean enable)
{
  IWindow::enable(enable);
  refresh(false);
  return *this;
}

// ---- Input type and styles ----

ISpinButton::InputType ISpinButton::inputTypeAllowed() const
{
  // Asked of the window's style each time; there is no separate mode flag that could disagree with
  // it.
  return (style() & numericBit) ? numeric : alphanumeric;
}

ISpinButton& ISpinButton::setInputType(InputType type)
{
  // The order differs by direction because removeAll accepts only an alphanumeric button. Towards
  // alphanumeric the numeric bit is cleared first; towards numeric the list is emptied while the
  // bit is still clear. Either order reversed would raise library error 139. Choosing the type
  // already in force only repaints.
  if (type == alphanumeric) {
    if (inputTypeAllowed() == numeric) {
      IWindow::setStyle(style() & ~numericBit);
      removeAll();
    }
  } else if (inputTypeAllowed() == alphanumeric) {
    removeAll();
    arrayPending = 0;
    IWindow::setStyle(style() | numericBit);
  }
  refresh(false);
  return *this;
}

IBase::Boolean ISpinButton::isMaster() const
{
  return (style() & masterBit) != 0;
}

IBase::Boolean ISpinButton::isServant() const
{
  // Tests for the missing master bit, since translated() never lets the servant bit through to the
  // window.
  return !isMaster();
}

ISpinButton::Alignment ISpinButton::alignment() const
{
  // Both bits set means centered, as setAlignment writes it; neither bit set also reads as center.
  const unsigned long bits = style() & (leftBit | rightBit);
  if (bits == leftBit)
    return left;
  if (bits == rightBit)
    return right;
  return center;
}

ISpinButton& ISpinButton::setAlignment(Alignment alignment)
{
  switch (alignment) {
    case left:
      // Clearing the opposite bit matters, because left and right together would mean center. For
      // example, style 0x18 set to right becomes 0x14.
      setStyleBits(rightBit, leftBit, true);
      break;
    case right:
      setStyleBits(leftBit, rightBit, true);
      break;
    case center:
      setStyleBits(0, leftBit | rightBit, true);
      break;
    default:
      refresh(false);
      break;
  }
  return *this;
}

void ISpinButton::setStyleBits(unsigned long clear, unsigned long set, Boolean refreshed)
{
  // Clears before it sets, so a bit named in both masks ends up set; bits in neither mask keep
  // their state.
  IWindow::setStyle((style() & ~clear) | set);
  if (refreshed)
    refresh(false);
}

IBase::Boolean ISpinButton::hasBorder() const
{
  return (style() & noBorderBit) == 0;
}

ISpinButton& ISpinButton::enableBorder(Boolean enable)
{
  // The style bit means no border, so the two masks are the reverse of those for fast spin and
  // read-only.
  setStyleBits(enable ? noBorderBit : 0, enable ? 0 : noBorderBit, true);
  return *this;
}

ISpinButton& ISpinButton::disableBorder()
{
  return enableBorder(false);
}

IBase::Boolean ISpinButton::isFastSpinEnabled() const
{
  return (style() & fastSpinBit) != 0;
}

ISpinButton& ISpinButton::enableFastSpin(Boolean enable)
{
  // Passes false for the repaint, unlike the border and read-only switches.
  setStyleBits(enable ? 0 : fastSpinBit, enable ? fastSpinBit : 0, false);
  return *this;
}

IBase::Boolean ISpinButton::isReadOnly() const
{
  return (style() & readOnlyBit) != 0;
}

ISpinButton& ISpinButton::enableReadOnly(Boolean enable)
{
  // Repaints because color() falls back to a different foreground for a read-only button.
  setStyleBits(enable ? 0 : readOnlyBit, enable ? readOnlyBit : 0, true);
  return *this;
}

// ---- Common operations ----

ISpinButton& ISpinButton::setLimit(unsigned long limit)
{
  textLimit = static_cast<std::uint32_t>(limit);
  if (handle().sendEvent(SPBM_SETTEXTLIMIT, limit & 0xFFFFu, 0).asULong() == 0) {
    ITHROWGUIERROR("SPBM_SETTEXTLIMIT", source, "ISpinButton::setLimit(unsigned long)",
                   IExceptionHelper::invalidParameter, IException::recoverable);
  }
  // calcMinimumSize derives the width from textLimit, so the layout must learn that the limit
  // changed.
  setLayoutDistorted(0x08, 0);
  return *this;
}

unsigned long ISpinButton::limit() const
{
  // Answers the number kept in the object, 255 until setLimit is called; the window is not asked.
  return textLimit;
}

ISpinButton& ISpinButton::spinUp(unsigned long steps)
{
  if (handle().sendEvent(SPBM_SPINUP, steps, 0).asULong() == 0) {
    ITHROWGUIERROR("SPBM_SPINUP", source, "ISpinButton::spinUp(unsigned long)",
                   IExceptionHelper::invalidRequest, IException::recoverable);
  }
  return *this;
}

ISpinButton& ISpinButton::spinDown(unsigned long steps)
{
  if (handle().sendEvent(SPBM_SPINDOWN, steps, 0).asULong() == 0) {
    ITHROWGUIERROR("SPBM_SPINDOWN", source, "ISpinButton::spinDown(unsigned long)",
                   IExceptionHelper::invalidRequest, IException::recoverable);
  }
  return *this;
}

ISpinButton& ISpinButton::setMaster(const ISpinButton& master)
{
  // The message goes to this button, the servant, and carries the master's window handle. Both
  // roles are checked before anything is sent.
  IASSERTSTATE(isServant(), source, "ISpinButton::setMaster(const ISpinButton&)");
  IASSERTPARM(master.isMaster(), source, "ISpinButton::setMaster(const ISpinButton&)");
  if (handle().sendEvent(SPBM_SETMASTER, master.handle().handleValue(), 0).asULong() == 0) {
    ITHROWGUIERROR("SPBM_SETMASTER", source, "ISpinButton::setMaster(const ISpinButton&)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

IBase::Boolean ISpinButton::hasValidValue(Boolean update)
{
  // Receives the value the query writes, which is then dropped; only the reply tells whether the
  // field is valid.
  std::int32_t scratch = 0;
  // The mode decides whether asking also takes the typed text as the new value. It travels in the
  // upper 16 bits of the second parameter, with the lower half left 0.
  const unsigned long mode = update ? SPBQ_ALWAYSUPDATE : SPBQ_DONOTUPDATE;
  return handle().sendEvent(SPBM_QUERYVALUE, reinterpret_cast<std::uintptr_t>(&scratch), mode << 16)
             .asULong() != 0;
}

// ---- Colours ----

namespace {

// By ColorArea: the presentation parameter and its default.
struct Area {
  unsigned long presParam;
  IGUIColor::SysColor defaultColor;
};
// Indexed directly by ColorArea, so the rows must stay in the order of that enumeration, and a new
// area needs a row here and a new bound in color() and setColor().
constexpr Area areas[] = {
    {PP_FOREGROUNDCOLOR, IGUIColor::SysColor(36)},
    {PP_DISABLEDFOREGROUNDCOLOR, IGUIColor::SysColor(10)},
    {PP_HILITEFOREGROUNDCOLOR, IGUIColor::SysColor(20)},
    {PP_BORDERCOLOR, IGUIColor::SysColor(34)},
};
constexpr IGUIColor::SysColor readOnlyForeground = IGUIColor::SysColor(26);

}  // namespace

IColor ISpinButton::color(ColorArea area) const
{
  // The unsigned cast turns a negative value into a huge one, so a single comparison with the last
  // area guards both ends of the table.
  if (static_cast<unsigned long>(area) > border)
    invalidColorArea(source, "ISpinButton::color(ColorArea) const");
  // Only the foreground has a separate read-only default; it applies when no color has been set
  // for the area.
  const IGUIColor::SysColor fallback =
      area == foreground && isReadOnly() ? readOnlyForeground : areas[area].defaultColor;
  return IWindow::color(areas[area].presParam, IGUIColor(fallback));
}

ISpinButton& ISpinButton::setColor(ColorArea area, const IColor& color)
{
  if (static_cast<unsigned long>(area) > border)
    invalidColorArea(source, "ISpinButton::setColor(ColorArea,const IColor&)");
  IWindow::setColor(areas[area].presParam, color);
  return *this;
}

// ---- Numeric mode ----

void ISpinButton::requireNumeric(const char* signature) const
{
  // The caller passes its own signature so that the error names the public operation and not this
  // helper.
  if (inputTypeAllowed() != numeric)
    ITHROWLIBRARYERROR(138, source, signature, IExceptionHelper::invalidRequest, IException::recoverable);
}

void ISpinButton::requireAlphanumeric(const char* signature) const
{
  if (inputTypeAllowed() != alphanumeric)
    ITHROWLIBRARYERROR(139, source, signature, IExceptionHelper::invalidRequest, IException::recoverable);
}

ISpinButton& ISpinButton::setCurrent(long value)
{
  requireNumeric("ISpinButton::setCurrent(long)");
  if (handle().sendEvent(SPBM_SETCURRENTVALUE, word(value), 0).asULong() == 0) {
    ITHROWGUIERROR("SPBM_SETCURRENTVALUE", source, "ISpinButton::setCurrent(long)",
                   IExceptionHelper::invalidParameter, IException::recoverable);
  }
  return *this;
}

ISpinButton& ISpinButton::spinTo(long value)
{
  return setCurrent(value);
}

long ISpinButton::value() const
{
  requireNumeric("ISpinButton::value() const");
  // Exactly 32 bits, because the window writes through this address and long may be wider. It
  // starts at 0, which is the answer if nothing is written.
  std::int32_t value = 0;
  // Asks without updating, so reading the value does not turn half-typed text into the new value.
  handle().sendEvent(SPBM_QUERYVALUE, reinterpret_cast<std::uintptr_t>(&value),
                     static_cast<unsigned long>(SPBQ_DONOTUPDATE) << 16);
  return value;
}

IRange ISpinButton::range() const
{
  requireNumeric("ISpinButton::range() const");
  // The window takes the upper limit's address first, whereas IRange takes the lower bound first.
  std::int32_t upper = 0, lower = 0;
  if (handle()
          .sendEvent(SPBM_QUERYLIMITS, reinterpret_cast<std::uintptr_t>(&upper),
                     reinterpret_cast<std::uintptr_t>(&lower))
          .asULong() == 0) {
    ITHROWGUIERROR("SPBM_QUERYLIMITS", source, "ISpinButton::range() const",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return IRange(lower, upper);
}

ISpinButton& ISpinButton::setRange(const IRange& aNewRange, Boolean overrideValue)
{
  constexpr const char* signature = "ISpinButton::setRange(const IRange&,IBase::Boolean)";
  IASSERTSTATE(inputTypeAllowed() == numeric, source, signature);
  // Compared as the window's signed 32-bit numbers.
  if (static_cast<std::int32_t>(aNewRange.lowerBound()) > static_cast<std::int32_t>(aNewRange.upperBound()))
    IExceptionHelper::assertParameter("aNewRange.lowerBound() <= aNewRange.upperBound()",
                                      IEXCEPTION_LOCATION(source, signature));
  // The upper limit comes first here as well: a range of -5 to 10 is sent as 10 and 0xFFFFFFFB.
  handle().sendEvent(overrideValue ? SPBM_OVERRIDESETLIMITS : SPBM_SETLIMITS, word(aNewRange.upperBound()),
                     word(aNewRange.lowerBound()));
  return *this;
}

ISpinButton& ISpinButton::setValue(long value)
{
  requireNumeric("ISpinButton::setValue(long)");
  // Changes the field's text and sends no value message. The temporary IString lives until the
  // call has returned.
  WinSetWindowText(entryField(), static_cast<const char*>(IString(value)));
  return *this;
}

// ---- The entry field child ----

IWindowHandle ISpinButton::entryField() const
{
  // Looks first for a child that has the spin button's own id, then for one with id 1.
  const IWindowHandle own = IWindow::handleWithId(id(), handle());
  return own != IWindowHandle(0) ? own : IWindow::handleWithId(1, handle());
}

ISpinButton& ISpinButton::setText(const char* text)
{
  requireAlphanumeric("ISpinButton::setText(const char*)");
  WinSetWindowText(entryField(), text);
  return *this;
}

ISpinButton& ISpinButton::setText(const IResourceId& text)
{
  // The loaded string is a temporary that lasts until setText returns, so the pointer stays valid
  // throughout the call.
  return setText(static_cast<const char*>(text.resourceLibrary().loadString(text.id())));
}

IString ISpinButton::text() const
{
  requireAlphanumeric("ISpinButton::text() const");
  const IWindowHandle field = entryField();
  const LONG length = WinQueryWindowTextLength(field);
  // One byte more than the length for the terminator. make_unique zeroes the buffer, so it reads
  // as an empty string if nothing is copied.
  auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);
  WinQueryWindowText(field, length + 1, buffer.get());
  return IString(buffer.get());
}

// ---- The list of texts ----

unsigned ISpinButton::elementStart(std::uint32_t index) const
{
  // Walks from the front over the zero bytes, so the cost grows with the index. With texts
  // "ab\0c\0", element 1 starts at 1 and element 2 at 4, just past the zero at 3. An index one
  // beyond the last gives the position after the whole string.
  unsigned position = 1;
  for (std::uint32_t n = 1; n < index; ++n)
    position = texts.indexOf('\0', position) + 1;
  return position;
}

IString ISpinButton::elementAt(const Cursor& cursor) const
{
  // An invalid cursor names no element (index 0 would walk every text).
  IASSERTPARM(cursor.isValid(), source, "ISpinButton::elementAt(const Cursor&) const");
  // The length runs up to the terminator without including it: for "c" in "ab\0c\0" it is 5 - 4 =
  // 1, and for an empty text it is 0.
  const unsigned start = elementStart(cursor.index);
  return texts.subString(start, texts.indexOf('\0', start) - start);
}

void ISpinButton::listChanged(Boolean refresh)
{
  // A hand-over rebuilds the whole address array, so a run of changes is cheaper with refresh
  // false and a single refreshText at the end.
  if (refresh)
    refreshText();
  else
    arrayPending = 1;
}

ISpinButton& ISpinButton::add(const char* text, Cursor& cursor, Boolean refresh)
{
  constexpr const char* signature = "ISpinButton::add(const char*,ISpinButton::Cursor&,IBase::Boolean)";
  IASSERTSTATE(inputTypeAllowed() == alphanumeric, source, signature);
  // Insertion happens after the cursor's element, so an empty list has to be started with
  // addAsFirst or addAsLast, which accept a cursor on no element.
  IASSERTPARM(cursor.isValid(), source, signature);
  if (cursor.index == elementCount)
    return addAsLast(text, cursor, refresh);
  // The cursor moves to the new element's place before the insertion point is computed. With
  // "ab\0c\0" and the cursor on 1, the index becomes 2 and elementStart gives 4, so "x" goes in
  // after byte 3: "ab\0x\0c\0". The extra 1 in the length stores the terminator with the text.
  ++cursor.index;
  texts.insert(IString(text, static_cast<unsigned>(std::strlen(text)) + 1), elementStart(cursor.index) - 1);
  // Raised in step with elementCount, which keeps this cursor valid while others on the same list
  // go stale.
  ++cursor.snapshot;
  ++elementCount;
  listChanged(refresh);
  return *this;
}

ISpinButton& ISpinButton::addAsNext(const char* text, Cursor& cursor, Boolean refresh)
{
  return add(text, cursor, refresh);
}

ISpinButton& ISpinButton::addAsFirst(const char* text, Cursor& cursor, Boolean refresh)
{
  IASSERTSTATE(inputTypeAllowed() == alphanumeric, source,
               "ISpinButton::addAsFirst(const char*,ISpinButton::Cursor&,IBase::Boolean)");
  texts.insert(IString(text, static_cast<unsigned>(std::strlen(text)) + 1), 0);
  cursor.index = 1;
  ++elementCount;
  // Taken after the count has risen; the old count would leave the cursor stale at once.
  cursor.snapshot = elementCount;
  listChanged(refresh);
  return *this;
}

ISpinButton& ISpinButton::addAsLast(const char* text, Cursor& cursor, Boolean refresh)
{
  IASSERTSTATE(inputTypeAllowed() == alphanumeric, source,
               "ISpinButton::addAsLast(const char*,ISpinButton::Cursor&,IBase::Boolean)");
  texts += IString(text, static_cast<unsigned>(std::strlen(text)) + 1);
  ++elementCount;
  // Must follow the increment, because setToLast reads elementCount to find the new element.
  cursor.setToLast();
  listChanged(refresh);
  return *this;
}

ISpinButton& ISpinButton::removeAt(Cursor& cursor, Boolean refresh)
{
  constexpr const char* signature = "ISpinButton::removeAt(ISpinButton::Cursor&,IBase::Boolean)";
  IASSERTSTATE(inputTypeAllowed() == alphanumeric, source, signature);
  IASSERTPARM(cursor.isValid(), source, signature);
  const unsigned start = elementStart(cursor.index);
  // Takes the terminator along with the text: removing element 1 of "ab\0c\0" deletes 3 bytes and
  // leaves "c\0".
  texts.remove(start, texts.indexOf('\0', start) - start + 1);
  --cursor.snapshot;
  --elementCount;
  // The index normally stays and so names the element that followed. After removing the last one
  // it steps back to the new last, and after removing the only one it becomes 0, which makes the
  // cursor invalid.
  if (cursor.index > cursor.snapshot)
    --cursor.index;
  listChanged(refresh);
  return *this;
}

ISpinButton& ISpinButton::replaceAt(const char* text, Cursor& cursor, Boolean refresh)
{
  constexpr const char* signature = "ISpinButton::replaceAt(const char*,ISpinButton::Cursor&,IBase::Boolean)";
  IASSERTSTATE(inputTypeAllowed() == alphanumeric, source, signature);
  IASSERTPARM(cursor.isValid(), source, signature);
  // Has to be read before removeAt, which changes both the count and possibly the cursor.
  const bool wasLast = cursor.index == elementCount;
  // Not handed over here, so the window never receives the list without the element; the add that
  // follows applies the caller's choice.
  removeAt(cursor, false);
  if (wasLast)
    return addAsLast(text, cursor, refresh);
  // After the removal the cursor is on the following element, so it steps back one and add inserts
  // behind it. Replacing 2 of 3 goes from index 2 to 1, and the new text becomes element 2 again.
  // For the first element that step would reach 0, an invalid cursor, hence addAsFirst below.
  if (elementCount > 0 && cursor.index != 1) {
    --cursor.index;
    return add(text, cursor, refresh);
  }
  return addAsFirst(text, cursor, refresh);
}

namespace {

IString loaded(const IResourceId& text)
{
  return text.resourceLibrary().loadString(text.id());
}

}  // namespace

ISpinButton& ISpinButton::add(const IResourceId& text, Cursor& cursor, Boolean refresh)
{
  // The string returned by loaded() lives to the end of this statement, which covers the whole
  // call; the other overloads here rely on the same.
  return add(static_cast<const char*>(loaded(text)), cursor, refresh);
}

ISpinButton& ISpinButton::addAsNext(const IResourceId& text, Cursor& cursor, Boolean refresh)
{
  return addAsNext(static_cast<const char*>(loaded(text)), cursor, refresh);
}

ISpinButton& ISpinButton::addAsFirst(const IResourceId& text, Cursor& cursor, Boolean refresh)
{
  return addAsFirst(static_cast<const char*>(loaded(text)), cursor, refresh);
}

ISpinButton& ISpinButton::addAsLast(const IResourceId& text, Cursor& cursor, Boolean refresh)
{
  return addAsLast(static_cast<const char*>(loaded(text)), cursor, refresh);
}

ISpinButton& ISpinButton::replaceAt(const IResourceId& text, Cursor& cursor, Boolean refresh)
{
  return replaceAt(static_cast<const char*>(loaded(text)), cursor, refresh);
}

ISpinButton& ISpinButton::setCurrent(const Cursor& cursor)
{
  IASSERTPARM(cursor.isValid(), source, "ISpinButton::setCurrent(const ISpinButton::Cursor&)");
  // The window would otherwise apply the index to the list it was given earlier.
  if (arrayPending)
    refreshText();
  // Cursors count from 1 and the window from 0, so the third text is sent as 2.
  handle().sendEvent(SPBM_SETCURRENTVALUE, cursor.index - 1, 0);
  return *this;
}

ISpinButton& ISpinButton::spinTo(const Cursor& cursor)
{
  return setCurrent(cursor);
}

void ISpinButton::freeAddresses()
{
  delete[] addresses;
  // Reset so that a repeated call, from the destructor for instance, deletes a null pointer, which
  // does nothing.
  addresses = nullptr;
}

// The window copies the texts the addresses point at, so the texts may
// change afterwards; the array is kept until the next hand-over all the same.
ISpinButton& ISpinButton::refreshText()
{
  IASSERTSTATE(inputTypeAllowed() == alphanumeric, source, "ISpinButton::refreshText()");
  arrayPending = 0;
  // An empty list goes through removeAll, which hands over a single empty text instead of an array
  // of no entries.
  if (elementCount == 0)
    return removeAll();
  freeAddresses();
  addresses = new const char*[elementCount];
  // The addresses point into the buffer of texts and must be rebuilt after any change to it.
  // Positions count from 1, hence the - 1 below: "ab\0c\0" yields first + 0 and first + 3.
  const char* const first = static_cast<char*>(texts);
  for (std::uint32_t n = 1; n <= elementCount; ++n)
    addresses[n - 1] = first + elementStart(n) - 1;
  if (handle()
          .sendEvent(SPBM_SETARRAY, reinterpret_cast<std::uintptr_t>(addresses), elementCount & 0xFFFFu)
          .asULong() == 0) {
    ITHROWLIBRARYERROR(140, source, "ISpinButton::refreshText()", IExceptionHelper::invalidRequest,
                       IException::recoverable);
  }
  return *this;
}

ISpinButton& ISpinButton::removeAll()
{
  requireAlphanumeric("ISpinButton::removeAll()");
  texts = IString();
  // Any cursor that stood on an element goes stale here, since its snapshot was at least 1.
  elementCount = 0;
  arrayPending = 0;
  freeAddresses();
  // The window is left with one empty entry while elementCount is 0, so the two counts differ
  // after this call.
  static const char* const emptyList[] = {""};
  if (handle().sendEvent(SPBM_SETARRAY, reinterpret_cast<std::uintptr_t>(emptyList), 1).asULong() == 0) {
    ITHROWGUIERROR("SPBM_SETARRAY", source, "ISpinButton::removeAll()", IExceptionHelper::accessError,
                   IException::recoverable);
  }
  return *this;
}

// ---- Minimum size ----

ISize ISpinButton::calcMinimumSize() const
{
  const std::uint32_t count = textLimit;
  // The allowance per character shrinks as the limit grows. With an average width of 8, a limit of
  // 4 gives 32 * 2.5 + 17 = 97.
  const double factor = count <= 2    ? 3.0
                        : count <= 4  ? 2.5
                        : count <= 6  ? 2.0
                        : count <= 10 ? 1.6
                        : count <= 16 ? 1.4
                                      : 1.2;
  const IFont font(this);
  const auto charWidth = static_cast<std::uint32_t>(font.avgCharWidth());
  auto width = static_cast<std::uint32_t>(static_cast<double>(charWidth * count) * factor) + 17;
  // Caps the width at 35 average characters before the border is added. At width 8 the default
  // limit of 255 would give far more than 280 and is cut to 280.
  if (35 * charWidth < width)
    width = 35 * charWidth;
  long height = static_cast<long>(font.maxCharHeight());
  long result = width;
  if (hasBorder()) {
    result += 3 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
    height += static_cast<long>(font.xHeight());
  }
  return ISize(result, height);
}

// ---- The cursor ----

ISpinButton::Cursor::Cursor(const ISpinButton& spinButton)
    : snapshot(spinButton.elementCount), spinButton(&spinButton)
{
  // Raises library error 139 for a numeric button. The cursor starts on no element and keeps a
  // pointer to the button, which must therefore outlive it.
  spinButton.requireAlphanumeric("ISpinButton::Cursor::Cursor(const ISpinButton&)");
}

ISpinButton::Cursor::~Cursor() = default;

IBase::Boolean ISpinButton::Cursor::setToFirst()
{
  // Takes a new snapshot, so this also revives a stale cursor; on an empty list it ends at 0 and
  // returns false.
  snapshot = spinButton->elementCount;
  index = snapshot > 0 ? 1 : 0;
  return index != 0;
}

IBase::Boolean ISpinButton::Cursor::setToLast()
{
  snapshot = spinButton->elementCount;
  index = snapshot;
  return index != 0;
}

IBase::Boolean ISpinButton::Cursor::setToNext()
{
  // From no element it begins at the first, so repeated calls over two texts go 1, 2, then 0 with
  // false, and a further call starts over. A stale cursor also drops to 0 and returns false.
  if (index == 0)
    return setToFirst();
  if (isValid() && index < snapshot) {
    ++index;
    return true;
  }
  index = 0;
  return false;
}

IBase::Boolean ISpinButton::Cursor::setToPrevious()
{
  // Mirrors setToNext: from no element it begins at the last, and stepping back from 1 ends at 0
  // with false.
  if (index == 0)
    return setToLast();
  if (isValid() && index > 1) {
    --index;
    return true;
  }
  index = 0;
  return false;
}

IBase::Boolean ISpinButton::Cursor::isValid() const
{
  // Compares only the length of the list, so replaceAt through another cursor leaves this one
  // valid. The count is that of the button the cursor was made for, so a cursor must be used with
  // that button alone.
  return index > 0 && snapshot == spinButton->elementCount;
}

void ISpinButton::Cursor::invalidate()
{
  // The snapshot may stay as it is, because index 0 alone makes the cursor invalid and setToFirst
  // or setToLast takes a new one.
  index = 0;
}
