// The entry field: creation and style translation, limits and minimum size,
// the selection conventions, disabling as read-only, the clipboard, a
// scripted user seen by the edit and focus handlers, and colours.
#include "evtfix.hpp"

#include <ictlevt.hpp>
#include <ientryfd.hpp>
#include <inotihdr.hpp>
#include <ireslib.hpp>

#include <nexa/gpi.h>

#include <cstring>
#include <functional>
#include <string>

using namespace evtfix;

namespace {

constexpr const char* signatureOfCreate =
    "IEntryField::IEntryField(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)";

class EntryFieldTest : public EventTest {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    // The clipboard can outlive a single test, so it is emptied on both sides; the clipboard test
    // counts on finding no text there.
    nexa::sim::emptyClipboard();
  }
  void TearDown() override
  {
    // Several tests start a spy and do not stop it themselves; it ends here, before the base class
    // clears up.
    nexa::sim::stopSpy(0);
    nexa::sim::emptyClipboard();
    EventTest::TearDown();
  }
  IWindow& frame()
  {
    if (!owner)
      owner = &makeWindow(HWND_DESKTOP, 0, 0, 400, 300);
    return *owner;
  }
  // Fields of different ids lie one above the other.
  std::unique_ptr<IEntryField> field(const char* text = "", unsigned long id = 5,
                                     const IEntryField::Style& style = IEntryField::defaultStyle())
  {
    // Id 5 spans y 10 to 40, id 6 50 to 80 and id 7 90 to 120, so neighbouring fields leave a gap
    // of 10 and do not overlap.
    const long y = 10 + 40 * (static_cast<long>(id) - 5);
    auto made = std::make_unique<IEntryField>(id, &frame(), &frame(), IRectangle(10, y, 210, y + 30),
                                              style);
    made->setText(text);
    return made;
  }
  // The messages of the field's own kind (0x140-0x14C) and WM_CHAR that it
  // received since the spy started.
  static std::vector<nexa::sim::SpiedMessage> editMessages(const IWindow& field)
  {
    std::vector<nexa::sim::SpiedMessage> kept;
    for (const auto& m : nexa::sim::readSpy(field.handle())) {
      if ((m.msg >= EM_QUERYCHANGED && m.msg <= EM_SETINSERTMODE) || m.msg == WM_CHAR)
        kept.push_back(m);
    }
    return kept;
  }
  static MPARAM sentSelection(const IWindow& field)
  {
    // All bits set stands for no EM_SETSEL seen, a value none of the expected parameters has. When
    // there are several, the last one counts, so an earlier selection in the same spy run does no
    // harm.
    MPARAM last = ~MPARAM{0};
    for (const auto& m : editMessages(field)) {
      if (m.msg == EM_SETSEL)
        last = m.mp1;
    }
    return last;
  }

  IWindow* owner = nullptr;
};

// ---- Creation ----

