// Profiles: values of any bytes, name lists, the file format, refused files,
// the user and system profiles, and crash safety of every change.
#include <gtest/gtest.h>
#include <nexa/shell.h>
#include <nexa/win.h>

#include "kernel/threadrec.hpp"
#include "shell/proftext.hpp"

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the code straight from the thread's record, so a test can check it first and still fetch
// the same error's text with errorText() afterwards. The mask keeps the low 16 bits, the part
// compared with the PMERR_ constants.
ULONG lastError()
{
  return nexa::detail::currentThread().lastError & 0xFFFFu;
}

// Binary mode keeps line ends and zero bytes as they are on disk, which the exact comparisons
// below need. A file that cannot be opened gives an empty string, the same answer as an empty
// file.
std::string readFile(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end of
// the statement, and the next profile call already finds the full text on disk.
void writeFile(const fs::path& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

// A folder of its own for each test, which is also the drive root, so that
// the user and system profiles are fresh.
class Profiles : public ::testing::Test {
protected:
  fs::path folder;
  std::string file;
  void SetUp() override
  {
    // mkdtemp writes the final name over the six X's in place, so it needs a writable buffer, and
    // the same string then holds the folder's path.
    std::string pattern = (fs::temp_directory_path() / "nexa-prf-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    file = (folder / "APP.INI").string();
    // The 1 replaces a value left by the test before, whose folder has been removed by then.
    setenv("NEXA_ROOT", folder.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Asks for the size first and then reads exactly that many bytes, final zeros included. Null for
  // the key, or for both names, passes through and gives the list of names. "<missing>" stands for
  // any failed size query, so a test that cares about the reason must look at lastError().
  std::string value(HINI hini, PCSZ app, PCSZ key)
  {
    ULONG size = 0;
    if (!PrfQueryProfileSize(hini, app, key, &size))
      return "<missing>";
    std::string bytes(size, '\0');
    // Goes in as the room in the buffer and comes back as the number of bytes delivered; the two
    // must agree here because the buffer was made to measure.
    ULONG length = size;
    EXPECT_TRUE(PrfQueryProfileData(hini, app, key, bytes.data(), &length));
    EXPECT_EQ(length, size);
    return bytes;
  }
};

TEST_F(Profiles, StringsAndBinaryDataRoundTripThroughTheFile)
{
  std::string binary;
  for (int c = 0; c < 256; ++c)
    binary += static_cast<char>(c);
  // Six more bytes, 262 in all. If the backslash were written to the file unescaped, the four
  // characters \x41 would come back as the single letter A.
  binary += "\"\\x41\n";  // the format's own quote and escape characters
  {
    HINI hini = PrfOpenProfile(0, file.c_str());
    ASSERT_NE(hini, 0u);
    EXPECT_FALSE(fs::exists(file)) << "made by the first write";
    ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Text", "hello"));
    ASSERT_TRUE(PrfWriteProfileData(hini, "App", "Blob", binary.data(), binary.size()));
    ASSERT_TRUE(PrfWriteProfileData(hini, "App\x01\xff", "Empty", "", 0));
    ASSERT_TRUE(PrfCloseProfile(hini));
  }
  // Searching backwards from position 0 can only match at the start, so this is a test of the
  // file's first line.
  EXPECT_EQ(readFile(file).rfind("NEXA PROFILE 1\n", 0), 0u);

  // The only handle was closed above, so these values have to come from the file and not from
  // contents still held in memory.
  HINI hini = PrfOpenProfile(0, file.c_str());
  ASSERT_NE(hini, 0u);
  // The length is given because a string made from the literal alone would stop before the zero:
  // five letters and the zero make 6.
  EXPECT_EQ(value(hini, "App", "Text"), std::string("hello\0", 6)) << "a string keeps its zero";
  EXPECT_EQ(value(hini, "App", "Blob"), binary);
  EXPECT_EQ(value(hini, "App\x01\xff", "Empty"), "");

  char text[16];
  // The answer counts the final zero: 6 for "hello". With room for 4 bytes the text becomes three
  // letters and a zero, and the answer is 4.
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Text", "def", text, sizeof text), 6u);
  EXPECT_STREQ(text, "hello");
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Text", "def", text, 4), 4u);
  EXPECT_STREQ(text, "hel") << "a cut text keeps its end";
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "None", "def", text, sizeof text), 4u);
  EXPECT_STREQ(text, "def") << "a missing key answers the default";

  // The blob's last byte is the line feed added above, not a zero, so the query falls back to
  // "def" (4 bytes with its zero) and records why.
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Blob", "def", text, sizeof text), 4u);
  EXPECT_EQ(lastError(), PMERR_INVALID_ASCIIZ) << "data without a final zero is no string";

  LONG number = 42;
  // Writes raw bytes over a key that held a string: the type is not part of the stored value, only
  // its bytes are.
  ASSERT_TRUE(PrfWriteProfileData(hini, "App", "Text", &number, sizeof number));
  LONG back = 0;
  ULONG length = sizeof back;
  EXPECT_TRUE(PrfQueryProfileData(hini, "App", "Text", &back, &length));
  EXPECT_EQ(back, 42) << "a write replaces the value";
  EXPECT_TRUE(PrfCloseProfile(hini));
  EXPECT_FALSE(PrfCloseProfile(hini));
  EXPECT_EQ(lastError(), PMERR_INVALID_INI_FILE_HANDLE);
}

TEST_F(Profiles, NameListsEndInAnExtraZeroAndFollowDeletions)
{
  HINI hini = PrfOpenProfile(0, file.c_str());
  ASSERT_NE(hini, 0u);
  // Every list is a run of zero-ended names closed by one more zero, so an empty list is a single
  // zero byte and not a failure.
  EXPECT_EQ(value(hini, nullptr, nullptr), std::string("\0", 1)) << "no applications";
  PrfWriteProfileString(hini, "a", "k1", "1");
  PrfWriteProfileString(hini, "b", "k2", "2");
  PrfWriteProfileString(hini, "a", "k3", "3");
  // Names stand in the order of their first write: the later write of "k3" does not move "a"
  // behind "b". The size is 2 + 2 + 1 = 5 bytes.
  EXPECT_EQ(value(hini, nullptr, nullptr), std::string("a\0b\0\0", 5));
  EXPECT_EQ(value(hini, "a", nullptr), std::string("k1\0k3\0\0", 7));

  char list[16] = {};
  // A string query with a null key also answers the list, and its count includes both closing
  // zeros: 3 + 3 + 1 = 7.
  EXPECT_EQ(PrfQueryProfileString(hini, "a", nullptr, "", list, sizeof list), 7u);
  EXPECT_EQ(std::string(list, 7), std::string("k1\0k3\0\0", 7));

  // Starts at 99 to show that a failed query sets the size to 0 instead of leaving the caller's
  // value.
  ULONG size = 99;
  EXPECT_FALSE(PrfQueryProfileSize(hini, "c", nullptr, &size));
  EXPECT_EQ(lastError(), PMERR_NOT_IN_INI);
  EXPECT_EQ(size, 0u);
  // "k2" exists, but under "b": a key is looked up only within its own application.
  EXPECT_FALSE(PrfQueryProfileSize(hini, "a", "k2", &size));

  // A null value deletes the key, through the string call and the data call alike. A length of 0
  // alone does not: the round-trip test stores an empty value by passing a pointer that is not
  // null.
  EXPECT_TRUE(PrfWriteProfileString(hini, "a", "k1", nullptr));
  EXPECT_EQ(value(hini, "a", nullptr), std::string("k3\0\0", 4));
  EXPECT_TRUE(PrfWriteProfileData(hini, "a", "k3", nullptr, 0));
  EXPECT_EQ(value(hini, nullptr, nullptr), std::string("b\0\0", 3)) << "no keys: no application";
  // A null key deletes the application with all its keys. Doing so again fails below, because
  // nothing is left to delete.
  EXPECT_TRUE(PrfWriteProfileString(hini, "b", nullptr, nullptr));
  EXPECT_EQ(value(hini, nullptr, nullptr), std::string("\0", 1));

  EXPECT_FALSE(PrfWriteProfileString(hini, "b", nullptr, nullptr));
  EXPECT_EQ(lastError(), PMERR_NOT_IN_INI);
  EXPECT_FALSE(PrfWriteProfileString(hini, "", "k", "v")) << "an empty name cannot be listed";
  EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
  EXPECT_FALSE(PrfWriteProfileString(hini, "a", "", "v"));
  EXPECT_FALSE(PrfWriteProfileString(hini, nullptr, "k", "v"));
  PrfCloseProfile(hini);
}

TEST_F(Profiles, HandlesOfOneFileAndOtherWritersAreSeen)
{
  // Two opens of one file give two handles over one set of contents, so a write through one is
  // visible through the other without reopening.
  HINI first = PrfOpenProfile(0, file.c_str());
  HINI second = PrfOpenProfile(0, file.c_str());
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, first);
  PrfWriteProfileString(first, "App", "Key", "one");
  EXPECT_EQ(value(second, "App", "Key"), std::string("one\0", 4));
  PrfCloseProfile(first);
  EXPECT_EQ(value(second, "App", "Key"), std::string("one\0", 4)) << "the other handle stays open";

  // Another program replaces the file.
  writeFile(file + ".new", "NEXA PROFILE 1\napp \"App\"\nkey \"Key\" \"two\\x00\"\nend\n");
  // Renaming puts the complete new file in place in one step, so a reader cannot meet a
  // half-written one. The open handle must notice that its file was replaced.
  fs::rename(file + ".new", file);
  EXPECT_EQ(value(second, "App", "Key"), std::string("two\0", 4));
  // Compared with the count before the close and not with 0, so the check holds even if other
  // profiles are cached.
  std::size_t cached = nexa::shell::cachedProfileCount();
  PrfCloseProfile(second);
  EXPECT_EQ(nexa::shell::cachedProfileCount(), cached - 1) << "the last close freed the contents";
}

TEST_F(Profiles, AReadAnswersTheValueItsSizeQueryMeasured)
{
  // Callers measure, allocate and then read. Were the file looked at afresh between the two calls,
  // a longer value would arrive cut to the old size; so the measured value is kept for the read
  // that follows.
  HINI hini = PrfOpenProfile(0, file.c_str());
  ASSERT_NE(hini, 0u);
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "one"));
  // Writes the file directly, without the Prf calls, so the library can learn of the change only
  // from the file itself.
  auto anotherProgramWrites = [&](const char* value) {
    writeFile(file + ".new", std::string("NEXA PROFILE 1\napp \"App\"\nkey \"Key\" \"") + value +
                                 "\\x00\"\nend\n");
    fs::rename(file + ".new", file);
  };

  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(hini, "App", "Key", &size));
  EXPECT_EQ(size, 4u);
  anotherProgramWrites("a longer value");
  char text[32] = {};
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Key", "", text, size), 4u);
  EXPECT_STREQ(text, "one") << "the value that was measured, not the new one cut to its size";
  // Fourteen letters and blanks plus the zero make 15. The value kept for the measured read has
  // been used up by now.
  EXPECT_EQ(PrfQueryProfileString(hini, "App", "Key", "", text, sizeof text), 15u)
      << "the next read sees the change";

  // Measures again, 15 bytes this time, and then writes through the same thread: its own write
  // must displace the value kept from the measuring.
  ASSERT_TRUE(PrfQueryProfileSize(hini, "App", "Key", &size));
  ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "mine"));
  ULONG length = sizeof text;
  EXPECT_TRUE(PrfQueryProfileData(hini, "App", "Key", text, &length));
  EXPECT_EQ(std::string(text, length), std::string("mine\0", 5)) << "a thread sees its own change";
  PrfCloseProfile(hini);
}

