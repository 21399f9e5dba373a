// The container control: styles, the information record, refresh, the
// set of every container, and the close-time clean-up.
#include "cnrfix.hpp"

#include <functional>

using namespace cnrfix;

namespace {

// Adds nothing to the base fixture. Containers from makeContainer delete their objects on close
// unless a test turns that off.
class ControlTest : public ContainerTest {};

TEST_F(ControlTest, ExactlyOneSelectionStyleRemains)
{
  // Single selection wins over the others, extended wins over multiple, and no selection style at
  // all becomes single. Extended with multiple, for example, leaves extended.
  struct Case {
    unsigned long given, selection;
  } cases[] = {
      {0, CCS_SINGLESEL},
      {CCS_SINGLESEL, CCS_SINGLESEL},
      {CCS_MULTIPLESEL | CCS_SINGLESEL, CCS_SINGLESEL},
      {CCS_EXTENDSEL | CCS_SINGLESEL, CCS_SINGLESEL},
      {CCS_EXTENDSEL | CCS_MULTIPLESEL, CCS_EXTENDSEL},
      {CCS_MULTIPLESEL, CCS_MULTIPLESEL},
      {CCS_EXTENDSEL | CCS_MULTIPLESEL | CCS_SINGLESEL, CCS_SINGLESEL},
  };
  for (const Case& c : cases) {
    ICnrCtl& container = makeContainer(ICnrCtl::Style(0x80000000u | c.given | CCS_AUTOPOSITION));
    // The comparison covers the low byte, so the highest bit passed in plays no part. The
    // mini-record style is expected although no case gives it: the container adds it itself.
    EXPECT_EQ(container.style() & 0xFFu, c.selection | CCS_AUTOPOSITION | CCS_MINIRECORDCORE)
        << "given " << c.given;
  }
}

TEST_F(ControlTest, ConstructionSetsUpTheInformationRecord)
{
  ICnrCtl& container = makeContainer();
  const CNRINFO* info = container.containerInfo();
  EXPECT_EQ(info->flWindowAttr, ICnrCtl::classDefaultAttribute.asUnsignedLong());
  EXPECT_EQ(info->cyLineSpacing, 2);
  EXPECT_EQ(info->xVertSplitbar, -1);
  // A new container's title is two blanks, not an empty text.
  EXPECT_EQ(container.title(), "  ");
  EXPECT_EQ(ICnrCtl::containerWithHandle(container.handle()), &container);
  EXPECT_EQ(static_cast<IWindow&>(container).minimumSize(), ISize(50, 50));

  container.setTitle("Files");
  EXPECT_EQ(container.title(), "Files");
  container.showTitle();
  EXPECT_TRUE(container.isTitleVisible());
  container.setContainerAttributes(ICnrCtl::iconView.asUnsignedLong(),
                                   ICnrCtl::detailsView.asUnsignedLong());
  // Details view must be the one bit left under the mask, so the icon view bit may not stay on
  // beside it.
  EXPECT_EQ(container.containerAttributes() & 0x5Fu, ICnrCtl::detailsView.asUnsignedLong());
  container.setLineSpacing(7);
  EXPECT_EQ(container.lineSpacing(), 7);
  container.setMixedTargetEmphasis();
  // The two bits under the mask belong together: mixed emphasis sets the higher and leaves the
  // lower clear.
  EXPECT_EQ(container.containerAttributes() & 0x210000u, 0x200000u);
  container.setMultipleSelection();
  EXPECT_EQ(container.style() & 7u, CCS_MULTIPLESEL);
}

TEST_F(ControlTest, ColourAreasReadTheirPresentationColourOrTheSystemDefault)
{
  ICnrCtl& container = makeContainer();
  // No colour has been set yet, so these answers are the system's colours for window text and
  // highlight background.
  EXPECT_EQ(container.color(ICnrCtl::foreground).rgbValue(),
            IGUIColor(IGUIColor::windowText).rgbValue());
  EXPECT_EQ(container.color(ICnrCtl::highlightBackground).rgbValue(),
            IGUIColor(IGUIColor::hiliteBackground).rgbValue());
  container.setColor(ICnrCtl::border, IColor(1, 2, 3));
  EXPECT_EQ(container.color(ICnrCtl::border).rgbValue(), IColor(1, 2, 3).rgbValue());
  // The area's colour is kept as an ordinary presentation parameter, so the general window query
  // finds the same value.
  EXPECT_EQ(container.IWindow::color(PP_BORDERCOLOR).rgbValue(), IColor(1, 2, 3).rgbValue());
}

TEST_F(ControlTest, RefreshOfAHiddenContainerLeavesWindowUpdateAlone)
{
  ICnrCtl& container = makeContainer();
  container.hide();
  // The log starts after hide(), so that it holds the calls of refresh() and not those of hiding.
  nexa::sim::startCallLog();
  container.refresh();
  auto calls = nexa::sim::stopCallLog();
  for (const auto& call : calls)
    EXPECT_NE(call.name, "WinEnableWindowUpdate");
  container.show();
  nexa::sim::startCallLog();
  container.refresh();
  calls = nexa::sim::stopCallLog();
  size_t updates = 0;
  for (const auto& call : calls)
    updates += call.name == "WinEnableWindowUpdate";
  // A visible container is the contrast that gives the first half its meaning: one refresh makes
  // exactly two such calls.
  EXPECT_EQ(updates, 2u);
}

TEST_F(ControlTest, ClosingDeletesExactlyTheObjectsNoOtherContainerHolds)
{
  ICnrCtl& closing = makeContainer();
  ICnrCtl& staying = makeContainer();
  auto* shared = new Tracked("shared", &deleted);
  auto* own = new Tracked("own", &deleted);
  auto* ownChild = new Tracked("ownChild", &deleted);
  // `shared` goes into both containers, and `ownChild` hangs below `own`, so the clean-up has to
  // reach children as well as top-level objects.
  closing.addObject(shared);
  closing.addObject(own);
  closing.addObject(ownChild, own);
  staying.addObject(shared);
  // Kept aside because the lookup below needs the handle after the window is gone.
  const HWND closingWindow = closing.handle();
  WinDestroyWindow(closingWindow);  // the window goes first
  EXPECT_EQ(deleted, (std::set<const void*>{own, ownChild}));
  EXPECT_EQ(shared->containerCount(), 1u);
  EXPECT_EQ(shape(staying), std::vector<std::string>{"shared"});
  EXPECT_EQ(ICnrCtl::containerWithHandle(closingWindow), nullptr);
  // The first entry is `closing`, whose window has already been destroyed; its C++ object goes
  // now.
  containers.erase(containers.begin());  // the object's deletion cleans up nothing twice
  EXPECT_EQ(deleted.size(), 2u);
}

TEST_F(ControlTest, ClosingWithoutDeletionLowersTheCounts)
{
  ICnrCtl& container = makeContainer();
  container.setDeleteObjectsOnClose(false);
  // With deletion turned off these stay the test's own, and it deletes them at the end once both
  // counts are down to 0.
  auto* parent = new ICnrObj;
  auto* child = new ICnrObj;
  container.addObject(parent);
  container.addObject(child, parent);
  const ULONG before = ICnrCtl::containerCount();
  containers.clear();
  EXPECT_EQ(ICnrCtl::containerCount(), before - 1);
  EXPECT_EQ(parent->containerCount(), 0u);
  EXPECT_EQ(child->containerCount(), 0u);
  delete parent;
  delete child;
}

TEST_F(ControlTest, RefreshAllInvalidatesEveryContainer)
{
  ICnrCtl& a = makeContainer();
  ICnrCtl& b = makeContainer();
  nexa::sim::startSpy(0);
  ICnrCtl::refreshAll();
  // The spied log holds messages for both windows, so the loop below filters by handle and expects
  // exactly one invalidation for each container.
  const auto log = nexa::sim::stopSpy(0);
  for (ICnrCtl* c : {&a, &b}) {
    size_t seen = 0;
    for (const auto& m : log)
      seen += m.window == c->handle() && m.msg == CM_INVALIDATERECORD && m.mp2 == 0x000A0000u;
    EXPECT_EQ(seen, 1u);
  }
}

TEST_F(ControlTest, AFailedInformationChangeRaisesWithItsName)
{
  ICnrCtl& container = makeContainer();
  // Set up after the container is made, so the message refused is the one setLineSpacing sends.
  nexa::sim::refuseNextMessage(0xFFFF0025u, CM_SETCNRINFO, 0, PMERR_INVALID_PARAMETER);
  try {
    container.setLineSpacing(4);
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    // The exception has to carry the error code given to the refusal and name the message that
    // failed.
    EXPECT_EQ(e.errorId(), PMERR_INVALID_PARAMETER);
    EXPECT_NE(std::string(e.text()).find("CM_SETCNRINFO"), std::string::npos);
  }
}

// Each operation names its own argument in the text of its assertion, as
// written: no blanks, and the name the operation's description gives it.
TEST_F(ControlTest, NullArgumentsRaiseTheTextsOfTheirOperations)
{
  ICnrCtl& container = makeContainer();
  ICnrCtl& other = makeContainer();
  IContainerColumn column(IContainerColumn::iconSource);
  // The column must already be in a container for the "column->container()==0" case to fail in
  // `other`.
  container.addColumn(&column);
  ICnrCtl::ObjectCursor cursor(container);
  struct Case {
    const char* text;
    std::function<void()> call;
  };
  // The texts have to match exactly, and the names differ between operations: removeObject reports
  // newObject, while containsObject reports object. The last case fails inside the constructor, so
  // no container comes of it.
  const Case cases[] = {
      {"newObject!=0", [&] { container.addObject(nullptr); }},
      {"newObject!=0", [&] { container.addObjectAfter(nullptr, nullptr); }},
      {"newObject!=0", [&] { container.removeObject(nullptr); }},
      {"object!=0", [&] { container.containsObject(nullptr); }},
      {"childObject!=0", [&] { container.parentObject(nullptr); }},
      {"parentObject!=0", [&] { container.immediateDescendentsOf(nullptr); }},
      {"parentObject!=0", [&] { container.descendentsOf(nullptr); }},
      {"moveObject!=0", [&] { container.moveObjectTo(nullptr, nullptr); }},
      {"copyObject!=0", [&] { container.copyObjectTo(nullptr, nullptr); }},
      {"object!=0", [&] { container.attributes(nullptr); }},
      {"object!=0", [&] { container.setAttributes(nullptr, 0, 0); }},
      {"object!=0", [&] { container.setEmphasis(nullptr, 0, true); }},
      {"column!=0", [&] { container.addColumn(nullptr); }},
      {"column->container()==0", [&] { other.addColumn(&column); }},
      {"column!=0", [&] { container.removeColumn(nullptr); }},
      {"column!=0", [&] { container.isColumnRight(nullptr); }},
      {"lastColumnBeforeSplit!=0", [&] { container.setDetailsViewSplit(nullptr, 10); }},
      {"objectAfter!=0", [&] { cursor.nextObject(nullptr); }},
      {"pwndParent!=0", [] { ICnrCtl orphan(1, nullptr, nullptr, IRectangle(0, 0, 10, 10)); }},
  };
  for (const Case& c : cases)
    expectAssertion<IInvalidParameter>(c.call, c.text);
  EXPECT_EQ(column.container(), &container) << "the refused column stays where it was";
  // The column is on the stack and the container stays open until TearDown, so it is taken out
  // before the test ends.
  container.removeColumn(&column);
}

}  // namespace
