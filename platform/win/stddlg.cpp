// The standard file and font dialogs.
//
// A dialog is a frame whose window word 0 holds the caller's record and
// whose procedure is the record's. It never waits for a person: it plays the
// scripted user's sessions (nexa/sim.h queueFileDialogSession,
// queueFontDialogSession), one per press of OK or Cancel, and is cancelled
// when they run out.
#include "win/stddlg.hpp"

#include "gpi/fontcat.hpp"
#include "kernel/drives.hpp"
#include "win/winstate.hpp"

#include <nexa/sim.h>

#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

namespace nexa::stddlg {

namespace {

using nexa::sim::FileDialogCall;
using nexa::sim::FileDialogSession;
using nexa::sim::FontDialogCall;
using nexa::sim::FontDialogSession;

// A dialog that is up: its kind, where its call is recorded and the choice
// the scripted user is pressing OK on.
struct Dialog {
  bool font = false;
  size_t call = 0;
  std::optional<FileDialogSession> fileChoice;
  std::optional<FontDialogSession> fontChoice;
};

struct State {
  std::mutex mutex;
  std::deque<FileDialogSession> fileSessions;
  std::deque<FontDialogSession> fontSessions;
  std::vector<FileDialogCall> fileCalls;
  std::vector<FontDialogCall> fontCalls;
  std::map<HWND, Dialog> dialogs;
};

State& state()
{
  static auto* shared = new State;  // lives as long as the process
  return *shared;
}

std::string text(PCSZ value)
{
  return value ? value : "";
}

std::optional<std::vector<std::string>> textList(PSZ* list)
{
  if (!list)
    return std::nullopt;
  std::vector<std::string> texts;
  for (PSZ* entry = list; *entry; ++entry)
    texts.emplace_back(*entry);
  return texts;
}

// Copies text into a buffer of `size` bytes, cut so that its zero fits.
void copyCut(PSZ buffer, size_t size, const std::string& value)
{
  if (!buffer || size == 0)
    return;
  const size_t n = std::min(value.size(), size - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
}

// The hidden frame of a dialog, with the record in word 0 and the record's
// procedure; made from the template when one is asked for.
HWND makeDialog(HWND parent, HWND owner, const std::string& title, bool custom, HMODULE module,
                USHORT id, bool centre, SHORT x, SHORT y, PVOID record, PFNWP proc)
{
  HWND dialog = 0;
  if (custom) {
    dialog = WinLoadDlg(parent, owner, nullptr, module, id, nullptr);
    if (!dialog)
      return 0;
    if (!title.empty())
      WinSetWindowText(dialog, title.c_str());
  } else {
    FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU, 0, 0};
    dialog = WinCreateWindow(parent, WC_FRAME, title.c_str(), FS_DLGBORDER, 0, 0, 360, 280,
                             owner, HWND_TOP, 0, &data, nullptr);
    if (!dialog)
      return 0;
  }
  SWP size{};
  WinQueryWindowPos(dialog, &size);
  LONG left = x, bottom = y;
  if (centre) {
    RECTL area{};
    WinQueryWindowRect(parent ? parent : HWND_DESKTOP, &area);
    left = (area.xRight - size.cx) / 2;
    bottom = (area.yTop - size.cy) / 2;
  }
  WinSetWindowPos(dialog, HWND_TOP, left, bottom, 0, 0, SWP_MOVE);
  WinSetWindowPtr(dialog, QWL_USER, record);
  WinSubclassWindow(dialog, proc);
  return dialog;
}

std::optional<Dialog> dialogOf(HWND hwnd)
{
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto found = s.dialogs.find(hwnd);
  if (found == s.dialogs.end())
    return std::nullopt;
  return found->second;
}

// ---- File dialogs ----

// The folder part of a name ("C:\DATA\" of "C:\DATA\*.TXT") and the rest.
std::pair<std::string, std::string> splitName(const std::string& name)
{
  const size_t cut = name.find_last_of("\\:");
  if (cut == std::string::npos)
    return {"", name};
  return {name.substr(0, cut + 1), name.substr(cut + 1)};
}

// A name the user chose inside the dialog's folder: no folder of its own,
// and its full name inside the simulated drives.
std::optional<std::string> fullNameOf(const std::string& folder, const std::string& name)
{
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos || name == "." ||
      name == "..")
    return std::nullopt;
  std::string full = folder + name;
  if (!nexa::detail::hasDriveLetter(full) || !nexa::detail::hostPath(full))
    return std::nullopt;
  return full;
}

// Sends FDM_FILTER with each file of the record's folder that matches its
// pattern. Only drive paths are listed.
void listFiles(HWND dialog, const FILEDLG& record, size_t call)
{
  auto [folder, pattern] = splitName(std::string(record.szFullFile, strnlen(record.szFullFile, CCHMAXPATH)));
  if (pattern.empty())
    pattern = "*";
  if (!nexa::detail::hasDriveLetter(folder))
    return;
  const auto host = nexa::detail::hostPath(folder);
  if (!host)
    return;
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(*host, error))
    if (entry.is_regular_file(error))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name.size() >= CCHMAXPATH || fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
      continue;
    const MRESULT answer = WinSendMsg(dialog, FDM_FILTER, reinterpret_cast<MPARAM>(name.c_str()), 0);
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (call < s.fileCalls.size())
      s.fileCalls[call].filtered.emplace_back(name, answer != 0);
  }
}

