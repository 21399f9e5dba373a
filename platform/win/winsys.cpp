// System colours, the display's colour table and system values.
#include "win/winstate.hpp"

#include <nexa/gpi.h>
#include <nexa/sim.h>

#include <atomic>
#include <vector>

namespace nexa::win {
namespace {

// The system colours at start, from SYSCLR_SHADOWHILITEBGND (-50) up.
constexpr LONG kSystemColors[] = {
    0x808080, 0xFFFFFF, 0x808080, 0xFFFFFF,  // shadow hilite bgnd, fgnd, shadow text, entry field
    0x808080, 0xFFFFFF, 0x000080, 0xCCCCCC,  // menu disabled text, hilite, hilite bgnd, page bgnd
    0xCCCCCC, 0xFFFFFF, 0xCCCCCC, 0x808080,  // field bgnd, button light, middle, dark
    0x000000, 0x808080, 0x808080, 0xFFFFFF,  // button default, title bottom, shadow, icon text
    0xCCCCCC, 0xFFFFFF, 0x808080, 0xCCCCCC,  // dialog bgnd, hilite fgnd, hilite bgnd, inactive title text bgnd
    0x000080, 0x808080, 0xFFFFFF, 0x000000,  // active title text bgnd, inactive title text, active title text, output text
    0x000080, 0xEEEEEE, 0x4080A0, 0x000080,  // window static text, scroll bar, desktop, active title
    0xCCCCCC, 0xCCCCCC, 0xFFFFFF, 0x000000,  // inactive title, menu, window, window frame
    0x000000, 0x000000, 0xFFFFFF, 0xCCCCCC,  // menu text, window text, title text, active border
    0xCCCCCC, 0xFFFFE0, 0xFFFFFF, 0x000080,  // inactive border, app workspace, help bgnd, help text
    0x008080,                                // help hilite
};
static_assert(sizeof kSystemColors / sizeof kSystemColors[0] == SYSCLR_CSYSMAX - SYSCLR_CSYSMIN + 1);

// The display's colour table at start, indexes 0 to 15.
constexpr LONG kDisplayColors[16] = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

struct SysValue {
  LONG id;
  LONG value;
};
constexpr SysValue kSysValues[] = {
    {SV_CXSIZEBORDER, 4}, {SV_CXVSCROLL, 16},     {SV_CYHSCROLL, 16},      {SV_CYVSCROLLARROW, 16},
    {SV_CXHSCROLLARROW, 16}, {SV_CXBORDER, 1},    {SV_CYBORDER, 1},        {SV_CYVSLIDER, 14},
    {SV_CXHSLIDER, 14},   {SV_CXICON, 32},        {SV_CYICON, 32},         {SV_CXPOINTER, 32},
    {SV_CYPOINTER, 32},   {SV_CYTITLEBAR, 20},    {SV_CYMENU, 20},         {SV_CXDLGFRAME, 3},
    {SV_FIRSTSCROLLRATE, 400}, {SV_SCROLLRATE, 50}, {SV_KEYREPEATDELAY, 500}, {SV_KEYREPEATRATE, 50},
};

bool isSysColor(LONG index)
{
  return index >= SYSCLR_CSYSMIN && index <= SYSCLR_CSYSMAX;
}

}  // namespace

void initColors(Desktop& desk)
{
  std::copy(std::begin(kSystemColors), std::end(kSystemColors), desk.sysColors.begin());
  std::copy(std::begin(kDisplayColors), std::end(kDisplayColors), desk.palette.begin());
}

LONG rgbOfIndexLocked(LONG index)
{
  Desktop& desk = desktop();
  if (index >= 0 && index < static_cast<LONG>(desk.palette.size()))
    return desk.palette[index];
  if (isSysColor(index))
    return desk.sysColors[index - SYSCLR_CSYSMIN];
  switch (index) {
    case CLR_WHITE: return 0xFFFFFF;
    case CLR_BLACK: return 0x000000;
    case CLR_DEFAULT: return desk.sysColors[SYSCLR_WINDOWTEXT - SYSCLR_CSYSMIN];
    default: return -1;
  }
}

}  // namespace nexa::win

using namespace nexa::win;

LONG WinQuerySysColor(HWND, LONG clr, LONG)
{
  if (injectedFailure("WinQuerySysColor"))
    return -1;
  if (!isSysColor(clr)) {
    fail(PMERR_INVALID_COLOR_INDEX);
    return -1;
  }
  std::lock_guard lock(desktop().lock);
  return desktop().sysColors[clr - SYSCLR_CSYSMIN];
}

BOOL WinSetSysColors(HWND, ULONG flOptions, ULONG flFormat, LONG, ULONG cclrTable,
                     const LONG* pclrTable)
{
  if (injectedFailure("WinSetSysColors"))
    return FALSE;
  if (flOptions != 0 || flFormat != LCOLF_INDRGB) {
    fail(PMERR_INVALID_FLAG);
    return FALSE;
  }
  if (cclrTable == 0 || cclrTable % 2 || !pclrTable) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  for (ULONG i = 0; i < cclrTable; i += 2) {
    if (!isSysColor(pclrTable[i])) {
      fail(PMERR_INVALID_COLOR_INDEX);
      return FALSE;
    }
    if (pclrTable[i + 1] < 0 || pclrTable[i + 1] > 0xFFFFFF) {
      fail(PMERR_INVALID_RGB);
      return FALSE;
    }
  }
  std::vector<HWND> topLevel;
  {
    Desktop& desk = desktop();
    std::lock_guard lock(desk.lock);
    for (ULONG i = 0; i < cclrTable; i += 2)
      desk.sysColors[pclrTable[i] - SYSCLR_CSYSMIN] = pclrTable[i + 1];
    for (Window* w = desk.desktopWindow->firstChild; w; w = w->next)
      topLevel.push_back(w->handle.load());
  }
  ThreadState& me = self();
  for (HWND h : topLevel)
    sendMessage(me, h, WM_SYSCOLORCHANGE, flOptions, 0);
  return TRUE;
}

namespace {
std::atomic<ULONG> windowSystemVersion{45};
std::atomic<LONG> contextMenuKey{static_cast<LONG>(((KC_VIRTUALKEY | KC_SHIFT) << 16) | VK_F10)};
}  // namespace

ULONG WinQueryVersion(HAB)
{
  return windowSystemVersion.load();
}

namespace nexa::sim {
void setWindowSystemVersion(ULONG version)
{
  windowSystemVersion.store(version);
}

void setContextMenuKey(LONG value)
{
  contextMenuKey = value;
}
}  // namespace nexa::sim

LONG WinQuerySysValue(HWND, LONG iSysValue)
{
  if (injectedFailure("WinQuerySysValue"))
    return 0;
  if (iSysValue == SV_CONTEXTMENU)
    return contextMenuKey;
  for (const SysValue& entry : kSysValues) {
    if (entry.id == iSysValue)
      return entry.value;
  }
  fail(PMERR_INVALID_PARAMETER);
  return 0;
}
