// The notebook: creation, styles, page settings, page assembly, cursors and
// sizes, refused messages, the page handler's events and the help handler.
#include "ctlfix.hpp"
#include "evtfix.hpp"

#include <iframe.hpp>
#include <ihelpwin.hpp>
#include <inotebk.hpp>
#include <ipagehdr.hpp>

#include <nexa/gpi.h>

#include <cstring>
#include <functional>
#include <optional>

using namespace evtfix;

namespace {

using Settings = INotebook::PageSettings;

// The pointer's own value is passed on, not the characters it would point at, so this suits class
// constants such as WC_NOTEBOOK and not a class name held in a string.
ULONG classId(PCSZ cls)
{
  return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(cls));
}

// Keeps the log's order but drops the parameters. A test that needs mp1 or mp2, such as the
// creation test, has to walk the log itself.
std::vector<ULONG> messagesTo(HWND window, const std::vector<nexa::sim::SpiedMessage>& log)
{
  std::vector<ULONG> messages;
  for (const auto& m : log)
    if (m.window == window)
      messages.push_back(m.msg);
  return messages;
}

class NotebookTest : public EventTest {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    // A plain pointer to a window that this fixture does not delete. At 600 by 400 it leaves room
    // for the whole notebook, which ends at 410, 310.
    owner = &makeWindow(HWND_DESKTOP, 0, 0, 600, 400);
  }
  std::unique_ptr<INotebook> makeNotebook(const INotebook::Style& style = INotebook::defaultStyle())
  {
    // The rectangle is given by two corners, so the notebook is 400 by 300. The drawing and click
    // tests repeat that size in the RECTL they hand to BKM_CALCPAGERECT, and must change along
    // with it. The owner window is both parent and owner, so the page handler tests attach their
    // handlers there.
    return std::make_unique<INotebook>(5, owner, owner, IRectangle(10, 10, 410, 310), style);
  }
  IWindow* owner = nullptr;
};

TEST_F(NotebookTest, CreationSetsTheStyleAndTheThreeSizesInOrder)
{
  // The notebook has no handle yet, so the spy starts with window 0 and the log is narrowed to the
  // notebook's handle afterwards.
  nexa::sim::startSpy(0);
  auto book = makeNotebook();
  const auto log = nexa::sim::stopSpy(0);
  // This is WS_VISIBLE (0x80000000), the tab text bit 0x8000 and the orientation byte 0x11, the
  // first entry of the orientation table below.
  EXPECT_EQ(book->style(), 0x80008011u);
  std::vector<nexa::sim::SpiedMessage> dimensions;
  for (const auto& m : log)
    if (m.window == book->handle().handleValue() && m.msg == BKM_SETDIMENSIONS)
      dimensions.push_back(m);
  ASSERT_EQ(dimensions.size(), 3u);
  EXPECT_EQ(dimensions[0].mp2, BKA_PAGEBUTTON);
  // The width is in the low word and the height in the high word: a page button is 30 wide and 20
  // high, a tab 50 wide and 30 high. The click test further down counts on these tab sizes.
  EXPECT_EQ(dimensions[0].mp1, (20u << 16) | 30u);
  EXPECT_EQ(dimensions[1].mp2, BKA_MAJORTAB);
  EXPECT_EQ(dimensions[1].mp1, (30u << 16) | 50u);
  EXPECT_EQ(dimensions[2].mp2, BKA_MINORTAB);
  EXPECT_EQ(dimensions[2].mp1, (30u << 16) | 50u);

  HWND plain = WinCreateWindow(owner->handle().handleValue(), WC_NOTEBOOK, "", 0, 0, 0, 100, 100,
                               0, HWND_TOP, 9, nullptr, nullptr);
  nexa::sim::startSpy(plain);
  auto adopted = std::make_unique<INotebook>(IWindowHandle(plain));
  EXPECT_TRUE(messagesTo(plain, nexa::sim::stopSpy(plain)).empty()) << "adopting sends nothing";
  // The wrapper goes before the window, so no INotebook object is left holding a destroyed handle.
  adopted.reset();
  WinDestroyWindow(plain);
}

TEST_F(NotebookTest, NullParentsAssertAndMakeNoWindow)
{
  // Compared again at the very end, so it covers all four failed constructions: the parent has to
  // be checked before any window is created.
  const ULONG before = nexa::sim::liveWindowCount();
  expectLibraryError([] { INotebook book(1, nullptr, nullptr, IRectangle(0, 0, 10, 10)); }, 1,
                     "inotebk",
                     "INotebook::INotebook(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)");
  expectLibraryError([] { INotebook book(1, nullptr); }, 1, "inotebk",
                     "INotebook::INotebook(unsigned long,IWindow*)");
  try {
    INotebook book(1, nullptr, nullptr, IRectangle(0, 0, 10, 10));
  } catch (const IException& e) {
    // The text is the asserted expression as spelled in the source, spaces included, and it
    // differs between the two constructors: "parent!=0" here, "parentAndOwner != 0" below.
    // Rewording either condition breaks this check.
    EXPECT_NE(std::strstr(e.text(), "parent!=0"), nullptr) << e.text();
  }
  try {
    INotebook book(1, nullptr);
  } catch (const IException& e) {
    EXPECT_NE(std::strstr(e.text(), "parentAndOwner != 0"), nullptr) << e.text();
  }
  EXPECT_EQ(nexa::sim::liveWindowCount(), before);
}

