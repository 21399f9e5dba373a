// Pair lists of rendering mechanisms and formats: each operation against a
// table of cases, and compression undone by expansion over generated lists.
#include "dragfix.hpp"

#include <idmitem.hpp>

#include <iapp.hpp>
#include <ithread.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>

namespace {

using dragfix::text;

struct TextCase {
  const char* input;
  const char* expected;
};

// In the test of rmFromRMF and rfFromRMF the roles shift: first is the input, second the expected
// mechanism and expected the expected format.
struct PairCase {
  const char* first;
  const char* second;
  const char* expected;
};

TEST(PairList, NextTokenTrimsTheEndsOfEachEntry)
{
  // Positions count from 1, and next is the position after the comma that ended the token. A token
  // that runs to the end of the list gives length + 2: "abc" gives 5 and the empty list 2. In
  // "<A,1>" the comma at 3 ends "A", so the next call starts at 4.
  struct Case {
    const char* list;
    unsigned long start;
    const char* token;
    unsigned long next;
  } cases[] = {
      {"<A,1>", 1, "A", 4},
      {"<A,1>", 4, "1", 7},
      {" (a b) ,x", 1, "a b", 9},  // characters of the set inside stay
      {"abc", 1, "abc", 5},
      {"abc", 4, "", 5},
      {"abc", 9, "", 5},  // beyond the end: nothing, and past the end
      {",x", 1, "", 2},
      {"", 1, "", 2},
  };
  for (const Case& c : cases) {
    // nextToken moves the position it is given, so a copy leaves the start intact for the failure
    // text.
    unsigned long position = c.start;
    EXPECT_EQ(text(IDMItem::nextToken(c.list, position)), c.token) << c.list << " @" << c.start;
    EXPECT_EQ(position, c.next) << c.list << " @" << c.start;
  }
}

TEST(PairList, RmfFromJoinsWithoutTrimming)
{
  PairCase cases[] = {
      {"DRM_NEXAFILE", "DRF_TEXT", "<DRM_NEXAFILE,DRF_TEXT>"},
      {" A", "1", "< A,1>"},
      {"", "", "<,>"},
  };
  for (const PairCase& c : cases)
    EXPECT_EQ(text(IDMItem::rmfFrom(c.first, c.second)), c.expected);
}

TEST(PairList, RmfsFromIsTheMechanismMajorCrossProduct)
{
  // An empty entry between commas still yields a pair, but a list that is empty altogether counts
  // as no entries and yields none.
  PairCase cases[] = {
      {"a,b", "1,2", "<a,1>,<a,2>,<b,1>,<b,2>"},
      {"A", "1", "<A,1>"},
      {"a,,b", "1", "<a,1>,<,1>,<b,1>"},  // empty entries give empty parts
      {"a,a", "1", "<a,1>,<a,1>"},        // duplicates stay
      {"a,b", "", ""},                    // no formats, no pairs
      {"", "1,2", ""},
  };
  for (const PairCase& c : cases)
    EXPECT_EQ(text(IDMItem::rmfsFrom(c.first, c.second)), c.expected) << c.first << " x " << c.second;
}

TEST(PairList, ExpandRMFsGivesSinglePairsInOrder)
{
  // A group with no closed format list behind it gets DRF_UNKNOWN for each of its mechanisms,
  // which covers "(A,B)", "(A" and "(A)x(1". The closed but empty list in "(A)x()" gives no
  // formats and so no pairs, while the unclosed "<A" still counts as a pair with an empty format.
  TextCase cases[] = {
      {"(A,B)x(1,2),<C,3>", "<A,1>,<A,2>,<B,1>,<B,2>,<C,3>"},
      {"(A,B)", "<A,DRF_UNKNOWN>,<B,DRF_UNKNOWN>"},
      {"(A)x(1)", "<A,1>"},
      {"<A , 1>", "<A,1>"},
      {"no pairs here", ""},
      {"", ""},
      {"<A,1>,(B,C)x(2),<D,4>", "<A,1>,<B,2>,<C,2>,<D,4>"},
      {"(A)x()", ""},
      {"(A", "<A,DRF_UNKNOWN>"},
      {"<A", "<A,>"},
      {"(A)x(1", "<A,DRF_UNKNOWN>"},
      {"<DRM_NEXAFILE,DRF_TEXT>", "<DRM_NEXAFILE,DRF_TEXT>"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(text(IDMItem::expandRMFs(c.input)), c.expected) << c.input;
}

TEST(PairList, CompressRMFsMergesNeighboursOnly)
{
  // In the first row A and B both have the formats 1,2 and stand side by side, so they share one
  // group. The two <A,1> around <B,2> stay apart, because merging them would change the order that
  // expansion gives back. A pair with nothing to merge keeps its angle brackets.
  TextCase cases[] = {
      {"<A,1>,<A,2>,<B,1>,<B,2>", "(A,B)x(1,2)"},
      {"<A,1>,<B,2>", "<A,1>,<B,2>"},
      {"<A,1>,<B,1>,<C,2>", "(A,B)x(1),<C,2>"},
      {"<A,1>,<A,1>", "(A)x(1,1)"},
      {"<A,1>", "<A,1>"},
      {"<A,1>,<B,2>,<A,1>", "<A,1>,<B,2>,<A,1>"},
      {"", ""},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(text(IDMItem::compressRMFs(c.input)), c.expected) << c.input;
}

TEST(PairList, MatchingRMFsFindsPairsOfTheFirstListInTheSecond)
{
  // Matches come out in the order of the first list, whatever the order of the second; firstOnly
  // ends the result after one match.
  struct Case {
    const char* pairs;
    const char* others;
    bool firstOnly;
    const char* expected;
  } cases[] = {
      {"<A,1>,<B,2>", "<B,2>", false, "<B,2>"},
      {"<A,1>,<B,2>", "(B)x(2)", false, ""},  // the second list is not expanded
      {"<A,1>,<B,2>", "<B,2>,<A,1>", false, "<A,1>,<B,2>"},
      {"<A,1>,<B,2>", "<B,2>,<A,1>", true, "<A,1>"},
      {"<a,1>", "<A,1>", false, ""},  // case counts
      {"<A,1", "<A,1>", false, ""},
      {"", "<A,1>", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(IDMItem::matchingRMFs(c.pairs, c.others, c.firstOnly)), c.expected)
        << c.pairs << " in " << c.others;
}

TEST(PairList, MechanismAndFormatOfTheFirstPair)
{
  PairCase cases[] = {
      {"<A,1>", "A", "1"},
      {"<A,1>,<B,2>", "A", "1"},
      {"", "", ""},
  };
  for (const PairCase& c : cases) {
    // Later pairs in the list have no influence on either part.
    EXPECT_EQ(text(IDMItem::rmFromRMF(c.first)), c.second);
    EXPECT_EQ(text(IDMItem::rfFromRMF(c.first)), c.expected);
  }
}

TEST(PairList, AppendAndRemoveEntries)
{
  // The comma goes in between entries, so appending to an empty list adds none.
  IString list;
  IDMItem::appendToList(list, "<A,1>");
  EXPECT_EQ(text(list), "<A,1>");
  IDMItem::appendToList(list, "<B,2>");
  EXPECT_EQ(text(list), "<A,1>,<B,2>");

  // An entry has to match as a whole: removing "Text" from "Plain Text,Text" leaves "Plain Text"
  // alone. A pair counts as one entry in spite of the comma inside it.
  struct Case {
    const char* list;
    const char* entry;
    const char* expected;
  } cases[] = {
      {"<A,1>,<B,2>", "<A,1>", "<B,2>"},
      {"<A,1>,<B,2>", "<B,2>", "<A,1>"},
      {"<A,1>,<B,2>,<A,1>", "<A,1>", "<B,2>,<A,1>"},  // the first occurrence only
      {"<A,1>", "<A,1>", ""},
      {"<A,1>,<B,2>", "<C,3>", "<A,1>,<B,2>"},
      {",<A,1>,", "<C,3>", "<A,1>"},  // commas at the ends go
      {"", "<A,1>", ""},
      {"Plain Text,Text", "Text", "Plain Text"},
  };
  for (const Case& c : cases) {
    // removeFromList edits its argument in place, so the table's text is copied first.
    IString changed = c.list;
    IDMItem::removeFromList(changed, c.entry);
    EXPECT_EQ(text(changed), c.expected) << c.list << " - " << c.entry;
  }
}

// Expanded lists of names without blanks, parentheses, angle brackets and
// commas survive compression: neighbours of one mechanism, runs of
// mechanisms with one format list, duplicates, single pairs.
TEST(PairList, ExpandingACompressedListGivesItBack)
{
  // The fixed seed lets a failing round be run again.
  std::mt19937 random(4711);
  const char* mechanisms[] = {"DRM_NEXAFILE", "DRM_OBJECT", "M", "x", "DRM_KovarUI"};
  const char* formats[] = {"DRF_TEXT", "DRF_UNKNOWN", "1", "2", "DRF_PROCESS=12"};
  for (int round = 0; round < 2000; ++round) {
    IString list;
    // From 0 to 11, so the empty list is among the inputs.
    int pairs = static_cast<int>(random() % 12);
    for (int i = 0; i < pairs; ++i) {
      // Repeat the previous pair's mechanism or format list often, so that
      // groups form.
      IDMItem::appendToList(list, IDMItem::rmfFrom(mechanisms[random() % 5], formats[random() % 5]));
      if (random() % 3 == 0 && i + 1 < pairs) {
        // Adds six pairs at once, <A,1>,<A,2>,<B,1>,<B,2>,<C,1>,<C,2>, which is a full cross
        // product that can fold into (A,B,C)x(1,2).
        IDMItem::appendToList(list, IDMItem::rmfsFrom("A,B,C", "1,2"));
        ++i;
      }
    }
    IString compressed = IDMItem::compressRMFs(list);
    ASSERT_EQ(text(IDMItem::expandRMFs(compressed)), text(list)) << text(compressed);
  }
}

// Any text, as a peer may send it: expansion gives single pairs that expand
// to themselves, and every operation stays within its texts.
TEST(PairList, AnyTextExpandsToAFixedPoint)
{
  std::mt19937 random(815);
  // Mostly the characters that structure a list, so that broken and nested groups turn up often,
  // plus a blank and a control character.
  const char alphabet[] = "<>(),x AB1\x07";
  for (int round = 0; round < 5000; ++round) {
    std::string input;
    // The length, 0 to 23, is drawn once in the initializer; the draw in the body leaves out the
    // terminating null of the alphabet.
    for (int i = static_cast<int>(random() % 24); i > 0; --i)
      input += alphabet[random() % (sizeof alphabet - 1)];
    IString list(input.data(), static_cast<unsigned>(input.size()));
    IString expanded = IDMItem::expandRMFs(list);
    // The first expansion may drop or repair anything, so it is not compared with the input; the
    // second must change nothing.
    ASSERT_EQ(text(IDMItem::expandRMFs(expanded)), text(expanded)) << input;
    // The results are not looked at: on such input these two calls just have to return.
    IDMItem::compressRMFs(list);
    IDMItem::matchingRMFs(list, expanded, false);
  }
}

TEST(PairList, ProcessFormatNamesTheProcess)
{
  IString expected = IString("DRF_PROCESS=") + IString(IApplication::currentId().handleValue());
  EXPECT_EQ(text(IDMItem::processFormat()), text(expected));
  IString fromThread;
  // The format names the process and not the thread, so a second thread must get the same text.
  // The join comes before the read of fromThread, which the other thread writes.
  std::thread other([&] { fromThread = IDMItem::processFormat(); });
  other.join();
  EXPECT_EQ(text(fromThread), text(expected));
}

TEST(PairList, LibraryNames)
{
  // These are character pointers, so the contents are compared and not the addresses.
  EXPECT_STREQ(IDM::typeUnknown, "Unknown");
  EXPECT_STREQ(IDM::mechanismLibrary, "DRM_KovarUI");
  EXPECT_STREQ(IDM::formatUnknown, "DRF_UNKNOWN");
  EXPECT_EQ(IDM::dragOption, 0ul);
}

}  // namespace