// The text of the calling thread's pending error, which reading clears.
std::string errorText()
{
  PERRINFO info = WinGetErrorInfo(0);
  if (!info)
    return "<no error>";
  std::string text = "<no text>";
  // The message is read only when the block says it has one; "<no text>" then tells an error
  // without text apart from no error at all.
  if (info->cDetailLevel) {
    const char* block = reinterpret_cast<const char*>(info);
    ULONG offset = 0;
    // Offsets count from the start of the block. The first leads to an array of offsets, whose
    // first entry leads to the text. Copying the entry out avoids relying on its alignment.
    std::memcpy(&offset, block + info->offaoffszMsg, sizeof offset);
    text = block + offset;
  }
  // The text has been copied into the string by now, so the block that held it can go.
  WinFreeErrorInfo(info);
  return text;
}

TEST_F(Profiles, AFileThatIsNotAProfileIsRefusedWithItsReasonAndKept)
{
  const std::string start = "NEXA PROFILE 1\napp \"a\"\n";
  // The line is the one the message must name, which is not always where reading stopped: an
  // application without keys is reported at its own "app" line, 2, although only the following
  // line shows that the keys are lacking.
  struct {
    std::string text;
    int line;
    const char* expected;  // what the error text says was expected there
  } notProfiles[] = {
    {"hello\n", 1, "expected \"NEXA PROFILE 1\" as the first line"},
    {"NEXA PROFILE 2\nend\n", 1, "expected \"NEXA PROFILE 1\" as the first line"},
    {std::string("\x7F" "ELF\x02\x01\x01\0\0\n", 10), 1, "not the byte 0x7F"},
    {"NEXA PROFILE 1\n", 2, "expected \"end\" as the last line: the file is cut short"},
    {start + "key \"k\" \"v", 3, "expected a line end: the file is cut short"},
    {"NEXA PROFILE 1\nend", 2, "expected a line end"},
    {"NEXA PROFILE 1\r\nend\r", 2, "expected a line end"},
    {"NEXA PROFILE 1\nend\napp \"a\"\n", 3, "expected nothing after \"end\""},
    {"NEXA PROFILE 1\nkey \"k\" \"v\"\nend\n", 2, "expected an \"app\" line before the first key"},
    {start + "end\n", 2, "expected a key in application \"a\""},
    {start + "app \"b\"\nkey \"k\" \"v\"\nend\n", 2, "expected a key in application \"a\""},
    {start + "key \"k\" \"v\"\napp \"a\"\nend\n", 4, "expected each application once"},
    {start + "key \"k\" \"v\"\nkey \"k\" \"w\"\nend\n", 4, "expected each key of an application once"},
    {start + "key \"k\" \"\\x4\"\nend\n", 3, "hex digits after a backslash"},
    {start + "key \"k\" \"\\x4g\"\nend\n", 3, "hex digits after a backslash"},
    {start + "key \"k\" \"\\\"\nend\n", 3, "hex digits after a backslash"},
    {start + "key \"k\" \"v\tw\"\nend\n", 3, "not the byte 0x09"},
    {start + "key \"k\" \"v\" \nend\n", 3, "expected the line to end after the value"},
    {start + "key \"k\"\"v\"\nend\n", 3, "expected a blank after the key's name"},
    {start + "key k \"v\"\nend\n", 3, "expected the key's name in quotes"},
    {start + "key \"\" \"v\"\nend\n", 3, "expected a name that is not empty"},
    {"NEXA PROFILE 1\napp \"a\nkey \"k\" \"v\"\nend\n", 2, "a closing quote after the application's name"},
    {start + "value \"k\"\nend\n", 3, "expected \"app\", \"key\" or \"end\""},
    {"NEXA PROFILE 1\r\napp \"a\"\rkey \"k\" \"v\"\r\nend\r\n", 2, "not the byte 0x0D"},
  };
  for (const auto& c : notProfiles) {
    SCOPED_TRACE(c.text);
    writeFile(file, c.text);
    EXPECT_EQ(PrfOpenProfile(0, file.c_str()), 0u);
    // Must come before errorText(), which clears the pending error.
    EXPECT_EQ(lastError(), PMERR_INI_FILE_CORRUPT);
    std::string text = errorText();
    // The message has to begin with the reason, the file's path and the line; the expected words
    // may stand anywhere after that.
    EXPECT_EQ(text.rfind("The file is not a profile. " + file + ", line " + std::to_string(c.line) + ": ", 0), 0u)
        << text;
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    EXPECT_EQ(readFile(file), c.text) << "never overwritten";
  }

  // A profile spoilt while open: reads and writes fail, the file stays.
  writeFile(file, "NEXA PROFILE 1\napp \"a\"\nkey \"k\" \"v\"\nend\n");
  // The handle has good contents in memory when the file goes bad. Answering from them, or writing
  // them back, would hide the damage or destroy what is now in the file.
  HINI hini = PrfOpenProfile(0, file.c_str());
  ASSERT_NE(hini, 0u);
  writeFile(file, "garbage, and longer than before\n");
  ULONG size = 0;
  EXPECT_FALSE(PrfQueryProfileSize(hini, "a", "k", &size));
  EXPECT_EQ(lastError(), PMERR_INI_FILE_CORRUPT);
  EXPECT_FALSE(PrfWriteProfileString(hini, "a", "k", "w"));
  EXPECT_EQ(readFile(file), "garbage, and longer than before\n");
  EXPECT_FALSE(PrfCloseProfile(0x4242));
  EXPECT_EQ(errorText(), "The profile handle is not valid.")
      << "a later failure does not carry the detail of the one before";
  PrfCloseProfile(hini);

  EXPECT_EQ(PrfOpenProfile(0, folder.c_str()), 0u) << "a folder";
  // A file that does not exist yet may be opened, but its folder must exist; the message names the
  // folder and not the file.
  EXPECT_EQ(PrfOpenProfile(0, (folder / "missing" / "X.INI").c_str()), 0u);
  EXPECT_EQ(errorText(), "The profile cannot be read. " + (folder / "missing").string() + ": no such folder");
  EXPECT_EQ(PrfOpenProfile(0, "C:\\..\\..\\X.INI"), 0u) << "a drive path leaving its drive";
}

