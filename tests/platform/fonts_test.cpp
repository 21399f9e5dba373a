// The font catalogue and the font calls of presentation spaces: listings,
// exact metrics and widths, logical fonts, the character box, and the
// window's font presentation parameter.
#include <nexa/gpi.h>

#include "winfixture.hpp"

#include <cstring>
#include <string>
#include <vector>

using namespace wintest;

namespace {

// Gives each test a presentation space of the desktop in hps and releases it afterwards. A test
// that releases the space itself must set hps to 0, or TearDown would release it a second time.
class Fonts : public WinTest {
protected:
  HPS hps = 0;
  void SetUp() override { hps = WinGetPS(HWND_DESKTOP); }
  void TearDown() override
  {
    if (hps)
      WinReleasePS(hps);
  }

  std::vector<FONTMETRICS> list(PCSZ face)
  {
    // A count of 0 asks for the total alone, which then sizes the vector. The second call gets
    // that total as its room and must answer 0 fonts left over. An unknown face gives a total of 0
    // and an empty vector.
    LONG count = 0;
    LONG total = GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, face, &count, 0, nullptr);
    std::vector<FONTMETRICS> fonts(static_cast<size_t>(total));
    count = total;
    EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, face, &count, sizeof(FONTMETRICS), fonts.data()), 0);
    EXPECT_EQ(count, total);
    return fonts;
  }

  FONTMETRICS current()
  {
    FONTMETRICS m{};
    EXPECT_TRUE(GpiQueryFontMetrics(hps, sizeof m, &m));
    return m;
  }

  LONG textWidth(const char* text)
  {
    // The concatenation point is where the next text would begin, so its x is the advance width of
    // the text.
    POINTL box[TXTBOX_COUNT];
    EXPECT_TRUE(GpiQueryTextBox(hps, static_cast<LONG>(std::strlen(text)), text, TXTBOX_COUNT, box));
    return box[TXTBOX_CONCAT].x;
  }

  FATTRS request(PCSZ face, LONG match = 0, USHORT use = 0)
  {
    FATTRS fat{};
    // The record length has to be the full structure size, or GpiCreateLogFont refuses the
    // request. The zeroed structure and a copy of at most one byte less than the field keep the
    // face name terminated.
    fat.usRecordLength = sizeof fat;
    fat.lMatch = match;
    std::strncpy(fat.szFacename, face, sizeof fat.szFacename - 1);
    fat.fsFontUse = use;
    return fat;
  }
};

TEST_F(Fonts, TheCatalogueListsEachFaceBitmapsFirstThenItsOutline)
{
  struct Listing {
    PCSZ face;
    std::vector<int> sizes;  // tenths of a point; 0 marks the outline
  } listings[] = {
      {"Helv", {80, 100, 120, 140, 180, 80, 100, 120, 0}},
      {"tms rmn", {80, 120, 140, 180, 240, 0}},
      {"Courier", {80, 100, 120, 80, 100, 120, 0}},
      {"Times New Roman", {0}},
      {"Emblem", {80, 100}},
      {"No Such Face", {}},
  };
  std::vector<LONG> matches;
  for (const Listing& l : listings) {
    SCOPED_TRACE(l.face);
    auto fonts = list(l.face);
    ASSERT_EQ(fonts.size(), l.sizes.size());
    for (size_t i = 0; i < fonts.size(); ++i) {
      bool outline = fonts[i].fsDefn & FM_DEFN_OUTLINE;
      EXPECT_EQ(outline, l.sizes[i] == 0);
      if (!outline) {
        EXPECT_EQ(fonts[i].sNominalPointSize, l.sizes[i]);
      }
      // The match numbers of all the listed faces go into one vector, so the check below finds
      // duplicates across faces, not just within one.
      matches.push_back(fonts[i].lMatch);
    }
  }
  // Sorting puts equal numbers side by side for adjacent_find and the smallest in front, so one
  // test of the front shows that all are positive.
  std::sort(matches.begin(), matches.end());
  EXPECT_EQ(std::adjacent_find(matches.begin(), matches.end()), matches.end()) << "lMatch unique";
  EXPECT_GT(matches.front(), 0);

  LONG none = 5;
  EXPECT_EQ(GpiQueryFonts(hps, QF_PRIVATE, nullptr, &none, 0, nullptr), 0)
      << "no private fonts";
  EXPECT_EQ(none, 0);
  // Helv has nine fonts; with room for one, the answer is the eight left out.
  LONG one = 1;
  FONTMETRICS first{};
  EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, "Helv", &one, sizeof first, &first), 8) << "not copied";
  EXPECT_EQ(GpiQueryFonts(hps, 4, "Helv", &one, 0, nullptr), GPI_ALTERROR);
}