TEST_F(NotebookTest, OrientationWritesTheLowByteAndReadsItBack)
{
  auto book = makeNotebook();
  // Indexed by the enumerator's value, so the order of Orientation matters. Each entry joins one
  // bit from the upper four with one from the lower four. The setter must therefore replace the
  // whole byte: going from 0x14 to 0x22 by adding bits alone would give 0x36.
  const unsigned long bits[] = {0x11, 0x14, 0x22, 0x28, 0x44, 0x48, 0x81, 0x82};
  for (int o = 0; o <= INotebook::tabsBottomPagesBottomLeft; ++o) {
    book->setOrientation(static_cast<INotebook::Orientation>(o));
    EXPECT_EQ(book->style() & 0xFFu, bits[o]) << o;
    EXPECT_EQ(book->style() & ~0xFFul, 0x80008000u) << "other bits kept, " << o;
    EXPECT_EQ(book->orientation(), o);
  }
  // A cleared low byte matches none of the eight patterns. The getter still answers with an
  // orientation here instead of raising an error.
  book->setStyle(book->style() & ~0xFFul);
  EXPECT_EQ(book->orientation(), INotebook::tabsBottomPagesBottomRight) << "no major-tab bit";
  // Eight is one past the last enumerator that the loop above accepts.
  expectLibraryError([&] { book->setOrientation(static_cast<INotebook::Orientation>(8)); }, 39,
                     "inotebk", "INotebook::setOrientation(Orientation)");
}

TEST_F(NotebookTest, BindingTabShapeAndAlignmentsAsTables)
{
  auto book = makeNotebook();
  // The binding is a single bit: spiral sets 0x400 and solid is its absence.
  book->setBinding(INotebook::spiral);
  EXPECT_EQ(book->style() & 0x400u, 0x400u);
  EXPECT_EQ(book->binding(), INotebook::spiral);
  book->setBinding(INotebook::solid);
  EXPECT_EQ(book->style() & 0x400u, 0u);
  EXPECT_EQ(book->binding(), INotebook::solid);

  struct Case {
    int value;
    // Each property has a field of two bits: 0x300 for the shape, 0x3000 for the status text and
    // 0xC000 for the tab text. Together they make the mask 0xF300 used below, which leaves out the
    // binding's 0x400.
    unsigned long shapeBits, statusBits, tabBits;
  } cases[] = {{0, 0, 0, 0}, {1, 0x100, 0x1000, 0x4000}, {2, 0x200, 0x2000, 0x8000}};
  // One notebook serves all rows, so each setter must also clear its old bits. Value 1 gives
  // 0x5100 and value 2 gives 0xA200; if the old bits stayed, the last row would read 0xF300.
  for (const Case& c : cases) {
    book->setTabShape(static_cast<INotebook::TabShape>(c.value));
    book->setStatusTextAlignment(static_cast<INotebook::TextAlignment>(c.value));
    book->setTabTextAlignment(static_cast<INotebook::TextAlignment>(c.value));
    EXPECT_EQ(book->style() & 0xF300u, c.shapeBits | c.statusBits | c.tabBits) << c.value;
    EXPECT_EQ(book->tabShape(), c.value);
    EXPECT_EQ(book->statusTextAlignment(), c.value);
    EXPECT_EQ(book->tabTextAlignment(), c.value);
  }
  // Taken after the last row, when all three fields are non-zero, so a setter that cleared its
  // field before checking the value would show up here.
  const unsigned long style = book->style();
  expectLibraryError([&] { book->setTabShape(static_cast<INotebook::TabShape>(3)); }, 39, "inotebk",
                     "INotebook::setTabShape(TabShape)");
  EXPECT_EQ(book->style(), style) << "a refused value changes nothing";
}

TEST_F(NotebookTest, NotebookColoursGoToTheControlAndAnswerTheirDefaults)
{
  auto book = makeNotebook();
  book->setColor(INotebook::majorTabBackground, IColor(10, 20, 30));
  // Red is the highest byte: 10, 20, 30 becomes 0x0A141E.
  EXPECT_EQ(nexa::sim::notebookColor(book->handle().handleValue(), BKA_BACKGROUNDMAJORCOLOR),
            std::optional<ULONG>(0x0A141Eu));
  // The colour set above has reached the control, yet the getter answers the library's default for
  // this area. Code that needs the colour later must remember it itself.
  EXPECT_EQ(book->color(INotebook::majorTabBackground).rgbValue(),
            IGUIColor(IGUIColor::notebookPageBackground).rgbValue())
      << "the notebook colours cannot be read back";
  EXPECT_EQ(book->color(INotebook::border).rgbValue(), IGUIColor(IGUIColor::windowFrame).rgbValue());
  book->setColor(INotebook::foreground, IColor(1, 2, 3));
  // Unlike the tab colour above, the foreground is read back as it was set.
  EXPECT_EQ(book->color(INotebook::foreground).rgbValue(), 0x010203u);
  expectLibraryError([&] { book->color(static_cast<INotebook::ColorArea>(9)); }, 39, "inotebk",
                     "INotebook::color(ColorArea) const");
}

TEST(NotebookPageSettings, AttributesInferredFromTextsAndBitmaps)
{
  struct Case {
    const char* what;
    const char* tab;
    const char* status;
    Settings::Attribute given;
    // The bits are 0x01 for status text, 0x40 for a major tab, 0x80 for a minor tab and 0x100 for
    // automatic page size. A tab text brings in the major tab only when no tab kind was given, so
    // "both texts, minor" is 0x80 + 0x01 = 0x81, not 0xC1.
    unsigned long expected;
  } cases[] = {
      {"tab text only", "Tab", nullptr, Settings::noAttribute, 0x40},
      {"both texts, minor", "Tab", "Status", Settings::minorTab, 0x81},
      {"no texts", nullptr, nullptr, Settings::noAttribute, 0},
      {"status and auto size", nullptr, "Status", Settings::autoPageSize, 0x101},
      {"tab text and a major tab", "Tab", nullptr, Settings::majorTab, 0x40},
  };
  for (const Case& c : cases) {
    const Settings settings(c.tab, c.status, c.given);
    EXPECT_EQ(settings.attributes(), c.expected) << c.what;
    // A null text is stored as an empty string, so reading it back never yields null.
    EXPECT_STREQ(static_cast<const char*>(settings.tabText()), c.tab ? c.tab : "") << c.what;
  }
  // A null bitmap handle counts as no bitmap and so brings in no tab attribute, just as a null
  // text does.
  EXPECT_EQ(Settings(IBitmapHandle(0), nullptr, Settings::noAttribute).attributes(), 0u);
  Settings::Attribute bits(Settings::majorTab);
  EXPECT_EQ((bits |= Settings::statusTextOn).asUnsignedLong(), 0x41u);
}

