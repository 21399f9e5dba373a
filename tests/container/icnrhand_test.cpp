// The container in a person's hands: an order book in the details view
// (four columns with headings and a split bar) on a frame's canvas beside
// a search box and two push buttons, worked with the keys and the pointer.
// A filter that hides selected orders leaves them unselected, so a delete
// of the selection takes only what shows; Tab ends an in-place edit as
// Enter does and writes no tab; Tab leaves the container for the next tab
// item; the split bar follows the pointer; rows scrolled by part of a row
// stay below the headings.
#include "cnrfix.hpp"
#include "textink.hpp"

#include <icanvas.hpp>
#include <icmdevt.hpp>
#include <icmdhdr.hpp>
#include <icnrcol.hpp>
#include <icnrehdr.hpp>
#include <icnrevt.hpp>
#include <icnrhdr.hpp>
#include <ientryfd.hpp>
#include <iframe.hpp>
#include <ipushbut.hpp>

#include <nexa/gpi.h>
#include <nexa/sim.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class Order : public ICnrObj {
public:
  Order(const std::string& number, const std::string& customer, ULONG amount, bool open)
      : ICnrObj(IString(number.c_str()), IPointerHandle()), customer(customer.c_str()), amount(amount),
        status(open ? "open" : "shipped")
  {
  }
  bool isOpenOrder() const { return status == "open"; }
  long offsetOf(const void* member) const
  {
    return static_cast<const char*>(member) - reinterpret_cast<const char*>(static_cast<const ICnrObj*>(this));
  }

  IString customer;
  ULONG amount;
  IString status;
};

class OpenOrders : public ICnrCtl::FilterFn {
public:
  Boolean isMemberOf(ICnrObj* object, ICnrCtl&) const override { return static_cast<Order*>(object)->isOpenOrder(); }
};

ULONG systemRgb(LONG id)
{
  return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, id, 0)) & 0xFFFFFF;
}

enum Id : unsigned long { canvasId = 0x8008, searchId = 31, containerId = 32, addId = 33, deleteId = 34 };

class OrderBookTest : public cnrfix::ContainerTest {
protected:
  void SetUp() override
  {
    ContainerTest::SetUp();
    frame = std::make_unique<IFrameWindow>(IResourceId(1), nullptr, nullptr, IRectangle(20, 20, 520, 380),
                                           IFrameWindow::Style(0));
    canvas = std::make_unique<ICanvas>(canvasId, frame.get(), frame.get(), IRectangle(0, 0, 500, 360));
    const auto tabbed = IControl::Style(0x80000000u | IControl::tabStop);
    search = std::make_unique<IEntryField>(searchId, canvas.get(), canvas.get(), IRectangle(10, 320, 200, 344),
                                           IEntryField::defaultStyle() | IControl::tabStop);
    container = std::make_unique<ICnrCtl>(containerId, canvas.get(), canvas.get(), IRectangle(10, 50, 410, 310),
                                          ICnrCtl::extendedSelection | IControl::tabStop | 0x80000000u);
    add = std::make_unique<IPushButton>(addId, canvas.get(), canvas.get(), IRectangle(10, 10, 90, 40), tabbed);
    remove = std::make_unique<IPushButton>(deleteId, canvas.get(), canvas.get(), IRectangle(100, 10, 180, 40),
                                           tabbed);
    container->setDeleteObjectsOnClose(true).setDeleteColumnsOnClose(true);
    for (int i = 0; i < 12; ++i) {
      orders.push_back(new Order("A" + std::to_string(1000 + i), "Customer " + std::to_string(i),
                                 static_cast<ULONG>(100 + 10 * i), i % 2 == 0));
      container->addObject(orders.back());
      container->enableEditing(orders.back());
    }
    const Order& any = *orders[0];
    numberColumn = new IContainerColumn(IContainerColumn::iconTextSource);
    customerColumn = new IContainerColumn(any.offsetOf(&any.customer));
    amountColumn = new IContainerColumn(any.offsetOf(&any.amount), IContainerColumn::defaultHeadingStyle(),
                                        IContainerColumn::number | IContainerColumn::right);
    statusColumn = new IContainerColumn(any.offsetOf(&any.status));
    const char* headings[] = {"Order", "Customer", "Amount", "Status"};
    IContainerColumn* columns[] = {numberColumn, customerColumn, amountColumn, statusColumn};
    for (int i = 0; i < 4; ++i) {
      columns[i]->setHeadingText(headings[i]);
      columns[i]->showSeparators(IContainerColumn::horizontalSeparator);
      container->addColumn(columns[i]);
    }
    customerColumn->enableDataEditing();
    container->setDetailsViewSplit(customerColumn, 170);
    container->showDetailsView();
    frame->show();
    container->setFocus();
    nexa::sim::pumpMessages();
  }
  void TearDown() override
  {
    container.reset();
    add.reset();
    remove.reset();
    search.reset();
    canvas.reset();
    frame.reset();
    ContainerTest::TearDown();
  }