TEST_F(Profiles, LinesEndingInCrLfAndAnEmptyFileAreProfiles)
{
  // The value's carriage return is written as an escape, so it belongs to the data, while the bare
  // ones before the line feeds belong to the line ends.
  writeFile(file, "NEXA PROFILE 1\r\napp \"a\"\r\nkey \"k\" \"v\\x0D\"\r\nend\r\n");
  HINI hini = PrfOpenProfile(0, file.c_str());
  ASSERT_NE(hini, 0u) << errorText();
  EXPECT_EQ(value(hini, "a", "k"), "v\r");
  ASSERT_TRUE(PrfWriteProfileString(hini, "a", "n", "w"));
  // One added key rewrites the whole file. "k" was read without a final zero and is written back
  // without one, while "w" went in as a string and carries \x00.
  EXPECT_EQ(readFile(file), "NEXA PROFILE 1\napp \"a\"\nkey \"k\" \"v\\x0D\"\nkey \"n\" \"w\\x00\"\nend\n")
      << "written back with plain line ends";
  PrfCloseProfile(hini);

  // Only a file of no bytes at all counts as an empty profile; the heading alone, without "end",
  // is refused as cut short in the test above.
  writeFile(file, "");
  hini = PrfOpenProfile(0, file.c_str());
  ASSERT_NE(hini, 0u) << errorText();
  EXPECT_EQ(value(hini, nullptr, nullptr), std::string("\0", 1)) << "no applications";
  ASSERT_TRUE(PrfWriteProfileString(hini, "a", "k", "v"));
  EXPECT_EQ(value(hini, "a", "k"), std::string("v\0", 2));
  PrfCloseProfile(hini);
}