void endFileDialog(HWND dialog, LONG button)
{
  auto* record = static_cast<PFILEDLG>(WinQueryWindowPtr(dialog, QWL_USER));
  std::optional<FileDialogSession> choice;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto found = s.dialogs.find(dialog);
    if (found == s.dialogs.end() || !record)
      return;
    choice = found->second.fileChoice;
    s.dialogs.erase(found);
  }
  record->lReturn = button;
  record->lSRC = 0;
  record->sEAType = -1;
  record->ulFQFCount = 0;
  record->papszFQFilename = nullptr;
  if (button == DID_OK && choice) {
    const std::string folder =
        splitName(std::string(record->szFullFile, strnlen(record->szFullFile, CCHMAXPATH))).first;
    std::vector<std::string> chosen;
    for (const std::string& name : choice->names)
      if (auto full = fullNameOf(folder, name))
        chosen.push_back(full->substr(0, CCHMAXPATH - 1));
    if (!chosen.empty())
      copyCut(record->szFullFile, CCHMAXPATH, chosen.front());
    record->ulFQFCount = static_cast<ULONG>(chosen.size());
    if ((record->fl & FDS_MULTIPLESEL) && !chosen.empty()) {
      auto* list = static_cast<PSZ*>(std::calloc(chosen.size() + 1, sizeof(PSZ)));
      for (size_t i = 0; list && i < chosen.size(); ++i)
        list[i] = strdup(chosen[i].c_str());
      record->papszFQFilename = list;
    }
    if (record->papszITypeList && !choice->type.empty())
      for (SHORT i = 0; record->papszITypeList[i] && i < 0x7FFF; ++i)
        if (choice->type == record->papszITypeList[i]) {
          record->sEAType = i;
          break;
        }
  }
  WinDestroyWindow(dialog);
}

// Plays sessions on a dialog until it has ended.
template <class Session>
void play(HWND dialog, std::deque<Session> State::*queue, std::optional<Session> Dialog::*choice)
{
  while (WinIsWindow(0, dialog) && dialogOf(dialog)) {
    std::optional<Session> session;
    {
      State& s = state();
      std::lock_guard lock(s.mutex);
      auto& sessions = s.*queue;
      if (!sessions.empty()) {
        session = sessions.front();
        sessions.pop_front();
      }
      auto found = s.dialogs.find(dialog);
      if (found != s.dialogs.end())
        found->second.*choice = session;
    }
    const bool ok = session && session->ok;
    WinSendMsg(dialog, WM_COMMAND, ok ? DID_OK : DID_CANCEL, CMDSRC_PUSHBUTTON);
    if (!session && dialogOf(dialog))
      WinDestroyWindow(dialog);  // a procedure that keeps a cancelled dialog up
  }
}

