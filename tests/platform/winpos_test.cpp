// Positions, z-order, visibility, enabling, focus and painting: the state the
// platform keeps and the messages the windows receive.
#include "winfixture.hpp"

#include <cstring>

using namespace wintest;

namespace {

// Whether an origin and a size give a far edge in the 32-bit range.
bool edgeOk(LONG origin, LONG size)
{
  // Widening before the addition keeps the sum itself from overflowing: 0x7FFFFFFF + 1 becomes
  // 0x80000000 here and fails the upper test, where 32-bit arithmetic could not hold it.
  const long long edge = static_cast<long long>(origin) + size;
  return edge >= -0x80000000ll && edge <= 0x7FFFFFFFll;
}

// Shared helpers for reading back what the platform stores. Tests compare these readings with the
// messages caught by the spy, so that state and notification are checked against each other.
class Positions : public WinTest {
 protected:
  // A failed query marks the test as failed but does not stop it, because a function that returns
  // a value cannot use the ASSERT macros. The record starts zeroed, so its fields are defined even
  // then.
  SWP query(HWND h)
  {
    SWP swp{};
    EXPECT_TRUE(WinQueryWindowPos(h, &swp));
    return swp;
  }
  // The two records of a spied WM_WINDOWPOSCHANGED: new, old.
  static std::array<SWP, 2> records(const nexa::sim::SpiedMessage& m)
  {
    std::array<SWP, 2> pair{};
    // The expectation reports a record of the wrong size; the condition after it keeps memcpy from
    // reading past a short one. In that case the caller gets two zeroed records.
    EXPECT_EQ(m.record.size(), sizeof pair);
    if (m.record.size() == sizeof pair)
      std::memcpy(pair.data(), m.record.data(), sizeof pair);
    return pair;
  }
  // Walks the siblings from the front-most to the rear-most, so the vector is the z-order itself
  // and can be compared with an expected list in one step.
  static std::vector<HWND> children(HWND parent)
  {
    std::vector<HWND> out;
    for (HWND h = WinQueryWindow(parent, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      out.push_back(h);
    return out;
  }
};

TEST_F(Positions, EachRequestChangesItsPartAndReportsNewAndOldRecords)
{
  // The windows start hidden, which is why the first rows below expect SWP_HIDE.
  HWND parent = make();
  HWND a = make(parent, 0, 1, HWND_BOTTOM);
  HWND b = make(parent, 0, 2, HWND_BOTTOM);
  HWND c = make(parent, 0, 3, HWND_BOTTOM);  // order a b c; each at (0,0) 10x10
  // The rows build on each other: "size only" expects the position 5,6 left by "move only". The
  // SWP initialisers list height before width and y before x, so {SWP_HIDE, 40, 30, 6, 5} means cx
  // 30, cy 40, x 5, y 6. Arguments whose flag is absent hold odd values such as 99 or 77 to show
  // that they are ignored.
  struct Case {
    const char* what;
    HWND window;
    HWND behind;
    LONG x, y, cx, cy;
    ULONG fl;
    SWP want;                  // x, y, cx, cy and fl (visibility) after the call
    std::vector<HWND> order;   // parent's children afterwards
  } cases[] = {
      {"move only", b, 0, 5, 6, 99, 99, SWP_MOVE | SWP_NOADJUST,
       {SWP_HIDE, 10, 10, 6, 5, 0, 0, 0, 0}, {a, b, c}},
      {"size only", b, 0, 77, 77, 30, 40, SWP_SIZE | SWP_NOADJUST,
       {SWP_HIDE, 40, 30, 6, 5, 0, 0, 0, 0}, {a, b, c}},
      {"to the top", c, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER, {SWP_HIDE, 10, 10, 0, 0, 0, 0, 0, 0}, {c, a, b}},
      {"to the bottom", c, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER, {SWP_HIDE, 10, 10, 0, 0, 0, 0, 0, 0}, {a, b, c}},
      {"behind a sibling", c, a, 0, 0, 0, 0, SWP_ZORDER, {SWP_HIDE, 10, 10, 0, 0, 0, 0, 0, 0}, {a, c, b}},
      {"show", a, 0, 0, 0, 0, 0, SWP_SHOW, {SWP_SHOW, 10, 10, 0, 0, 0, 0, 0, 0}, {a, c, b}},
      {"hide", a, 0, 0, 0, 0, 0, SWP_HIDE, {SWP_HIDE, 10, 10, 0, 0, 0, 0, 0, 0}, {a, c, b}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Taken ahead of the request, since it is the yardstick both for the old record and for which
    // messages are due.
    SWP before = query(k.window);
    nexa::sim::startSpy(k.window);
    ASSERT_TRUE(WinSetWindowPos(k.window, k.behind, k.x, k.y, k.cx, k.cy, k.fl));
    auto got = nexa::sim::stopSpy(k.window);
    SWP now = query(k.window);
    EXPECT_EQ(now.fl, k.want.fl);
    EXPECT_EQ(now.x, k.want.x);
    EXPECT_EQ(now.y, k.want.y);
    EXPECT_EQ(now.cx, k.want.cx);
    EXPECT_EQ(now.cy, k.want.cy);
    // The order is checked in every row, so a move, a resize or a change of visibility that
    // disturbed the z-order would show up too.
    EXPECT_EQ(children(parent), k.order);
    // NOADJUST or no size/move: WM_WINDOWPOSCHANGED, and from its default
    // processing WM_SIZE for a new size and WM_SHOW for a new visibility.
    std::vector<ULONG> messages;
    for (const auto& m : got)
      messages.push_back(m.msg);
    // The expected list is derived from the two readings. "Move only" gives just
    // WM_WINDOWPOSCHANGED, "size only" adds WM_SIZE because 10x10 became 30x40, and "show" and
    // "hide" each add WM_SHOW.
    std::vector<ULONG> wanted{WM_WINDOWPOSCHANGED};
    if (now.cx != before.cx || now.cy != before.cy)
      wanted.push_back(WM_SIZE);
    if (now.fl != before.fl)
      wanted.push_back(WM_SHOW);
    // This must be an ASSERT: the lines below index got[0], which does not exist if nothing was
    // caught.
    ASSERT_EQ(messages, wanted);
    EXPECT_EQ(got[0].mp2, 0u);
    auto pair = records(got[0]);
    // The flags differ in meaning between the records: the new one carries the flags of the
    // request, the old one the visibility that a query reported before it.
    EXPECT_EQ(pair[0].fl, k.fl);
    EXPECT_EQ(pair[0].hwnd, k.window);
    EXPECT_EQ(pair[1].x, before.x);
    EXPECT_EQ(pair[1].cx, before.cx);
    EXPECT_EQ(pair[1].fl, before.fl);
    EXPECT_EQ(pair[1].hwndInsertBehind, before.hwndInsertBehind);
  }
  // The last order is a, c, b, so a has nobody in front of it and b stands directly behind c.
  EXPECT_EQ(query(a).hwndInsertBehind, HWND_TOP) << "the front-most reports HWND_TOP";
  EXPECT_EQ(query(b).hwndInsertBehind, c) << "the others the sibling in front";
}

TEST_F(Positions, AdjustComesFirstAndMayChangeTheRequest)
{
  HWND w = make();
  // The handler edits the caller's record in place through mp1 and then lets the default procedure
  // carry on, so the platform has to read the record again after the message returns.
  Probe::on(w, [](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_ADJUSTWINDOWPOS)
      reinterpret_cast<SWP*>(mp1)->cx = 50;  // keeps a minimum width
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  nexa::sim::startSpy(w);
  ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 20, 20, SWP_SIZE));
  auto got = nexa::sim::stopSpy(w);
  // SWP_NOADJUST is absent, so the adjust message comes first. The request for 20x20 turns into
  // 50x20. WM_SIZE packs width in the low and height in the high 16 bits: the old 10x10, then the
  // new 50x20. The address in mp1 varies, hence kAny.
  expectSequence(got, {{w, WM_ADJUSTWINDOWPOS, kAny, 0}, {w, WM_WINDOWPOSCHANGED},
                       {w, WM_SIZE, MPARAM(10 | (10 << 16)), MPARAM(50 | (20 << 16))}});
  // Whoever handles the change sees the adjusted width, not the 20 first asked for.
  EXPECT_EQ(records(got[1])[0].cx, 50);
  EXPECT_EQ(query(w).cx, 50);
}

TEST_F(Positions, RefusedRequestsChangeNothing)
{
  HWND parent = make();
  HWND a = make(parent);
  HWND other = make();  // not a sibling of a
  HWND gone = make();
  // Destroyed at once, so that gone is a handle which was valid and no longer is.
  WinDestroyWindow(gone);
  struct Case {
    const char* what;
    HWND window, behind;
    ULONG fl, error;
  } cases[] = {
      {"destroyed window", gone, 0, SWP_MOVE, PMERR_INVALID_HWND},
      {"desktop", HWND_DESKTOP, 0, SWP_MOVE, PMERR_INVALID_HWND},
      {"show and hide", a, 0, SWP_SHOW | SWP_HIDE, PMERR_INVALID_FLAG},
      {"unknown flag", a, 0, 0x8000u, PMERR_INVALID_FLAG},
      {"behind a non-sibling", a, other, SWP_ZORDER, PMERR_INVALID_HWND},
  };
  // The error code is read straight after each refusal, before another call could replace it.
  for (const Case& k : cases) {
    EXPECT_FALSE(WinSetWindowPos(k.window, k.behind, 1, 1, 1, 1, k.fl)) << k.what;
    EXPECT_EQ(lastError(), k.error) << k.what;
  }
  // One bad record refuses the whole array: the good one is not moved.
  SWP swps[2] = {{SWP_MOVE | SWP_NOADJUST, 0, 0, 7, 7, 0, a, 0, 0},
                 {SWP_MOVE | SWP_NOADJUST, 0, 0, 7, 7, 0, gone, 0, 0}};
  // Spying on the window of the good record shows that it is neither moved nor told. The bad
  // record comes second, so the array has to be checked to its end before the first record is
  // applied.
  nexa::sim::startSpy(a);
  EXPECT_FALSE(WinSetMultWindowPos(0, swps, 2));
  EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
  EXPECT_TRUE(nexa::sim::stopSpy(a).empty());
  // Still the initial 0; a half-applied array would have left 7.
  EXPECT_EQ(query(a).x, 0);
}

TEST_F(Positions, MultipleRecordsAreAllCarriedOutBeforeAnyoneIsTold)
{
  HWND parent = make();
  HWND a = make(parent, 0, 1);
  HWND b = make(parent, 0, 2);
  // A value that is neither b's old x, 0, nor its new one, 22, so a handler that never ran is told
  // apart from one that ran too early.
  LONG bSeenByA = -1;
  // While a handles its own notification it asks for b's position. If each record were applied and
  // announced in turn, a would still see b at 0.
  Probe::on(a, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_WINDOWPOSCHANGED)
      bSeenByA = query(b).x;
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  SWP swps[2] = {{SWP_MOVE | SWP_NOADJUST, 0, 0, 1, 11, 0, a, 0, 0},
                 {SWP_MOVE | SWP_SIZE | SWP_NOADJUST, 5, 6, 2, 22, 0, b, 0, 0}};
  // Window 0 spies on every window, which gives one list with the order across a and b.
  nexa::sim::startSpy(0);
  ASSERT_TRUE(WinSetMultWindowPos(0, swps, 2));
  auto got = nexa::sim::stopSpy(0);
  // The messages of a are complete before those of b begin. Only b gets WM_SIZE, since it goes
  // from 10x10 to 6x5 while a just moves.
  expectSequence(got, {{a, WM_WINDOWPOSCHANGED}, {b, WM_WINDOWPOSCHANGED}, {b, WM_SIZE}});
  EXPECT_EQ(bSeenByA, 22);
  // Index 1 is b's notification, after a's at index 0.
  auto pair = records(got[1]);
  EXPECT_EQ(pair[0].cx, 6);
  EXPECT_EQ(pair[1].cx, 10);
  EXPECT_EQ(query(b).cy, 5);
}

TEST_F(Positions, VisibilityFollowsTheAncestorsAndShowingNeedsRoomInThem)
{
  HWND top = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 100, 100, 0, HWND_TOP, 0,
                             nullptr, nullptr);
  HWND child = WinCreateWindow(top, "Probe", "", WS_VISIBLE, 10, 10, 20, 20, 0, HWND_TOP, 0,
                               nullptr, nullptr);
  // Made without WS_VISIBLE, so it stays invisible although its parent is visible. The window
  // under HWND_OBJECT below is the reverse: it has the bit but no visible ancestor chain.
  HWND hidden = make(top);
  HWND underObject = WinCreateWindow(HWND_OBJECT, "Probe", "", WS_VISIBLE, 0, 0, 10, 10, 0,
                                     HWND_TOP, 0, nullptr, nullptr);
  // Visible means that the window and its ancestors have the style bit; showing also needs some
  // part of it to lie within them.
  struct State {
    HWND window;
    BOOL visible, showing;
  };
  auto check = [](std::initializer_list<State> states) {
    for (const State& s : states) {
      EXPECT_EQ(WinIsWindowVisible(s.window), s.visible) << s.window;
      EXPECT_EQ(WinIsWindowShowing(s.window), s.showing) << s.window;
    }
  };
  check({{top, TRUE, TRUE}, {child, TRUE, TRUE}, {hidden, FALSE, FALSE}, {underObject, FALSE, FALSE}});
  // At 200,200 the 20x20 child shares no point with its 100x100 parent, so it is still visible but
  // no longer showing.
  WinSetWindowPos(child, 0, 200, 200, 0, 0, SWP_MOVE | SWP_NOADJUST);  // outside its parent
  check({{child, TRUE, FALSE}});
  WinShowWindow(top, FALSE);
  check({{top, FALSE, FALSE}, {child, FALSE, FALSE}});
  // Hiding the parent leaves the child's style alone; visibility is worked out from the chain when
  // asked.
  EXPECT_EQ(WinQueryWindowULong(child, QWL_STYLE) & WS_VISIBLE, WS_VISIBLE) << "its own bit stays";
}

TEST_F(Positions, EnablingSetsTheDisabledStyleBit)
{
  HWND w = make();
  nexa::sim::startSpy(w);
  EXPECT_TRUE(WinIsWindowEnabled(w));
  EXPECT_TRUE(WinEnableWindow(w, FALSE));
  EXPECT_FALSE(WinIsWindowEnabled(w));
  EXPECT_EQ(WinQueryWindowULong(w, QWL_STYLE) & WS_DISABLED, WS_DISABLED);
  EXPECT_TRUE(WinEnableWindow(w, TRUE));
  EXPECT_TRUE(WinIsWindowEnabled(w));
  // Neither change sent the window a message, so code that must react to enabling cannot rely on
  // one here.
  EXPECT_TRUE(nexa::sim::stopSpy(w).empty());
}

TEST_F(Positions, PointsMapThroughTheParentChain)
{
  HWND top = WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 100, 200, 50, 50, 0, HWND_TOP, 0,
                             nullptr, nullptr);
  HWND child = WinCreateWindow(top, "Probe", "", 0, 10, 20, 5, 5, 0, HWND_TOP, 0, nullptr, nullptr);
  HWND other = WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 300, 300, 5, 5, 0, HWND_TOP, 0,
                               nullptr, nullptr);
  POINTL p[2] = {{1, 2}, {3, 4}};
  // Each step up adds the window's origin: 1 + 10 + 100 = 111 and 2 + 20 + 200 = 222; for the
  // second point, 4 + 20 + 200 = 224.
  ASSERT_TRUE(WinMapWindowPoints(child, HWND_DESKTOP, p, 2));
  EXPECT_EQ(p[0].x, 111);
  EXPECT_EQ(p[0].y, 222);
  EXPECT_EQ(p[1].y, 224);
  // Going down subtracts the target's origin. The count of 1 maps just the first point, in place,
  // from the desktop coordinates left by the previous call.
  ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, other, p, 1));
  EXPECT_EQ(p[0].x, 111 - 300);
  RECTL r{};
  // A window's rectangle is in its own coordinates: it starts at 0 and ends at the width, wherever
  // the window stands.
  ASSERT_TRUE(WinQueryWindowRect(top, &r));
  EXPECT_EQ(r.xRight, 50);
  EXPECT_EQ(r.xLeft, 0);
  ASSERT_TRUE(WinQueryWindowRect(HWND_DESKTOP, &r));
  EXPECT_EQ(r.xRight, NEXA_SCREEN_CX);
}

