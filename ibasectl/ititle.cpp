// The title.
#include <ititle.hpp>

#include <iexchelp.hpp>
#include <iframe.hpp>
#include <ireslib.hpp>

#include <nexa/win.h>

#include <cstring>
#include <string>

namespace {

// Composes a frame's title from up to three pieces and takes it apart again. setTitleText() is the
// one writer: it sets the title bar's text, then the frame's window-list entry. No piece is
// stored; the getters split the title that currentTitle() reads back, and a setter for one piece
// reads the other two before the whole is written. Joining and splitting must therefore keep the
// same separator and colon rules. Colors go another way, through a table from area to presentation
// parameter and default color.
constexpr const char* source = "ititle";
constexpr const char* kSeparator = " - ";

struct AreaInfo {
  unsigned long presParam;
  IGUIColor::SysColor defaultColor;
};

// Indexed by ITitle::ColorArea, so the rows must stay in the order of that enumeration.
constexpr AreaInfo kAreas[] = {
    {PP_ACTIVECOLOR, IGUIColor::activeTitle},
    {PP_INACTIVECOLOR, IGUIColor::inactiveTitle},
    {PP_ACTIVETEXTFGNDCOLOR, IGUIColor::activeTitleText},
    {PP_INACTIVETEXTFGNDCOLOR, IGUIColor::inactiveTitleText},
    {PP_ACTIVETEXTBGNDCOLOR, IGUIColor::activeTitleTextBackground},
    {PP_INACTIVETEXTBGNDCOLOR, IGUIColor::inactiveTitleTextBackground},
    {PP_BORDERCOLOR, IGUIColor::titleBottom},
};

const AreaInfo& areaInfo(unsigned long area, const char* signature)
{
  // The parameter is unsigned, so a negative value arrives as a large number and is refused as
  // well; 6 is the last row.
  if (area > 6)
    ITHROWLIBRARYERROR(39, source, signature, IExceptionHelper::invalidParameter,
                       IException::recoverable);
  return kAreas[area];
}

// The pieces of a title: the object text up to the first " - "; after it
// the view text, which loses a last ":" followed only by digits, those
// digits being the view number.
struct Pieces {
  std::string object;
  std::string view;
  unsigned long number = 0;
};

// "Report - Draft:2" gives "Report", "Draft" and 2; "A - B - C:12" gives "A", "B - C" and 12.
// Without a separator the whole title is the object text.
Pieces split(const std::string& title)
{
  Pieces pieces;
  const std::size_t separator = title.find(kSeparator);
  if (separator == std::string::npos) {
    pieces.object = title;
    return pieces;
  }
  pieces.object = title.substr(0, separator);
  pieces.view = title.substr(separator + std::strlen(kSeparator));
  const std::size_t colon = pieces.view.rfind(':');
  if (colon == std::string::npos)
    return pieces;
  const std::string digits = pieces.view.substr(colon + 1);
  // A colon inside ordinary text stays: "Draft:2a" remains the view text as it is, with number 0.
  if (digits.find_first_not_of("0123456789") != std::string::npos)
    return pieces;
  // A colon with nothing after it is dropped too and counts as number 0.
  pieces.number = digits.empty() ? 0 : std::stoul(digits);
  pieces.view.resize(colon);
  return pieces;
}

}  // namespace

IWindowHandle ITitle::titleBarHwnd(IWindow* frame)
{
  const HWND bar = WinWindowFromID(frame->handle(), FID_TITLEBAR);
  if (!bar)
    ITHROWLIBRARYERROR(149, source, "titleBarHwnd(IWindow*)", IExceptionHelper::invalidRequest,
                       IException::recoverable);
  return bar;
}

ITitle::ITitle(IFrameWindow* frame, const char* objectText, const char* viewText,
               unsigned long viewNumber)
  : frame(frame)
{
  // The title bar is the frame's window, so it must outlive this object.
  setAutoDestroyWindow(false);
  startHandlingEventsFor(titleBarHwnd(frame));
  if (objectText)
    setTitleText(objectText, viewText, viewNumber);
}

ITitle::ITitle(IFrameWindow* frame, const IResourceId& objectText, const IResourceId& viewText,
               unsigned long viewNumber)
  : frame(frame)
{
  setAutoDestroyWindow(false);
  startHandlingEventsFor(titleBarHwnd(frame));
  const IString object = objectText.resourceLibrary().loadString(objectText.id());
  const IString view =
      viewText.id() ? viewText.resourceLibrary().loadString(viewText.id()) : IString();
  setTitleText(object, view, viewNumber);
}

