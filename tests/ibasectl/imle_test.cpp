// The multi-line edit: creation, text in the three line-end formats, lines,
// the selection conventions, the refresh bracket, files, the font, colours,
// undo, the clipboard, a scripted user seen by the edit and focus handlers,
// and refused messages.
#include "evtfix.hpp"

#include <ictlevt.hpp>
#include <ifont.hpp>
#include <imle.hpp>
#include <inotihdr.hpp>

#include <nexa/gpi.h>

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using namespace evtfix;

namespace {

// Tells refuseNextMessage() which window class to refuse for.
constexpr ULONG mleClass = 0xFFFF000Au;
using Area = IMultiLineEdit::ColorArea;

// Takes the length from the string, so zero bytes inside or at the end survive the comparison.
// Passing the bare character pointer to std::string would stop at the first one.
std::string bytesOf(const IString& text)
{
  return std::string(static_cast<const char*>(text), text.length());
}

class MultiLineEditTest : public EventTest {
protected:
  // The clipboard outlives a test, so it is emptied at both ends. The folder carries the process
  // id and the test's name, so tests running side by side do not touch each other's files.
  void SetUp() override
  {
    EventTest::SetUp();
    nexa::sim::emptyClipboard();
    folder = std::filesystem::temp_directory_path() /
             ("imle_test_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  // Runs after the test's local editors are gone. Refusals are cleared because one that was armed
  // and never met would strike in a later test.
  void TearDown() override
  {
    nexa::sim::stopSpy(0);
    nexa::sim::clearRefusals();
    nexa::sim::emptyClipboard();
    std::filesystem::remove_all(folder);
    EventTest::TearDown();
  }
  // Made on first use and then shared by all editors of the test. The pointer does not own the
  // window.
  IWindow& frame()
  {
    if (!owner)
      owner = &makeWindow(HWND_DESKTOP, 0, 0, 400, 300);
    return *owner;
  }
  std::unique_ptr<IMultiLineEdit> editor(const IMultiLineEdit::Style& style = IMultiLineEdit::defaultStyle(),
                                         unsigned long id = 5)
  {
    // The area is 300 by 200, the numbers the edit region checks expect. The caller owns the
    // editor, and a second one in the same test takes another id.
    return std::make_unique<IMultiLineEdit>(id, &frame(), &frame(), IRectangle(10, 10, 310, 210), style);
  }
  // The multi-line-edit messages (0x1B0-0x1DD) the window received since
  // the spy started.
  static std::vector<nexa::sim::SpiedMessage> mleMessages(const IWindow& edit)
  {
    std::vector<nexa::sim::SpiedMessage> kept;
    for (const auto& m : nexa::sim::readSpy(edit.handle())) {
      // A range test on the message number, so other traffic such as painting or focus does not
      // disturb the exact sequences the tests compare.
      if (m.msg >= MLM_SETTEXTLIMIT && m.msg <= MLM_DISABLEREFRESH)
        kept.push_back(m);
    }
    return kept;
  }
  static std::vector<ULONG> mleMessageIds(const IWindow& edit)
  {
    // Keeps the order of arrival, as the refresh tests check the sequence and not just which
    // messages came.
    std::vector<ULONG> ids;
    for (const auto& m : mleMessages(edit))
      ids.push_back(m.msg);
    return ids;
  }
  std::string path(const char* name) const { return (folder / name).string(); }
  void writeFile(const char* name, const std::string& bytes) const
  {
    // Binary, so that CR LF and 0x1A reach the disk as given. The stream is a temporary, closed at
    // the end of the statement, so the file is complete when the call returns.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string readFile(const char* name) const
  {
    // Binary again, so line ends and the closing 0x1A are seen as the editor wrote them.
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  IWindow* owner = nullptr;
  std::filesystem::path folder;
};

// A text of `size` bytes where every chunk of 1024 reads differently.
std::string patterned(size_t size)
{
  // The letter moves on every 7 bytes and once more per 1024, so chunks that were swapped or
  // repeated would show. Byte 0 is 'a', byte 7 is 'b', and byte 1024 is 'r': 146 + 1 = 147, which
  // leaves 17 when divided by 26.
  std::string text(size, ' ');
  for (size_t i = 0; i < size; ++i)
    text[i] = static_cast<char>('a' + (i / 7 + i / 1024) % 26);
  return text;
}

size_t openFileCount()
{
  // The iterator's own descriptor can be among those counted. That is harmless because callers
  // compare two counts taken the same way.
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// ---- Creation ----

TEST_F(MultiLineEditTest, CreationAdoptionAndTheEditRegion)
{
  auto edit = editor(IMultiLineEdit::classDefaultStyle);
  EXPECT_EQ(edit->style(), 0x80000007u);
  EXPECT_EQ(IMultiLineEdit::defaultStyle().asUnsignedLong(), 0x80000007u);
  EXPECT_EQ(IMultiLineEdit::endOfText, 0xFFFFFFFEu);
  // The default style is shared by the whole class, so it is put back two statements later.
  // Otherwise the editors made afterwards, here and in other tests, would start read-only.
  IMultiLineEdit::setDefaultStyle(IMultiLineEdit::readOnly | IMultiLineEdit::ignoreTab);
  EXPECT_EQ(editor(IMultiLineEdit::defaultStyle(), 6)->style(), 0x30u);
  IMultiLineEdit::setDefaultStyle(IMultiLineEdit::classDefaultStyle);
  EXPECT_EQ(edit->limit(), 0xFFFFFFFFu) << "no limit at start";
  EXPECT_TRUE(edit->isWordWrap());
  EXPECT_FALSE(edit->isReadOnly());
  EXPECT_EQ(edit->numberOfLines(), 0u);

  // At first, and after setEditRegion(), the edit region is the window's
  // own size, with a border or without, and the visible lines fill it.
  const long width = edit->editRegionWidth();
  for (const bool border : {true, false}) {
    SCOPED_TRACE(border ? "border" : "no border");
    auto framed = editor(border ? IMultiLineEdit::border : IMultiLineEdit::wordWrap, 7);
    // A smaller region is set first so that the reset has something to undo.
    framed->setEditRegion(ISize(50, 40)).setEditRegion();
    EXPECT_EQ(framed->editRegionWidth(), 300);
    EXPECT_EQ(framed->editRegionHeight(), 200);
    // A whole-number division: a line that fits in part is not counted as visible.
    EXPECT_EQ(framed->visibleLines(),
              200ul / static_cast<unsigned long>(IFont(framed.get()).maxCharHeight()));
  }
  EXPECT_EQ(width, 300);
  EXPECT_EQ(edit->editRegionHeight(), 200);
  edit->setEditRegion(ISize(120, 80));
  EXPECT_EQ(edit->editRegionWidth(), 120);
  EXPECT_EQ(edit->editRegionHeight(), 80);
  edit->setEditRegionWidth(150);
  edit->setEditRegionHeight(60);
  EXPECT_EQ(edit->editRegionWidth(), 150);
  EXPECT_EQ(edit->editRegionHeight(), 60);
  // A negative width is turned down with a library error; the reset after it shows the editor
  // still works.
  expectLibraryError([&] { edit->setEditRegionWidth(-1); }, 44, "imle",
                     "IMultiLineEdit::setEditRegionWidth(long)");
  edit->setEditRegion();
  EXPECT_EQ(edit->editRegionWidth(), width);

  // Counted around the failing constructor: without a parent it must raise and leave no window
  // behind.
  const ULONG windows = nexa::sim::liveWindowCount();
  expectLibraryError([] { IMultiLineEdit orphan(5, nullptr, nullptr, IRectangle(0, 0, 10, 10)); }, 1,
                     "imle",
                     "IMultiLineEdit::IMultiLineEdit(unsigned long,IWindow*,IWindow*,const "
                     "IRectangle&,const Style&)");
  EXPECT_EQ(nexa::sim::liveWindowCount(), windows);

  // A window made without the library, to be adopted first by its id and then by its handle. Each
  // wrapper ends with its block, and the second finds the text set through the first, so neither
  // end destroyed the window.
  HWND plain = WinCreateWindow(frame().handle(), WC_MLE, "", 0, 0, 0, 80, 30, 0, HWND_TOP, 9,
                               nullptr, nullptr);
  {
    IMultiLineEdit byId(9, &frame());
    byId.setText("kept");
  }
  {
    IMultiLineEdit byHandle{IWindowHandle(plain)};
    EXPECT_EQ(byHandle.text(), IString("kept"));
  }
  EXPECT_TRUE(WinIsWindow(hab, plain)) << "an adopted window stays";
}

// ---- Text ----

TEST_F(MultiLineEditTest, TextRoundTripsInEachFormat)
{
  auto edit = editor();
  struct Case {
    IMultiLineEdit::EOLFormat format;
    const char* text;
    const char* exportedAsCrLf;  // the same text exported with CR LF
  } cases[] = {
      {IMultiLineEdit::crLf, "one\r\ntwo\r\n\r\nthree", "one\r\ntwo\r\n\r\nthree"},
      {IMultiLineEdit::lf, "one\ntwo\n\nthree", "one\r\ntwo\r\n\r\nthree"},
      {IMultiLineEdit::crLfAlternate, "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
  };
  for (const Case& c : cases) {
    edit->removeAll();
    // A length of 0 means the whole text up to its zero byte. The insertion also sets the format
    // in force, which the setText() below goes by.
    edit->insert(c.text, 0, c.format);
    EXPECT_EQ(bytesOf(edit->text()), c.text) << c.format;
    // Line ends count as they were imported: the second text is 14 long with LF, though its export
    // with CR LF has 17 bytes.
    EXPECT_EQ(edit->textLength(), std::strlen(c.text)) << "held as imported";
    EXPECT_EQ(edit->formattedLength(), std::strlen(c.text));
    edit->setText(c.text);
    EXPECT_EQ(bytesOf(edit->text()), c.text) << "setText in the format in force";
    // The answer leaves out the 0x1A that the export puts behind the text, as the file's content
    // shows.
    EXPECT_EQ(edit->exportToFile(path("out").c_str(), IMultiLineEdit::crLf),
              static_cast<long>(std::strlen(c.exportedAsCrLf)));
    EXPECT_EQ(readFile("out"), std::string(c.exportedAsCrLf) + '\x1A');
  }
  // An explicit length takes the text past its zero byte.
  edit->setText("x\0y", 3);
  EXPECT_EQ(bytesOf(edit->text()), std::string("x\0y", 3)) << "a zero byte is a character";
  edit->setText(static_cast<const char*>(nullptr));
  EXPECT_EQ(edit->text(), IString()) << "a null text is empty";
  // Null texts are accepted as nothing to insert, and each call still returns the editor for the
  // next in the chain.
  edit->insert(nullptr).add(nullptr).insertAt(nullptr, 0);
  EXPECT_EQ(edit->textLength(), 0u);
}

TEST_F(MultiLineEditTest, InsertingAtTheCursorTheEndAndAnOffset)
{
  auto edit = editor();
  edit->setText("abcdef");
  // The cursor is between "b" and "c". Two characters go in there and it ends at 4, so the next
  // insertion continues the text in order.
  edit->setCursorPosition(2);
  edit->insert("XY", 0, IMultiLineEdit::lf);
  EXPECT_EQ(edit->text(), IString("abXYcdef"));
  EXPECT_EQ(edit->selectedRange(), IRange(4, 4)) << "the cursor behind the text, not one further";
  edit->insert("Z", 0, IMultiLineEdit::lf);
  EXPECT_EQ(edit->text(), IString("abXYZcdef")) << "the next insertion follows";
  edit->add("!", 0, IMultiLineEdit::lf);
  EXPECT_EQ(edit->text(), IString("abXYZcdef!"));
  EXPECT_EQ(edit->selectedRange(), IRange(5, 5)) << "add leaves the cursor";
  // Offset 1, whole text. Two characters arrive before the cursor at 5, so it moves to 7 and keeps
  // its place behind "Z".
  edit->insertAt("12", 1, 0, IMultiLineEdit::lf);
  EXPECT_EQ(edit->text(), IString("a12bXYZcdef!"));
  EXPECT_EQ(edit->selectedRange(), IRange(7, 7)) << "moved with the text it was behind";
  // Here the length is 1, so one of the two dashes is taken. Offset 9 lies behind the cursor at 7,
  // which does not move.
  edit->insertAt("--", 9, 1, IMultiLineEdit::lf);
  EXPECT_EQ(edit->text(), IString("a12bXYZcd-ef!")) << "one byte; a cursor before it stays";
  EXPECT_EQ(edit->selectedRange(), IRange(7, 7));
}

// ---- Lines ----

TEST_F(MultiLineEditTest, LinesTable)
{
  // Line texts include their line end, and a line end closes a line without opening another: "a\n"
  // counts as one line. The two formats get the same rows, so a difference between them would
  // point to the handling of line ends.
  struct Case {
    IMultiLineEdit::EOLFormat format;
    const char* text;
    unsigned long lines;
    std::vector<std::string> lineTexts;   // lines 0 .. lines (one past: empty)
    // Removing a line that does not exist leaves the text as it was, which is why short texts
    // repeat in the later entries.
    std::vector<std::string> removed;     // removeLine(0), (1), (2)
    const char* addedAtZero;
    const char* addedInTheMiddle;         // addLine at 1; null: no middle
    // A new line at the end adapts to the text: behind an unfinished "a" it becomes "\nx", behind
    // "a\n" it becomes "x\n".
    const char* addedAtCount;             // addLine at numberOfLines()
    // Unlike the entry above, a line end is put before the new line whenever there is text, so
    // "a\n" becomes "a\n\nx" with an empty line between.
    const char* addedAsLast;
  } cases[] = {
      {IMultiLineEdit::lf, "", 0, {""}, {"", "", ""}, "x\n", nullptr, "x\n", "x"},
      {IMultiLineEdit::lf, "a", 1, {"a", ""}, {"", "a", "a"}, "x\na", nullptr, "a\nx", "a\nx"},
      {IMultiLineEdit::lf, "a\nb", 2, {"a\n", "b", ""}, {"b", "a\n", "a\nb"}, "x\na\nb", "a\nx\nb",
       "a\nb\nx", "a\nb\nx"},
      {IMultiLineEdit::lf, "a\n", 1, {"a\n", ""}, {"", "a\n", "a\n"}, "x\na\n", nullptr, "a\nx\n",
       "a\n\nx"},
      {IMultiLineEdit::crLf, "", 0, {""}, {"", "", ""}, "x\r\n", nullptr, "x\r\n", "x"},
      {IMultiLineEdit::crLf, "a", 1, {"a", ""}, {"", "a", "a"}, "x\r\na", nullptr, "a\r\nx", "a\r\nx"},
      {IMultiLineEdit::crLf, "a\r\nb", 2, {"a\r\n", "b", ""}, {"b", "a\r\n", "a\r\nb"},
       "x\r\na\r\nb", "a\r\nx\r\nb", "a\r\nb\r\nx", "a\r\nb\r\nx"},
      {IMultiLineEdit::crLf, "a\r\n", 1, {"a\r\n", ""}, {"", "a\r\n", "a\r\n"}, "x\r\na\r\n", nullptr,
       "a\r\nx\r\n", "a\r\n\r\nx"},
  };
  auto edit = editor();
  // The text goes in with the case's format, which is then the one in force for the line
  // operations.
  auto reset = [&](const Case& c) {
    edit->removeAll();
    edit->add(c.text, 0, c.format);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format == IMultiLineEdit::lf ? "lf " : "crLf ") + '"' + c.text + '"');
    reset(c);
    EXPECT_EQ(edit->numberOfLines(), c.lines);
    for (unsigned long line = 0; line < c.lineTexts.size(); ++line)
      EXPECT_EQ(bytesOf(edit->lineText(line)), c.lineTexts[line]) << "line " << line;
    for (unsigned long line = 0; line < c.removed.size(); ++line) {
      // Each removal starts from the full text, so the expected results are independent of each
      // other.
      reset(c);
      edit->removeLine(line);
      EXPECT_EQ(bytesOf(edit->text()), c.removed[line]) << "removeLine " << line;
    }
    reset(c);
    edit->addLine("x", 0, c.format);
    EXPECT_EQ(bytesOf(edit->text()), c.addedAtZero) << "addLine at 0";
    if (c.addedInTheMiddle) {
      reset(c);
      edit->addLine("x", 1, c.format);
      EXPECT_EQ(bytesOf(edit->text()), c.addedInTheMiddle) << "addLine at 1";
    }
    reset(c);
    // The count is asked for after the reset, since the line added just before would have changed
    // it.
    edit->addLine("x", edit->numberOfLines(), c.format);
    EXPECT_EQ(bytesOf(edit->text()), c.addedAtCount) << "addLine at numberOfLines()";
    reset(c);
    edit->addLineAsLast("x", c.format);
    EXPECT_EQ(bytesOf(edit->text()), c.addedAsLast) << "addLineAsLast";
  }

  // Takes the "a\nb" row. An unknown format value is accepted, but the new line then runs into the
  // one that follows.
  reset(cases[2]);
  edit->addLine("x", 1, IMultiLineEdit::EOLFormat(7));
  EXPECT_EQ(bytesOf(edit->text()), "a\nxb") << "another format adds no line end";

  edit->setText("one\ntwo\nthree");
  edit->setCursorLinePosition(2);
  EXPECT_EQ(edit->cursorLinePosition(), 2u);
  EXPECT_EQ(edit->selectedRange(), IRange(8, 8));
  EXPECT_EQ(edit->top(), 0u);
  edit->setTop(1);
  EXPECT_EQ(edit->top(), 1u);
  EXPECT_EQ(edit->visibleLines(), static_cast<unsigned long>(edit->editRegionHeight()) /
                                      IFont(edit.get()).maxCharHeight());
}

// ---- Selection ----

TEST_F(MultiLineEditTest, SelectionTable)
{
  auto edit = editor();
  edit->setText("0123456789");
  // A range names its last character, while the message wants the position behind it, so (2, 5) is
  // sent as 2 and 6. A backward range sends 6 and 2, leaving the cursor at the front, but reads
  // back in ascending order. Up to the end of the text 12 is sent, and the window selects just the
  // ten characters there are. A negative start is raised to 0.
  struct Case {
    IRange range;
    MPARAM anchor, cursor;  // MLM_SETSEL's parameters
    IRange selected;
    const char* text;       // without its zero byte
  } cases[] = {
      {IRange(2, 5), 2, 6, IRange(2, 5), "2345"},
      {IRange(5, 2), 6, 2, IRange(2, 5), "2345"},  // backward
      {IRange(0, IMultiLineEdit::endOfText), 0, 12, IRange(0, 9), "0123456789"},
      {IRange(0, -2), 0, 12, IRange(0, 9), "0123456789"},  // endOfText as a signed bound
      {IRange(-3, 0), 0, 1, IRange(0, 0), "0"},
      {IRange(4, 4), 4, 5, IRange(4, 4), "4"},
  };
  for (const Case& c : cases) {
    nexa::sim::startSpy(edit->handle());
    edit->selectRange(c.range);
    // Copied before anything else is asked, because the queries below send messages too and
    // MLM_SETSEL would no longer be the last.
    const auto sent = mleMessages(*edit);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().msg, MLM_SETSEL);
    EXPECT_EQ(sent.back().mp1, c.anchor) << c.range;
    EXPECT_EQ(sent.back().mp2, c.cursor) << c.range;
    EXPECT_EQ(edit->selectedRange(), c.selected) << c.range;
    EXPECT_TRUE(edit->hasSelectedText());
    EXPECT_EQ(edit->selectedTextLength(), std::strlen(c.text));
    // The returned text carries one zero byte more than selectedTextLength() counts, so its length
    // must not be taken for the selection's.
    EXPECT_EQ(bytesOf(edit->selectedText()), std::string(c.text) + '\0') << "with its zero byte";
  }
  edit->setCursorPosition(3);
  EXPECT_FALSE(edit->hasSelectedText());
  // A bare cursor reads back as (3, 3), the same form as one selected character, such as (4, 4) in
  // the table. hasSelectedText() is what tells them apart.
  EXPECT_EQ(edit->selectedRange(), IRange(3, 3));
  EXPECT_EQ(bytesOf(edit->selectedText()), std::string(1, '\0')) << "nothing selected";

  edit->removeAll();
  edit->insert("ab\r\ncd\r\nef", 0, IMultiLineEdit::crLf);
  // Offsets 1 to 4 are "b", CR, LF and "c". Clearing blanks the two letters and keeps the line end
  // between them, so the text's length does not change.
  edit->selectRange(IRange(1, 4));
  edit->clear();
  EXPECT_EQ(bytesOf(edit->text()), "a \r\n d\r\nef") << "line ends kept, the rest blank";
  // Takes out the blank left by "c" and the "d" behind it. Unlike clear(), this shortens the text.
  edit->selectRange(IRange(4, 5));
  edit->discard();
  EXPECT_EQ(bytesOf(edit->text()), "a \r\n\r\nef");
  // The discard left no selection, and without one each of these must raise error 1 under its own
  // name.
  for (auto [name, act] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
           {"IMultiLineEdit::cut()", [&] { edit->cut(); }},
           {"IMultiLineEdit::copy()", [&] { edit->copy(); }},
           {"IMultiLineEdit::clear()", [&] { edit->clear(); }},
           {"IMultiLineEdit::discard()", [&] { edit->discard(); }},
           {"IMultiLineEdit::exportSelectedTextToFile(const char*,EOLFormat)",
            [&] { edit->exportSelectedTextToFile(path("sel").c_str()); }}}) {
    expectLibraryError(act, 1, "imle", name);
  }
  // The missing selection was noticed before the file was opened, so no empty file is left.
  EXPECT_FALSE(std::filesystem::exists(path("sel")));
}

// ---- The refresh bracket ----

TEST_F(MultiLineEditTest, TheRefreshBracketAroundLongChanges)
{
  auto edit = editor();
  edit->setText("some text");
  nexa::sim::startSpy(edit->handle());
  edit->removeAll();
  // Drawing is switched off before the change and on again after it. The length query between them
  // tells the deletion how much there is.
  EXPECT_EQ(mleMessageIds(*edit), (std::vector<ULONG>{MLM_DISABLEREFRESH, MLM_QUERYFORMATTEXTLENGTH,
                                                       MLM_DELETE, MLM_ENABLEREFRESH}));
  EXPECT_EQ(edit->textLength(), 0u);

  constexpr ERRORID refusal = NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_PARAMETER);
  nexa::sim::startSpy(edit->handle());
  // The refused message does not appear in the record, so what remains is the bracket alone: it
  // was closed although the call in it failed.
  nexa::sim::refuseNextMessage(mleClass, MLM_SETFORMATRECT, 0, refusal);
  expectLibraryError([&] { edit->setEditRegionWidth(100); }, 44, "imle",
                     "IMultiLineEdit::setEditRegionWidth(long)");
  EXPECT_EQ(mleMessageIds(*edit), (std::vector<ULONG>{MLM_DISABLEREFRESH, MLM_ENABLEREFRESH}))
      << "drawing on again before the error";

  // Drawing switched off by the program stays off through a bracket.
  edit->disableRefresh();
  // The program's own switch came before the spy was started, so the record shows that removeAll()
  // sends neither half of the bracket.
  nexa::sim::startSpy(edit->handle());
  edit->removeAll();
  EXPECT_EQ(mleMessageIds(*edit), (std::vector<ULONG>{MLM_QUERYFORMATTEXTLENGTH, MLM_DELETE}));
  // A refused switch leaves the object's note as it was.
  nexa::sim::refuseNextMessage(mleClass, MLM_ENABLEREFRESH, 0, refusal);
  // The window refuses, so the object must go on treating drawing as off. Otherwise the next
  // bracket would end by switching it on.
  edit->enableRefresh();
  nexa::sim::startSpy(edit->handle());
  edit->removeAll();
  EXPECT_EQ(mleMessageIds(*edit), (std::vector<ULONG>{MLM_QUERYFORMATTEXTLENGTH, MLM_DELETE}));
  // This time the switch is accepted, and the next operation brackets itself again.
  edit->enableRefresh();
  nexa::sim::startSpy(edit->handle());
  edit->setEditRegion();
  EXPECT_EQ(mleMessageIds(*edit), (std::vector<ULONG>{MLM_DISABLEREFRESH, MLM_SETFORMATRECT,
                                                       MLM_ENABLEREFRESH}));
}

// ---- Files ----

TEST_F(MultiLineEditTest, ImportingFiles)
{
  auto edit = editor();
  const std::string content = patterned(3000);
  // 3000 bytes are two full chunks of 1024 and one of 952, so the loop's last, shorter round is
  // covered too.
  writeFile("3000", content);
  nexa::sim::startSpy(edit->handle());
  EXPECT_EQ(edit->importFromFile(path("3000").c_str(), IMultiLineEdit::lf), 3000u);
  std::vector<MPARAM> chunks;
  for (const auto& m : mleMessages(*edit)) {
    if (m.msg == MLM_IMPORT)
      chunks.push_back(m.mp2);
  }
  EXPECT_EQ(chunks, (std::vector<MPARAM>{1024, 1024, 952}));
  // The whole import sits in one bracket, not one per chunk.
  EXPECT_EQ(mleMessageIds(*edit).front(), MLM_DISABLEREFRESH);
  EXPECT_EQ(mleMessageIds(*edit).back(), MLM_ENABLEREFRESH);
  EXPECT_EQ(bytesOf(edit->text()), content);

  // Into the middle of a text: the chunks arrive in order, between the two.
  edit->setText("<>");
  // Each chunk has to continue where the one before ended. If the position did not move on, the
  // later chunks would land before the earlier ones.
  edit->setCursorPosition(1);
  EXPECT_EQ(edit->importFromFile(path("3000").c_str(), IMultiLineEdit::lf), 3000u);
  EXPECT_EQ(bytesOf(edit->text()), "<" + content + ">");

  // The answer counts the bytes inserted, without any 0x1A. The literals in the second row are
  // split because a hex escape takes in all hex digits that follow, and "a" and "b" are such
  // digits.
  struct Case {
    const char* what;
    std::string bytes;
    unsigned long answer;
    std::string inserted;
  } cases[] = {
      {"a trailing 0x1A", "line\nend\x1A", 8, "line\nend"},
      {"0x1A anywhere", "\x1A" "a\x1A\x1A" "b", 2, "ab"},
      {"empty", "", 0, ""},
  };
  for (const Case& c : cases) {
    edit->removeAll();
    writeFile("case", c.bytes);
    nexa::sim::startSpy(edit->handle());
    EXPECT_EQ(edit->importFromFile(path("case").c_str(), IMultiLineEdit::lf), c.answer) << c.what;
    EXPECT_EQ(bytesOf(edit->text()), c.inserted) << c.what;
    if (c.bytes.empty()) {
      // An empty file must not lead to an import of length 0.
      for (const auto& m : mleMessages(*edit))
        EXPECT_NE(m.msg, MLM_IMPORT) << "nothing imported";
    }
  }

  // A file that is no regular file ends before the size it shows.
  edit->removeAll();
  // The folder can be opened for reading but yields no bytes, so the import must end there with 0
  // and not wait for the size it was told.
  EXPECT_EQ(edit->importFromFile(folder.string().c_str()), 0u);

  expectNamedError<IAccessError>([&] { edit->importFromFile(path("missing").c_str()); }, "fopen");
  // A null name fails in the same way as a missing file, with an exception naming fopen.
  expectNamedError<IAccessError>([&] { edit->importFromFile(nullptr); }, "fopen");
}

TEST_F(MultiLineEditTest, AnImportPastTheLimitStopsAtTheChunkThatPassesIt)
{
  auto edit = editor();
  const std::string content = patterned(3000);
  writeFile("3000", content);
  // Two chunks make 2048 and fit. The third would make 3000, so it is refused as a whole and not
  // cut to the 452 that are left.
  edit->setLimit(2500);
  // Compared after the exception, to show that the failing import still closed its file.
  const size_t filesOpen = openFileCount();
  nexa::sim::startSpy(edit->handle());
  expectLibraryError([&] { edit->importFromFile(path("3000").c_str(), IMultiLineEdit::lf); }, 57,
                     "imle", "IMultiLineEdit::import(long*,unsigned long)");
  EXPECT_EQ(mleMessageIds(*edit).back(), MLM_ENABLEREFRESH) << "drawing on again";
  EXPECT_EQ(bytesOf(edit->text()), content.substr(0, 2048)) << "earlier chunks stay";
  EXPECT_EQ(openFileCount(), filesOpen) << "the file closed";
  // With no buffer set there is nothing to import, so the answer is 0. A leftover address would
  // point into memory that the failed import has already given up.
  long probe = 0;
  EXPECT_EQ(edit->import(&probe, 1), 0u) << "the window keeps no address of the failed chunk";

  // The text already holds 2048 characters, so a limit of 2000 is refused and the old one remains.
  expectNamedError<IAccessError>([&] { edit->setLimit(2000); }, "MLM_SETTEXTLIMIT");
  EXPECT_EQ(edit->limit(), 2500u);
  long offset = 0;
  char bytes[500] = {};
  // The window keeps the buffer's address, so the array has to live until the last import that
  // uses it.
  edit->setImportExportBuffer(bytes, sizeof bytes);
  // 2048 + 452 is exactly 2500: reaching the limit is allowed. The offset moves on by what was
  // imported, and one byte more is an error.
  EXPECT_EQ(edit->import(&offset, 452), 452u);
  EXPECT_EQ(offset, 452);
  expectLibraryError([&] { edit->import(&offset, 1); }, 57, "imle",
                     "IMultiLineEdit::import(long*,unsigned long)");
  EXPECT_EQ(edit->textLength(), 2500u) << "nothing imported";
  edit->setLimit(0xFFFFFFFF);
  EXPECT_EQ(edit->limit(), 0xFFFFFFFFu);
  EXPECT_EQ(edit->import(&offset, 1), 1u) << "no limit: never refused";
}

TEST_F(MultiLineEditTest, ExportingFiles)
{
  auto edit = editor();
  // Content that would be lost if the file were opened for writing before the length was checked.
  writeFile("existing", "keep me");
  EXPECT_EQ(edit->exportToFile(path("existing").c_str()), 0);
  EXPECT_EQ(readFile("existing"), "keep me") << "an empty editor leaves the file alone";

  edit->insert("one\ntwo", 0, IMultiLineEdit::lf);
  // The answer is 7, though the file has an eighth byte, the closing 0x1A. The earlier content is
  // replaced, not added to.
  EXPECT_EQ(edit->exportToFile(path("existing").c_str(), IMultiLineEdit::lf), 7);
  EXPECT_EQ(readFile("existing"), std::string("one\ntwo\x1A"));
  EXPECT_EQ(edit->exportToFile(path("crlf").c_str(), IMultiLineEdit::crLf), 8);
  EXPECT_EQ(readFile("crlf"), std::string("one\r\ntwo\x1A"));

  // Offsets 2 to 4 are "e", the line end and "t", three characters that become four bytes with CR
  // LF.
  edit->selectRange(IRange(2, 4));
  EXPECT_EQ(edit->exportSelectedTextToFile(path("selection").c_str(), IMultiLineEdit::crLf), 4);
  EXPECT_EQ(readFile("selection"), std::string("e\r\nt\x1A"));

  // Back in: what was written is what comes back.
  edit->removeAll();
  // The closing 0x1A is dropped on the way in, so 8 bytes are counted out of the file's 9.
  EXPECT_EQ(edit->importFromFile(path("crlf").c_str(), IMultiLineEdit::crLf), 8u);
  EXPECT_EQ(bytesOf(edit->text()), "one\r\ntwo");

  // Export reports failure in its return value, where import raises: -1 when the file cannot be
  // opened, which includes a folder and a null name.
  EXPECT_EQ(edit->exportToFile(path("no/such/folder").c_str()), -1);
  EXPECT_EQ(edit->exportToFile(folder.string().c_str()), -1) << "a folder";
  EXPECT_EQ(edit->exportFile(nullptr, false), -1);
  // The device exists on Linux and accepts the opening but fails each write for lack of space. So
  // little text stays in the stream's buffer until the file is closed, which is why the close has
  // to be checked; -2 tells this from a file that never opened.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(edit->exportToFile("/dev/full"), -2) << "the write fails when the file closes";
  }
}

TEST_F(MultiLineEditTest, FileNamesAreTheSystemsDrivePaths)
{
  // The names the file dialog answers: a drive path, mapped onto the host
  // as every file of the system is.
  const std::string drive = "C:\\IMLE" + std::to_string(::getpid());
  const std::filesystem::path host = nexa::sim::hostPath(drive.c_str());
  std::filesystem::create_directories(host);
  auto edit = editor();
  edit->insert("one\ntwo", 0, IMultiLineEdit::lf);
  EXPECT_EQ(edit->exportToFile((drive + "\\NOTE.TXT").c_str(), IMultiLineEdit::lf), 7);
  // Read through the host's file system and not through the editor, so a mapping that was wrong
  // the same way in both directions would be noticed.
  std::ifstream written(host / "NOTE.TXT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), std::string("one\ntwo\x1A"));
  edit->removeAll();
  EXPECT_EQ(edit->importFromFile((drive + "\\NOTE.TXT").c_str(), IMultiLineEdit::lf), 7u);
  EXPECT_EQ(bytesOf(edit->text()), "one\ntwo");
  EXPECT_EQ(edit->exportToFile((drive + "\\NOFOLDER\\NOTE.TXT").c_str()), -1);
  expectNamedError<IAccessError>([&] { edit->importFromFile((drive + "\\MISSING.TXT").c_str()); }, "fopen");
  // The fixture's clean-up does not know this folder, so the test removes it itself.
  std::filesystem::remove_all(host);
}

// ---- Font and colours ----

TEST_F(MultiLineEditTest, SetFontSendsACopyOfTheFontsRecord)
{
  auto edit = editor();
  // Set before the font is made, with different values across and down, so that mixing up the two
  // would show in the sizes below.
  nexa::sim::setFontResolution(120, 144);
  IFont font("Helv", 10);
  font.setOutline();
  ASSERT_TRUE(font.isBitmap());
  // A full copy, to prove after setFont() that the flags added for the window did not find their
  // way into the caller's font.
  const FATTRS before = font.fontAttributes();
  edit->setFont(font);
  // The resolution is shared by the whole simulator and goes back as soon as the font has been
  // sent.
  nexa::sim::setFontResolution(96, 96);
  EXPECT_EQ(std::memcmp(&before, &font.fontAttributes(), sizeof before), 0) << "the caller's font";

  FATTRS sent{};
  // Asks the window itself for its font record, so the check covers what arrived and not what the
  // library remembers.
  edit->handle().sendEvent(MLM_QUERYFONT, reinterpret_cast<std::uintptr_t>(&sent), 0);
  EXPECT_STREQ(sent.szFacename, before.szFacename);
  // 10 points at 144 per inch are 20 pixels. The width uses the horizontal 120, and 1200 / 72 is
  // cut to 16.
  EXPECT_EQ(sent.lMaxBaselineExt, 10 * 144 / 72);
  EXPECT_EQ(sent.lAveCharWidth, 10 * 120 / 72);
  EXPECT_EQ(sent.fsFontUse, before.fsFontUse | 0x4 | 0x8) << "outline emphasis, bitmap font";
  EXPECT_EQ(edit->visibleLines(), static_cast<unsigned long>(edit->editRegionHeight() / 20));

  nexa::sim::refuseNextMessage(mleClass, MLM_SETFONT, 0,
                               NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_PARAMETER));
  expectNamedError<IAccessError>([&] { edit->setFont(font); }, "MLM_SETFONT");
}

TEST_F(MultiLineEditTest, ColourAreas)
{
  auto edit = editor();
  auto sys = [](LONG index) { return static_cast<unsigned long>(WinQuerySysColor(HWND_DESKTOP, index, 0)); };
  // Pairs of colour index and value. The two text colours are made unalike, or reading the wrong
  // one would go unnoticed.
  const LONG distinct[] = {SYSCLR_WINDOWTEXT, 0x010101, SYSCLR_OUTPUTTEXT, 0x020202};
  WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 4, distinct);
  EXPECT_EQ(edit->color(Area::foreground).rgbValue(), sys(SYSCLR_WINDOWTEXT));
  EXPECT_EQ(edit->color(Area::background).rgbValue(), sys(SYSCLR_ENTRYFIELD));
  // With no colour set, the foreground follows the editing state: a read-only edit answers the
  // output text colour.
  edit->disableEditing();
  EXPECT_EQ(edit->color(Area::foreground).rgbValue(), sys(SYSCLR_OUTPUTTEXT)) << "read-only";
  const LONG restore[] = {SYSCLR_WINDOWTEXT, 0, SYSCLR_OUTPUTTEXT, 0};
  // System colours outlive the test, so both are set back to black.
  WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 4, restore);

  struct Case {
    Area area;
    ULONG presParam;
  } cases[] = {{Area::foreground, PP_FOREGROUNDCOLOR},
               {Area::background, PP_BACKGROUNDCOLOR},
               {Area::border, PP_BORDERCOLOR}};
  for (const Case& c : cases) {
    // The red part comes from the parameter's number, so each area gets its own colour and a
    // mix-up of two areas would show.
    const IColor set(static_cast<unsigned char>(c.presParam), 20, 30);
    edit->setColor(c.area, set);
    ULONG rgb = 0;
    // Read from the window as a presentation parameter; 4 is the size of the stored colour.
    EXPECT_EQ(WinQueryPresParam(edit->handle(), c.presParam, 0, nullptr, sizeof rgb, &rgb, 0), 4u);
    EXPECT_EQ(rgb, set.rgbValue());
  }
  EXPECT_EQ(edit->color(Area::foreground).rgbValue(), IColor(static_cast<unsigned char>(PP_FOREGROUNDCOLOR), 20, 30).rgbValue());
  // The border's colour can be set but not asked for. An area outside the enumeration is refused
  // by both the query and the setter's own check.
  expectLibraryError([&] { edit->color(Area::border); }, 39, "imle",
                     "IMultiLineEdit::color(ColorArea) const");
  expectLibraryError([&] { edit->setColor(Area(3), IColor(0, 0, 0)); }, 39, "imle",
                     "IMultiLineEdit::setColor(ColorArea,const IColor&)");
}

