// Accelerator tables switched on a window, against the window system's log
// of tables set and destroyed.
#include "wincorefix.hpp"

#include <iaccel.hpp>
#include <iapp.hpp>
#include <iexcept.hpp>
#include <ireslib.hpp>

#include <nexa/sim.h>

#include <memory>

using namespace wincore;
using Event = nexa::sim::AccelEvent;

namespace {

// Each test gets a window that already carries table 10 from the user resource library, and three
// more tables to switch between. Tables 11 and 12 come from resources, while the third is built in
// memory.
class Accelerator : public WindowCore {
protected:
  void SetUp() override
  {
    WindowCore::SetUp();
    hwnd = makeWindow();
    window = std::make_unique<IWindow>(IWindowHandle(hwnd));
    IResourceLibrary& library = IApplication::current().userResourceLibrary();
    initial = library.loadAccelTable(10);
    ASSERT_TRUE(WinSetAccelTable(hab, initial.handleValue(), hwnd));
    a = WinLoadAccelTable(hab, 0, 11);
    b = WinLoadAccelTable(hab, 0, 12);
    c = WinCreateAccelTable(hab, accelRecord());
    // The log starts after the fixture has set the initial table itself, so an expected sequence
    // opens with what the accelerator under test does.
    nexa::sim::startAccelLog();
  }

  static const ACCELTABLE* accelRecord()
  {
    // One entry: the character z stands for command 9.
    static const ACCELTABLE record{1, 0, {{AF_CHAR, 'z', 9}}};
    return &record;
  }

  // Expected log entries. A set names the table and the window, but a destruction concerns no
  // window and so carries 0 there.
  Event set(const IAccelTblHandle& table) const { return {Event::set, HACCEL(table.handleValue()), hwnd}; }
  static Event destroyed(const IAccelTblHandle& table)
  {
    return {Event::destroyed, HACCEL(table.handleValue()), 0};
  }

