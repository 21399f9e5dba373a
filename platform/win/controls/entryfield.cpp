// The entry field class (predefined class 6): a single-line text field on
// the editing core of editcore.hpp, with the EM_ messages, the notifications
// to its owner (WM_CONTROL: EN_CHANGE, EN_SETFOCUS, EN_KILLFOCUS), the keys
// and clicks of the user, the clipboard and its picture.
//
// A read-only field takes no typing, and refuses EM_CUT, EM_CLEAR and
// EM_PASTE (reply 0); a disabled one takes no typing and no clicks. Dragging
// the pointer selects from where the button went down; held past an edge,
// the selection goes on a character every SV_SCROLLRATE (the text scrolls
// with ES_AUTOSCROLL). A double click selects the word under the pointer.
// Keys the
// field does not use (Tab, back-tab, Enter, Escape, function keys, key-up
// messages) go on to its owner, so that a dialog or canvas moves the focus;
// a field with ES_AUTOTAB sends itself a Tab as typing fills it. Ctrl+X and
// Shift+Delete cut, Ctrl+C and Ctrl+Insert copy, Ctrl+V and Shift+Insert
// paste.
#include "win/controls/controls.hpp"
#include "win/controls/editcore.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>

#include <array>
#include <cstring>
#include <utility>

namespace nexa::win {
namespace {

// The editing core, and whether button 1 went down on the field and is not
// up yet.
struct Field : EditCore {
  bool clicked = false;  // the focus comes by a click on the field
  // The focus left the field for another top-level window (a message box,
  // another frame): when it comes back with its frame's activation, a frame
  // that is no dialog gives the field back as it was.
  bool leftItsFrame = false;
  bool selecting = false;
  LONG pointerX = 0;    // where the pointer was last, while selecting
  bool going = false;   // the repeat timer runs: the pointer is past an edge
};

PerWindowState<Field>& fields()
{
  static auto* states = new PerWindowState<Field>;
  return *states;
}

PerWindowState<Field>::Handle stateOf(HWND hwnd)
{
  return fields().at(hwnd);
}

void notifyOwner(HWND hwnd, ULONG code)
{
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
    WinSendMsg(owner, WM_CONTROL, WinQueryWindowUShort(hwnd, QWS_ID) | (code << 16), hwnd);
}

// ---- Geometry ----

// What the picture of a field is laid out with: the widths of the bytes in
// the window's font and the text area between the margins.
struct Layout {
  std::array<LONG, 256> widths{};
  LONG descender = 0;
  LONG lineHeight = 0;   // descender to ascender
  RECTL area{};          // where text is drawn
  bool unreadable = false;
};

Layout layoutOf(HWND hwnd)
{
  Layout layout;
  const ULONG style = styleOf(hwnd);
  layout.unreadable = style & ES_UNREADABLE;
  if (HPS hps = WinGetPS(hwnd)) {
    GpiQueryWidthTable(hps, 0, 256, layout.widths.data());
    FONTMETRICS metrics{};
    if (GpiQueryFontMetrics(hps, sizeof metrics, &metrics)) {
      layout.descender = metrics.lMaxDescender;
      layout.lineHeight = metrics.lMaxBaselineExt;
    }
    WinReleasePS(hps);
  }
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  // A margin: the border, then as much space again.
  const LONG cx = (style & ES_MARGIN) ? 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER) : 1;
  const LONG cy = (style & ES_MARGIN) ? 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER) : 0;
  layout.area = {rect.xLeft + cx, rect.yBottom + cy, rect.xRight - cx, rect.yTop - cy};
  return layout;
}

// The byte shown for a character: a placeholder in an unreadable field.
char shown(const Layout& layout, char character)
{
  return layout.unreadable ? '*' : character;
}

LONG widthOf(const Layout& layout, const std::string& text, ULONG from, ULONG to)
{
  LONG width = 0;
  for (ULONG i = from; i < to && i < text.size(); ++i)
    width += layout.widths[static_cast<unsigned char>(shown(layout, text[i]))];
  return width;
}