TEST_F(EntryFieldTest, CreationTranslatesTheLibraryOnlyStyles)
{
  // Some library styles have no window bit of their own: leftAlign and anyData come out as 0, and
  // mixedData as 0x3000, the sbcsData and dbcsData bits together. The control bits pass through:
  // 0x3000, 0x20000 and 0x80000000 give 0x80023000.
  struct Case {
    const char* what;
    IEntryField::Style style;
    unsigned long windowStyle;
  } cases[] = {
      {"class default", IEntryField::classDefaultStyle, 0x8000000C},
      {"mixedData", IEntryField::mixedData, 0x3000},
      {"leftAlign", IEntryField::leftAlign, 0},
      {"anyData", IEntryField::anyData, 0},
      {"centerAlign", IEntryField::centerAlign, 0x1},
      {"rightAlign", IEntryField::rightAlign, 0x2},
      {"autoScroll", IEntryField::autoScroll, 0x4},
      {"margin", IEntryField::margin, 0x8},
      {"autoTab", IEntryField::autoTab, 0x10},
      {"readOnly", IEntryField::readOnly, 0x20},
      {"command", IEntryField::command, 0x40},
      {"unreadable", IEntryField::unreadable, 0x80},
      {"sbcsData", IEntryField::sbcsData, 0x1000},
      {"dbcsData", IEntryField::dbcsData, 0x2000},
      {"with control styles", IEntryField::mixedData | IControl::tabStop | IWindow::visible,
       0x80023000},
      {"control styles first", IWindow::visible | IControl::group | IEntryField::leftAlign,
       0x80010000},
  };
  for (const Case& c : cases) {
    IEntryField made(5, &frame(), &frame(), IRectangle(0, 0, 100, 30), c.style);
    EXPECT_EQ(made.style(), c.windowStyle) << c.what;
    EXPECT_EQ(made.parent(), &frame()) << c.what;
  }
  // The library keeps its own word apart from the window's: 0x8000440C here against 0x8000000C in
  // the first case, so the 0x4400 part does not get to the window.
  EXPECT_EQ(IEntryField::defaultStyle().asUnsignedLong(), 0x8000440Cu);
  // The default is shared by the whole class. Were it not put back, fields made later without a
  // style would have a margin and nothing else, not even visibility.
  IEntryField::setDefaultStyle(IEntryField::margin);
  EXPECT_EQ(IEntryField(5, &frame(), nullptr, IRectangle(0, 0, 100, 30)).style(), 0x8u);
  IEntryField::setDefaultStyle(IEntryField::classDefaultStyle);
  EXPECT_EQ(IEntryField::endOfText, 0xFFFFFFFEu);
}

TEST_F(EntryFieldTest, NullParentsAreRefusedBeforeAnyWindowExists)
{
  frame();
  const ULONG windows = nexa::sim::liveWindowCount();
  expectLibraryError([] { IEntryField orphan(5, nullptr, nullptr, IRectangle(0, 0, 10, 10)); }, 1,
                     "ientryfd", signatureOfCreate);
  try {
    // Repeated for the text of the exception, which names the failed condition; the adopting
    // constructor below has another one, "parent != 0".
    IEntryField orphan(5, nullptr, nullptr, IRectangle(0, 0, 10, 10));
  } catch (const IInvalidParameter& e) {
    EXPECT_NE(std::strstr(e.text(), "pwndParent!=0"), nullptr) << e.text();
  }
  try {
    IEntryField orphan(5, nullptr);
    ADD_FAILURE() << "adopted without a parent";
  } catch (const IInvalidParameter& e) {
    EXPECT_NE(std::strstr(e.text(), "parent != 0"), nullptr) << e.text();
    EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "IEntryField::IEntryField(unsigned long,IWindow*)");
  }
  EXPECT_EQ(nexa::sim::liveWindowCount(), windows);
}

TEST_F(EntryFieldTest, AdoptsByIdAndTheSpinButtonsFieldAsId1)
{
  // A spin button whose field, its only child, is renumbered to id 1.
  IWindow& spin = makeWindow(frame().handle(), 0, 0, 100, 30, WC_SPINBUTTON, 0, 40);
  // The field first has the spin button's own id, 40, and is found under it; once renumbered, it
  // is reached by id 1.
  HWND child = WinWindowFromID(spin.handle(), 40);
  ASSERT_NE(child, 0u);
  WinSetWindowUShort(child, QWS_ID, 1);
  WinSetWindowText(child, "13");  // a change the adopting constructor's query takes away
  {
    // Asking for 40 with the spin button, itself 40, as parent gives its child 1. The inner block
    // ends the adopting object early, so that the window can be checked after it.
    IEntryField adopted(40, &spin);
    EXPECT_EQ(adopted.handle(), IWindowHandle(child)) << "the spin button's own id means id 1";
    EXPECT_FALSE(adopted.isChanged());
    EXPECT_EQ(adopted.text(), IString("13"));
  }
  EXPECT_TRUE(WinIsWindow(hab, child)) << "an adopted window stays";

  HWND plain = WinCreateWindow(frame().handle(), WC_ENTRYFIELD, "", 0, 0, 0, 80, 30, 0, HWND_TOP,
                               9, nullptr, nullptr);
  IEntryField byId(9, &frame());
  EXPECT_EQ(byId.handle(), IWindowHandle(plain));
  HWND another = WinCreateWindow(frame().handle(), WC_ENTRYFIELD, "", 0, 0, 0, 80, 30, 0, HWND_TOP,
                                 10, nullptr, nullptr);
  {
    // Braces, because with round brackets this line would declare a function.
    IEntryField byHandle{IWindowHandle(another)};
    EXPECT_EQ(byHandle.id(), 10u);
  }
  EXPECT_TRUE(WinIsWindow(hab, another));
}

