// The resource compiler: what it refuses, with file and line, and that the
// command ends with status 1 for it.
#include <gtest/gtest.h>

#include "docexample.hpp"
#include "rccompile.hpp"

#include <nexa/win.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using nexa::rc::CompileError;
using nexa::rc::Resource;

// Each call starts with empty vectors, so ids of one script never clash with those of another. The
// reader finds no file at all, which keeps the tests off the disk: a script naming an image file
// is refused.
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
  // Only a CompileError is turned into text. Any other exception leaves this function and fails
  // the test.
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
  // Some callers ask for 200000 pieces, so the whole length is reserved once.
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    text += piece;
  return text;
}

std::string nestedMenu(std::size_t depth)
{
  return "MENU 1 {\n" + repeated("SUBMENU \"s\" 1 {\n", depth) + repeated("}\n", depth) + "}\n";
}

// A dialog of `depth` windows each inside the one before, one a line.
std::string nestedDialog(std::size_t depth)
{
  return "DIALOG 1 {\n" + repeated("CONTROL 3 \"\" 2 0 0 1 1 0 {\n", depth - 1) +
         "CONTROL 3 \"\" 2 0 0 1 1 0\n" + repeated("}\n", depth - 1) + "}\n";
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
  // The number cases each fail at a different step. A lone minus leaves no digits, 0x is too short
  // for a hexadecimal number and is tried as octal, 09 is octal with a digit octal lacks, and the
  // twenty nines overflow 64 bits. A plus sign starts no token at all. The \x cases check that
  // both characters are tested as hexadecimal digits, so a sign or blank that a number parser
  // might accept is refused.
  struct Case {
    std::string source;
    std::string error;
  } cases[] = {
      {nestedMenu(200000), "test.rc:66: error: nested more than 64 levels deep: menus and dialogs load "
                          "with at most 64 levels"},
      {nestedDialog(65), "test.rc:66: error: nested more than 64 levels deep: menus and dialogs load "
                         "with at most 64 levels"},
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
  // The label is cut to 60 characters because some of the scripts run to megabytes.
  for (const Case& c : cases)
    EXPECT_EQ(errorOf(c.source), c.error) << c.source.substr(0, 60);
}

TEST(ResourceCompiler, TakesWhatFitsExactly)
{
  // 63 submenus and the menu's own level make exactly 64.
  EXPECT_EQ(errorOf(nestedMenu(63)), "");
  EXPECT_EQ(errorOf(nestedDialog(64)), "");
  // 65535 is the largest count the 16-bit field can hold, here for children and in the next check
  // for entries.
  EXPECT_EQ(errorOf(dialogWithChildren(65535)), "");
  EXPECT_EQ(errorOf(helpTable(65535)), "");

  auto resources = compile("STRING 0x10 \"\\x41\\x7e\"\nSTRING 010 \"b\"\nPOINTER 1 1 1 0 0 { 255 }\n");
  // An ASSERT, because the lines below index the vector. Resources keep the order of the script.
  ASSERT_EQ(resources.size(), 3u);
  EXPECT_EQ(resources[0].id, 16u) << "hexadecimal";
  EXPECT_EQ(std::string(resources[0].data.begin(), resources[0].data.end()), "A~");
  EXPECT_EQ(resources[1].id, 8u) << "a leading 0 is octal";
  // The pixel 255 above is accepted as 0x0000FF, but a negative value is refused rather than
  // wrapped to 32 bits.
  EXPECT_EQ(errorOf("POINTER 1 1 1 0 0 { -1 }"),
            "test.rc:1: error: the pixel -1 is neither 0xRRGGBB (opaque) nor eight hexadecimal digits "
            "0xAARRGGBB");
}

namespace {

// The one resource of a script that makes one.
Resource only(const std::string& source)
{
  // An EXPECT, since ASSERT cannot be used in a function that returns a value. A script that makes
  // no resource then gives an empty one, which at() reads as zeros.
  auto resources = compile(source);
  EXPECT_EQ(resources.size(), 1u) << source;
  return resources.empty() ? Resource{} : resources.front();
}

// Reads a value of type T at a byte offset. Copying avoids an unaligned access, and an offset too
// near the end gives zero instead of reading outside the data, so a short resource fails a
// comparison rather than crashing the test.
template <class T>
T at(const Resource& resource, std::size_t offset)
{
  T value{};
  if (offset + sizeof value <= resource.data.size())
    std::memcpy(&value, resource.data.data() + offset, sizeof value);
  return value;
}

// The pixels of an image resource, in the script's order (top row first).
std::vector<ULONG> pixelsOf(const Resource& image)
{
  // The pixels follow a header of five 4-byte fields: width, height, the two hot spot coordinates
  // and the flags, 20 bytes in all.
  const ULONG cx = at<ULONG>(image, 0), cy = at<ULONG>(image, 4);
  std::vector<ULONG> pixels;
  // Rows are stored bottom first, so the walk starts at the last stored row. In a 2 x 2 image that
  // is row 1 at offset 28, then row 0 at offset 20. The test comes before the decrement, so the
  // unsigned row ends properly at 0 and a height of 0 gives no pixels.
  for (ULONG row = cy; row-- > 0;)
    for (ULONG x = 0; x < cx; ++x)
      pixels.push_back(at<ULONG>(image, 20 + 4 * (row * cx + x)));
  return pixels;
}

// The {flags, key, command} of an accelerator table's entries.
std::vector<ACCEL> acceleratorsOf(const Resource& table)
{
  // The table starts with a 16-bit count and a 16-bit code page, and each entry is three 16-bit
  // words. Entry 1 therefore has its flags at offset 10, its key at 12 and its command at 14.
  std::vector<ACCEL> entries(at<USHORT>(table, 0));
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i] = {at<USHORT>(table, 4 + 6 * i), at<USHORT>(table, 6 + 6 * i), at<USHORT>(table, 8 + 6 * i)};
  return entries;
}

}  // namespace

