// The multi-line edit.
#include <imle.hpp>

#include <iexchelp.hpp>
#include <ifont.hpp>
#include <ireslib.hpp>

#include <nexa/gpi.h>
#include <nexa/kernel.h>
#include <nexa/win.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* source = "imle";
// Starts equal to classDefaultStyle and is shared by the whole process; setDefaultStyle() replaces
// it.
IMultiLineEdit::Style currentDefault(0x80000007);

// Message parameters that carry the address of a variable of ours.
template <class T>
IEventParameter1 addressOf(T* variable)
{
  // The window reads or writes through this address while the message is handled, so the variable
  // has to outlive the sendEvent() call.
  return IEventParameter1(reinterpret_cast<std::uintptr_t>(variable));
}
template <class T>
IEventParameter2 address2Of(T* variable)
{
  return IEventParameter2(reinterpret_cast<std::uintptr_t>(variable));
}

// A reply the window system defines as a signed 32-bit number.
std::int32_t signedReply(const IEventResult& reply)
{
  // Cutting to 32 bits before taking the sign turns 0xFFFFFFFF into -1 even where unsigned long
  // has 64 bits.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(reply.asULong()));
}

// The name is that of the message or function that failed; callers use it after checking the reply
// themselves.
void raiseGUIError(const char* name, const char* signature)
{
  ITHROWGUIERROR(name, source, signature, IExceptionHelper::accessError, IException::recoverable);
}

// Runs the last step of a scope object. Its error goes on, unless another
// error is already on its way: that one is reported.
template <class F>
void cleanUp(F step)
{
  // The count covers every exception in flight on the thread, so a scope object used inside a
  // destructor during unwinding has its error dropped too.
  if (std::uncaught_exceptions() == 0) {
    step();
    return;
  }
  try {
    step();
  } catch (...) {
  }
}

// The import/export buffer for the length of one transfer: afterwards the
// window holds no address of a buffer that is about to be freed.
class TransferBuffer {
public:
  // The buffer stays the caller's and must outlive this object. Declare the object after the
  // buffer, or in an inner block, so that it is detached first.
  TransferBuffer(const IWindowHandle& window, const char* buffer, unsigned long size)
      : window(window)
  {
    window.sendEvent(MLM_SETIMPORTEXPORT, reinterpret_cast<std::uintptr_t>(buffer),
                     static_cast<std::uint32_t>(size));
  }
  // Destructors are noexcept by default, and an error from sendEvent() would then end the program.
  ~TransferBuffer() noexcept(false)
  {
    cleanUp([this] { window.sendEvent(MLM_SETIMPORTEXPORT, 0, 0); });
  }
  // A copy would detach the buffer when it died, while the first object's transfer could still be
  // running.
  TransferBuffer(const TransferBuffer&) = delete;
  TransferBuffer& operator=(const TransferBuffer&) = delete;

private:
  IWindowHandle window;
};

// A length of 0 means up to the zero byte: "abc" with 0 gives 3. A null text keeps the length
// passed in, so null with 0 gives 0.
unsigned long lengthOf(const char* text, unsigned long length)
{
  return length != 0 || !text ? length : std::strlen(text);
}