// ---- Limits and the minimum size ----

TEST_F(EntryFieldTest, LimitsAndTheirErrors)
{
  auto entry = field("abcde");
  EXPECT_EQ(entry->limit(), ENTRYFIELD_DEFAULT_LIMIT);
  // Cleared first, so that the bit found after a successful setLimit comes from that call and its
  // absence after the refused ones means something.
  entry->setLayoutDistorted(0, 0x08);
  // The text has 5 characters: 3 and 4 are refused, and 5 is the smallest limit that holds it.
  expectNamedError<IAccessError>([&] { entry->setLimit(3); }, "EM_SETTEXTLIMIT");
  try {
    entry->setLimit(4);
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), 0u) << "no window-system error is pending for it";
    EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "IEntryField::setLimit(unsigned long)");
  }
  EXPECT_EQ(entry->limit(), ENTRYFIELD_DEFAULT_LIMIT) << "the limit stays";
  EXPECT_FALSE(entry->isLayoutDistorted(0x08));
  entry->setLimit(5);
  EXPECT_EQ(entry->limit(), 5u);
  EXPECT_TRUE(entry->isLayoutDistorted(0x08)) << "the minimum size changed";
  EXPECT_EQ(entry->text(), IString("abcde"));
  EXPECT_FALSE(entry->isEmpty());

  IResourceLibrary library;
  // The limit is read from the text of string resource 101; a string without digits, as 102, gives
  // 0 and raises nothing.
  entry->setLimit(IResourceId(101, library));
  EXPECT_EQ(entry->limit(), 12u) << "the leading number of the string";
  auto empty = field("", 7);
  empty->setLimit(IResourceId(102, library));
  EXPECT_EQ(empty->limit(), 0u) << "no digits";
  EXPECT_TRUE(field("", 6)->isEmpty());
}

TEST_F(EntryFieldTest, MinimumSizeFollowsTheLimitAndTheMargin)
{
  auto entry = field();
  // The expectation is built from the field's own font, since the size is counted in its average
  // character width and its full line height.
  FONTMETRICS metrics{};
  HPS hps = WinGetPS(entry->handle());
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  WinReleasePS(hps);
  const long w = metrics.lAveCharWidth, h = metrics.lMaxBaselineExt;
  const long bx = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  const long by = WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
  struct Case {
    unsigned long limit;
    // Short limits get more room for their characters: limit 12 with an average width of 8 gives
    // 12 * 8 * 1.4 = 134.4, cut to 134.
    double factor;
  } cases[] = {{1, 3.0}, {3, 2.5}, {5, 2.0}, {8, 1.6}, {12, 1.4}, {20, 1.2}, {40, 1.2}};
  for (const Case& c : cases) {
    long width = static_cast<long>(static_cast<double>(c.limit * w) * c.factor);
    // The cap comes before the margin is added: with an average width of 8, limit 40 would give
    // 384, is cut to 280, and then gets 3 border widths on top.
    if (width > 35 * w)
      width = 35 * w;
    entry->setLimit(c.limit);
    entry->enableMargin(false);
    EXPECT_EQ(entry->minimumSize(), ISize(width, h + 2)) << "limit " << c.limit;
    entry->enableMargin();
    EXPECT_EQ(entry->minimumSize(), ISize(width + 3 * bx, h + 2 + 3 * by)) << "limit " << c.limit;
  }
  entry->setLimit(1);
  EXPECT_EQ(entry->minimumSize().width(), 3 * w + 3 * bx);
  entry->setLimit(40);
  EXPECT_EQ(entry->minimumSize().width(), 35 * w + 3 * bx) << "capped";
}

