// Runs with "QARVO MSGFILE" naming msgfile_env.MSG beside this file.
#include <gtest/gtest.h>
#include <ibase.hpp>
#include <iexchelp.hpp>
#include <istring.hpp>

#include <string>

// Checks that the message file name comes from the environment until setMessageFile replaces it;
// the first test has to run before the second changes the name.
TEST(MessageFileFromEnvironment, NamesTheFileAndItsTextsAreUsed)
{
  std::string name = IBase::messageFile();
  // The expected file name is 15 characters long, so only the tail of the path is compared.
  EXPECT_EQ(name.substr(name.size() - 15), "msgfile_env.MSG");
  const IString s("ab");
  try {
    (void)s[3];
    FAIL() << "no exception";
  } catch (const IInvalidRequest& exception) {
    EXPECT_STREQ(exception.text(), "Index past the end (from the environment's message file).");
  }
}

TEST(MessageFileFromEnvironment, SetMessageFileReplacesIt)
{
  IBase::setMessageFile("KPT7UILE.MSG");
  EXPECT_STREQ(IBase::messageFile(), "KPT7UILE.MSG");
  EXPECT_STREQ(IBase::messageText(52).text(), "The position lies beyond the end of the string.");
}
