// The clipboard: one per desktop, holding text (CF_TEXT) or nothing.
#include "win/winstate.hpp"

#include <nexa/sim.h>

namespace nexa::win {

// Shares one optional text per desktop between the Win query and the simulation's put, read and
// empty calls, each access holding the desktop's lock.
std::optional<std::string> clipboardText()
{
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  return desk.clipboardText;
}

void setClipboardText(std::string text)
{
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  desk.clipboardText = std::move(text);
}

}  // namespace nexa::win

BOOL WinQueryClipbrdFmtInfo(HAB, ULONG fmt, PULONG prgfFmtInfo)
{
  // An injected failure returns before prgfFmtInfo is written, leaving the caller's value as it
  // was.
  if (nexa::win::injectedFailure("WinQueryClipbrdFmtInfo"))
    return FALSE;
  const bool holdsText = fmt == CF_TEXT && nexa::win::clipboardText().has_value();
  if (prgfFmtInfo)
    *prgfFmtInfo = holdsText ? CFI_POINTER : 0;
  return holdsText;
}

namespace nexa::sim {

void putClipboardText(const char* text)
{
  // std::string cannot be built from null, so null still stores text; emptyClipboard is what
  // leaves none.
  win::setClipboardText(text ? text : "");
}

std::optional<std::string> clipboardText()
{
  return win::clipboardText();
}

void emptyClipboard()
{
  win::Desktop& desk = win::desktop();
  std::lock_guard lock(desk.lock);
  desk.clipboardText.reset();
}

}  // namespace nexa::sim