// Where the first visible character starts.
LONG textLeft(HWND hwnd, const Layout& layout, const EditCore& core)
{
  const LONG room = layout.area.xRight - layout.area.xLeft;
  const LONG width = widthOf(layout, core.text(), core.firstVisible, core.length());
  const ULONG style = styleOf(hwnd);
  if (width >= room || !(style & (ES_CENTER | ES_RIGHT)))
    return layout.area.xLeft;
  return layout.area.xLeft + ((style & ES_RIGHT) ? room - width : (room - width) / 2);
}

// With ES_AUTOSCROLL the text scrolls so that the cursor stays in view.
void keepCursorInView(HWND hwnd, EditCore& core)
{
  if (!(styleOf(hwnd) & ES_AUTOSCROLL))
    return;
  const Layout layout = layoutOf(hwnd);
  const LONG room = layout.area.xRight - layout.area.xLeft;
  const ULONG cursor = core.cursorPosition();
  if (cursor < core.firstVisible)
    core.firstVisible = cursor;
  while (core.firstVisible < cursor && widthOf(layout, core.text(), core.firstVisible, cursor) > room)
    ++core.firstVisible;
}

// The position nearest to a point of the window.
ULONG positionAt(HWND hwnd, const EditCore& core, LONG x)
{
  const Layout layout = layoutOf(hwnd);
  LONG left = textLeft(hwnd, layout, core);
  ULONG at = core.firstVisible;
  for (; at < core.length(); ++at) {
    const LONG width = layout.widths[static_cast<unsigned char>(shown(layout, core.text()[at]))];
    if (x < left + width / 2)
      break;
    left += width;
  }
  return at;
}

// ---- Picture ----

// A colour of the field: its presentation parameter (or its owner's), else
// the system colour.
ULONG colorOf(HWND hwnd, ULONG id, ULONG indexId, LONG systemColor)
{
  ULONG rgb = 0;
  if (WinQueryPresParam(hwnd, id, indexId, nullptr, sizeof rgb, &rgb, QPF_ID2COLORINDEX) ==
      sizeof rgb)
    return rgb & 0xFFFFFFu;
  return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, systemColor, 0));
}

void drawBorder(HPS hps, const RECTL& rect, ULONG rgb)
{
  const LONG bx = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  const LONG by = WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
  const RECTL sides[] = {
      {rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + by},
      {rect.xLeft, rect.yTop - by, rect.xRight, rect.yTop},
      {rect.xLeft, rect.yBottom, rect.xLeft + bx, rect.yTop},
      {rect.xRight - bx, rect.yBottom, rect.xRight, rect.yTop},
  };
  for (const RECTL& side : sides)
    fillRgb(hps, side, rgb);
}

void paint(HWND hwnd)
{
  const auto held = stateOf(hwnd);
  const EditCore& core = *held;
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  if (!hps)
    return;
  const Layout layout = layoutOf(hwnd);
  const ULONG style = styleOf(hwnd);
  RECTL all{};
  WinQueryWindowRect(hwnd, &all);
  fillRgb(hps, all, colorOf(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_ENTRYFIELD));
  if (style & ES_MARGIN)
    drawBorder(hps, all, colorOf(hwnd, PP_BORDERCOLOR, PP_BORDERCOLORINDEX, SYSCLR_WINDOWFRAME));

  const bool enabled = WinIsWindowEnabled(hwnd);
  const ULONG text = !enabled
                         ? colorOf(hwnd, PP_DISABLEDFOREGROUNDCOLOR, PP_DISABLEDFOREGROUNDCOLORINDEX,
                                   SYSCLR_FIELDBACKGROUND)
                         : colorOf(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX,
                                   core.readOnly ? SYSCLR_OUTPUTTEXT : SYSCLR_WINDOWTEXT);
  const ULONG selectedText =
      colorOf(hwnd, PP_HILITEFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLORINDEX, SYSCLR_HILITEFOREGROUND);
  const ULONG selectedBackground =
      colorOf(hwnd, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX, SYSCLR_HILITEBACKGROUND);

  // The line sits in the middle of the text area.
  const LONG areaHeight = layout.area.yTop - layout.area.yBottom;
  const LONG lineBottom = layout.area.yBottom + (areaHeight - layout.lineHeight) / 2;
  const LONG baseline = lineBottom + layout.descender;
  LONG left = textLeft(hwnd, layout, core);
  // The selection shows while the field has the focus, as the cursor does:
  // a form tabbed through shows only the field the keys go to highlighted.
  const bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
  for (ULONG i = core.firstVisible; i < core.length() && left < layout.area.xRight; ++i) {
    const char character = shown(layout, core.text()[i]);
    const LONG width = layout.widths[static_cast<unsigned char>(character)];
    const bool selected = focused && i >= core.selectionStart() && i < core.selectionEnd();
    if (selected)
      fillRgb(hps, {left, lineBottom, left + width, lineBottom + layout.lineHeight},
              selectedBackground);
    drawTextRgb(hps, {left, baseline}, &character, 1, selected ? selectedText : text);
    left += width;
  }
  // The cursor: a bar before the character at the cursor while the field
  // has the focus and nothing is selected.
  if (focused && !core.hasSelection() &&
      core.cursorPosition() >= core.firstVisible) {
    const LONG x = textLeft(hwnd, layout, core) +
                   widthOf(layout, core.text(), core.firstVisible, core.cursorPosition());
    fillRgb(hps, {x, lineBottom, x + 1, lineBottom + layout.lineHeight}, text);
  }
  WinEndPaint(hps);
}

