// The spin button class (predefined class 32): an entry field child with
// the spin button's own id, as the combo box's entry part is, and a pair
// of arrows at its right.
//
// The spin button keeps the value (a number between its limits, or the
// index of one of its copied texts) and writes it into the field. The
// field's notifications become the spin button's own (SPBN_CHANGE,
// SPBN_SETFOCUS, SPBN_KILLFOCUS); the Up and Down keys the field passes on
// and the pointer on an arrow spin, an arrow held down again and again
// while the pointer stays on it (faster and faster with SPBS_FASTSPIN). A
// numeric field takes only what a number is typed with, and what was typed
// becomes the value when the focus leaves the field (or an arrow spins from
// it, or Enter is pressed). A master's arrows spin the servant that has the
// focus; a servant remembers its master, so nothing is left to clean up when
// either goes.
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nexa::win {
namespace {

constexpr LONG kArrowsWidth = 14;
constexpr ULONG kInitialTextLimit = 255;
// With SPBS_FASTSPIN the steps of each repeat double every so long an
// arrow is held, up to a most.
constexpr std::uint64_t kFastSpinDoubling = 2000;  // ms
constexpr LONG kFastSpinMost = 64;

struct Spin {
  HWND entry = 0;
  HWND master = 0;
  LONG lower = SPINBUTTON_DEFAULT_LOWER;
  LONG upper = SPINBUTTON_DEFAULT_UPPER;
  LONG value = SPINBUTTON_DEFAULT_LOWER;  // numeric: the number
  ULONG index = 0;                        // texts: the current one
  std::vector<std::string> texts;
  HWND spinning = 0;  // the spin button an arrow held down spins
  // The arrow the pointer holds down (with `spinning`): which, since when
  // (the desktop's time) and where the pointer is now.
  bool holdingUp = false;
  bool holding = false;
  std::uint64_t heldSince = 0;
  POINTL pointer{};
};

PerWindowState<Spin>& spins()
{
  static auto* states = new PerWindowState<Spin>;
  return *states;
}

bool numeric(HWND hwnd)
{
  return styleOf(hwnd) & SPBS_NUMERICONLY;
}

bool isSpinButton(HWND hwnd)
{
  CHAR name[16] = {};
  return hwnd && WinQueryClassName(hwnd, sizeof name, name) && std::string(name) == "#32";
}

void notifyOwner(HWND hwnd, ULONG code)
{
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
    WinSendMsg(owner, WM_CONTROL, WinQueryWindowUShort(hwnd, QWS_ID) | (code << 16), hwnd);
}

// ---- The value and the field ----

// The number as the field shows it: with SPBS_PADWITHZEROS as many digits
// as the wider limit has.
std::string numberText(HWND hwnd, const Spin& s, LONG number)
{
  std::string digits = std::to_string(std::abs(static_cast<long long>(number)));
  if (styleOf(hwnd) & SPBS_PADWITHZEROS) {
    const size_t width = std::max(std::to_string(std::abs(static_cast<long long>(s.lower))).size(),
                                  std::to_string(std::abs(static_cast<long long>(s.upper))).size());
    if (digits.size() < width)
      digits.insert(0, width - digits.size(), '0');
  }
  return number < 0 ? "-" + digits : digits;
}

std::string valueText(HWND hwnd, const Spin& s)
{
  if (numeric(hwnd))
    return numberText(hwnd, s, s.value);
  return s.index < s.texts.size() ? s.texts[s.index] : std::string();
}

// The value goes into the field.
void showValue(HWND hwnd, const Spin& s)
{
  WinSetWindowText(s.entry, valueText(hwnd, s).c_str());
}

// The text as a number, whatever its size: false for no number.
bool parseNumber(const std::string& text, std::int64_t& number)
{
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+')
    ++first;
  const auto [end, error] = std::from_chars(first, last, number);
  return first != last && error == std::errc() && end == last;
}

// The field's text as a value, when it is one: a number within the
// limits, or one of the texts.
bool fieldValue(HWND hwnd, const Spin& s, LONG& value)
{
  const std::string text = windowText(s.entry);
  if (numeric(hwnd)) {
    std::int64_t number = 0;
    if (!parseNumber(text, number) || number < s.lower || number > s.upper)
      return false;
    value = static_cast<LONG>(number);
    return true;
  }
  const auto found = std::find(s.texts.begin(), s.texts.end(), text);
  if (found == s.texts.end())
    return false;
  value = static_cast<LONG>(found - s.texts.begin());
  return true;
}

// What was typed into a numeric field becomes the value: a number beyond a
// limit is taken as that limit, a text that is no number gives way to the
// value it replaced.
void takeTypedValue(Spin& s)
{
  std::int64_t number = 0;
  if (parseNumber(windowText(s.entry), number))
    s.value = static_cast<LONG>(std::clamp<std::int64_t>(number, s.lower, s.upper));
}

// The same, and the field shows the value: the two agree again.
void commitField(HWND hwnd, Spin& s)
{
  takeTypedValue(s);
  showValue(hwnd, s);
}

// Steps up (positive) or down, wrapping around at either end, from what
// was typed into a numeric field.
bool spin(HWND hwnd, LONG steps)
{
  const auto held = spins().at(hwnd);
  Spin& s = *held;
  if (numeric(hwnd)) {
    takeTypedValue(s);
    const std::int64_t span = std::int64_t{s.upper} - s.lower + 1;
    const std::int64_t from = std::clamp<std::int64_t>(s.value, s.lower, s.upper) - s.lower;
    s.value = static_cast<LONG>(s.lower + (((from + steps) % span) + span) % span);
  } else {
    if (s.texts.empty()) {
      fail(PMERR_INVALID_PARAMETER, "The spin button has no texts to spin through.");
      return false;
    }
    const auto count = static_cast<std::int64_t>(s.texts.size());
    s.index = static_cast<ULONG>(((static_cast<std::int64_t>(s.index) + steps) % count + count) % count);
  }
  showValue(hwnd, s);
  return true;
}

MRESULT setLimits(HWND hwnd, LONG upper, LONG lower, bool bringIntoRange)
{
  if (lower > upper)
    return refuse(FALSE, PMERR_INVALID_PARAMETER, "The lower limit lies above the upper one.");
  const auto s = spins().at(hwnd);
  s->lower = lower;
  s->upper = upper;
  if (bringIntoRange && numeric(hwnd))
    s->value = std::clamp(s->value, lower, upper);
  if (bringIntoRange)
    showValue(hwnd, *s);
  return TRUE;
}

MRESULT setCurrent(HWND hwnd, MPARAM mp1)
{
  const auto held = spins().at(hwnd);
  Spin& s = *held;
  if (numeric(hwnd)) {
    const auto number = static_cast<LONG>(static_cast<ULONG>(mp1));
    if (number < s.lower || number > s.upper)
      return refuse(FALSE, PMERR_INVALID_PARAMETER, "The value lies outside the limits.");
    s.value = number;
  } else {
    if (mp1 >= s.texts.size())
      return refuse(FALSE, PMERR_INVALID_ITEM, "Index: " + std::to_string(mp1) + ".");
    s.index = static_cast<ULONG>(mp1);
  }
  showValue(hwnd, s);
  return TRUE;
}

// The texts are copied: the caller may change or free them afterwards.
MRESULT setArray(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  const auto* const* array = reinterpret_cast<const char* const*>(mp1);
  const ULONG count = mp2 & 0xFFFFu;
  if (count && !array)
    return refuse(FALSE, PMERR_INVALID_PARAMETER);
  std::vector<std::string> texts;
  texts.reserve(count);
  for (ULONG i = 0; i < count; ++i) {
    if (!array[i])
      return refuse(FALSE, PMERR_INVALID_PARAMETER, "Text " + std::to_string(i) + " is null.");
    texts.emplace_back(array[i]);
  }
  const auto s = spins().at(hwnd);
  s->texts = std::move(texts);
  s->index = 0;
  if (!numeric(hwnd))
    showValue(hwnd, *s);
  return TRUE;
}

MRESULT queryValue(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  const auto held = spins().at(hwnd);
  Spin& s = *held;
  LONG value = 0;
  const bool valid = fieldValue(hwnd, s, value);
  if (valid && ((mp2 >> 16) & 0xFFFFu) == SPBQ_ALWAYSUPDATE) {
    if (numeric(hwnd))
      s.value = value;
    else
      s.index = static_cast<ULONG>(value);
  }
  if (auto* word = reinterpret_cast<LONG*>(mp1))
    *word = valid ? value : numeric(hwnd) ? s.value : static_cast<LONG>(s.index);
  return valid;
}

MRESULT setMaster(HWND hwnd, MPARAM mp1)
{
  const auto master = static_cast<HWND>(mp1);
  if (master && (master == hwnd || !isSpinButton(master) || !(styleOf(master) & SPBS_MASTER)))
    return refuse(FALSE, PMERR_INVALID_PARAMETER, "The master is no other master spin button.");
  spins().at(hwnd)->master = master;
  return TRUE;
}

// ---- Geometry and the user ----

bool hasArrows(HWND hwnd)
{
  return styleOf(hwnd) & SPBS_MASTER;
}

// The field fills the window but for the arrows at its right.
void layOut(HWND hwnd, LONG cx, LONG cy)
{
  const HWND entry = spins().at(hwnd)->entry;
  if (entry)
    WinSetWindowPos(entry, 0, 0, 0, std::max<LONG>(cx - (hasArrows(hwnd) ? kArrowsWidth : 0), 0), cy,
                    SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
}

// The spin button a master's arrow spins: the servant that has the focus
// (its field does), else the master itself.
HWND spinTarget(HWND hwnd)
{
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const HWND focused = focus ? WinQueryWindow(focus, QW_PARENT) : 0;
  const auto masterOf = [](const Spin* s) { return s ? s->master : HWND{0}; };
  if (focused != hwnd && isSpinButton(focused) && spins().read(focused, masterOf) == hwnd)
    return focused;
  return hwnd;
}

// The arrow at a window point: 1 up, -1 down, 0 neither.
int arrowAt(HWND hwnd, POINTL p)
{
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  if (!hasArrows(hwnd) || p.x < rect.xRight - kArrowsWidth || p.x >= rect.xRight || p.y < 0 || p.y >= rect.yTop)
    return 0;
  return p.y >= rect.yTop / 2 ? 1 : -1;
}

// The spun spin button tells its owner of an arrow, then moves that many
// steps.
void arrowSpins(HWND target, bool up, LONG steps)
{
  notifyOwner(target, up ? SPBN_UPARROW : SPBN_DOWNARROW);
  spin(target, up ? steps : -steps);
}

void arrowUp(HWND hwnd)
{
  const auto held = spins().at(hwnd);
  if (std::exchange(held->holding, false))
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
  const HWND target = std::exchange(held->spinning, 0);
  if (!target)
    return;
  if (WinIsWindow(0, target))
    notifyOwner(target, SPBN_ENDSPIN);
}

POINTL pointOf(MPARAM mp1)
{
  return {static_cast<SHORT>(mp1 & 0xFFFFu), static_cast<SHORT>((mp1 >> 16) & 0xFFFFu)};
}

void buttonDown(HWND hwnd, MPARAM mp1)
{
  const int arrow = arrowAt(hwnd, pointOf(mp1));
  if (arrow == 0 || !WinIsWindowEnabled(hwnd))
    return;
  const HWND target = spinTarget(hwnd);
  {
    const auto held = spins().at(hwnd);
    held->spinning = target;
    held->holding = true;
    held->holdingUp = arrow > 0;
    held->heldSince = desktopTime();
    held->pointer = pointOf(mp1);
  }
  startRepeat(hwnd, true);
  arrowSpins(target, arrow > 0, 1);
}

// The arrow held down repeats while the pointer is on it, each repeat
// more steps with SPBS_FASTSPIN the longer it is held.
void repeat(HWND hwnd)
{
  const auto held = spins().at(hwnd);
  if (!held->holding)
    return;
  startRepeat(hwnd, false);
  const HWND target = held->spinning;
  if (!WinIsWindow(0, target) || arrowAt(hwnd, held->pointer) != (held->holdingUp ? 1 : -1))
    return;
  LONG steps = 1;
  if (styleOf(hwnd) & SPBS_FASTSPIN)
    for (std::uint64_t t = desktopTime() - held->heldSince; t >= kFastSpinDoubling && steps < kFastSpinMost;
         t -= kFastSpinDoubling)
      steps *= 2;
  arrowSpins(target, held->holdingUp, steps);
}

// The Up and Down keys the field did not use; the rest go on to the owner,
// Enter once what was typed is the value, for the owner to read at once.
MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  const ULONG vk = (mp2 >> 16) & 0xFFFFu;
  if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && (vk == VK_ENTER || vk == VK_NEWLINE) && numeric(hwnd))
    commitField(hwnd, *spins().at(hwnd));
  if ((flags & KC_VIRTUALKEY) && (vk == VK_UP || vk == VK_DOWN) && WinIsWindowEnabled(hwnd)) {
    // A servant's keys spin the servant itself.
    if (flags & KC_KEYUP) {
      arrowUp(hwnd);
    } else {
      spins().at(hwnd)->spinning = hwnd;
      notifyOwner(hwnd, vk == VK_UP ? SPBN_UPARROW : SPBN_DOWNARROW);
      spin(hwnd, vk == VK_UP ? 1 : -1);
    }
    return TRUE;
  }
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

// A key for the field, offered first: a numeric field takes only digits,
// and a minus sign where the lower limit is below 0; what else is typed
// goes nowhere.
bool fieldKey(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  const auto character = static_cast<unsigned char>(mp2 & 0xFFu);
  const bool typed = (flags & KC_CHAR) && !(flags & (KC_CTRL | KC_ALT)) && character >= 0x20 &&
                     character != 0x7F;
  if (!numeric(hwnd) || !typed || (flags & KC_KEYUP))
    return false;
  const bool minus = character == '-' && spins().at(hwnd)->lower < 0;
  return !(std::isdigit(character) || minus);
}

void fieldNotified(HWND hwnd, ULONG code)
{
  switch (code) {
    case EN_CHANGE:
      notifyOwner(hwnd, SPBN_CHANGE);
      break;
    case EN_SETFOCUS:
      notifyOwner(hwnd, SPBN_SETFOCUS);
      break;
    case EN_KILLFOCUS:
      // Not for a spin button on its way out, whose state is gone.
      if (const auto held = spins().find(hwnd); held && numeric(hwnd))
        commitField(hwnd, *held);
      notifyOwner(hwnd, SPBN_KILLFOCUS);
      break;
    default:
      break;
  }
}

void paint(HWND hwnd)
{
  // SPBS_READONLY is read live, as the library's refresh after a style
  // change repaints: the field follows it here.
  const HWND entry = spins().at(hwnd)->entry;
  const bool readOnly = styleOf(hwnd) & SPBS_READONLY;
  if (entry && (WinSendMsg(entry, EM_QUERYREADONLY, 0, 0) != 0) != readOnly)
    WinSendMsg(entry, EM_SETREADONLY, readOnly, 0);
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  if (!hps)
    return;
  RECTL all{};
  WinQueryWindowRect(hwnd, &all);
  fillRgb(hps, all, static_cast<ULONG>(presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_FIELDBACKGROUND)));
  if (hasArrows(hwnd)) {
    const auto ink = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0));
    const LONG middle = all.xRight - kArrowsWidth / 2;
    const LONG size = kArrowsWidth / 3;
    for (int up = 0; up < 2; ++up) {
      const RECTL box{all.xRight - kArrowsWidth, up ? all.yTop / 2 : 0, all.xRight,
                      up ? all.yTop : all.yTop / 2};
      fillRgb(hps, box, static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0)));
      drawFrame(hps, box, WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
      // A small triangle: rows widening away from its point.
      const LONG centre = (box.yBottom + box.yTop) / 2;
      for (LONG row = 0; row < size; ++row) {
        const LONG y = up ? centre + size / 2 - row : centre - size / 2 + row;
        fillRgb(hps, {middle - row, y, middle + row + 1, y + 1}, ink);
      }
    }
  }
  WinEndPaint(hps);
}