  HWND cnr() const { return static_cast<HWND>(container->handle().handleValue()); }
  HWND focus() const { return WinQueryFocus(HWND_DESKTOP); }
  // A point of the container's window on the screen.
  POINTL screen(LONG x, LONG y) const { return nexa::sim::screenPoint(cnr(), POINTL{x, y}); }
  // The middle of the order's row, left of the split bar.
  POINTL rowOf(const Order* order) const
  {
    const IRectangle r = container->detailObjectRectangle(order, false);
    return screen(static_cast<LONG>(r.originX() + 4), static_cast<LONG>((r.originY() + r.cornerY()) / 2));
  }
  void press(ULONG key, ULONG shift = 0)
  {
    nexa::sim::pressKey(key, 0, 0, shift);
    nexa::sim::pumpMessages();
  }
  std::vector<std::string> numbers(unsigned long emphasis) const
  {
    std::vector<std::string> out;
    ICnrCtl::ObjectCursor cursor(*container, emphasis);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      out.push_back(std::string(cursor.current()->iconText()));
    return out;
  }
  std::vector<std::string> shown() const
  {
    std::vector<std::string> out;
    ICnrCtl::ObjectCursor cursor(*container);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      if (container->isVisible(cursor.current()))
        out.push_back(std::string(cursor.current()->iconText()));
    return out;
  }
  nexa::sim::Image picture() const
  {
    WinUpdateWindow(cnr());
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(cnr(), image));
    return image;
  }

  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<ICanvas> canvas;
  std::unique_ptr<IEntryField> search;
  std::unique_ptr<ICnrCtl> container;
  std::unique_ptr<IPushButton> add;
  std::unique_ptr<IPushButton> remove;
  std::vector<Order*> orders;
  IContainerColumn* numberColumn = nullptr;
  IContainerColumn* customerColumn = nullptr;
  IContainerColumn* amountColumn = nullptr;
  IContainerColumn* statusColumn = nullptr;
};

// Records what the handlers hear of the orders' emphasis.
class EmphasisHeard : public ICnrHandler {
public:
  std::vector<std::string> heard;

protected:
  Boolean selectedChanged(ICnrEmphasisEvent& event) override { return note(event, "selected"); }
  Boolean cursoredChanged(ICnrEmphasisEvent& event) override { return note(event, "cursored"); }

private:
  Boolean note(ICnrEmphasisEvent& event, const char* what)
  {
    ICnrCtl* container = static_cast<ICnrCtl*>(event.controlWindow());
    const bool on = std::string(what) == "selected" ? container->isSelected(event.object())
                                                    : container->isCursored(event.object());
    heard.push_back(std::string(event.object()->iconText()) + " " + what + (on ? "" : " off"));
    return false;
  }
};

// The program's Delete button: the selected orders go (its confirmation
// answered Yes).
class DeleteSelected : public ICommandHandler {
public:
  explicit DeleteSelected(ICnrCtl& container) : container(container) {}

protected:
  Boolean command(ICommandEvent& event) override
  {
    if (event.commandId() != deleteId)
      return false;
    container.deleteSelectedObjects();
    return true;
  }

private:
  ICnrCtl& container;
};

