// The desktop's one clipboard shared by entry fields of several threads.
#include "winfixture.hpp"

#include <string>
#include <thread>
#include <vector>

using namespace wintest;

namespace {

TEST(EntryFieldThreads, FieldsOfEveryThreadShareOneClipboard)
{
  nexa::sim::emptyClipboard();
  constexpr int threadCount = 4;
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([t] {
      ThreadSetup setup;
      const std::string mine = "thread " + std::to_string(t);
      HWND field = WinCreateWindow(HWND_OBJECT, WC_ENTRYFIELD, mine.c_str(), 0, 0, 0, 100, 20, 0,
                                   HWND_TOP, 1, nullptr, nullptr);
      for (int round = 0; round < 50; ++round) {
        WinSendMsg(field, EM_SETSEL, 0xFFFF0000u, 0);  // everything
        EXPECT_EQ(WinSendMsg(field, EM_COPY, 0, 0), 1u);
        WinSendMsg(field, EM_SETSEL, 0, 0);
        // A paste succeeds once some text is on the clipboard. It may be another thread's copy,
        // since the others run freely between this thread's copy and its paste, so just the
        // success is checked here and not the text.
        EXPECT_EQ(WinSendMsg(field, EM_PASTE, 0, 0), 1u);
        WinSendMsg(field, EM_SETSEL, 0xFFFF0000u, 0);
        WinSendMsg(field, EM_CLEAR, 0, 0);
        // The select-and-clear has emptied the field of whatever was pasted. Without its own text
        // back, the next round would have nothing to copy.
        WinSetWindowText(field, mine.c_str());
      }
      WinDestroyWindow(field);
    });
  }
  for (std::thread& t : threads)
    t.join();
  ThreadSetup setup;
  HWND field = WinCreateWindow(HWND_OBJECT, WC_ENTRYFIELD, "", 0, 0, 0, 100, 20, 0, HWND_TOP, 1,
                               nullptr, nullptr);
  EXPECT_EQ(WinSendMsg(field, EM_PASTE, 0, 0), 1u);
  char text[64];
  WinQueryWindowText(field, sizeof text, text);
  // rfind from position 0 is a prefix test: "thread 2" gives 0, an empty text gives npos.
  EXPECT_EQ(std::string(text).rfind("thread ", 0), 0u) << "one thread's whole text: " << text;
  WinDestroyWindow(field);
}

}  // namespace