TEST_F(Positions, FocusAndActivationTellEachWindowInOrder)
{
  HWND frame1 = make();
  HWND field1 = make(frame1);
  HWND frame2 = make();
  // One spy for every window, because the order between the windows is what is checked.
  nexa::sim::startSpy(0);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, field1));
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, field1));  // already there: nothing
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, frame2));
  // A child cannot itself be active, so its top-level window is activated and also takes the
  // focus; field1 does not get it back.
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, field1));  // focus goes to its frame
  // In WM_SETFOCUS and WM_ACTIVATE one parameter names the other window and one says whether it is
  // a gain. On a switch the old focus window hears first, then the old active one, then the new
  // active one, and the new focus window last. The first switch has no losing side, so its other
  // window is 0.
  auto got = nexa::sim::stopSpy(0);
  // An activated window also hears of it as a position change.
  expectSequence(got, {
                          {frame1, WM_ACTIVATE, TRUE, 0},
                          {frame1, WM_WINDOWPOSCHANGED},
                          {field1, WM_SETFOCUS, 0, TRUE},
                          {field1, WM_SETFOCUS, frame2, FALSE},
                          {frame1, WM_ACTIVATE, FALSE, frame2},
                          {frame2, WM_ACTIVATE, TRUE, frame1},
                          {frame2, WM_WINDOWPOSCHANGED},
                          {frame2, WM_SETFOCUS, field1, TRUE},
                          {frame2, WM_SETFOCUS, frame1, FALSE},
                          {frame2, WM_ACTIVATE, FALSE, frame1},
                          {frame1, WM_ACTIVATE, TRUE, frame2},
                          {frame1, WM_WINDOWPOSCHANGED},
                          {frame1, WM_SETFOCUS, frame2, TRUE},
                      });
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), frame1);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame1);
  // This one window holds both the focus and the activation, so destroying it has to clear both.
  WinDestroyWindow(frame1);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u) << "a destroyed focus window is forgotten";
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
  EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, frame1));
  EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
}

