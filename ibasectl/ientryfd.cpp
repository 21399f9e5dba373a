// The entry field.
#include <ientryfd.hpp>
#include <ierrintl.hpp>

#include <iexchelp.hpp>
#include <ireslib.hpp>
#include <ithread.hpp>
#include <iwcname.hpp>

#include <nexa/win.h>

#include <cstdlib>

namespace {

constexpr const char* source = "ientryfd";
// The style the next field gets when its constructor is given none; all callers share it and
// setDefaultStyle() replaces it. The constexpr constructor sets it at compile time, so it is ready
// even for code that runs during static initialisation.
IEntryField::Style currentDefault(0x8000440C);

// The library-only bits: removed (or, for mixedData, replaced by the
// window system's bits) before the window is created.
constexpr unsigned long leftAlignBit = 0x400, anyDataBit = 0x4000, mixedDataBit = 0x8000;
constexpr unsigned long alignmentBits = ES_CENTER | ES_RIGHT;

// Turns a library style into the window system's. Left alignment and "any data" have no bit there:
// they are the absence of the other bits, so theirs are dropped. The class default 0x8000440C
// becomes 0x8000000C, and mixedData (0x8000) becomes the two bits of ES_MIXED, 0x3000.
constexpr unsigned long translated(unsigned long style)
{
  style &= ~(leftAlignBit | anyDataBit);
  if (style & mixedDataBit)
    style = (style & ~mixedDataBit) | ES_MIXED;
  return style;
}

}  // namespace

const IEntryField::Style IEntryField::leftAlign(leftAlignBit);
const IEntryField::Style IEntryField::centerAlign(ES_CENTER);
const IEntryField::Style IEntryField::rightAlign(ES_RIGHT);
const IEntryField::Style IEntryField::autoScroll(ES_AUTOSCROLL);
const IEntryField::Style IEntryField::margin(ES_MARGIN);
const IEntryField::Style IEntryField::autoTab(ES_AUTOTAB);
const IEntryField::Style IEntryField::readOnly(ES_READONLY);
const IEntryField::Style IEntryField::command(ES_COMMAND);
const IEntryField::Style IEntryField::unreadable(ES_UNREADABLE);
const IEntryField::Style IEntryField::anyData(anyDataBit);
const IEntryField::Style IEntryField::sbcsData(ES_SBCS);
const IEntryField::Style IEntryField::dbcsData(ES_DBCS);
const IEntryField::Style IEntryField::mixedData(mixedDataBit);
const IEntryField::Style IEntryField::classDefaultStyle(0x8000440C);
const unsigned long IEntryField::endOfText = 0xFFFFFFFEu;

IEntryField::Style IEntryField::defaultStyle()
{
  return currentDefault;
}

// Affects only fields created afterwards: the constructor's default argument calls defaultStyle()
// anew at each use. classDefaultStyle keeps the original value, so passing it here restores the
// first state.
void IEntryField::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

// ---- Construction ----

IEntryField::IEntryField(unsigned long id, IWindow* parent, IWindow* owner,
                         const IRectangle& initial, const Style& style)
{
  IWindow* const pwndParent = parent;
  // Must stay ahead of the create call, which goes through parent to get its handle.
  IASSERTPARM(pwndParent!=0, source,
              "IEntryField::IEntryField(unsigned long,IWindow*,IWindow*,const IRectangle&,"
              "const Style&)");
  const IWindowHandle made = IWindow::create(
      id, nullptr, translated(style.asUnsignedLong()), WC_ENTRYFIELD, parent->handle(),
      owner ? owner->handle() : IWindowHandle(0), initial, nullptr, nullptr,
      IWindow::defaultOrdering());
  startHandlingEventsFor(made);
}

IEntryField::IEntryField(unsigned long id, IWindow* parent)
{
  setAutoDestroyWindow(false);
  IASSERTPARM(parent != 0, source, "IEntryField::IEntryField(unsigned long,IWindow*)");
  // A spin button with id 200 and no child 200: asking for field 200 under it adopts its child 1.
  // If a child with that id does exist, the id is taken as given.
  if (IWindowClassName(parent->handle()) == WC_SPINBUTTON && id == parent->id() &&
      IWindow::handleWithId(id, parent->handle()) == IWindowHandle(0))
    id = 1;
  startHandlingEventsFor(id, parent);
  // The reply is ignored on purpose of its side effect: asking resets the changed state, so the
  // first isChanged() reports only what changed after the adoption.
  handle().sendEvent(EM_QUERYCHANGED, 0, 0);
}