TEST_F(NotebookTest, PagesInOrderWithTextsDataAndCounts)
{
  auto book = makeNotebook();
  EXPECT_TRUE(book->isEmpty());
  // The four calls build the order first, between, second, third. Handles, not positions, name the
  // neighbours, so the later insertions do not disturb the earlier handles.
  const IPageHandle second = book->addLastPage(Settings("Two", "status two", Settings::noAttribute));
  const IPageHandle first = book->addFirstPage(Settings("One", nullptr, Settings::noAttribute));
  const IPageHandle third = book->addPageAfter(Settings(Settings::minorTab), second);
  const IPageHandle between = book->addPageBefore(Settings(), second);
  EXPECT_EQ(book->totalPages(), 4u);
  EXPECT_EQ(book->firstPage(), first);
  EXPECT_EQ(book->nextPage(first), between);
  EXPECT_EQ(book->nextPage(between), second);
  EXPECT_EQ(book->lastPage(), third);
  // Stepping off either end, or starting from a null handle, gives a null handle and no error. A
  // handle of a removed page is different and raises an error, as the end of this test shows.
  EXPECT_EQ(book->previousPage(first), IPageHandle());
  EXPECT_EQ(book->nextPage(IPageHandle()), IPageHandle());
  EXPECT_EQ(book->topPage(), second) << "the first page added stays on top";
  // The count starts with the given page and stops before the tab page: first and between make 2.
  // From second to the minor tab of third it is 1. To the end there is no tab to stop at, so
  // between, second and third make 3.
  EXPECT_EQ(book->pagesToMajorTab(first), 2u);
  EXPECT_EQ(book->pagesToMinorTab(second), 1u);
  EXPECT_EQ(book->pagesToEnd(between), 3u);

  book->setUserData(second, 77);
  const Settings read = book->pageSettings(second);
  EXPECT_STREQ(static_cast<const char*>(read.tabText()), "Two");
  EXPECT_STREQ(static_cast<const char*>(read.statusText()), "status two");
  EXPECT_EQ(read.userData(), 77u);
  // The page was added with noAttribute. Its two texts brought in 0x40 and 0x01, and the control
  // reports both.
  EXPECT_EQ(read.attributes(), 0x41u);

  book->turnToPage(first);
  EXPECT_EQ(book->topPage(), first);
  // The section is second, which has the major tab, and third, which has only a minor one. The two
  // pages before it stay.
  book->removeTabSection(second);
  EXPECT_EQ(book->totalPages(), 2u) << "the section runs to the next major tab: none";
  // The page between was made without any tab, so it cannot start a section. The call is refused
  // as a failed assertion, not as an access error.
  expectLibraryError([&] { book->removeTabSection(between); }, 1, "inotebk",
                     "INotebook::removeTabSection(const IPageHandle&)");
  book->removeAllPages();
  EXPECT_TRUE(book->isEmpty());
  // The handle in first outlived its page, and both calls report that instead of ignoring it. The
  // error names the message sent; for BKM_QUERYPAGEID the control's answer is appended, since that
  // message has its own code for bad parameters.
  expectNamedError<IAccessError>([&] { book->turnToPage(first); }, "BKM_TURNTOPAGE");
  expectNamedError<IAccessError>([&] { book->nextPage(first); }, "BKM_QUERYPAGEID:INVALID_PARAMETERS");
}

TEST_F(NotebookTest, PageWindowsGetTheNotebookAsOwnerAndKeepAutoSizes)
{
  auto book = makeNotebook();
  IWindow& other = makeWindow(HWND_DESKTOP, 0, 0, 50, 50);
  // A frame page window owned by another window becomes the notebook's.
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 120, 80,
                               other.handle().handleValue(), HWND_TOP, 1, nullptr, nullptr);
  IWindow framePage{IWindowHandle(frame)};
  // No tab or text is given here, only the automatic size, so the page's window must neither be
  // resized to the page area nor keep its former owner.
  book->addLastPage(Settings(Settings::autoPageSize), &framePage);
  EXPECT_EQ(WinQueryWindow(frame, QW_OWNER), book->handle().handleValue());
  EXPECT_EQ(framePage.size(), ISize(120, 80)) << "auto size keeps the window's size";
  // A plain window keeps the owner it has.
  IWindow& plain = makeWindow(book->handle().handleValue(), 0, 0, 30, 30, "EventTest", 0, 2,
                              other.handle().handleValue());
  const IPageHandle page = book->addLastPage(Settings(), &plain);
  EXPECT_EQ(WinQueryWindow(plain.handle().handleValue(), QW_OWNER), other.handle().handleValue());
  EXPECT_EQ(book->window(page), &plain);
  // The frame's page was added first and is on top until now. Turning the page has to hide one
  // window and show the other, and both are checked.
  book->turnToPage(page);
  EXPECT_TRUE(plain.isVisible());
  EXPECT_FALSE(framePage.isVisible()) << "only the top page's window shows";
  // The frame came from WinCreateWindow and is only wrapped by its handle, so the test destroys it
  // by hand.
  WinDestroyWindow(frame);
}

