/*
 * Looks up messages by number in a small message file and compares the resulting texts, inserts
 * included. The fixture writes that file before each of its tests and removes it afterwards, so
 * its tests share only the path. Lookups that cannot succeed must still give a readable text, and
 * a copied message must outlive its source. The last test needs no fixture, as it reads a message
 * file the test does not write.
 */
#include <gtest/gtest.h>
#include <imsgtext.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {
// A message file of the test's own, written as a host path.
class MessageTextTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // One file per test process: the tests run in parallel.
    path = ::testing::TempDir() + "imsgtext_" + std::to_string(getpid()) + ".MSG";
    // The stream closes when SetUp returns, so the text is on disk before the test body opens the
    // file.
    std::ofstream file(path, std::ios::binary);
    // The doubled backslashes put the four characters \r\n into message 3, ahead of the real line
    // feed that ends its line.
    file << "0001: Plain text.\n"
            "0002: Inserts %1 and %2, not %3.\n"
            "0003: Ends in CR LF.\\r\\n\n";
  }
  void TearDown() override { std::remove(path.c_str()); }
  std::string path;
};
}  // namespace

TEST_F(MessageTextTest, ReadsTheMessageWithItsInserts)
{
  struct Case {
    IMessageText text;
    const char* expected;
  };
  // A null insert counts as empty, which leaves two spaces in a row, and %3 stays as written
  // because no third insert is given.
  const Case cases[] = {
      {IMessageText(1, path.c_str()), "Plain text."},
      {IMessageText(2, path.c_str(), "one", "two"), "Inserts one and two, not %3."},
      {IMessageText(2, path.c_str(), 0, "two"), "Inserts  and two, not %3."},
      {IMessageText(3, path.c_str()), "Ends in CR LF."},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.text.text(), c.expected);
}

TEST_F(MessageTextTest, MissingMessageOrFileStillGivesAText)
{
  std::string missingMessage = IMessageText(77, path.c_str(), "insert").text();
  EXPECT_NE(missingMessage.find("77"), std::string::npos) << missingMessage;
  EXPECT_NE(missingMessage.find("insert"), std::string::npos) << missingMessage;

  std::string missingFile = IMessageText(1, "NOSUCH.MSG").text();
  EXPECT_NE(missingFile.find("NOSUCH.MSG"), std::string::npos) << missingFile;
  EXPECT_STRNE(IMessageText(1, nullptr).text(), "");
}

TEST_F(MessageTextTest, CopiesKeepTheirOwnText)
{
  IMessageText copy(1, path.c_str());
  {
    // The source is destroyed at the closing brace, before its text is read through the copies.
    IMessageText original(2, path.c_str(), "a", "b");
    copy = original;
  }
  IMessageText second(copy);
  EXPECT_STREQ(static_cast<const char*>(second), "Inserts a and b, not %3.");
}

TEST(MessageText, ReadsTheLibrarysMessageFile)
{
  EXPECT_STREQ(IMessageText(1, "KPT7UILE.MSG", "x>0").text(), "The following assertion failed: x>0");
}
