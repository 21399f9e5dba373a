// The operations of IWindow on its window, family by family, against the
// platform's state and the messages the window receives; the child cursor;
// colours through presentation parameters.
#include "wincorefix.hpp"

#include <iexcept.hpp>

#include <nexa/sim.h>

#include <algorithm>
#include <cstring>

using namespace wincore;

namespace {

// Each test gets a desktop window and a child with id 7 that has the first as both parent and
// owner, each wrapped in its own IWindow. The tests change the child through IWindow, then check
// the result against what the window system reports, what the window answers and which messages a
// spy caught between start and stop. Several tests walk a table of cases over the same child
// without resetting it, so a row starts from the state the row before left and the order of rows
// matters.
class WindowOps : public WindowCore {
protected:
  void SetUp() override
  {
    WindowCore::SetUp();
    // The parent comes first because its handle is passed as both parent and owner of the child.
    // The base SetUp has to run before either window is made.
    parentWindow = std::make_unique<IWindow>(makeWindow());
    window = std::make_unique<IWindow>(makeWindow(parentWindow->handle(), parentWindow->handle(), 7));
  }
  void TearDown() override
  {
    // Reverse order of creation: the child's object goes while its parent's object still exists.
    window.reset();
    parentWindow.reset();
  }

  static SWP query(HWND h)
  {
    SWP swp{};
    WinQueryWindowPos(h, &swp);
    return swp;
  }
  // The records of the only WM_WINDOWPOSCHANGED the window got: new, old.
  static std::array<SWP, 2> positionRecords(const std::vector<nexa::sim::SpiedMessage>& got)
  {
    // Zeroed so that a missing message, or a record of another size, gives the caller two empty
    // records to compare instead of undefined data.
    std::array<SWP, 2> pair{};
    auto it = std::find_if(got.begin(), got.end(),
                           [](const auto& m) { return m.msg == WM_WINDOWPOSCHANGED; });
    EXPECT_NE(it, got.end());
    // The message carries both SWP structures back to back, so the copy is made only when the byte
    // count is exactly that of the pair.
    if (it != got.end() && it->record.size() == sizeof pair)
      std::memcpy(pair.data(), it->record.data(), sizeof pair);
    return pair;
  }

  std::unique_ptr<IWindow> parentWindow;
  std::unique_ptr<IWindow> window;
};

TEST_F(WindowOps, PositionAndSize)
{
  struct Case {
    const char* what;
    std::function<void(IWindow&)> action;
    // Compared as a whole word: a plain move that also carried SWP_SIZE would fail the test.
    ULONG flags;  // of the new record
    IRectangle after;
  } cases[] = {
      {"moveTo", [](IWindow& w) { w.moveTo(IPoint(3, 4)); }, SWP_MOVE | SWP_NOADJUST,
       IRectangle(3, 4, 13, 14)},
      {"sizeTo", [](IWindow& w) { w.sizeTo(ISize(30, 40)); }, SWP_SIZE | SWP_NOADJUST,
       IRectangle(3, 4, 33, 44)},
      {"moveSizeTo", [](IWindow& w) { w.moveSizeTo(IRectangle(1, 2, 6, 9)); },
       SWP_MOVE | SWP_SIZE | SWP_NOADJUST, IRectangle(1, 2, 6, 9)},
  };
  // The rows build on each other. The child starts 10 by 10, so moving it to (3, 4) gives corners
  // (13, 14); sizing it to 30 by 40 then keeps that origin and gives (33, 44).
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Read before the action, since it is later compared with the old record in the message.
    const IRectangle before = window->rect();
    nexa::sim::startSpy(window->handle());
    k.action(*window);
    auto got = nexa::sim::stopSpy(window->handle());
    auto records = positionRecords(got);
    EXPECT_EQ(records[0].fl, k.flags);
    // An SWP holds an origin and an extent while IRectangle takes two corners, hence the sums. In
    // the sizeTo row the old record gives 3 + 10 = 13 and 4 + 10 = 14.
    EXPECT_EQ(IRectangle(records[1].x, records[1].y, records[1].x + records[1].cx,
                         records[1].y + records[1].cy),
              before);
    EXPECT_EQ(window->rect(), k.after);
    EXPECT_EQ(window->position(), k.after.origin());
    EXPECT_EQ(window->size(), k.after.size());
  }
  // The last row left the child's origin at (1, 2) in its parent, so its point (1, 1) is the
  // parent's (2, 3).
  EXPECT_EQ(IWindow::mapPoint(IPoint(1, 1), window->handle(), parentWindow->handle()),
            IPoint(2, 3));
}

