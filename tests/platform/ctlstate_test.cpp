// The state the control classes keep for each window: made once and changed
// where it lies, alive for as long as a procedure holds it although its
// window went meanwhile, and never made again for a window that is gone.
#include "winfixture.hpp"

#include "win/controls/controls.hpp"

#include <string>

using namespace wintest;
using nexa::win::PerWindowState;

namespace {

struct Sample {
  std::string text;
  int count = 0;
};

class ControlState : public WinTest {};

TEST_F(ControlState, MadeOnceAndChangedInPlace)
{
  PerWindowState<Sample> states;
  HWND w = make();
  EXPECT_EQ(states.find(w), nullptr);
  const auto first = states.at(w);
  first->count = 3;
  EXPECT_EQ(states.at(w), first) << "the same state at every use";
  EXPECT_EQ(states.read(w, [](const Sample* s) { return s ? s->count : -1; }), 3);
  states.put(w, Sample{"put", 7});
  EXPECT_EQ(first->text, "put") << "set where it lies";
  const auto fresh = states.reset(w);
  EXPECT_NE(fresh, first);
  EXPECT_EQ(states.at(w)->count, 0);
  states.erase(w);
  EXPECT_EQ(states.find(w), nullptr);
  EXPECT_EQ(states.read(w, [](const Sample* s) { return s == nullptr; }), true);
  WinDestroyWindow(w);
}

TEST_F(ControlState, AHeldStateOutlivesItsWindow)
{
  PerWindowState<Sample> states;
  HWND w = make();
  const auto held = states.at(w);
  held->text = std::string(1000, 'x');  // on the heap, so that a freed state shows
  WinDestroyWindow(w);
  states.erase(w);
  EXPECT_EQ(held->text.size(), 1000u);
  // A procedure that goes on after its window went gets a blank state that
  // is not kept.
  const auto after = states.at(w);
  EXPECT_NE(after, held);
  EXPECT_EQ(after->count, 0);
  EXPECT_EQ(states.find(w), nullptr);
}

// Each control is destroyed by its owner while it tells the owner of a
// change, and its procedure goes on with the state it holds.
TEST_F(ControlState, AControlDestroyedByItsOwnerDuringANotification)
{
  HWND owner = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP,
                               0, nullptr, nullptr);
  HWND victim = 0;
  Probe::on(owner, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_CONTROL && victim && WinIsWindow(0, victim))
      WinDestroyWindow(victim);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  });
  struct Case {
    const char* what;
    PCSZ cls;
    ULONG style;
    std::function<void(HWND)> act;
  };
  const auto key = [](HWND h, ULONG vk) {
    WinSendMsg(h, WM_CHAR, KC_VIRTUALKEY, static_cast<MPARAM>(vk) << 16);
  };
  const Case cases[] = {
      {"list box selection", WC_LISTBOX, 0,
       [](HWND h) {
         for (const char* item : {"one", "two", "three"})
           WinSendMsg(h, LM_INSERTITEM, static_cast<USHORT>(LIT_END), reinterpret_cast<MPARAM>(item));
         WinSendMsg(h, LM_SELECTITEM, 1, TRUE);
       }},
      {"list box key", WC_LISTBOX, 0,
       [&](HWND h) {
         WinSendMsg(h, LM_INSERTITEM, static_cast<USHORT>(LIT_END), reinterpret_cast<MPARAM>("one"));
         key(h, VK_DOWN);
       }},
      {"multi-line edit typing", WC_MLE, 0,
       [](HWND h) { WinSendMsg(h, WM_CHAR, KC_CHAR, 'a'); }},
      {"multi-line edit insert", WC_MLE, 0,
       [](HWND h) { WinSendMsg(h, MLM_INSERT, reinterpret_cast<MPARAM>("text"), 0); }},
      {"entry field", WC_ENTRYFIELD, 0, [](HWND h) { WinSetWindowText(h, "changed"); }},
      {"spin button", WC_SPINBUTTON, SPBS_MASTER | SPBS_NUMERICONLY,
       [](HWND h) { WinSendMsg(h, SPBM_SPINUP, 1, 0); }},
      {"spin button key", WC_SPINBUTTON, SPBS_MASTER | SPBS_NUMERICONLY,
       [&](HWND h) { key(h, VK_UP); }},
      {"slider key", WC_SLIDER, 0, [&](HWND h) { key(h, VK_RIGHT); }},
      {"check box", WC_BUTTON, BS_AUTOCHECKBOX, [](HWND h) { WinSendMsg(h, BM_CLICK, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    victim = WinCreateWindow(owner, c.cls, "", WS_VISIBLE | c.style, 10, 10, 200, 100, owner,
                             HWND_TOP, 7, nullptr, nullptr);
    ASSERT_NE(victim, 0u);
    c.act(victim);
    EXPECT_FALSE(WinIsWindow(0, victim)) << "the owner destroyed it";
    victim = 0;
  }
  WinDestroyWindow(owner);
}

}  // namespace
