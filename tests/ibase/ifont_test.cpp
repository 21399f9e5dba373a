// IFont: matching requests against the font catalogue, metrics and widths
// in exact pixels, wrapped line counts, using a font in a space, and the
// spaces borrowed for queries.
#include <gtest/gtest.h>
#include <ifont.hpp>
#include <iexcept.hpp>
#include <iwindow.hpp>

#include <nexa/gpi.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Takes the length from the string object, so a zero byte inside it would not cut the comparison
// short.
std::string text(const IString& s)
{
  return std::string(static_cast<char*>(s), s.length());
}

// The em height of a font of the catalogue (0: not listed).
LONG emHeightOf(const char* face, int tenths, bool outline)
{
  HPS hps = WinGetPS(HWND_DESKTOP);
  LONG count = 0;
  // With a count of 0 the call fills nothing and returns how many fonts there are; the second call
  // then fetches that many records.
  LONG total = GpiQueryFonts(hps, QF_PUBLIC, face, &count, 0, nullptr);
  std::vector<FONTMETRICS> fonts(total);
  count = total;
  GpiQueryFonts(hps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), fonts.data());
  // Given back before the search, so that no return path can leave the space counted as live.
  WinReleasePS(hps);
  for (const FONTMETRICS& m : fonts) {
    // The size is compared for bitmap fonts only; an outline font scales, and the cases pass 0
    // tenths for it. Both kinds must be made for 96 dpi.
    bool isOutline = m.fsDefn & FM_DEFN_OUTLINE;
    if (isOutline == outline && m.sXDeviceRes == 96 && (outline || m.sNominalPointSize == tenths))
      return m.lEmHeight;
  }
  return 0;
}

TEST(FontMatching, RequestsPickTheCatalogueFontTheRulesName)
{
  // Sizes in the catalogue are in tenths of a point. 10 points is 100, which lies 20 from both 80
  // and 120 for Tms Rmn; 11 points is 110, 10 from both 100 and 120 for Helv. A tie goes to the
  // later font.
  struct Case {
    const char* face;
    unsigned long points;
    bool fixed, vector;
    bool bitmapOff;  // useBitmapFont(false) afterwards
    const char* chosenFace;
    int tenths;      // of a chosen bitmap font
    bool outline;
  } cases[] = {
      {"Helv", 10, false, false, false, "Helv", 100, false},         // exact size
      {"Tms Rmn", 10, false, false, false, "Tms Rmn", 120, false},   // 80 and 120: the later
      {"Helv", 11, false, false, false, "Helv", 120, false},         // 100 and 120: the later
      {"Courier", 9, true, false, false, "Courier", 100, false},
      {"Helv", 10, true, false, false, "Helv", 100, false},          // bitmap rescues pitch
      {"Times New Roman", 12, true, true, false, "Times New Roman", 0, true},  // outline rescues
      {"Helv", 13, false, true, false, "Helv", 0, true},
      {"Emblem", 10, false, false, false, "Courier", 100, false},    // no 96 dpi bitmap: fallback
      {"No Such Face", 12, false, false, false, "Courier", 120, false},
      {"Tms Rmn", 10, false, false, true, "Tms Rmn", 0, true},       // no exact: the outline
      {"Helv", 12, false, false, true, "Helv", 120, false},          // exact first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.points));
    IFont font(c.face, c.points, c.fixed, c.vector);
    // Withdrawing the bitmap wish matches again. Tms Rmn has no bitmap of exactly 100 tenths and
    // changes to its outline, while Helv keeps its exact 120.
    if (c.bitmapOff)
      font.useBitmapFont(false);
    // The name, matchIsBitmap() and emHeight() describe the font that was found, while the four
    // checks after them describe the request. Emblem at 10 points therefore reports the name
    // Courier, and Tms Rmn at 10 points still reports 10 although the 12-point bitmap was taken.
    EXPECT_EQ(text(font.name()), c.chosenFace);
    EXPECT_EQ(font.matchIsBitmap(), !c.outline);
    EXPECT_EQ(font.emHeight(), static_cast<unsigned long>(emHeightOf(c.chosenFace, c.tenths, c.outline)));
    EXPECT_EQ(font.pointSize(), static_cast<long>(c.points));
    EXPECT_EQ(font.isFixed(), c.fixed);
    EXPECT_EQ(font.isVector(), c.vector);
    EXPECT_EQ(font.isBitmap(), !c.vector && !c.bitmapOff);
  }
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u) << "every borrowed space went back";
}

