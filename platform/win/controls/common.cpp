// What several control classes share: colours, texts, mnemonics and the
// keys of an entry-field part.
#include "win/controls/controls.hpp"

#include <nexa/gpi.h>

#include <cctype>

namespace nexa::win {

// The presentation parameter counts only when the query returns exactly four bytes; otherwise the
// system colour stands in. The mask leaves a plain RGB value without its top byte.
LONG presColor(HWND hwnd, ULONG id, LONG systemColor)
{
  ULONG rgb = 0;
  if (WinQueryPresParam(hwnd, id, 0, nullptr, sizeof rgb, &rgb, 0) == sizeof rgb)
    return static_cast<LONG>(rgb & 0xFFFFFF);
  return WinQuerySysColor(HWND_DESKTOP, systemColor, 0);
}

void drawImage(HPS hps, ULONG image, const RECTL& rect, bool icon)
{
  BITMAPINFOHEADER size{sizeof size, 0, 0, 0, 0};
  if (!icon) {
    if (!GpiQueryBitmapParameters(image, &size))
      return;
    // GpiWCBitBlt takes the target's corners as inclusive but the source's as exclusive, so only
    // the target loses one.
    const POINTL points[] = {{rect.xLeft, rect.yBottom}, {rect.xRight - 1, rect.yTop - 1}, {0, 0},
                             {size.cx, size.cy}};
    GpiWCBitBlt(hps, image, 4, points, ROP_SRCCOPY, BBO_IGNORE);
    return;
  }
  POINTERINFO info{};
  if (!WinQueryPointerInfo(image, &info) || !GpiQueryBitmapParameters(info.hbmPointer, &size))
    return;
  // A pointer's mask bitmap holds two images, the AND mask above the XOR mask: a 32 by 64 bitmap
  // gives a 32 by 32 icon.
  const LONG cx = size.cx, cy = size.cy / 2;
  const LONG foreground = GpiQueryColor(hps), background = GpiQueryBackColor(hps);
  // One-bit masks are drawn in the space's own colours, so set bits must give white and clear bits
  // black for the raster operations below to work.
  GpiSetColor(hps, CLR_WHITE);
  GpiSetBackColor(hps, CLR_BLACK);
  auto copy = [&](HBITMAP from, LONG sourceBottom, LONG rop) {
    const POINTL points[] = {{rect.xLeft, rect.yBottom}, {rect.xRight - 1, rect.yTop - 1},
                             {0, sourceBottom}, {cx, sourceBottom + cy}};
    GpiWCBitBlt(hps, from, 4, points, rop, BBO_IGNORE);
  };
  // The order matters: AND blackens the icon's shape, OR puts the colours into it, XOR comes last.
  // AND 1 with XOR 0 keeps the target's pixel, AND 1 with XOR 1 inverts it.
  copy(info.hbmPointer, cy, ROP_SRCAND);
  if (info.hbmColor)
    copy(info.hbmColor, 0, ROP_SRCPAINT);
  copy(info.hbmPointer, 0, ROP_SRCINVERT);
  GpiSetColor(hps, foreground);
  GpiSetBackColor(hps, background);
}

void drawFrame(HPS hps, const RECTL& rect, LONG rgb)
{
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom)
    return;
  // The value is an RGB value whatever colour mode the space is in.
  const auto color = static_cast<ULONG>(rgb) & 0xFFFFFFu;
  // Four strips one unit thick, all inside the rectangle, whose right and top are exclusive.
  const RECTL edges[] = {{rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + 1},
                         {rect.xLeft, rect.yTop - 1, rect.xRight, rect.yTop},
                         {rect.xLeft, rect.yBottom, rect.xLeft + 1, rect.yTop},
                         {rect.xRight - 1, rect.yBottom, rect.xRight, rect.yTop}};
  for (const RECTL& edge : edges)
    fillRgb(hps, edge, color);
}

// The mark has a fixed size around the rectangle's centre and isn't clipped to it. Pointing right
// from centre (10, 10), the columns at x 8 to 11 are 7, 5, 3 and 1 high.
void drawArrowMark(HPS hps, const RECTL& rect, Toward toward, LONG rgb)
{
  const LONG cx = (rect.xLeft + rect.xRight) / 2, cy = (rect.yBottom + rect.yTop) / 2;
  // Four lines across the way it points, shorter toward its tip.
  for (LONG i = 0; i < 4; ++i) {
    RECTL line{};
    switch (toward) {
      case Toward::right: line = {cx - 2 + i, cy - 3 + i, cx - 1 + i, cy + 4 - i}; break;
      case Toward::left: line = {cx + 1 - i, cy - 3 + i, cx + 2 - i, cy + 4 - i}; break;
      case Toward::up: line = {cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i}; break;
      case Toward::down: line = {cx - 3 + i, cy + 1 - i, cx + 4 - i, cy + 2 - i}; break;
    }
    fillRgb(hps, line, static_cast<ULONG>(rgb));
  }
}

std::string windowText(HWND hwnd)
{
  // One more for the terminating zero, which the resize to the copied length drops again.
  std::string text(static_cast<size_t>(WinQueryWindowTextLength(hwnd)) + 1, '\0');
  text.resize(static_cast<size_t>(WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data())));
  return text;
}

char mnemonicOf(HWND hwnd)
{
  const std::string text = windowText(hwnd);
  const size_t tilde = text.find('~');
  // "Sa~ve" gives 'v'; a tilde at the very end gives 0.
  return tilde == std::string::npos || tilde + 1 >= text.size() ? 0 : text[tilde + 1];
}

bool matchesMnemonic(HWND hwnd, MPARAM character)
{
  // A window that cannot take the focus now has no mnemonic to answer to.
  if (!WinIsWindowVisible(hwnd) || !WinIsWindowEnabled(hwnd))
    return false;
  const char mnemonic = mnemonicOf(hwnd);
  const auto wanted = static_cast<unsigned char>(character & 0xFFu);
  // Without the test for 0, a character of 0 would match a window that has no mnemonic.
  return mnemonic != 0 && std::toupper(static_cast<unsigned char>(mnemonic)) == std::toupper(wanted);
}

namespace {

MRESULT partKeyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == WM_CHAR)
    if (HWND owner = WinQueryWindow(hwnd, QW_OWNER); owner && WinSendMsg(owner, WM_PARTKEY, mp1, mp2))
      return TRUE;
  // Calls the entry field's procedure directly, so the part must be an entry field.
  return entryFieldProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void offerPartKeys(HWND part)
{
  if (part)
    WinSubclassWindow(part, partKeyProc);
}

}  // namespace nexa::win