TEST_F(Fonts, MetricsAndWidthsFollowTheCatalogueRules)
{
  // Bitmap fonts at the display's 96 dpi: em = (points * 96 + 36) / 72.
  struct Case {
    PCSZ face;
    int tenths;
    // Helv at 18 points, for example: (18 * 96 + 36) / 72 = 1764 / 72, cut to an em of 24.
    LONG em, ascender, descender, baseline, average, maxInc, emInc, widthHello, fixed;
  } cases[] = {
      {"Helv", 100, 13, 12, 4, 16, 8, 12, 12, 33, 0},
      {"Helv", 180, 24, 22, 7, 29, 13, 22, 22, 59, 0},
      {"Tms Rmn", 120, 16, 14, 5, 19, 8, 13, 13, 36, 0},
      {"Courier", 100, 13, 12, 4, 16, 8, 8, 8, 40, 1},
      {"System Proportional", 100, 13, 12, 4, 16, 8, 13, 13, 36, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.tenths));
    FONTMETRICS chosen{};
    // Face and size are not enough: Helv is listed at 10 points twice, so the device resolution
    // decides. Without a hit chosen stays zeroed, which the next check catches because real match
    // numbers are positive.
    for (const FONTMETRICS& m : list(c.face))
      if (!(m.fsDefn & FM_DEFN_OUTLINE) && m.sNominalPointSize == c.tenths && m.sXDeviceRes == 96)
        chosen = m;
    ASSERT_NE(chosen.lMatch, 0);
    FATTRS fat = request(c.face, chosen.lMatch);
    ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fat), FONT_MATCH);
    ASSERT_TRUE(GpiSetCharSet(hps, 1));
    FONTMETRICS m = current();
    EXPECT_STREQ(m.szFacename, c.face);
    EXPECT_EQ(m.lMatch, chosen.lMatch);
    EXPECT_EQ(m.lEmHeight, c.em);
    EXPECT_EQ(m.lMaxAscender, c.ascender);
    EXPECT_EQ(m.lMaxDescender, c.descender);
    EXPECT_EQ(m.lMaxBaselineExt, c.baseline);
    EXPECT_EQ(m.lAveCharWidth, c.average);
    EXPECT_EQ(m.lMaxCharInc, c.maxInc);
    EXPECT_EQ(m.lEmInc, c.emInc);
    EXPECT_EQ(m.fsType & FM_TYPE_FIXED, c.fixed);
    EXPECT_EQ(textWidth("Hello"), c.widthHello);
    LONG widths[256];
    ASSERT_TRUE(GpiQueryWidthTable(hps, 0, 256, widths));
    LONG sum = 0;
    for (unsigned char ch : std::string("Hello"))
      sum += widths[ch];
    EXPECT_EQ(sum, c.widthHello) << "the text box sums the width table";
    // A selected font cannot be deleted, so the default comes back first. Deleting then frees
    // identifier 1 for the next round.
    ASSERT_TRUE(GpiSetCharSet(hps, 0));
    ASSERT_TRUE(GpiDeleteSetId(hps, 1));
  }

  // Bytes above 0x7F are measured by their unsigned value.
  LONG high[2];
  ASSERT_TRUE(GpiQueryWidthTable(hps, 0xE9, 2, high));
  // Read as a signed char, 0xE9 would be -23 and miss the table. The two widths start at code
  // 0xE9, so they belong to 0xE9 and 0xEA.
  EXPECT_EQ(textWidth("\xE9\xEA"), high[0] + high[1]);
  POINTL box[TXTBOX_COUNT];
  ASSERT_TRUE(GpiQueryTextBox(hps, 2, "Ab", TXTBOX_COUNT, box));
  FONTMETRICS m = current();
  EXPECT_EQ(box[TXTBOX_TOPLEFT].y, m.lMaxAscender);
  EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].y, -m.lMaxDescender);
  // 200 + 57 is 257, one more than the 256 byte values, so the range is refused.
  EXPECT_FALSE(GpiQueryWidthTable(hps, 200, 57, high));
}

