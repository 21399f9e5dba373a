// Text in a double-byte process (code page 932): a lead byte and its trail
// byte are one character, drawn across both bytes' cells; a character no
// font has, a byte the code page leaves undefined and a lead byte at the end
// of the text are hollow boxes, and nothing past the text is read.
#include "winfixture.hpp"

#include <nexa/gpi.h>
#include <textink.hpp>

#include <cstring>
#include <memory>

using namespace wintest;

namespace {

constexpr ULONG kBlack = 0x000000;

class DoubleByteText : public WinTest {};

// A hollow box in the cell from x that is `cell` wide: its frame inked from
// the baseline to the lower-case ascent, its inside blank.
void expectHollowBox(const nexa::sim::Image& image, LONG x, LONG cell, LONG baseline, LONG top)
{
  const LONG left = x + 1, right = x + cell - 1;
  EXPECT_EQ(textink::inkIn(image, {left, baseline, right, baseline + 1}, kBlack), right - left)
      << "bottom edge";
  EXPECT_EQ(textink::inkIn(image, {left, baseline + top - 1, right, baseline + top}, kBlack),
            right - left)
      << "top edge";
  EXPECT_EQ(textink::inkIn(image, {left, baseline, left + 1, baseline + top}, kBlack), top) << "left edge";
  EXPECT_EQ(textink::inkIn(image, {left + 1, baseline + 1, right - 1, baseline + top - 1}, kBlack), 0)
      << "inside";
}

TEST_F(DoubleByteText, PairsDrawAsOneCharacterAndUnknownOnesAsHollowBoxes)
{
  HWND w = whiteWindow(120, 30);
  HPS hps = WinGetPS(w);
  FONTMETRICS m{};
  ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof m, &m));
  // "A", the ideograph for "sun" (no font file here has it), 0xA0 (undefined
  // in code page 932), "B", and a lead byte whose trail byte is cut off. The
  // text lives in a block of exactly its length.
  const unsigned char bytes[] = {'A', 0x93, 0xFA, 0xA0, 'B', 0x88};
  const LONG count = sizeof bytes;
  auto text = std::make_unique<char[]>(count);
  std::memcpy(text.get(), bytes, count);
  const POINTL at{4, 10};
  ASSERT_EQ(GpiCharStringAt(hps, &at, count, text.get()), GPI_OK);
  LONG widths[256] = {};
  GpiQueryWidthTable(hps, 0, 256, widths);
  WinReleasePS(hps);
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(w, image));

  LONG x = at.x;
  auto cellOf = [&](std::initializer_list<unsigned char> character) {
    LONG cell = 0;
    for (unsigned char byte : character)
      cell += widths[byte];
    const RECTL box{x, at.y - m.lMaxDescender, x + cell, at.y + m.lMaxAscender};
    x += cell;
    return box;
  };
  const RECTL a = cellOf({'A'}), sun = cellOf({0x93, 0xFA}), undefined = cellOf({0xA0}),
              b = cellOf({'B'}), cut = cellOf({0x88});
  EXPECT_GT(textink::inkIn(image, a, kBlack), 0);
  EXPECT_GT(textink::inkIn(image, b, kBlack), 0);
  {
    SCOPED_TRACE("the pair");
    expectHollowBox(image, sun.xLeft, sun.xRight - sun.xLeft, at.y, m.lLowerCaseAscent);
  }
  {
    SCOPED_TRACE("the undefined byte");
    expectHollowBox(image, undefined.xLeft, undefined.xRight - undefined.xLeft, at.y, m.lLowerCaseAscent);
  }
  {
    SCOPED_TRACE("the lead byte at the end");
    expectHollowBox(image, cut.xLeft, cut.xRight - cut.xLeft, at.y, m.lLowerCaseAscent);
  }
  EXPECT_EQ(textink::inkIn(image, {x, 0, 120, 30}, kBlack), 0) << "nothing past the text";
}

}  // namespace