// ---- Changes ----

// After a change of the text or the selection: keeps the cursor in view,
// repaints and, when the text changed, tells the owner.
MRESULT afterEdit(HWND hwnd, EditCore& core, bool textChanged)
{
  keepCursorInView(hwnd, core);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  if (textChanged)
    notifyOwner(hwnd, EN_CHANGE);
  return TRUE;
}

// One line of clipboard text: a single-line field takes what comes before
// the first line end.
std::string_view firstLine(const std::string& text)
{
  return std::string_view(text).substr(0, text.find_first_of("\r\n"));
}

EditCore::ClipboardRequest clipboardRequest(ULONG msg)
{
  using Request = EditCore::ClipboardRequest;
  return msg == EM_CUT ? Request::cut : msg == EM_COPY ? Request::copy
                       : msg == EM_CLEAR ? Request::clear : Request::paste;
}

MRESULT clipboardMessage(HWND hwnd, ULONG msg)
{
  const auto held = stateOf(hwnd);
  EditCore& core = *held;
  const std::optional<std::string> text = msg == EM_PASTE ? clipboardText() : std::nullopt;
  if (const ULONG refusal = core.clipboardRefusal(clipboardRequest(msg), text.has_value()))
    return refuse(0, refusal);
  if (msg == EM_PASTE)
    return afterEdit(hwnd, core, core.replaceSelection(firstLine(*text)));
  if (msg != EM_CLEAR)
    setClipboardText(core.selectedText());
  if (msg == EM_COPY)
    return TRUE;
  return afterEdit(hwnd, core, core.replaceSelection({}));
}