// Six orders selected with the pointer (the last clicked, a shipped one,
// cursored), then the program's filter for open orders: the three shipped
// ones it hides are no longer selected, the handlers hear so, the cursor
// moves on to the next order shown, and the Delete button takes only the
// three the person sees. Shown again, the hidden ones are unselected.
TEST_F(OrderBookTest, AFilterLeavesNoHiddenOrderSelectedSoADeleteTakesOnlyWhatShows)
{
  EmphasisHeard handler;
  DeleteSelected deleter(*container);
  handler.handleEventsFor(container.get());
  deleter.handleEventsFor(frame.get());
  nexa::sim::click(rowOf(orders[6]));
  nexa::sim::keyDown(VK_SHIFT);
  nexa::sim::click(rowOf(orders[1]));
  nexa::sim::keyUp(VK_SHIFT);
  nexa::sim::pumpMessages();
  using Names = std::vector<std::string>;
  ASSERT_EQ(numbers(ICnrCtl::ObjectCursor::selected), (Names{"A1001", "A1002", "A1003", "A1004", "A1005", "A1006"}));
  ASSERT_EQ(numbers(ICnrCtl::ObjectCursor::cursored), Names{"A1001"});

  handler.heard.clear();
  container->filter(OpenOrders());
  nexa::sim::pumpMessages();
  EXPECT_EQ(shown(), (Names{"A1000", "A1002", "A1004", "A1006", "A1008", "A1010"}));
  EXPECT_EQ(numbers(ICnrCtl::ObjectCursor::selected), (Names{"A1002", "A1004", "A1006"}));
  EXPECT_EQ(numbers(ICnrCtl::ObjectCursor::cursored), Names{"A1002"}) << "the next order shown";
  EXPECT_EQ(handler.heard, (Names{"A1001 cursored off", "A1001 selected off", "A1003 selected off",
                                  "A1005 selected off", "A1002 cursored"}));

  nexa::sim::click(nexa::sim::screenPoint(remove->handle()));
  nexa::sim::pumpMessages();
  EXPECT_EQ(shown(), (Names{"A1000", "A1008", "A1010"})) << "only the selected orders shown went";
  container->filter();
  EXPECT_EQ(shown(), (Names{"A1000", "A1001", "A1003", "A1005", "A1007", "A1008", "A1009", "A1010", "A1011"}));
  EXPECT_EQ(numbers(ICnrCtl::ObjectCursor::selected), Names{}) << "shown again, unselected";
  handler.stopHandlingEventsFor(container.get());
  deleter.stopHandlingEventsFor(frame.get());
}

// How the person ends an edit: Tab, Shift+Tab as the back-tab key, or Tab
// with Shift held; the new text typed ahead with the key, or key by key.
struct EndKey {
  const char* name;
  ULONG vk;
  bool shiftHeld;
};
const EndKey endKeys[] = {{"Tab", VK_TAB, false}, {"back-tab", VK_BACKTAB, true}, {"Shift and Tab", VK_TAB, true}};

void typeAndEnd(const char* text, const EndKey& key, bool typedAhead)
{
  for (const char* c = text; *c; ++c) {
    const char one[] = {*c, 0};
    nexa::sim::typeText(one);
    if (!typedAhead)
      nexa::sim::pumpMessages();
  }
  if (key.shiftHeld)
    nexa::sim::keyDown(VK_SHIFT);
  nexa::sim::pressKey(key.vk, key.vk == VK_TAB ? '\t' : 0, 15, key.shiftHeld ? KC_SHIFT : 0);
  if (key.shiftHeld)
    nexa::sim::keyUp(VK_SHIFT);
  nexa::sim::pumpMessages();
}