// ---- Selection ----

TEST_F(EntryFieldTest, SelectionConventions)
{
  auto entry = field("abcdef");
  // A raw range lies between characters, so its upper end is one past the last selected;
  // selectedRange names the last character itself. Raw (1, 4) is therefore (1, 3). A backward
  // range is put in order, and one beyond the text is cut to its length, 6.
  struct Case {
    IRange raw;             // set with setCursorInfo
    IRange selected;        // selectedRange()
    const char* text;       // selectedText(); null: one zero character
  } cases[] = {
      {IRange(1, 4), IRange(1, 3), "bcd"},
      {IRange(4, 1), IRange(1, 3), "bcd"},
      {IRange(2, 2), IRange(2, 2), nullptr},
      {IRange(0, 6), IRange(0, 5), "abcdef"},
      {IRange(3, 99), IRange(3, 5), "def"},  // clamped to the text
  };
  for (const Case& c : cases) {
    entry->setCursorInfo(c.raw);
    EXPECT_EQ(entry->selectedRange(), c.selected) << c.raw;
    // selectedRange cannot tell an empty selection from one character: by the rule above, raw (2,
    // 2) and raw (2, 3) both give (2, 2). hasSelectedText is what separates them.
    EXPECT_EQ(entry->hasSelectedText(), c.text != nullptr) << c.raw;
    const IString text = entry->selectedText();
    if (c.text) {
      EXPECT_EQ(text, IString(c.text));
    } else {
      ASSERT_EQ(text.length(), 1u) << "nothing selected: one zero character";
      EXPECT_EQ(text[1], '\0');
    }
  }

  // The message carries the start in its low half and the inclusive end plus 1 in its high half:
  // (0, 2) goes out as 0 and 3. For endOfText the end sent is 7, one beyond the 6 characters, and
  // it reads back as 6.
  struct Select {
    IRange range;
    MPARAM sent;  // EM_SETSEL's first parameter
    IRange raw;
  } selects[] = {
      {IRange(0, 2), 0 | (3u << 16), IRange(0, 3)},
      {IRange(2, IEntryField::endOfText), 2 | (7u << 16), IRange(2, 6)},
      {IRange(2, -2), 2 | (7u << 16), IRange(2, 6)},  // endOfText as a signed bound
      {IRange(1, 1), 1 | (2u << 16), IRange(1, 2)},
  };
  for (const Select& s : selects) {
    nexa::sim::startSpy(entry->handle());
    entry->selectRange(s.range);
    EXPECT_EQ(sentSelection(*entry), s.sent) << s.range;
    EXPECT_EQ(entry->cursorInfo(), s.raw) << s.range;
  }

  entry->setCursorInfo(IRange(1, 4));
  entry->clear();
  EXPECT_EQ(entry->text(), IString("a   ef")) << "blanks over the selection, same length";

  entry->setCursorInfo(IRange(1, 4));
  entry->enableMargin(false).setAlignment(IEntryField::right);
  EXPECT_EQ(entry->cursorInfo(), IRange(1, 4)) << "setStyle keeps the selection";
  EXPECT_EQ(entry->alignment(), IEntryField::right);
  EXPECT_FALSE(entry->hasMargin());

  entry->disableInsertMode();
  EXPECT_FALSE(entry->isInsertMode());
  // Asked twice because a query that itself switched the mode would be right the first time and
  // wrong the second.
  EXPECT_FALSE(entry->isInsertMode()) << "asking left overwrite mode";
  entry->enableInsertMode();
  EXPECT_TRUE(entry->isInsertMode());
  // EM_SETINSERTMODE answers with the mode in force before it, so this looks at the field itself
  // without going through isInsertMode.
  EXPECT_EQ(entry->handle().sendEvent(EM_SETINSERTMODE, 1, 0).asULong(), 1u) << "still insert mode";
}