TEST_F(NotebookTest, RefusedPageWindowLeavesThePageWithoutItsTexts)
{
  auto book = makeNotebook();
  IWindow& page = makeWindow(book->handle().handleValue(), 0, 0, 30, 30);
  // Arms a single refusal: the next BKM_SETPAGEWINDOWHWND to a notebook is answered with 0 and the
  // given error code. It has to be set right before the call under test, or an earlier message
  // would use it up.
  nexa::sim::refuseNextMessage(classId(WC_NOTEBOOK), BKM_SETPAGEWINDOWHWND, 0, PMERR_INVALID_PARAMETER);
  expectNamedError<IAccessError>([&] { book->addLastPage(Settings("Tab", "Status", Settings::noAttribute), &page); },
                    "BKM_SETPAGEWINDOWHWND");
  // Adding a page takes several messages: insert the page, attach its window, then set the texts.
  // A refusal at the second step ends the call by exception, with the insertion not undone and the
  // texts not yet sent.
  ASSERT_EQ(book->totalPages(), 1u) << "the page stays";
  // The exception kept addLastPage from returning a handle, so the page has to be looked up.
  const Settings read = book->pageSettings(book->firstPage());
  EXPECT_STREQ(static_cast<const char*>(read.tabText()), "");
  EXPECT_STREQ(static_cast<const char*>(read.statusText()), "");
}

TEST_F(NotebookTest, StatusTextAlreadyShownSendsNothing)
{
  auto book = makeNotebook();
  const IPageHandle page = book->addLastPage(Settings(nullptr, "Ready", Settings::noAttribute));
  nexa::sim::startSpy(book->handle().handleValue());
  // The page has this text since it was added, so no setting message may follow; the next call,
  // with a new text, sends exactly one.
  book->setStatusText(page, "Ready");
  book->setStatusText(page, "Busy");
  const auto messages = messagesTo(book->handle().handleValue(), nexa::sim::stopSpy(book->handle().handleValue()));
  // Only the setting message is counted, so the notebook remains free to query the current text
  // for its comparison.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), BKM_SETSTATUSLINETEXT), 1);
  EXPECT_STREQ(static_cast<const char*>(book->pageSettings(page).statusText()), "Busy");
}

TEST_F(NotebookTest, TabBitmapsStayReferencedUntilTheNotebookGoes)
{
  auto book = makeNotebook();
  const IPageHandle page = book->addLastPage(Settings(Settings::majorTab));
  // Taken before either handle exists, so both bitmaps count as new.
  const ULONG before = nexa::sim::liveBitmapCount();
  {
    ISystemBitmapHandle one(ISystemBitmapHandle::checkBoxes);
    ISystemBitmapHandle two(ISystemBitmapHandle::sizeBox);
    book->setTabBitmap(page, one);
    book->setTabBitmap(page, two);
  }
  // The local handles are gone and the second bitmap has replaced the first on the tab, but the
  // first is still alive. Replacing a tab bitmap releases nothing; the references pile up until
  // the notebook object is destroyed.
  EXPECT_EQ(nexa::sim::liveBitmapCount(), before + 2) << "both kept by the notebook";
  book.reset();
  EXPECT_EQ(nexa::sim::liveBitmapCount(), before);
}

TEST_F(NotebookTest, RefusedMessagesChangeNoCountAndAddNoRecord)
{
  // Each row pairs a message with the call that sends it and the name its error must carry.
  // Actions with no use for the page still take it, so that one signature fits all rows.
  struct Case {
    ULONG msg;
    const char* text;
    std::function<void(INotebook&, IPageHandle)> action;
  } cases[] = {
      {BKM_INSERTPAGE, "BKM_INSERTPAGE", [](INotebook& b, IPageHandle) { b.addLastPage(Settings()); }},
      {BKM_DELETEPAGE, "BKM_DELETEPAGE", [](INotebook& b, IPageHandle p) { b.removePage(p); }},
      {BKM_SETTABBITMAP, "BKM_SETTABBITMAP",
       [](INotebook& b, IPageHandle p) { b.setTabBitmap(p, ISystemBitmapHandle(ISystemBitmapHandle::drive)); }},
      {BKM_SETTABTEXT, "BKM_SETTABTEXT", [](INotebook& b, IPageHandle p) { b.setTabText(p, "x"); }},
      {BKM_SETPAGEDATA, "BKM_SETPAGEDATA", [](INotebook& b, IPageHandle p) { b.setUserData(p, 1); }},
      {BKM_SETDIMENSIONS, "BKM_SETDIMENSIONS", [](INotebook& b, IPageHandle) { b.setMajorTabSize(ISize(1, 1)); }},
      {BKM_INVALIDATETABS, "BKM_INVALIDATETABS", [](INotebook& b, IPageHandle) { b.refreshTabs(); }},
      {BKM_CALCPAGERECT, "BKM_CALCPAGERECT", [](INotebook& b, IPageHandle) { b.pageSize(); }},
      {BKM_QUERYPAGECOUNT, "BKM_QUERYPAGECOUNT", [](INotebook& b, IPageHandle) { b.totalPages(); }},
  };
  for (const Case& c : cases) {
    // A fresh notebook for each row keeps one refused action from affecting the next.
    auto book = makeNotebook();
    const IPageHandle page = book->addLastPage(Settings());
    // Set before the refusal, the cursor serves as the probe: it stays valid only as long as the
    // notebook has recorded no change to its pages.
    INotebook::Cursor cursor(*book);
    ASSERT_TRUE(cursor.setToFirst());
    const ULONG bitmaps = nexa::sim::liveBitmapCount();
    // Zero is a proper page count for an empty notebook, so a refused BKM_QUERYPAGECOUNT has to
    // answer with all bits set. For the other messages zero means failure.
    nexa::sim::refuseNextMessage(classId(WC_NOTEBOOK), c.msg,
                                 c.msg == BKM_QUERYPAGECOUNT ? ~MRESULT{0} : 0, PMERR_INVALID_PARAMETER);
    expectNamedError<IAccessError>([&] { c.action(*book, page); }, c.text);
    EXPECT_TRUE(cursor.isValid()) << c.text << ": the change count is unchanged";
    // This holds in both directions: a refused insertion adds no page and a refused deletion
    // removes none. The refusal was used up by the action, so this count query gets a real answer.
    EXPECT_EQ(book->totalPages(), 1u) << c.text;
    book.reset();
    EXPECT_EQ(nexa::sim::liveBitmapCount(), bitmaps) << c.text << ": no record holds a bitmap";
  }
}

// ---- What the notebook draws ----

