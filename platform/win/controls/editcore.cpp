// The editing core of single-line text fields.
#include "win/controls/editcore.hpp"

#include "win/controls/mletext.hpp"

#include <algorithm>

namespace nexa::win {

template <class Content>
void BasicEditCore<Content>::change(ULONG start, ULONG count, std::string_view with)
{
  // The record is taken before the text is replaced, since the removed bytes can be read only from
  // the old text. Anchor, cursor and firstVisible are left alone, so a caller that shortens the
  // text must bring them back within it.
  last.start = start;
  last.removed = content.substr(start, count);
  last.added = static_cast<ULONG>(with.size());
  content.replace(start, count, with);
  changed = true;
}

template <class Content>
std::string BasicEditCore<Content>::selectedText() const
{
  return content.substr(selectionStart(), selectionEnd() - selectionStart());
}

template <class Content>
bool BasicEditCore<Content>::setText(std::string_view text)
{
  const std::string_view kept = text.substr(0, maximum);
  anchor = cursor = firstVisible = 0;
  // An equal text still moves the cursor and the view to the start, but leaves lastEdit and the
  // changed flag as they were.
  if (kept == content)
    return false;
  change(0, length(), kept);
  return true;
}

template <class Content>
bool BasicEditCore<Content>::setLimit(ULONG limit)
{
  maximum = limit;
  if (content.size() <= maximum)
    return false;
  change(maximum, length() - maximum, {});
  select(anchor, cursor);
  firstVisible = std::min(firstVisible, length());
  return true;
}

template <class Content>
void BasicEditCore<Content>::select(ULONG anchorAt, ULONG cursorAt)
{
  anchor = std::min(anchorAt, length());
  cursor = std::min(cursorAt, length());
}

template <class Content>
void BasicEditCore<Content>::moveCursor(ULONG to, bool extend)
{
  cursor = std::min(to, length());
  if (!extend)
    anchor = cursor;
}

template <class Content>
ULONG BasicEditCore<Content>::replace(ULONG start, ULONG end, std::string_view with)
{
  start = std::min(start, length());
  end = std::clamp(end, start, length());
  const ULONG kept = length() - (end - start);
  // Room counts what the removal frees: with limit 10 and 8 bytes of text, replacing 2 to 4 keeps
  // 6, so "abcdef" goes in as "abcd" and the answer is 4.
  const ULONG room = maximum > kept ? maximum - kept : 0;
  const std::string_view added = with.substr(0, room);
  if (start == end && added.empty())
    return 0;
  change(start, end - start, added);
  select(anchor, cursor);
  firstVisible = std::min(firstVisible, length());
  return static_cast<ULONG>(added.size());
}

template <class Content>
bool BasicEditCore<Content>::replaceSelection(std::string_view with)
{
  const ULONG start = selectionStart(), end = selectionEnd();
  const ULONG added = replace(start, end, with);
  // A pure deletion also adds 0 bytes; only with an empty range does 0 mean that nothing changed.
  if (start == end && added == 0)
    return false;
  anchor = cursor = start + added;
  return true;
}

template <class Content>
bool BasicEditCore<Content>::type(char character)
{
  // Overwriting keeps the length, so it works even in a text at its limit; at the end of the text
  // the character is inserted instead.
  if (!hasSelection() && !insertMode && cursor < length()) {
    change(cursor, 1, std::string_view(&character, 1));
    anchor = ++cursor;
    return true;
  }
  return replaceSelection(std::string_view(&character, 1));
}

template <class Content>
bool BasicEditCore<Content>::deleteBackward()
{
  // Selects the one character to delete; at the start of the text the selection stays empty and
  // the answer is false.
  if (!hasSelection() && cursor > 0)
    anchor = cursor - 1;
  return replaceSelection({});
}

template <class Content>
bool BasicEditCore<Content>::deleteForward()
{
  if (!hasSelection() && cursor < length())
    anchor = cursor + 1;
  return replaceSelection({});
}

template <class Content>
ULONG BasicEditCore<Content>::clipboardRefusal(ClipboardRequest request, bool clipboardHasText) const
{
  const bool paste = request == ClipboardRequest::paste;
  if (paste && !clipboardHasText)
    return PMERR_NO_CLIPBOARD_TEXT;
  if (!paste && !hasSelection())
    return PMERR_NO_SELECTION;
  if (request != ClipboardRequest::copy && readOnly)
    return PMERR_EDIT_READONLY;
  return 0;
}

// The member templates are defined in this source file, so each content type used elsewhere needs
// its instantiation here to link.
template class BasicEditCore<std::string>;
template class BasicEditCore<mle::Text>;

}  // namespace nexa::win