TEST_F(WindowOps, OrderAmongSiblings)
{
  IWindow second(makeWindow(parentWindow->handle()));
  IWindow third(makeWindow(parentWindow->handle()));  // order: third, second, window
  auto order = [&] {
    std::vector<HWND> out;
    // A new cursor for each call, so that the list shows the order of siblings at that moment.
    IWindow::ChildCursor cursor(*parentWindow);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      out.push_back(parentWindow->childAt(cursor));
    return out;
  };
  const HWND w = window->handle(), s = second.handle(), t = third.handle();
  EXPECT_EQ(order(), (std::vector<HWND>{t, s, w}));
  window->positionOnSiblings();
  EXPECT_EQ(order(), (std::vector<HWND>{w, t, s}));
  window->positionBehindSiblings();
  EXPECT_EQ(order(), (std::vector<HWND>{t, s, w}));
  // Puts the window directly behind the named sibling and not at the bottom: from t, s, w it moves
  // up between t and s.
  window->positionBehindSibling(t);
  EXPECT_EQ(order(), (std::vector<HWND>{t, w, s}));
}

// A subclass whose show is asked by hide().
class NotedShow : public IWindow {
public:
  using IWindow::IWindow;
  // Notes the argument before passing it on, so a test can see that hide() reaches this override
  // and with what value.
  IWindow& show(Boolean show) override
  {
    shows.push_back(show);
    return IWindow::show(show);
  }
  std::vector<Boolean> shows;
};

TEST_F(WindowOps, VisibilityEnablingAndFocus)
{
  // All rows act on one window in this order. The row for hide still expects the focus, because
  // setFocus came just before and hiding does not take it away.
  struct Case {
    const char* what;
    std::function<void(IWindow&)> action;
    bool visible, disabled, focus;
    // The whole list is compared, order included; an empty one means that the spy may see no
    // message at all.
    std::vector<ULONG> messages;  // what the window received
  } cases[] = {
      {"show", [](IWindow& w) { w.show(); }, true, false, false, {WM_WINDOWPOSCHANGED, WM_SHOW}},
      {"disable", [](IWindow& w) { w.disable(); }, true, true, false, {}},
      {"enable", [](IWindow& w) { w.enable(); }, true, false, false, {}},
      {"setFocus", [](IWindow& w) { w.setFocus(); }, true, false, true, {WM_SETFOCUS}},
      {"hide", [](IWindow& w) { w.hide(); }, false, false, true, {WM_WINDOWPOSCHANGED, WM_SHOW}},
  };
  // With the parent shown, isShowing() can follow the child's own visibility, which is why the
  // loop checks both against one flag.
  parentWindow->show();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    nexa::sim::startSpy(window->handle());
    k.action(*window);
    auto got = nexa::sim::stopSpy(window->handle());
    std::vector<ULONG> messages;
    for (const auto& m : got)
      messages.push_back(m.msg);
    EXPECT_EQ(messages, k.messages);
    EXPECT_EQ(window->isVisible(), k.visible);
    EXPECT_EQ(window->isShowing(), k.visible);
    EXPECT_EQ(window->isDisabled(), k.disabled);
    EXPECT_EQ(window->hasFocus(), k.focus);
  }
  NotedShow noted(makeWindow());
  noted.hide();
  // Exactly one entry: hide() asked show(false) once and did nothing else through it.
  EXPECT_EQ(noted.shows, (std::vector<IBase::Boolean>{false}));
}

TEST_F(WindowOps, ParentAndOwner)
{
  EXPECT_EQ(parentWindow->parent(), IWindow::desktopWindow());
  EXPECT_EQ(parentWindow->owner(), nullptr);
  EXPECT_EQ(window->parent(), parentWindow.get());
  EXPECT_EQ(window->owner(), parentWindow.get());
  IWindow other(makeWindow());
  // The setters return the window and can be chained. A null owner is allowed and clears the
  // owner, whereas a null parent is refused.
  window->setParent(&other).setOwner(nullptr);
  EXPECT_EQ(window->parent(), &other);
  EXPECT_EQ(window->owner(), nullptr);
  EXPECT_THROW(window->setParent(nullptr), IInvalidParameter);
}

