/*
 * Exercises DosGetMessage on message files written for the test, on the system's own message file
 * and on the example taken from the reference. The fixture gives a test a folder of its own, write
 * puts a file there, and get calls the service with a pre-filled buffer and packs the outcome into
 * a Read. The checks then compare code, text and length. A few call the service directly, where
 * null arguments, too many inserts or the byte behind the text matter.
 */
#include "docexample.hpp"

#include <gtest/gtest.h>
#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder of its own with message files written by the test.
class MessageFiles : public ::testing::Test {
protected:
  // The process id keeps test processes that run side by side out of each other's files. Tests of
  // one process share the name, so TearDown has to remove the folder before the next one starts.
  fs::path folder = fs::temp_directory_path() / ("nexa-msg-" + std::to_string(getpid()));

  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  std::string write(const std::string& name, const std::string& contents)
  {
    // The unnamed stream is closed at the end of this statement, so the contents are on disk
    // before the path is handed out. Binary mode keeps CR and LF as given.
    std::ofstream(folder / name, std::ios::binary) << contents;
    return (folder / name).string();
  }
};

struct Read {
  APIRET rc;
  std::string text;  // the bytes written, as many as reported
  ULONG length;
};

Read get(const std::string& file, ULONG number, const std::vector<PCSZ>& inserts = {},
         ULONG size = 256)
{
  // The filler occurs in no expected text, so a length that counts bytes never written shows up as
  // a wrong text. The odd starting length likewise reveals a call that leaves it unset.
  std::string buffer(size, '\x7f');
  ULONG length = 12345;
  APIRET rc = DosGetMessage(inserts.data(), ULONG(inserts.size()), buffer.data(), size, number,
                            file.c_str(), &length);
  return {rc, buffer.substr(0, length), length};
}

// Double backslashes reach the file as escapes for the service to resolve, single ones are already
// control bytes there. Number 7 must stay absent: FailuresReportNoText asks for it.
const char* const sample =
    "# sample\n"
    "0001: Plain text.\n"
    "2: With %1 and %2 inserted, 100% sure, %3 not given.\n"
    "3: Ends in CR LF.\\r\\n\n"
    "4: A long message\r\n"  // a CR LF line end is not part of the text
    "+ goes on,\\n\n"
    "+ and on.\n"
    "\n"
    "5:\n"
    "6: Escapes: \\t tab, \\\\ backslash.   \n";

}  // namespace

TEST_F(MessageFiles, TextsWithInsertsContinuationsAndEscapes)
{
  std::string file = write("SAMPLE.MSG", sample);
  struct {
    ULONG number;
    std::vector<PCSZ> inserts;
    // A null insert counts as given and yields nothing, which leaves two blanks in a row; a
    // placeholder beyond the number of inserts stays as written.
    std::string expected;
  } cases[] = {
    {1, {}, "Plain text."},
    {2, {"one", "two"}, "With one and two inserted, 100% sure, %3 not given."},
    {2, {"one", nullptr, "three"}, "With one and  inserted, 100% sure, three not given."},
    {2, {}, "With %1 and %2 inserted, 100% sure, %3 not given."},
    {3, {}, "Ends in CR LF.\r\n"},
    {4, {}, "A long message goes on,\n and on."},
    {5, {}, ""},
    {6, {}, "Escapes: \t tab, \\ backslash.   "},
  };
  for (const auto& c : cases) {
    Read read = get(file, c.number, c.inserts);
    EXPECT_EQ(read.rc, NO_ERROR) << c.number;
    EXPECT_EQ(read.text, c.expected) << c.number;
    EXPECT_EQ(read.length, c.expected.size()) << c.number;
  }
}

TEST_F(MessageFiles, FailuresReportNoText)
{
  std::string file = write("SAMPLE.MSG", sample);
  std::string buffer(16, 'x');
  ULONG length = 99;
  // These are null pointers, yet the code expected below is the one for their number.
  PCSZ ten[10] = {};
  struct {
    const char* what;
    APIRET rc;
    APIRET expected;
  } cases[] = {
    {"missing number", get(file, 7).rc, ERROR_MR_MID_NOT_FOUND},
    {"missing file", get((folder / "NONE.MSG").string(), 1).rc, ERROR_FILE_NOT_FOUND},
    {"missing bare name", get("NONE.MSG", 1).rc, ERROR_FILE_NOT_FOUND},
    {"a folder", get(folder.string(), 1).rc, ERROR_MR_UN_ACC_MSGF},
    {"null buffer", DosGetMessage(nullptr, 0, nullptr, 16, 1, file.c_str(), &length),
     ERROR_INVALID_PARAMETER},
    {"null length", DosGetMessage(nullptr, 0, buffer.data(), 16, 1, file.c_str(), nullptr),
     ERROR_INVALID_PARAMETER},
    {"null file", DosGetMessage(nullptr, 0, buffer.data(), 16, 1, nullptr, &length),
     ERROR_INVALID_PARAMETER},
    {"ten inserts", DosGetMessage(ten, 10, buffer.data(), 16, 1, file.c_str(), &length),
     ERROR_MR_INV_IVCOUNT},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.rc, c.expected) << c.what;
  EXPECT_EQ(get(file, 7).length, 0u);
}

