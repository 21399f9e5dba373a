// Menus: the item value, item operations through the menu class, the
// cursor, submenus with their change list and undo, menu bars, pop-up menus
// and the system menu, and what the menu class draws.
#include "evtfix.hpp"

#include <iframe.hpp>
#include <imenubar.hpp>
#include <imenuitm.hpp>
#include <ipopmenu.hpp>
#include <isubmenu.hpp>
#include <isysmenu.hpp>

#include <nexa/gpi.h>
#include <nexa/sim.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace evtfix;

namespace {

// The library is a function-local static, built on the first call and kept until the program ends,
// so the reference returned here stays good for every test.
const IResourceLibrary& testResources()
{
  static IResourceLibrary executable;
  return executable;
}

IResourceId resource(unsigned long id)
{
  return IResourceId(id, testResources());
}

// The tests rely on what these resources hold. kBar has three items: 401, 402, which is disabled,
// and 403, whose submenu lists 411 and the checked 412. kOtherBar holds 501 and 502, the latter
// with the text "Beta". kString reads "From a string". A change to the resources needs a change to
// the numbers below.
constexpr unsigned long kBar = 40, kOtherBar = 41, kBitmap = 42, kString = 43;

// An item as the platform holds it, for comparing whole menus.
struct ItemRecord {
  LONG position;
  USHORT style, attribute, id;
  std::string text;
  HWND submenu;
  std::uintptr_t handle;
  // The defaulted comparison takes in the submenu and bitmap handles too. Two menus are equal only
  // when they hold the very same submenu windows, so a submenu rebuilt with the same items would
  // not pass.
  bool operator==(const ItemRecord&) const = default;
};

// Lists one level: a submenu shows up as its window handle in the holder's record, and its own
// items are not part of the result. To compare those, call this again with the submenu's handle.
std::vector<ItemRecord> itemsOf(HWND menu)
{
  std::vector<ItemRecord> items;
  for (const auto& i : nexa::sim::menuItems(menu))
    items.push_back({i.position, i.style, i.attribute, i.id, i.text, i.submenu, i.handle});
  return items;
}

// Reading leaves the log as it is, so counts add up from the last startSpy. The menu bar test
// depends on this when it expects one WM_UPDATEFRAME and later two.
std::vector<nexa::sim::SpiedMessage> messagesOf(HWND window, ULONG msg)
{
  std::vector<nexa::sim::SpiedMessage> found;
  for (const auto& m : nexa::sim::readSpy(window))
    if (m.msg == msg)
      found.push_back(m);
  return found;
}

size_t callsNamed(const std::vector<nexa::sim::LoggedCall>& log, const char* name)
{
  return static_cast<size_t>(std::count_if(log.begin(), log.end(),
                                           [&](const auto& c) { return c.name == name; }));
}

// The text of the exception need only contain the expression, so the rest of the message may vary.
// The handler for Kind has to stand before the one for IException: handlers are tried in order,
// and the general one would take the exception first and report a wrong kind.
template <class Kind, class F>
void expectAssertion(F f, const char* expression)
{
  try {
    f();
    ADD_FAILURE() << "no exception, wanted the assertion " << expression;
  } catch (const Kind& e) {
    EXPECT_NE(std::string(e.text()).find(expression), std::string::npos) << e.text();
  } catch (const IException& e) {
    ADD_FAILURE() << "another kind of exception: " << e.text();
  }
}

// Owns the menus and frames a test makes, so that a test can hold plain references to them and
// leave the clean-up to TearDown.
class MenuTest : public EventTest {
protected:
  // Menus go before the frames that own some of them, and both go before the base fixture is torn
  // down, as their destructors still work with platform windows.
  void TearDown() override
  {
    menus.clear();
    frames.clear();
    EventTest::TearDown();
  }

  // Makes a frame with neither parent nor owner. The id matters when the style includes
  // IFrameWindow::menuBar: the tests then pass kBar, and the frame's bar has the items of that
  // resource.
  IFrameWindow& frame(const IFrameWindow::Style& style = IFrameWindow::titleBar |
                                                         IFrameWindow::systemMenu,
                      unsigned long id = 30)
  {
    frames.push_back(std::make_unique<IFrameWindow>(resource(id), nullptr, nullptr,
                                                    IRectangle(IPoint(40, 300), ISize(400, 200)),
                                                    style, "Menus"));
    return *frames.back();
  }

  // An empty pop-up menu owned by a plain window.
  IPopUpMenu& popUp(unsigned long id = 7)
  {
    IWindow& owner = makeWindow();
    menus.push_back(std::make_unique<IPopUpMenu>(&owner, id));
    return static_cast<IPopUpMenu&>(*menus.back());
  }

  // Builds a menu of the given class from the constructor's arguments and hands it to the fixture.
  // The cast back is valid because the last element is the object just made.
  template <class Menu, class... Args>
  Menu& keep(Args&&... args)
  {
    menus.push_back(std::make_unique<Menu>(std::forward<Args>(args)...));
    return static_cast<Menu&>(*menus.back());
  }