TEST_F(Positions, InvalidatedRectanglesWaitForPainting)
{
  HWND top = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 100, 100, 0, HWND_TOP, 0,
                             nullptr, nullptr);
  HWND child = WinCreateWindow(top, "Probe", "", WS_VISIBLE, 50, 50, 20, 20, 0, HWND_TOP, 0,
                               nullptr, nullptr);
  HWND hidden = make(top);
  RECTL r{};
  ASSERT_TRUE(WinQueryUpdateRect(child, &r)) << "a window created visible waits for its first paint";
  EXPECT_EQ(r.xRight, 20);
  // A null rectangle asks just whether something waits to be painted.
  EXPECT_FALSE(WinQueryUpdateRect(hidden, nullptr));
  // TRUE takes the children along. Were the child's first paint still pending, its right edge
  // below would be 20 instead of 10.
  WinValidateRect(top, nullptr, TRUE);
  EXPECT_FALSE(WinQueryUpdateRect(top, &r));
  // The order is left, bottom, right, top, so the area reaches 100 above the window's upper edge.
  RECTL area{40, 40, 60, 200};
  ASSERT_TRUE(WinInvalidateRect(top, &area, TRUE));
  ASSERT_TRUE(WinQueryUpdateRect(top, &r));
  EXPECT_EQ(r.yTop, 100) << "clipped to the window";
  // The child at 50,50 gets its share in its own coordinates: left 40 - 50 is cut to 0, right is
  // 60 - 50 = 10, and the top is cut to its height of 20.
  ASSERT_TRUE(WinQueryUpdateRect(child, &r));
  EXPECT_EQ(r.xLeft, 0);
  EXPECT_EQ(r.xRight, 10);
  EXPECT_EQ(r.yTop, 20);
  // Invalidating a hidden window succeeds but records nothing.
  EXPECT_TRUE(WinInvalidateRect(hidden, nullptr, FALSE));
  EXPECT_FALSE(WinQueryUpdateRect(hidden, nullptr)) << "a hidden window has nothing to paint";

  nexa::sim::startSpy(0);
  // Paints at once, the parent before the child, so that the child is drawn over it.
  ASSERT_TRUE(WinUpdateWindow(top));
  expectSequence(nexa::sim::stopSpy(0), {{top, WM_PAINT}, {child, WM_PAINT}});
  EXPECT_FALSE(WinQueryUpdateRect(top, nullptr)) << "the default procedure validated it";

  // While updating is off the window counts as invisible; switching it on again invalidates the
  // children too.
  ASSERT_TRUE(WinEnableWindowUpdate(top, FALSE));
  EXPECT_FALSE(WinIsWindowVisible(top));
  ASSERT_TRUE(WinEnableWindowUpdate(top, TRUE));
  EXPECT_TRUE(WinQueryUpdateRect(child, nullptr)) << "enabling again repaints all";

  // Clears the full repaint first, so that the rectangle found next can come from hiding the child
  // alone.
  WinValidateRect(top, nullptr, TRUE);
  WinSetWindowPos(child, 0, 0, 0, 0, 0, SWP_HIDE);
  ASSERT_TRUE(WinQueryUpdateRect(top, &r)) << "the parent repaints where the child was";
  // The uncovered area is given in the parent's coordinates: from 50 to 50 + 20 = 70.
  EXPECT_EQ(r.xLeft, 50);
  EXPECT_EQ(r.xRight, 70);
}

}  // namespace