  HWND hwnd = 0;
  std::unique_ptr<IWindow> window;
  // Handles as their class: a bare number would name a resource id.
  IAccelTblHandle initial, a, b, c;
};

// The accelerator remembers the current table and one before it. After set(b) these are B and A;
// set(c) makes them C and B, and A, which no longer has a place, is destroyed. The end destroys
// the current table, then the previous one, and sets the initial table last.
TEST_F(Accelerator, ThirdTableDestroysTheFirstAndTheEndRestoresTheInitial)
{
  {
    IAccelerator accelerator(a, window.get());
    EXPECT_TRUE(accelerator.isSet());
    accelerator.set(b).set(c);
    EXPECT_EQ(accelerator.accelTable().handleValue(), c.handleValue());
    EXPECT_EQ(accelerator.windowHandle().handleValue(), hwnd);
  }
  EXPECT_EQ(nexa::sim::stopAccelLog(),
            (std::vector<Event>{set(a), set(b), set(c), destroyed(a), destroyed(c), destroyed(b),
                                set(initial)}));
  EXPECT_EQ(WinQueryAccelTable(hab, hwnd), initial.handleValue());
}

// The first reset destroys B and sets A. The second merely sets A again, because destroying it
// would take away the table being set. At the end A is destroyed once, although it is both current
// and previous.
TEST_F(Accelerator, ResetGoesBackOneStepAndThenStays)
{
  {
    IAccelerator accelerator(a, window.get());
    accelerator.set(b);
    accelerator.reset();
    EXPECT_EQ(accelerator.accelTable().handleValue(), a.handleValue());
    EXPECT_TRUE(accelerator.isSet());
    // Going back leaves current and previous naming A, so a second step
    // back sets A again rather than the initial table.
    accelerator.reset();
    EXPECT_EQ(accelerator.accelTable().handleValue(), a.handleValue());
    EXPECT_TRUE(accelerator.isSet());
  }
  EXPECT_EQ(nexa::sim::stopAccelLog(),
            (std::vector<Event>{set(a), set(b), destroyed(b), set(a), set(a), destroyed(a),
                                set(initial)}));
}

// With nothing before A, the first reset destroys it and sets the initial table. The second reset
// and the destructor each set the initial table once more, which accounts for the three equal
// entries at the end of the log.
TEST_F(Accelerator, ResetWithoutAPreviousTableGoesToTheInitialOne)
{
  {
    IAccelerator accelerator(a, window.get());
    accelerator.reset();
    EXPECT_EQ(accelerator.accelTable().handleValue(), initial.handleValue());
    EXPECT_FALSE(accelerator.isSet());
    accelerator.reset();  // the initial table is never destroyed
  }
  EXPECT_EQ(nexa::sim::stopAccelLog(),
            (std::vector<Event>{set(a), destroyed(a), set(initial), set(initial), set(initial)}));
}

// Removing shows in the log as setting table 0 after A is destroyed. The initial table stays
// remembered, so the destructor can still put it back.
TEST_F(Accelerator, RemoveTakesEveryTableOffUntilTheEnd)
{
  {
    IAccelerator accelerator(a, window.get());
    accelerator.remove();
    EXPECT_EQ(accelerator.accelTable().handleValue(), 0u);
    EXPECT_FALSE(accelerator.isSet());
  }
  EXPECT_EQ(nexa::sim::stopAccelLog(),
            (std::vector<Event>{set(a), destroyed(a), set(IAccelTblHandle(0)), set(initial)}));
  EXPECT_EQ(WinQueryAccelTable(hab, hwnd), initial.handleValue());
}

// A zero handle sets no table, so construction, reset and destruction together log just one
// restore of the initial table.
TEST_F(Accelerator, NeverSetDestroysNothing)
{
  {
    IAccelerator accelerator(IAccelTblHandle(0), window.get());
    EXPECT_FALSE(accelerator.isSet());
    accelerator.reset();
  }
  EXPECT_EQ(nexa::sim::stopAccelLog(), (std::vector<Event>{set(initial)}));
}

TEST_F(Accelerator, TablesFromResourcesAndAWindowThatWentFirst)
{
  // Counted after the fixture has made its own tables, so a difference comes from the
  // accelerator's loading and destroying.
  ULONG before = nexa::sim::liveAccelTableCount();
  {
    IAccelerator accelerator(11, window.get());
    EXPECT_TRUE(accelerator.isSet());
    EXPECT_EQ(nexa::sim::liveAccelTableCount(), before + 1);
    accelerator.set(IResourceId(12));
    EXPECT_TRUE(WinDestroyWindow(hwnd));  // the object stays; its window is gone
    EXPECT_FALSE(window->isValid());
  }
  // Both loaded tables went; nothing was set on the window that is gone.
  EXPECT_EQ(nexa::sim::liveAccelTableCount(), before);
  auto log = nexa::sim::stopAccelLog();
  // Four entries cover two sets and two destructions, which leaves no room for a restore on the
  // destroyed window.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2].kind, Event::destroyed);
  EXPECT_EQ(log[3].kind, Event::destroyed);
}

TEST_F(Accelerator, AFailedSetChangesNothing)
{
  IAccelerator accelerator(a, window.get());
  ULONG before = nexa::sim::liveAccelTableCount();
  // Loading table 12 still succeeds and only the setting fails, so by then there is a loaded table
  // that has to be given back.
  nexa::sim::failNextCall("WinSetAccelTable", 0, NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND));
  EXPECT_THROW(accelerator.set(IResourceId(12)), IAccessError);
  EXPECT_EQ(nexa::sim::liveAccelTableCount(), before);  // the loaded table did not stay behind
  EXPECT_EQ(accelerator.accelTable().handleValue(), a.handleValue());
  // Had the failed set already moved the tables along, the step back from B would lead to table 12
  // instead of A.
  accelerator.set(b);
  accelerator.reset();
  EXPECT_EQ(accelerator.accelTable().handleValue(), a.handleValue());
  EXPECT_THROW(IAccelerator(99, window.get()), IAccessError);
}

TEST_F(Accelerator, ATableThatCannotBeDestroyedLeaksNoOther)
{
  ULONG before = nexa::sim::liveAccelTableCount();
  // The accelerator lives inside the lambda so that its destructor runs, and throws, within
  // EXPECT_THROW. The injected failure hits the destruction of B, the current table; A must still
  // be destroyed and the initial table set before the error gets out.
  auto destroyWithAFailure = [&] {
    IAccelerator accelerator(a, window.get());
    accelerator.set(b);
    nexa::sim::failNextCall("WinDestroyAccelTable", 0, NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_HACCEL));
  };
  EXPECT_THROW(destroyWithAFailure(), IAccessError);
  EXPECT_EQ(nexa::sim::liveAccelTableCount(), before - 1) << "the previous table went; the current one stays";
  EXPECT_EQ(nexa::sim::stopAccelLog().back(), set(initial)) << "the initial table is back";
  // B outlived the failed call, so the test destroys it here.
  WinDestroyAccelTable(b.handleValue());
}

}  // namespace
