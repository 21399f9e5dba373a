// Colours: named colours from the display, colour indexes, the system-colour
// mapping and the display's special colours.
#include "wincorefix.hpp"

#include <icolor.hpp>
#include <iexcept.hpp>

#include <nexa/gpi.h>
#include <nexa/sim.h>

using namespace wincore;

namespace {

// The library error id an exception carries (0 when none was raised).
template <class Action>
unsigned long libraryError(Action action)
{
  // Only IException and classes derived from it are turned into an id; an exception of another
  // type passes through and fails the calling test.
  try {
    action();
  } catch (const IException& exception) {
    return exception.errorId();
  }
  return 0;
}

TEST_F(WindowCore, SystemColoursMapPieceByPiece)
{
  // Each enumerator with the system colour index it reads.
  const long expected[46] = {
      -50, -49, -48, -47, -47, -46, -45, -44, -43, -42, -42, -41, -40, -39, -38, -37,
      -36, -36, -35, -34, -33, -32, -31, -30, -29, -28, -27, -26, -25, -24, -23, -22,
      -21, -20, -19, -18, -17, -16, -16, -16, -15, -14, -13, -12, -11, -10};
  // The mapping is no fixed offset: n - 50 holds only for enumerators 0 to 3. Enumerator 4 repeats
  // -47, 10 repeats -42, 17 repeats -36, and 37 to 39 share -16, so 46 enumerators read 41
  // different indexes.
  for (int n = 0; n < 46; ++n) {
    IGUIColor color(static_cast<IGUIColor::SysColor>(n));
    EXPECT_EQ(color.index(), expected[n]) << "enumerator " << n;
    EXPECT_EQ(long(color.rgbValue()), WinQuerySysColor(HWND_DESKTOP, expected[n], 0)) << n;
  }
  // 46 is the first value past the table. The constructor itself must raise, since nothing is
  // asked of the temporary object; the device colours reject 3 with the same id.
  EXPECT_EQ(libraryError([] { IGUIColor(static_cast<IGUIColor::SysColor>(46)); }), 39u);
  EXPECT_EQ(libraryError([] { IDeviceColor(static_cast<IDeviceColor::DeviceColor>(3)); }), 39u);
}

TEST_F(WindowCore, NamedColoursAndTheirIndexes)
{
  struct Case {
    IColor::Color name;
    unsigned long rgb;
    long index;
  } cases[] = {
      {IColor::white, 0xFFFFFF, CLR_WHITE},      {IColor::black, 0, CLR_BLACK},
      {IColor::Color::blue, 0x0000FF, CLR_BLUE}, {IColor::Color::red, 0xFF0000, CLR_RED},
      {IColor::pink, 0xFF00FF, CLR_PINK},        {IColor::Color::green, 0x00FF00, CLR_GREEN},
      {IColor::cyan, 0x00FFFF, CLR_CYAN},        {IColor::yellow, 0xFFFF00, CLR_YELLOW},
      {IColor::darkGray, 0x808080, 8},           {IColor::darkBlue, 0x000080, 9},
      {IColor::darkRed, 0x800000, 10},           {IColor::darkPink, 0x800080, 11},
      {IColor::darkGreen, 0x008000, 12},         {IColor::darkCyan, 0x008080, 13},
      {IColor::brown, 0x808000, 14},             {IColor::paleGray, 0xCCCCCC, 15},
  };
  // Each name is checked in three directions: to its RGB value, to its index, and back from the
  // object to the same name.
  for (const Case& k : cases) {
    IColor color(k.name);
    EXPECT_EQ(color.rgbValue(), k.rgb) << k.name;
    EXPECT_EQ(color.index(), k.index) << k.name;
    EXPECT_EQ(color.value(), k.name) << k.name;
  }
  // Unlike an unknown system colour, an unknown colour name raises nothing and reads as RGB 0.
  EXPECT_EQ(IColor(static_cast<IColor::Color>(16)).rgbValue(), 0u);
  // Red is the high byte: 1 * 65536 + 2 * 256 + 3 = 66051.
  EXPECT_EQ(IColor(1, 2, 3).rgbValue(), 66051u);
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u) << "every borrowed space was given back";