// WM_CHAR: the keys of an editor; TRUE when the field used the key.
bool useKey(HWND hwnd, ULONG flags, ULONG character, ULONG key)
{
  if (flags & KC_KEYUP)
    return false;
  const auto held = stateOf(hwnd);
  EditCore& core = *held;
  const bool editable = !core.readOnly && WinIsWindowEnabled(hwnd);
  const bool extend = flags & KC_SHIFT, word = flags & KC_CTRL;
  switch ((flags & KC_VIRTUALKEY) ? key : 0) {
    case VK_LEFT:  // with Ctrl: a word
      core.moveCursor(word ? previousWordStart(core.text(), core.cursorPosition())
                           : core.arrowTarget(core.cursorPosition() > 0 ? core.cursorPosition() - 1 : 0,
                                              false, extend),
                      extend);
      afterEdit(hwnd, core, false);
      return true;
    case VK_RIGHT:
      core.moveCursor(word ? nextWordStart(core.text(), core.cursorPosition())
                           : core.arrowTarget(core.cursorPosition() + 1, true, extend),
                      extend);
      afterEdit(hwnd, core, false);
      return true;
    case VK_HOME:
      core.moveCursor(0, extend);
      afterEdit(hwnd, core, false);
      return true;
    case VK_END:
      core.moveCursor(core.length(), extend);
      afterEdit(hwnd, core, false);
      return true;
    case VK_BACKSPACE:
      afterEdit(hwnd, core, editable && core.deleteBackward());
      return true;
    case VK_DELETE:
      if (extend) {  // cut
        clipboardMessage(hwnd, EM_CUT);
        return true;
      }
      afterEdit(hwnd, core, editable && core.deleteForward());
      return true;
    case VK_INSERT:
      if (flags & (KC_SHIFT | KC_CTRL))  // paste, copy
        clipboardMessage(hwnd, extend ? EM_PASTE : EM_COPY);
      else
        core.insertMode = !core.insertMode;
      return true;
    case 0:
    case VK_SPACE:
      break;
    default:
      return false;  // Tab, Enter, Escape and the other keys are the owner's
  }
  if (const ULONG msg = clipboardShortcut(flags, character, EM_COPY, EM_CUT, EM_PASTE)) {
    clipboardMessage(hwnd, msg);
    return true;
  }
  const bool typed = (flags & KC_CHAR) && !(flags & (KC_CTRL | KC_ALT)) && character >= 0x20 &&
                     character != 0x7F && character <= 0xFF;
  if (!typed)
    return false;
  if (!editable)
    return true;
  const bool changed = core.type(static_cast<char>(character));
  const bool full = core.length() >= core.limit() && core.cursorPosition() == core.length();
  afterEdit(hwnd, core, changed);
  // Full, an auto-tab field moves the focus on as Tab does: the keys typed
  // after go to the next field.
  if (changed && full && (styleOf(hwnd) & ES_AUTOTAB))
    WinSendMsg(hwnd, WM_CHAR, KC_VIRTUALKEY, MPARAM{VK_TAB} << 16);
  return true;
}

void buttonDown(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  if (!WinIsWindowEnabled(hwnd))
    return;
  const auto held = stateOf(hwnd);
  Field& field = *held;
  field.clicked = true;
  WinSetFocus(HWND_DESKTOP, hwnd);
  field.clicked = false;
  field.selecting = true;
  const LONG x = static_cast<SHORT>(mp1 & 0xFFFFu);
  field.moveCursor(positionAt(hwnd, field, x), ((mp2 >> 16) & KC_SHIFT) != 0);
  afterEdit(hwnd, field, false);
}

// The top-level window that holds w.
HWND topLevelOf(HWND w)
{
  for (HWND parent = w ? WinQueryWindow(w, QW_PARENT) : 0; parent && parent != HWND_DESKTOP;
       parent = WinQueryWindow(w, QW_PARENT))
    w = parent;
  return w;
}

// The focus comes to the field: by the keyboard (Tab, a mnemonic, a
// dialog's first focus) or the program, its whole text is selected, so
// that what is typed next replaces it. A click places the cursor instead,
// and the focus given back to a field of a frame that is no dialog, as its
// frame is activated again (after a message box, say), keeps the text and
// the cursor as they were, so that typing goes on where it stopped.
void focusGained(HWND hwnd)
{
  const auto held = stateOf(hwnd);
  Field& field = *held;
  const bool returned = field.leftItsFrame;
  field.leftItsFrame = false;
  if (field.clicked)
    return;
  if (returned && !(WinQueryWindowUShort(topLevelOf(hwnd), QWS_FLAGS) & FF_DIALOGBOX))
    return;
  field.select(0, field.length());
  keepCursorInView(hwnd, field);
}

// The focus goes from the field to `to`.
void focusLost(HWND hwnd, HWND to)
{
  stateOf(hwnd)->leftItsFrame = !to || topLevelOf(to) != topLevelOf(hwnd);
}

// Which way the pointer lies past an edge of the text: -1 left, 1 right, 0
// over it.
int pastEdge(HWND hwnd, LONG x)
{
  const RECTL area = layoutOf(hwnd).area;
  return x < area.xLeft ? -1 : x >= area.xRight ? 1 : 0;
}