TEST_F(EntryFieldTest, StyleAccessorsAndTheirRefusals)
{
  auto entry = field("x");
  // The loop switches one flag on and off again and compares the accessor with the window's style
  // bit, so a setter and a query that agree on a wrong bit do not pass.
  struct Flag {
    std::function<void(bool)> set;
    std::function<bool()> query;
    unsigned long bit;
  } flags[] = {
      {[&](bool on) { entry->enableAutoScroll(on); }, [&] { return bool(entry->isAutoScroll()); }, 0x4},
      {[&](bool on) { entry->enableMargin(on); }, [&] { return bool(entry->hasMargin()); }, 0x8},
      {[&](bool on) { entry->enableAutoTab(on); }, [&] { return bool(entry->isAutoTab()); }, 0x10},
      {[&](bool on) { entry->enableCommand(on); }, [&] { return bool(entry->isCommand()); }, 0x40},
  };
  for (const Flag& f : flags) {
    f.set(true);
    EXPECT_TRUE(f.query());
    EXPECT_TRUE(entry->style() & f.bit);
    f.set(false);
    EXPECT_FALSE(f.query());
    EXPECT_FALSE(entry->style() & f.bit);
  }
  entry->disableAutoScroll().disableMargin().disableAutoTab().disableCommand();
  EXPECT_EQ(entry->style() & 0x5Cu, 0u);

  for (auto type : {IEntryField::sbcs, IEntryField::dbcs, IEntryField::any, IEntryField::mixed}) {
    entry->setCharType(type);
    EXPECT_EQ(entry->charType(), type);
  }
  for (auto align : {IEntryField::left, IEntryField::center, IEntryField::right}) {
    entry->setAlignment(align);
    EXPECT_EQ(entry->alignment(), align);
  }
  const unsigned long before = entry->style();
  // The casts make values that none of the enumerators tried above has. The style is compared as a
  // whole afterwards, to show that the refusal comes before a bit is changed.
  expectLibraryError([&] { entry->setAlignment(IEntryField::Alignment(3)); }, 39, "ientryfd",
                     "IEntryField::setAlignment(Alignment)");
  expectLibraryError([&] { entry->setCharType(IEntryField::CharType(4)); }, 39, "ientryfd",
                     "IEntryField::setCharType(CharType)");
  EXPECT_EQ(entry->style(), before) << "refused values change nothing";

  entry->disableEditing();
  EXPECT_TRUE(entry->isReadOnly());
  entry->enableEditing();
  EXPECT_FALSE(entry->isReadOnly());
  // The index may be equal to the length, 1 for this text; 5 is beyond it and the message is
  // refused.
  entry->setLeftIndex(1);
  EXPECT_EQ(entry->leftIndex(), 1u);
  expectNamedError<IAccessError>([&] { entry->setLeftIndex(5); }, "EM_SETFIRSTCHAR");
}

// ---- Disabling as read-only ----

