// The editing core of single-line text fields.
#include "win/controls/editcore.hpp"

#include <algorithm>

namespace nexa::win {

std::string EditCore::selectedText() const
{
  return content.substr(selectionStart(), selectionEnd() - selectionStart());
}

bool EditCore::setText(std::string_view text)
{
  const std::string_view kept = text.substr(0, maximum);
  anchor = cursor = firstVisible = 0;
  if (kept == content)
    return false;
  content.assign(kept);
  changed = true;
  return true;
}

bool EditCore::setLimit(ULONG limit)
{
  maximum = limit;
  if (content.size() <= maximum)
    return false;
  content.resize(maximum);
  select(anchor, cursor);
  firstVisible = std::min(firstVisible, length());
  changed = true;
  return true;
}

void EditCore::select(ULONG anchorAt, ULONG cursorAt)
{
  anchor = std::min(anchorAt, length());
  cursor = std::min(cursorAt, length());
}

void EditCore::moveCursor(ULONG to, bool extend)
{
  cursor = std::min(to, length());
  if (!extend)
    anchor = cursor;
}

ULONG EditCore::replace(ULONG start, ULONG end, std::string_view with)
{
  start = std::min(start, length());
  end = std::clamp(end, start, length());
  const ULONG kept = length() - (end - start);
  const ULONG room = maximum > kept ? maximum - kept : 0;
  const std::string_view added = with.substr(0, room);
  if (start == end && added.empty())
    return 0;
  content.replace(start, end - start, added);
  select(anchor, cursor);
  firstVisible = std::min(firstVisible, length());
  changed = true;
  return static_cast<ULONG>(added.size());
}

bool EditCore::replaceSelection(std::string_view with)
{
  const ULONG start = selectionStart(), end = selectionEnd();
  const ULONG added = replace(start, end, with);
  if (start == end && added == 0)
    return false;
  anchor = cursor = start + added;
  return true;
}

bool EditCore::type(char character)
{
  if (!hasSelection() && !insertMode && cursor < length()) {
    content[cursor] = character;
    anchor = ++cursor;
    changed = true;
    return true;
  }
  return replaceSelection(std::string_view(&character, 1));
}

bool EditCore::deleteBackward()
{
  if (!hasSelection() && cursor > 0)
    anchor = cursor - 1;
  return replaceSelection({});
}

bool EditCore::deleteForward()
{
  if (!hasSelection() && cursor < length())
    anchor = cursor + 1;
  return replaceSelection({});
}

}  // namespace nexa::win