// The pointer moved with the button down since it went down on the field:
// the selection reaches to it. Past an edge the repeat timer runs, and each
// repeat takes the selection a character further.
void pointerMove(HWND hwnd, MPARAM mp1)
{
  const auto held = stateOf(hwnd);
  Field& field = *held;
  if (!field.selecting)
    return;
  field.pointerX = static_cast<SHORT>(mp1 & 0xFFFFu);
  const bool past = pastEdge(hwnd, field.pointerX) != 0;
  if (past && !field.going)
    startRepeat(hwnd, false);
  else if (!past && field.going)
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
  field.going = past;
  field.moveCursor(positionAt(hwnd, field, field.pointerX), true);
  afterEdit(hwnd, field, false);
}

void selectOn(HWND hwnd)
{
  const auto held = stateOf(hwnd);
  Field& field = *held;
  const int way = field.going ? pastEdge(hwnd, field.pointerX) : 0;
  if (!field.selecting || way == 0)
    return;
  const ULONG cursor = field.cursorPosition();
  field.moveCursor(way < 0 ? (cursor > 0 ? cursor - 1 : 0) : cursor + 1, true);
  afterEdit(hwnd, field, false);
}

void buttonUp(HWND hwnd)
{
  const auto held = stateOf(hwnd);
  held->selecting = false;
  if (std::exchange(held->going, false))
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
}

void doubleClick(HWND hwnd, MPARAM mp1)
{
  if (!WinIsWindowEnabled(hwnd))
    return;
  const auto held = stateOf(hwnd);
  Field& field = *held;
  const auto [first, last] = wordAround(field.text(), positionAt(hwnd, field, static_cast<SHORT>(mp1 & 0xFFFFu)));
  field.select(first, last);
  afterEdit(hwnd, field, false);
}

// ---- Window parameters ----

// The text set by WM_SETWINDOWPARAMS: WPM_CCHTEXT characters, else up to
// the NUL; none read without a text.
std::string_view textOf(const WNDPARAMS& params)
{
  if (!params.pszText)
    return {};
  return std::string_view(params.pszText, (params.fsStatus & WPM_CCHTEXT)
                                               ? params.cchText
                                               : std::strlen(params.pszText));
}

MRESULT setWindowParams(HWND hwnd, const WNDPARAMS& params)
{
  const auto held = stateOf(hwnd);
  EditCore& core = *held;
  bool textChanged = false;
  if ((params.fsStatus & WPM_CTLDATA) && params.pCtlData && params.cbCtlData >= sizeof(ENTRYFDATA)) {
    ENTRYFDATA data;
    std::memcpy(&data, params.pCtlData, sizeof data);
    textChanged = core.setLimit(data.cchEditLimit);
    core.select(data.ichMinSel, data.ichMaxSel);
  }
  if (params.fsStatus & WPM_TEXT)
    textChanged = core.setText(textOf(params)) || textChanged;
  return afterEdit(hwnd, core, textChanged);
}

MRESULT queryWindowParams(HWND hwnd, WNDPARAMS& params)
{
  const auto held = stateOf(hwnd);
  const EditCore& core = *held;
  if (params.fsStatus & WPM_CTLDATA) {
    if (!params.pCtlData || params.cbCtlData < sizeof(ENTRYFDATA))
      return refuse(0, PMERR_INVALID_PARAMETER);
    const ENTRYFDATA data{sizeof(ENTRYFDATA), static_cast<USHORT>(core.limit()),
                          static_cast<USHORT>(core.selectionStart()),
                          static_cast<USHORT>(core.selectionEnd())};
    std::memcpy(params.pCtlData, &data, sizeof data);
  }
  if (params.fsStatus & WPM_TEXT)
    params.cchText = static_cast<ULONG>(copyCut(core.text(), params.pszText, params.cchText));
  else if (params.fsStatus & WPM_CCHTEXT)
    params.cchText = core.length();
  if (params.fsStatus & WPM_CBPRESPARAMS)
    params.cbPresParams = 0;
  if (params.fsStatus & WPM_CBCTLDATA)
    params.cbCtlData = sizeof(ENTRYFDATA);
  return TRUE;
}