TEST_F(EntryFieldTest, DisableMakesReadOnlyAndEnableUndoesOnlyThat)
{
  // disable asks first whether the field is read-only already. If not, it makes it so and marks
  // that it did; enable lifts the read-only state just when that mark is there. A focused field
  // also gets a Tab character, after the other two messages.
  struct Case {
    const char* what;
    bool readOnly, focused;
    std::vector<ULONG> sent;  // the field's messages during disable()
    bool readOnlyAfterEnable;
  } cases[] = {
      {"editable and focused", false, true, {EM_QUERYREADONLY, EM_SETREADONLY, WM_CHAR}, false},
      {"editable", false, false, {EM_QUERYREADONLY, EM_SETREADONLY}, false},
      {"already read-only", true, false, {EM_QUERYREADONLY}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto entry = field("abc");
    if (c.readOnly)
      entry->disableEditing();
    if (c.focused)
      entry->setFocus();
    nexa::sim::startSpy(entry->handle());
    entry->disable();
    const auto got = editMessages(*entry);
    std::vector<ULONG> names;
    for (const auto& m : got)
      names.push_back(m.msg);
    EXPECT_EQ(names, c.sent);
    for (const auto& m : got) {
      if (m.msg == EM_SETREADONLY) {
        EXPECT_EQ(m.mp1, 1u);
      }
      if (m.msg == WM_CHAR) {
        EXPECT_EQ(m.mp1, 2u) << "virtual key";
        EXPECT_EQ(m.mp2, 0x00060000u) << "Tab";
      }
    }
    EXPECT_TRUE(entry->isReadOnly());
    EXPECT_TRUE(entry->isDisabled());
    entry->enable(true);
    EXPECT_FALSE(entry->isDisabled());
    EXPECT_EQ(bool(entry->isReadOnly()), c.readOnlyAfterEnable);
    entry->disable();
    // A repeated disabling through enable(false) must not lose the mark: the enable after it still
    // has to restore an editable field, and to leave alone one that was read-only before.
    entry->enable(false);
    EXPECT_TRUE(entry->isReadOnly()) << "enable(false) leaves the mark";
    entry->enable();
    EXPECT_EQ(bool(entry->isReadOnly()), c.readOnlyAfterEnable);
  }
}

// ---- The clipboard ----

TEST_F(EntryFieldTest, ClipboardBetweenTwoFields)
{
  auto from = field("hello world");
  auto to = field("<>", 6);
  EXPECT_FALSE(ITextControl::clipboardHasTextFormat());
  nexa::sim::startSpy(to->handle());
  // The clipboard is checked before anything is sent, so the refusal is an invalid request and
  // EM_PASTE does not reach the field.
  expectLibraryError([&] { to->paste(); }, 1, "ientryfd", "IEntryField::paste()");
  try {
    to->paste();
  } catch (const IInvalidRequest& e) {
    EXPECT_NE(std::strstr(e.text(), "clipboardHasTextFormat()"), nullptr) << e.text();
  }
  for (const auto& m : editMessages(*to))
    EXPECT_NE(m.msg, EM_PASTE) << "nothing sent";
  // The field has text but no selection, and these four need one. The names double as the function
  // that the error has to report.
  for (auto [name, act] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
           {"IEntryField::cut()", [&] { from->cut(); }},
           {"IEntryField::copy()", [&] { from->copy(); }},
           {"IEntryField::clear()", [&] { from->clear(); }},
           {"IEntryField::discard()", [&] { from->discard(); }}}) {
    expectLibraryError(act, 1, "ientryfd", name);
  }

  // The upper end is included, so 0 to 4 is the five letters of "hello"; the paste goes to the
  // empty raw range between the two brackets.
  from->selectRange(IRange(0, 4));
  from->copy();
  EXPECT_TRUE(ITextControl::clipboardHasTextFormat());
  to->setCursorInfo(IRange(1, 1));
  to->paste();
  EXPECT_EQ(to->text(), IString("<hello>"));

  from->selectRange(IRange(5, IEntryField::endOfText));
  from->cut();
  EXPECT_EQ(from->text(), IString("hello"));
  EXPECT_EQ(nexa::sim::clipboardText(), " world");
  // By the same rule (0, 0) is one character, the "h", not an empty selection.
  from->selectRange(IRange(0, 0));
  from->discard();
  EXPECT_EQ(from->text(), IString("ello"));
  EXPECT_EQ(nexa::sim::clipboardText(), " world") << "discard leaves the clipboard alone";

  nexa::sim::emptyClipboard();
  EXPECT_FALSE(ITextControl::clipboardHasTextFormat());
  nexa::sim::putClipboardText("");
  EXPECT_TRUE(ITextControl::clipboardHasTextFormat()) << "an empty text is text";
}

