// Costs of the platform's controls against what they hold: filling a list
// box and a combo box with 1,000 and 30,000 items, inserts below the shown
// part of a list box beside inserts into a hidden one, a character typed at
// the end and in the middle of a multi-line edit of 1,000 and 100,000
// lines, and the library's edit calls (IMultiLineEdit) on such an edit.
// Each count is its own run, so that the ratio of two runs of one program
// shows how the cost grows.
#include <imle.hpp>

#include <benchmark/benchmark.h>
#include <nexa/win.h>

#include <string>
#include <vector>

namespace {

MRESULT plainProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A visible window on the desktop that owns the controls, made once with
// the thread's queue.
HWND ownerWindow()
{
  static HWND owner = [] {
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Bench", plainProcedure, 0, 0);
    return WinCreateWindow(HWND_DESKTOP, "Bench", "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP, 1,
                           nullptr, nullptr);
  }();
  return owner;
}

// The item texts, made before timing, in ascending order.
const std::vector<std::string>& itemTexts(size_t count)
{
  static std::vector<std::string> texts;
  while (texts.size() < count) {
    std::string number = std::to_string(texts.size());
    texts.push_back("item number " + std::string(6 - number.size(), '0') + number);
  }
  return texts;
}

// One fill: a new control of the class, the items inserted at the end and
// the window painted, as an application fills a list it shows.
void fill(benchmark::State& state, PCSZ windowClass, ULONG style, LONG where)
{
  const HWND owner = ownerWindow();
  const auto count = static_cast<size_t>(state.range(0));
  const std::vector<std::string>& texts = itemTexts(count);
  for (auto _ : state) {
    const HWND control = WinCreateWindow(owner, windowClass, "", WS_VISIBLE | style, 10, 10, 200,
                                         200, owner, HWND_TOP, 5, nullptr, nullptr);
    for (size_t i = 0; i < count; ++i)
      WinSendMsg(control, LM_INSERTITEM, static_cast<USHORT>(where),
                 reinterpret_cast<MPARAM>(texts[i].c_str()));
    WinUpdateWindow(owner);
    state.PauseTiming();
    WinDestroyWindow(control);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ListBoxFill(benchmark::State& state)
{
  fill(state, WC_LISTBOX, 0, LIT_END);
}
BENCHMARK(ListBoxFill)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Sorted insertion of texts that come in order (a list filled from sorted
// data).
void ListBoxFillSorted(benchmark::State& state)
{
  fill(state, WC_LISTBOX, 0, LIT_SORTASCENDING);
}
BENCHMARK(ListBoxFillSorted)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

void ComboBoxFill(benchmark::State& state)
{
  fill(state, WC_COMBOBOX, CBS_SIMPLE, LIT_END);
}
BENCHMARK(ComboBoxFill)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Items inserted at the end of a list box of 100 items that has been
// painted, all of them below its shown part, against the same inserts into
// one that does not show (hidden: it marks nothing to be painted again).
// The ratio of the two is what showing costs such an insert.
void insertBelow(benchmark::State& state, ULONG style)
{
  const HWND owner = ownerWindow();
  const auto count = static_cast<size_t>(state.range(0));
  const std::vector<std::string>& texts = itemTexts(count);
  for (auto _ : state) {
    state.PauseTiming();
    const HWND control = WinCreateWindow(owner, WC_LISTBOX, "", style, 10, 10, 200, 200, owner, HWND_TOP, 5,
                                         nullptr, nullptr);
    for (size_t i = 0; i < 100; ++i)
      WinSendMsg(control, LM_INSERTITEM, static_cast<USHORT>(LIT_END), reinterpret_cast<MPARAM>(texts[i].c_str()));
    WinUpdateWindow(owner);
    state.ResumeTiming();
    for (size_t i = 0; i < count; ++i)
      WinSendMsg(control, LM_INSERTITEM, static_cast<USHORT>(LIT_END), reinterpret_cast<MPARAM>(texts[i].c_str()));
    state.PauseTiming();
    WinDestroyWindow(control);
    WinUpdateWindow(owner);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ListBoxInsertShown(benchmark::State& state)
{
  insertBelow(state, WS_VISIBLE);
}
BENCHMARK(ListBoxInsertShown)->Arg(30000)->Unit(benchmark::kMillisecond);

void ListBoxInsertHidden(benchmark::State& state)
{
  insertBelow(state, 0);
}
BENCHMARK(ListBoxInsertHidden)->Arg(30000)->Unit(benchmark::kMillisecond);

// A multi-line edit of `lines` lines of 35 characters and a line end (the
// 3.6 MB of 100,000 lines a long document holds), shown.
HWND longEdit(size_t lines)
{
  std::string text;
  text.reserve(lines * 36);
  for (size_t i = 0; i < lines; ++i) {
    std::string line = "line " + std::to_string(i) + " of a long document";
    line.resize(35, '.');
    text += line;
    text += '\n';
  }
  const HWND owner = ownerWindow();
  const HWND edit = WinCreateWindow(owner, WC_MLE, text.c_str(), WS_VISIBLE | MLS_BORDER, 10, 10,
                                    300, 250, owner, HWND_TOP, 6, nullptr, nullptr);
  WinUpdateWindow(owner);
  return edit;
}

void press(HWND edit, ULONG flags, ULONG character, ULONG key)
{
  WinSendMsg(edit, WM_CHAR, flags | (1u << 16), character | (key << 16));
  WinUpdateWindow(edit);
}

// One character typed where the cursor is, the window painted, and the
// character taken away again with Backspace and the window painted: the
// text stays as long as it was. The window shows the ten lines before the
// cursor's and what follows.
void typeAt(benchmark::State& state, bool middle)
{
  const auto lines = static_cast<size_t>(state.range(0));
  const HWND edit = longEdit(lines);
  const ULONG line = static_cast<ULONG>(middle ? lines / 2 : lines);
  const ULONG at = static_cast<ULONG>(WinSendMsg(edit, MLM_CHARFROMLINE, line, 0)) + (middle ? 10 : 0);
  WinSendMsg(edit, MLM_SETSEL, at, at);
  WinSendMsg(edit, MLM_SETFIRSTCHAR, WinSendMsg(edit, MLM_CHARFROMLINE, line - 10, 0), 0);
  WinUpdateWindow(edit);
  for (auto _ : state) {
    press(edit, KC_CHAR, 'x', 0);
    press(edit, KC_VIRTUALKEY, 0, VK_BACKSPACE);
  }
  WinDestroyWindow(edit);
}

void MleTypeAtEnd(benchmark::State& state)
{
  typeAt(state, false);
}
BENCHMARK(MleTypeAtEnd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void MleTypeInMiddle(benchmark::State& state)
{
  typeAt(state, true);
}
BENCHMARK(MleTypeInMiddle)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The library's edit calls on a long edit, as an application that appends
// log lines makes them: one iteration makes 50 calls that put text in at
// the end or at the start of the middle line, and paints the window; what
// they put in is then deleted, untimed. The window shows the text's start.
template <class Call>
void callsOn(benchmark::State& state, IMultiLineEdit& edit, unsigned long at, Call call)
{
  constexpr int calls = 50;
  const unsigned long length = edit.textLength();
  for (auto _ : state) {
    for (int i = 0; i < calls; ++i)
      call(edit, at);
    WinUpdateWindow(edit.handle());
    state.PauseTiming();
    WinSendMsg(edit.handle(), MLM_DELETE, at, edit.textLength() - length);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * calls);
}

template <class Call>
void libraryCalls(benchmark::State& state, bool middle, Call call)
{
  const auto lines = static_cast<ULONG>(state.range(0));
  const HWND window = longEdit(lines);
  {
    IMultiLineEdit edit{IWindowHandle(window)};
    const auto at = static_cast<unsigned long>(
        middle ? WinSendMsg(window, MLM_CHARFROMLINE, lines / 2, 0) : edit.textLength());
    callsOn(state, edit, at, call);
  }
  WinDestroyWindow(window);
}

constexpr const char* logLine = "a line the application logs\n";

void MleLibraryAdd(benchmark::State& state)
{
  libraryCalls(state, false, [](IMultiLineEdit& edit, unsigned long) { edit.add(logLine); });
}
BENCHMARK(MleLibraryAdd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void MleLibraryAddLineAsLast(benchmark::State& state)
{
  libraryCalls(state, false, [](IMultiLineEdit& edit, unsigned long) {
    edit.addLineAsLast("a line the application logs");
  });
}
BENCHMARK(MleLibraryAddLineAsLast)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void MleLibraryInsertAtMiddle(benchmark::State& state)
{
  libraryCalls(state, true, [](IMultiLineEdit& edit, unsigned long at) { edit.insertAt(logLine, at); });
}
BENCHMARK(MleLibraryInsertAtMiddle)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
