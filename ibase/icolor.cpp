// Colours: the named colours, the packed RGB form, colour indexes, the system
// colours and the display's special colours.
#include <icolor.hpp>

#include <iexchelp.hpp>
#include <ihandle.hpp>
#include <iwindow.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

namespace {

constexpr const char* source = "icolor";

// Asks the display (a presentation space of the desktop window, released
// again before the caller looks at the answer) for a colour query.
LONG askDisplay(LONG (*query)(HPS, ULONG, LONG), LONG argument)
{
  // The space is released before the answer is returned, so a caller that raises an error for a
  // bad answer leaves no presentation space held.
  IWindow* desktop = IWindow::desktopWindow();
  IPresSpaceHandle space = desktop->presSpace();
  LONG answer = query(space, 0, argument);
  desktop->releasePresSpace(space);
  return answer;
}

// The RGB of a display colour index; -1 raises the window system's error for
// "GpiQueryRGBColor" at the given signature.
unsigned long displayRGB(long index, const char* signature)
{
  LONG rgb = askDisplay(GpiQueryRGBColor, static_cast<LONG>(index));
  // -1 can't be mistaken for a colour: packed white is 0xFFFFFF, which is positive in a LONG.
  if (rgb == -1) {
    ITHROWGUIERROR("GpiQueryRGBColor", source, signature, IExceptionHelper::invalidRequest,
                   IException::recoverable);
  }
  return static_cast<unsigned long>(rgb);
}

// The window system's index of a system colour: the enumerators map piece
// by piece, some pairs and one triple onto the same colour.
std::int32_t systemIndex(IGUIColor::SysColor color)
{
  // The results run without a gap from -50 for 0 to -10 for 45. Each enumerator that repeats its
  // predecessor's colour raises the offset of the later ranges by one: 3 and 4 both give -47, so 5
  // gives 5 - 51 = -46. The triple 37 to 39 raises it by two, from 53 to 55, so 40 gives -15. A
  // new enumerator in the middle would shift every range after it.
  const int n = color;
  if (n < 0 || n > 45) {
    ITHROWLIBRARYERROR(39, source, "IGUIColor::IGUIColor(SysColor)",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  }
  if (n <= 3)
    return n - 50;
  if (n == 4)
    return -47;
  if (n <= 8)
    return n - 51;
  if (n <= 10)
    return -42;
  if (n <= 15)
    return n - 52;
  if (n <= 17)
    return -36;
  if (n <= 36)
    return n - 53;
  if (n <= 39)
    return -16;
  return n - 55;
}

}  // namespace

IColor::IColor(Color color)
{
  struct Pure {
    Color color;
    unsigned long rgb;
  };
  // These colours have fixed RGB values and need no query to the display. Black is absent because
  // the members already start at zero.
  static constexpr Pure pure[] = {
      {white, 0xFFFFFF},       {Color::blue, 0x0000FF}, {Color::red, 0xFF0000}, {pink, 0xFF00FF},
      {Color::green, 0x00FF00}, {cyan, 0x00FFFF},        {yellow, 0xFFFF00}};
  for (const Pure& entry : pure) {
    if (entry.color == color) {
      setRGB(entry.rgb);
      return;
    }
  }
  // From darkGray (8) to paleGray (15) the enumerators equal the display's colour indexes, so the
  // value is passed on unconverted. Black and values out of range fall through and keep the zero
  // bytes.
  if (color >= darkGray && color <= paleGray)
    setRGB(displayRGB(color, "IColor::IColor(Color)"));
}

IColor& IColor::setRed(unsigned char red)
{
  redValue = red;
  return *this;
}

IColor& IColor::setGreen(unsigned char green)
{
  greenValue = green;
  return *this;
}

IColor& IColor::setBlue(unsigned char blue)
{
  blueValue = blue;
  return *this;
}

void IColor::setRGB(unsigned long rgb)
{
  // For 0x123456 this stores 0x12, 0x34 and 0x56; bits above the low 24 are ignored.
  redValue = static_cast<unsigned char>((rgb >> 16) & 0xFF);
  greenValue = static_cast<unsigned char>((rgb >> 8) & 0xFF);
  blueValue = static_cast<unsigned char>(rgb & 0xFF);
}

unsigned long IColor::rgbValue() const
{
  return (static_cast<unsigned long>(redValue) << 16) | (static_cast<unsigned long>(greenValue) << 8) |
         blueValue;
}

long IColor::index() const
{
  // White and black are answered with their fixed negative indexes, without asking the display.
  if (rgbValue() == 0xFFFFFF)
    return CLR_WHITE;
  if (rgbValue() == 0)
    return CLR_BLACK;
  LONG index = askDisplay(GpiQueryColorIndex, static_cast<LONG>(rgbValue()));
  if (index < 0 || index > 15) {
    ITHROWLIBRARYERROR(35, source, "IColor::index() const", IExceptionHelper::invalidRequest,
                       IException::recoverable);
  }
  return index;
}

IColor::Color IColor::value() const
{
  struct Pure {
    unsigned long rgb;
    Color color;
  };
  static constexpr Pure pure[] = {
      {0xFFFFFF, white},        {0x000000, black}, {0x0000FF, Color::blue}, {0xFF0000, Color::red},
      {0xFF00FF, pink},         {0x00FF00, Color::green}, {0x00FFFF, cyan}, {0xFFFF00, yellow}};
  for (const Pure& entry : pure) {
    if (entry.rgb == rgbValue())
      return entry.color;
  }
  // A colour that matches no entry exactly is named after the index that stands for it, so several
  // RGB values can give the same name.
  const long index = this->index();
  if (index == CLR_WHITE)
    return white;
  if (index == CLR_BLACK)
    return black;
  // Display indexes 1 to 6 lie one below their enumerators: index 1 is blue (2) and index 6 is
  // yellow (7). From 8 on both numberings agree. Indexes 0 and 7 have no name here and end in the
  // error.
  if (index >= 1 && index <= 6)
    return static_cast<Color>(index + 1);
  if (index >= 8 && index <= 15)
    return static_cast<Color>(index);
  ITHROWLIBRARYERROR(35, source, "IColor::value() const", IExceptionHelper::invalidRequest,
                     IException::recoverable);
  return black;
}

IGUIColor::IGUIColor(SysColor color) : sysColorIndex(systemIndex(color))
{
  setRGB(static_cast<unsigned long>(WinQuerySysColor(HWND_DESKTOP, sysColorIndex, 0)) & 0xFFFFFF);
}

long IGUIColor::index() const
{
  return sysColorIndex;
}

IGUIColor& IGUIColor::setColor(const IColor& color)
{
  // The table holds one pair, the index followed by its new RGB; the count passed below is 2
  // because it counts elements, not pairs.
  const LONG table[2] = {sysColorIndex, static_cast<LONG>(color.rgbValue())};
  if (!WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 2, table)) {
    ITHROWGUIERROR("WinSetSysColors", source, "IGUIColor::setColor(const IColor&)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

IDeviceColor::IDeviceColor(DeviceColor color) : deviceColorIndex(0)
{
  switch (color) {
    case defaultColor:
      deviceColorIndex = CLR_DEFAULT;
      // The default colour takes its RGB from the system's window text instead of the display's
      // colour table, hence the return before the query below.
      setRGB(IGUIColor(IGUIColor::windowText).rgbValue());
      return;
    case background: deviceColorIndex = CLR_BACKGROUND; break;
    case neutral: deviceColorIndex = CLR_NEUTRAL; break;
    default:
      ITHROWLIBRARYERROR(39, source, "IDeviceColor::IDeviceColor(DeviceColor)",
                         IExceptionHelper::invalidRequest, IException::recoverable);
  }
  setRGB(displayRGB(deviceColorIndex, "IDeviceColor::IDeviceColor(DeviceColor)"));
}

long IDeviceColor::index() const
{
  return deviceColorIndex;
}