// Tabs, status line, back pages and binding as the styles ask, read as
// pixels: three major tabs on the right, the first page on top, in colours
// of the test's.
TEST_F(NotebookTest, TabsStatusBackPagesAndBindingAsTheStylesAsk)
{
  // All six values differ, and differ from the grey 0x808080 of the shading, so a pixel's colour
  // tells which part drew it. They must match the setColor calls below.
  constexpr ULONG page = 0xF8F0D0, tab = 0x90C0E0, border = 0x802020, paper = 0x305030, ink = 0x0000C0,
                  status = 0x00A000;
  constexpr LONG tabWidth = 64, tabHeight = 24, buttonHeight = 20;
  using S = INotebook::Style;
  const struct {
    const char* what;
    S style;
    bool pagesBelow;  // back pages below the sheet (else above it)
  } cases[] = {
      {"square tabs, texts left, pages below, spiral", INotebook::squareTabs | INotebook::tabTextLeft |
           INotebook::statusTextLeft | INotebook::backPagesBottomRight | INotebook::spiralBinding, true},
      {"rounded tabs, texts right, pages above, solid", INotebook::roundedTabs | INotebook::tabTextRight |
           INotebook::statusTextRight | INotebook::backPagesTopRight | INotebook::solidBinding, false},
      {"polygon tabs, texts centred, pages below, spiral", INotebook::polygonTabs | INotebook::tabTextCenter |
           INotebook::statusTextCenter | INotebook::backPagesBottomRight | INotebook::spiralBinding, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto book = makeNotebook(c.style | INotebook::majorTabsRight | IWindow::visible);
    // Sizes and colours are in place before the pages are added and the image is taken, so the
    // positions below can be computed from the constants above.
    book->setMajorTabSize(ISize(tabWidth, tabHeight)).setPageButtonSize(ISize(20, buttonHeight));
    book->setColor(INotebook::pageBackground, IColor(0xF8, 0xF0, 0xD0));
    book->setColor(INotebook::majorTabBackground, IColor(0x90, 0xC0, 0xE0));
    book->setColor(INotebook::majorTabForeground, IColor(0, 0, 0xC0));
    book->setColor(INotebook::border, IColor(0x80, 0x20, 0x20));
    book->setColor(INotebook::background, IColor(0x30, 0x50, 0x30));
    book->setColor(INotebook::foreground, IColor(0, 0xA0, 0));
    for (const char* text : {"One", "Two", "Three"})
      book->addLastPage(Settings(text, "Status", Settings::majorTab));
    const nexa::sim::Image image = ctlfix::shown(book->handle());
    // Since c is a reference into the array, the pointer difference is the row's index, which
    // gives each case its own picture.
    const std::string png = testing::TempDir() + "notebook_" + std::to_string(&c - cases) + ".png";
    nexa::sim::writeWindowPng(book->handle(), png.c_str());
    const LONG height = static_cast<LONG>(image.height);
    // Window coordinates start at the bottom, image rows at the top. In an image 300 rows high, y
    // = 0 reads row 299 and y = 299 reads row 0.
    auto at = [&](LONG x, LONG y) { return image.at(static_cast<ULONG>(x), static_cast<ULONG>(height - 1 - y)); };
    RECTL area{0, 0, 400, 300};
    // TRUE turns the window's rectangle into the page area inside it; the control writes the
    // result back into area.
    WinSendMsg(book->handle(), BKM_CALCPAGERECT, reinterpret_cast<MPARAM>(&area), TRUE);
    // The page area leaves out the row of the status line and page buttons, so the sheet as drawn
    // reaches one button height further down.
    const RECTL sheet{area.xLeft, area.yBottom - buttonHeight, area.xRight, area.yTop};
    const LONG across = (sheet.xLeft + sheet.xRight) / 2;

    // The second tab, not the top page's: framed, in the tab colour, shaded
    // along its foot, its outer corners as the shape asks, its text where
    // the style puts it.
    const RECTL second{area.xRight, area.yTop - 2 * tabHeight, area.xRight + tabWidth, area.yTop - tabHeight};
    // Sampled at half the tab's height, away from its upper and lower edges, and 4 pixels in, past
    // the frame and the shaded column but before the text.
    EXPECT_EQ(at(second.xLeft + 4, second.yBottom + tabHeight / 2), tab);
    EXPECT_EQ(at(second.xRight - 1, second.yBottom + tabHeight / 2), border) << "the outer edge";
    EXPECT_EQ(at(second.xLeft, second.yBottom + tabHeight / 2), border) << "the edge toward the page";
    EXPECT_EQ(at(second.xLeft - 1, second.yBottom + tabHeight / 2), border) << "the sheet's edge";
    EXPECT_EQ(at(second.xLeft + 1, second.yBottom + tabHeight / 2), 0x808080u) << "the shaded foot";
    const ULONG corner = at(second.xRight - 1, second.yTop - 1);
    if (c.style.asUnsignedLong() & (INotebook::roundedTabs | INotebook::polygonTabs).asUnsignedLong())
      EXPECT_NE(corner, border) << "the corner cut off";
    else
      EXPECT_EQ(corner, border) << "a square corner";
    if (c.style.asUnsignedLong() & INotebook::polygonTabs.asUnsignedLong()) {
      // Three rows below the top corner a rounded tab may already show its edge; only the bevel
      // must still be cut away here.
      EXPECT_NE(at(second.xRight - 1, second.yTop - 3), border) << "a bevel, deeper than a rounding";
    }
    // A text of colour `rgb` in the box: where its ink begins and ends
    // across the box, checked against the alignment the style asks.
    auto expectAligned = [&](const char* what, const RECTL& box, ULONG rgb, const S& right, const S& centre) {
      // The start values are out of reach on purpose: left shrinks to the first inked column and
      // last grows to the final one. If last is still -1, nothing was found, and the ASSERT below
      // then leaves this lambda only, not the whole test.
      long left = 1 << 30, last = -1;
      for (LONG x = box.xLeft; x < box.xRight; ++x)
        for (LONG y = box.yBottom; y < box.yTop; ++y)
          if (at(x, y) == rgb) {
            left = std::min<long>(left, x - box.xLeft);
            last = std::max<long>(last, x - box.xLeft);
          }
      ASSERT_GE(last, 0) << what;
      const long width = box.xRight - box.xLeft;
      // Left has no style bit of its own, so it is what remains when neither of the other two is
      // set. For a tab 64 wide, right means ink beyond column 56, centred means a middle between
      // 29 and 35, and left means ink before column 8.
      if (c.style.asUnsignedLong() & right.asUnsignedLong())
        EXPECT_GT(last, width - 8) << what << " right";
      else if (c.style.asUnsignedLong() & centre.asUnsignedLong())
        EXPECT_NEAR((left + last) / 2, width / 2, 3) << what << " centred";
      else
        EXPECT_LT(left, 8) << what << " left";
    };
    expectAligned("the tab's text", second, ink, INotebook::tabTextRight, INotebook::tabTextCenter);
    // The status line, in the row beside the two page buttons of 20 pixels.
    expectAligned("the status text", RECTL{sheet.xLeft, sheet.yBottom, sheet.xRight - 40, area.yBottom}, status,
                  INotebook::statusTextRight, INotebook::statusTextCenter);

    // The top page's tab is one with its page: no line parts them, the
    // sheet's edge is open along it, no foot is shaded, and its text is
    // bold, every stroke of it two pixels wide or more.
    const RECTL first{area.xRight, area.yTop - tabHeight, area.xRight + tabWidth, area.yTop};
    // These are the three columns that were border, border and grey on the second tab. Here all of
    // them must show the page colour.
    for (LONG x : {first.xLeft - 1, first.xLeft, first.xLeft + 1})
      EXPECT_EQ(at(x, first.yBottom + tabHeight / 2), page) << x - first.xLeft;
    auto thinnestStroke = [&](const RECTL& box) {
      LONG thinnest = 1 << 20;
      for (LONG y = box.yBottom + 1; y < box.yTop - 1; ++y)
        for (LONG x = box.xLeft + 1, run = 0; x < box.xRight - 1; ++x) {
          run = at(x, y) == ink ? run + 1 : 0;
          // A run is measured at its last pixel, where the next one is not ink. Ink at columns 5
          // and 6 gives runs of 1 and then 2, and only the 2 is compared.
          if (run && at(x + 1, y) != ink)
            thinnest = std::min(thinnest, run);
        }
      return thinnest;
    };
    EXPECT_GE(thinnestStroke(first), 2) << "bold";
    EXPECT_EQ(thinnestStroke(second), 1) << "not bold";

    // Back pages: two more edges beyond the sheet's on their side, none on
    // the other.
    const LONG edge = c.pagesBelow ? sheet.yBottom : sheet.yTop - 1;
    // The step leads away from the sheet, so one set of checks serves both sides. Counted from the
    // sheet's edge, the lines are at 0, 2 and 4, the first back page shows at 1, and at 5 the
    // background begins.
    const LONG away = c.pagesBelow ? -1 : 1;
    EXPECT_EQ(at(across, edge), border) << "the sheet's edge";
    EXPECT_EQ(at(across, edge + away), page) << "a back page";
    EXPECT_EQ(at(across, edge + 2 * away), border);
    EXPECT_EQ(at(across, edge + 4 * away), border);
    EXPECT_EQ(at(across, edge + 5 * away), paper);
    // A rectangle's top is exclusive and its bottom inclusive, so yTop and yBottom - 1 are both
    // the first row outside the sheet.
    EXPECT_EQ(at(across, c.pagesBelow ? sheet.yTop : sheet.yBottom - 1), paper) << "no back page there";

    // The binding on the left, beyond the sheet: a solid line or a spiral's
    // loops with gaps between.
    int bound = 0, open = 0;
    // Ten rows at each end are left out to keep clear of the corners. Every other row counts as
    // either bound or open, so a solid binding needs open to be zero, while a spiral needs plenty
    // of both.
    for (LONG y = sheet.yBottom + 10; y < sheet.yTop - 10; ++y)
      (at(sheet.xLeft - 1, y) == border ? bound : open) += 1;
    if (c.style.asUnsignedLong() & INotebook::spiralBinding.asUnsignedLong()) {
      EXPECT_GT(bound, 10);
      EXPECT_GT(open, 10);
    } else {
      EXPECT_EQ(open, 0);
    }
  }
}

TEST_F(NotebookTest, CursorsGoStaleAfterAnInsertionButStillMove)
{
  auto book = makeNotebook();
  INotebook::Cursor empty(*book);
  EXPECT_FALSE(empty.setToFirst());
  const IPageHandle a = book->addLastPage(Settings());
  const IPageHandle b = book->addLastPage(Settings());
  INotebook::Cursor cursor(*book);
  EXPECT_EQ(cursor.first(), a);
  EXPECT_EQ(cursor.next(), b);
  EXPECT_EQ(cursor.next(), IPageHandle()) << "past the end invalidates";
  // Running past the end does not spoil the cursor for good: last() places it anew, and it is
  // valid again.
  EXPECT_EQ(cursor.last(), b);
  EXPECT_EQ(cursor.previous(), a);
  ASSERT_TRUE(cursor.setToFirst());
  // Any insertion makes existing cursors stale, even one behind the cursor's position that leaves
  // its page untouched.
  book->addLastPage(Settings());
  EXPECT_FALSE(cursor.isValid());
  EXPECT_TRUE(cursor.setToNext()) << "still moves";
  EXPECT_FALSE(cursor.isValid());
  // The move succeeded, but a stale cursor hides its position behind a null handle. Only setting
  // it anew, as setToFirst does, can make it valid again.
  EXPECT_EQ(cursor.current(), IPageHandle());
}

TEST_F(NotebookTest, MinimumSizeAroundTheLargestPageWindow)
{
  auto book = makeNotebook();
  RECTL around{0, 0, 100, 100};
  // With 0 as the last parameter the conversion runs outward, from a page's rectangle to the
  // notebook needed around it. The control does the sums, so the test holds no margins of its own.
  WinSendMsg(book->handle().handleValue(), BKM_CALCPAGERECT, reinterpret_cast<MPARAM>(&around), 0);
  EXPECT_EQ(book->minimumSize(), ISize(around.xRight - around.xLeft, around.yTop - around.yBottom))
      << "no pages: the notebook around a 100 x 100 page";
  IWindow& page = makeWindow(book->handle().handleValue(), 0, 0, 200, 150);
  const IPageHandle handle = book->addLastPage(Settings(), &page);
  // This is the only page window, so it is also the largest, and the minimum must be the size for
  // exactly this page.
  EXPECT_EQ(book->minimumSize(), book->notebookSize(handle));
  RECTL pageRect{0, 0, 200, 150};
  WinSendMsg(book->handle().handleValue(), BKM_CALCPAGERECT, reinterpret_cast<MPARAM>(&pageRect), 0);
  EXPECT_EQ(book->notebookSize(handle), ISize(pageRect.xRight - pageRect.xLeft, pageRect.yTop - pageRect.yBottom));
  // The two directions are inverses.
  WinSendMsg(book->handle().handleValue(), BKM_CALCPAGERECT, reinterpret_cast<MPARAM>(&pageRect), 1);
  EXPECT_EQ(pageRect.xRight - pageRect.xLeft, 200);
  EXPECT_EQ(pageRect.yTop - pageRect.yBottom, 150);
}

// ---- Page events -----------------------------------------------------------------

class RecordingPageHandler : public IPageHandler {
public:
  std::vector<std::string> calls;
  // Copied out of the events during the callbacks, so that tests can look at them after the send
  // has returned.
  IPageHandle selected, previous, helpPage, tabPage;
  INotebook* selectBook = nullptr;
  IBitmapHandle deletedBitmap{0};
  // Returned by every callback. While it is false the recorder only watches and the event goes on
  // to be handled elsewhere.
  bool answer = false;

protected:
  Boolean pageResize(IPageEvent&) override { return note("resize"); }
  Boolean select(IPageSelectEvent& e) override
  {
    selected = e.pageHandle();
    previous = e.previousPageHandle();
    selectBook = e.notebook();
    return note("select");
  }
  Boolean remove(IPageDeleteEvent& e) override
  {
    // Checked inside the callback because it is a rule for every delete event this recorder sees:
    // there is no page handle, and the tab's bitmap is what the event still offers.
    EXPECT_EQ(e.pageHandle(), IPageHandle());
    deletedBitmap = e.tabBitmap();
    return note("remove");
  }
  Boolean help(IPageHelpEvent& e) override
  {
    helpPage = e.pageHandle();
    return note("help");
  }
  Boolean drawTab(IPageTabDrawEvent& e) override
  {
    tabPage = e.pageHandle();
    return note("drawTab");
  }

private:
  Boolean note(const char* what)
  {
    calls.push_back(what);
    return answer;
  }
};

class PageHandlerTest : public NotebookTest {
protected:
  MRESULT notify(HWND from, ULONG code, MPARAM mp2)
  {
    const ULONG id = WinQueryWindowUShort(from, QWS_ID);
    // The control's id is in the low word and the notification code in the high word: id 5 with
    // code 0x82 makes 0x820005. It is sent, not posted, so the callbacks have run by the time this
    // returns.
    return WinSendMsg(owner->handle().handleValue(), WM_CONTROL, id | (code << 16), mp2);
  }
  std::unique_ptr<RecordingPageHandler> recorder = std::make_unique<RecordingPageHandler>();
  // Bound to the object that recorder holds, so it must stay declared after recorder: members are
  // initialised in the order of their declaration.
  RecordingPageHandler& handler = *recorder;
};

TEST_F(PageHandlerTest, CodesFromANotebookReachTheirCallbacks)
{
  auto book = makeNotebook();
  handler.handleEventsFor(owner);
  const HWND hwnd = book->handle().handleValue();
  // The old page comes first and the new one second: 5 is reported as the previous page and 9 as
  // the selected one.
  PAGESELECTNOTIFY select{hwnd, 5, 9};
  DELETENOTIFY deleted{hwnd, 0, 0, 0};
  notify(hwnd, 0x82, reinterpret_cast<MPARAM>(&select));
  // The second parameter changes with the code: a structure for select and delete, the notebook's
  // window for resize, the page itself for help.
  notify(hwnd, 0x83, hwnd);
  notify(hwnd, 0x84, 12);
  notify(hwnd, 0x85, reinterpret_cast<MPARAM>(&deleted));
  // This code belongs to none of the callbacks, so the list below has four entries for five
  // notifications.
  notify(hwnd, 0x86, 0);
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"select", "resize", "help", "remove"}));
  EXPECT_EQ(handler.selected, IPageHandle(9));
  EXPECT_EQ(handler.previous, IPageHandle(5));
  EXPECT_EQ(handler.selectBook, book.get());
  EXPECT_EQ(handler.helpPage, IPageHandle(12));
  EXPECT_EQ(handler.deletedBitmap.handleValue(), 0u);

  // An entry field's notification with the same code is not the handler's.
  HWND entry = plainChild(owner->handle().handleValue(), WC_ENTRYFIELD, 6);
  // The list must be empty first, or the calls recorded above would hide what the entry field's
  // notification does.
  handler.calls.clear();
  notify(entry, 0x82, reinterpret_cast<MPARAM>(&select));
  EXPECT_TRUE(handler.calls.empty());
  // Detached while both the owner and the handler still exist.
  handler.stopHandlingEventsFor(owner);
}