TEST_F(WindowOps, StyleWordsAndText)
{
  struct Word {
    unsigned long value, style;
  } words[] = {{IWindow::noStyle, 0},           {IWindow::visible, WS_VISIBLE},
               {IWindow::disabled, WS_DISABLED}, {IWindow::clipChildren, WS_CLIPCHILDREN},
               {IWindow::clipSiblings, WS_CLIPSIBLINGS}, {IWindow::parentClip, WS_PARENTCLIP},
               {IWindow::saveBits, WS_SAVEBITS}, {IWindow::synchPaint, WS_SYNCPAINT}};
  for (const Word& w : words) {
    window->setStyle(w.value);
    // The full style is compared, so setStyle() has to replace the old bits. If it only added
    // them, the row for disabled would still read WS_VISIBLE from the row before.
    EXPECT_EQ(window->style(), w.style);
  }
  EXPECT_EQ(window->id(), 7u);
  EXPECT_EQ(window->windowUShort(QWS_ID), 7u);
  EXPECT_EQ(window->messageQueue().handleValue(), IThread::current().messageQueue().handleValue());
  EXPECT_FALSE(window->isFrameWindow());
  EXPECT_FALSE(window->isTabStop());
  // Having no default push button, or no match for a mnemonic, is answered with a zero handle and
  // not with an exception.
  EXPECT_EQ(window->defaultPushButton(), IWindowHandle(0));
  EXPECT_EQ(window->matchForMnemonic('a'), IWindowHandle(0));
  IString text = window->shortText();
  // IString positions count from 1, so 0 means that the text was not found.
  EXPECT_NE(text.indexOf("Id(7)"), 0u) << text;
  EXPECT_THROW(window->setWindowData(64, 1ul), IAccessError) << "no such window word";
}

TEST_F(WindowOps, EventsByTypeAndPresentationSpaces)
{
  // The handler answers WM_HELP with the sum of its parameters and returns true for handled. The
  // 42 that sendEvent() returns is therefore 40 + 2, which shows that both parameters went in and
  // the result came back.
  Recorder helpAnswer("help", log, [](IEvent& e) {
    e.setResult(e.parameter1().asULong() + e.parameter2().asULong());
    return true;
  }, WM_HELP);
  helpAnswer.handleEventsFor(window.get());
  EXPECT_EQ(window->sendEvent(IWindow::help, 40, 2).asULong(), 42u);
  EXPECT_THROW(window->sendEvent(static_cast<IWindow::EventType>(9)), IInvalidParameter);
  EXPECT_TRUE(window->postEvent(IWindow::command, 5, 2));
  // postEvent() only queues the message, so the test takes it off the queue itself to look at it;
  // nothing dispatches it.
  QMSG posted{};
  ASSERT_TRUE(WinPeekMsg(hab, &posted, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(posted.msg, WM_COMMAND);
  EXPECT_EQ(posted.mp1, 5u);

  IPresSpaceHandle space = window->presSpace();
  EXPECT_NE(space.handleValue(), 0u);
  window->releasePresSpace(space);
  try {
    // The second release of the same space has to raise error 30. The count of zero at the end
    // shows that the first release did give the space back.
    window->releasePresSpace(space);
    ADD_FAILURE() << "a released space is refused";
  } catch (const IInvalidRequest& error) {
    EXPECT_EQ(error.errorId(), 30u);
  }
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u);
}

TEST_F(WindowOps, RefreshInvalidatesOrPaintsNow)
{
  parentWindow->show();
  window->show();
  // Clears what showing the windows left to be painted, children included, so that the update
  // rectangle read below comes from refresh() alone.
  WinValidateRect(parentWindow->handle(), nullptr, TRUE);
  window->refresh(IRectangle(1, 1, 4, 4));
  RECTL update{};
  ASSERT_TRUE(WinQueryUpdateRect(window->handle(), &update));
  EXPECT_EQ(update.xRight, 4);
  window->refresh();
  nexa::sim::startSpy(window->handle());
  // With true the paint happens inside the call: one WM_PAINT arrives before the spy stops, and no
  // update region remains.
  window->refresh(true);
  auto got = nexa::sim::stopSpy(window->handle());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, WM_PAINT);
  EXPECT_FALSE(WinQueryUpdateRect(window->handle(), nullptr));
  // Switching updates off also makes the window report itself as not visible until they are
  // switched on again.
  window->disableUpdate();
  EXPECT_FALSE(window->isVisible());
  window->enableUpdate();
  EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowOps, ColoursComeFromTheOwnerChain)
{
  // The first argument names bits to set, the second bits to clear. Clearing the colour bit on
  // both windows makes sure that only setColor() can have set it when it is tested below.
  parentWindow->setLayoutDistorted(0, IWindow::layoutColorChanged);
  window->setLayoutDistorted(0, IWindow::layoutColorChanged);
  // Window 0 spies on all windows, which is needed to see the parent and the child told in turn.
  nexa::sim::startSpy(0);
  parentWindow->setColor(PP_BACKGROUNDCOLOR, IColor(10, 20, 30));
  auto got = nexa::sim::stopSpy(0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].window, parentWindow->handle());
  EXPECT_EQ(got[1].window, window->handle()) << "the owned child inherits it";
  EXPECT_EQ(got[1].msg, WM_PRESPARAMCHANGED);
  EXPECT_EQ(got[1].mp1, PP_BACKGROUNDCOLOR);
  EXPECT_TRUE(parentWindow->isLayoutDistorted(IWindow::layoutColorChanged));
  EXPECT_TRUE(window->isLayoutDistorted(IWindow::layoutColorChanged));

  IColor inherited = window->color(PP_BACKGROUNDCOLOR);
  EXPECT_EQ(inherited.rgbValue(), IColor(10, 20, 30).rgbValue());
  // The child's own colour now hides the inherited one and leaves the parent's alone: 7, 8, 9
  // reads as 0x070809, while the parent keeps 10, 20, 30, or 0x0A141E.
  window->setColor(PP_BACKGROUNDCOLOR, IColor(7, 8, 9));
  EXPECT_EQ(window->color(PP_BACKGROUNDCOLOR).rgbValue(), 0x070809u);
  EXPECT_EQ(parentWindow->color(PP_BACKGROUNDCOLOR).rgbValue(), 0x0A141Eu);

  try {
    window->color(PP_BORDERCOLOR);
    ADD_FAILURE() << "no window has a border colour";
  } catch (const IInvalidRequest& error) {
    EXPECT_EQ(error.errorId(), 34u);
  }
  // The same missing colour raises error 34 without a default, but with one the default is
  // returned.
  EXPECT_EQ(window->color(PP_BORDERCOLOR, IColor(IColor::yellow)).rgbValue(), 0xFFFF00u);
}