// ---- A scripted user ----

class EditRecorder : public IEditHandler {
public:
  std::vector<unsigned long> codes;

protected:
  Boolean edit(IControlEvent& event) override
  {
    codes.push_back(event.notifyCode());
    // Returning false leaves the event unhandled, so the recorder watches without taking it away
    // from the field.
    return false;
  }
};

class FocusRecorder : public IFocusHandler {
public:
  std::vector<unsigned long> codes;

protected:
  Boolean gotFocus(IControlEvent& event) override
  {
    codes.push_back(event.notifyCode());
    return false;
  }
  Boolean lostFocus(IControlEvent& event) override
  {
    codes.push_back(event.notifyCode());
    return false;
  }
};

TEST_F(EntryFieldTest, AScriptedUserTypesAndTheHandlersSeeIt)
{
  auto entry = field();
  auto other = field("", 6);
  EditRecorder edits;
  FocusRecorder focus;
  // Here the handlers sit on the field itself, not on its owner, and have to be there before
  // setFocus, or the first focus code would be missed.
  edits.handleEventsFor(entry.get());
  focus.handleEventsFor(entry.get());
  auto typing = [](const char* text) {
    nexa::sim::typeText(text);
    nexa::sim::pumpMessages();
  };

  entry->setFocus();
  entry->setLimit(6);
  typing("abc");
  EXPECT_EQ(entry->text(), IString("abc"));
  // An empty selection after the "a": in overwrite mode X and Y replace b and c.
  entry->setCursorInfo(IRange(1, 1));
  entry->disableInsertMode();
  typing("XY");
  EXPECT_EQ(entry->text(), IString("aXY")) << "overwritten";
  entry->enableInsertMode();
  // Three of six places are taken, so 1, 2 and 3 fit and 4 and 5 are dropped.
  typing("12345");
  EXPECT_EQ(entry->text(), IString("aXY123")) << "up to the limit";
  // Asking clears the changed state, so the second question gets no.
  EXPECT_TRUE(entry->isChanged());
  EXPECT_FALSE(entry->isChanged());
  entry->disableEditing();
  typing("z");
  EXPECT_EQ(entry->text(), IString("aXY123")) << "read-only";
  other->setFocus();

  // 3 for abc, 2 for XY and 3 for 123: characters refused by the limit or by read-only report no
  // change. The round brackets make eight elements of value 4.
  EXPECT_EQ(edits.codes, std::vector<unsigned long>(8, 4)) << "one change per character typed";
  EXPECT_EQ(focus.codes, (std::vector<unsigned long>{1, 2}));
  // The recorders were declared after the fields and are destroyed before them, so they are
  // detached while both ends exist.
  edits.stopHandlingEventsFor(entry.get());
  focus.stopHandlingEventsFor(entry.get());
}

// ---- Refused messages ----