IEntryField::IEntryField(const IWindowHandle& handle)
{
  setAutoDestroyWindow(false);
  startHandlingEventsFor(handle);
}

IEntryField::IEntryField() = default;

IEntryField::~IEntryField() = default;

// ---- Styles ----

IEntryField& IEntryField::setStyle(unsigned long style)
{
  // The selection is read before the style is written and set again after it, so the order of
  // these three steps matters. setCursorInfo() raises if the field refuses the selection, and the
  // new style is then already in place.
  const IRange selection = cursorInfo();
  IWindow::setStyle(style);
  setCursorInfo(selection);
  return *this;
}

// Clears first and sets second, so a bit named in both masks ends up set. setAlignment() and
// setCharType() depend on this: they clear their whole group of bits and set the one choice in a
// single write.
IEntryField& IEntryField::setStyleBits(unsigned long clear, unsigned long set)
{
  setStyle((style() & ~clear) | set);
  refresh(false);
  return *this;
}

IEntryField::Alignment IEntryField::alignment() const
{
  const unsigned long bits = style();
  // With both bits set, right wins over center; with neither, the field is left aligned.
  return (bits & ES_RIGHT) ? right : (bits & ES_CENTER) ? center : left;
}

IEntryField& IEntryField::setAlignment(Alignment alignment)
{
  static constexpr unsigned long bits[] = {ES_LEFT, ES_CENTER, ES_RIGHT};
  // The cast turns a negative value into a huge one, so this one comparison covers both ends of
  // the enumeration. It must precede the use of the value as an index into the table.
  if (static_cast<unsigned long>(alignment) > right) {
    ITHROWLIBRARYERROR(39, source, "IEntryField::setAlignment(Alignment)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  }
  return setStyleBits(alignmentBits, bits[alignment]);
}

IEntryField::CharType IEntryField::charType() const
{
  const unsigned long bits = style() & ES_MIXED;
  // ES_MIXED is the SBCS and DBCS bits together, so it has to be compared as a whole before either
  // bit is tested alone; otherwise a mixed field would answer dbcs.
  return bits == ES_MIXED ? mixed : (bits & ES_DBCS) ? dbcs : (bits & ES_SBCS) ? sbcs : any;
}

IEntryField& IEntryField::setCharType(CharType type)
{
  // In the order of CharType: sbcs, dbcs, any, mixed. The 0 for any leaves both bits clear, which
  // charType() reads back as any.
  static constexpr unsigned long bits[] = {ES_SBCS, ES_DBCS, 0, ES_MIXED};
  if (static_cast<unsigned long>(type) > mixed) {
    ITHROWLIBRARYERROR(39, source, "IEntryField::setCharType(CharType)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  }
  return setStyleBits(ES_MIXED, bits[type]);
}

IBase::Boolean IEntryField::isAutoScroll() const
{
  return (style() & ES_AUTOSCROLL) != 0;
}

IEntryField& IEntryField::enableAutoScroll(Boolean enable)
{
  return enable ? setStyleBits(0, ES_AUTOSCROLL) : setStyleBits(ES_AUTOSCROLL, 0);
}

IEntryField& IEntryField::disableAutoScroll()
{
  return enableAutoScroll(false);
}

IBase::Boolean IEntryField::hasMargin() const
{
  return (style() & ES_MARGIN) != 0;
}

IEntryField& IEntryField::enableMargin(Boolean enable)
{
  return enable ? setStyleBits(0, ES_MARGIN) : setStyleBits(ES_MARGIN, 0);
}

IEntryField& IEntryField::disableMargin()
{
  return enableMargin(false);
}

IBase::Boolean IEntryField::isAutoTab() const
{
  return (style() & ES_AUTOTAB) != 0;
}

IEntryField& IEntryField::enableAutoTab(Boolean enable)
{
  return enable ? setStyleBits(0, ES_AUTOTAB) : setStyleBits(ES_AUTOTAB, 0);
}

IEntryField& IEntryField::disableAutoTab()
{
  return enableAutoTab(false);
}

IBase::Boolean IEntryField::isCommand() const
{
  return (style() & ES_COMMAND) != 0;
}

IEntryField& IEntryField::enableCommand(Boolean enable)
{
  return enable ? setStyleBits(0, ES_COMMAND) : setStyleBits(ES_COMMAND, 0);
}

IEntryField& IEntryField::disableCommand()
{
  return enableCommand(false);
}

// ---- Text, limit and modes ----

IBase::Boolean IEntryField::isEmpty() const
{
  return text().length() == 0;
}

IBase::Boolean IEntryField::isChanged() const
{
  // The query also resets the state it reports: of two calls with no change between them, the
  // second answers false. Keep the answer if more than one place needs it.
  return handle().sendEvent(EM_QUERYCHANGED, 0, 0).asULong() != 0;
}

unsigned long IEntryField::limit() const
{
  ENTRYFDATA data{};
  // WPM_CTLDATA limits the query to the control data, which the window writes into data through
  // the pointer; its size goes along with it.
  WNDPARAMS params{WPM_CTLDATA, 0, nullptr, 0, nullptr, sizeof data, &data};
  if (handle().sendEvent(WM_QUERYWINDOWPARAMS, reinterpret_cast<std::uintptr_t>(&params), 0)
          .asULong() == 0) {
    ITHROWGUIERROR("WM_QUERYWINDOWPARAMS", source, "IEntryField::limit() const",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return data.cchEditLimit;
}

IEntryField& IEntryField::setLimit(unsigned long newLimit)
{
  // No window-system call fails here: the error names the message that
  // would have cut the text, and no error an earlier call left pending.
  if (static_cast<std::uint32_t>(newLimit) < text().length()) {
    voskui::detail::discardPendingGUIError();
    ITHROWGUIERROR("EM_SETTEXTLIMIT", source, "IEntryField::setLimit(unsigned long)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  handle().sendEvent(EM_SETTEXTLIMIT, static_cast<std::uint32_t>(newLimit), 0);
  // calcMinimumSize() computes the width from the limit, so a new limit has to mark the layout.
  setLayoutDistorted(0x08, 0);
  return *this;
}

IEntryField& IEntryField::setLimit(const IResourceId& newLimit)
{
  const IString text = newLimit.resourceLibrary().loadString(newLimit.id());
  // "40 characters" gives 40. Text without digits gives 0, which setLimit() refuses with an error
  // unless the field is empty.
  return setLimit(static_cast<std::uint32_t>(std::strtol(static_cast<const char*>(text), nullptr, 10)));
}

IBase::Boolean IEntryField::isReadOnly() const
{
  return handle().sendEvent(EM_QUERYREADONLY, 0, 0).asULong() != 0;
}

IEntryField& IEntryField::enableEditing(Boolean enable)
{
  handle().sendEvent(EM_SETREADONLY, enable ? 0 : 1, 0);
  return *this;
}

IEntryField& IEntryField::disableEditing()
{
  return enableEditing(false);
}

IBase::Boolean IEntryField::isInsertMode() const
{
  // The mode is learned by setting it: the message replies with the mode that was on before. If
  // that was not insert mode, the second message puts it back, so this const query does change the
  // field for a moment.
  if (handle().sendEvent(EM_SETINSERTMODE, 1, 0).asULong() != 0)
    return true;
  handle().sendEvent(EM_SETINSERTMODE, 0, 0);
  return false;
}

IEntryField& IEntryField::enableInsertMode(Boolean enable)
{
  handle().sendEvent(EM_SETINSERTMODE, enable ? 1 : 0, 0);
  return *this;
}

IEntryField& IEntryField::disableInsertMode()
{
  return enableInsertMode(false);
}

unsigned long IEntryField::leftIndex() const
{
  return handle().sendEvent(EM_QUERYFIRSTCHAR, 0, 0).asULong();
}

IEntryField& IEntryField::setLeftIndex(unsigned long index)
{
  if (handle().sendEvent(EM_SETFIRSTCHAR, static_cast<std::uint32_t>(index), 0).asULong() == 0) {
    ITHROWGUIERROR("EM_SETFIRSTCHAR", source, "IEntryField::setLeftIndex(unsigned long)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

// ---- Selection ----

IRange IEntryField::cursorInfo() const
{
  const IEventResult reply = handle().sendEvent(EM_QUERYSEL, 0, 0);
  // Both positions come packed in one reply, 16 bits each; setCursorInfo() packs them the same
  // way, so positions up to 65535 fit.
  return IRange(reply.lowNumber(), reply.highNumber());
}

IEntryField& IEntryField::setCursorInfo(const IRange& range)
{
  const IEventParameter1 positions(static_cast<unsigned short>(range.lowerBound()),
                                   static_cast<unsigned short>(range.upperBound()));
  if (handle().sendEvent(EM_SETSEL, positions, 0).asULong() == 0) {
    ITHROWGUIERROR("EM_SETSEL", source, "IEntryField::setCursorInfo(const IRange&)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

IBase::Boolean IEntryField::hasSelectedText() const
{
  const IRange selection = cursorInfo();
  return selection.lowerBound() != selection.upperBound();
}

// Converts the raw selection to first and last character: raw 2 to 5 gives 2 to 4. An empty
// selection at 3 gives 3 to 3, the same as the single character 3 selected, so only
// hasSelectedText() tells the two apart.
IRange IEntryField::selectedRange() const
{
  const IRange selection = cursorInfo();
  if (selection.lowerBound() == selection.upperBound())
    return IRange(selection.lowerBound(), selection.lowerBound());
  return IRange(selection.lowerBound(), selection.upperBound() - 1);
}

// The reverse of selectedRange(): characters 2 to 4 become raw 2 to 5. Handing back the range of
// an empty selection therefore selects one character.
IEntryField& IEntryField::selectRange(const IRange& range)
{
  // endOfText arrives as -2 in a signed bound: compared in 32 bits.
  const long end = static_cast<std::uint32_t>(range.upperBound()) == endOfText
                       ? static_cast<long>(text().length()) + 1
                       : range.upperBound() + 1;
  return setCursorInfo(IRange(range.lowerBound(), end));
}

IString IEntryField::selectedText() const
{
  const IRange selection = cursorInfo();
  const long start = selection.lowerBound(), end = selection.upperBound();
  if (start == end)
    return IString('\0');
  // subString() counts from 1, the field from 0. In "abcdef" raw 1 to 4 asks for 3 characters from
  // the 2nd, "bcd". The empty case above returns a string of length 1, so its length does not show
  // that nothing was selected.
  return text().subString(static_cast<unsigned>(start) + 1, static_cast<unsigned>(end - start));
}

// ---- Editing and the clipboard ----

namespace {

// Sends a clipboard message; a reply of 0 is an error named by the message.
void sendEdit(const IWindowHandle& field, unsigned long message, const char* name,
              const char* signature)
{
  if (field.sendEvent(message, 0, 0).asULong() == 0) {
    ITHROWGUIERROR(name, source, signature, IExceptionHelper::accessError, IException::recoverable);
  }
}

}  // namespace

IEntryField& IEntryField::cut()
{
  IASSERTSTATE(hasSelectedText(), source, "IEntryField::cut()");
  sendEdit(handle(), EM_CUT, "EM_CUT", "IEntryField::cut()");
  return *this;
}

IEntryField& IEntryField::copy()
{
  IASSERTSTATE(hasSelectedText(), source, "IEntryField::copy()");
  sendEdit(handle(), EM_COPY, "EM_COPY", "IEntryField::copy()");
  return *this;
}

IEntryField& IEntryField::paste()
{
  // Asks for text on the clipboard, not for a selection as the other editing methods do.
  IASSERTSTATE(clipboardHasTextFormat(), source, "IEntryField::paste()");
  sendEdit(handle(), EM_PASTE, "EM_PASTE", "IEntryField::paste()");
  return *this;
}

// Works on the text and sends no EM_CLEAR, which deletes characters and belongs to discard(). With
// "abcdefg" and raw selection 2 to 5, the range is 2 to 4, three blanks are laid over from
// position 3 (counted from 1), and the text becomes "ab   fg".
IEntryField& IEntryField::clear()
{
  IASSERTSTATE(hasSelectedText(), source, "IEntryField::clear()");
  const IRange range = selectedRange();
  const IString blanks(nullptr, static_cast<unsigned>(range.upperBound() - range.lowerBound() + 1));
  const IString blanked =
      IString::overlay(text(), blanks, static_cast<unsigned>(range.lowerBound()) + 1, ' ');
  setText(static_cast<const char*>(blanked));
  return *this;
}

IEntryField& IEntryField::discard()
{
  IASSERTSTATE(hasSelectedText(), source, "IEntryField::discard()");
  sendEdit(handle(), EM_CLEAR, "EM_CLEAR", "IEntryField::discard()");
  return *this;
}

// ---- Enabling ----

IEntryField& IEntryField::disable()
{
  // Only a field that is still editable sets the flag, so one the program made read-only stays so
  // after enable(). A second disable() finds the field read-only and leaves the flag from the
  // first, so one enable() is enough to undo both.
  if (!isReadOnly()) {
    readOnlyForDisable = true;
    handle().sendEvent(EM_SETREADONLY, 1, 0);
  }
  IWindow::disable();
  // Tab from the field: its owner moves the focus to the next control.
  if (hasFocus())
    handle().sendEvent(WM_CHAR, KC_VIRTUALKEY, IEventParameter2(0, VK_TAB));
  return *this;
}

IEntryField& IEntryField::enable(Boolean enable)
{
  // With enable false only the WinEnableWindow call runs; the read-only step and the focus move
  // are disable()'s alone.
  if (enable && readOnlyForDisable) {
    readOnlyForDisable = false;
    handle().sendEvent(EM_SETREADONLY, 0, 0);
  }
  WinEnableWindow(handle(), enable);
  return *this;
}

// ---- Colours ----

namespace {

// Ties a colour area to the presentation parameter that holds its colour and to the system colour
// used as its default. The table below is indexed by ColorArea, so its rows must keep that order,
// and the range checks rely on border being the last value.
struct Area {
  unsigned long presParam;
  IGUIColor::SysColor defaultColor;
};
// By ColorArea; the foreground of a read-only field has its own default.
constexpr Area areas[] = {
    {PP_FOREGROUNDCOLOR, IGUIColor::SysColor(36)},
    {PP_BACKGROUNDCOLOR, IGUIColor::SysColor(3)},
    {PP_DISABLEDFOREGROUNDCOLOR, IGUIColor::SysColor(10)},
    {PP_HILITEFOREGROUNDCOLOR, IGUIColor::SysColor(20)},
    {PP_BORDERCOLOR, IGUIColor::SysColor(34)},
};
constexpr IGUIColor::SysColor readOnlyForeground = IGUIColor::SysColor(26);

}  // namespace

IColor IEntryField::color(ColorArea area) const
{
  if (static_cast<unsigned long>(area) > border) {
    ITHROWLIBRARYERROR(39, source, "IEntryField::color(ColorArea) const",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  }
  // isReadOnly() asks the window, so a field that disable() made read-only gets the read-only
  // default here too.
  const IGUIColor::SysColor fallback =
      area == foreground && isReadOnly() ? readOnlyForeground : areas[area].defaultColor;
  return IWindow::color(areas[area].presParam, IGUIColor(fallback));
}

IEntryField& IEntryField::setColor(ColorArea area, const IColor& color)
{
  if (static_cast<unsigned long>(area) > border) {
    ITHROWLIBRARYERROR(39, source, "IEntryField::setColor(ColorArea,const IColor&)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  }
  IWindow::setColor(areas[area].presParam, color);
  return *this;
}

// ---- Minimum size ----

ISize IEntryField::calcMinimumSize() const
{
  const ISize character = characterSize();
  const auto charWidth = static_cast<std::uint32_t>(character.width());
  long height = character.height() + 2;
  const auto count = static_cast<std::uint32_t>(limit());
  // Short limits get more room per character. With an average width of 8, limit 2 gives 2 * 8 *
  // 3.0 = 48 and limit 10 gives 10 * 8 * 1.6 = 128; limit 32 gives 307, which the cap below cuts
  // to 35 * 8 = 280. From limit 30 on, the cap decides the width.
  const double factor = count <= 2    ? 3.0
                        : count <= 4  ? 2.5
                        : count <= 6  ? 2.0
                        : count <= 10 ? 1.6
                        : count <= 16 ? 1.4
                                      : 1.2;
  auto width = static_cast<std::uint32_t>(static_cast<double>(count * charWidth) * factor);
  if (width > 35 * charWidth)
    width = 35 * charWidth;
  long result = width;
  // Added after the cap, so a field with a margin can be wider than 35 characters by three border
  // widths.
  if (hasMargin()) {
    result += 3 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
    height += 3 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
  }
  return ISize(result, height);
}