  // The vectors hold pointers, so the objects stay where they are when a vector grows and
  // references returned earlier by frame, popUp and keep remain good. They end at the next clear.
  std::vector<std::unique_ptr<IMenu>> menus;
  std::vector<std::unique_ptr<IFrameWindow>> frames;
};

// ---- The item value ----

TEST(MenuItem, KindSettersKeepOneKindAndTheTypesTheirBits)
{
  const IBitmapHandle none;
  const struct {
    const char* what;
    std::function<void(IMenuItem&)> set;
    unsigned long style;  // from a start of every kind bit and 0x100
    bool hasText;
  } kinds[] = {
      {"text", [](IMenuItem& i) { i.setText("T"); }, 0x101, true},
      {"bitmap", [&](IMenuItem& i) { i.setBitmap(none); }, 0x102, false},
      {"separator", [](IMenuItem& i) { i.setSeparator(); }, 0x104, false},
      {"owner draw", [](IMenuItem& i) { i.setOwnerDraw(); }, 0x108, false},
      {"owner draw off", [](IMenuItem& i) { i.setOwnerDraw(false); }, 0x107, true},
  };
  // The start value 0x10F is the kind bits 1, 2, 4 and 8 together with 0x100. A setter keeps its
  // own kind bit and 0x100, so setBitmap gives 0x102. Turning owner draw off is the exception: it
  // takes away 8 alone, which leaves 0x107, and the text survives.
  for (const auto& k : kinds) {
    IMenuItem item(5, IMenuItem::Style(0x10F), IMenuItem::checked);
    item.setText("before");
    // setText has just reduced the style to 0x101, so the full set of bits is put back. Without
    // this line the cases would not show that a setter clears the other kinds.
    item.setStyle(IMenuItem::Style(0x10F));
    k.set(item);
    EXPECT_EQ(item.style().asUnsignedLong(), k.style) << k.what;
    EXPECT_EQ(item.text().length() != 0, k.hasText) << k.what;
    EXPECT_TRUE(item.isChecked()) << k.what;
  }

  IMenuItem item(9);
  EXPECT_EQ(item.index(), -1);
  EXPECT_EQ(item.style().asUnsignedLong(), 0u);
  EXPECT_EQ(item.attribute().asUnsignedLong(), 0u);
  const struct {
    IMenuItem::LayoutType type;
    unsigned long bit;
  } layouts[] = {{IMenuItem::breakLayout, 0x400},
                 {IMenuItem::breakSeparatorLayout, 0x800},
                 {IMenuItem::buttonSeparatorLayout, 0x200},
                 {IMenuItem::normalLayout, 0}};
  // One item goes through all the layouts, so each pass also shows that the bit of the pass before
  // was cleared. The mask 0xE00 is 0x200, 0x400 and 0x800 together. The normal layout comes last
  // and leaves none of them set, which the exact comparisons further down need.
  for (const auto& l : layouts) {
    item.setLayoutType(l.type);
    EXPECT_EQ(item.style().asUnsignedLong() & 0xE00, l.bit);
    EXPECT_EQ(item.layoutType(), l.type);
  }
  const struct {
    IMenuItem::CommandType type;
    unsigned long bit;
  } commands[] = {{IMenuItem::systemCommandEvent, 0x40},
                  {IMenuItem::helpEvent, 0x80},
                  {IMenuItem::commandEvent, 0}};
  // The same scheme with the mask 0xC0, made of 0x40 and 0x80. commandEvent has no bit of its own
  // and stands last, so the style is 0 again after the loop.
  for (const auto& c : commands) {
    item.setCommandType(c.type);
    EXPECT_EQ(item.style().asUnsignedLong() & 0xC0, c.bit);
    EXPECT_EQ(item.commandType(), c.type);
  }
  item.setSelectable(false);
  EXPECT_FALSE(item.isSelectable());
  // The whole style is compared, not a masked part. This works because both loops ended on an
  // entry without a bit, leaving 0x100 as the mark of an item that can't be selected.
  EXPECT_EQ(item.style().asUnsignedLong(), 0x100u);
  item.setSelectable();
  EXPECT_TRUE(item.isSelectable());
  item.setSubmenuHandle(0);
  EXPECT_EQ(item.style().asUnsignedLong(), 0x10u) << "the submenu bit whatever the handle";
}

TEST_F(MenuTest, ACopiedBitmapItemHoldsTheBitmapOnceMore)
{
  // Live bitmaps are counted for the whole simulation, so the checks compare with this starting
  // value and not with 0.
  const ULONG before = nexa::sim::liveBitmapCount();
  auto first = std::make_unique<IMenuItem>(1);
  first->setBitmap(resource(kBitmap));
  EXPECT_EQ(nexa::sim::liveBitmapCount(), before + 1);
  auto copy = std::make_unique<IMenuItem>(*first);
  // The original goes first, while the copy still needs the bitmap. If the copy had taken the
  // handle without a hold of its own, the count would drop here and the pixels could no longer be
  // read.
  first.reset();
  EXPECT_EQ(nexa::sim::liveBitmapCount(), before + 1) << "the copy keeps it";
  EXPECT_TRUE(nexa::sim::bitmapPixels(copy->bitmap().handleValue()).has_value());
  copy.reset();
  EXPECT_EQ(nexa::sim::liveBitmapCount(), before);
}

// ---- Items through the menu class ----

TEST_F(MenuTest, ItemsGoInAndComeBackAsTheyWere)
{
  IPopUpMenu& menu = popUp();
  menu.addText(10, "~Text");
  menu.addBitmap(11, resource(kBitmap));
  // The second argument names the item whose submenu receives the separator, and 0 stands for the
  // menu itself. The separator is therefore counted among the four items at the top level.
  menu.addSeparator(12, 0);
  menu.addText(13, "Holder");
  // Item 13 has to be in the menu before it can get a submenu, and the submenu has to exist before
  // the two additions that follow, since adding into an item without one is an error.
  menu.addSubmenu(13);
  menu.addText(14, "Inside", 13);
  menu.addSeparator(13);  // the virtual form: id 0 into the submenu of 13

  const IMenuItem text = menu.menuItem(10);
  EXPECT_EQ(text.index(), 0);
  EXPECT_EQ(text.style().asUnsignedLong(), 0x1u);
  EXPECT_EQ(std::string(text.text()), "~Text");
  const IMenuItem bitmap = menu.menuItem(11);
  EXPECT_EQ(bitmap.index(), 1);
  EXPECT_EQ(bitmap.style().asUnsignedLong(), 0x2u);
  EXPECT_NE(bitmap.bitmap().handleValue(), 0u);
  EXPECT_TRUE(menu.menuItem(12).isSeparator());
  const IMenuItem holder = menu.menuItem(13);
  EXPECT_EQ(holder.style().asUnsignedLong(), 0x11u) << "0x10 with the submenu";
  ASSERT_NE(holder.submenuHandle(), 0u);
  EXPECT_EQ(holder.submenuHandle(), menu.submenuHandle(13));
  EXPECT_EQ(WinQueryWindow(holder.submenuHandle(), QW_OWNER), HWND(menu.handle()));
  const IMenuItem inside = menu.menuItem(14);  // found in the submenu
  EXPECT_EQ(inside.index(), 0);
  EXPECT_EQ(std::string(inside.text()), "Inside");
  EXPECT_EQ(inside.style().asUnsignedLong() & 0x10, 0u) << "no 0x10 without a submenu";
  // Items of submenus are not counted: 10, 11, 12 and 13 make four, while 14 and the separator are
  // the two in the submenu of 13.
  EXPECT_EQ(menu.numberOfItems(), 4u);
  EXPECT_EQ(menu.numberOfItems(13), 2u);
  const auto submenuItems = itemsOf(holder.submenuHandle());
  ASSERT_EQ(submenuItems.size(), 2u);
  EXPECT_EQ(submenuItems[1].id, 0u);
  EXPECT_EQ(submenuItems[1].style, MIS_SEPARATOR);

  // Ids and styles are cut to the record's 16 bits.
  IMenuItem wide(0x12345, IMenuItem::Style(0x10001));
  wide.setText("wide");
  menu.addItem(wide);
  // The item was added without an index, so it went to the end, and addItem wrote the position
  // back into the caller's object: after four items that is 4.
  EXPECT_EQ(wide.index(), 4);
  // 0x12345 loses its upper part and becomes 0x2345; in the same way the style 0x10001 becomes
  // 0x1.
  EXPECT_EQ(itemsOf(menu.handle())[4].id, 0x2345u);
  EXPECT_EQ(itemsOf(menu.handle())[4].style, 0x1u);

  // An item is added at its index.
  IMenuItem first(15);
  first.setText(resource(kString));
  first.setIndex(0);
  menu.addItem(first);
  // Item 15 took position 0, which moved item 10 from 0 to 1.
  EXPECT_EQ(menu.menuItem(10).index(), 1);
  EXPECT_EQ(std::string(menu.menuItem(15).text()), "From a string");
  menu.setText(15, "Changed");
  EXPECT_EQ(std::string(menu.menuItem(15).text()), "Changed");
  EXPECT_EQ(menu.itemRect(10).height(), menu.itemRect(15).height());
  EXPECT_GT(menu.itemRect(10).width(), 0);
}

TEST_F(MenuTest, CheckAndEnableSendOnlyChangesWithMaskAndWord)
{
  IPopUpMenu& menu = popUp();
  menu.addText(20, "Item");
  nexa::sim::startSpy(menu.handle());
  // Six calls lead to four messages: the second checkItem and the second disableItem find the item
  // already in the wanted state and send nothing.
  menu.checkItem(20);
  menu.checkItem(20);
  menu.disableItem(20);
  menu.disableItem(20);
  menu.uncheckItem(20);
  menu.enableItem(20);
  const auto sent = messagesOf(menu.handle(), MM_SETITEMATTR);
  // The first parameter has the item id in its low word and 1 in its high word, which makes the
  // platform look in submenus too. The second has the attribute's mask in the low word and its new
  // value in the high word: 0x2000 in both halves checks the item, 0x2000 in the low half alone
  // unchecks it.
  const std::vector<std::pair<MPARAM, MPARAM>> want = {{20 | 0x10000u, 0x2000 | 0x2000u << 16},
                                                      {20 | 0x10000u, 0x4000 | 0x4000u << 16},
                                                      {20 | 0x10000u, 0x2000},
                                                      {20 | 0x10000u, 0x4000}};
  std::vector<std::pair<MPARAM, MPARAM>> got;
  for (const auto& m : sent)
    got.emplace_back(m.mp1, m.mp2);
  EXPECT_EQ(got, want);
  EXPECT_FALSE(menu.isItemChecked(20));
  EXPECT_FALSE(menu.isItemDisabled(20));

  // Starting the spy again begins a fresh log. The four messages above would otherwise make the
  // check for an empty list fail.
  nexa::sim::startSpy(menu.handle());
  expectLibraryError([&] { menu.checkItem(99); }, 142, "imenu",
                     "queryItem(const IWindowHandle&,unsigned long)");
  expectLibraryError([&] { menu.enableItem(99, false); }, 142, "imenu",
                     "queryItem(const IWindowHandle&,unsigned long)");
  EXPECT_TRUE(messagesOf(menu.handle(), MM_SETITEMATTR).empty());
  nexa::sim::stopSpy(menu.handle());

  // A refused change is error 141.
  nexa::sim::refuseNextMessage(0xFFFF0004, MM_SETITEMATTR, FALSE, 0);
  // Item 20 is unchecked at this point, so this call does send a message that can be refused. Were
  // it checked already, checkItem would send nothing and no error would arise.
  expectLibraryError([&] { menu.checkItem(20); }, 141, "imenu",
                     "IMenu::checkItem(unsigned long,IBase::Boolean)");
}

TEST_F(MenuTest, CursorWalksByPosition)
{
  IPopUpMenu& menu = popUp();
  IMenu::Cursor empty(menu);
  // Position 0 is accepted even in an empty menu. The cursor then counts as valid, so asking for
  // its id gives the library error 142; once setToNext has failed, the cursor is invalid and the
  // same question fails the assertion instead.
  EXPECT_TRUE(empty.setToFirst());
  expectLibraryError([&] { menu.menuItemId(empty); }, 142, "imenu",
                     "IMenu::menuItemId(const Cursor&) const");
  EXPECT_FALSE(empty.setToNext());
  EXPECT_FALSE(empty.isValid());
  EXPECT_FALSE(empty.setToLast());
  expectAssertion<IInvalidRequest>([&] { menu.menuItemId(empty); }, "cursor.isValid()");

  for (unsigned long id : {31ul, 32ul, 33ul})
    menu.addText(id, "x");
  IMenu::Cursor cursor(menu);
  std::vector<unsigned long> walked;
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    walked.push_back(menu.menuItemId(cursor));
  EXPECT_EQ(walked, (std::vector<unsigned long>{31, 32, 33}));
  // The walk left the cursor invalid past the end. Setting it to the last item makes it usable
  // again, with no need for a new cursor.
  EXPECT_TRUE(cursor.setToLast());
  EXPECT_EQ(menu.menuItemId(cursor), 33u);
  EXPECT_TRUE(cursor.setToPrevious());
  EXPECT_EQ(menu.elementAt(cursor).id(), 32u);

  IMenu::Cursor at = menu.cursor(31);
  // A cursor keeps a position, not an item. Deleting 31 at position 0 leaves the cursor valid, now
  // on 32.
  menu.deleteAt(at);
  EXPECT_TRUE(at.isValid());
  EXPECT_EQ(menu.menuItemId(at), 32u) << "the next item moved up to position 0";
  IMenuItem next(34);
  next.setText("next");
  menu.addAsNext(next, at);
  // addAsNext moves the cursor onto the item it added: from 32 at position 0 to 34 at position 1.
  // The ISubmenu method of the same name leaves its cursor in place.
  EXPECT_EQ(menu.menuItemId(at), 34u);
  EXPECT_EQ(next.index(), 1);
  expectLibraryError([&] { menu.cursor(99); }, 142, "imenu",
                     "IMenu::cursor(unsigned long,unsigned long) const");

  // -1 stands for an item with id 0xFFFF below the count, for none beyond it.
  menu.addText(0xFFFF, "last");
  IMenu::Cursor last(menu);
  last.setToLast();
  // The 16-bit id 0xFFFF comes back widened as -1, so the value is 0xFFFFFFFF and not the id that
  // was put in.
  EXPECT_EQ(menu.menuItemId(last), 0xFFFFFFFFu);
  IMenu::Cursor beyond = menu.cursor(0xFFFF);
  // The menu now holds 32, 34 and 33, so the cursor's position 3 equals the count. That is how the
  // -1 is known here to mean a missing item.
  menu.deleteItem(0xFFFF);
  expectLibraryError([&] { menu.menuItemId(beyond); }, 142, "imenu",
                     "IMenu::menuItemId(const Cursor&) const");

  // A cursor needs the menu's window.
  IPopUpMenu& gone = popUp(8);
  // Destroys the window behind the object's back. The IPopUpMenu itself stays in the fixture until
  // TearDown.
  WinDestroyWindow(gone.handle().handleValue());
  expectFailedAssertion<IInvalidRequest>([&] { IMenu::Cursor walker(gone); }, "menu.isValid()");
}

TEST_F(MenuTest, SubmenusTheirErrorsAndConditionalCascades)
{
  IPopUpMenu& menu = popUp();
  menu.addText(40, "Holder").addText(41, "Plain").addSubmenu(40);
  menu.addText(42, "Default", 40).addText(43, "Other", 40);
  // The two errors are opposites: 148 is for an item that already has a submenu, as 40 does, and
  // 152 for an item that has none, as 41.
  expectLibraryError([&] { menu.addSubmenu(40); }, 148, "imenu", "IMenu::addSubmenu(unsigned long)");
  expectLibraryError([&] { menu.addSubmenu(40, resource(kOtherBar)); }, 148, "imenu",
                     "IMenu::addSubmenu(unsigned long,const IResourceId&)");
  expectLibraryError([&] { menu.setConditionalCascade(41, 42); }, 152, "imenu",
                     "IMenu::setConditionalCascade(unsigned long,unsigned long)");
  expectLibraryError([&] { menu.removeConditionalCascade(41); }, 152, "imenu",
                     "IMenu::removeConditionalCascade(unsigned long)");
  // Adding into an item without a submenu sends nothing.
  nexa::sim::startSpy(0);
  expectLibraryError([&] { menu.addText(44, "lost", 41); }, 152, "imenu",
                     "IMenu::addItem(IMenuItem&,unsigned long)");
  for (const auto& m : nexa::sim::stopSpy(0))
    EXPECT_NE(m.msg, MM_INSERTITEM);
  // The same condition is reported in two ways: addSubmenu with an id alone throws
  // IInvalidRequest, while the two calls that take a resource throw IInvalidParameter.
  expectAssertion<IInvalidRequest>([&] { menu.addSubmenu(FID_MENU); }, "itemId != FID_MENU");
  expectAssertion<IInvalidParameter>([&] { menu.addSubmenu(FID_MENU, resource(kOtherBar)); },
                                     "itemId != FID_MENU");
  expectAssertion<IInvalidParameter>([&] { menu.setSubmenu(FID_MENU, resource(kOtherBar)); },
                                     "itemId != FID_MENU");
  expectLibraryError([&] { menu.color(IMenu::ColorArea(7)); }, 39, "imenu",
                     "IMenu::color(ColorArea) const");

  // The handle is kept so that the test can later ask whether setSubmenu destroyed this very
  // window.
  const HWND submenu = menu.submenuHandle(40);
  // Checking the item beforehand gives the last check of this group something to show:
  // removeConditionalCascade has to take the mark away.
  menu.checkItem(42);
  menu.setConditionalCascade(40, 42);
  EXPECT_TRUE(WinQueryWindowULong(submenu, QWL_STYLE) & MS_CONDITIONALCASCADE);
  EXPECT_EQ(WinSendMsg(submenu, MM_QUERYDEFAULTITEMID, 0, 0), 42u);
  menu.removeConditionalCascade(40);
  EXPECT_FALSE(WinQueryWindowULong(submenu, QWL_STYLE) & MS_CONDITIONALCASCADE);
  EXPECT_FALSE(menu.isItemChecked(42)) << "the default item is unchecked";

  // A loaded submenu replaces the present one, which is destroyed.
  menu.setSubmenu(40, resource(kOtherBar));
  EXPECT_FALSE(WinIsWindow(hab, submenu));
  const HWND loaded = menu.submenuHandle(40);
  // The loaded submenu takes the id of the item that holds it, 40, and not the id of its resource,
  // 41.
  EXPECT_EQ(WinQueryWindowUShort(loaded, QWS_ID), 40u);
  EXPECT_EQ(WinQueryWindowULong(loaded, QWL_STYLE) & 0x45, 0u);
  // This differs from a submenu made empty by addSubmenu, whose owner is the menu it belongs to.
  EXPECT_EQ(WinQueryWindow(loaded, QW_OWNER), WinQueryWindow(menu.handle(), QW_OWNER))
      << "keeps the menu's owner";
  // Item 502 is looked up from the top menu and found in the submenu just loaded.
  EXPECT_EQ(std::string(menu.menuItem(502).text()), "Beta");
  menu.removeSubmenu(40);
  EXPECT_FALSE(WinIsWindow(hab, loaded));
  EXPECT_EQ(menu.menuItem(40).style().asUnsignedLong() & 0x10, 0u);
  // This succeeds only because removeSubmenu came before it. With the submenu still in place, the
  // call would end in error 148.
  menu.addSubmenu(40, resource(kOtherBar));
  EXPECT_EQ(WinQueryWindow(menu.submenuHandle(40), QW_PARENT), HWND_DESKTOP);

  // Colours are presentation parameters with system defaults.
  EXPECT_EQ(menu.color(IMenu::disabledForeground).rgbValue(),
            IGUIColor(IGUIColor::menuDisabledText).rgbValue());
  menu.setColor(IMenu::highlightBackground, IColor(0x12, 0x34, 0x56));
  // Red, green and blue are packed from the high byte to the low one: 0x12, 0x34 and 0x56 give
  // 0x123456.
  EXPECT_EQ(menu.color(IMenu::highlightBackground).rgbValue(), 0x123456ul);
}

TEST_F(MenuTest, OwnersPassOnAsHandlesAndAMenuNeedsOne)
{
  IPopUpMenu& menu = popUp();
  menu.addText(50, "Holder");
  // The owner loses its object: its handle is passed on.
  windows.clear();
  // Item 50 has no submenu yet, so this also shows that setSubmenu can give an item its first one
  // and doesn't need one to replace.
  menu.setSubmenu(50, resource(kOtherBar));
  EXPECT_NE(menu.submenuHandle(50), 0u);
  // With the owner taken away, both calls below stop at the same assertion, before they load or
  // show anything.
  WinSetOwner(menu.handle(), 0);
  expectAssertion<IInvalidRequest>([&] { menu.setSubmenu(50, resource(kOtherBar)); }, "owner != 0");
  expectAssertion<IInvalidRequest>([&] { menu.show(IPoint(1, 1)); }, "owner != 0");
}

TEST_F(MenuTest, BitmapsLiveAsLongAsTheMenuObject)
{
  const ULONG before = nexa::sim::liveBitmapCount();
  IPopUpMenu& menu = popUp();
  menu.addBitmap(60, resource(kBitmap));
  menu.addText(61, "text");
  menu.setBitmap(61, resource(kBitmap));
  menu.deleteItem(60);
  menu.setText(61, "text again");
  // Two items used the bitmap and neither does now, yet one bitmap is still live, because the menu
  // object holds it. Deleting an item or changing its kind doesn't release it; the count falls
  // back only when the menu object goes.
  EXPECT_EQ(nexa::sim::liveBitmapCount(), before + 1);
  IMenuItem empty(62);
  empty.setBitmap(IBitmapHandle());
  expectLibraryError([&] { menu.addItem(empty); }, 145, "imenu",
                     "IMenu::addItem(IMenuItem&,unsigned long)");
  // Ends the object behind `menu`, so the reference must not be used after this line.
  menus.clear();
  EXPECT_EQ(nexa::sim::liveBitmapCount(), before);
}

// ---- Menu bars, pop-up menus, the system menu ----

TEST_F(MenuTest, MenuBarsAreMadeWrappedAndReplaced)
{
  IFrameWindow& bare = frame();
  expectLibraryError([&] { IMenuBar bar(&bare, IMenuBar::wrapper); }, 144, "imenubar",
                     "IMenuBar::IMenuBar(IFrameWindow*,const Style&)");
  IFrameWindow& f = frame(IFrameWindow::titleBar | IFrameWindow::menuBar, kBar);
  for (unsigned long style : {0ul, 3ul}) {
    // The log shows that a refused style, 0 or 3, is found before a window is created, so the
    // failed constructor leaves no window behind.
    nexa::sim::startCallLog();
    expectLibraryError([&] { IMenuBar bar(&f, IMenuBar::Style(style)); }, 43, "imenubar",
                       "IMenuBar::IMenuBar(IFrameWindow*,const Style&)");
    EXPECT_EQ(callsNamed(nexa::sim::stopCallLog(), "WinCreateWindow"), 0u);
  }
  expectAssertion<IInvalidParameter>([] { IMenuBar bar(nullptr); }, "owner != 0");

  const HWND framesBar = WinWindowFromID(f.handle(), FID_MENU);
  EXPECT_TRUE(WinQueryWindowULong(framesBar, QWL_STYLE) & WS_VISIBLE) << "the frame shows its bar";
  {
    // The inner block ends the wrapper's life before the next check, which needs the destructor to
    // have run.
    IMenuBar wrapper(&f, IMenuBar::wrapper);
    EXPECT_EQ(wrapper.handle(), framesBar);
    EXPECT_TRUE(wrapper.isItemDisabled(402));
  }
  EXPECT_TRUE(WinIsWindow(hab, framesBar)) << "a wrapper leaves the bar";

  IMenuBar& loaded = keep<IMenuBar>(resource(kOtherBar), &f);
  EXPECT_FALSE(WinIsWindow(hab, framesBar));
  // Empties the queue before the spy starts, so that a frame update still waiting from this bar
  // can't be counted as one of the next.
  nexa::sim::pumpMessages();
  const HWND first = loaded.handle();
  EXPECT_EQ(WinWindowFromID(f.handle(), FID_MENU), first);
  EXPECT_TRUE(WinQueryWindowULong(first, QWL_STYLE) & WS_VISIBLE);

  nexa::sim::startSpy(f.handle());
  nexa::sim::startCallLog();
  IMenuBar& empty = keep<IMenuBar>(&f);
  const auto calls = nexa::sim::stopCallLog();
  const auto create = std::find_if(calls.begin(), calls.end(),
                                   [](const auto& c) { return c.name == "WinCreateWindow"; });
  const auto destroy = std::find_if(calls.begin(), calls.end(),
                                    [](const auto& c) { return c.name == "WinDestroyWindow"; });
  ASSERT_NE(create, calls.end());
  ASSERT_NE(destroy, calls.end());
  // The searches find the first call of each name, so this compares the first creation with the
  // first destruction. The frame's old bar is destroyed only after its successor exists.
  EXPECT_LT(create - calls.begin(), destroy - calls.begin()) << "new window first";
  // The window is gone, but the IMenuBar object `loaded` still exists in the fixture until
  // TearDown.
  EXPECT_FALSE(WinIsWindow(hab, first));
  EXPECT_EQ(empty.numberOfItems(), 0u);
  EXPECT_TRUE(WinQueryWindowULong(empty.handle(), QWL_STYLE) & MS_ACTIONBAR);
  nexa::sim::pumpMessages();
  const auto updates = messagesOf(f.handle(), WM_UPDATEFRAME);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].mp1, 4u);
  // The update is posted and not sent, which is why the queue has to be pumped before the message
  // can be seen.
  EXPECT_FALSE(updates[0].sent);

  // Replacing the menu of a bar with the id FID_MENU destroys its window.
  const HWND before = empty.handle();
  empty.setMenu(resource(kOtherBar));
  EXPECT_FALSE(WinIsWindow(hab, before));
  EXPECT_EQ(WinWindowFromID(f.handle(), FID_MENU), HWND(empty.handle()));
  EXPECT_EQ(empty.menuItem(501).id(), 501u);
  nexa::sim::pumpMessages();
  // The count includes the update from the bar before, so setMenu added exactly one.
  EXPECT_EQ(messagesOf(f.handle(), WM_UPDATEFRAME).size(), 2u);
  nexa::sim::stopSpy(f.handle());
  // With another id the new window takes it and the old one stays.
  WinSetWindowUShort(empty.handle(), QWS_ID, 77);
  const HWND other = empty.handle();
  empty.setMenu(resource(kBar));
  EXPECT_TRUE(WinIsWindow(hab, other));
  EXPECT_EQ(WinQueryWindowUShort(empty.handle(), QWS_ID), 77u);
  // The object has moved to the new window: the old handle leads to no object any more, and the
  // new one leads to the same IMenuBar as before.
  EXPECT_EQ(IWindow::windowWithHandle(other), nullptr);
  EXPECT_EQ(IWindow::windowWithHandle(empty.handle()), &empty);
  // No object stands for the old window now, so the test has to destroy it itself.
  WinDestroyWindow(other);
}