TEST(FontMatching, FontsOfSpacesWindowsAndTheDesktop)
{
  // A font built without arguments takes the desktop's font.
  IFont desktop;
  EXPECT_EQ(text(desktop.name()), "System Proportional");
  EXPECT_EQ(desktop.pointSize(), 10);
  EXPECT_TRUE(desktop.isBitmap());
  EXPECT_FALSE(desktop.isFixed());

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Plain", WinDefWindowProc, 0, 0);
  HWND window = WinCreateWindow(HWND_DESKTOP, "Plain", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1,
                                nullptr, nullptr);
  // The parameter text is the size, the face and then any emphasis, separated by dots. Helv has
  // bitmaps of 10 and 12 points but none of 11, so the second case gives an outline font.
  struct Case {
    const char* param;
    const char* face;
    long points;
    bool outline, bold;
  } cases[] = {{"12.Tms Rmn", "Tms Rmn", 12, false, false},
               {"11.Helv.Bold", "Helv", 11, true, true},
               {"8.Courier", "Courier", 8, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    // The length includes the terminating zero. The parameter is set before the space is fetched,
    // so that each round gets a space with the new font.
    WinSetPresParam(window, PP_FONTNAMESIZE, std::strlen(c.param) + 1, const_cast<char*>(c.param));
    HPS hps = WinGetPS(window);
    // The braces matter: with parentheses this line would declare a function named font instead of
    // an object.
    IFont font{IPresSpaceHandle(hps)};
    EXPECT_EQ(text(font.name()), c.face);
    EXPECT_EQ(font.pointSize(), c.points);
    EXPECT_EQ(font.isVector(), c.outline);
    EXPECT_EQ(font.isBitmap(), !c.outline);
    EXPECT_EQ(font.isBold(), c.bold);
    // The space belongs to the test, not to the font built from it, so it is released here in each
    // round.
    WinReleasePS(hps);
  }
  WinDestroyWindow(window);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u);
}

TEST(FontMetrics, AreTheMatchedFontsInExactPixels)
{
  // 10 points at 96 dpi is 10 * 96 / 72 = 13.3, hence the 13. The other figures fit together:
  // ascender 12 plus descender 4 gives the height 16, and 16 less the em of 13 leaves the internal
  // leading of 3. The external leading is not part of the height.
  IFont font("Helv", 10);  // 13-pixel em at 96 dpi
  EXPECT_EQ(font.avgCharWidth(), 8u);
  EXPECT_EQ(font.maxCharSize(), ISize(12, 16));
  EXPECT_EQ(font.maxCharHeight(), 16u);
  EXPECT_EQ(font.emSize(), ISize(12, 16));
  EXPECT_EQ(font.emSize().height(), static_cast<long>(font.maxCharHeight()));
  EXPECT_EQ(font.emHeight(), 13u);
  EXPECT_EQ(font.xHeight(), 7u);
  EXPECT_EQ(font.maxAscender(), 12u);
  EXPECT_EQ(font.maxDescender(), 4u);
  EXPECT_EQ(font.maxLowercaseAscender(), 9u);
  EXPECT_EQ(font.maxLowercaseDescender(), 4u);
  EXPECT_EQ(font.internalLeading(), 3u);
  EXPECT_EQ(font.externalLeading(), 1u);
  EXPECT_EQ(font.subscriptSize(), ISize(8, 8));
  EXPECT_EQ(font.subscriptOffset(), IPoint(0, 3));
  EXPECT_EQ(font.superscriptSize(), ISize(8, 8));
  EXPECT_EQ(font.superscriptOffset(), IPoint(0, 5));
  EXPECT_TRUE(font.matchIsBitmap());
  EXPECT_FALSE(font.matchIsFixedPitch());
  EXPECT_TRUE(IFont("Courier", 10, true).matchIsFixedPitch());
}

