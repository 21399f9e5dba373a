// The container's drag notifications: drag messages over it and the drag
// gesture from it reach its owner as WM_CONTROL notices with their records.
#include "winfixture.hpp"

#include <nexa/drag.h>

#include <cstddef>
#include <ostream>
#include <string>

using namespace wintest;

namespace {

// Window id of the container. WM_CONTROL carries it in the low word of mp1 with the notice code
// above it, so the tests expect exactly kId | code << 16.
constexpr USHORT kId = 7;
// Never a DRAGINFO: the container must pass it on without reading it.
const DRAGINFO* const kBogusInfo = reinterpret_cast<const DRAGINFO*>(std::uintptr_t{0xDEAD0});
// Differs from both 0 and the 1 the owner gives other notices, so a test can tell the owner's own
// answer coming back from a fixed one.
const MRESULT kOverReply = MRFROMDRAGOVER(DOR_DROP, DO_MOVE);

// One drag notice as the owner heard it. The pointers are compared and printed as addresses, never
// followed, which is why info may be a made-up address and record a marker.
struct Notice {
  ULONG code;
  const DRAGINFO* info;
  PMINIRECORDCORE record;
  // Lets a test compare a whole vector of notices at once, so a missing, extra or reordered notice
  // fails too.
  bool operator==(const Notice&) const = default;
};

// GoogleTest finds this by its name and argument and uses it to show the notices when a comparison
// fails.
void PrintTo(const Notice& n, std::ostream* os)
{
  *os << "{" << n.code << ", " << n.info << ", " << n.record << "}";
}

// Fixture with an owner window and a container of three top-level records, in item order one, two,
// six. A test picks a view, takes rectangles from the container, sends drag messages to it, and
// then compares what the owner's handler gathered in notices and starts.
class ContainerDrag : public WinTest {
protected:
  void SetUp() override
  {
    owner = make();
    // The owner copies each record while it is alive and answers the
    // drag-over reply to drag-over and drag-after, 1 to the rest.
    Probe::on(owner, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg != WM_CONTROL)
        return WinDefWindowProc(h, msg, mp1, mp2);
      const ULONG code = (mp1 >> 16) & 0xFFFFu;
      // Handled before the range check below because this notice points at a CNRDRAGINIT, not a
      // CNRDRAGINFO.
      if (code == CN_INITDRAG) {
        starts.push_back(*reinterpret_cast<const CNRDRAGINIT*>(mp2));
        return 1;
      }
      // Other notices are answered 0 and not recorded, so emphasis or scroll notices do not
      // disturb the expected lists.
      if (code < CN_DRAGAFTER || code > CN_DROPHELP)
        return 0;
      const auto* record = reinterpret_cast<const CNRDRAGINFO*>(mp2);
      notices.push_back({code, record->pDragInfo, record->pRecord});
      return code == CN_DRAGOVER || code == CN_DRAGAFTER ? kOverReply : 1;
    });
    // The desktop is the parent and the owner window only the owner: notices go to the owner,
    // which is what the tests observe.
    cnr = WinCreateWindow(HWND_DESKTOP, WC_CONTAINER, "", WS_VISIBLE | CCS_MINIRECORDCORE | CCS_SINGLESEL,
                          50, 50, 300, 200, owner, HWND_TOP, kId, nullptr, nullptr);
    ASSERT_NE(cnr, 0u);
    // Walks the addresses of the members so that the loop fills them in. Inserting each at CMA_END
    // gives the order the tests rely on: two follows one, and six follows two.
    for (auto** r : {&one, &two, &six}) {
      *r = reinterpret_cast<PMINIRECORDCORE>(WinSendMsg(cnr, CM_ALLOCRECORD, 0, 1));
      ASSERT_NE(*r, nullptr);
      RECORDINSERT where{sizeof where, reinterpret_cast<PMINIRECORDCORE>(CMA_END), nullptr, 0, CMA_TOP, 1};
      WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(*r), reinterpret_cast<MPARAM>(&where));
    }
    // The records hold just these pointers, so the texts must outlive them, as literals do. The
    // cast drops const, so nothing may write through pszIcon.
    one->pszIcon = const_cast<PSZ>("one");
    two->pszIcon = const_cast<PSZ>("two");
    six->pszIcon = const_cast<PSZ>("six");
    // The details view shows the text in one column.
    auto* column = reinterpret_cast<PFIELDINFO>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, 1, 0));
    ASSERT_NE(column, nullptr);
    column->flData = CFA_STRING;
    // For a CFA_STRING column the container finds a pointer to the text at this offset in each
    // record, here the record's own text.
    column->offStruct = offsetof(MINIRECORDCORE, pszIcon);
    FIELDINFOINSERT where{sizeof where, reinterpret_cast<PFIELDINFO>(CMA_END), 0, 1};
    WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(column), reinterpret_cast<MPARAM>(&where));
    // Dispatches what the set-up left in the queue, so that it does not arrive in the middle of a
    // test.
    nexa::sim::pumpMessages();
  }

  void TearDown() override
  {
    // The handler captures this fixture, so it is taken off before the windows go, and notices
    // sent during destruction reach nothing of the test.
    Probe::on(owner, nullptr);
    destroyContainer(cnr);
    WinDestroyWindow(owner);
  }

  // Switches the view and lays the items out again. CMA_FLWINDOWATTR makes the container take only
  // the attributes from the otherwise zeroed block. Rectangles taken before this call no longer
  // hold.
  void view(ULONG attributes)
  {
    CNRINFO info{};
    info.flWindowAttr = attributes;
    WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
    WinSendMsg(cnr, CM_ARRANGE, 0, 0);
  }

  // The record's rectangle in container coordinates, where y grows upward; extent chooses a part
  // of it, such as CMA_ICON. A refused query fails the test but still returns, with whatever the
  // rectangle then holds.
  RECTL rectOf(PMINIRECORDCORE record, ULONG extent = 0)
  {
    QUERYRECORDRECT query{sizeof query, record, FALSE, extent};
    RECTL rect{};
    EXPECT_EQ(WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&rect), reinterpret_cast<MPARAM>(&query)),
              static_cast<MRESULT>(TRUE));
    return rect;
  }

  // A point just inside the viewport's lower right corner, which the three records, laid out from
  // the top left, leave free.
  POINTL background()
  {
    RECTL viewport{};
    WinSendMsg(cnr, CM_QUERYVIEWPORT, reinterpret_cast<MPARAM>(&viewport), CMA_WINDOW);
    return {viewport.xRight - 3, viewport.yBottom + 3};
  }

  // Drag-over at a point of the container, as the drag sends it: the
  // desktop point packed into mp2.
  MRESULT dragOver(const DRAGINFO* info, POINTL at)
  {
    WinMapWindowPoints(cnr, HWND_DESKTOP, &at, 1);
    // The masks keep each coordinate in its own 16 bits: x 60 and y 70 give 0x0046003C, and a
    // negative x cannot spill into y.
    return WinSendMsg(cnr, DM_DRAGOVER, reinterpret_cast<MPARAM>(info),
                      (static_cast<ULONG>(at.x) & 0xFFFFu) | (static_cast<ULONG>(at.y) & 0xFFFFu) << 16);
  }

  // Sends a drag message without a point. Whatever place the container then names has to come from
  // an earlier drag-over.
  MRESULT send(ULONG msg, const DRAGINFO* info)
  {
    return WinSendMsg(cnr, msg, reinterpret_cast<MPARAM>(info), 0);
  }

  HWND owner = 0, cnr = 0;
  PMINIRECORDCORE one = nullptr, two = nullptr, six = nullptr;
  std::vector<Notice> notices;
  std::vector<CNRDRAGINIT> starts;
};