// ---- Creation ----

ULONG fieldStyle(ULONG style)
{
  ULONG field = WS_VISIBLE | ES_AUTOSCROLL | ((style & SPBS_NOBORDER) ? 0 : ES_MARGIN);
  if (style & SPBS_READONLY)
    field |= ES_READONLY;
  const ULONG justify = style & (SPBS_JUSTLEFT | SPBS_JUSTRIGHT);
  if (justify == (SPBS_JUSTLEFT | SPBS_JUSTRIGHT))
    field |= ES_CENTER;
  else if (justify == SPBS_JUSTRIGHT)
    field |= ES_RIGHT;
  return field;
}

void create(HWND hwnd, const CREATESTRUCT* created)
{
  const auto s = spins().reset(hwnd);
  s->entry = WinCreateWindow(hwnd, WC_ENTRYFIELD, nullptr, fieldStyle(styleOf(hwnd)), 0, 0, 0, 0, hwnd,
                             HWND_TOP, WinQueryWindowUShort(hwnd, QWS_ID), nullptr, nullptr);
  WinSendMsg(s->entry, EM_SETTEXTLIMIT, kInitialTextLimit, 0);
  offerPartKeys(s->entry);
  showValue(hwnd, *s);
  if (created)
    layOut(hwnd, created->cx, created->cy);
}

}  // namespace

