// The help manager: help instances, their libraries and help tables, the
// cover page that shows a panel, and the notifications to the associated
// windows. Each instance is a hidden window under HWND_OBJECT whose
// procedure answers the HM_ messages; its state sits in a table guarded by
// one mutex, which is never held while a message is sent or a window made.
#include "win/helpmgr.hpp"

#include "kernel/drives.hpp"
#include "kernel/modules.hpp"
#include "win/helplib.hpp"
#include "win/winstate.hpp"
#include <nexa/sim.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>
#include <variant>

namespace nexa::help {

namespace {

constexpr PCSZ kInstanceClass = "HelpManagerInstance";
constexpr ULONG kHelpTableFlag = 0xFFFF0000u;
constexpr size_t kMaxLibraryNameBytes = 260;

struct Library {
  std::string name;
  std::vector<Panel> panels;
};

struct HelpTableEntry {
  USHORT window;
  USHORT subtable;
  USHORT extendedPanel;
};

struct SubtableEntry {
  USHORT item;
  USHORT panel;
};

// A help table with the subtables its entries name, by their ids.
struct HelpTable {
  std::vector<HelpTableEntry> entries;
  std::map<USHORT, std::vector<SubtableEntry>> subtables;
};

// A page the cover page showed: what it showed and what the state said of it.
struct Page {
  std::string heading, text, shown, panelName;
  ULONG panel = 0;
};

struct Instance {
  sim::HelpInstanceState state;
  std::vector<Library> libraries;
  HelpTable table;
  // The pages shown since the cover page last came up, the one showing
  // last; Esc goes back along them.
  std::vector<Page> history;
  // The window that had the focus before the cover page took it, which gets
  // it back when the cover page goes.
  HWND focusBefore = 0;
};

std::mutex mutex;
std::map<HWND, Instance>& instances()
{
  static auto* table = new std::map<HWND, Instance>;  // lives as long as the process
  return *table;
}

// ---- Libraries ----

std::optional<std::string> libraryPath(const std::string& name)
{
  if (detail::hasDriveLetter(name))
    return detail::hostPath(name);
  if (name.find('/') != std::string::npos)
    return name;
  if (name.find("..") != std::string::npos || name.find('\\') != std::string::npos)
    return std::nullopt;
  return detail::hostPath("C:\\NEXA\\HELP\\" + name);
}

// Why a library cannot be had: the HMERR_ code and, for the window
// system's error record, what went wrong and where.
struct Refusal {
  ULONG code;
  std::string detail;
};

// The library of that name read and parsed, or why it cannot be.
std::variant<Library, Refusal> readLibrary(const std::string& name)
{
  const std::string quoted = "The help library \"" + name + "\"";
  bool nameValid = name.size() <= kMaxLibraryNameBytes;
  for (char c : name)
    nameValid = nameValid && static_cast<unsigned char>(c) >= 0x20;
  auto path = nameValid ? libraryPath(name) : std::nullopt;
  if (!path)
    return Refusal{HMERR_OPEN_LIB_FILE, quoted + " is not a name of a help library file."};
  std::ifstream file(*path, std::ios::binary);
  if (!file)
    return Refusal{HMERR_OPEN_LIB_FILE,
                   quoted + " cannot be opened: " + *path + ": " + std::strerror(errno) + "."};
  std::string contents(kMaxLibraryBytes + 1, '\0');
  file.read(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (file.bad())
    return Refusal{HMERR_READ_LIB_FILE, quoted + " cannot be read: " + *path + "."};
  contents.resize(static_cast<size_t>(file.gcount()));
  std::string fault;
  auto panels = parseLibrary(contents, &fault);
  if (!panels)
    return Refusal{HMERR_INVALID_LIB_FILE, quoted + " (" + *path + ") is malformed: " + fault + "."};
  return Library{name, std::move(*panels)};
}

// The libraries of a list of names separated by blanks ("0" or nothing: no
// library); why the first that cannot be had cannot.
std::variant<std::vector<Library>, Refusal> readLibraries(std::string_view names)
{
  std::vector<Library> libraries;
  std::istringstream words{std::string(names)};
  std::string name;
  while (words >> name) {
    if (name == "0")
      continue;
    auto library = readLibrary(name);
    if (auto* refusal = std::get_if<Refusal>(&library))
      return std::move(*refusal);
    libraries.push_back(std::move(std::get<Library>(library)));
  }
  return libraries;
}

const Panel* findPanel(const Instance& instance, ULONG number, const std::string* name)
{
  for (const Library& library : instance.libraries)
    for (const Panel& panel : library.panels)
      if (name ? panel.name == *name : panel.number == number)
        return &panel;
  return nullptr;
}

// ---- Help tables ----

template <class Entry>
std::optional<std::vector<Entry>> readTable(HMODULE module, ULONG type, ULONG id)
{
  const std::string table = std::string(type == RT_HELPTABLE ? "The help table " : "The help subtable ") +
                            std::to_string(id);
  APIRET rc = 0;
  auto resource = detail::findResource(module, type, id, &rc);
  if (!resource) {
    win::fail(PMERR_RESOURCE_NOT_FOUND, table + " is not among the module's resources.");
    return std::nullopt;
  }
  USHORT count = 0;
  if (resource->size < sizeof count) {
    win::fail(PMERR_INVALID_RESOURCE, table + " is shorter than its count of entries.");
    return std::nullopt;
  }
  const auto* bytes = static_cast<const BYTE*>(resource->data);
  std::memcpy(&count, bytes, sizeof count);
  if (resource->size < sizeof count + size_t{count} * sizeof(Entry)) {
    win::fail(PMERR_INVALID_RESOURCE, table + " is shorter than its " + std::to_string(count) + " entries.");
    return std::nullopt;
  }
  std::vector<Entry> entries(count);
  if (count != 0)  // an empty vector may have no storage to copy to
    std::memcpy(entries.data(), bytes + sizeof count, count * sizeof(Entry));
  return entries;
}

// The help table with its subtables; none when one is missing or malformed
// (the error set).
std::optional<HelpTable> readHelpTable(HMODULE module, USHORT id)
{
  auto entries = readTable<HelpTableEntry>(module, RT_HELPTABLE, id);
  if (!entries)
    return std::nullopt;
  HelpTable table{std::move(*entries), {}};
  for (const HelpTableEntry& entry : table.entries) {
    if (!entry.subtable || table.subtables.count(entry.subtable))
      continue;
    auto subtable = readTable<SubtableEntry>(module, RT_HELPSUBTABLE, entry.subtable);
    if (!subtable)
      return std::nullopt;
    table.subtables.emplace(entry.subtable, std::move(*subtable));
  }
  return table;
}

// ---- The instance window ----

template <class F>
auto withInstance(HWND hwnd, F f) -> decltype(f(std::declval<Instance&>()))
{
  std::lock_guard lock(mutex);
  auto found = instances().find(hwnd);
  if (found == instances().end())
    return {};
  return f(found->second);
}

// Where the instance's notifications go: the active window when one is set
// and still a window, else the window associated last.
HWND notifyTarget(HWND instance)
{
  std::lock_guard lock(mutex);
  auto found = instances().find(instance);
  if (found == instances().end())
    return 0;
  const sim::HelpInstanceState& state = found->second.state;
  if (state.activeWindow && WinIsWindow(0, state.activeWindow))
    return state.activeWindow;
  return state.associations.empty() ? 0 : state.associations.back();
}

MRESULT notify(HWND instance, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  const HWND target = notifyTarget(instance);
  return target ? WinSendMsg(target, msg, mp1, mp2) : 0;
}

// Records what was shown last: in the state and with the page showing.
void markShown(HWND instance, const char* what)
{
  withInstance(instance, [&](Instance& i) {
    i.state.shown = what;
    if (!i.history.empty())
      i.history.back().shown = what;
    return 0;
  });
}

// The cover page goes: the focus goes back to the window that had it
// before, when the cover page has it and that window still shows.
void dismissCoverPage(HWND instance)
{
  const auto [cover, before] = withInstance(instance, [](Instance& i) {
    i.history.clear();
    return std::pair{i.state.coverPage, std::exchange(i.focusBefore, HWND{0})};
  });
  if (!cover)
    return;
  if (WinQueryActiveWindow(HWND_DESKTOP) == cover && before && WinIsWindowVisible(before))
    WinSetFocus(HWND_DESKTOP, before);
  WinShowWindow(cover, FALSE);  // still active: it hands over as any hidden frame
}

// Esc: back to the page shown before this one, else the cover page goes.
void backOrDismiss(HWND instance)
{
  const auto previous = withInstance(instance, [](Instance& i) {
    if (i.history.size() < 2)
      return std::optional<std::pair<HWND, Page>>();
    i.history.pop_back();
    const Page& page = i.history.back();
    i.state.shown = page.shown;
    i.state.panel = page.panel;
    i.state.panelName = page.panelName;
    return std::optional(std::pair{i.state.coverPage, page});
  });
  if (!previous) {
    dismissCoverPage(instance);
    return;
  }
  const auto& [cover, page] = *previous;
  WinSetWindowText(cover, page.heading.c_str());
  WinSetWindowText(WinWindowFromID(cover, FID_CLIENT), page.text.c_str());
}

// The frame procedure under the cover page's.
std::atomic<PFNWP> coverFrameProcedure{nullptr};

// The cover page, a frame owned by its instance: Esc goes back a page or
// closes it, and closing it (Alt+F4, its system menu) only dismisses it.
MRESULT coverPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  if (msg == WM_CHAR && !(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY) && ((mp2 >> 16) & 0xFFFFu) == VK_ESC) {
    backOrDismiss(WinQueryWindow(hwnd, QW_OWNER));
    return TRUE;
  }
  if (msg == WM_CLOSE) {
    dismissCoverPage(WinQueryWindow(hwnd, QW_OWNER));
    return 0;
  }
  return coverFrameProcedure.load()(hwnd, msg, mp1, mp2);
}

// Shows the cover page (made on first use) with a title and a text, as the
// active window with the focus, in front of the frames.
void showCoverPage(HWND instance, const std::string& heading, const std::string& text)
{
  HWND cover = withInstance(instance, [](Instance& i) { return i.state.coverPage; });
  std::optional<RECTL> rect = withInstance(
      instance, [](Instance& i) { return std::optional<RECTL>(i.state.coverPageRect); });
  if (!cover) {
    FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU, 0, 0};
    const RECTL at = rect.value_or(RECTL{100, 100, 500, 400});
    cover = WinCreateWindow(HWND_DESKTOP, WC_FRAME, heading.c_str(), FS_SIZEBORDER, at.xLeft,
                            at.yBottom, at.xRight - at.xLeft, at.yTop - at.yBottom, instance,
                            HWND_TOP, 0, &data, nullptr);
    if (!cover)
      return;
    WinCreateWindow(cover, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_WORDBREAK, 0, 0, 0, 0, cover,
                    HWND_TOP, FID_CLIENT, nullptr, nullptr);
    WinSendMsg(cover, WM_UPDATEFRAME, FCF_TITLEBAR | FCF_SYSMENU, 0);
    coverFrameProcedure = WinSubclassWindow(cover, coverPageProc);
    withInstance(instance, [&](Instance& i) {
      i.state.coverPage = cover;
      return 0;
    });
  }
  const bool shown = WinIsWindowVisible(cover);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const bool hadFocus = WinQueryActiveWindow(HWND_DESKTOP) == cover;
  withInstance(instance, [&](Instance& i) {
    if (!shown)
      i.history.clear();
    i.history.push_back({heading, text, i.state.shown, i.state.panelName, i.state.panel});
    if (!hadFocus)
      i.focusBefore = focus;
    return 0;
  });
  WinSetWindowText(cover, heading.c_str());
  WinSetWindowText(WinWindowFromID(cover, FID_CLIENT), text.c_str());
  WinShowWindow(cover, TRUE);
  win::bringToFront(cover);
}

MRESULT displayHelp(HWND instance, MPARAM mp1, MPARAM mp2)
{
  struct Found {
    bool found = false;
    std::string heading, text;
  };
  if (mp1 == 0 && mp2 == 0) {
    // Help for help: the panel that replaced it, else the manager's own.
    Found page = withInstance(instance, [](Instance& i) {
      i.state.shown = "helpForHelp";
      i.state.panel = i.state.helpForHelpPanel;
      i.state.panelName.clear();
      const Panel* panel = findPanel(i, i.state.helpForHelpPanel, nullptr);
      return Found{true, panel ? panel->title : std::string("Using help"),
                   panel ? panel->text : std::string()};
    });
    showCoverPage(instance, page.heading, page.text);
    return 0;
  }
  const bool byName = mp2 == HM_PANELNAME;
  const std::string name = byName && mp1 ? std::string(reinterpret_cast<PCSZ>(mp1)) : std::string();
  const ULONG number = byName ? 0 : static_cast<ULONG>(mp1);
  Found page = withInstance(instance, [&](Instance& i) {
    const Panel* panel = findPanel(i, number, byName ? &name : nullptr);
    if (!panel)
      return Found{};
    i.state.shown = "panel";
    i.state.panel = panel->number;
    i.state.panelName = panel->name;
    std::string heading = i.state.title.empty() ? panel->title : i.state.title;
    if (i.state.panelIds)
      heading += " (" + std::to_string(panel->number) + ")";
    return Found{true, heading, panel->text};
  });
  if (!page.found) {
    notify(instance, HM_ERROR, HMERR_PANEL_NOT_FOUND, 0);
    return HMERR_PANEL_NOT_FOUND;
  }
  showCoverPage(instance, page.heading, page.text);
  return 0;
}

// Index, contents and general help: recorded and shown on the cover page;
// without a library the help manager reports `missing`.
MRESULT showSection(HWND instance, const char* section, ULONG missing)
{
  bool haveLibrary = withInstance(instance, [&](Instance& i) {
    if (i.libraries.empty())
      return false;
    i.state.shown = section;
    return true;
  });
  if (!haveLibrary) {
    notify(instance, HM_ERROR, missing, 0);
    return missing;
  }
  showCoverPage(instance, section, "");
  return 0;
}

// The extended help of the active window (or the window associated last):
// the help table's entry for its id.
MRESULT extendedHelp(HWND instance)
{
  const HWND target = notifyTarget(instance);
  const ULONG id = target ? WinQueryWindowUShort(target, QWS_ID) : 0;
  ULONG panel = withInstance(instance, [&](Instance& i) {
    for (const HelpTableEntry& entry : i.table.entries)
      if (entry.window == id)
        return ULONG{entry.extendedPanel};
    return ULONG{0};
  });
  if (!panel) {
    notify(instance, HM_EXT_HELP_UNDEFINED, 0, 0);
    return 0;
  }
  const MRESULT rc = displayHelp(instance, panel, HM_RESOURCEID);
  markShown(instance, "generalHelp");
  return rc;
}

MRESULT setLibraries(HWND instance, PCSZ names)
{
  const std::string list = names ? names : "";
  auto read = readLibraries(list);
  if (auto* refusal = std::get_if<Refusal>(&read))
    return refusal->code;
  withInstance(instance, [&](Instance& i) {
    i.libraries = std::move(std::get<std::vector<Library>>(read));
    i.state.libraries = i.libraries.empty() ? std::string() : list;
    return 0;
  });
  return 0;
}

MRESULT instanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
    case HM_DISMISS_WINDOW:
      dismissCoverPage(hwnd);
      return 0;
    case HM_DISPLAY_HELP:
      return displayHelp(hwnd, mp1, mp2);
    case HM_EXT_HELP:
      return extendedHelp(hwnd);
    case HM_SET_ACTIVE_WINDOW:
      return withInstance(hwnd, [&](Instance& i) {
        i.state.activeWindow = static_cast<HWND>(mp1);
        i.state.relativeWindow = static_cast<HWND>(mp2);
        return MRESULT{0};
      });
    case HM_SET_HELP_WINDOW_TITLE: {
      const std::string title = mp1 ? reinterpret_cast<PCSZ>(mp1) : "";
      HWND cover = withInstance(hwnd, [&](Instance& i) {
        i.state.title = title;
        return i.state.coverPage;
      });
      if (cover)
        WinSetWindowText(cover, title.c_str());
      return 0;
    }
    case HM_SET_SHOW_PANEL_ID:
      return withInstance(hwnd, [&](Instance& i) {
        i.state.panelIds = mp1 == CMIC_SHOW_PANEL_ID;
        return MRESULT{0};
      });
    case HM_REPLACE_HELP_FOR_HELP:
      return withInstance(hwnd, [&](Instance& i) {
        i.state.helpForHelpPanel = static_cast<ULONG>(mp1);
        return MRESULT{0};
      });
    case HM_HELP_INDEX:
      return showSection(hwnd, "index", HMERR_INDEX_NOT_FOUND);
    case HM_HELP_CONTENTS:
      return showSection(hwnd, "contents", HMERR_CONTENT_NOT_FOUND);
    case HM_KEYS_HELP: {
      const ULONG panel = static_cast<ULONG>(notify(hwnd, HM_QUERY_KEYS_HELP, 0, 0));
      if (!panel)
        return 0;
      const MRESULT rc = displayHelp(hwnd, panel, HM_RESOURCEID);
      markShown(hwnd, "keysHelp");
      return rc;
    }
    case HM_SET_LIBRARY_NAME:
      return setLibraries(hwnd, reinterpret_cast<PCSZ>(mp1));
    case HM_QUERY:
      if ((static_cast<ULONG>(mp1) >> 16) == HMQW_COVERPAGE)
        return withInstance(hwnd, [](Instance& i) { return MRESULT{i.state.coverPage}; });
      return 0;
    case HM_SET_COVERPAGE_SIZE: {
      if (!mp1)
        return FALSE;
      RECTL rect;
      std::memcpy(&rect, reinterpret_cast<const void*>(mp1), sizeof rect);
      HWND cover = withInstance(hwnd, [&](Instance& i) {
        i.state.coverPageRect = rect;
        return i.state.coverPage;
      });
      if (cover)
        WinSetWindowPos(cover, 0, rect.xLeft, rect.yBottom, rect.xRight - rect.xLeft,
                        rect.yTop - rect.yBottom, SWP_MOVE | SWP_SIZE);
      return TRUE;
    }
    case WM_DESTROY: {
      std::lock_guard lock(mutex);
      instances().erase(hwnd);
      return 0;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

bool registerInstanceClass(HAB hab)
{
  static std::once_flag once;
  static bool registered = false;
  std::call_once(once, [&] { registered = WinRegisterClass(hab, kInstanceClass, instanceProc, 0, 0); });
  return registered;
}

bool isInstance(HWND hwnd)
{
  std::lock_guard lock(mutex);
  return instances().count(hwnd) != 0;
}

// ---- Help requests ----

// The windows a help request climbs from a window: its parents and, from a
// window under the desktop, its owner (a dialog's frame), and on.
std::vector<HWND> helpChain(HWND window)
{
  std::vector<HWND> chain;
  for (HWND w = window; w && w != HWND_DESKTOP && w != HWND_OBJECT && chain.size() < 64;) {
    chain.push_back(w);
    const HWND parent = WinQueryWindow(w, QW_PARENT);
    w = parent == HWND_DESKTOP || parent == HWND_OBJECT ? WinQueryWindow(w, QW_OWNER) : parent;
  }
  return chain;
}

// The instance a request from the chain reaches, and the window of the
// chain associated with it (which hears of the request); 0s for none.
std::pair<HWND, HWND> reachedFrom(const std::vector<HWND>& chain)
{
  std::lock_guard lock(mutex);
  for (HWND w : chain)
    for (const auto& [handle, instance] : instances())
      if (std::find(instance.state.associations.begin(), instance.state.associations.end(), w) !=
          instance.state.associations.end())
        return {handle, w};
  return {0, 0};
}

// What the help table answers for a request: for the first window of the
// chain it has an entry for (the topic), the panel of the first of the
// items asked about that its subtable lists.
struct Answer {
  enum Kind { noTable, noEntry, listed, notListed } kind = noTable;
  ULONG panel = 0;
  ULONG extendedPanel = 0;
  USHORT topic = 0;
  size_t topicAt = 0;  // in the chain
};

// Items asked about: the menu item, or (none) the windows of the chain below the topic.
Answer answerFor(const Instance& i, const std::vector<USHORT>& ids, std::optional<USHORT> menuItem)
{
  Answer a;
  if (i.state.helpTables.empty())
    return a;
  a.kind = Answer::noEntry;
  for (a.topicAt = 0; a.topicAt < ids.size(); ++a.topicAt)
    for (const HelpTableEntry& entry : i.table.entries) {
      if (entry.window != ids[a.topicAt])
        continue;
      a.kind = Answer::notListed;
      a.topic = entry.window;
      a.extendedPanel = entry.extendedPanel;
      const auto subtable = i.table.subtables.find(entry.subtable);
      const std::vector<USHORT> items =
          menuItem ? std::vector<USHORT>{*menuItem} : std::vector<USHORT>(ids.begin(), ids.begin() + a.topicAt);
      for (size_t n = 0; n < items.size() && subtable != i.table.subtables.end(); ++n)
        for (const SubtableEntry& item : subtable->second)
          if (item.item == items[n]) {
            a.kind = Answer::listed;
            a.panel = item.panel;
            return a;
          }
      return a;
    }
  return a;
}

// A help request from a window (mode HLPM_FRAME or HLPM_WINDOW) or a menu
// item (HLPM_MENU) of the chain's first window: the panel the help table
// gives, else the associated window is asked (HM_HELPSUBITEM_NOT_FOUND)
// and, when it does not take the request, the topic's extended help.
void request(const std::vector<HWND>& chain, SHORT mode, std::optional<USHORT> menuItem)
{
  const auto [instance, associated] = reachedFrom(chain);
  if (!instance)
    return;
  std::vector<USHORT> ids;
  for (HWND w : chain)
    ids.push_back(WinQueryWindowUShort(w, QWS_ID));
  const Answer a = withInstance(instance, [&](Instance& i) { return answerFor(i, ids, menuItem); });
  switch (a.kind) {
    case Answer::noTable:
      WinSendMsg(associated, HM_ERROR, HMERR_HELPTABLE_UNDEFINE, 0);
      return;
    case Answer::noEntry:
      WinSendMsg(associated, HM_ERROR, HMERR_HELPITEM_NOT_FOUND, 0);
      return;
    case Answer::listed:
      displayHelp(instance, a.panel, HM_RESOURCEID);
      return;
    case Answer::notListed:
      break;
  }
  // Help asked for on the topic window itself (or its client) is the frame's.
  if (!menuItem && (a.topicAt == 0 || (a.topicAt == 1 && ids[0] == FID_CLIENT)))
    mode = HLPM_FRAME;
  const USHORT subtopic = menuItem ? *menuItem : ids.empty() ? 0 : ids[0];
  if (WinSendMsg(associated, HM_HELPSUBITEM_NOT_FOUND, static_cast<USHORT>(mode),
                 a.topic | (static_cast<MPARAM>(subtopic) << 16)))
    return;
  if (!a.extendedPanel) {
    WinSendMsg(associated, HM_EXT_HELP_UNDEFINED, 0, 0);
    return;
  }
  displayHelp(instance, a.extendedPanel, HM_RESOURCEID);
  markShown(instance, "generalHelp");
}

}  // namespace

bool translateHelpKey(HWND frame, QMSG& keystroke)
{
  const ULONG flags = keystroke.mp1 & 0xFFFFu;
  if (keystroke.msg != WM_CHAR || (flags & (KC_KEYUP | KC_SHIFT | KC_CTRL | KC_ALT)) || !(flags & KC_VIRTUALKEY) ||
      ((keystroke.mp2 >> 16) & 0xFFFFu) != VK_F1 || !reachedFrom(helpChain(frame)).first)
    return false;
  keystroke.msg = WM_HELP;
  keystroke.mp1 = WinQueryWindowUShort(keystroke.hwnd, QWS_ID);
  keystroke.mp2 = CMDSRC_ACCELERATOR;
  return true;
}

void windowHelp(HWND window)
{
  request(helpChain(window), HLPM_WINDOW, std::nullopt);
}

void menuHelp(HWND frame, USHORT item)
{
  request(helpChain(frame), HLPM_MENU, item);
}

HWND createInstance(HAB hab, PHELPINIT init)
{
  if (!init || init->cb < sizeof(HELPINIT)) {
    win::fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  init->ulReturnCode = 0;
  std::optional<HelpTable> table;
  const USHORT tableId = static_cast<USHORT>(init->phtHelpTable & 0xFFFF);
  if ((init->phtHelpTable & kHelpTableFlag) == kHelpTableFlag && tableId) {
    table = readHelpTable(init->hmodHelpTableModule, tableId);
    if (!table) {
      init->ulReturnCode = HMERR_LOAD_HELP_TABLE;
      return 0;
    }
  }
  const std::string libraryNames = init->pszHelpLibraryName ? init->pszHelpLibraryName : "";
  auto libraries = readLibraries(libraryNames);
  if (auto* refusal = std::get_if<Refusal>(&libraries)) {
    init->ulReturnCode = refusal->code;
    win::fail(PMERR_INVALID_PARAMETER, refusal->detail);
    return 0;
  }
  if (!registerInstanceClass(hab))
    return 0;
  HWND hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                              nullptr, nullptr);
  if (!hwnd)
    return 0;
  Instance instance;
  sim::HelpInstanceState& state = instance.state;
  state.instance = hwnd;
  state.created = *init;
  state.createdTutorial = init->pszTutorialName ? init->pszTutorialName : "";
  state.createdTitle = init->pszHelpWindowTitle ? init->pszHelpWindowTitle : "";
  state.createdLibraries = libraryNames;
  state.title = state.createdTitle;
  instance.libraries = std::move(std::get<std::vector<Library>>(libraries));
  state.libraries = instance.libraries.empty() ? std::string() : libraryNames;
  state.panelIds = init->fShowPanelId == CMIC_SHOW_PANEL_ID;
  if (table) {
    instance.table = std::move(*table);
    state.helpTables.emplace_back(tableId, init->hmodHelpTableModule);
  }
  std::lock_guard lock(mutex);
  instances().emplace(hwnd, std::move(instance));
  return hwnd;
}

BOOL associateInstance(HWND instance, HWND window)
{
  if (!isInstance(instance) || (window && !WinIsWindow(0, window))) {
    win::fail(PMERR_INVALID_HWND);
    return FALSE;
  }
  std::lock_guard lock(mutex);
  for (auto& [handle, other] : instances()) {
    auto& associations = other.state.associations;
    if (!window && handle == instance)
      associations.clear();
    else if (window)
      std::erase(associations, window);
  }
  if (window)
    instances().at(instance).state.associations.push_back(window);
  return TRUE;
}

BOOL loadHelpTable(HWND instance, USHORT id, HMODULE module)
{
  if (!isInstance(instance)) {
    win::fail(PMERR_INVALID_HWND);
    return FALSE;
  }
  auto table = readHelpTable(module, id);
  if (!table)
    return FALSE;
  return withInstance(instance, [&](Instance& i) {
    i.table = std::move(*table);
    i.state.helpTables.emplace_back(id, module);
    return BOOL{TRUE};
  });
}

BOOL destroyInstance(HWND instance)
{
  if (!isInstance(instance)) {
    win::fail(PMERR_INVALID_HWND);
    return FALSE;
  }
  return WinDestroyWindow(instance);
}

HWND queryInstance(HWND window)
{
  for (HWND at = window; at && at != HWND_DESKTOP && at != HWND_OBJECT;
       at = WinQueryWindow(at, QW_PARENT)) {
    std::lock_guard lock(mutex);
    for (const auto& [handle, instance] : instances())
      if (std::find(instance.state.associations.begin(), instance.state.associations.end(), at) !=
          instance.state.associations.end())
        return handle;
  }
  return 0;
}

}  // namespace nexa::help

namespace nexa::sim {

std::vector<HWND> helpInstances()
{
  std::lock_guard lock(help::mutex);
  std::vector<HWND> handles;
  for (const auto& [handle, instance] : help::instances())
    handles.push_back(handle);
  return handles;
}

std::optional<HelpInstanceState> helpInstance(HWND instance)
{
  std::lock_guard lock(help::mutex);
  auto found = help::instances().find(instance);
  if (found == help::instances().end())
    return std::nullopt;
  return found->second.state;
}

std::optional<MRESULT> sendHelpNotification(HWND instance, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  const HWND target = help::notifyTarget(instance);
  if (!target)
    return std::nullopt;
  return WinSendMsg(target, msg, mp1, mp2);
}

}  // namespace nexa::sim
