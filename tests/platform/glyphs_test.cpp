// Text drawn with glyphs from font files: ink inside the character boxes of
// every catalogue face, the whole compared with a reference image, the mixes,
// clipping, underline, strike-out and the mnemonic underline.
#include "winfixture.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>
#include <textink.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace wintest;

namespace {

constexpr char kHello[] = "Hello, voskui";
constexpr LONG kLineHeight = 24;
const char* const kFaces[] = {"System Proportional", "System Monospaced", "Courier", "Helv",
                              "Tms Rmn",             "Times New Roman",   "Emblem"};
constexpr ULONG kWhite = 0xFFFFFF;
constexpr ULONG kBlack = 0x000000;

class TextDrawing : public WinTest {
 protected:
  // Makes `lcid` the first font the catalogue lists for `face`, with
  // emphasis, and the space's current font.
  static void selectFace(HPS hps, LONG lcid, const char* face, USHORT selection = 0)
  {
    FONTMETRICS listed{};
    LONG wanted = 1;
    GpiQueryFonts(hps, QF_PUBLIC, face, &wanted, sizeof listed, &listed);
    ASSERT_EQ(wanted, 1) << face;
    FATTRS fat{};
    fat.usRecordLength = sizeof fat;
    fat.fsSelection = selection;
    fat.lMatch = listed.lMatch;
    std::strncpy(fat.szFacename, face, sizeof fat.szFacename - 1);
    ASSERT_EQ(GpiCreateLogFont(hps, nullptr, lcid, &fat), FONT_MATCH) << face;
    ASSERT_TRUE(GpiSetCharSet(hps, lcid));
  }

  static nexa::sim::Image imageOf(HWND w)
  {
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(w, image));
    return image;
  }

  static FONTMETRICS metricsOf(HPS hps)
  {
    FONTMETRICS m{};
    EXPECT_TRUE(GpiQueryFontMetrics(hps, sizeof m, &m));
    return m;
  }
};

// Writes the differences of two images of one size: equal pixels faded,
// differing ones red.
void writeDifference(const nexa::sim::Image& got, const nexa::sim::Image& want, const std::string& path)
{
  nexa::sim::Image difference = got;
  for (size_t i = 0; i < got.pixels.size(); ++i) {
    const ULONG p = want.pixels[i];
    difference.pixels[i] = got.pixels[i] != p ? 0xFF0000
                                              : (((p >> 16 & 0xFF) + 3 * 0xFF) / 4) << 16 |
                                                    (((p >> 8 & 0xFF) + 3 * 0xFF) / 4) << 8 |
                                                    ((p & 0xFF) + 3 * 0xFF) / 4;
  }
  nexa::sim::writePng(difference, path.c_str());
}

TEST_F(TextDrawing, EveryFaceDrawsItsCharactersInsideTheirBoxesAsTheReferenceShows)
{
  const LONG cx = 200, cy = kLineHeight * static_cast<LONG>(std::size(kFaces));
  HWND w = whiteWindow(cx, cy);
  HPS hps = WinGetPS(w);
  std::vector<std::vector<RECTL>> lines;
  for (size_t i = 0; i < std::size(kFaces); ++i) {
    selectFace(hps, static_cast<LONG>(i + 1), kFaces[i]);
    const POINTL at{4, cy - kLineHeight * static_cast<LONG>(i + 1) + 7};
    lines.push_back(textink::characterBoxes(hps, at, kHello));
    ASSERT_EQ(GpiCharStringAt(hps, &at, static_cast<LONG>(std::strlen(kHello)), kHello), GPI_OK);
  }
  WinReleasePS(hps);
  const nexa::sim::Image image = imageOf(w);

  for (size_t i = 0; i < std::size(kFaces); ++i) {
    SCOPED_TRACE(kFaces[i]);
    int inBoxes = 0;
    for (size_t k = 0; k < lines[i].size(); ++k) {
      const int ink = textink::inkIn(image, lines[i][k], kBlack);
      inBoxes += ink;
      if (kHello[k] == ' ')
        EXPECT_EQ(ink, 0) << "no ink between the words";
      else
        EXPECT_GT(ink, 0) << "ink in the box of '" << kHello[k] << "'";
    }
    const RECTL line{0, cy - kLineHeight * static_cast<LONG>(i + 1), cx, cy - kLineHeight * static_cast<LONG>(i)};
    EXPECT_EQ(textink::inkIn(image, line, kBlack), inBoxes) << "no ink outside the character boxes";
  }

  // The whole against the reference image. Font packages of another version
  // may hint a glyph a pixel apart: up to 10 % of the reference's ink pixels
  // may differ. A failure writes the image drawn and the differences (red)
  // beside the test's temporary files; the image drawn becomes the new
  // reference when a person has looked at it.
  const std::string stem = ::testing::TempDir() + "text_" + std::to_string(getpid());
  nexa::sim::Image reference;
  ASSERT_TRUE(nexa::sim::readPng(VOSKUI_TEST_DATA "/text_reference.png", reference))
      << "no reference image; this run's is " << stem << ".png"
      << (nexa::sim::writePng(image, (stem + ".png").c_str()) ? "" : " (not written)");
  ASSERT_EQ(reference.width, image.width);
  ASSERT_EQ(reference.height, image.height);
  size_t inkPixels = 0, differing = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    inkPixels += reference.pixels[i] == kBlack;
    differing += reference.pixels[i] != image.pixels[i];
  }
  EXPECT_GT(inkPixels, 500u);
  if (differing * 10 > inkPixels) {
    nexa::sim::writePng(image, (stem + ".png").c_str());
    writeDifference(image, reference, stem + "_difference.png");
    ADD_FAILURE() << differing << " pixels differ from the reference (" << inkPixels
                  << " ink pixels); drawn: " << stem << ".png, differences: " << stem
                  << "_difference.png";
  }
}

