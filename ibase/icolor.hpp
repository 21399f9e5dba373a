// icolor.hpp: IColor, a colour as three intensity bytes, and the two colours
// whose index the window system fixes: IGUIColor (a system colour) and
// IDeviceColor (a special colour of the display).
//
// Windows, frames, menus and controls take and return colours as IColor when
// they set or query colour presentation parameters (rgbValue is the 4-byte
// form those take); drawing calls need a colour index (index()).
#ifndef ICOLOR_HPP
#define ICOLOR_HPP

#include <ibase.hpp>

#include <cstdint>

// The names of the sixteen colours. They live in a base of their own because
// IColor's accessors red(), green() and blue() hide three of them: write
// IColor::Color::red (IColor::paleGray works as it stands).
class IColorNames : public IBase {
public:
  enum Color {
    white = 0,
    black = 1,
    blue = 2,
    red = 3,
    pink = 4,
    green = 5,
    cyan = 6,
    yellow = 7,
    darkGray = 8,
    darkBlue = 9,
    darkRed = 10,
    darkPink = 11,
    darkGreen = 12,
    darkCyan = 13,
    brown = 14,
    paleGray = 15
  };
};

class IColor : public IColorNames {
public:
  // Black.
  IColor() = default;
  IColor(unsigned char red, unsigned char green, unsigned char blue)
      : redValue(red), greenValue(green), blueValue(blue)
  {
  }
  // The named colour; the eight dark ones as the display shows them (read
  // from its colour table); values above 15 give black.
  IColor(Color color);

  unsigned char red() const { return redValue; }
  unsigned char green() const { return greenValue; }
  unsigned char blue() const { return blueValue; }
  IColor& setRed(unsigned char red);
  IColor& setGreen(unsigned char green);
  IColor& setBlue(unsigned char blue);

  // (red << 16) | (green << 8) | blue.
  unsigned long rgbValue() const;
  // The Color this colour is; library error 35 when it is none.
  Color value() const;
  // The window system's colour index: -2 for white, -1 for black, else the
  // display's index 0 to 15 nearest to the colour (library error 35 when
  // the display answers none). Drawing with it shows one of the display's
  // 16 colours, not the colour itself: (0x12, 0x34, 0x56) draws as dark
  // blue. To draw the colour itself, put the presentation space in RGB mode
  // (GpiCreateLogColorTable with LCOLF_RGB, nexa/gpi.h) and pass
  // rgbValue(); until then WinFillRect and the Gpi colour calls refuse an
  // RGB value above 15 (they answer FALSE and draw nothing). In RGB mode
  // an index 0 to 15 is taken as an RGB value (near black); the negative
  // indexes (white, black, IGUIColor's) keep their colours.
  virtual long index() const;

protected:
  // Stores the three bytes of a packed RGB value.
  void setRGB(unsigned long rgb);

private:
  unsigned char redValue = 0;
  unsigned char greenValue = 0;
  unsigned char blueValue = 0;
};

// One of the window system's system colours: the index it stands for and the
// colour it had when the object was built.
class IGUIColor : public IColor {
public:
  // The names follow the system colours they read; several enumerators read
  // the same system colour (3 and 4, 9 and 10, 16 and 17, 37 to 39).
  enum SysColor {
    shadowHiliteBackground = 0,
    shadowHiliteForeground = 1,
    shadowText = 2,
    entryField = 3,
    entryFieldBackground = 4,
    menuDisabledText = 5,
    menuHiliteForeground = 6,
    menuHiliteBackground = 7,
    notebookPageBackground = 8,
    fieldBackground = 9,
    controlBackground = 10,
    buttonLight = 11,
    buttonMiddle = 12,
    buttonDark = 13,
    buttonDefault = 14,
    titleBottom = 15,
    shadow = 16,
    dropShadow = 17,
    iconText = 18,
    dialogBackground = 19,
    hiliteForeground = 20,
    hiliteBackground = 21,
    inactiveTitleTextBackground = 22,
    activeTitleTextBackground = 23,
    inactiveTitleText = 24,
    activeTitleText = 25,
    outputText = 26,
    windowStaticText = 27,
    scrollBar = 28,
    desktopBackground = 29,
    activeTitle = 30,
    inactiveTitle = 31,
    menuBackground = 32,
    windowBackground = 33,
    windowFrame = 34,
    menuText = 35,
    windowText = 36,
    titleText = 37,
    frameText = 38,
    captionText = 39,
    activeBorder = 40,
    inactiveBorder = 41,
    appWorkspace = 42,
    helpBackground = 43,
    helpText = 44,
    helpHilite = 45
  };

  // The system colour's index and its present RGB; values above 45 raise
  // library error 39.
  IGUIColor(SysColor color);

  long index() const override;
  // Changes this system colour for the whole system. This object keeps the
  // colour it was built with; a new IGUIColor of the same value reads the
  // new one.
  IGUIColor& setColor(const IColor& color);

private:
  std::int32_t sysColorIndex;
};

// One of the display's special colours.
class IDeviceColor : public IColor {
public:
  enum DeviceColor {
    defaultColor = 0,  // index -3: the window-text colour
    background = 1,    // index 0
    neutral = 2        // index 7
  };

  // Values above 2 raise library error 39.
  IDeviceColor(DeviceColor color);

  long index() const override;

private:
  std::int32_t deviceColorIndex;
};

#endif