TEST_F(MenuTest, PopUpMenusShowOnlyAtAPoint)
{
  IWindow& owner = makeWindow(HWND_DESKTOP, 100, 100, 200, 200);
  IPopUpMenu& menu = keep<IPopUpMenu>(resource(kOtherBar), &owner);
  EXPECT_EQ(menu.id(), kOtherBar);
  EXPECT_EQ(WinQueryWindow(menu.handle(), QW_PARENT), HWND_DESKTOP);
  // The cast reaches the show of IWindow, which takes no point. For a pop-up menu it leaves the
  // window hidden.
  static_cast<IWindow&>(menu).show();
  EXPECT_FALSE(WinIsWindowVisible(menu.handle()));
  nexa::sim::startSpy(owner.handle());
  menu.show(IPoint(10, 150));
  const auto request = nexa::sim::lastPopUpMenu();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->parent, HWND(owner.handle()));
  EXPECT_EQ(request->owner, HWND(owner.handle()));
  EXPECT_EQ(request->menu, HWND(menu.handle()));
  EXPECT_EQ(request->x, 10);
  EXPECT_EQ(request->y, 150);
  EXPECT_EQ(request->item, 0);
  EXPECT_EQ(request->flags, 0x2C6u);
  EXPECT_TRUE(WinIsWindowVisible(menu.handle()));
  EXPECT_EQ(nexa::sim::shownMenu(), HWND(menu.handle()));
  SWP pos{};
  WinQueryWindowPos(menu.handle(), &pos);
  // The point is given in the owner's coordinates. The owner stands at (100, 100), so the point
  // (10, 150) is (110, 250) on the desktop. With y running upwards, the top edge is pos.y +
  // pos.cy.
  EXPECT_EQ(pos.x, 110);
  EXPECT_EQ(pos.y + pos.cy, 250) << "its top-left corner at the point";
  menu.hide();
  EXPECT_TRUE(WinIsWindowVisible(menu.handle())) << "hide leaves it shown";

  // Its choice reaches the owner and ends the display.
  EXPECT_TRUE(nexa::sim::chooseMenuItem(menu.handle(), 502));
  nexa::sim::pumpMessages();
  const auto commands = messagesOf(owner.handle(), WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].mp1, 502u);
  EXPECT_EQ(messagesOf(owner.handle(), WM_INITMENU).size(), 1u);
  EXPECT_EQ(messagesOf(owner.handle(), WM_MENUEND).size(), 1u);
  nexa::sim::stopSpy(owner.handle());
  EXPECT_FALSE(WinIsWindowVisible(menu.handle()));
  EXPECT_EQ(nexa::sim::shownMenu(), 0u);

  // The two spellings differ and both matter: the simulation knows the call as WinPopupMenu, while
  // the error names it WinPopUpMenu.
  nexa::sim::failNextCall("WinPopupMenu", 0, PMERR_INVALID_HWND);
  expectNamedError<IAccessError>([&] { menu.show(IPoint(0, 0)); }, "WinPopUpMenu");
}