// A dialog destroyed before it ended (with its owner, say) ends cancelled.
void forget(HWND dialog)
{
  std::optional<Dialog> ended;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto found = s.dialogs.find(dialog);
    if (found == s.dialogs.end())
      return;
    ended = found->second;
    s.dialogs.erase(found);
  }
  void* record = WinQueryWindowPtr(dialog, QWL_USER);
  if (!record)
    return;
  if (ended->font)
    static_cast<PFONTDLG>(record)->lReturn = DID_CANCEL;
  else
    static_cast<PFILEDLG>(record)->lReturn = DID_CANCEL;
}

// ---- Font dialogs ----

// The catalogue font the dialog offers for a choice, or none.
std::optional<size_t> offeredFont(const FONTDLG& record, const FontDialogSession& choice)
{
  const auto& fonts = nexa::gpi::catalogue();
  const LONG points = static_cast<LONG>(choice.points);
  std::optional<size_t> bitmap, outline, anyBitmap;
  for (size_t i = 0; i < fonts.size(); ++i) {
    const auto& font = fonts[i];
    if (!nexa::gpi::sameFace(font.face, choice.face))
      continue;
    if (((record.fl & FNTS_BITMAPONLY) && font.outline) ||
        ((record.fl & FNTS_VECTORONLY) && !font.outline) ||
        ((record.fl & FNTS_FIXEDWIDTHONLY) && !font.fixedPitch) ||
        ((record.fl & FNTS_PROPORTIONALONLY) && font.fixedPitch))
      continue;
    if (font.outline) {
      outline = i;
    } else if (font.xRes == nexa::gpi::displayXRes() && font.yRes == nexa::gpi::displayYRes()) {
      if (font.points == points)
        bitmap = i;
      else if (!anyBitmap)
        anyBitmap = i;
    }
  }
  return bitmap ? bitmap : outline ? outline : anyBitmap;
}

void endFontDialog(HWND dialog, LONG button, std::optional<size_t> font)
{
  auto* record = static_cast<PFONTDLG>(WinQueryWindowPtr(dialog, QWL_USER));
  std::optional<FontDialogSession> choice;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto found = s.dialogs.find(dialog);
    if (found == s.dialogs.end() || !record)
      return;
    choice = found->second.fontChoice;
    s.dialogs.erase(found);
  }
  record->lReturn = button;
  record->lSRC = 0;
  if (button == DID_OK && choice && font) {
    const auto& chosen = nexa::gpi::catalogue()[*font];
    nexa::gpi::DrawSize size;
    if (chosen.outline) {
      const FIXED step = static_cast<FIXED>(std::lround(choice->points * 65536.0 / 72.0));
      const SIZEF box{step * nexa::gpi::displayXRes(), step * nexa::gpi::displayYRes()};
      size = nexa::gpi::outlineSize(box, nexa::gpi::displayXRes(), nexa::gpi::displayYRes());
    } else {
      size = nexa::gpi::bitmapSize(chosen);
    }
    const FONTMETRICS metrics = nexa::gpi::metricsOf(*font, size, choice->emphasis);
    if (record->pszFamilyname)
      copyCut(record->pszFamilyname, record->usFamilyBufLen, chosen.face);
    record->fxPointSize = static_cast<LONG>(std::lround(choice->points * 65536.0));
    FATTRS& attrs = record->fAttrs;
    attrs = FATTRS{};
    attrs.usRecordLength = sizeof(FATTRS);
    attrs.fsSelection = choice->emphasis;
    attrs.lMatch = metrics.lMatch;
    copyCut(attrs.szFacename, sizeof attrs.szFacename, chosen.face);
    attrs.idRegistry = metrics.idRegistry;
    attrs.usCodePage = metrics.usCodePage;
    if (!chosen.outline) {
      attrs.lMaxBaselineExt = metrics.lMaxBaselineExt;
      attrs.lAveCharWidth = metrics.lAveCharWidth;
    }
    attrs.fsFontUse = chosen.outline ? FATTR_FONTUSE_OUTLINE : 0;
    record->flType = record->hpsScreen ? FTYPE_SCREEN : record->hpsPrinter ? FTYPE_PRINTER : 0;
    record->lEmHeight = metrics.lEmHeight;
    record->lXHeight = metrics.lXHeight;
    record->lExternalLeading = metrics.lExternalLeading;
    record->sNominalPointSize = metrics.sNominalPointSize;
    record->usWeight = metrics.usWeightClass;
    record->usWidth = metrics.usWidthClass;
  }
  WinDestroyWindow(dialog);
}