TEST_F(Profiles, UserAndSystemProfilesLiveUnderTheDriveRoot)
{
  // With null buffers and sizes of 0 the call only reports the room needed, zero included: 17 and
  // 19 bytes.
  PRFPROFILE names{};
  ASSERT_TRUE(PrfQueryProfile(0, &names));
  EXPECT_EQ(names.cchUserName, sizeof "C:\\NEXA\\USER.INI");
  EXPECT_EQ(names.cchSysName, sizeof "C:\\NEXA\\SYSTEM.INI");
  // Eight bytes hold the seven characters of C:\NEXA and the zero, so the system profile's name
  // must be cut.
  char user[64], system[8];
  names.pszUserName = user;
  names.cchUserName = sizeof user;
  names.pszSysName = system;
  names.cchSysName = sizeof system;
  ASSERT_TRUE(PrfQueryProfile(0, &names));
  EXPECT_STREQ(user, "C:\\NEXA\\USER.INI");
  EXPECT_STREQ(system, "C:\\NEXA") << "cut to its buffer";

  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Desk", "Colour", "blue"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "Desk", "Colour", "grey"));
  // The drive letter becomes a folder under NEXA_ROOT: C:\NEXA\USER.INI is C/NEXA/USER.INI there.
  EXPECT_TRUE(fs::exists(folder / "C" / "NEXA" / "USER.INI"));
  EXPECT_TRUE(fs::exists(folder / "C" / "NEXA" / "SYSTEM.INI"));
  EXPECT_EQ(value(HINI_USERPROFILE, "Desk", "Colour"), std::string("blue\0", 5));
  // The fixed handle and an open by name must reach the same profile.
  HINI byName = PrfOpenProfile(0, "C:\\NEXA\\SYSTEM.INI");
  EXPECT_EQ(value(byName, "Desk", "Colour"), std::string("grey\0", 5));
  PrfCloseProfile(byName);
  EXPECT_FALSE(PrfCloseProfile(HINI_USERPROFILE)) << "never closed";
  EXPECT_FALSE(PrfWriteProfileString(0x4242, "a", "b", "c"));
  EXPECT_EQ(lastError(), PMERR_INVALID_INI_FILE_HANDLE);
}