TEST_F(PageHandlerTest, ResultsAreCopiedOnlyWhenTheCallbackAnswersTrue)
{
  auto book = makeNotebook();
  handler.handleEventsFor(owner);
  const HWND hwnd = book->handle().handleValue();
  OWNERITEM item{};
  item.hwnd = hwnd;
  // The two fields get different values so that the check can tell which of them the event takes
  // for its page.
  item.idItem = 3;
  item.hItem = 44;
  const ULONG id = WinQueryWindowUShort(hwnd, QWS_ID);
  const MRESULT unanswered = WinSendMsg(owner->handle().handleValue(), WM_DRAWITEM, id,
                                        reinterpret_cast<MPARAM>(&item));
  EXPECT_EQ(handler.tabPage, IPageHandle(44)) << "the item handle, not the item id";
  EXPECT_EQ(unanswered, 0u);
  handler.answer = true;
  // A second handler on the same window. It answers true and sets a result, while the recorder,
  // now also answering true, sets none.
  struct SetsResult : IPageHandler {
    Boolean pageResize(IPageEvent& e) override
    {
      e.setResult(1);
      return true;
    }
  } setsResult;
  setsResult.handleEventsFor(owner);
  // The sender gets 1, so the handler attached last was asked first and its result was the one
  // copied back. Attaching the two in the other order would change the outcome.
  EXPECT_EQ(notify(hwnd, 0x83, hwnd), 1u);
  setsResult.stopHandlingEventsFor(owner);
  handler.stopHandlingEventsFor(owner);
}