// ---- Undo, switches and refused messages ----

TEST_F(MultiLineEditTest, UndoAndTheSwitches)
{
  auto edit = editor();
  edit->setText("abc");
  edit->setCursorPosition(3);
  edit->insert("d", 0, IMultiLineEdit::lf);
  EXPECT_TRUE(edit->isUndoable());
  edit->undo();
  EXPECT_EQ(edit->text(), IString("abc"));
  // One step is remembered, and undoing it makes the undoing itself the next step, so a second
  // call brings "d" back.
  edit->undo();
  EXPECT_EQ(edit->text(), IString("abcd")) << "undoing the undo";
  edit->handle().sendEvent(MLM_RESETUNDO, 0, 0);
  EXPECT_FALSE(edit->isUndoable());
  nexa::sim::startSpy(edit->handle());
  // With nothing to undo, the window's answer leads to a reset of the undo state, and the text is
  // left alone.
  edit->undo();
  EXPECT_EQ(mleMessageIds(*edit), (std::vector<ULONG>{MLM_UNDO, MLM_RESETUNDO}));
  EXPECT_EQ(edit->text(), IString("abcd"));

  EXPECT_TRUE(edit->isChanged());
  edit->resetChangedFlag();
  EXPECT_FALSE(edit->isChanged());
  edit->setChangedFlag();
  EXPECT_TRUE(edit->isChanged());
  edit->disableEditing();
  EXPECT_TRUE(edit->isReadOnly());
  edit->enableEditing();
  EXPECT_FALSE(edit->isReadOnly());
  edit->disableWordWrap();
  EXPECT_FALSE(edit->isWordWrap());
  edit->enableWordWrap();
  EXPECT_TRUE(edit->isWordWrap());
  // An ordinary tab width is accepted without an exception, which shows that the failure after it
  // is due to the value.
  edit->setTab(32);
  expectNamedError<IAccessError>([&] { edit->setTab(0xFFFFFFFFu); }, "MLM_SETTABSTOP");

  constexpr ERRORID refusal = NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_PARAMETER);
  // paste() raises its own error when the clipboard has no text, so there must be some for the
  // message to be sent at all.
  nexa::sim::putClipboardText("x");
  // The reply that means failure differs from message to message: 0 for most, 1 for the text limit
  // and -1 for the tab stop. The last row shows that discard() works through MLM_CLEAR.
  struct Case {
    ULONG msg;
    MRESULT reply;
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {MLM_SETWRAP, 0, "MLM_SETWRAP", [&] { edit->enableWordWrap(); }},
      {MLM_SETTEXTLIMIT, 1, "MLM_SETTEXTLIMIT", [&] { edit->setLimit(100); }},
      {MLM_SETTABSTOP, static_cast<MRESULT>(-1), "MLM_SETTABSTOP", [&] { edit->setTab(8); }},
      {MLM_SETFIRSTCHAR, 0, "MLM_SETFIRSTCHAR", [&] { edit->setTop(0); }},
      {MLM_CUT, 0, "MLM_CUT", [&] { edit->cut(); }},
      {MLM_COPY, 0, "MLM_COPY", [&] { edit->copy(); }},
      {MLM_PASTE, 0, "MLM_PASTE", [&] { edit->paste(); }},
      {MLM_CLEAR, 0, "MLM_CLEAR", [&] { edit->discard(); }},
  };
  for (const Case& c : cases) {
    // Cut, copy and discard check for a selection first and would stop with another error without
    // one. It is made before the refusal is armed.
    edit->selectRange(IRange(0, 1));
    nexa::sim::refuseNextMessage(mleClass, c.msg, c.reply, refusal);
    try {
      c.act();
      ADD_FAILURE() << "no exception for " << c.name;
    } catch (const IAccessError& e) {
      // The exception's text begins with the message's name and a colon, and its error id is the
      // one given with the refusal.
      EXPECT_EQ(std::string(e.text()).rfind(std::string(c.name) + ":", 0), 0u) << e.text();
      EXPECT_EQ(e.errorId(), PMERR_INVALID_PARAMETER) << c.name;
      EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "imle");
    }
  }
  EXPECT_EQ(edit->text(), IString("abcd")) << "nothing reached the window";
}