// One version of the profile the writer makes: every key tells the version.
std::string blobOf(unsigned version)
{
  // Length and first byte both follow from the version: version 1 has 3001 bytes starting at 7,
  // version 2 has 3002 starting at 14. A mixture of two neighbouring versions therefore matches
  // neither.
  std::string blob(3000 + version % 500, '\0');
  for (size_t i = 0; i < blob.size(); ++i)
    blob[i] = static_cast<char>((version * 7 + i) & 0xFF);
  return blob;
}

TEST_F(Profiles, AWriterKilledMidwayLeavesTheOldOrTheNewProfile)
{
  // Later rounds let the child write longer, from 5 to 40 versions, and add up to 1500
  // microseconds, so that the kills fall at different points of a write.
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    fs::remove(file);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();  // before any thread is started
    ASSERT_GE(child, 0);
    // The child leaves this block only by the kill or by _exit, which skips the cleanup that
    // belongs to the parent, such as removing the folder.
    if (child == 0) {
      close(ready[0]);
      HINI hini = PrfOpenProfile(0, file.c_str());
      for (unsigned version = 1;; ++version) {
        std::string blob = blobOf(version);
        std::string text = std::to_string(version);
        // One change writes the whole profile; three of them make a version.
        if (!PrfWriteProfileData(hini, "Run", "Blob", blob.data(), blob.size()) ||
            !PrfWriteProfileString(hini, "Run", "Version", text.c_str()) ||
            !PrfWriteProfileString(hini, "Run", "Check", text.c_str()))
          _exit(1);
        // One byte for each finished version, so the parent knows how many are complete at the
        // least.
        if (write(ready[1], "x", 1) != 1)
          _exit(2);
      }
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking for good.
    close(ready[1]);
    char seen;
    for (int i = 0; i < 5 + round * 7; ++i)
      ASSERT_EQ(read(ready[0], &seen, 1), 1);
    usleep(static_cast<useconds_t>(round * 300));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    // False if the child ended by itself with 1 or 2, that is, if a write of the profile or of the
    // pipe failed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ran until it was killed";

    HINI hini = PrfOpenProfile(0, file.c_str());
    ASSERT_NE(hini, 0u) << "a whole profile is left";
    std::string version = value(hini, "Run", "Version");
    ASSERT_NE(version, "<missing>");
    unsigned n = std::stoul(version);
    std::string check = value(hini, "Run", "Check");
    std::string blob = value(hini, "Run", "Blob");
    // The kill fell before, between or after the three changes of a version.
    bool checkFits = check == version || (check != "<missing>" && std::stoul(check) + 1 == n);
    // The changes go Blob, Version, Check. A kill after the Version of 8 leaves check 7 with
    // version 8; a kill after the Blob of 9 leaves version and check at 8 beside the newer blob.
    // That is why the blob may be one ahead and the check one behind.
    EXPECT_TRUE(checkFits) << version << " / " << check;
    EXPECT_TRUE(blob == blobOf(n) || blob == blobOf(n + 1)) << "version " << n;
    PrfCloseProfile(hini);
  }
}

}  // namespace