MRESULT spinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (auto reply = followPress(
          hwnd, msg, mp1, mp2, [&] { spins().at(hwnd)->pointer = pointOf(mp1); }, [&] { arrowUp(hwnd); },
          [&] { repeat(hwnd); }))
    return *reply;
  switch (msg) {
    case WM_CREATE:
      create(hwnd, reinterpret_cast<const CREATESTRUCT*>(mp2));
      return 0;
    case WM_DESTROY:
      spins().erase(hwnd);  // the field goes with it, a child
      return 0;
    case SPBM_OVERRIDESETLIMITS:
    case SPBM_SETLIMITS:
      return setLimits(hwnd, static_cast<LONG>(static_cast<ULONG>(mp1)),
                       static_cast<LONG>(static_cast<ULONG>(mp2)), msg == SPBM_SETLIMITS);
    case SPBM_QUERYLIMITS: {
      auto* upper = reinterpret_cast<LONG*>(mp1);
      auto* lower = reinterpret_cast<LONG*>(mp2);
      if (!upper || !lower)
        return refuse(FALSE, PMERR_INVALID_PARAMETER);
      const auto s = spins().at(hwnd);
      *upper = s->upper;
      *lower = s->lower;
      return TRUE;
    }
    case SPBM_SETTEXTLIMIT:
      if ((mp1 & 0xFFFFu) == 0)
        return refuse(FALSE, PMERR_INVALID_PARAMETER);
      return WinSendMsg(spins().at(hwnd)->entry, EM_SETTEXTLIMIT, mp1 & 0xFFFFu, 0);
    case SPBM_SPINUP:
    case SPBM_SPINDOWN: {
      const auto steps = static_cast<LONG>(std::min<MPARAM>(mp1, 0x7FFFFFFF));
      return spin(hwnd, msg == SPBM_SPINUP ? steps : -steps);
    }
    case SPBM_QUERYVALUE:
      return queryValue(hwnd, mp1, mp2);
    case SPBM_SETARRAY:
      return setArray(hwnd, mp1, mp2);
    case SPBM_SETCURRENTVALUE:
      return setCurrent(hwnd, mp1);
    case SPBM_SETMASTER:
      return setMaster(hwnd, mp1);
    case WM_CONTROL:
      // Known by its handle: a program may renumber the field.
      if (mp2 && static_cast<HWND>(mp2) == spins().at(hwnd)->entry)
        fieldNotified(hwnd, (mp1 >> 16) & 0xFFFFu);
      return 0;
    case WM_CHAR:
      return key(hwnd, mp1, mp2);
    case WM_PARTKEY:
      return fieldKey(hwnd, mp1, mp2);
    case WM_SETFOCUS:
      if (mp2)
        WinSetFocus(HWND_DESKTOP, spins().at(hwnd)->entry);
      return 0;
    case WM_BUTTON1DOWN:
      buttonDown(hwnd, mp1);
      return TRUE;
    case WM_ADJUSTWINDOWPOS:
      if (const auto* swp = reinterpret_cast<const SWP*>(mp1); swp && (swp->fl & SWP_SIZE))
        layOut(hwnd, swp->cx, swp->cy);
      return 0;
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