TEST_F(MultiLineEditTest, AnUndoThatNoLongerFitsTheLimitIsRefusedAndForgotten)
{
  auto edit = editor();
  edit->setText("abcdef");
  // Deletes "cd", leaving four characters. Undoing that would make six, one more than the limit of
  // 5 set next.
  edit->handle().sendEvent(MLM_DELETE, 2, 2);
  edit->setLimit(5);
  // Cleared first, so that a flag set afterwards could only come from the undo.
  edit->resetChangedFlag();
  edit->undo();
  EXPECT_EQ(edit->text(), IString("abef"));
  EXPECT_FALSE(edit->isChanged());
  // The step that cannot be taken is dropped, so the user is not offered it again.
  EXPECT_FALSE(edit->isUndoable());
}

// ---- The clipboard and a scripted user ----

class EditRecorder : public IEditHandler {
public:
  std::vector<unsigned long> codes;

protected:
  Boolean edit(IControlEvent& event) override
  {
    // Notes the code and returns false, so the event is not claimed as handled and the edit
    // behaves as it would without a recorder.
    codes.push_back(event.notifyCode());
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
  // Both focus events go into one list, so their order can be checked along with their codes.
  Boolean lostFocus(IControlEvent& event) override
  {
    codes.push_back(event.notifyCode());
    return false;
  }
};

TEST_F(MultiLineEditTest, AScriptedUserTypesCutsAndPastes)
{
  // The second editor exists to take the focus away at the end.
  auto edit = editor();
  auto other = editor(IMultiLineEdit::defaultStyle(), 6);
  EditRecorder edits;
  FocusRecorder focus;
  edits.handleEventsFor(edit.get());
  focus.handleEventsFor(edit.get());
  // Typing puts keys in the queue; pumping lets the edit act on them, so the text can be checked
  // right after the call.
  auto typing = [](const char* text) {
    nexa::sim::typeText(text);
    nexa::sim::pumpMessages();
  };
  auto key = [](ULONG virtualKey, ULONG shift = 0) {
    nexa::sim::pressKey(virtualKey, 0, 0, shift);
    nexa::sim::pumpMessages();
  };

  EXPECT_FALSE(ITextControl::clipboardHasTextFormat());
  // The clipboard is empty here, so paste() must raise before it asks the window for anything.
  expectLibraryError([&] { edit->paste(); }, 1, "imle", "IMultiLineEdit::paste()");
  edit->setFocus();
  typing("hello world\nbye");
  EXPECT_EQ(bytesOf(edit->text()), "hello world\nbye") << "Enter: a line end of the format (lf)";
  // The cursor is behind "bye". Up and End bring it behind "world", and five steps left with Shift
  // select that word.
  key(VK_UP);
  key(VK_END);
  for (int i = 0; i < 5; ++i)
    key(VK_LEFT, KC_SHIFT);
  EXPECT_EQ(bytesOf(edit->selectedText()), std::string("world") + '\0');
  key(VK_DELETE, KC_SHIFT);  // cut
  EXPECT_EQ(bytesOf(edit->text()), "hello \nbye");
  EXPECT_EQ(nexa::sim::clipboardText(), "world");
  // To the start of the text, so the paste puts "world" before "hello".
  key(VK_HOME, KC_CTRL);
  key(VK_INSERT, KC_SHIFT);  // paste
  EXPECT_EQ(bytesOf(edit->text()), "worldhello \nbye");

  // The program's clipboard operations on the user's selection.
  edit->selectRange(IRange(0, 4));
  edit->copy();
  edit->setCursorPosition(edit->textLength());
  edit->paste();
  EXPECT_EQ(bytesOf(edit->text()), "worldhello \nbyeworld");
  // Offsets 5 to 9 are "hello". The cut replaces the "world" that copy() had left in the
  // clipboard.
  edit->selectRange(IRange(5, 9));
  edit->cut();
  EXPECT_EQ(bytesOf(edit->text()), "world \nbyeworld");
  EXPECT_EQ(nexa::sim::clipboardText(), "hello");

  edit->removeAll();
  // An empty insertion changes no text but sets the format, so that the Enter typed next becomes
  // CR LF.
  edit->insert("", 0, IMultiLineEdit::crLf);
  typing("a\tb\n");
  EXPECT_EQ(bytesOf(edit->text()), "a\tb\r\n") << "Tab and a line end of the format (crLf)";
  edit->disableEditing();
  typing("z");
  EXPECT_EQ(bytesOf(edit->text()), "a\tb\r\n") << "read-only";
  // Moving the focus ends the recorded pair: code 8 for getting it, 9 for losing it.
  other->setFocus();

  EXPECT_FALSE(edits.codes.empty());
  EXPECT_EQ(edits.codes, std::vector<unsigned long>(edits.codes.size(), 7)) << "code 7 only";
  // 15 characters typed, a cut, a paste, the program's paste and cut,
  // removeAll, then four characters.
  EXPECT_EQ(edits.codes.size(), 15u + 4u + 1u + 4u);
  EXPECT_EQ(focus.codes, (std::vector<unsigned long>{8, 9}));
  // The recorders are declared after the edit and so are destroyed before it; they are detached
  // while both sides still exist.
  edits.stopHandlingEventsFor(edit.get());
  focus.stopHandlingEventsFor(edit.get());
}

TEST_F(MultiLineEditTest, IgnoreTabPassesTabToTheOwner)
{
  auto edit = editor(IMultiLineEdit::classDefaultStyle | IMultiLineEdit::ignoreTab);
  edit->setFocus();
  // The spy watches the owner and not the edit, since the question is where the Tab goes.
  nexa::sim::startSpy(frame().handle());
  nexa::sim::typeText("a\tb");
  nexa::sim::pumpMessages();
  EXPECT_EQ(edit->text(), IString("ab"));
  bool tabSeen = false;
  // The upper 16 bits of the second parameter hold the virtual key.
  for (const auto& m : nexa::sim::readSpy(frame().handle()))
    tabSeen |= m.msg == WM_CHAR && ((m.mp2 >> 16) & 0xFFFF) == VK_TAB;
  EXPECT_TRUE(tabSeen);
}

// A find has selected a word (21 to 24, inclusive): Right and Left without
// Shift leave the cursor at the selection's end or start and take the
// selection away, so that what is typed next goes there; Shift extends it.
// The keys go one by one, and typed ahead.
TEST_F(MultiLineEditTest, RightAndLeftWithASelectionStartFromItsEnds)
{
  // The line end counts as two, so "find" starts at 12 and "LINE" at 21. With Shift and Right the
  // selection also takes in the blank, and the "!" replaces all five characters.
  struct Case {
    ULONG virtualKey, shift;
    const char* text;  // after "!" is typed
    const char* what;
  } cases[] = {
      {VK_RIGHT, 0, "first line\r\nfind the LINE! here", "Right: at the selection's end"},
      {VK_LEFT, 0, "first line\r\nfind the !LINE here", "Left: at its start"},
      {VK_RIGHT, KC_SHIFT, "first line\r\nfind the !here", "Shift+Right selects one more"},
  };
  auto edit = editor();
  edit->setFocus();
  // In the second round the arrow and the "!" are both waiting before any message is handled, so
  // the result must not depend on a pause between them.
  for (bool typedAhead : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (typedAhead ? ", typed ahead" : ""));
      // Sets the text anew, as the case before has changed it; the offsets of the selection hold
      // for this text alone.
      edit->setText("first line\r\nfind the LINE here");
      edit->selectRange(IRange(21, 24));
      ASSERT_EQ(bytesOf(edit->selectedText()), std::string("LINE") + '\0');
      nexa::sim::pressKey(c.virtualKey, 0, 0, c.shift);
      // Looking at the selection between the keys is possible just when they are pumped one by
      // one.
      if (!typedAhead) {
        nexa::sim::pumpMessages();
        EXPECT_EQ(edit->hasSelectedText(), c.shift != 0) << "the selection goes without Shift";
      }
      nexa::sim::typeText("!");
      nexa::sim::pumpMessages();
      EXPECT_EQ(bytesOf(edit->text()), c.text);
    }
  }
}

}  // namespace