// Tab and Shift+Tab in an in-place edit end it as Enter does: the text
// typed is stored without a tab, the edit window goes and the container
// has the focus; for a customer's cell, a heading and the title alike.
TEST_F(OrderBookTest, TabAndShiftTabEndAnEditKeepingTheTextWithoutATab)
{
  ICnrEditHandler editor;
  editor.handleEventsFor(container.get());
  customerColumn->enableHeadingEditing();
  container->setTitle("Orders").showTitle().enableTitleEditing();
  const struct {
    const char* what;
    std::function<void()> open;
    std::function<std::string()> stored;
  } edits[] = {
      {"a customer's cell", [&] { container->editObject(orders[3], customerColumn); },
       [&] { return std::string(orders[3]->customer); }},
      {"a heading", [&] { container->editColumnTitle(customerColumn); },
       [&] { return std::string(customerColumn->headingText()); }},
      {"the title", [&] { container->editContainerTitle(); }, [&] { return std::string(container->title()); }},
  };
  for (const auto& edit : edits) {
    for (const EndKey& key : endKeys) {
      for (bool typedAhead : {true, false}) {
        SCOPED_TRACE(std::string(edit.what) + ", " + key.name + (typedAhead ? ", typed ahead" : ", key by key"));
        edit.open();
        nexa::sim::pumpMessages();
        ASSERT_NE(WinWindowFromID(cnr(), CNRID_EDIT), 0u);
        typeAndEnd("Bob", key, typedAhead);
        EXPECT_EQ(edit.stored(), "Bob");
        EXPECT_EQ(WinWindowFromID(cnr(), CNRID_EDIT), 0u) << "the edit ended";
        EXPECT_EQ(container->editWindow(), nullptr);
        EXPECT_EQ(focus(), cnr());
      }
    }
  }
  editor.stopHandlingEventsFor(container.get());
}

// Tab and Shift+Tab on the container go to the tab items beside it, also
// when the person comes back to it from the search box with a cell's edit
// left open there: the edit ends keeping its text, and the next Tab leaves.
TEST_F(OrderBookTest, TabAndShiftTabLeaveTheContainerForTheControlsBesideIt)
{
  ICnrEditHandler editor;
  editor.handleEventsFor(container.get());
  const HWND searchBox = search->handle(), addButton = add->handle(), deleteButton = remove->handle();
  nexa::sim::click(rowOf(orders[2]));
  press(VK_TAB);
  EXPECT_EQ(focus(), addButton);
  press(VK_BACKTAB, KC_SHIFT);
  EXPECT_EQ(focus(), cnr());
  press(VK_BACKTAB, KC_SHIFT);
  EXPECT_EQ(focus(), searchBox);

  for (bool typedAhead : {true, false}) {
    SCOPED_TRACE(typedAhead ? "typed ahead" : "key by key");
    container->editObject(orders[2], customerColumn);
    nexa::sim::typeText("Ann");
    nexa::sim::click(nexa::sim::screenPoint(searchBox));
    nexa::sim::pumpMessages();
    ASSERT_EQ(focus(), searchBox);
    if (typedAhead) {
      nexa::sim::typeText("A10\t\t\t");
      nexa::sim::pumpMessages();
    } else {
      nexa::sim::typeText("A10");
      nexa::sim::pumpMessages();
      press(VK_TAB);
      EXPECT_EQ(focus(), cnr());
      press(VK_TAB);
      EXPECT_EQ(focus(), addButton);
      press(VK_TAB);
    }
    EXPECT_EQ(focus(), deleteButton);
    EXPECT_EQ(std::string(orders[2]->customer), "Ann") << "the edit ended keeping its text";
    EXPECT_EQ(WinWindowFromID(cnr(), CNRID_EDIT), 0u);
    press(VK_BACKTAB, KC_SHIFT);
    press(VK_BACKTAB, KC_SHIFT);
    EXPECT_EQ(focus(), cnr());
    press(VK_BACKTAB, KC_SHIFT);
    EXPECT_EQ(focus(), searchBox);
    search->setText("");
  }
  editor.stopHandlingEventsFor(container.get());
}