TEST(FontMetrics, WidthsAndTextWidths)
{
  IFont font("Helv", 10);
  struct Case {
    // Widths add up character by character: "MW" is 24, twice the maximum width of 12.
    const char* text;
    unsigned long width;
  } cases[] = {{"", 0}, {"H", 9}, {"Hello", 33}, {"i", 4}, {"MW", 24}, {"\xE9", 8}, {" ", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(font.textWidth(c.text), c.width);
  }
  // Null counts as an empty text.
  EXPECT_EQ(font.textWidth(nullptr), 0u);
  EXPECT_EQ(font.charWidth('\xE9'), 8u) << "a byte above 0x7F indexes as unsigned";
  EXPECT_EQ(font.charWidth('\t'), 0u);

  // One element more than the table needs. The fill pattern below makes it a guard that shows a
  // write past the end.
  std::int32_t table[IFont::iCharArrayWidth + 1];
  std::memset(table, 0x55, sizeof table);
  // The length counts entries, not bytes: 256 entries of 4 bytes each fill the 1024 bytes.
  font.copyWidthsArray(reinterpret_cast<char*>(table), IFont::iCharArrayWidth);
  EXPECT_EQ(table['H'], 9);
  EXPECT_EQ(table[0xE9], 8);
  EXPECT_EQ(table[IFont::iCharArrayWidth], 0x55555555) << "1024 bytes and no more";

  // One case breaks the length limit by one, the other passes null with a length that is allowed.
  // Both must fail in the same assertion, before anything is copied.
  for (auto call : std::initializer_list<std::function<void()>>{
           [&] { font.copyWidthsArray(reinterpret_cast<char*>(table), 257); },
           [&] { font.copyWidthsArray(nullptr, 4); }}) {
    try {
      call();
      ADD_FAILURE() << "no assertion";
    } catch (const IInvalidParameter& e) {
      EXPECT_NE(std::string(e.text()).find("buf && length <= iCharArrayWidth"), std::string::npos);
      EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "IFont::copyWidthsArray(char*,unsigned long)");
    }
  }

  // A new name discards the table; the next query measures the new font.
  font.setName("Courier");
  EXPECT_EQ(text(font.name()), "Courier");
  // Five characters of 8 pixels each. A table left over from Helv would give 33.
  EXPECT_EQ(font.textWidth("Hello"), 40u);
}

TEST(FontMetrics, WrappedLineCounts)
{
  IFont fixed("Courier", 10, true);  // every character 8 pixels wide
  // Every width below is a multiple of 8, so the cases mean nothing if this fails.
  ASSERT_EQ(fixed.charWidth('a'), 8u);
  // At 80 pixels a line holds 10 characters: "the quick" takes 72 and "brown" no longer fits, then
  // "brown fox" takes 72, which makes 2 lines. At 48 pixels only 6 fit and each of the four words
  // gets its own line. In "ab cd" at 16 pixels "ab" fills the line, and "cd" still fits the second
  // because the blank before it is not measured. A result of 0 means that the text cannot be set
  // in that width.
  struct Case {
    const char* text;
    unsigned long width, lines;
  } cases[] = {
      {"", 1, 1},
      {"", 0, 0},
      {"abc", 0, 0},
      {"abc", 16, 0},            // the word is wider than the width
      {"abc", 24, 1},
      {"ab cd", 16, 2},          // the blank that overflows starts line 2 unmeasured
      {"ab cd", 24, 2},          // the word moves to the new line
      {"ab cd", 40, 1},
      {"a\n", 16, 1},            // a trailing newline adds no line
      {"a\nb", 16, 2},
      {"a\n\nb", 80, 3},
      {"aa bb cc", 40, 2},
      {"ab\tcd", 16, 2},         // every kind of white space breaks
      {"ab\rcd\vef\fgh", 16, 4},
      {"the quick brown fox", 48, 4},
      {"the quick brown fox", 80, 2},
      {"the quick brown fox", 400, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.width));
    EXPECT_EQ(fixed.textLines(c.text, c.width), c.lines);
  }
  EXPECT_EQ(fixed.textLines(nullptr, 10), 1u);
  // The result is the widest single word, since a line can break at any white space: "quick" and
  // "brown" have 5 characters, so 40 pixels.
  EXPECT_EQ(fixed.minTextWidth("the quick\tbrown\nfox"), 40u);
  EXPECT_EQ(fixed.minTextWidth(nullptr), 0u);

  IFont proportional("Helv", 10);
  // "Hello"=33, " "=4, "world"=37: one line needs 74 pixels.
  EXPECT_EQ(proportional.textLines("Hello world", 74), 1u);
  // One pixel short of 33 + 4 + 37, so "world" moves to a second line.
  EXPECT_EQ(proportional.textLines("Hello world", 73), 2u);
  EXPECT_EQ(proportional.minTextWidth("Hello world"), 37u);
}