TEST_F(Positions, FarEdgesBeyondTheRangeAreRefusedAndRectanglesClamped)
{
  // The lowest value is written as a subtraction because 0x80000000 does not fit a signed 32-bit
  // literal.
  constexpr LONG most = 0x7FFFFFFF, least = -0x7FFFFFFF - 1;
  HWND parent = make();
  WinShowWindow(parent, TRUE);
  HWND w = make(parent);
  WinShowWindow(w, TRUE);
  // The far edge decides: most - 100 + 100 is exactly the limit and taken, one more is refused,
  // and either axis is enough to refuse. The row with width -1 at the lowest x shows that the size
  // is checked as asked: had it been turned into 0 first, the edge would be in range.
  const struct {
    LONG x, y, cx, cy;
    bool taken;
  } cases[] = {
      {most - 100, 0, 100, 10, true},  {most - 100, 0, 101, 10, false},
      {0, most - 5, 10, 6, false},     {least, least, 0, 0, true},
      {least, 0, -1, 10, false},       {0, 0, most, most, true},
      {10, 10, most, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.cx << "x" << c.cy);
    // Read anew for each row, since accepted rows leave the window somewhere else.
    SWP before{};
    WinQueryWindowPos(w, &before);
    EXPECT_EQ(WinSetWindowPos(w, 0, c.x, c.y, c.cx, c.cy, SWP_MOVE | SWP_SIZE) != FALSE, c.taken);
    SWP after{};
    WinQueryWindowPos(w, &after);
    if (c.taken) {
      EXPECT_EQ(after.x, c.x);
      EXPECT_EQ(after.cx, c.cx);
    } else {
      // The successful query in between must not have touched the error code.
      EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
      EXPECT_EQ(after.x, before.x);
      EXPECT_EQ(after.cx, before.cx);
    }
  }
  // A size below empty is empty, whether asked for or made with.
  EXPECT_TRUE(WinSetWindowPos(w, 0, 0, 0, -5, least, SWP_MOVE | SWP_SIZE));
  SWP empty{};
  WinQueryWindowPos(w, &empty);
  EXPECT_EQ(empty.cx, 0);
  EXPECT_EQ(empty.cy, 0);
  HWND negative = WinCreateWindow(parent, "Probe", "", 0, 0, 0, -1, least, 0, HWND_TOP, 0, nullptr,
                                  nullptr);
  // Starts as ones, so a call that wrote nothing could not pass for an empty rectangle.
  RECTL inside{1, 1, 1, 1};
  EXPECT_TRUE(WinQueryWindowRect(negative, &inside));
  EXPECT_EQ(inside.xRight, 0);
  EXPECT_EQ(inside.yTop, 0);
  WinDestroyWindow(negative);
  // A window made beyond the range: its rectangle is clamped when moved,
  // shown and hidden.
  HWND made = WinCreateWindow(parent, "Probe", "", WS_VISIBLE, most - 5, most - 5, 100, 100, 0,
                              HWND_TOP, 0, nullptr, nullptr);
  // Creation takes what a move would refuse: most - 5 + 100 lies 95 past the limit.
  ASSERT_NE(made, 0u);
  WinShowWindow(made, FALSE);
  WinShowWindow(made, TRUE);
  // The target is harmless; it is the old rectangle, whose far edges lie out of range, that has to
  // be handled.
  EXPECT_TRUE(WinSetWindowPos(made, 0, 0, 0, 0, 0, SWP_MOVE));
  WinDestroyWindow(made);
  // A child far inside a wide parent: rectangles moved between the two keep
  // to the range as well (shown, hidden, invalidated, painted).
  HWND wide = WinCreateWindow(parent, "Probe", "", WS_VISIBLE, 0, 0, 2080374754, 100, 0, HWND_TOP,
                              0, nullptr, nullptr);
  // Seen from the inner window, the wide one runs from -1073742692 to 2080374754 - 1073742692 =
  // 1006632062.
  HWND inner = WinCreateWindow(wide, "Probe", "", WS_VISIBLE, 1073742692, 0, 10, 10, 0, HWND_TOP,
                               0, nullptr, nullptr);
  ASSERT_NE(inner, 0u);
  EXPECT_TRUE(WinInvalidateRect(wide, nullptr, TRUE));
  WinShowWindow(inner, FALSE);
  WinShowWindow(inner, TRUE);
  nexa::sim::pumpMessages();
  WinDestroyWindow(wide);
  WinDestroyWindow(parent);
}

