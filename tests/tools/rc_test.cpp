// The resource compiler: what it refuses, with file and line, and that the
// command ends with status 1 for it.
#include <gtest/gtest.h>

#include "rccompile.hpp"

#include <nexa/win.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using nexa::rc::CompileError;
using nexa::rc::Resource;

std::vector<Resource> compile(const std::string& source)
{
  std::vector<Resource> resources;
  std::vector<std::string> filesRead;
  nexa::rc::compileScript("test.rc", source, resources, filesRead,
                          [](const std::string&) { return std::nullopt; });
  return resources;
}

// The error text of a script that must be refused, or "" when it is taken.
std::string errorOf(const std::string& source)
{
  try {
    compile(source);
  } catch (const CompileError& error) {
    return error.what();
  }
  return "";
}

std::string repeated(const std::string& piece, std::size_t times)
{
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    text += piece;
  return text;
}

std::string nestedMenu(std::size_t depth)
{
  return "MENU 1 {\n" + repeated("SUBMENU \"s\" 1 {\n", depth) + repeated("}\n", depth) + "}\n";
}

std::string dialogWithChildren(std::size_t children)
{
  return "DIALOG 1 { CONTROL \"frame\" \"\" 1 0 0 10 10 0 {\n" +
         repeated("CONTROL 3 \"\" 2 0 0 1 1 0\n", children) + "} }\n";
}

std::string helpTable(std::size_t entries)
{
  return "HELPTABLE 1 {\n" + repeated("1 2 3\n", entries) + "}\n";
}

}  // namespace

TEST(ResourceCompiler, RefusesWhatItCannotRepresentWithFileAndLine)
{
  struct Case {
    std::string source;
    std::string error;
  } cases[] = {
      {nestedMenu(200000), "test.rc:102: error: nested more than 100 levels deep"},
      {dialogWithChildren(65537), "test.rc:65537: error: too many child windows"},
      {helpTable(65537), "test.rc:65537: error: too many entries"},
      {"STRING 1 \"\\x+1\"", "test.rc:1: error: \\x needs two hexadecimal digits"},
      {"STRING 1 \"\\x 1\"", "test.rc:1: error: \\x needs two hexadecimal digits"},
      {"STRING 1 \"\\x-1\"", "test.rc:1: error: \\x needs two hexadecimal digits"},
      {"STRING 1 \"\\x4\"", "test.rc:1: error: \\x needs two hexadecimal digits"},
      {"STRING 1 \"\\x00\"", "test.rc:1: error: \\x needs two hexadecimal digits and no NUL"},
      {"STRING - \"a\"", "test.rc:1: error: not a number: -"},
      {"STRING 0x \"a\"", "test.rc:1: error: not a number: 0x"},
      {"STRING 09 \"a\"", "test.rc:1: error: not a number: 09"},
      {"STRING 99999999999999999999 \"a\"", "test.rc:1: error: not a number: 99999999999999999999"},
      {"STRING +1 \"a\"", "test.rc:1: error: unexpected character '+'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(errorOf(c.source), c.error) << c.source.substr(0, 60);
}

TEST(ResourceCompiler, TakesWhatFitsExactly)
{
  EXPECT_EQ(errorOf(nestedMenu(99)), "");
  EXPECT_EQ(errorOf(dialogWithChildren(65535)), "");
  EXPECT_EQ(errorOf(helpTable(65535)), "");

  auto resources = compile("STRING 0x10 \"\\x41\\x7e\"\nSTRING 010 \"b\"\nPOINTER 1 1 1 0 0 { 255 }\n");
  ASSERT_EQ(resources.size(), 3u);
  EXPECT_EQ(resources[0].id, 16u) << "hexadecimal";
  EXPECT_EQ(std::string(resources[0].data.begin(), resources[0].data.end()), "A~");
  EXPECT_EQ(resources[1].id, 8u) << "a leading 0 is octal";
  EXPECT_EQ(errorOf("POINTER 1 1 1 0 0 { -1 }"), "test.rc:1: error: pixel out of range: -1");
}

TEST(ResourceCompiler, TheCommandEndsWithStatusOne)
{
  char folder[] = "/tmp/nexa-rc-test-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  std::string script = std::string(folder) + "/deep.rc";
  std::ofstream(script) << nestedMenu(200000);
  std::string command = std::string(NEXA_RC_COMMAND) + " " + folder + "/out.cpp " + folder + "/out.d " +
                        script + " 2>" + folder + "/errors";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream errors(std::string(folder) + "/errors");
  std::string line;
  std::getline(errors, line);
  EXPECT_EQ(line, script + ":102: error: nested more than 100 levels deep");
  std::system((std::string("rm -rf ") + folder).c_str());
}