// The default processing both dialogs share; `ok` ends the dialog with OK
// (or leaves it up).
MRESULT defaultProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, void (*ok)(HWND),
                    void (*cancel)(HWND))
{
  switch (msg) {
    case WM_COMMAND:
      if ((mp1 & 0xFFFFu) == DID_OK)
        ok(hwnd);
      else if ((mp1 & 0xFFFFu) == DID_CANCEL)
        cancel(hwnd);
      return 0;
    case WM_CLOSE:
      cancel(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      if ((mp1 & 0xFFFFu) == SC_CLOSE) {
        cancel(hwnd);
        return 0;
      }
      break;
    case WM_INITDLG:
      return FALSE;
    case WM_DESTROY:
      forget(hwnd);
      break;
    case FDM_FILTER:
    case FDM_VALIDATE:
      return TRUE;
    default:
      break;
  }
  PFNWP classProc = nullptr;
  {
    auto locked = nexa::win::lockWindow(hwnd);
    if (!locked)
      return 0;
    classProc = locked.window->wclass->proc;
  }
  return classProc(hwnd, msg, mp1, mp2);
}

void fileOK(HWND hwnd)
{
  auto* record = static_cast<PFILEDLG>(WinQueryWindowPtr(hwnd, QWL_USER));
  auto dialog = dialogOf(hwnd);
  if (!record || !dialog)
    return;
  std::string full(record->szFullFile, strnlen(record->szFullFile, CCHMAXPATH));
  if (dialog->fileChoice)
    for (const std::string& name : dialog->fileChoice->names)
      if (auto chosen = fullNameOf(splitName(full).first, name)) {
        full = chosen->substr(0, CCHMAXPATH - 1);
        break;
      }
  const MRESULT answer = WinSendMsg(hwnd, FDM_VALIDATE, reinterpret_cast<MPARAM>(full.c_str()), 0);
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (dialog->call < s.fileCalls.size())
      s.fileCalls[dialog->call].validated.emplace_back(full, answer != 0);
  }
  if (answer)
    endFileDialog(hwnd, DID_OK);
}

void fileCancel(HWND hwnd)
{
  endFileDialog(hwnd, DID_CANCEL);
}

void fontOK(HWND hwnd)
{
  auto* record = static_cast<PFONTDLG>(WinQueryWindowPtr(hwnd, QWL_USER));
  auto dialog = dialogOf(hwnd);
  if (!record || !dialog || !dialog->fontChoice)
    return;
  if (auto font = offeredFont(*record, *dialog->fontChoice))
    endFontDialog(hwnd, DID_OK, font);
}

void fontCancel(HWND hwnd)
{
  endFontDialog(hwnd, DID_CANCEL, std::nullopt);
}

}  // namespace

HWND fileDialog(HWND parent, HWND owner, PFILEDLG record)
{
  if (nexa::win::injectedFailure("WinFileDlg"))
    return 0;
  if (!record || record->cbSize != sizeof(FILEDLG)) {
    nexa::win::fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  size_t call = 0;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    FileDialogCall made{*record,
                        text(record->pszTitle),
                        text(record->pszOKButton),
                        text(record->pszIType),
                        text(record->pszIDrive),
                        textList(record->papszITypeList),
                        textList(record->papszIDriveList),
                        {},
                        {}};
    s.fileCalls.push_back(std::move(made));
    call = s.fileCalls.size() - 1;
  }
  const std::string title = record->pszTitle ? record->pszTitle
                            : (record->fl & FDS_SAVEAS_DIALOG) ? "Save As"
                                                               : "Open";
  PFNWP proc = record->pfnDlgProc ? record->pfnDlgProc : defaultFileDialogProc;
  HWND dialog = makeDialog(parent, owner, title, record->fl & FDS_CUSTOM, record->hMod,
                           record->usDlgId, record->fl & FDS_CENTER, record->x, record->y,
                           record, proc);
  if (!dialog)
    return 0;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.dialogs[dialog] = Dialog{false, call, {}, {}};
  }
  record->sEAType = -1;
  WinSendMsg(dialog, WM_INITDLG, 0, reinterpret_cast<MPARAM>(record));
  if (!WinIsWindow(0, dialog))
    return dialog;
  listFiles(dialog, *record, call);
  WinShowWindow(dialog, TRUE);
  if (!(record->fl & FDS_MODELESS))
    play(dialog, &State::fileSessions, &Dialog::fileChoice);
  return dialog;
}