struct FileCloser {
  // unique_ptr does not call this for a null pointer. The result of closing is lost here, which is
  // why exportFile() closes its file itself.
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// Drawing is off for the life of the bracket when it was on at its start.
class IMultiLineEdit::RefreshBracket {
public:
  // Brackets nest: an inner one finds drawing off already and does nothing, so the outermost alone
  // turns it on again. Drawing the application had turned off stays off.
  explicit RefreshBracket(IMultiLineEdit& edit) : edit(edit), wasOn(edit.refreshOn == 1)
  {
    if (wasOn)
      edit.disableRefresh();
  }
  ~RefreshBracket() noexcept(false)
  {
    if (wasOn)
      cleanUp([this] { edit.enableRefresh(true); });
  }
  RefreshBracket(const RefreshBracket&) = delete;
  RefreshBracket& operator=(const RefreshBracket&) = delete;

private:
  IMultiLineEdit& edit;
  bool wasOn;
};

const IMultiLineEdit::Style IMultiLineEdit::wordWrap(MLS_WORDWRAP);
const IMultiLineEdit::Style IMultiLineEdit::border(MLS_BORDER);
const IMultiLineEdit::Style IMultiLineEdit::verticalScroll(MLS_VSCROLL);
const IMultiLineEdit::Style IMultiLineEdit::horizontalScroll(MLS_HSCROLL);
const IMultiLineEdit::Style IMultiLineEdit::readOnly(MLS_READONLY);
const IMultiLineEdit::Style IMultiLineEdit::ignoreTab(MLS_IGNORETAB);
const IMultiLineEdit::Style IMultiLineEdit::classDefaultStyle(0x80000007);
// selectRange() recognises this value by its low 32 bits.
const unsigned long IMultiLineEdit::endOfText = 0xFFFFFFFEu;

IMultiLineEdit::Style IMultiLineEdit::defaultStyle()
{
  return currentDefault;
}

void IMultiLineEdit::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

// ---- Construction ----

IMultiLineEdit::IMultiLineEdit(unsigned long id, IWindow* parent, IWindow* owner,
                               const IRectangle& initial, const Style& style)
{
  createControl(id, parent, owner, initial, style.asUnsignedLong(), 10, source,
                "IMultiLineEdit::IMultiLineEdit(unsigned long,IWindow*,IWindow*,const IRectangle&,"
                "const Style&)");
  // Fits the edit region to the window just created.
  setEditRegion();
}

IMultiLineEdit::IMultiLineEdit(unsigned long id, IWindow* parent)
{
  adoptControl(id, parent);
  setEditRegion();
}

IMultiLineEdit::IMultiLineEdit(const IWindowHandle& handle)
{
  // The edit region is left as the window has it, whereas the other two constructors fit it to the
  // window.
  adoptControl(handle);
}

IMultiLineEdit::~IMultiLineEdit() = default;

// ---- Drawing ----

IMultiLineEdit& IMultiLineEdit::enableRefresh(Boolean enable)
{
  // The flag follows only when the window confirms the change with a nonzero reply, since
  // RefreshBracket decides by it.
  if (handle().sendEvent(enable ? MLM_ENABLEREFRESH : MLM_DISABLEREFRESH, 0, 0).asULong() != 0)
    refreshOn = enable ? 1 : 0;
  return *this;
}

IMultiLineEdit& IMultiLineEdit::disableRefresh()
{
  return enableRefresh(false);
}

// ---- Text ----

unsigned long IMultiLineEdit::formattedLength() const
{
  // Counts from offset 0 to the end of the text. Line ends count as the current format writes
  // them, so the result can change after setFormat().
  return handle().sendEvent(MLM_QUERYFORMATTEXTLENGTH, 0, 0xFFFFFFFFu).asULong();
}

IString IMultiLineEdit::text() const
{
  // One byte more than the text, for a closing zero.
  const unsigned long size = formattedLength() + 1;
  std::vector<char> buffer(size, '\0');
  long start = 0;
  unsigned long count = size;
  unsigned long written;
  {
    TransferBuffer transfer(handle(), buffer.data(), size);
    // Exporting does not alter the text, but exportBuffer() is not const, hence the cast. The
    // block ends before the buffer is read, which detaches it from the window.
    written = const_cast<IMultiLineEdit*>(this)->exportBuffer(&start, &count);
  }
  // The extra byte is never counted as text: with size 11, a reply of 11 still gives 10
  // characters.
  return IString(buffer.data(), static_cast<unsigned>(std::min(written, size - 1)));
}

unsigned long IMultiLineEdit::textLength() const
{
  return handle().sendEvent(MLM_QUERYTEXTLENGTH, 0, 0).asULong();
}

IMultiLineEdit& IMultiLineEdit::setText(const char* text)
{
  return setText(text, 0);
}

IMultiLineEdit& IMultiLineEdit::setText(const IResourceId& text)
{
  const IString loaded = text.resourceLibrary().loadString(text.id());
  return setText(static_cast<const char*>(loaded), 0);
}

IMultiLineEdit& IMultiLineEdit::setText(const char* text, unsigned long length)
{
  // The old text goes first, so import() checks the limit against the new text alone. When that is
  // too long, the error leaves the edit empty.
  removeAll();
  length = lengthOf(text, length);
  TransferBuffer transfer(handle(), text, length);
  long offset = -1;
  import(&offset, length);
  return *this;
}

IMultiLineEdit& IMultiLineEdit::removeAll()
{
  // Keeps the window from drawing while the text is deleted.
  RefreshBracket bracket(*this);
  handle().sendEvent(MLM_DELETE, 0, static_cast<std::uint32_t>(formattedLength()));
  return *this;
}

// ---- The import/export buffer ----

IMultiLineEdit& IMultiLineEdit::setImportExportBuffer(char* buffer, unsigned long size)
{
  // The window keeps this address until another is set. Methods that use TransferBuffer, such as
  // text() or insert(), replace it and end with none, so set it again before the next import() or
  // exportBuffer().
  handle().sendEvent(MLM_SETIMPORTEXPORT, reinterpret_cast<std::uintptr_t>(buffer),
                     static_cast<std::uint32_t>(size));
  return *this;
}

// Takes the bytes from the buffer set beforehand. The offset is both input and output: afterwards
// it holds what the window stored there, the position behind the imported text.
unsigned long IMultiLineEdit::import(long* offset, unsigned long length)
{
  // The sum is made in 64 bits so that it cannot wrap. Reaching the limit exactly is allowed: 90
  // characters and 10 more pass a limit of 100, 11 more do not.
  if (std::uint64_t{static_cast<std::uint32_t>(textLength())} + static_cast<std::uint32_t>(length) >
      static_cast<std::uint32_t>(limit())) {
    ITHROWLIBRARYERROR(57, source, "IMultiLineEdit::import(long*,unsigned long)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  }
  // The window reads and updates a 32-bit offset.
  std::int32_t at = static_cast<std::int32_t>(*offset);
  const unsigned long imported =
      handle().sendEvent(MLM_IMPORT, addressOf(&at), static_cast<std::uint32_t>(length)).asULong();
  *offset = at;
  return imported;
}

unsigned long IMultiLineEdit::exportBuffer(long* offset, unsigned long* count)
{
  // The window works on 32-bit variables, so both values go through local copies and are written
  // back after the message. The text itself goes into the buffer set beforehand.
  std::int32_t start = static_cast<std::int32_t>(*offset);
  std::uint32_t left = static_cast<std::uint32_t>(*count);
  const unsigned long written =
      handle().sendEvent(MLM_EXPORT, addressOf(&start), address2Of(&left)).asULong();
  *offset = start;
  *count = left;
  return written;
}

// ---- Inserting ----

void IMultiLineEdit::setFormat(EOLFormat type)
{
  // A value above crLfAlternate leaves the format as it is. A format once set also holds for later
  // transfers and for formattedLength().
  if (static_cast<unsigned long>(type) <= crLfAlternate)
    handle().sendEvent(MLM_FORMAT, static_cast<unsigned long>(type), 0);
}

IMultiLineEdit& IMultiLineEdit::insert(const char* text, unsigned long length, EOLFormat type)
{
  setFormat(type);
  length = lengthOf(text, length);
  // An offset of -1 means the cursor position; import() replaces it with the position behind the
  // new text.
  long offset = -1;
  {
    TransferBuffer transfer(handle(), text, length);
    import(&offset, length);
  }
  // Behind what went in, so that the next insertion follows it.
  return setCursorPosition(static_cast<unsigned long>(offset));
}

IMultiLineEdit& IMultiLineEdit::add(const char* text, unsigned long length, EOLFormat type)
{
  setFormat(type);
  length = lengthOf(text, length);
  // Asked after setFormat(), because the formatted length depends on the line ends in use. The
  // cursor is not moved to the added text here.
  long offset = static_cast<long>(formattedLength());
  TransferBuffer transfer(handle(), text, length);
  import(&offset, length);
  return *this;
}

IMultiLineEdit& IMultiLineEdit::insertAt(const char* text, unsigned long offset,
                                         unsigned long length, EOLFormat type)
{
  setFormat(type);
  length = lengthOf(text, length);
  long at = static_cast<long>(offset);
  unsigned long imported;
  {
    TransferBuffer transfer(handle(), text, length);
    imported = import(&at, length);
  }
  const unsigned long cursor = selection(MLFQS_CURSORSEL);
  // A cursor behind the insertion point moves along with its text: insertion at 5, cursor 20, 3
  // characters imported gives 23. A cursor at or before the offset is left alone.
  if (static_cast<std::uint32_t>(offset) < static_cast<std::uint32_t>(cursor))
    setCursorPosition(cursor + imported);
  return *this;
}

// Inserts before an existing line, counted from 0, or appends when the number is not below the
// window's line count. The selection's offsets are remembered at the start and set again at the
// end.
IMultiLineEdit& IMultiLineEdit::addLine(const char* text, unsigned long line, EOLFormat type)
{
  setFormat(type);
  // Any other format adds no line end at all.
  const char* lineEnd = type == lf ? "\n" : type == crLf || type == crLfAlternate ? "\r\n" : "";
  const IRange remembered = selectedRange();
  // Each import carries a zero byte, deleted again after it, as the window
  // takes it for a character.
  auto importWithZero = [&](const std::string& part, long at) {
    // The size counts the zero byte that c_str() guarantees after the string.
    TransferBuffer transfer(handle(), part.c_str(), part.size() + 1);
    import(&at, part.size() + 1);
    // The import left the offset behind the zero byte, so that byte sits one before it. The offset
    // is the lambda's own copy; the caller's variable does not change.
    handle().sendEvent(MLM_DELETE, static_cast<std::uint32_t>(at - 1), 1);
  };
  const unsigned long count = handle().sendEvent(MLM_QUERYLINECOUNT, 0, 0).asULong();
  if (static_cast<std::uint32_t>(line) < static_cast<std::uint32_t>(count)) {
    const unsigned long start =
        handle().sendEvent(MLM_CHARFROMLINE, static_cast<std::uint32_t>(line), 0).asULong();
    // A null text inserts an empty line.
    importWithZero(std::string(text ? text : "") + lineEnd, static_cast<long>(start));
  } else {
    long at = static_cast<long>(textLength());
    // Existing text first gets a line end, so that the new line starts on its own. In an empty
    // edit the text goes in at 0 without one.
    if (at > 0) {
      importWithZero(lineEnd, at);
      at = static_cast<long>(textLength());
    }
    // The last line goes in without a zero byte and without a line end of its own.
    const unsigned long length = lengthOf(text, 0);
    TransferBuffer transfer(handle(), text, length);
    import(&at, length);
  }
  return selectRange(remembered);
}

IMultiLineEdit& IMultiLineEdit::addLineAsLast(const char* text, EOLFormat type)
{
  // numberOfLines() is the window's count or one less, so adding 1 reaches at least that count and
  // addLine() takes its appending branch.
  return addLine(text, numberOfLines() + 1, type);
}

// ---- Lines ----

unsigned long IMultiLineEdit::numberOfLines() const
{
  // The window's count is reduced by one when it reports no length for the position asked about.
  // The reply is read as signed, so a negative one also counts as no length.
  const unsigned long count = handle().sendEvent(MLM_QUERYLINECOUNT, 0, 0).asULong();
  const unsigned long start =
      handle().sendEvent(MLM_CHARFROMLINE, static_cast<std::uint32_t>(count), 0).asULong();
  const std::int32_t length =
      signedReply(handle().sendEvent(MLM_QUERYLINELENGTH, static_cast<std::uint32_t>(start), 0));
  return length > 0 ? count : count - 1;
}

IString IMultiLineEdit::lineText(unsigned long line) const
{
  // Lines count from 0, so the number of lines itself is already out of range and gives an empty
  // string.
  if (static_cast<std::uint32_t>(line) >= static_cast<std::uint32_t>(numberOfLines()))
    return IString();
  const unsigned long start =
      handle().sendEvent(MLM_CHARFROMLINE, static_cast<std::uint32_t>(line), 0).asULong();
  const unsigned long length =
      handle().sendEvent(MLM_QUERYLINELENGTH, static_cast<std::uint32_t>(start), 0).asULong();
  // The extra byte keeps the buffer from being empty when the line has length 0.
  std::vector<char> buffer(length + 1, '\0');
  long offset = static_cast<long>(start);
  unsigned long count = length;
  unsigned long written;
  {
    TransferBuffer transfer(handle(), buffer.data(), length);
    written = const_cast<IMultiLineEdit*>(this)->exportBuffer(&offset, &count);
  }
  // The reply is capped at the line's length, so the extra byte stays out of the answer.
  return IString(buffer.data(), static_cast<unsigned>(std::min(written, length)));
}

IMultiLineEdit& IMultiLineEdit::removeLine(unsigned long line)
{
  // A line number out of range is ignored without an error.
  if (static_cast<std::uint32_t>(line) >= static_cast<std::uint32_t>(numberOfLines()))
    return *this;
  const unsigned long start =
      handle().sendEvent(MLM_CHARFROMLINE, static_cast<std::uint32_t>(line), 0).asULong();
  const unsigned long length =
      handle().sendEvent(MLM_QUERYLINELENGTH, static_cast<std::uint32_t>(start), 0).asULong();
  handle().sendEvent(MLM_DELETE, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length));
  return *this;
}

unsigned long IMultiLineEdit::cursorLinePosition() const
{
  return handle()
      .sendEvent(MLM_LINEFROMCHAR, static_cast<std::uint32_t>(selection(MLFQS_CURSORSEL)), 0)
      .asULong();
}

IMultiLineEdit& IMultiLineEdit::setCursorLinePosition(unsigned long line)
{
  // Puts the cursor on the line's first character, which also ends any selection.
  return setCursorPosition(
      handle().sendEvent(MLM_CHARFROMLINE, static_cast<std::uint32_t>(line), 0).asULong());
}

unsigned long IMultiLineEdit::top() const
{
  const unsigned long first = handle().sendEvent(MLM_QUERYFIRSTCHAR, 0, 0).asULong();
  // The window answers the first visible character, which is then turned into its line number.
  return handle().sendEvent(MLM_LINEFROMCHAR, static_cast<std::uint32_t>(first), 0).asULong();
}

IMultiLineEdit& IMultiLineEdit::setTop(unsigned long line)
{
  const unsigned long start =
      handle().sendEvent(MLM_CHARFROMLINE, static_cast<std::uint32_t>(line), 0).asULong();
  if (handle().sendEvent(MLM_SETFIRSTCHAR, static_cast<std::uint32_t>(start), 0).asULong() == 0)
    raiseGUIError("MLM_SETFIRSTCHAR", "IMultiLineEdit::setTop(unsigned long)");
  return *this;
}

unsigned long IMultiLineEdit::visibleLines() const
{
  FATTRS attributes{};
  handle().sendEvent(MLM_QUERYFONT, addressOf(&attributes), 0);
  const long height = editRegionHeight();
  // A missing height on either side gives 0 lines and avoids a division by zero.
  if (height == 0 || attributes.lMaxBaselineExt == 0)
    return 0;
  // A line only partly visible is not counted: a region 100 high with lines of 16 gives 6.
  return static_cast<unsigned long>(height / attributes.lMaxBaselineExt);
}

// ---- Selection ----

unsigned long IMultiLineEdit::selection(unsigned long which) const
{
  return handle().sendEvent(MLM_QUERYSEL, which, 0).asULong();
}

IBase::Boolean IMultiLineEdit::hasSelectedText() const
{
  return selectedTextLength() != 0;
}

IRange IMultiLineEdit::selectedRange() const
{
  const long first = static_cast<long>(selection(MLFQS_MINSEL));
  const long after = static_cast<long>(selection(MLFQS_MAXSEL));
  // The window's end lies behind the last selected character, while the upper bound of an IRange
  // is included: 5 and 9 become (5, 8).
  return first == after ? IRange(first, first) : IRange(first, after - 1);
}

unsigned long IMultiLineEdit::selectedTextLength() const
{
  const unsigned long first = selection(MLFQS_MINSEL), after = selection(MLFQS_MAXSEL);
  if (first == after)
    return 0;
  // Asks for the formatted length, which can differ from the plain difference of the offsets where
  // the selection contains line ends.
  return handle()
      .sendEvent(MLM_QUERYFORMATTEXTLENGTH, static_cast<std::uint32_t>(first),
                 static_cast<std::uint32_t>(after - first))
      .asULong();
}

IString IMultiLineEdit::selectedText() const
{
  // Without a selection the answer is a single zero byte, so its length is 1, and here too the
  // last character is the zero.
  if (selection(MLFQS_MINSEL) == selection(MLFQS_MAXSEL))
    return IString('\0');
  // The text and the zero byte the window writes after it, which stays the
  // answer's last character.
  const unsigned long length = selectedTextLength();
  std::vector<char> buffer(length + 1, '\0');
  handle().sendEvent(MLM_QUERYSELTEXT, addressOf(buffer.data()), 0);
  return IString(buffer.data(), static_cast<unsigned>(buffer.size()));
}

IMultiLineEdit& IMultiLineEdit::selectRange(const IRange& range)
{
  auto bound = [this](long value) -> long {
    // Tested before the sign, because the value is negative where long has 32 bits and would
    // otherwise become 0. Other negative bounds do become 0.
    if (static_cast<std::uint32_t>(value) == endOfText)
      return static_cast<long>(textLength()) + 1;
    return value < 0 ? 0 : value;
  };
  const long first = bound(range.lowerBound()), second = bound(range.upperBound());
  // Bounds are included, so the higher end moves one further. (3, 6) gives anchor 3 and cursor 7;
  // (6, 3) gives anchor 7 and cursor 3, the same four characters with the cursor in front.
  const long anchor = first <= second ? first : first + 1;
  const long cursor = first <= second ? second + 1 : second;
  handle().sendEvent(MLM_SETSEL, static_cast<std::uint32_t>(anchor), static_cast<std::uint32_t>(cursor));
  return *this;
}

IMultiLineEdit& IMultiLineEdit::setCursorPosition(unsigned long offset)
{
  // Equal anchor and cursor leave nothing selected.
  handle().sendEvent(MLM_SETSEL, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(offset));
  return *this;
}

// ---- Editing and the clipboard ----

namespace {

// Sends a message whose reply of 0 is an error named by the message.
void sendChecked(const IWindowHandle& window, unsigned long message, const char* name,
                 const char* signature)
{
  // Fits messages that answer 0 on failure; setLimit() and setTab() test their replies
  // differently.
  if (window.sendEvent(message, 0, 0).asULong() == 0)
    raiseGUIError(name, signature);
}

}  // namespace

IMultiLineEdit& IMultiLineEdit::cut()
{
  // Having a selection is the caller's duty: without one the assertion raises an error before the
  // message is sent.
  IASSERTSTATE(hasSelectedText(), source, "IMultiLineEdit::cut()");
  sendChecked(handle(), MLM_CUT, "MLM_CUT", "IMultiLineEdit::cut()");
  return *this;
}

IMultiLineEdit& IMultiLineEdit::copy()
{
  IASSERTSTATE(hasSelectedText(), source, "IMultiLineEdit::copy()");
  sendChecked(handle(), MLM_COPY, "MLM_COPY", "IMultiLineEdit::copy()");
  return *this;
}

IMultiLineEdit& IMultiLineEdit::paste()
{
  // Pasting depends on the clipboard holding text, not on a selection.
  IASSERTSTATE(clipboardHasTextFormat(), source, "IMultiLineEdit::paste()");
  sendChecked(handle(), MLM_PASTE, "MLM_PASTE", "IMultiLineEdit::paste()");
  return *this;
}

// Overwrites the selected text with blanks and keeps its length and line ends; discard() is the
// method that takes the text out.
IMultiLineEdit& IMultiLineEdit::clear()
{
  IASSERTSTATE(hasSelectedText(), source, "IMultiLineEdit::clear()");
  IString blanked = selectedText();
  const unsigned long count = selectedTextLength();
  // IString positions start at 1. The count leaves out the zero byte at the end of selectedText(),
  // so that byte survives and ends the string for the window.
  for (unsigned position = 1; position <= count && position <= blanked.length(); ++position) {
    // Line ends stay, so that the lines below keep their places: "ab", a line end and "c" become
    // two blanks, the line end and one blank.
    if (blanked[position] != '\r' && blanked[position] != '\n')
      blanked[position] = ' ';
  }
  RefreshBracket bracket(*this);
  // The insertion replaces the selection, which is still in place because nothing above changed
  // it.
  handle().sendEvent(MLM_INSERT, addressOf(static_cast<const char*>(blanked)), 0);
  return *this;
}

IMultiLineEdit& IMultiLineEdit::discard()
{
  IASSERTSTATE(hasSelectedText(), source, "IMultiLineEdit::discard()");
  // Removes the selection without putting it on the clipboard, unlike cut().
  sendChecked(handle(), MLM_CLEAR, "MLM_CLEAR", "IMultiLineEdit::discard()");
  return *this;
}

IMultiLineEdit& IMultiLineEdit::undo()
{
  // When nothing could be undone, the window's undo state is reset; the caller gets no error.
  if (handle().sendEvent(MLM_UNDO, 0, 0).asULong() == 0)
    handle().sendEvent(MLM_RESETUNDO, 0, 0);
  return *this;
}

IBase::Boolean IMultiLineEdit::isUndoable() const
{
  return handle().sendEvent(MLM_QUERYUNDO, 0, 0).asULong() != 0;
}

// ---- Switches ----

IBase::Boolean IMultiLineEdit::isReadOnly() const
{
  return handle().sendEvent(MLM_QUERYREADONLY, 0, 0).asULong() != 0;
}

IMultiLineEdit& IMultiLineEdit::enableEditing(Boolean enable)
{
  // The message sets read-only, so its parameter is the reverse of the argument.
  handle().sendEvent(MLM_SETREADONLY, enable ? 0 : 1, 0);
  return *this;
}

IMultiLineEdit& IMultiLineEdit::disableEditing()
{
  return enableEditing(false);
}

IBase::Boolean IMultiLineEdit::isChanged() const
{
  return handle().sendEvent(MLM_QUERYCHANGED, 0, 0).asULong() != 0;
}

IMultiLineEdit& IMultiLineEdit::setChangedFlag()
{
  handle().sendEvent(MLM_SETCHANGED, 1, 0);
  return *this;
}

IMultiLineEdit& IMultiLineEdit::resetChangedFlag()
{
  handle().sendEvent(MLM_SETCHANGED, 0, 0);
  return *this;
}

IBase::Boolean IMultiLineEdit::isWordWrap() const
{
  return handle().sendEvent(MLM_QUERYWRAP, 0, 0).asULong() != 0;
}

IMultiLineEdit& IMultiLineEdit::enableWordWrap(Boolean enable)
{
  if (handle().sendEvent(MLM_SETWRAP, enable ? 1 : 0, 0).asULong() == 0)
    raiseGUIError("MLM_SETWRAP", "IMultiLineEdit::enableWordWrap(Boolean)");
  return *this;
}

IMultiLineEdit& IMultiLineEdit::disableWordWrap()
{
  return enableWordWrap(false);
}

unsigned long IMultiLineEdit::limit() const
{
  const std::int32_t answered = signedReply(handle().sendEvent(MLM_QUERYTEXTLIMIT, 0, 0));
  // A negative reply means no limit. The largest 32-bit value stands for it, so that import() can
  // compare against it like any other limit.
  return answered < 0 ? 0xFFFFFFFFu : static_cast<unsigned long>(answered);
}

IMultiLineEdit& IMultiLineEdit::setLimit(unsigned long newLimit)
{
  // For this message a nonzero reply is the failure, the reverse of MLM_SETWRAP and
  // MLM_SETFIRSTCHAR.
  if (handle().sendEvent(MLM_SETTEXTLIMIT, static_cast<std::uint32_t>(newLimit), 0).asULong() != 0)
    raiseGUIError("MLM_SETTEXTLIMIT", "IMultiLineEdit::setLimit(unsigned long)");
  return *this;
}

IMultiLineEdit& IMultiLineEdit::setTab(unsigned long width)
{
  // Here only a negative reply is a failure; 0 is accepted.
  if (signedReply(handle().sendEvent(MLM_SETTABSTOP, static_cast<std::uint32_t>(width), 0)) < 0)
    raiseGUIError("MLM_SETTABSTOP", "IMultiLineEdit::setTab(unsigned long)");
  return *this;
}

// ---- The edit region ----

IMultiLineEdit& IMultiLineEdit::sendFormatRect(std::int32_t width, std::int32_t height,
                                               unsigned long flags, const char* signature)
{
  MLEFORMATRECT rect{width, height};
  bool done;
  {
    // The inner block turns drawing on again before the reply is judged, so an error is raised
    // with the window back in its former state.
    RefreshBracket bracket(*this);
    done = handle().sendEvent(MLM_SETFORMATRECT, addressOf(&rect), flags).asULong() != 0;
  }
  if (!done) {
    ITHROWLIBRARYERROR(44, source, signature, IExceptionHelper::invalidParameter,
                       IException::recoverable);
  }
  return *this;
}

IMultiLineEdit& IMultiLineEdit::setEditRegion()
{
  // With this flag the region follows the window's size, and the zeros passed as width and height
  // do not count.
  return sendFormatRect(0, 0, MLFFMTRECT_MATCHWINDOW, "IMultiLineEdit::setEditRegion()");
}

IMultiLineEdit& IMultiLineEdit::setEditRegion(const ISize& size)
{
  return sendFormatRect(static_cast<std::int32_t>(size.width()), static_cast<std::int32_t>(size.height()),
                        MLFFMTRECT_LIMITHORZ | MLFFMTRECT_LIMITVERT,
                        "IMultiLineEdit::setEditRegion(const ISize&)");
}

IMultiLineEdit& IMultiLineEdit::setEditRegionWidth(long width)
{
  // Only the width is limited; without the vertical flag the height of 0 is no limit.
  return sendFormatRect(static_cast<std::int32_t>(width), 0, MLFFMTRECT_LIMITHORZ,
                        "IMultiLineEdit::setEditRegionWidth(long)");
}

IMultiLineEdit& IMultiLineEdit::setEditRegionHeight(long height)
{
  return sendFormatRect(0, static_cast<std::int32_t>(height), MLFFMTRECT_LIMITVERT,
                        "IMultiLineEdit::setEditRegionHeight(long)");
}

long IMultiLineEdit::editRegionWidth() const
{
  MLEFORMATRECT rect{};
  // The flags are passed by address, as the window may write its own answer there, so they need a
  // variable.
  std::uint32_t flags = MLFFMTRECT_LIMITHORZ;
  handle().sendEvent(MLM_QUERYFORMATRECT, addressOf(&rect), address2Of(&flags));
  return rect.cxFormat;
}

long IMultiLineEdit::editRegionHeight() const
{
  MLEFORMATRECT rect{};
  // The rectangle starts as zero, so a query that fills in nothing gives 0, which visibleLines()
  // checks for.
  std::uint32_t flags = MLFFMTRECT_LIMITVERT;
  handle().sendEvent(MLM_QUERYFORMATRECT, addressOf(&rect), address2Of(&flags));
  return rect.cyFormat;
}

// ---- Font and colours ----

IMultiLineEdit& IMultiLineEdit::setFont(const IFont& font)
{
  constexpr unsigned short outlineEmphasis = 0x8, outlineUse = 0x4, bitmapUse = 0x8;
  // The caller's font stays as it is: the window gets a copy of its record.
  FATTRS attributes = font.fontAttributes();
  // The outline request is carried over from the selection flags to the usage flags of the record.
  if (attributes.fsSelection & outlineEmphasis)
    attributes.fsFontUse |= outlineUse;
  if (font.isBitmap()) {
    attributes.fsFontUse |= bitmapUse;
    // A bitmap font is chosen by its size in pixels, so the point size is converted with the
    // device's font resolution, read here from the window's presentation space.
    LONG resolution[2] = {0, 0};  // horizontal, vertical
    const IPresSpaceHandle space = presSpace();
    DevQueryCaps(GpiQueryDevice(space), CAPS_HORIZONTAL_FONT_RES, 2, resolution);
    releasePresSpace(space);
    const auto points = static_cast<std::uint32_t>(font.pointSize());
    // A point is 1/72 inch, and the division rounds down: 10 points at 96 dots per inch give 13
    // pixels.
    attributes.lMaxBaselineExt = static_cast<LONG>(points * static_cast<std::uint32_t>(resolution[1]) / 72);
    attributes.lAveCharWidth = static_cast<LONG>(points * static_cast<std::uint32_t>(resolution[0]) / 72);
  }
  if (handle().sendEvent(MLM_SETFONT, addressOf(&attributes), 0).asULong() == 0)
    raiseGUIError("MLM_SETFONT", "IMultiLineEdit::setFont(const IFont&)");
  return *this;
}

IColor IMultiLineEdit::color(ColorArea area) const
{
  switch (area) {
    case ColorArea::foreground:
      // The system colour is the fallback for a window without a colour of its own, and it differs
      // between a read-only and an editable window.
      return IWindow::color(PP_FOREGROUNDCOLOR,
                            IGUIColor(isReadOnly() ? IGUIColor::SysColor(26) : IGUIColor::SysColor(36)));
    case ColorArea::background:
      return IWindow::color(PP_BACKGROUNDCOLOR, IGUIColor(IGUIColor::SysColor(3)));
    default:  // the border's colour is not answered
      invalidColorArea(source, "IMultiLineEdit::color(ColorArea) const");
      return IColor(0, 0, 0);
  }
}

IMultiLineEdit& IMultiLineEdit::setColor(ColorArea area, const IColor& color)
{
  // Indexed by the value of ColorArea, so the order has to match that enumeration; a new area
  // needs an entry here and a new upper bound in the check below.
  static constexpr unsigned long presParams[] = {PP_FOREGROUNDCOLOR, PP_BACKGROUNDCOLOR,
                                                 PP_BORDERCOLOR};
  const auto index = static_cast<unsigned long>(area);
  if (index > static_cast<unsigned long>(ColorArea::border))
    invalidColorArea(source, "IMultiLineEdit::setColor(ColorArea,const IColor&)");
  IWindow::setColor(presParams[index], color);
  return *this;
}

// ---- Files ----

unsigned long IMultiLineEdit::importFromFile(const char* fileName, EOLFormat type)
{
  constexpr unsigned long chunkSize = 1024;
  constexpr int endOfFileMark = 0x1A;
  const File file(VrtFopen(fileName, "rb"));
  if (!file)
    raiseGUIError("fopen", "IMultiLineEdit::importFromFile(const char*,EOLFormat)");
  struct stat status {};
  // If the size cannot be read it counts as 0, and nothing is imported.
  const std::uint64_t size =
      ::fstat(::fileno(file.get()), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
  RefreshBracket bracket(*this);
  // Consumed counts bytes of the file, skipped marks included, and ends the loop; total counts
  // only what was inserted and is the answer.
  std::uint64_t consumed = 0;
  unsigned long total = 0;
  char chunk[chunkSize];
  // The file may be shorter than its size said (it changed, or is no
  // regular file): its end stops the reading too.
  bool atEnd = false;
  while (consumed < size && !atEnd) {
    unsigned long held = 0;
    // Held bytes are not yet part of consumed, so both are added to find the position in the file.
    while (held < chunkSize && consumed + held < size) {
      const int byte = std::fgetc(file.get());
      if (byte == EOF) {
        atEnd = true;
        break;
      }
      // The mark is left out wherever it stands, not only at the end. Five bytes with one mark
      // among them end with consumed 5 and total 4.
      if (byte == endOfFileMark)
        ++consumed;
      else
        chunk[held++] = static_cast<char>(byte);
    }
    // An empty chunk must not reach insert(), which takes length 0 as a request to look for a zero
    // byte that the chunk does not have. Each insertion leaves the cursor behind its text, so the
    // chunks follow one another.
    if (held > 0)
      insert(chunk, held, type);
    consumed += held;
    total += held;
  }
  return total;
}

long IMultiLineEdit::exportToFile(const char* fileName, EOLFormat type)
{
  // With no text the file is not opened, so an existing one keeps its contents.
  if (formattedLength() == 0)
    return 0;
  setFormat(type);
  return exportFile(fileName, false);
}

long IMultiLineEdit::exportSelectedTextToFile(const char* fileName, EOLFormat type)
{
  IASSERTSTATE(hasSelectedText(), source, "IMultiLineEdit::exportSelectedTextToFile(const char*,EOLFormat)");
  // The format has to be set before exportFile() measures the selection, as the buffer's size
  // depends on it.
  setFormat(type);
  return exportFile(fileName, true);
}

long IMultiLineEdit::exportFile(const char* fileName, Boolean selectionOnly)
{
  constexpr long cannotOpen = -1, cannotWrite = -2;
  constexpr char endOfFileMark = 0x1A;
  // Opening for writing empties an existing file, before any text has been fetched from the
  // window.
  File file(VrtFopen(fileName, "wb"));
  if (!file)
    return cannotOpen;
  long start = selectionOnly ? static_cast<long>(selection(MLFQS_MINSEL)) : 0;
  unsigned long count = selectionOnly ? selectedTextLength() : formattedLength();
  // The extra byte keeps the buffer from being empty when there is nothing to export.
  std::vector<char> buffer(count + 1, '\0');
  unsigned long written;
  {
    TransferBuffer transfer(handle(), buffer.data(), count);
    written = exportBuffer(&start, &count);
  }
  written = std::min<unsigned long>(written, buffer.size() - 1);
  // Writing no text at all counts as complete; otherwise a short write is a failure.
  const bool complete = written == 0 || std::fwrite(buffer.data(), 1, written, file.get()) == written;
  // The mark follows the text even after a failed write; the results are judged together once the
  // file is closed.
  const bool marked = std::fputc(endOfFileMark, file.get()) != EOF;
  // A write error may show only when the file is closed.
  const bool closed = std::fclose(file.release()) == 0;
  // The file was released from its owner before closing, so returning here does not close it a
  // second time.
  if (!complete || !marked || !closed)
    return cannotWrite;
  // The answer counts the text alone, without the mark, so the file is one byte longer.
  return static_cast<long>(written);
}