TEST_F(WindowOps, TheChildCursorWalksFromTheTopAndEndsItsEnumeration)
{
  IWindow front(makeWindow(parentWindow->handle()));
  std::vector<HWND> walked;
  nexa::sim::startCallLog();
  {
    IWindow::ChildCursor cursor(*parentWindow);
    EXPECT_FALSE(cursor.isValid());
    EXPECT_FALSE(cursor.setToNext()) << "nothing before setToFirst";
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      walked.push_back(parentWindow->childAt(cursor));
    EXPECT_FALSE(cursor.setToFirst()) << "ran past the end: nothing until invalidate";
    cursor.invalidate();
    EXPECT_TRUE(cursor.setToFirst()) << "a new enumeration";
    EXPECT_TRUE(cursor.setToFirst()) << "standing on a child: begun again";
    EXPECT_EQ(parentWindow->childAt(cursor), front.handle());
  }
  auto calls = nexa::sim::stopCallLog();
  EXPECT_EQ(walked, (std::vector<HWND>{HWND(front.handle()), HWND(window->handle())}));
  auto counted = [&](const char* name) {
    return std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.name == name; });
  };
  // The three are the loop's setToFirst(), the one after invalidate() and the one made while
  // standing on a child. The refused setToNext() and setToFirst() begin none.
  EXPECT_EQ(counted("WinBeginEnumWindows"), 3);
  EXPECT_EQ(counted("WinEndEnumWindows"), 3) << "every enumeration ended, the last by the destructor";
}

TEST_F(WindowOps, OperationsOnAGoneWindowRaiseWinIsWindow)
{
  // Destroyed behind the object's back: the IWindow stays in the fixture, but its window is gone.
  WinDestroyWindow(window->handle());
  // Setters, queries, events and the cursor's constructor are all covered. color() has a default
  // here and must raise all the same, since the default stands in for a missing colour and not for
  // a missing window.
  std::function<void()> operations[] = {
      [&] { window->moveTo(IPoint(1, 1)); },   [&] { window->show(); },
      [&] { window->enable(); },               [&] { window->setFocus(); },
      [&] { window->color(1, IColor()); },     [&] { window->sendEvent(IWindow::help); },
      [&] { window->isVisible(); },            [&] { IWindow::ChildCursor cursor(*window); },
  };
  for (auto& operation : operations)
    EXPECT_THROW(operation(), IAccessError);
}

}  // namespace