// The split bar follows the pointer that drags it, both ways, and stays
// within the window: splitPosition answers where it went, the windows lay
// out again and the bar is drawn there.
TEST_F(OrderBookTest, TheSplitBarFollowsThePointer)
{
  const ULONG frameColour = systemRgb(SYSCLR_WINDOWFRAME);
  auto barAt = [&](LONG x) {
    const RECTL bar{x, 40, x + 2, 200};
    return textink::inkIn(picture(), bar, frameColour) == 2 * 160;
  };
  ASSERT_EQ(container->splitPosition(), 170u);
  ASSERT_TRUE(barAt(170));
  const struct {
    LONG grabAt, by;
    unsigned long lands;
  } drags[] = {{171, 60, 230}, {230, -100, 130}, {131, -1000, 0}, {1, 1000, 400 - 2 - 16}};
  for (const auto& d : drags) {
    SCOPED_TRACE("from " + std::to_string(d.grabAt) + " by " + std::to_string(d.by));
    nexa::sim::drag(screen(d.grabAt, 120), screen(d.grabAt + d.by, 130), 1, 3);
    nexa::sim::pumpMessages();
    EXPECT_EQ(container->splitPosition(), d.lands);
    EXPECT_TRUE(barAt(static_cast<LONG>(d.lands)));
  }
  container->setDetailsViewSplit(customerColumn, 170);
  nexa::sim::drag(screen(230, 120), screen(290, 120));
  nexa::sim::pumpMessages();
  EXPECT_EQ(container->splitPosition(), 170u) << "a drag off the bar leaves it";
  const IRectangle right = container->viewport(CMA_WINDOW, true);
  nexa::sim::drag(screen(170, 120), screen(230, 120));
  nexa::sim::pumpMessages();
  EXPECT_EQ(container->viewport(CMA_WINDOW, true).originX(), right.originX() + 60) << "the right window moved";
}

// With the rows scrolled by part of a row, the one under the headings is
// drawn below their bottom line, and an edit opened on it too; nor does a
// row of the left window reach past the split bar.
TEST_F(OrderBookTest, ARowScrolledByPartOfARowStaysBelowTheHeadings)
{
  ICnrEditHandler editor;
  editor.handleEventsFor(container.get());
  for (int i = 0; i < 20; ++i)
    container->addObject(new Order("B" + std::to_string(i), "Customer " + std::to_string(100 + i), 5, true));
  const LONG line = static_cast<LONG>(container->detailObjectRectangle(orders[0], false).cornerY());
  RECTL window{};
  WinQueryWindowRect(cnr(), &window);
  const RECTL headings{0, line, 170, window.yTop};
  const nexa::sim::Image before = picture();
  auto sameAsBefore = [&](const nexa::sim::Image& now) {
    size_t differ = 0;
    for (LONG y = headings.yBottom; y < headings.yTop; ++y)
      for (LONG x = headings.xLeft; x < headings.xRight; ++x) {
        const ULONG row = now.height - 1 - static_cast<ULONG>(y);
        differ += before.at(static_cast<ULONG>(x), row) != now.at(static_cast<ULONG>(x), row);
      }
    return differ;
  };
  const ULONG frameColour = systemRgb(SYSCLR_WINDOWFRAME);
  ASSERT_EQ(textink::inkIn(before, RECTL{0, line, 170, line + 1}, frameColour), 170) << "the headings' bottom line";

  container->scrollVertically(7);
  nexa::sim::pumpMessages();
  ASSERT_EQ(container->detailObjectRectangle(orders[0], false).cornerY(), line + 7) << "scrolled by part of a row";
  const nexa::sim::Image scrolled = picture();
  EXPECT_EQ(sameAsBefore(scrolled), 0u);
  const IRectangle right = container->viewport(CMA_WINDOW, true);
  const RECTL besideBar{static_cast<LONG>(right.originX()), 40, static_cast<LONG>(right.originX()) + 4, line};
  const ULONG paper = systemRgb(SYSCLR_WINDOW);
  EXPECT_EQ(textink::inkIn(scrolled, besideBar, paper), 4 * (line - 40)) << "no left row past the split bar";

  container->editObject(orders[0], customerColumn);
  nexa::sim::pumpMessages();
  EXPECT_EQ(sameAsBefore(picture()), 0u) << "the edit window stays below the headings";
  container->closeEdit();
  editor.stopHandlingEventsFor(container.get());
}

}  // namespace