TEST_F(TextDrawing, MixesAndClippingApplyToEveryInkPixel)
{
  const LONG cx = 80, cy = 24;
  const POINTL at{4, 7};
  const char text[] = "Mix it";
  const LONG count = static_cast<LONG>(std::strlen(text));
  HWND w = whiteWindow(cx, cy);
  HPS hps = WinGetPS(w);
  const LONG blue = GpiQueryRGBColor(hps, 0, CLR_BLUE);
  ASSERT_TRUE(GpiSetColor(hps, CLR_BLUE));
  GpiCharStringAt(hps, &at, count, text);
  const nexa::sim::Image overpainted = imageOf(w);
  ASSERT_GT(textink::inkIn(overpainted, {0, 0, cx, cy}, static_cast<ULONG>(blue)), 0);

  // XOR on white: every ink pixel turns white ^ blue, the rest stays; a
  // second XOR takes the text away again.
  const RECTL all{0, 0, cx, cy};
  WinFillRect(hps, &all, CLR_WHITE);
  ASSERT_TRUE(GpiSetMix(hps, FM_XOR));
  GpiCharStringAt(hps, &at, count, text);
  const nexa::sim::Image inverted = imageOf(w);
  for (size_t i = 0; i < inverted.pixels.size(); ++i)
    ASSERT_EQ(inverted.pixels[i], overpainted.pixels[i] == kWhite ? kWhite : (kWhite ^ blue)) << i;
  GpiCharStringAt(hps, &at, count, text);
  EXPECT_EQ(textink::inkIn(imageOf(w), all, kWhite), cx * cy);

  // Leave-alone draws nothing; overpaint through a clip region draws only
  // the ink inside it.
  ASSERT_TRUE(GpiSetMix(hps, FM_LEAVEALONE));
  GpiCharStringAt(hps, &at, count, text);
  EXPECT_EQ(textink::inkIn(imageOf(w), {0, 0, cx, cy}, static_cast<ULONG>(blue)), 0);
  ASSERT_TRUE(GpiSetMix(hps, FM_OVERPAINT));
  const RECTL left{0, 0, cx / 2, 10};
  HRGN clip = GpiCreateRegion(hps, 1, &left);
  GpiSetClipRegion(hps, clip, nullptr);
  GpiCharStringAt(hps, &at, count, text);
  WinReleasePS(hps);
  const nexa::sim::Image clipped = imageOf(w);
  for (ULONG row = 0; row < clipped.height; ++row) {
    for (ULONG x = 0; x < clipped.width; ++x) {
      const LONG y = cy - 1 - static_cast<LONG>(row);
      const bool inside = static_cast<LONG>(x) < left.xRight && y < left.yTop;
      ASSERT_EQ(clipped.at(x, row), inside ? overpainted.at(x, row) : kWhite) << x << "," << y;
    }
  }
}

// The row of an image (window coordinates) inked from x to xEnd.
bool rowInked(const nexa::sim::Image& image, LONG y, LONG x, LONG xEnd)
{
  return textink::inkIn(image, {x, y, xEnd, y + 1}, kBlack) == xEnd - x;
}