// WM_CREATE: the control data's limit and selection, then the window's text.
void create(HWND hwnd, const ENTRYFDATA* data, const CREATESTRUCT* create)
{
  const auto held = fields().reset(hwnd);
  EditCore& core = *held;
  if (data && data->cb >= sizeof(ENTRYFDATA)) {
    core.setLimit(data->cchEditLimit);
    core.select(data->ichMinSel, data->ichMaxSel);
  }
  if (create && create->pszText)
    core.setText(create->pszText);
  core.readOnly = styleOf(hwnd) & ES_READONLY;
  core.changed = false;
}

}  // namespace

MRESULT entryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (auto reply = followPress(hwnd, msg, mp1, mp2, [&] { pointerMove(hwnd, mp1); }, [&] { buttonUp(hwnd); },
                               [&] { selectOn(hwnd); }))
    return *reply;
  switch (msg) {
    case WM_CREATE:
      create(hwnd, reinterpret_cast<const ENTRYFDATA*>(mp1), reinterpret_cast<const CREATESTRUCT*>(mp2));
      return 0;
    case WM_DESTROY:
      fields().erase(hwnd);
      return 0;
    case WM_QUERYWINDOWPARAMS:
      return mp1 ? queryWindowParams(hwnd, *reinterpret_cast<WNDPARAMS*>(mp1))
                 : refuse(0, PMERR_INVALID_PARAMETER);
    case WM_SETWINDOWPARAMS:
      return mp1 ? setWindowParams(hwnd, *reinterpret_cast<const WNDPARAMS*>(mp1))
                 : refuse(0, PMERR_INVALID_PARAMETER);
    case EM_QUERYCHANGED: {
      const auto held = stateOf(hwnd);
      EditCore& core = *held;
      const bool was = core.changed;
      core.changed = false;
      return was;
    }
    case EM_QUERYSEL: {
      const auto held = stateOf(hwnd);
      const EditCore& core = *held;
      return core.selectionStart() | (static_cast<MRESULT>(core.selectionEnd()) << 16);
    }
    case EM_SETSEL: {
      const auto held = stateOf(hwnd);
      EditCore& core = *held;
      core.select(mp1 & 0xFFFFu, (mp1 >> 16) & 0xFFFFu);
      return afterEdit(hwnd, core, false);
    }
    case EM_SETTEXTLIMIT: {
      const auto held = stateOf(hwnd);
      EditCore& core = *held;
      return afterEdit(hwnd, core, core.setLimit(static_cast<ULONG>(std::min<MPARAM>(mp1, 0xFFFF))));
    }
    case EM_CUT:
    case EM_COPY:
    case EM_CLEAR:
    case EM_PASTE:
      return clipboardMessage(hwnd, msg);
    case EM_QUERYFIRSTCHAR:
      return stateOf(hwnd)->firstVisible;
    case EM_SETFIRSTCHAR: {
      const auto held = stateOf(hwnd);
      EditCore& core = *held;
      if (mp1 > core.length())
        return refuse(0, PMERR_INVALID_PARAMETER, "The position lies past the text.");
      core.firstVisible = static_cast<ULONG>(mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case EM_QUERYREADONLY:
      return stateOf(hwnd)->readOnly;
    case EM_SETREADONLY:
    case EM_SETINSERTMODE: {
      const auto held = stateOf(hwnd);
      EditCore& core = *held;
      bool& flag = msg == EM_SETREADONLY ? core.readOnly : core.insertMode;
      const bool was = flag;
      flag = mp1 != 0;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return was;
    }
    case WM_SETFOCUS:
      if (mp2)
        focusGained(hwnd);
      else
        focusLost(hwnd, static_cast<HWND>(mp1));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      notifyOwner(hwnd, mp2 ? EN_SETFOCUS : EN_KILLFOCUS);
      return 0;
    case WM_CHAR:
      if (useKey(hwnd, mp1 & 0xFFFFu, mp2 & 0xFFFFu, (mp2 >> 16) & 0xFFFFu))
        return TRUE;
      if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
        return WinSendMsg(owner, msg, mp1, mp2);
      return FALSE;
    case WM_BUTTON1DOWN:
      buttonDown(hwnd, mp1, mp2);
      return TRUE;
    case WM_BUTTON1DBLCLK:
      doubleClick(hwnd, mp1);
      return TRUE;
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace nexa::win