TEST(ResourceCompiler, ErrorsSayWhatWasExpectedThere)
{
  // Shared by the cases where a key is missing or wrong, both with and without the hint about '|'.
  const std::string key = "an accelerator's key (a quoted character, a number or a key name such as VK_F1) or '}'";
  const std::string styleNames =
      "style and attribute names are those of <nexa/win.h>, such as WS_VISIBLE, SS_TEXT or "
      "MIA_DISABLED";
  struct Case {
    std::string source;
    std::string error;
  } cases[] = {
      {"ACCELTABLE 1 {\n  \"s\" 105 CHAR CONTROL\n}",
       "test.rc:2: error: flags are joined by '|', as in CHAR|CONTROL; " + key + " was expected, not CONTROL"},
      {"ACCELTABLE 1 { VK_F99 1 ALT }", "test.rc:1: error: " + key + " was expected, not VK_F99"},
      {"ACCELTABLE 1 { CONTROL 1 ALT }", "test.rc:1: error: " + key + " was expected, not CONTROL"},
      {"ACCELTABLE 1 {\n  0x22 102 SHIFT\n}",
       "test.rc:2: error: the key 0x22 is a number: add CHAR, VIRTUALKEY or SCANCODE to its flags (or write a "
       "quoted character, or a key name such as VK_F3)"},
      {"ACCELTABLE 1 { \"n\" 101 VIRTUALKEY }",
       "test.rc:1: error: the key \"n\" is a character: write a number for a VIRTUALKEY or SCANCODE"},
      {"ACCELTABLE 1 { VK_F3 101 CHAR }", "test.rc:1: error: the key VK_F3 is a virtual key: its kind is VIRTUALKEY"},
      {"ACCELTABLE 1 { 7 101 CHAR|SCANCODE }",
       "test.rc:1: error: the key 7 has one kind: CHAR, VIRTUALKEY and SCANCODE exclude each other"},
      {"ACCELTABLE 1 { \"a\" 1 SHIFT | \"b\" 2 CHAR }",
       "test.rc:1: error: a flag of the accelerator (CHAR, VIRTUALKEY, SCANCODE, SHIFT, CONTROL, ALT, LONEKEY, "
       "SYSCOMMAND, HELP or a number; flags are joined by '|') was expected, not \"b\""},
      {"ACCELTABLE 1 { \"ab\" 1 CHAR }", "test.rc:1: error: a quoted key is one character, not \"ab\""},
      {"FOO 1 \"a\"",
       "test.rc:1: error: a statement (STRING, MESSAGE, ACCELTABLE, MENU, DIALOG, HELPTABLE, HELPSUBTABLE, BITMAP, "
       "POINTER or ICON) was expected, not FOO"},
      {"STRING 1 a", "test.rc:1: error: the text in quotes was expected, not a"},
      {"STRING 1 \"a\" 2",
       "test.rc:1: error: a statement (STRING, MESSAGE, ACCELTABLE, MENU, DIALOG, HELPTABLE, HELPSUBTABLE, BITMAP, "
       "POINTER or ICON) was expected, not 2"},
      {"STRING 0 \"a\"", "test.rc:1: error: the resource id 0 is out of range: 1 to 65535"},
      {"MENU 1 { ITEM \"a\" }", "test.rc:1: error: the ITEM's id (a number) was expected, not '}'"},
      {"MENU 1 { ENTRY \"a\" 1 }", "test.rc:1: error: ITEM, SUBMENU, SEPARATOR or '}' was expected, not ENTRY"},
      {"DIALOG 1 { CONTROL 1 \"a\" 1 0 0 9 9 0 CONTROL 3 \"b\" 2 0 0 9 9 0 }",
       "test.rc:1: error: a DIALOG holds one window: its other CONTROLs go inside that window's '{ }'"},
      {"DIALOG 1 { CONTROL 1 \"a\" 1 0 0 9 9 0 { WINDOW } }",
       "test.rc:1: error: CONTROL or '}' was expected, not WINDOW"},
      {"DIALOG 1 { CONTROL 1 \"a\" 1 0 0 9 }", "test.rc:1: error: the CONTROL's height (a number) was expected, not '}'"},
      {"HELPTABLE 1 { 1 2 x }", "test.rc:1: error: a number of the table's entries or '}' was expected, not x"},
      {"ICON 1 1 1 0 0 { PIXEL }",
       "test.rc:1: error: COLOR, a row of pixels in quotes, a pixel or '}' was expected, not PIXEL"},
      {"ICON 1 1 1 0 0 { 0x1000000 }",
       "test.rc:1: error: the pixel 0x1000000 is neither 0xRRGGBB (opaque) nor eight hexadecimal digits 0xAARRGGBB"},
      {"ICON 1 { }",
       "test.rc:1: error: the image file (a quoted PPM file name) or the width (a number) was expected, not '{'"},
      {"DIALOG 1 {\n  CONTROL 5 \"a\" 1 0 0 9 9 WS_VISIBLE|SS_TXET\n}",
       "test.rc:2: error: unknown name SS_TXET in the CONTROL's style: " + styleNames},
      {"DIALOG 1 { CONTROL 5 \"a\" 1 0 0 9 9 WM_PAINT }",
       "test.rc:1: error: unknown name WM_PAINT in the CONTROL's style: " + styleNames},
      {"MENU 1 {\n  ITEM \"a\" 1\n  ITEM \"b\" 2 0 MIA_DISABLD\n}",
       "test.rc:3: error: unknown name MIA_DISABLD in the ITEM's attribute: " + styleNames},
      {"MENU 1 { SUBMENU \"a\" 1 MIS_HELP| { } }",
       "test.rc:1: error: the SUBMENU's style (names such as WS_VISIBLE or numbers, joined by '|') was "
       "expected, not '{'"},
      {"MENU 1 { ITEM \"a\" 1 MIS_HELP|WS_VISIBLE }",
       "test.rc:1: error: the ITEM's style WS_VISIBLE is out of range: 0 to 65535"},
      {"DIALOG 1 { CONTROL 5 \"a\" 1 0 0 9 9 WS_VISIBLE SS_TEXT }",
       "test.rc:1: error: a style's names are joined by '|', as in WS_VISIBLE|SS_TEXT"},
      {"DIALOG 1 { CONTROL 5 \"a\" 1 0 0 9 9 \"x\" }",
       "test.rc:1: error: the CONTROL's style (names such as WS_VISIBLE or numbers, joined by '|') was "
       "expected, not \"x\""},
  };
  // The whole text is compared, so rewording a message in the compiler means changing it here too.
  for (const Case& c : cases)
    EXPECT_EQ(errorOf(c.source), c.error) << c.source;
}