TEST_F(EntryFieldTest, RefusedMessagesRaiseAccessErrorsNamingThem)
{
  auto entry = field("abcdef");
  // paste checks for clipboard text first and would otherwise raise its own error before sending
  // EM_PASTE.
  nexa::sim::putClipboardText("x");
  constexpr ERRORID refusal = NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_PARAMETER);
  struct Case {
    ULONG msg;
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {EM_SETSEL, "EM_SETSEL", [&] { entry->setCursorInfo(IRange(1, 2)); }},
      {EM_CUT, "EM_CUT", [&] { entry->cut(); }},
      {EM_COPY, "EM_COPY", [&] { entry->copy(); }},
      {EM_PASTE, "EM_PASTE", [&] { entry->paste(); }},
      {EM_CLEAR, "EM_CLEAR", [&] { entry->discard(); }},
      {EM_SETFIRSTCHAR, "EM_SETFIRSTCHAR", [&] { entry->setLeftIndex(1); }},
      {WM_QUERYWINDOWPARAMS, "WM_QUERYWINDOWPARAMS", [&] { entry->limit(); }},
  };
  for (const Case& c : cases) {
    // cut, copy and discard need a selection, as in the clipboard test. It is made before the
    // refusal is armed, since it sends EM_SETSEL itself and would use up the first case's refusal.
    entry->setCursorInfo(IRange(0, 3));
    nexa::sim::refuseNextMessage(0xFFFF0006u, c.msg, 0, refusal);
    try {
      c.act();
      ADD_FAILURE() << "no exception for " << c.name;
    } catch (const IAccessError& e) {
      EXPECT_EQ(std::string(e.text()).rfind(std::string(c.name) + ":", 0), 0u) << e.text();
      // The refusal packs severity and number into one value; the exception gives them back apart.
      EXPECT_EQ(e.errorId(), PMERR_INVALID_PARAMETER) << c.name;
      EXPECT_EQ(e.severity(), IException::recoverable) << c.name;
      EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "ientryfd");
    }
  }
  nexa::sim::clearRefusals();
  EXPECT_EQ(entry->text(), IString("abcdef")) << "nothing reached the field";
  EXPECT_EQ(nexa::sim::clipboardText(), "x");
}

// ---- Colours ----

TEST_F(EntryFieldTest, ColourAreasWithTheirDefaults)
{
  auto entry = field("x");
  auto sys = [](LONG index) { return static_cast<unsigned long>(WinQuerySysColor(HWND_DESKTOP, index, 0)); };
  struct Case {
    IEntryField::ColorArea area;
    LONG defaultIndex;
  } cases[] = {
      {IEntryField::foreground, SYSCLR_WINDOWTEXT},
      {IEntryField::background, SYSCLR_ENTRYFIELD},
      {IEntryField::disabledForeground, SYSCLR_FIELDBACKGROUND},
      {IEntryField::highlightForeground, SYSCLR_HILITEFOREGROUND},
      {IEntryField::border, SYSCLR_WINDOWFRAME},
  };
  // Distinct system colours, so that a wrong default shows.
  const LONG distinct[] = {SYSCLR_WINDOWTEXT, 0x010101, SYSCLR_OUTPUTTEXT, 0x020202,
                           SYSCLR_WINDOWFRAME, 0x030303};
  // Six values are three pairs of index and colour. The two foreground defaults have to differ, or
  // the read-only check below could not tell them apart.
  WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 6, distinct);
  for (const Case& c : cases)
    EXPECT_EQ(entry->color(c.area).rgbValue(), sys(c.defaultIndex)) << c.area;
  entry->disableEditing();
  EXPECT_EQ(entry->color(IEntryField::foreground).rgbValue(), sys(SYSCLR_OUTPUTTEXT))
      << "a read-only field's foreground";
  for (const Case& c : cases) {
    // The area goes into the red part, which gives a different colour for each and shows a read
    // from the wrong one.
    const IColor set(static_cast<unsigned char>(c.area + 10), 20, 30);
    entry->setColor(c.area, set);
    EXPECT_EQ(entry->color(c.area).rgbValue(), set.rgbValue()) << c.area;
  }
  const LONG restore[] = {SYSCLR_WINDOWTEXT, 0, SYSCLR_OUTPUTTEXT, 0, SYSCLR_WINDOWFRAME, 0};
  // System colours do not belong to the field and would stay changed after it, so the three are
  // set back, here to black.
  WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 6, restore);
  expectLibraryError([&] { entry->color(IEntryField::ColorArea(5)); }, 39, "ientryfd",
                     "IEntryField::color(ColorArea) const");
  expectLibraryError([&] { entry->setColor(IEntryField::ColorArea(5), IColor(0, 0, 0)); }, 39,
                     "ientryfd", "IEntryField::setColor(ColorArea,const IColor&)");
}

}  // namespace
