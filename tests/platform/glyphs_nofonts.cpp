// Without its font files the display still draws: every character is a
// hollow box, and the standard error says which file is missing.
#include "winfixture.hpp"

#include <nexa/gpi.h>
#include <textink.hpp>

using namespace wintest;

namespace {

class MissingFonts : public WinTest {};

TEST_F(MissingFonts, CharactersAreHollowBoxesAndTheMissingFileIsNamed)
{
  HWND w = whiteWindow(60, 30);
  HPS hps = WinGetPS(w);
  const POINTL at{4, 10};
  const auto boxes = textink::characterBoxes(hps, at, "Hi x");
  testing::internal::CaptureStderr();
  EXPECT_EQ(GpiCharStringAt(hps, &at, 4, "Hi x"), GPI_OK);
  const std::string said = testing::internal::GetCapturedStderr();
  WinReleasePS(hps);
  EXPECT_NE(said.find("/no/such/font/folder/LiberationSans-Regular.ttf"), std::string::npos) << said;

  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(w, image));
  for (size_t k : {0u, 1u, 3u}) {
    const RECTL& box = boxes[k];
    // The frame's bottom edge lies on the baseline, one pixel in from each side.
    EXPECT_EQ(textink::inkIn(image, {box.xLeft + 1, at.y, box.xRight - 1, at.y + 1}, 0x000000u),
              box.xRight - box.xLeft - 2)
        << "box " << k;
  }
  EXPECT_EQ(textink::inkIn(image, boxes[2], 0x000000u), 0) << "a space is still blank";
}

}  // namespace