MRESULT defaultFileDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return defaultProc(hwnd, msg, mp1, mp2, fileOK, fileCancel);
}

BOOL freeFileDialogList(PSZ* list)
{
  if (!list)
    return FALSE;
  for (PSZ* entry = list; *entry; ++entry)
    std::free(*entry);
  std::free(list);
  return TRUE;
}

HWND fontDialog(HWND parent, HWND owner, PFONTDLG record)
{
  if (nexa::win::injectedFailure("WinFontDlg"))
    return 0;
  if (!record || record->cbSize != sizeof(FONTDLG)) {
    nexa::win::fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  size_t call = 0;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    FontDialogCall made{*record, {}, text(record->pszTitle), text(record->pszPreview)};
    if (record->pszFamilyname)
      made.family.assign(record->pszFamilyname, record->usFamilyBufLen);
    s.fontCalls.push_back(std::move(made));
    call = s.fontCalls.size() - 1;
  }
  const std::string title = record->pszTitle ? record->pszTitle : "Font";
  PFNWP proc = record->pfnDlgProc ? record->pfnDlgProc : defaultFontDialogProc;
  HWND dialog = makeDialog(parent, owner, title, record->fl & FNTS_CUSTOM, record->hMod,
                           record->usDlgId, record->fl & FNTS_CENTER, record->x, record->y,
                           record, proc);
  if (!dialog)
    return 0;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.dialogs[dialog] = Dialog{true, call, {}, {}};
  }
  WinSendMsg(dialog, WM_INITDLG, 0, reinterpret_cast<MPARAM>(record));
  if (!WinIsWindow(0, dialog))
    return dialog;
  WinShowWindow(dialog, TRUE);
  if (!(record->fl & FNTS_MODELESS))
    play(dialog, &State::fontSessions, &Dialog::fontChoice);
  return dialog;
}

MRESULT defaultFontDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return defaultProc(hwnd, msg, mp1, mp2, fontOK, fontCancel);
}

}  // namespace nexa::stddlg

namespace nexa::sim {

using nexa::stddlg::State;

void queueFileDialogSession(FileDialogSession session)
{
  State& s = nexa::stddlg::state();
  std::lock_guard lock(s.mutex);
  s.fileSessions.push_back(std::move(session));
}

void queueFontDialogSession(FontDialogSession session)
{
  State& s = nexa::stddlg::state();
  std::lock_guard lock(s.mutex);
  s.fontSessions.push_back(std::move(session));
}

void clearDialogSessions()
{
  State& s = nexa::stddlg::state();
  std::lock_guard lock(s.mutex);
  s.fileSessions.clear();
  s.fontSessions.clear();
}

void endModelessDialog(HWND dialog)
{
  auto found = nexa::stddlg::dialogOf(dialog);
  if (!found)
    return;
  if (found->font)
    nexa::stddlg::play(dialog, &State::fontSessions, &nexa::stddlg::Dialog::fontChoice);
  else
    nexa::stddlg::play(dialog, &State::fileSessions, &nexa::stddlg::Dialog::fileChoice);
}

std::vector<FileDialogCall> fileDialogCalls()
{
  State& s = nexa::stddlg::state();
  std::lock_guard lock(s.mutex);
  return s.fileCalls;
}

std::vector<FontDialogCall> fontDialogCalls()
{
  State& s = nexa::stddlg::state();
  std::lock_guard lock(s.mutex);
  return s.fontCalls;
}

void clearDialogCalls()
{
  State& s = nexa::stddlg::state();
  std::lock_guard lock(s.mutex);
  s.fileCalls.clear();
  s.fontCalls.clear();
}

}  // namespace nexa::sim
