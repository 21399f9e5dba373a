// The static class (predefined class 5): texts, group boxes, icons, bitmaps,
// filled rectangles and frames, by the kind in the low bits of the style.
#include "win/controls/controls.hpp"

#include <nexa/gpi.h>

namespace nexa::win {
namespace {

// Draws a static control and answers its messages. staticProc receives them and hands WM_PAINT to
// paint, which reads the kind from the window style on each call and picks a text, group box,
// image, fill or frame routine. The only state kept here is an image handle per window:
// SM_SETHANDLE writes it, SM_QUERYHANDLE and painting read it, and WM_DESTROY drops it. Text and
// colours are looked up at each paint, so a change needs only an invalidated window to show.
PerWindowState<LHANDLE>& images()
{
  static auto* states = new PerWindowState<LHANDLE>;  // never freed: statics of any thread
  return *states;
}

ULONG kindOf(HWND hwnd)
{
  return WinQueryWindowULong(hwnd, QWL_STYLE) & SS_KINDS;
}

// The colour a rectangle or frame kind is drawn in.
LONG kindColor(HWND hwnd, ULONG kind)
{
  switch (kind) {
    case SS_FGNDRECT:
    case SS_FGNDFRAME:
      return presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWFRAME);
    case SS_BKGNDRECT:
    case SS_BKGNDFRAME:
      return presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND);
    default:  // the halftone kinds, 0xB included
      return presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_BUTTONDARK);
  }
}

void drawText(HWND hwnd, HPS hps, RECTL rect, ULONG flags)
{
  const std::string text = windowText(hwnd);
  if (!WinIsWindowEnabled(hwnd))
    flags |= DT_HALFTONE;
  const LONG color = presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWSTATICTEXT);
  const LONG size = static_cast<LONG>(text.size());
  RECTL first = rect;
  // The query draws nothing and returns how many characters fit on the first line, working on a
  // copy so that rect stays whole. When all fit, as with an empty text, one call draws them and
  // vertical alignment still applies.
  if (!(flags & DT_WORDBREAK) ||
      WinDrawText(hps, size, text.c_str(), &first, 0, 0, flags | DT_QUERYEXTENT) >= size) {
    WinDrawText(hps, size, text.c_str(), &rect, color, 0, flags);
    return;
  }
  // A word-broken text longer than a line takes as many lines as fit, from
  // the top down.
  FONTMETRICS metrics{};
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  const LONG lineHeight = metrics.lMaxAscender + metrics.lMaxDescender;
  // Each line is drawn into the whole space left, so vertical centring or bottom alignment would
  // push it away from the top of that space.
  const ULONG lineFlags = flags & ~(DT_VCENTER | DT_BOTTOM);
  RECTL line = rect;
  // Coordinates grow upwards, so yTop moves down. With 50 units of height and lines of 16, the
  // space left is 50, 34, 18, then 2: three lines are drawn.
  for (LONG at = 0; at < size && line.yTop - line.yBottom >= lineHeight; line.yTop -= lineHeight) {
    const LONG used = WinDrawText(hps, size - at, text.c_str() + at, &line, color, 0, lineFlags);
    // With no characters taken, the same text would be repeated on the lines below.
    if (used <= 0)
      break;
    at += used;
  }
}

// A frame with the text in its top edge.
void paintGroupBox(HWND hwnd, HPS hps, const RECTL& rect)
{
  FONTMETRICS metrics{};
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  const LONG lineHeight = metrics.lMaxAscender + metrics.lMaxDescender;
  // The top edge runs through the middle of the label: with yTop 100 and a line height of 16 it
  // lies at 92, and the label spans 84 to 100.
  drawFrame(hps, RECTL{rect.xLeft, rect.yBottom, rect.xRight, rect.yTop - lineHeight / 2},
            presColor(hwnd, PP_BORDERCOLOR, SYSCLR_WINDOWFRAME));
  const std::string text = windowText(hwnd);
  if (text.empty())
    return;
  RECTL label{rect.xLeft + 4, rect.yTop - lineHeight, rect.xRight - 4, rect.yTop};
  RECTL extent = label;
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &extent, 0, 0,
              DT_MNEMONIC | DT_QUERYEXTENT);
  // Clears only the measured extent of the text, which interrupts the frame's edge there; it must
  // follow drawFrame and precede the text.
  WinFillRect(hps, &extent, presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND));
  drawText(hwnd, hps, label, DT_MNEMONIC);
}

void paint(HWND hwnd)
{
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  if (!hps)
    return;
  // Puts the space into RGB colour mode, so it comes before any drawing.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  const ULONG kind = style & SS_KINDS;
  switch (kind) {
    case SS_TEXT:
      WinFillRect(hps, &rect, presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND));
      // Only drawing flags pass; the kind and other window style bits must not reach WinDrawText.
      drawText(hwnd, hps, rect,
               style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_HALFTONE | DT_MNEMONIC |
                        DT_WORDBREAK));
      break;
    case SS_GROUPBOX:
      paintGroupBox(hwnd, hps, rect);
      break;
    case SS_ICON:
    case SS_BITMAP:
      // An icon's transparent pixels show the static's background.
      WinFillRect(hps, &rect, presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND));
      drawImage(hps, *images().at(hwnd), rect, kind == SS_ICON);
      break;
    case SS_FGNDRECT:
    case SS_HALFTONERECT:
    case SS_BKGNDRECT:
      WinFillRect(hps, &rect, kindColor(hwnd, kind));
      break;
    // Kinds not named above also end here, as frames in the halftone colour.
    default:
      drawFrame(hps, rect, kindColor(hwnd, kind));
      break;
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT staticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
    case WM_DESTROY:
      // Forgets the handle without deleting the image.
      images().erase(hwnd);
      return 0;
    case SM_SETHANDLE:
      *images().at(hwnd) = static_cast<LHANDLE>(mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case SM_QUERYHANDLE:
      return *images().at(hwnd);
    case WM_QUERYDLGCODE:
      return DLGC_STATIC;
    case WM_HITTEST:
      // The pointer passes through to the window beneath.
      return static_cast<MRESULT>(HT_TRANSPARENT);
    case WM_MATCHMNEMONIC: {
      const ULONG kind = kindOf(hwnd);
      // A group box draws its text with DT_MNEMONIC regardless of style, while a text needs the
      // style bit.
      const bool hasMnemonic = kind == SS_GROUPBOX ||
                               (kind == SS_TEXT && (WinQueryWindowULong(hwnd, QWL_STYLE) & DT_MNEMONIC));
      return hasMnemonic && matchesMnemonic(hwnd, mp1);
    }
    case WM_SETWINDOWPARAMS: {
      // A new text shows at once: the window is painted again.
      const auto* params = reinterpret_cast<const WNDPARAMS*>(mp1);
      const MRESULT done = WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (done && params && (params->fsStatus & WPM_TEXT))
        WinInvalidateRect(hwnd, nullptr, FALSE);
      return done;
    }
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace nexa::win