TEST_F(Fonts, OutlineFontsScaleWithTheCharacterBox)
{
  FATTRS fat = request("Helv", 0, FATTR_FONTUSE_OUTLINE);
  fat.fsSelection = FATTR_SEL_BOLD | FATTR_SEL_ITALIC;
  ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 7, &fat), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(hps, 7));
  struct Case {
    LONG points;
    // For 20 points the box is 26.67 pixels high, which gives an em of 27. The nominal size agrees
    // with the rounded em, not with the points asked for: 27 * 720 / 96 = 202.5, reported as 203.
    LONG em, widthHello, nominal;
  } cases[] = {{10, 13, 33, 98}, {20, 27, 67, 203}, {72, 96, 241, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    // The box is a 16.16 fixed-point number of pixels, points * 96 / 72. Dividing first drops a
    // small fraction: for 10 points 655360 / 72 gives 9102, and times 96 that is 873792, about
    // 13.33 pixels.
    SIZEF box{((c.points << 16) / 72) * 96, ((c.points << 16) / 72) * 96};
    ASSERT_TRUE(GpiSetCharBox(hps, &box));
    SIZEF back{};
    ASSERT_TRUE(GpiQueryCharBox(hps, &back));
    EXPECT_EQ(back.cy, box.cy);
    FONTMETRICS m = current();
    EXPECT_EQ(m.fsDefn & FM_DEFN_OUTLINE, FM_DEFN_OUTLINE);
    EXPECT_EQ(m.fsSelection, FATTR_SEL_BOLD | FATTR_SEL_ITALIC);
    EXPECT_EQ(m.lEmHeight, c.em);
    EXPECT_EQ(m.sNominalPointSize, c.nominal);
    EXPECT_EQ(textWidth("Hello"), c.widthHello);
  }
  EXPECT_TRUE(GpiSetCharMode(hps, CM_MODE2));
  EXPECT_EQ(GpiQueryCharMode(hps), CM_MODE2);
  GRADIENTL angle{1, 1};
  POINTL shear{1, 2};
  EXPECT_TRUE(GpiSetCharAngle(hps, &angle));
  EXPECT_TRUE(GpiSetCharShear(hps, &shear));
  EXPECT_TRUE(GpiSetCharDirection(hps, CHDIRN_RIGHTLEFT));
  EXPECT_EQ(GpiQueryCharDirection(hps), CHDIRN_RIGHTLEFT);
  EXPECT_FALSE(GpiSetCharDirection(hps, 5));
  EXPECT_EQ(lastError(), PMERR_INVALID_DIRECTION);
}

TEST_F(Fonts, LogicalFontsAreMatchedByAttributes)
{
  struct Case {
    PCSZ face;
    USHORT use;
    LONG baseline;  // lMaxBaselineExt wanted (0: any)
    LONG answer;
    PCSZ gotFace;
    bool outline;
    int tenths;  // bitmap fonts
  } cases[] = {
      {"Helv", 0, 0, FONT_MATCH, "Helv", false, 80},                  // first bitmap in order
      {"helv", 0, 29, FONT_MATCH, "Helv", false, 180},               // by height
      {"Helv", 0, 99, FONT_MATCH, "Helv", true, 0},                  // no such height: outline
      {"Helv", FATTR_FONTUSE_OUTLINE, 16, FONT_MATCH, "Helv", true, 0},
      {"Times New Roman", 0, 0, FONT_MATCH, "Times New Roman", true, 0},
      {"Emblem", 0, 0, FONT_DEFAULT, "System Proportional", false, 100},  // only at 120 dpi
      {"Nothing", 0, 0, FONT_DEFAULT, "System Proportional", false, 100},
  };
  // Each case uses a fresh identifier and leaves its font selected. After the seven cases lcid is
  // 8, with 1 to 7 in use and 7 selected, and the checks after the loop build on that.
  LONG lcid = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.baseline));
    FATTRS fat = request(c.face, 0, c.use);
    fat.lMaxBaselineExt = c.baseline;
    // FONT_DEFAULT still defines the identifier, with the system font behind it, so selecting it
    // below succeeds.
    ASSERT_EQ(GpiCreateLogFont(hps, nullptr, lcid, &fat), c.answer);
    ASSERT_TRUE(GpiSetCharSet(hps, lcid));
    FONTMETRICS m = current();
    EXPECT_STREQ(m.szFacename, c.gotFace);
    EXPECT_EQ((m.fsDefn & FM_DEFN_OUTLINE) != 0, c.outline);
    if (!c.outline) {
      EXPECT_EQ(m.sNominalPointSize, c.tenths);
    }
    ++lcid;
  }
  EXPECT_EQ(GpiQueryNumberSetIds(hps), lcid - 1);
  LONG types[256], ids[256];
  STR8 names[256];
  ASSERT_TRUE(GpiQuerySetIds(hps, 256, types, names, ids));
  for (LONG i = 0; i < lcid - 1; ++i) {
    EXPECT_EQ(ids[i], i + 1);
    EXPECT_EQ(types[i], LCIDT_FONT);
  }

  FATTRS fat = request("Helv");
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fat), GPI_ERROR) << "identifier in use";
  EXPECT_EQ(lastError(), PMERR_SETID_IN_USE);
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 255, &fat), GPI_ERROR);
  EXPECT_EQ(lastError(), PMERR_INVALID_SETID);
  fat.usRecordLength = sizeof fat - 1;
  // Identifier 100 is free, so the short record length is the one reason left for a refusal.
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 100, &fat), GPI_ERROR);
  EXPECT_EQ(lastError(), PMERR_INVALID_LENGTH);
  EXPECT_FALSE(GpiDeleteSetId(hps, lcid - 1)) << "the selected font stays";
  EXPECT_EQ(lastError(), PMERR_SETID_IN_USE);
  // Selecting the default lets go of identifier 7, which can then be deleted; selecting it again
  // fails because it no longer exists.
  EXPECT_TRUE(GpiSetCharSet(hps, LCID_DEFAULT));
  EXPECT_TRUE(GpiDeleteSetId(hps, lcid - 1));
  EXPECT_FALSE(GpiSetCharSet(hps, lcid - 1));
  EXPECT_EQ(lastError(), PMERR_INVALID_SETID);
}