TEST_F(MenuTest, SystemMenuAndItsCloseItem)
{
  IFrameWindow& plain = frame(IFrameWindow::titleBar);
  expectLibraryError([&] { ISystemMenu menu(&plain); }, 143, "isysmenu",
                     "ISystemMenu::ISystemMenu(IFrameWindow*)");
  IFrameWindow& f = frame();
  const HWND sysMenu = WinWindowFromID(f.handle(), FID_SYSMENU);
  {
    // The object stands for the frame's existing window. When it ends, both the window and the
    // disabled state of the close item remain, and the check on WM_CLOSE below depends on that.
    ISystemMenu menu(&f);
    EXPECT_FALSE(menu.isItemDisabled(ISystemMenu::closeId));
    menu.disableItem(ISystemMenu::closeId);
    EXPECT_TRUE(menu.isItemDisabled(ISystemMenu::closeId));
    EXPECT_NE(menu.submenuHandle(ISystemMenu::systemMenuId), 0u);
  }
  EXPECT_TRUE(WinIsWindow(hab, sysMenu)) << "the frame keeps its system menu";
  nexa::sim::startSpy(f.handle());
  // With the close item disabled, the system command does not turn into a WM_CLOSE for the frame.
  WinSendMsg(f.handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  nexa::sim::pumpMessages();
  EXPECT_TRUE(messagesOf(f.handle(), WM_CLOSE).empty());
  nexa::sim::stopSpy(f.handle());
}

TEST_F(MenuTest, LoadMenuMakesAHiddenBarOrNamesTheResource)
{
  IFrameWindow& f = frame();
  // The result is a bare window handle with no object to look after it, so the test destroys the
  // window at the end.
  const IWindowHandle bar = testResources().loadMenu(kBar, &f);
  EXPECT_EQ(WinQueryWindowUShort(bar, QWS_ID), FID_MENU);
  EXPECT_EQ(WinQueryWindow(bar, QW_PARENT), HWND(f.handle()));
  EXPECT_EQ(WinQueryWindow(bar, QW_OWNER), HWND(f.handle()));
  EXPECT_FALSE(WinQueryWindowULong(bar, QWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(WinQueryWindowULong(bar, QWL_STYLE) & MS_ACTIONBAR);
  // The records are taken while the bar exists. The submenu's handle in items[2] is needed again
  // after the bar is destroyed, when it can no longer be asked for.
  const auto items = itemsOf(bar);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(WinQueryWindow(items[2].submenu, QW_OWNER), HWND(bar));
  EXPECT_FALSE(WinIsWindowVisible(items[2].submenu));
  WinDestroyWindow(bar);
  EXPECT_FALSE(WinIsWindow(hab, items[2].submenu)) << "the submenus go with the bar";
  expectNamedError<IAccessError>([&] { testResources().loadMenu(99, &f); },
                                 "WinLoadMenu(IResourceId:99)");
  expectAssertion<IInvalidParameter>([] { testResources().loadMenu(kBar, nullptr); }, "frame != 0");
}

// ---- Submenus lent for one display ----

TEST_F(MenuTest, SubmenuUndoRestoresTheMenu)
{
  IPopUpMenu& menu = popUp();
  menu.addText(70, "Holder").addSubmenu(70);
  // Each scenario has to leave the submenu different from its start, since the loop checks this
  // before the undo. That is why the first one ends on a third call: check and uncheck alone would
  // cancel out.
  const struct {
    const char* what;
    std::function<void(ISubmenu&)> change;
  } scenarios[] = {
      {"check, uncheck, check",
       [](ISubmenu& s) { s.checkItem(71).uncheckItem(71).checkItem(71); }},
      {"add then change", [](ISubmenu& s) { s.addText(90, "new").setText(90, "newer").disableItem(90); }},
      {"delete an item with a submenu", [](ISubmenu& s) { s.deleteItem(73); }},
      {"text and bitmap",
       [](ISubmenu& s) { s.setText(71, "other").setBitmap(72, resource(kBitmap)); }},
      {"remove a submenu", [](ISubmenu& s) { s.removeSubmenu(73); }},
      {"cursor additions",
       [](ISubmenu& s) {
         ISubmenu::Cursor c = s.cursor(72);
         IMenuItem at(91), next(92);
         at.setText("at");
         next.setText("next");
         s.addAt(at, c).addAsNext(next, c).addSeparator(93);
         // After addAt the new item 91 has the position the cursor held, pushing 72 down.
         // addAsNext then puts 92 after it without moving the cursor.
         EXPECT_EQ(s.menuItemId(c), 91u) << "the cursor stays";
       }},
      {"enable, disable and delete at a cursor",
       [](ISubmenu& s) {
         s.disableItem(71).enableItem(72, false);
         s.deleteAt(s.cursor(71));
       }},
  };
  for (const auto& scenario : scenarios) {
    // Starts each scenario from a newly built submenu. The first pass can remove one as well,
    // because item 70 was given a submenu before the loop.
    menu.removeSubmenu(70);
    menu.addSubmenu(70);
    menu.addText(71, "One", 70).addText(72, "Two", 70).addText(73, "Three", 70);
    // Item 73 has a submenu of its own, so the scenarios that delete the item or remove its
    // submenu put a whole window at stake.
    menu.addSubmenu(73);
    menu.addText(74, "Deep", 73);
    const HWND window = menu.submenuHandle(70);
    const HWND deep = menu.submenuHandle(73);
    const auto snapshot = itemsOf(window);
    ISubmenu submenu(window);
    scenario.change(submenu);
    // Makes sure the scenario changed something; the comparison after undo would otherwise pass
    // without testing anything.
    EXPECT_NE(itemsOf(window), snapshot) << scenario.what;
    submenu.undo();
    EXPECT_EQ(itemsOf(window), snapshot) << scenario.what;
    // Undo has to bring back the same window and not a new one like it, so neither deleting item
    // 73 nor removing its submenu may destroy it.
    EXPECT_TRUE(WinIsWindow(hab, deep)) << scenario.what;
    // The first undo uses up the list of changes, so another one finds nothing to take back and
    // must not disturb the menu.
    submenu.undo();
    EXPECT_EQ(itemsOf(window), snapshot) << scenario.what << ": a second undo";
  }

  const HWND window = menu.submenuHandle(70);
  const auto snapshot = itemsOf(window);
  {
    ISubmenu submenu(window);
    // Item 74 sits one level deeper, in the submenu of 73. ISubmenu::deleteItem looks at its own
    // level only, unlike the lookups of the menu class, which search submenus.
    expectLibraryError([&] { submenu.deleteItem(74); }, 142, "isubmenu",
                       "ISubmenu::deleteItem(unsigned long)");
    expectLibraryError([&] { submenu.checkItem(99); }, 142, "imenu",
                       "queryItem(const IWindowHandle&,unsigned long)");
    submenu.undo();
    EXPECT_EQ(itemsOf(window), snapshot) << "failures record nothing";
    // This change is left without an undo, so that the checks after the block can tell what the
    // destructor does with it.
    submenu.checkItem(71);
  }
  EXPECT_TRUE(WinIsWindow(hab, window)) << "deleting the object destroys no window";
  EXPECT_TRUE(menu.isItemChecked(71)) << "and undoes nothing";

  ISubmenu submenu(window);
  ISubmenu::Cursor cursor(submenu);
  std::vector<unsigned long> ids;
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    ids.push_back(submenu.menuItemId(cursor));
  EXPECT_EQ(ids, (std::vector<unsigned long>{71, 72, 73}));
  expectLibraryError([&] { submenu.cursor(74); }, 142, "isubmenu",
                     "ISubmenu::cursor(unsigned long) const");
  ISubmenu gone(0);
  // Constructing an ISubmenu over the handle 0 raises nothing; the cursor is what needs a window.
  // The expression is compared letter for letter, including the space before its last parenthesis.
  expectAssertion<IInvalidRequest>([&] { ISubmenu::Cursor c(gone); },
                                   "WinIsWindow(IThread::current().anchorBlock(), menu.handle() )");
}

// ---- What the menu class draws ----

class MenuPixels : public MenuTest {
protected:
  static ULONG system(LONG index) { return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, index, 0)); }

  // Pixels of colour `rgb` inside a rectangle of the window (y up).
  static int inkIn(HWND window, RECTL box, ULONG rgb)
  {
    nexa::sim::Image image;
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be used in
    // a function returning int.
    EXPECT_TRUE(nexa::sim::windowPixels(window, image));
    int count = 0;
    // The box is cut to the image, so a rectangle reaching beyond the window reads no pixel
    // outside it. Window rows count from the bottom and image rows from the top: in an image 20
    // high, y = 0 is row 19.
    for (LONG y = std::max<LONG>(box.yBottom, 0); y < std::min<LONG>(box.yTop, image.height); ++y)
      for (LONG x = std::max<LONG>(box.xLeft, 0); x < std::min<LONG>(box.xRight, image.width); ++x)
        count += image.at(static_cast<ULONG>(x), image.height - 1 - static_cast<ULONG>(y)) == rgb;
    return count;
  }

  static RECTL rectOf(HWND menu, ULONG id)
  {
    // The rectangle starts as zeros, so if the menu fills in nothing, it stays empty and inkIn
    // counts 0 pixels in it.
    RECTL r{};
    WinSendMsg(menu, MM_QUERYITEMRECT, id, reinterpret_cast<MPARAM>(&r));
    return r;
  }
};

TEST_F(MenuPixels, BarTextsDisabledItemsAndAnOpenedSubmenu)
{
  IFrameWindow& f = frame(IFrameWindow::titleBar | IFrameWindow::menuBar, kBar);
  f.show();
  nexa::sim::pumpMessages();
  const HWND bar = WinWindowFromID(f.handle(), FID_MENU);
  ASSERT_NE(bar, 0u);
  const ULONG text = system(SYSCLR_MENUTEXT), disabled = system(SYSCLR_MENUDISABLEDTEXT);
  EXPECT_GT(inkIn(bar, rectOf(bar, 401), text), 10) << "the bar's first text";
  EXPECT_GT(inkIn(bar, rectOf(bar, 402), disabled), 10) << "the disabled item in its colour";
  EXPECT_EQ(inkIn(bar, rectOf(bar, 402), text), 0);
  // The added 1 allows the two edges to be equal, as xRight is the first column outside the item.
  EXPECT_LT(rectOf(bar, 401).xRight, rectOf(bar, 403).xLeft + 1) << "side by side";

  // Pressing the submenu's item opens it below the item, on the desktop.
  nexa::sim::startSpy(f.handle());
  const RECTL holder = rectOf(bar, 403);
  // The point is 4 pixels in from the item's lower left corner, turned into screen coordinates for
  // the click.
  nexa::sim::click(nexa::sim::screenPoint(bar, POINTL{holder.xLeft + 4, holder.yBottom + 4}));
  nexa::sim::pumpMessages();
  const HWND opened = nexa::sim::shownMenu();
  ASSERT_NE(opened, 0u);
  EXPECT_TRUE(WinIsWindowVisible(opened));
  EXPECT_EQ(WinQueryWindow(opened, QW_PARENT), HWND_DESKTOP);
  const auto init = messagesOf(f.handle(), WM_INITMENU);
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].mp1, 403u);
  EXPECT_EQ(init[0].mp2, opened);
  // The item's lower left corner is carried over to desktop coordinates, where the submenu's
  // position is given. The submenu's upper left corner, pos.x and pos.y + pos.cy, has to meet it.
  POINTL barCorner{holder.xLeft, holder.yBottom};
  WinMapWindowPoints(bar, HWND_DESKTOP, &barCorner, 1);
  SWP pos{};
  WinQueryWindowPos(opened, &pos);
  EXPECT_EQ(pos.x, barCorner.x);
  EXPECT_EQ(pos.y + pos.cy, barCorner.y);
  EXPECT_GT(inkIn(bar, holder, system(SYSCLR_MENUHILITE)), 10) << "the open item highlighted";

  // The opened submenu lists its items with the check mark of "Second".
  const RECTL firstRow = rectOf(opened, 411), second = rectOf(opened, 412);
  EXPECT_GT(firstRow.yBottom, second.yBottom) << "listed downwards";
  EXPECT_GT(inkIn(opened, firstRow, text), 10);
  // The leftmost 16 pixels of a row are taken as the place of the check mark, so that the item's
  // own text is not counted as one.
  const RECTL checkArea{second.xLeft, second.yBottom, second.xLeft + 16, second.yTop};
  EXPECT_GT(inkIn(opened, checkArea, text), 5) << "a check mark";
  const RECTL firstCheckArea{firstRow.xLeft, firstRow.yBottom, firstRow.xLeft + 16, firstRow.yTop};
  EXPECT_EQ(inkIn(opened, firstCheckArea, text), 0) << "none where unchecked";
  const std::string png = testing::TempDir() + "menu_opened.png";
  EXPECT_TRUE(nexa::sim::writeWindowPng(opened, png.c_str()));

  // Choosing from it posts the command to the frame and closes it.
  const RECTL choose = rectOf(opened, 411);
  nexa::sim::click(nexa::sim::screenPoint(opened, POINTL{choose.xLeft + 20, choose.yBottom + 3}));
  nexa::sim::pumpMessages();
  const auto commands = messagesOf(f.handle(), WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].mp1, 411u);
  EXPECT_FALSE(WinIsWindowVisible(opened));
  EXPECT_EQ(messagesOf(f.handle(), WM_MENUEND).size(), 1u);
  nexa::sim::stopSpy(f.handle());
}