// A marker for the place before the first record, typed as a record pointer so that it fits in a
// Notice. It must not be dereferenced.
PMINIRECORDCORE const firstPosition = CNRDRAG_FIRSTPOSITION;

TEST_F(ContainerDrag, DragOverNamesThePlaceUnderThePointerInEachView)
{
  enum Place { overTwo, betweenOneAndTwo, aboveOne, onBackground };
  struct Case {
    const char* name;
    ULONG view;
    Place place;
    ULONG code;
    int expected;  // 0: none, 1: one, 2: two, 16: the first position
  };
  // The same four places are tried in each view. Text, name and details tell the edges of an item
  // as CN_DRAGAFTER; icon and tree name the item itself with CN_DRAGOVER at those points.
  const Case cases[] = {
      {"text over", CV_TEXT, overTwo, CN_DRAGOVER, 2},
      {"text between", CV_TEXT, betweenOneAndTwo, CN_DRAGAFTER, 1},
      {"text above", CV_TEXT, aboveOne, CN_DRAGAFTER, 16},
      {"text background", CV_TEXT, onBackground, CN_DRAGOVER, 0},
      {"name over", CV_NAME, overTwo, CN_DRAGOVER, 2},
      {"name between", CV_NAME, betweenOneAndTwo, CN_DRAGAFTER, 1},
      {"name above", CV_NAME, aboveOne, CN_DRAGAFTER, 16},
      {"name background", CV_NAME, onBackground, CN_DRAGOVER, 0},
      {"details over", CV_DETAIL | CA_DETAILSVIEWTITLES, overTwo, CN_DRAGOVER, 2},
      {"details between", CV_DETAIL | CA_DETAILSVIEWTITLES, betweenOneAndTwo, CN_DRAGAFTER, 1},
      {"details above", CV_DETAIL | CA_DETAILSVIEWTITLES, aboveOne, CN_DRAGAFTER, 16},
      {"details background", CV_DETAIL | CA_DETAILSVIEWTITLES, onBackground, CN_DRAGOVER, 0},
      {"icon over", CV_ICON, overTwo, CN_DRAGOVER, 2},
      {"icon at one's foot", CV_ICON, betweenOneAndTwo, CN_DRAGOVER, 1},
      {"icon at one's head", CV_ICON, aboveOne, CN_DRAGOVER, 1},
      {"icon background", CV_ICON, onBackground, CN_DRAGOVER, 0},
      {"tree over", CV_TREE, overTwo, CN_DRAGOVER, 2},
      {"tree between", CV_TREE, betweenOneAndTwo, CN_DRAGOVER, 1},
      {"tree above", CV_TREE, aboveOne, CN_DRAGOVER, 1},
      {"tree background", CV_TREE, onBackground, CN_DRAGOVER, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view(c.view);
    const RECTL r1 = rectOf(one), r2 = rectOf(two);
    // An empty rectangle would make the points below meaningless, so the test stops here.
    ASSERT_LT(r1.xLeft, r1.xRight);
    POINTL at{};
    switch (c.place) {
      case overTwo: at = {(r2.xLeft + r2.xRight) / 2, (r2.yBottom + r2.yTop) / 2}; break;
      // The bottom row belongs to the rectangle and the top one does not. With yBottom 100 and
      // yTop 116, this is row 100 and the next case row 115, both still inside one.
      case betweenOneAndTwo: at = {r1.xLeft + 2, r1.yBottom}; break;
      case aboveOne: at = {r1.xLeft + 2, r1.yTop - 1}; break;
      case onBackground: at = background(); break;
    }
    const PMINIRECORDCORE expected = c.expected == 16 ? firstPosition
                                     : c.expected == 1 ? one
                                     : c.expected == 2 ? two
                                                       : nullptr;
    // Also discards the CN_DRAGLEAVE that ended the case before.
    notices.clear();
    nexa::sim::startSpy(owner);
    EXPECT_EQ(dragOver(kBogusInfo, at), kOverReply) << "the owner's reply";
    const auto spied = nexa::sim::stopSpy(owner);
    // Exactly one message may reach the owner for one drag-over; the assertion also guards the
    // index below.
    ASSERT_EQ(spied.size(), 1u);
    EXPECT_EQ(spied[0].msg, ULONG{WM_CONTROL});
    EXPECT_EQ(spied[0].mp1, MPARAM(kId | c.code << 16));
    EXPECT_EQ(notices, (std::vector<Notice>{{c.code, kBogusInfo, expected}}));
    // Ends the drag, so that the next view starts with no drag-over remembered.
    send(DM_DRAGLEAVE, kBogusInfo);
  }
}

TEST_F(ContainerDrag, DropAndHelpAreWhereTheLastDragOverWasAndLeaveNamesNoRecord)
{
  view(CV_TEXT);
  const RECTL r1 = rectOf(one), r2 = rectOf(two);
  const auto* other = reinterpret_cast<const DRAGINFO*>(std::uintptr_t{0xBEEF0});
  nexa::sim::startSpy(owner);
  dragOver(kBogusInfo, {r1.xLeft + 2, r1.yBottom});
  // Asking for help does not use up the place: the drop that follows still names one.
  EXPECT_EQ(send(DM_DROPHELP, kBogusInfo), 0u);
  EXPECT_EQ(send(DM_DROP, kBogusInfo), 0u) << "not the owner's reply";
  dragOver(kBogusInfo, {r1.xLeft + 2, r1.yTop - 1});
  send(DM_DROP, kBogusInfo);
  send(DM_DROP, kBogusInfo);  // its drag-over went with the first drop
  dragOver(kBogusInfo, {r2.xLeft + 2, (r2.yBottom + r2.yTop) / 2});
  EXPECT_EQ(send(DM_DRAGLEAVE, kBogusInfo), 0u);
  dragOver(kBogusInfo, {r2.xLeft + 2, (r2.yBottom + r2.yTop) / 2});
  send(DM_DROP, other);  // another drag's
  dragOver(kBogusInfo, {r2.xLeft + 2, (r2.yBottom + r2.yTop) / 2});
  // Without CMA_FREE the record is only taken out, so its memory stays valid until the
  // CM_FREERECORD at the end.
  WinSendMsg(cnr, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&two), 1);
  send(DM_DROP, kBogusInfo);  // the record went since
  // A refresh between the drag-over and the drop: the record at the same
  // address is another insertion, which the pointer never was over.
  const RECTL r6 = rectOf(six);
  dragOver(kBogusInfo, {r6.xLeft + 2, (r6.yBottom + r6.yTop) / 2});
  WinSendMsg(cnr, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&six), 1);
  RECORDINSERT again{sizeof again, reinterpret_cast<PMINIRECORDCORE>(CMA_END), nullptr, 0, CMA_TOP, 1};
  WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(six), reinterpret_cast<MPARAM>(&again));
  send(DM_DROP, kBogusInfo);
  const auto spied = nexa::sim::stopSpy(owner);
  EXPECT_EQ(notices, (std::vector<Notice>{
                         {CN_DRAGAFTER, kBogusInfo, one},
                         {CN_DROPHELP, kBogusInfo, one},
                         {CN_DROP, kBogusInfo, one},
                         {CN_DRAGAFTER, kBogusInfo, firstPosition},
                         {CN_DROP, kBogusInfo, firstPosition},
                         {CN_DROP, kBogusInfo, nullptr},
                         {CN_DRAGOVER, kBogusInfo, two},
                         {CN_DRAGLEAVE, kBogusInfo, nullptr},
                         {CN_DRAGOVER, kBogusInfo, two},
                         {CN_DROP, other, nullptr},
                         {CN_DRAGOVER, kBogusInfo, two},
                         {CN_DROP, kBogusInfo, nullptr},
                         {CN_DRAGOVER, kBogusInfo, six},
                         {CN_DROP, kBogusInfo, nullptr},
                     }));
  // The loop indexes both lists by the same i, so the sizes must agree first.
  ASSERT_EQ(spied.size(), notices.size());
  for (size_t i = 0; i < spied.size(); ++i)
    EXPECT_EQ(spied[i].mp1, MPARAM(kId | notices[i].code << 16)) << i;
  // The record is the caller's again.
  WinSendMsg(cnr, CM_FREERECORD, reinterpret_cast<MPARAM>(&two), 1);
}