TEST(ResourceCompiler, AnAcceleratorsKeyTellsItsKind)
{
  // The entries differ in what states the key's kind. A quoted character without one becomes CHAR
  // and a key name VIRTUALKEY, while a bare number has to name its kind. The flags may also be a
  // number: 0x8 is SHIFT and names no kind, so VK_DELETE still gains VIRTUALKEY.
  const auto table = acceleratorsOf(only("ACCELTABLE 1 {\n"
                                         "  \"n\" 101 CONTROL\n"
                                         "  VK_F3 102 SHIFT\n"
                                         "  VK_F24 103 VIRTUALKEY\n"
                                         "  VK_DELETE 104 0x8\n"
                                         "  0x70 105 VIRTUALKEY|ALT\n"
                                         "  \"q\" 106 CHAR|ALT|SYSCOMMAND\n"
                                         "  30 107 SCANCODE\n"
                                         "}"));
  // Flags, key and command, in the order of the ACCEL fields. VK_F1 + 2 is VK_F3, as the function
  // keys are numbered in sequence.
  const ACCEL expected[] = {
      {AF_CHAR | AF_CONTROL, 'n', 101},
      {AF_VIRTUALKEY | AF_SHIFT, VK_F1 + 2, 102},
      {AF_VIRTUALKEY, VK_F24, 103},
      {AF_VIRTUALKEY | AF_SHIFT, VK_DELETE, 104},
      {AF_VIRTUALKEY | AF_ALT, 0x70, 105},
      {AF_CHAR | AF_ALT | AF_SYSCOMMAND, 'q', 106},
      {AF_SCANCODE, 30, 107},
  };
  // Must stop the test on a mismatch, because the loop indexes `expected` by the table's size.
  ASSERT_EQ(table.size(), std::size(expected));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].fs, expected[i].fs) << "entry " << i;
    EXPECT_EQ(table[i].key, expected[i].key) << "entry " << i;
    EXPECT_EQ(table[i].cmd, expected[i].cmd) << "entry " << i;
  }
}