TEST_F(TextDrawing, UnderlineStrikeOutAndTheMnemonicAreLines)
{
  const LONG cx = 120, cy = 60;
  HWND w = whiteWindow(cx, cy);
  HPS hps = WinGetPS(w);
  const char text[] = "Fun";
  const LONG count = 3;

  selectFace(hps, 1, "Helv", FATTR_SEL_UNDERSCORE);
  FONTMETRICS m = metricsOf(hps);
  const POINTL under{4, 45};
  auto boxes = textink::characterBoxes(hps, under, text);
  GpiCharStringAt(hps, &under, count, text);
  selectFace(hps, 2, "Helv", FATTR_SEL_STRIKEOUT);
  const POINTL struck{4, 25};
  GpiCharStringAt(hps, &struck, count, text);
  const LONG end = boxes.back().xRight;

  selectFace(hps, 3, "Helv");
  const POINTL mnemonic{4, 5};
  boxes = textink::characterBoxes(hps, mnemonic, text);
  {
    std::lock_guard lock(nexa::win::desktop().lock);
    nexa::win::PresSpace* ps = nexa::win::findSpaceLocked(hps);
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(nexa::win::drawTextLocked(hps, *ps, mnemonic, text, count, 0, 1));
  }
  WinReleasePS(hps);
  const nexa::sim::Image image = imageOf(w);

  EXPECT_TRUE(rowInked(image, under.y - m.lUnderscorePosition, under.x, end)) << "underline";
  EXPECT_EQ(textink::inkIn(image, {end, 0, cx, cy}, kBlack), 0) << "lines end with the text";
  EXPECT_TRUE(rowInked(image, struck.y + m.lStrikeoutPosition, struck.x, end)) << "strike-out";
  // The mnemonic's line keeps a row of paper under the baseline, however
  // close to it the font sets its underscore.
  const LONG below = mnemonic.y - std::max<LONG>(m.lUnderscorePosition, 2);
  EXPECT_TRUE(rowInked(image, below, boxes[1].xLeft, boxes[1].xRight)) << "under the 'u'";
  EXPECT_EQ(textink::inkIn(image, {boxes[1].xLeft, below + 1, boxes[1].xRight, mnemonic.y}, kBlack), 0)
      << "paper between the 'u' and its line";
  EXPECT_EQ(textink::inkIn(image, {boxes[0].xLeft, below, boxes[0].xRight, below + 1}, kBlack), 0);
  EXPECT_EQ(textink::inkIn(image, {boxes[2].xLeft, below, boxes[2].xRight, below + 1}, kBlack), 0);
}

TEST_F(TextDrawing, OutlineGlyphsScaleWithTheCharacterBox)
{
  // The ink of "H" in the Helv outline font drawn with character boxes of
  // 20 by 20, 40 by 40 and 40 by 20 pixels.
  struct Case {
    LONG cx, cy;
  } const cases[] = {{20, 20}, {40, 40}, {40, 20}};
  RECTL bounds[3];
  for (size_t i = 0; i < std::size(cases); ++i) {
    HWND w = whiteWindow(80, 60);
    HPS hps = WinGetPS(w);
    FATTRS fat{};
    fat.usRecordLength = sizeof fat;
    fat.fsFontUse = FATTR_FONTUSE_OUTLINE;
    std::strcpy(fat.szFacename, "Helv");
    ASSERT_EQ(GpiCreateLogFont(hps, nullptr, 1, &fat), FONT_MATCH);
    GpiSetCharSet(hps, 1);
    const SIZEF box{cases[i].cx << 16, cases[i].cy << 16};
    GpiSetCharBox(hps, &box);
    const POINTL at{4, 15};
    const auto cell = textink::characterBoxes(hps, at, "H")[0];
    GpiCharStringAt(hps, &at, 1, "H");
    WinReleasePS(hps);
    const nexa::sim::Image image = imageOf(w);
    bounds[i] = textink::inkBounds(image, kBlack);
    EXPECT_EQ(textink::inkIn(image, cell, kBlack), textink::inkIn(image, {0, 0, 80, 60}, kBlack))
        << "inside its box at " << cases[i].cx << " by " << cases[i].cy;
    WinDestroyWindow(w);
  }
  auto width = [](const RECTL& r) { return r.xRight - r.xLeft; };
  auto height = [](const RECTL& r) { return r.yTop - r.yBottom; };
  EXPECT_NEAR(height(bounds[1]), 2 * height(bounds[0]), 2);
  EXPECT_NEAR(width(bounds[1]), 2 * width(bounds[0]), 2);
  EXPECT_EQ(height(bounds[2]), height(bounds[0])) << "a wider box widens only";
  EXPECT_NEAR(width(bounds[2]), width(bounds[1]), 2);
}

}  // namespace