TEST_F(ContainerDrag, WithoutAnOwnerNothingIsDropped)
{
  view(CV_TEXT);
  const RECTL r2 = rectOf(two);
  // The handler stays on the former owner, so an empty notices list shows that nothing was sent
  // there.
  WinSetOwner(cnr, 0);
  EXPECT_EQ(dragOver(kBogusInfo, {r2.xLeft + 2, (r2.yBottom + r2.yTop) / 2}), 0u);
  EXPECT_EQ(send(DM_DROP, kBogusInfo), 0u);
  EXPECT_TRUE(notices.empty());
}

TEST_F(ContainerDrag, AScriptedDragDropsOnTheContainerTheOwnerAccepts)
{
  view(CV_DETAIL | CA_DETAILSVIEWTITLES);
  const RECTL r1 = rectOf(one);
  POINTL between{r1.xLeft + 2, r1.yBottom};
  WinMapWindowPoints(cnr, HWND_DESKTOP, &between, 1);
  HWND source = make();
  PDRAGINFO info = DrgAllocDraginfo(1);
  ASSERT_NE(info, nullptr);
  // Queued before DrgDrag, which plays the script and returns the window dropped on.
  nexa::sim::queueDragScript({{nexa::sim::DragStep::over, between}, {nexa::sim::DragStep::drop, between}});
  EXPECT_EQ(DrgDrag(source, info, nullptr, 0, 0x38, 0), cnr);
  // Each step moves the pointer there first.
  EXPECT_EQ(notices, (std::vector<Notice>{{CN_DRAGAFTER, info, one}, {CN_DRAGAFTER, info, one}, {CN_DROP, info, one}}));
  const auto calls = nexa::sim::dragCalls();
  // Guards the back() and front() calls that follow, which need non-empty lists.
  ASSERT_FALSE(calls.empty());
  ASSERT_FALSE(calls.back().sent.empty());
  EXPECT_EQ(calls.back().sent.front().reply, kOverReply);
  DrgFreeDraginfo(info);
  WinDestroyWindow(source);
}