TEST(FontRequest, OutlineSizesAndCachedMetrics)
{
  IFont font("Helv", 10, false, true);
  EXPECT_FALSE(font.matchIsBitmap());
  EXPECT_EQ(font.textWidth("Hello"), 33u) << "measured at 10 points";
  // This read puts the metrics at 10 points into the cache, which the check after setPointSize()
  // relies on.
  unsigned long height = font.maxCharHeight();
  font.setPointSize(20);
  EXPECT_EQ(font.pointSize(), 20);
  EXPECT_EQ(font.textWidth("Hello"), 67u) << "widths reloaded for 20 points";
  EXPECT_EQ(font.maxCharHeight(), height) << "the cached metrics stay";

  IFont bitmap("Helv", 10);
  bitmap.setPointSize(18);
  // 18 points at 96 dpi is 18 * 96 / 72 = 24 pixels. Unlike the outline request above, a new size
  // here picks another font, so its metrics change as well.
  EXPECT_EQ(bitmap.emHeight(), 24u) << "a bitmap request is matched again";
  EXPECT_EQ(bitmap.textWidth("Hello"), 59u);
  bitmap.setCharWidth(72);  // outline use only
  EXPECT_EQ(bitmap.textWidth("Hello"), 59u);

  // An angle counts only for requests that are not bitmap requests: it
  // makes the outline rule ask for an outline font.
  IFont angled("Helv", 10);
  // The order is the point of this block. The first angle arrives while the request is still a
  // bitmap request and is not kept, so the match after it finds the exact 10-point bitmap. By the
  // second call the request is no longer one for a bitmap; the angle is kept, and the next match
  // asks for an outline.
  angled.setCharAngle(IPoint(1, 1));
  angled.useBitmapFont(false);
  EXPECT_TRUE(angled.matchIsBitmap()) << "the angle was ignored";
  angled.setCharAngle(IPoint(1, 1));
  angled.useBitmapFont(false);
  EXPECT_FALSE(angled.matchIsBitmap()) << "the outline rule saw the angle";

  // Emphasis changes only the request.
  IFont emphasis("Helv", 10);
  // The setters return the font itself, so they can be chained.
  emphasis.setBold().setItalic();
  EXPECT_TRUE(emphasis.isBold());
  EXPECT_TRUE(emphasis.isItalic());
  EXPECT_FALSE(emphasis.isUnderscore());
  // Without an argument this turns all emphasis on; passing false turns it off again.
  emphasis.setAllEmphasis();
  EXPECT_TRUE(emphasis.isUnderscore() && emphasis.isStrikeout() && emphasis.isOutline());
  emphasis.setAllEmphasis(false);
  EXPECT_FALSE(emphasis.isBold() || emphasis.isItalic() || emphasis.isOutline());

  // A face name longer than the record holds is cut to 31 characters.
  IFont longName("A face name far longer than thirty-one characters", 10);
  EXPECT_EQ(text(longName.name()), "Courier");

  // The source now has a request for 20 points beside metrics cached at 10. The copy must take
  // over both, not match anew.
  IFont copy(font);
  EXPECT_EQ(copy.pointSize(), 20);
  EXPECT_EQ(copy.maxCharHeight(), height) << "the metrics are copied";
  EXPECT_EQ(copy.textWidth("Hello"), 67u);
  // Assignment replaces the request and the widths: 59 is the width of the 18-point bitmap.
  copy = bitmap;
  EXPECT_EQ(copy.textWidth("Hello"), 59u);
}

TEST(FontUse, BeginAndEndInACallersSpace)
{
  HPS hps = WinGetPS(HWND_DESKTOP);
  // The structure starts zeroed, and its record length is set before the first call that takes it.
  FATTRS fat{};
  fat.usRecordLength = sizeof fat;
  std::strcpy(fat.szFacename, "Helv");
  // Takes identifiers 1 and 2, so that the font under test has to look for a free one and gets 3.
  ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fat), FONT_MATCH);
  ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 2, &fat), FONT_MATCH);

  IFont font("Tms Rmn", 12);
  font.beginUsingFont(IPresSpaceHandle(hps));
  EXPECT_EQ(GpiQueryCharSet(hps), 3) << "the first free identifier";
  FONTMETRICS m{};
  // Asks the space, not the IFont, which shows that the font is really selected there; 120 tenths
  // are 12 points.
  GpiQueryFontMetrics(hps, sizeof m, &m);
  EXPECT_STREQ(m.szFacename, "Tms Rmn");
  EXPECT_EQ(m.sNominalPointSize, 120);
  // Ending selects the default font again and removes identifier 3, leaving the caller's own two
  // fonts in place.
  font.endUsingFont(IPresSpaceHandle(hps));
  EXPECT_EQ(GpiQueryCharSet(hps), LCID_DEFAULT);
  EXPECT_EQ(GpiQueryNumberSetIds(hps), 2);

  // Every identifier taken: the space keeps its font.
  for (LONG id = 3; id <= 254; ++id)
    ASSERT_EQ(GpiCreateLogFont(hps, nullptr, id, &fat), FONT_MATCH);
  // Selects an identifier other than the default, so that an unchanged selection can be told from
  // a reset one.
  ASSERT_TRUE(GpiSetCharSet(hps, 2));
  // With 1 to 254 all in use, this raises nothing, creates nothing and leaves the selection alone.
  // The text would then be drawn in the caller's font.
  font.beginUsingFont(IPresSpaceHandle(hps));
  EXPECT_EQ(GpiQueryCharSet(hps), 2);
  EXPECT_EQ(GpiQueryNumberSetIds(hps), 254);
  WinReleasePS(hps);
}