// Names of <nexa/win.h>'s constants and numbers, joined by '|', are the
// number they make: each script with names compiles to the very bytes of
// the one with numbers.
TEST(ResourceCompiler, NamesCompileToTheBytesOfTheirNumbers)
{
  // Names and numbers may be mixed in one word: MIS_STATIC|0x40 is 0x100 | 0x40 = 0x140. An item's
  // style comes before its attribute, so ITEM "~Save" needs the 0 to reach MIA_DISABLED. In the
  // accelerator pair, flags of 0 after a key name become VIRTUALKEY, which the numbered script has
  // to write out, as a word or as 2.
  struct Case {
    const char* named;
    const char* numbered;
  } cases[] = {
      {"DIALOG 20 {\n"
       "  CONTROL 1 \"Settings\" 20 100 100 240 120 WS_VISIBLE|FS_SIZEBORDER {\n"
       "    CONTROL 5 \"Name:\" 1 10 80 60 16 WS_VISIBLE|SS_TEXT|DT_RIGHT|DT_VCENTER\n"
       "    CONTROL 6 \"\" 2 75 80 150 16 WS_VISIBLE|WS_GROUP|WS_TABSTOP|ES_MARGIN\n"
       "    CONTROL 32 \"\" 5 75 50 60 16 WS_VISIBLE|SPBS_NUMERICONLY|SPBS_MASTER|WS_TABSTOP\n"
       "    CONTROL 3 \"OK\" 3 10 10 60 24 WS_VISIBLE|WS_GROUP|WS_TABSTOP|BS_PUSHBUTTON|BS_DEFAULT\n"
       "    CONTROL 40 \"\" 6 0 0 9 9 BKS_BACKPAGESBR|BKS_MAJORTABRIGHT|BKS_TABTEXTCENTER\n"
       "  }\n"
       "}",
       "DIALOG 20 {\n"
       "  CONTROL 1 \"Settings\" 20 100 100 240 120 0x80000800 {\n"
       "    CONTROL 5 \"Name:\" 1 10 80 60 16 0x80000601\n"
       "    CONTROL 6 \"\" 2 75 80 150 16 0x80030008\n"
       "    CONTROL 32 \"\" 5 75 50 60 16 0x80020011\n"
       "    CONTROL 3 \"OK\" 3 10 10 60 24 0x80030400\n"
       "    CONTROL 40 \"\" 6 0 0 9 9 0x8011\n"
       "  }\n"
       "}"},
      {"DIALOG 1 { CONTROL 3 \"a\" 1 0 0 9 9 0x80000000|0x20000|BS_AUTOCHECKBOX }",
       "DIALOG 1 { CONTROL 3 \"a\" 1 0 0 9 9 0x80020002 }"},
      {"MENU 1 {\n"
       "  SUBMENU \"~File\" 10 MIS_BREAK MIA_FRAMED|MIA_HILITED {\n"
       "    ITEM \"~Save\" 102 0 MIA_DISABLED\n"
       "    ITEM \"~Keep\" 103 MIS_STATIC|0x40 MIA_CHECKED|MIA_NODISMISS\n"
       "    SEPARATOR\n"
       "  }\n"
       "  ITEM \"~Help\" 110 MIS_HELP\n"
       "}",
       "MENU 1 {\n"
       "  SUBMENU \"~File\" 10 0x400 0x9000 {\n"
       "    ITEM \"~Save\" 102 0 0x4000\n"
       "    ITEM \"~Keep\" 103 0x140 0x2020\n"
       "    SEPARATOR\n"
       "  }\n"
       "  ITEM \"~Help\" 110 0x80\n"
       "}"},
      {"ACCELTABLE 1 { VK_F2 1 0 VK_F5 2 ALT VK_F9 3 0 VK_F11 4 0 VK_F23 5 0 }",
       "ACCELTABLE 1 { 0x21 1 VIRTUALKEY 0x24 2 VIRTUALKEY|ALT 0x28 3 2 0x2A 4 2 0x36 5 2 }"},
  };
  for (const Case& c : cases) {
    // Both scripts go through the same parser, so this shows that they agree. The numbers on the
    // right are what pins the constants' values.
    const Resource named = only(c.named), numbered = only(c.numbered);
    EXPECT_EQ(named.type, numbered.type) << c.named;
    EXPECT_EQ(named.data, numbered.data) << c.named;
  }
}