  nexa::sim::startCallLog();
  // The log starts just before these two lines, so it holds only the calls they cause. Pure white
  // and black must get their indexes without a system call.
  EXPECT_EQ(IColor(255, 255, 255).index(), -2);
  EXPECT_EQ(IColor(0, 0, 0).index(), -1);
  EXPECT_TRUE(nexa::sim::stopCallLog().empty()) << "white and black ask nothing";
}

TEST_F(WindowCore, ADisplayThatShowsPaleGrayAsAPureColourNamesThatColour)
{
  // The entry must change before the colour is built, because the constructor takes the RGB value
  // from the display. The name given back then follows that value, not the name passed in.
  nexa::sim::setDisplayColor(CLR_PALEGRAY, 0x00FF00);
  IColor paleGray(IColor::paleGray);
  EXPECT_EQ(paleGray.rgbValue(), 0x00FF00u);
  EXPECT_EQ(paleGray.value(), IColor::Color::green);
}

TEST_F(WindowCore, ColoursWithoutAName)
{
  IColor nearWhite(250, 250, 250);  // nearest display entry: the background, index 0
  EXPECT_EQ(nearWhite.index(), 0);
  // Index 0 has no colour name, and 250, 250, 250 is not a pure colour either, so value() has
  // nothing to return.
  EXPECT_EQ(libraryError([&] { nearWhite.value(); }), 35u);
  IColor teal(0, 120, 120);
  // Not an exact match: green and blue are 8 below the 128 of dark cyan, whose name the colour
  // still gets.
  EXPECT_EQ(teal.value(), IColor::darkCyan);

  IGUIColor desktop(IGUIColor::desktopBackground);  // not a pure colour
  EXPECT_EQ(libraryError([&] { desktop.value(); }), 35u);
  IGUIColor window(IGUIColor::windowBackground);  // white
  EXPECT_EQ(window.value(), IColor::white);

  IDeviceColor background(IDeviceColor::background);
  EXPECT_EQ(background.index(), 0);
  EXPECT_EQ(background.value(), IColor::white) << "its RGB is white, a pure colour";
  IDeviceColor neutral(IDeviceColor::neutral);
  EXPECT_EQ(neutral.index(), 7);
  EXPECT_EQ(neutral.rgbValue(), 0u);
  IDeviceColor defaultColor(IDeviceColor::defaultColor);
  EXPECT_EQ(defaultColor.index(), -3);
  EXPECT_EQ(defaultColor.rgbValue(), IGUIColor(IGUIColor::windowText).rgbValue());
  // With 0x123456 as background the RGB value no longer names a pure colour, and index 0 gives no
  // name. The object is built inside the lambda so that it reads the changed entry.
  nexa::sim::setDisplayColor(CLR_BACKGROUND, 0x123456);
  EXPECT_EQ(libraryError([] { IDeviceColor(IDeviceColor::background).value(); }), 35u);
}

TEST_F(WindowCore, ChangingASystemColourTellsTheTopLevelWindows)
{
  IWindow top(makeWindow());
  IGUIColor menu(IGUIColor::menuBackground);
  const unsigned long before = menu.rgbValue();
  // Clears the flag first, so that finding it set at the end proves that the colour change set it.
  top.setLayoutDistorted(0, IWindow::layoutColorChanged);
  nexa::sim::startSpy(top.handle());
  menu.setColor(IColor(1, 2, 3));
  auto received = nexa::sim::stopSpy(top.handle());
  // Stops the test here if the count is wrong, because the next line indexes the first message.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].msg, WM_SYSCOLORCHANGE);
  EXPECT_EQ(menu.rgbValue(), before) << "the object keeps the colour it was built with";
  // A new object is needed to see the change, as the old one does not read the system colour
  // again.
  EXPECT_EQ(IGUIColor(IGUIColor::menuBackground).rgbValue(), 0x010203u);
  EXPECT_TRUE(top.isLayoutDistorted(IWindow::layoutColorChanged));

  nexa::sim::failNextCall("WinSetSysColors", 0, NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_PARAMETER));
  EXPECT_THROW(menu.setColor(IColor(4, 5, 6)), IAccessError);
}

}  // namespace
