// Nested frames in a double-byte country: only the outermost frame gets the
// status area, and a nested frame asking for one calls the input method.
#include "evtfix.hpp"

#include <iframe.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <vector>

using namespace evtfix;

namespace {

using QWNLSCALL = nexa::sim::InputMethodCall;

// The module's record of calls: the test keeps the module loaded meanwhile,
// so that the record outlives the frames' own loads.
class InputMethodRecord {
public:
  // The load is counted for the whole life of the object, so the record has to be made before the
  // first frame and read before it goes. A failed load is reported here and leaves no usable
  // module for calls().
  InputMethodRecord()
  {
    char failed[64] = {};
    EXPECT_EQ(DosLoadModule(failed, sizeof failed, "qwnlsssc", &module), NO_ERROR);
  }
  ~InputMethodRecord() { DosFreeModule(module); }

  std::vector<QWNLSCALL> calls() const
  {
    // Ordinal 0 makes the lookup go by name. If the entry is not found the list stays empty, and
    // the size assertion in the test then stops it.
    PFN address = nullptr;
    std::vector<QWNLSCALL> calls;
    if (DosQueryProcAddr(module, 0, "QWNLSCALLS", &address) == NO_ERROR) {
      auto read = reinterpret_cast<ULONG (*)(QWNLSCALL*, ULONG)>(address);
      // Called with no buffer the entry only answers how many calls it holds; the second call
      // copies that many into the resized vector.
      calls.resize(read(nullptr, 0));
      read(calls.data(), static_cast<ULONG>(calls.size()));
    }
    return calls;
  }

private:
  HMODULE module = 0;
};

class FrameDbcsTest : public EventTest {};

TEST_F(FrameDbcsTest, OnlyTheOutermostFrameGetsTheStatusAreaTheInnerCallsTheInputMethod)
{
  const IRectangle place(IPoint(0, 0), ISize(300, 200));
  InputMethodRecord record;
  static const IResourceLibrary executable;
  const IResourceId id(30, executable);
  const IFrameWindow::Style style = IFrameWindow::titleBar | IFrameWindow::dbcsStatus;
  IFrameWindow outer(id, nullptr, nullptr, place, style);
  IWindow& client = makeWindow(outer.handle(), 0, 0, 100, 100, "EventTest", 0, FID_CLIENT);
  IFrameWindow inner(id, &client, nullptr, IRectangle(IPoint(0, 0), ISize(80, 60)), style);
  // This one is nested as well but asks for no status area, so it must add nothing: the two calls
  // expected below both carry the handle of inner.
  IFrameWindow innerPlain(id, &client, nullptr, IRectangle(IPoint(0, 0), ISize(80, 60)),
                          IFrameWindow::titleBar);
  EXPECT_EQ(WinQueryWindowULong(outer.handle(), QWL_CREATEFLAGS) & FCF_DBCSSTATUS, FCF_DBCSSTATUS);
  EXPECT_EQ(WinQueryWindowULong(inner.handle(), QWL_CREATEFLAGS) & FCF_DBCSSTATUS, 0u);
  EXPECT_TRUE(outer.style() & IFrameWindow::dbcsStatus.asUnsignedLong());

  const auto calls = record.calls();
  // An assertion rather than an expectation, because the lines below index both entries.
  ASSERT_EQ(calls.size(), 2u) << "the inner frame only: the outer one is not nested";
  EXPECT_EQ(calls[0].entry, 1u);
  EXPECT_EQ(calls[0].hwnd, inner.handle());
  EXPECT_EQ(calls[0].function, 2u);
  EXPECT_EQ(calls[0].data[0], 16u);
  EXPECT_EQ(calls[0].data[1], 256u);
  EXPECT_EQ(calls[1].entry, 2u);
  EXPECT_EQ(calls[1].hwnd, inner.handle());
  EXPECT_EQ(calls[1].mode, 1u);
  EXPECT_EQ(calls[1].data[0], 256u);
  // The conversion sees only the style and not the parent, so it still gives the flag; the nested
  // frame loses it when it is created.
  EXPECT_EQ(IFrameWindow::frameCreationFlags(style) & FCF_DBCSSTATUS, FCF_DBCSSTATUS);
}

}  // namespace