TEST_F(Fonts, ASpaceStartsWithItsWindowsFontPresentationParameter)
{
  HWND owner = make();
  // The owned window has the desktop as its parent, so what it inherits comes by ownership.
  HWND owned = make(HWND_DESKTOP, owner);
  struct Case {
    PCSZ param;  // null: none
    PCSZ face;
    int tenths;
    bool outline;
    USHORT selection;
  } cases[] = {
      {nullptr, "System Proportional", 100, false, 0},
      {"12.Tms Rmn", "Tms Rmn", 120, false, 0},
      {"14.Helv.Bold.Italic", "Helv", 140, false, FATTR_SEL_BOLD | FATTR_SEL_ITALIC},
      {"11.Helv", "Helv", 113, true, 0},  // no 11-point bitmap: the outline at 11 points
      {"9.Nothing", "System Proportional", 100, false, 0},
      {"Helv", "System Proportional", 100, false, 0},
  };
  // The case without a parameter has to run first: the owner's parameter is replaced from case to
  // case but not removed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param ? c.param : "none");
    if (c.param) {
      ASSERT_TRUE(WinSetPresParam(owner, PP_FONTNAMESIZE, std::strlen(c.param) + 1,
                                  const_cast<char*>(c.param)));
    }
    HPS space = WinGetPS(owned);  // inherits the owner's parameter
    FONTMETRICS m{};
    ASSERT_TRUE(GpiQueryFontMetrics(space, sizeof m, &m));
    EXPECT_STREQ(m.szFacename, c.face);
    // For 11 points, 11 * 96 / 72 rounds to an em of 15 pixels, and 15 * 720 / 96 = 112.5 is
    // reported as 113.
    EXPECT_EQ(m.sNominalPointSize, c.tenths);
    EXPECT_EQ((m.fsDefn & FM_DEFN_OUTLINE) != 0, c.outline);
    EXPECT_EQ(m.fsSelection, c.selection);
    WinReleasePS(space);
  }
}

TEST_F(Fonts, TheDisplayReportsItsFontResolution)
{
  HDC hdc = GpiQueryDevice(hps);
  ASSERT_EQ(hdc, HDC_DISPLAY);
  LONG res[2] = {};
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 2, res));
  EXPECT_EQ(res[0], 96);
  EXPECT_EQ(res[1], 96);
  EXPECT_FALSE(DevQueryCaps(0x777, CAPS_HORIZONTAL_FONT_RES, 2, res));
  EXPECT_EQ(lastError(), PMERR_INVALID_HDC);

  nexa::sim::setFontResolution(120, 120);
  ASSERT_TRUE(DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 2, res));
  EXPECT_EQ(res[1], 120);
  FATTRS fat = request("Emblem");
  // hps was obtained at 96 dpi, but matching goes by the resolution now in force. At 96 dpi the
  // same face gives FONT_DEFAULT.
  EXPECT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fat), FONT_MATCH) << "Emblem has 120 dpi bitmaps";
  HPS fresh = WinGetPS(HWND_DESKTOP);
  FONTMETRICS m{};
  ASSERT_TRUE(GpiQueryFontMetrics(fresh, sizeof m, &m));
  EXPECT_EQ(m.sYDeviceRes, 120);
  // For the 10-point system font, (10 * 120 + 36) / 72 = 1236 / 72, cut to 17.
  EXPECT_EQ(m.lEmHeight, 17);
  WinReleasePS(fresh);
  nexa::sim::setFontResolution(96, 96);

  ASSERT_TRUE(WinReleasePS(hps));
  // hps still holds the released handle, so these calls show that a stale one is refused.
  EXPECT_FALSE(GpiQueryFontMetrics(hps, sizeof m, &m));
  EXPECT_EQ(lastError(), PMERR_INVALID_HPS);
  EXPECT_EQ(GpiQueryDevice(hps), 0u);
  hps = 0;
}

}  // namespace