TEST(ResourceCompiler, APointersColourWithoutAlphaIsOpaque)
{
  // Eight hexadecimal digits give the alpha; any other way of writing a
  // colour is 0xRRGGBB, opaque. A bitmap keeps its values as written.
  EXPECT_EQ(pixelsOf(only("ICON 1 6 1 0 0 { 0xFF0000 0x00000000 0x80FF0000 0 255 0x0000FF }")),
            (std::vector<ULONG>{0xFFFF0000, 0x00000000, 0x80FF0000, 0xFF000000, 0xFF0000FF, 0xFF0000FF}));
  // The row is expanded through the palette, one pixel per character, so ".rh" fills the 3 x 1
  // image. Each COLOR has to stand before the row that uses it. The alpha rule applies to palette
  // colours too: six digits become opaque, eight keep their alpha.
  EXPECT_EQ(pixelsOf(only("POINTER 1 3 1 0 0 {\n"
                          "  COLOR \".\" 0x00000000 COLOR \"r\" 0xC02020 COLOR \"h\" 0x40C02020\n"
                          "  \".rh\"\n}")),
            (std::vector<ULONG>{0x00000000, 0xFFC02020, 0x40C02020}));
  // Rows and plain numbers feed the same list of pixels: "b" gives the first and the number the
  // second. A bitmap gets no alpha added, so 0x4080FF stays as it is.
  EXPECT_EQ(pixelsOf(only("BITMAP 1 2 1 { COLOR \"b\" 0x4080FF \"b\" 0xFF000000 }")),
            (std::vector<ULONG>{0x4080FF, 0xFF000000}));
}