TEST_F(PageHandlerTest, ScriptedUserTurnsPagesByTheirTabs)
{
  auto book = makeNotebook();
  handler.handleEventsFor(owner);
  const IPageHandle one = book->addLastPage(Settings("One", nullptr, Settings::noAttribute));
  const IPageHandle two = book->addLastPage(Settings("Two", nullptr, Settings::noAttribute));
  // Tabs on the right, from the top: the second tab lies one tab height
  // below the first, right of the page area.
  RECTL page{0, 0, 400, 300};
  WinSendMsg(book->handle().handleValue(), BKM_CALCPAGERECT, reinterpret_cast<MPARAM>(&page), 1);
  // With the default tabs of 50 by 30, the second one covers 30 to 60 below the top. An offset of
  // 45 down and 25 across hits its middle.
  const POINTL secondTab{page.xRight + 25, page.yTop - 45};
  nexa::sim::click(nexa::sim::screenPoint(book->handle().handleValue(), secondTab));
  // The click only takes effect once the queued messages are processed, so nothing can be checked
  // before this.
  nexa::sim::pumpMessages();
  EXPECT_EQ(book->topPage(), two);
  // The handler was attached before the pages were added, so a list with one entry also shows that
  // adding them raised no event.
  ASSERT_EQ(handler.calls, std::vector<std::string>{"select"});
  EXPECT_EQ(handler.previous, one);
  EXPECT_EQ(handler.selected, two);
  handler.stopHandlingEventsFor(owner);
}

