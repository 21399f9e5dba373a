/*
 * Checks how a thread's pending window error is turned into a record and how that record is read.
 * The tests put an error in place through the simulator, fetch it with WinGetErrorInfo, compare
 * severity, code and text, and release the record with WinFreeErrorInfo. A successful fetch clears
 * the pending error, so the order of calls matters. The last test runs the same path over the
 * codes found in the headers.
 */
#include <gtest/gtest.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>

namespace {

// The first message text of a record, as the library reads it.
std::string firstMessage(const ERRINFO* info)
{
  // Offsets count bytes from the start of the record. offaoffszMsg leads to a list of offsets,
  // whose first entry leads to the text. The record must have a cDetailLevel of at least 1.
  const char* block = reinterpret_cast<const char*>(info);
  ULONG offset = 0;
  std::memcpy(&offset, block + info->offaoffszMsg, sizeof offset);
  return block + offset;
}

}  // namespace

TEST(ErrorInfo, PendingErrorIsReadOnceWithItsText)
{
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  EXPECT_EQ(hab, 0u) << "no anchor block before WinInitialize";
  EXPECT_EQ(WinGetErrorInfo(hab), nullptr) << "nothing pending";

  ERRORID id = NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND);
  nexa::sim::setWinError(id);
  PERRINFO info = WinGetErrorInfo(hab);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->cbFixedErrInfo, sizeof(ERRINFO));
  EXPECT_EQ(info->idError, id);
  EXPECT_EQ(ERRORIDSEV(info->idError), 2);
  EXPECT_EQ(ERRORIDERROR(info->idError), 0x1001);
  ASSERT_EQ(info->cDetailLevel, 1u);
  EXPECT_EQ(firstMessage(info), "The window handle does not name a window.");
  EXPECT_EQ(WinFreeErrorInfo(info), TRUE);

  EXPECT_EQ(nexa::sim::pendingWinError(), 0u) << "reading cleared it";
  EXPECT_EQ(WinGetErrorInfo(hab), nullptr);
}

TEST(ErrorInfo, CodeWithoutTextHasNoDetailAndErrorsArePerThread)
{
  nexa::sim::setWinError(NEXA_ERRORID(SEVERITY_SEVERE, 0));
  std::thread([] { EXPECT_EQ(WinGetErrorInfo(0), nullptr) << "another thread's error"; }).join();

  PERRINFO info = WinGetErrorInfo(0);
  ASSERT_NE(info, nullptr) << "an id with code 0 but a severity is an error";
  // The severity sits in the high half of the id and the code in the low half, so severity 4 with
  // code 0 gives 0x00040000.
  EXPECT_EQ(info->idError, 0x00040000u);
  EXPECT_EQ(info->cDetailLevel, 0u);
  WinFreeErrorInfo(info);
  EXPECT_EQ(WinFreeErrorInfo(nullptr), TRUE);
}

TEST(ErrorInfo, InjectedFailureAnswersNoRecordAndKeepsTheError)
{
  nexa::sim::setWinError(NEXA_ERRORID(SEVERITY_ERROR, PMERR_NO_MSG_QUEUE));
  // The injected failure covers one call; the next fetch below reads the error that stayed
  // pending.
  nexa::sim::failNextCall("WinGetErrorInfo", 0);
  EXPECT_EQ(WinGetErrorInfo(0), nullptr);
  EXPECT_EQ(nexa::sim::pendingWinError(), NEXA_ERRORID(SEVERITY_ERROR, PMERR_NO_MSG_QUEUE));

  PERRINFO info = WinGetErrorInfo(0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(firstMessage(info), "The thread has no message queue.");
  WinFreeErrorInfo(info);
}

TEST(ErrorInfo, EveryErrorCodeOfTheHeadersHasItsText)
{
  // The codes as the public headers define them: #define PMERR_NAME 0x1234u
  const std::regex definition(R"(^#define (PMERR_\w+) 0x([0-9A-Fa-f]+)u?\b)");
  std::map<std::string, ULONG> codes;
  for (const auto& entry : std::filesystem::directory_iterator(NEXA_HEADERS_DIR)) {
    std::ifstream header(entry.path());
    std::smatch found;
    for (std::string line; std::getline(header, line);)
      if (std::regex_search(line, found, definition))
        codes[found[1]] = static_cast<ULONG>(std::stoul(found[2], nullptr, 16));
  }
  ASSERT_GT(codes.size(), 50u) << "the headers were read";
  std::map<std::string, std::string> texts;
  for (const auto& [name, code] : codes) {
    nexa::sim::setWinError(NEXA_ERRORID(SEVERITY_ERROR, code));
    PERRINFO info = WinGetErrorInfo(0);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->cDetailLevel, 1u) << name << " has no text";
    if (info->cDetailLevel) {
      // emplace refuses a text already present and keeps the earlier name, so a false answer means
      // two codes share a text, and the message names the first of them.
      EXPECT_TRUE(texts.emplace(firstMessage(info), name).second)
          << name << " has the text of " << texts[firstMessage(info)];
    }
    WinFreeErrorInfo(info);
  }
}