TEST_F(Positions, AFrameAsLargeOrAsNegativeAsItCanBeLaysItselfOut)
{
  FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON |
                                          FCF_VERTSCROLL | FCF_HORZSCROLL, 0, 1};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "f", FS_SIZEBORDER, 0, 0, 100, 100, 0,
                               HWND_TOP, 1, &data, nullptr);
  ASSERT_NE(frame, 0u);
  // Child of the frame and owned by it, with the id under which the loop finds it again.
  make(frame, frame, FID_CLIENT);
  constexpr LONG most = 0x7FFFFFFF, least = -0x7FFFFFFF - 1;
  // Both extremes, then a mix, so that one axis collapses while the other is as long as possible.
  const struct {
    LONG cx, cy;
  } sizes[] = {{most, most}, {least, least}, {most, least}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
    EXPECT_TRUE(WinSetWindowPos(frame, 0, 0, 0, size.cx, size.cy, SWP_SIZE));
    // Asks for a fresh layout with every flag set, so the client's place is worked out for this
    // size.
    EXPECT_TRUE(WinSendMsg(frame, WM_UPDATEFRAME, ~0u, 0));
    SWP client{};
    WinQueryWindowPos(WinWindowFromID(frame, FID_CLIENT), &client);
    // Title bar, scroll bars and borders may need more room than the frame has; what is left for
    // the client must stop at 0.
    EXPECT_GE(client.cx, 0);
    EXPECT_GE(client.cy, 0);
    EXPECT_TRUE(edgeOk(client.x, client.cx) && edgeOk(client.y, client.cy));
  }
  WinDestroyWindow(frame);
}