// Text after a tab is the item's accelerator, right-aligned in a column of
// its own: it ends where every such text ends, clear of the item's text.
// The pop-up menu then closes as the user presses the pointer beside it.
TEST_F(MenuPixels, AcceleratorTextsStandInARightAlignedColumnAndAPressBesideCloses)
{
  IWindow& owner = makeWindow(HWND_DESKTOP, 100, 100, 300, 200);
  IPopUpMenu& menu = keep<IPopUpMenu>(&owner, 9);
  menu.addText(1, "~New\tCtrl+N");
  menu.addText(2, "~Open a file...\tF3");
  menu.addText(3, "E~xit");
  menu.show(IPoint(10, 190));
  nexa::sim::pumpMessages();
  const HWND shown = menu.handle();
  const ULONG text = system(SYSCLR_MENUTEXT);
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(shown, image));
  EXPECT_TRUE(nexa::sim::writeWindowPng(shown, (testing::TempDir() + "menu_accelerators.png").c_str()));
  // The columns of ink in an item's row, left to right (x of each inked column).
  auto inkColumns = [&](ULONG id) {
    // One pixel is left out along each side of the row, so that lines drawn on its edge don't
    // count as text.
    const RECTL r = rectOf(shown, id);
    std::vector<LONG> columns;
    for (LONG x = r.xLeft + 1; x < r.xRight - 1; ++x)
      for (LONG y = r.yBottom + 1; y < r.yTop - 1; ++y)
        if (image.at(static_cast<ULONG>(x), image.height - 1 - static_cast<ULONG>(y)) == text) {
          columns.push_back(x);
          // One inked pixel is enough for a column; going on would list the same x again.
          break;
        }
    return columns;
  };
  // The widest blank run in a row splits it into the text and its keys.
  auto split = [](const std::vector<LONG>& columns) {
    std::pair<LONG, LONG> gap{0, 0};
    for (size_t i = 1; i < columns.size(); ++i)
      if (columns[i] - columns[i - 1] > gap.second - gap.first)
        gap = {columns[i - 1], columns[i]};
    return gap;
  };
  const std::vector<LONG> newRow = inkColumns(1), openRow = inkColumns(2), exitRow = inkColumns(3);
  ASSERT_FALSE(newRow.empty());
  ASSERT_FALSE(openRow.empty());
  ASSERT_FALSE(exitRow.empty());
  EXPECT_NEAR(newRow.back(), openRow.back(), 2) << "both key texts end at the column's right edge";
  EXPECT_LT(exitRow.back(), newRow.back() - 20) << "no key text after Exit";
  const auto newGap = split(newRow), openGap = split(openRow);
  EXPECT_GT(newGap.second - newGap.first, 20) << "New stands apart from Ctrl+N";
  EXPECT_GT(openGap.second - openGap.first, 10) << "the column clears the longest text";
  // Both key texts end at the same edge, so the wider one has to begin further left. Left-aligned
  // keys would start together and fail here.
  EXPECT_LT(newGap.second, openGap.second - 10) << "Ctrl+N, the wider key text, starts further left";
  EXPECT_NEAR(newRow.front(), exitRow.front(), 3) << "the texts start in one column";
  char item[32] = {};
  // The low word of the first parameter is the item id and the high word the size of the buffer,
  // here 32.
  WinSendMsg(shown, MM_QUERYITEMTEXT, 1 | (sizeof item << 16), reinterpret_cast<MPARAM>(item));
  EXPECT_STREQ(item, "~New\tCtrl+N") << "the item keeps its text";

  // A press beside the pop-up menu closes it, and its owner hears of the end.
  nexa::sim::startSpy(owner.handle());
  // The menu hangs from the owner's upper left, at (10, 190), while (280, 10) is in the lower
  // right corner of the 300 by 200 owner, so the press misses the menu.
  nexa::sim::click(nexa::sim::screenPoint(owner.handle(), POINTL{280, 10}));
  nexa::sim::pumpMessages();
  EXPECT_FALSE(WinIsWindowVisible(shown));
  EXPECT_EQ(nexa::sim::shownMenu(), 0u);
  EXPECT_EQ(messagesOf(owner.handle(), WM_MENUEND).size(), 1u);
  EXPECT_TRUE(messagesOf(owner.handle(), WM_COMMAND).empty()) << "nothing chosen";
  nexa::sim::stopSpy(owner.handle());
}

}  // namespace