TEST(ResourceCompiler, TheReferencesExampleCompiles)
{
  // The example is compiled with the reader that finds no files, so its images have to be written
  // inline.
  const std::string script = docExample(VOSKUI_DOCS_DIR "/resource-scripts.md");
  ASSERT_FALSE(script.empty()) << "no example in the reference";
  // An id is unique only within its type, so the key needs both. An ICON is stored as RT_POINTER
  // and shares that type's ids.
  std::map<std::pair<ULONG, ULONG>, Resource> made;
  // The loop keeps the returned vector alive until it ends, so its elements can be moved out.
  for (Resource& resource : compile(script))
    made[{resource.type, resource.id}] = std::move(resource);
  for (auto [type, id] : {std::pair<ULONG, ULONG>{RT_STRING, 1}, {RT_STRING, 2}, {RT_MESSAGE, 3}, {RT_MENU, 1},
                          {RT_ACCELTABLE, 1}, {RT_POINTER, 1}, {RT_BITMAP, 2}, {RT_POINTER, 3}, {RT_DIALOG, 40},
                          {RT_HELPTABLE, 50}, {RT_HELPSUBTABLE, 51}})
    EXPECT_TRUE(made.count({type, id})) << "type " << type << " id " << id;
  // Indexing a missing key adds an empty resource, which reads as a table without entries and
  // fails the size check below instead of crashing.
  const auto keys = acceleratorsOf(made[{RT_ACCELTABLE, 1}]);
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].fs, AF_CHAR | AF_CONTROL);
  EXPECT_EQ(keys[1].key, VK_F1 + 1);
  const auto icon = pixelsOf(made[{RT_POINTER, 1}]);
  ASSERT_EQ(icon.size(), 64u);
  // Index 0 is the left pixel of the top row, since pixelsOf() puts the rows back in the script's
  // order.
  EXPECT_EQ(icon[0], 0xFF202020u) << "a colour without alpha is opaque";
  EXPECT_EQ(icon[7], 0u) << "transparent";
}

TEST(ResourceCompiler, TheCommandEndsWithStatusOne)
{
  // mkdtemp writes the folder's final name over the X characters, so this must be a writable
  // array.
  char folder[] = "/tmp/nexa-rc-test-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  std::string script = std::string(folder) + "/deep.rc";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // script before the command reads it.
  std::ofstream(script) << nestedMenu(200000);
  // The arguments are the output, the depfile and the script, in that order. The error stream goes
  // to a file so that its text can be checked.
  std::string command = std::string(NEXA_RC_COMMAND) + " " + folder + "/out.cpp " + folder + "/out.d " +
                        script + " 2>" + folder + "/errors";
  int status = std::system(command.c_str());
  // The exit status has a meaning only if the process ended normally, so this is checked first.
  ASSERT_TRUE(WIFEXITED(status));
  // Status 1 stands for a refused script; wrong usage would give 2. The 200000 levels also show
  // that nesting is stopped at the limit, before the recursion can exhaust the stack.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream errors(std::string(folder) + "/errors");
  std::string line;
  std::getline(errors, line);
  // The command names the script by the path it was given, so the message starts with the full
  // path, not the bare file name.
  EXPECT_EQ(line, script + ":66: error: nested more than 64 levels deep: menus and dialogs load with "
                         "at most 64 levels");
  std::system((std::string("rm -rf ") + folder).c_str());
}