TEST_F(MessageFiles, MalformedFileYieldsNoMessage)
{
  // The fault may stand behind the message asked for, as in the first entry, so finding number 1
  // is not enough for success: the rest of the file counts too.
  const char* malformed[] = {
    "1: fine\nno number here\n",
    "+ continuation first\n1: text\n",
    "1: one\n1: again\n",
    "1: bad escape \\q\n",
    "1: trailing backslash \\\n",
    "1:no blank after the colon\n",
    "4294967296: too big\n",
  };
  for (const char* contents : malformed) {
    std::string file = write("BAD.MSG", contents);
    EXPECT_EQ(get(file, 1).rc, ERROR_MR_INV_MSGF_FORMAT) << contents;
  }
  // The largest 32-bit number is still valid; the last malformed entry is one above it.
  EXPECT_EQ(get(write("BIG.MSG", "4294967295: largest\n"), 4294967295u).text, "largest");
}

TEST_F(MessageFiles, LongMessageIsCutToTheBufferWithItsLengthReported)
{
  std::string file = write("SAMPLE.MSG", sample);
  // "Plain text." has 11 characters: a size of 5 cuts it, 11 just holds it.
  Read read = get(file, 1, {}, 5);
  EXPECT_EQ(read.rc, ERROR_MR_MSG_TOO_LONG);
  EXPECT_EQ(read.length, 5u);
  EXPECT_EQ(read.text, "Plain");

  // Exactly fitting: no room for the NUL, which is not needed.
  read = get(file, 1, {}, 11);
  EXPECT_EQ(read.rc, NO_ERROR);
  EXPECT_EQ(read.text, "Plain text.");

  // With room to spare a NUL follows the text.
  char buffer[32];
  ULONG length = 0;
  // EXPECT_STREQ reads up to a NUL, so a failed call must end the test here.
  ASSERT_EQ(DosGetMessage(nullptr, 0, buffer, sizeof buffer, 1, file.c_str(), &length), NO_ERROR);
  EXPECT_STREQ(buffer, "Plain text.");
}

TEST_F(MessageFiles, BareNameIsFoundInTheLibraryPathFirst)
{
  // Number 2 has another text in the system's file, so the text tells which file was read.
  write("KRM001.MSG", "2: From the library path.\n");
  setenv("NEXA_LIBPATH", folder.c_str(), 1);
  EXPECT_EQ(get("KRM001.MSG", 2).text, "From the library path.");

  // Not there: the system folder of drive C.
  unsetenv("NEXA_LIBPATH");
  Read read = get("KRM001.MSG", 2);
  EXPECT_EQ(read.rc, NO_ERROR);
  EXPECT_EQ(read.text, "The system cannot find the file specified.\r\n");
}

TEST(SystemMessages, ReturnCodesHaveTextsEndingInCarriageReturnLineFeed)
{
  const APIRET codes[] = {ERROR_FILE_NOT_FOUND, ERROR_INVALID_PARAMETER, ERROR_DUPLICATE_NAME,
                          ERROR_THREAD_NOT_TERMINATED, ERROR_INVALID_THREADID,
                          ERROR_QUE_NO_MEMORY, ERROR_QUE_NAME_NOT_EXIST, ERROR_TIMEOUT};
  for (APIRET code : codes) {
    Read read = get("C:\\NEXA\\SYSTEM\\KRM001.MSG", code, {}, 255);
    EXPECT_EQ(read.rc, NO_ERROR) << code;
    EXPECT_GT(read.length, 2u) << code;
    EXPECT_EQ(read.text.substr(read.text.size() - 2), "\r\n") << code;
  }
  // Forward slashes, lower case and a ".." step must still lead to the same file.
  Read banner = get("c:/nexa/../NEXA/SYSTEM/KRM001.MSG", 1900, {"1.0", "C"});
  EXPECT_EQ(banner.text, "Nexa simulated operating system, version 1.0, started from drive C:.");
}

TEST(SystemMessages, InjectedFailureIsAnswered)
{
  nexa::sim::failNextCall("DosGetMessage", ERROR_MR_UN_PERFORM);
  Read read = get("C:\\NEXA\\SYSTEM\\KRM001.MSG", 2);
  EXPECT_EQ(read.rc, ERROR_MR_UN_PERFORM);
  EXPECT_EQ(read.length, 0u);
  // The injected failure is used up by one call, so the same request now succeeds.
  EXPECT_EQ(get("C:\\NEXA\\SYSTEM\\KRM001.MSG", 2).rc, NO_ERROR);
}

TEST_F(MessageFiles, TheReferencesExampleReads)
{
  const std::string contents = docExample(VOSKUI_DOCS_DIR "/message-files.md");
  // Stops here on an empty example, since the lookups below would then fail without telling why.
  ASSERT_FALSE(contents.empty()) << "no example in the reference";
  const std::string file = write("notes.msg", contents);
  EXPECT_EQ(get(file, 2, {"C:\\NOTES\\A.TXT", "12"}).text, "The file C:\\NOTES\\A.TXT was saved: 12 lines.");
  EXPECT_EQ(get(file, 10).text, "Notes keeps one text at a time. Open a file with File, Open;\nsave it with File, Save.");
  EXPECT_EQ(get(file, 100, {"a", "b"}).text, "100% sure: %3 stays as written without a third insert.");
  EXPECT_EQ(get(file, 200).text, "Line one\r\n");
}