ITitle::~ITitle() = default;

// Absent pieces leave no trace: "Report", "Draft" and 2 give "Report - Draft:2", while a null or
// empty view text and number 0 give just "Report".
ITitle& ITitle::setTitleText(const char* objectText, const char* viewText,
                             unsigned long viewNumber)
{
  if (!objectText || !*objectText)
    return *this;
  std::string title = objectText;
  if (viewText && *viewText)
    title += std::string(kSeparator) + viewText;
  if (viewNumber)
    title += ":" + std::to_string(viewNumber);
  setText(title.c_str());

  // A frame without a window-list entry has its title bar text set by now all the same.
  const HSWITCH entryHandle = WinQuerySwitchHandle(frame->handle(), 0);
  if (!entryHandle)
    return *this;
  SWCNTRL entry{};
  // Read first, so that writing the entry back changes its title and nothing else.
  WinQuerySwitchEntry(entryHandle, &entry);
  // A long title is cut, or padded, to 61 characters.
  if (title.size() >= MAXNAMEL)
    title.resize(MAXNAMEL + 1, ' ');
  std::memcpy(entry.szSwtitle, title.c_str(), title.size() + 1);
  WinChangeSwitchEntry(entryHandle, &entry);
  return *this;
}

ITitle& ITitle::setTitleText(const IResourceId& objectText, const IResourceId& viewText,
                             unsigned long viewNumber)
{
  const IString object = objectText.resourceLibrary().loadString(objectText.id());
  if (object.length() == 0)
    return *this;
  const IString view =
      viewText.id() ? viewText.resourceLibrary().loadString(viewText.id()) : IString();
  return setTitleText(object, view, viewNumber);
}

IString ITitle::currentTitle() const
{
  const LONG length = WinQueryWindowTextLength(titleBarHwnd(frame));
  if (length <= 0)
    return IString();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  // The call returns the number of characters copied; resizing to it drops the zeros left over.
  text.resize(static_cast<std::size_t>(
      WinQueryWindowText(frame->handle(), static_cast<LONG>(text.size()), text.data())));
  return IString(text.c_str());
}

IString ITitle::objectText() const
{
  return IString(split(static_cast<const char*>(currentTitle())).object.c_str());
}

IString ITitle::viewText() const
{
  return IString(split(static_cast<const char*>(currentTitle())).view.c_str());
}

unsigned long ITitle::viewNumber() const
{
  return split(static_cast<const char*>(currentTitle())).number;
}

ITitle& ITitle::setObjectText(const char* text)
{
  if (text && objectText() != IString(text))
    setTitleText(text, viewText(), viewNumber());
  return *this;
}

// An empty text removes the view: "Report - Draft" becomes "Report". setObjectText() has no such
// case, since setTitleText() ignores an empty object text.
ITitle& ITitle::setViewText(const char* text)
{
  if (viewText() != IString(text))
    setTitleText(objectText(), text, viewNumber());
  return *this;
}

// Number 0 takes the colon and digits away.
ITitle& ITitle::setViewNumber(unsigned long number)
{
  if (number != viewNumber())
    setTitleText(objectText(), viewText(), number);
  return *this;
}

ITitle& ITitle::setObjectText(const IResourceId& text)
{
  const IString loaded = text.resourceLibrary().loadString(text.id());
  if (loaded.length() != 0)
    setObjectText(static_cast<const char*>(loaded));
  return *this;
}

ITitle& ITitle::setViewText(const IResourceId& text)
{
  const IString loaded = text.resourceLibrary().loadString(text.id());
  // An empty resource string is ignored, so of the two forms only the string one can remove the
  // view text.
  if (loaded.length() != 0)
    setViewText(static_cast<const char*>(loaded));
  return *this;
}

IColor ITitle::color(ColorArea area) const
{
  const AreaInfo& info = areaInfo(area, "ITitle::color(ITitle::ColorArea) const");
  return IWindow::color(info.presParam, IGUIColor(info.defaultColor));
}

ITitle& ITitle::setColor(ColorArea area, const IColor& color)
{
  const AreaInfo& info = areaInfo(area, "ITitle::setColor(ITitle::ColorArea,const IColor&)");
  IWindow::setColor(info.presParam, color);
  return *this;
}