TEST(FontUse, BorrowedSpacesGoBackAlsoWhenAQueryRaises)
{
  IFont font("Helv", 10);
  font.setName("Tms Rmn");  // nothing cached now
  // Works only because the new name emptied the cache: charWidth() has to measure again and so
  // reaches the failing call.
  nexa::sim::failNextCall("GpiCreateLogFont", 0, 0x00021201u);
  try {
    font.charWidth('a');
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    EXPECT_NE(std::string(e.text()).find("GpiCreateLogFont"), std::string::npos);
    EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "ifont");
    // The location is that of the inner step, although the caller asked for charWidth(). The space
    // borrowed for the query must go back while the exception passes through.
    EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "IFont::beginUsingFont(IPresSpaceHandle)");
  }
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u);

  // Fails the second step of beginUsingFont(): the logical font exists already but cannot be
  // selected, so it has to be deleted before the exception leaves.
  nexa::sim::failNextCall("GpiSetCharSet", 0, 0x00021201u);
  HPS hps = WinGetPS(HWND_DESKTOP);
  EXPECT_THROW(font.beginUsingFont(IPresSpaceHandle(hps)), IAccessError);
  EXPECT_EQ(GpiQueryNumberSetIds(hps), 0) << "the font made is not left behind";
  WinReleasePS(hps);

  // The forced failure applies to one call only, and the failed attempt must not leave a
  // half-filled width table behind.
  EXPECT_EQ(font.charWidth('a'), 9u) << "works again: Tms Rmn at 12 points";
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u);
}

TEST(FontWindow, TheWindowsFontPresentationParameter)
{
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Plain", WinDefWindowProc, 0, 0);
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, "Plain", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr,
                              nullptr);
  {
    // The inner block ends the life of this wrapper before the window itself is destroyed below.
    IWindow window{IWindowHandle(hwnd)};
    IFont courier("Courier", 10, true);
    courier.setBold().setItalic();
    courier.setWindowFont(&window);
    char param[64] = {};
    // QPF_NOINHERIT limits the query to the window's own parameter, so a value from a parent
    // cannot satisfy the check.
    ASSERT_GT(WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof param, param,
                                QPF_NOINHERIT), 0u);
    EXPECT_STREQ(param, "10.Courier.Bold.Italic");

    IFont fromWindow(&window);
    EXPECT_EQ(text(fromWindow.name()), "Courier");
    EXPECT_EQ(fromWindow.pointSize(), 10);
    // The parameter text says nothing about pitch, so this answer has to come from the font found
    // for the name.
    EXPECT_TRUE(fromWindow.isFixed());
    EXPECT_TRUE(fromWindow.isBold());
    EXPECT_TRUE(fromWindow.isItalic());
    EXPECT_FALSE(fromWindow.isUnderscore());

    IFont all("Helv", 12);
    all.setAllEmphasis();
    all.setWindowFont(&window);
    WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof param, param, QPF_NOINHERIT);
    // The comparison fixes the order in which emphasis is written as well: bold, italic, outline,
    // underscore, strikeout.
    EXPECT_STREQ(param, "12.Helv.Bold.Italic.Outline.Underscore.Strikeout");

    nexa::sim::failNextCall("WinSetPresParam", 0, 0x00021007u);
    try {
      courier.setWindowFont(&window);
      ADD_FAILURE() << "no exception";
    } catch (const IAccessError& e) {
      EXPECT_NE(std::string(e.text()).find("WinSetPresParam"), std::string::npos);
      EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "IFont::setWindowFont(IWindow*) const");
    }
    // A null window is reported as a wrong parameter, not as a failed system call.
    EXPECT_THROW(courier.setWindowFont(nullptr), IInvalidParameter);
  }
  // Taken down in the reverse order of creation: window, message queue, then the anchor block.
  WinDestroyWindow(hwnd);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u);
}

}  // namespace
