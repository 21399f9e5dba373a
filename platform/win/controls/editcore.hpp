// The editing core of a text field: the entry field's, the one the combo
// box's entry part and the spin button's field reuse, and the multi-line
// edit's. It knows nothing of windows or lines: it holds the text and the
// editing state and carries out edits, each answering whether the text
// changed. The text is held in `Content`: a std::string for the short texts
// of fields, the gap buffers of mletext.hpp for the multi-line edit.
#ifndef NEXA_WIN_CONTROLS_EDITCORE_HPP
#define NEXA_WIN_CONTROLS_EDITCORE_HPP

#include <nexa/win.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace nexa::win {

// The last change of the text, enough to take it back: the bytes from
// `start` that it removed, and how many it put in their place.
struct TextEdit {
  ULONG start = 0;
  std::string removed;
  ULONG added = 0;
};

template <class Content>
class BasicEditCore {
public:
  const Content& text() const { return content; }
  ULONG length() const { return static_cast<ULONG>(content.size()); }
  ULONG limit() const { return maximum; }

  // The selection as (first, after last); equal ends are the cursor.
  ULONG selectionStart() const { return anchor < cursor ? anchor : cursor; }
  ULONG selectionEnd() const { return anchor < cursor ? cursor : anchor; }
  ULONG cursorPosition() const { return cursor; }
  bool hasSelection() const { return anchor != cursor; }
  std::string selectedText() const;

  // A new text, cut to the limit; the cursor goes to its start.
  bool setText(std::string_view text);
  // A new limit; a longer text is cut to it.
  bool setLimit(ULONG limit);
  // Anchor and cursor, each kept within the text.
  void select(ULONG anchorAt, ULONG cursorAt);
  // Moves the cursor; with `extend` the anchor stays, so the selection grows
  // or shrinks, else the selection collapses to the cursor.
  void moveCursor(ULONG to, bool extend);
  // Where Left (forward false) or Right takes the cursor, whose step that
  // way alone is `step`: without Shift (`extend`) a selection's start or
  // end, where the selection then collapses; else the step.
  ULONG arrowTarget(ULONG step, bool forward, bool extend) const
  {
    if (extend || !hasSelection())
      return step;
    return forward ? selectionEnd() : selectionStart();
  }

  // A typed character: replaces the selection, or in overwrite mode the
  // character at the cursor, else is inserted; never beyond the limit.
  bool type(char character);
  // Backspace and Delete: the selection, else the character before or
  // after the cursor.
  bool deleteBackward();
  bool deleteForward();
  // The selection replaced by as much of the text as the limit leaves room for.
  bool replaceSelection(std::string_view with);
  // The bytes from `start` to `end` (kept within the text) replaced by as
  // much of the text as the limit leaves room for; the selection stays
  // where it was, kept within the text. Answers the bytes put in.
  ULONG replace(ULONG start, ULONG end, std::string_view with);

  // The last change of the text (what undo takes back).
  const TextEdit& lastEdit() const { return last; }

  // Why the editor cannot carry out a clipboard request, as the error code
  // its failure reply leaves; 0 when it can. Copy, cut and clear need a
  // selection, paste text on the clipboard; all but copy an editable text.
  enum class ClipboardRequest { copy, cut, clear, paste };
  ULONG clipboardRefusal(ClipboardRequest request, bool clipboardHasText) const;

  bool readOnly = false;
  bool insertMode = true;
  bool changed = false;      // since the last EM_QUERYCHANGED
  ULONG firstVisible = 0;    // the first character shown

private:
  // Every change of the text: recorded for lastEdit.
  void change(ULONG start, ULONG count, std::string_view with);

  Content content;
  TextEdit last;
  ULONG maximum = ENTRYFIELD_DEFAULT_LIMIT;
  ULONG anchor = 0;  // where the selection started
  ULONG cursor = 0;  // where it ends: the cursor
};

using EditCore = BasicEditCore<std::string>;

// Ctrl+C, Ctrl+X and Ctrl+V (the letter in either case, without Alt): the
// editor's clipboard message `copy`, `cut` or `paste` the key stands for, as
// Ctrl+Insert, Shift+Delete and Shift+Insert do; 0 for any other key.
inline ULONG clipboardShortcut(ULONG flags, ULONG character, ULONG copy, ULONG cut, ULONG paste)
{
  if ((flags & (KC_KEYUP | KC_ALT)) || !(flags & KC_CTRL) || !(flags & KC_CHAR))
    return 0;
  switch (character | 0x20u) {
    case 'c': return copy;
    case 'x': return cut;
    case 'v': return paste;
    default: return 0;
  }
}

// The word a double click at `at` selects, as (first, after last): the run
// of letters, digits and underscores (and the code page's bytes above 0x7F)
// that holds the character at `at`, or the one before it when that one is
// none of those (a click just past a word's end); (at, at) when neither is.
template <class Content>
bool isWordCharacter(const Content& text, ULONG i)
{
  if (i >= text.size())
    return false;
  const auto c = static_cast<unsigned char>(text[i]);
  return c == '_' || c >= 0x80 || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

template <class Content>
std::pair<ULONG, ULONG> wordAround(const Content& text, ULONG at)
{
  const auto size = static_cast<ULONG>(text.size());
  auto isWord = [&](ULONG i) { return isWordCharacter(text, i); };
  if (at > size)
    at = size;
  if (!(at < size && isWord(at))) {
    if (at == 0 || !isWord(at - 1))
      return {at, at};
    --at;
  }
  ULONG first = at, last = at + 1;
  while (first > 0 && isWord(first - 1))
    --first;
  while (last < size && isWord(last))
    ++last;
  return {first, last};
}

// Where Ctrl+Right takes the cursor from `at`: past the rest of its word
// and what follows it, to the start of the next word (or the end).
template <class Content>
ULONG nextWordStart(const Content& text, ULONG at)
{
  const auto size = static_cast<ULONG>(text.size());
  while (at < size && isWordCharacter(text, at))
    ++at;
  while (at < size && !isWordCharacter(text, at))
    ++at;
  return at;
}

// Where Ctrl+Left takes it: back to the start of the word it is in or
// after (or the start).
template <class Content>
ULONG previousWordStart(const Content& text, ULONG at)
{
  at = std::min<ULONG>(at, static_cast<ULONG>(text.size()));
  while (at > 0 && !isWordCharacter(text, at - 1))
    --at;
  while (at > 0 && isWordCharacter(text, at - 1))
    --at;
  return at;
}

}  // namespace nexa::win

#endif