TEST_F(ContainerDrag, TheDragGestureStartsWithTheOffsetInTheIcon)
{
  struct Case {
    const char* name;
    ULONG view;
    // Points at the fixture's member, so the row gives the record and a null can stand for the
    // background.
    PMINIRECORDCORE* record;  // null: the background
  };
  const Case cases[] = {
      {"icon view", CV_ICON, &two},
      {"name view", CV_NAME, &six},
      {"text view: in the item", CV_TEXT, &two},
      {"background", CV_ICON, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view(c.view);
    POINTL at = background();
    POINTL offset{0, 0};
    if (c.record) {
      const RECTL icon = rectOf(*c.record, CMA_ICON);
      ASSERT_LT(icon.xLeft + 5, icon.xRight);
      // Unequal offsets expose swapped axes. With the icon's corner at (40, 100) the press is at
      // (45, 107), and the notice must carry x 45, y 107, cx 5, cy 7. On the background the offset
      // stays 0, 0.
      offset = {5, 7};
      at = {icon.xLeft + offset.x, icon.yBottom + offset.y};
    }
    starts.clear();
    nexa::sim::startSpy(cnr);
    // The simulated mouse works in screen coordinates, while the notice is checked against the
    // container's own.
    const POINTL screen = nexa::sim::screenPoint(cnr, at);
    nexa::sim::drag(screen, {screen.x + 40, screen.y + 30}, 2, 2);
    nexa::sim::pumpMessages();
    int begins = 0;
    for (const auto& m : nexa::sim::stopSpy(cnr)) {
      if (m.msg == WM_BEGINDRAG) {
        ++begins;
        EXPECT_EQ(m.reply, static_cast<MRESULT>(TRUE));
      }
    }
    // One gesture must give one WM_BEGINDRAG, however many mouse moves it takes.
    EXPECT_EQ(begins, 1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].hwndCnr, cnr);
    EXPECT_EQ(starts[0].pRecord, c.record ? *c.record : nullptr);
    EXPECT_EQ(starts[0].x, at.x);
    EXPECT_EQ(starts[0].y, at.y);
    EXPECT_EQ(starts[0].cx, offset.x);
    EXPECT_EQ(starts[0].cy, offset.y);
  }
}

}  // namespace