TEST_F(PageHandlerTest, AHelpEventFindsTheHelpWindowOfItsNotebook)
{
  auto frame = std::make_unique<IFrameWindow>(IResourceId(1), nullptr, nullptr,
                                              IRectangle(IPoint(20, 20), ISize(500, 400)),
                                              IFrameWindow::titleBar, "Book");
  auto book = std::make_unique<INotebook>(5, frame.get(), frame.get(), IRectangle(10, 10, 410, 310));
  // A notebook without an object in this thread: no control window.
  const HWND plain = plainChild(frame->handle().handleValue(), WC_NOTEBOOK, 9);
  struct HelpRecorder : IPageHandler {
    std::vector<IHelpWindow*> found;
    Boolean help(IPageHelpEvent& e) override
    {
      // Recorded on each call, null included, so the list shows what the lookup gave at each
      // stage.
      found.push_back(e.helpWindow());
      return true;
    }
  } recorder;
  recorder.handleEventsFor(frame.get());
  const auto askHelp = [&](HWND from) {
    const ULONG id = WinQueryWindowUShort(from, QWS_ID);
    // Page 3 does not exist in either notebook. That is no matter here, as the help window is
    // looked up through the notebook and not through the page.
    WinSendMsg(frame->handle().handleValue(), WM_CONTROL, id | (0x84u << 16), 3);
  };
  askHelp(book->handle().handleValue());
  // Created between the two requests, so that the same notebook first gives null and then the
  // frame's help window.
  auto help = std::make_unique<IHelpWindow>(frame.get());
  askHelp(book->handle().handleValue());
  askHelp(plain);
  EXPECT_EQ(recorder.found, (std::vector<IHelpWindow*>{nullptr, help.get(), nullptr}))
      << "no help yet; the frame's help window; no control window";
  recorder.stopHandlingEventsFor(frame.get());
  // The help window and the notebook belong to the frame and are taken down first; the frame,
  // declared before them, goes last.
  help.reset();
  book.reset();
  WinDestroyWindow(plain);
}

TEST_F(NotebookTest, HelpGoesToTheParentOnlyWhileTheNotebookLacksTheFocus)
{
  auto book = makeNotebook();
  struct HelpCounter : IHandler {
    int count = 0;
    // The count rises only for WM_HELP, because && stops at any other message. Once raised it is
    // non-zero, so the help message is answered as handled and all others are passed on.
    Boolean dispatchHandlerEvent(IEvent& e) override { return e.id() == WM_HELP && ++count; }
  } parentHelp;
  parentHelp.handleEventsFor(owner);
  const HWND hwnd = book->handle().handleValue();
  WinSendMsg(hwnd, WM_HELP, 1, 2);
  // The notebook posts the message on to its parent, so the count rises only after the queue has
  // been emptied.
  nexa::sim::pumpMessages();
  EXPECT_EQ(parentHelp.count, 1) << "posted to the parent";
  book->setFocus();
  WinSendMsg(hwnd, WM_HELP, 1, 2);
  // The queue is emptied here too, so an unchanged count means that nothing was posted, not that a
  // message is still waiting.
  nexa::sim::pumpMessages();
  EXPECT_EQ(parentHelp.count, 1) << "the focused notebook keeps it";
  parentHelp.stopHandlingEventsFor(owner);
}

}  // namespace
