// The standard open and save-as dialog (nexa/win.h WinFileDlg).
//
// It lists the files of its folder that match its pattern and the folders
// there, and offers the drives; its name field chooses: a folder or a
// pattern typed there changes what it lists, a name is checked against what
// the drives can hold (and, to open, against the files there) before
// FDM_VALIDATE sees it. Apply takes a name as OK does and leaves the dialog
// up.
#include "win/stddlg.hpp"

#include "kernel/drives.hpp"
#include "win/winstate.hpp"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace nexa::stddlg {

namespace {

using nexa::sim::FileDialogCall;

PFILEDLG recordOf(HWND dialog)
{
  return static_cast<PFILEDLG>(WinQueryWindowPtr(dialog, QWL_USER));
}

std::string fullFile(const FILEDLG& record)
{
  return std::string(record.szFullFile, strnlen(record.szFullFile, CCHMAXPATH));
}

// The folder part of a name ("C:\DATA\" of "C:\DATA\*.TXT") and the rest.
std::pair<std::string, std::string> splitName(const std::string& name)
{
  const size_t cut = name.find_last_of("\\:");
  if (cut == std::string::npos)
    return {"", name};
  return {name.substr(0, cut + 1), name.substr(cut + 1)};
}

// A pattern of names: "*" or "?" in a name and no other character that
// the drives cannot hold.
bool isPattern(std::string name)
{
  const size_t count = name.size();
  name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '*' || c == '?'; }),
             name.end());
  return name.size() != count && nexa::detail::isNameAllowed(name);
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

// The drive a text names ("D", "D:", "d:\\"): its letter, upper case; none
// for any other text.
std::optional<char> driveOf(const std::string& text)
{
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])) || text.size() > 3 ||
      (text.size() > 1 && text[1] != ':') || (text.size() == 3 && text[2] != '\\' && text[2] != '/'))
    return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

// A path on the drives: the drive letter and the names after it.
struct DrivePath {
  char drive = 'C';
  std::vector<std::string> names;

  std::string text() const
  {
    std::string full{drive, ':'};
    for (const std::string& name : names)
      full += '\\' + name;
    return names.empty() ? full + '\\' : full;
  }
  std::string folderText() const { return names.empty() ? text() : text() + '\\'; }
};

// The path of a drive path ("C:\DATA\A.TXT").
DrivePath drivePathOf(const std::string& folder)
{
  DrivePath path;
  if (folder.empty())
    return path;
  path.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(folder[0])));
  size_t at = 2;
  while (at < folder.size()) {
    const size_t end = std::min(folder.find_first_of("\\/", at), folder.size());
    if (end > at)
      path.names.push_back(folder.substr(at, end - at));
    at = end + 1;
  }
  return path;
}

// What a name typed in the dialog in `folder` names: with a drive letter
// from that drive's root, from "\" the folder's drive's root, else from the
// folder; "." and ".." walked. None when it leads out of its drive.
std::optional<DrivePath> resolve(const std::string& folder, const std::string& typed)
{
  DrivePath path = drivePathOf(folder);
  std::string rest = typed;
  if (nexa::detail::hasDriveLetter(typed)) {
    path = DrivePath{static_cast<char>(std::toupper(static_cast<unsigned char>(typed[0]))), {}};
    rest = typed.substr(2);
  } else if (!typed.empty() && (typed[0] == '\\' || typed[0] == '/')) {
    path.names.clear();
  }
  size_t at = 0;
  while (at <= rest.size()) {
    const size_t end = std::min(rest.find_first_of("\\/", at), rest.size());
    const std::string name = rest.substr(at, end - at);
    if (name == "..") {
      if (path.names.empty())
        return std::nullopt;
      path.names.pop_back();
    } else if (!name.empty() && name != ".") {
      path.names.push_back(name);
    }
    at = end + 1;
  }
  return path;
}

std::optional<std::filesystem::path> hostOf(const std::string& drivePath)
{
  if (auto host = nexa::detail::hostPath(drivePath))
    return std::filesystem::path(*host);
  return std::nullopt;
}

bool isFolder(const std::string& drivePath)
{
  std::error_code error;
  const auto host = hostOf(drivePath);
  return host && std::filesystem::is_directory(*host, error);
}

bool isFile(const std::string& drivePath)
{
  std::error_code error;
  const auto host = hostOf(drivePath);
  return host && std::filesystem::is_regular_file(*host, error);
}

std::string rootOf(char drive)
{
  return {drive, ':', '\\'};
}

// The drives the dialog offers: those of the record's list, each once, else
// the simulated drives that exist.
std::vector<char> offeredDrives(const FILEDLG& record)
{
  std::vector<char> drives;
  if (record.papszIDriveList) {
    for (PSZ* entry = record.papszIDriveList; *entry; ++entry)
      if (const auto drive = driveOf(*entry); drive && std::find(drives.begin(), drives.end(), *drive) == drives.end())
        drives.push_back(*drive);
    return drives;
  }
  for (char drive = 'A'; drive <= 'Z'; ++drive)
    if (isFolder(rootOf(drive)))
      drives.push_back(drive);
  return drives;
}

// The drive list shows the drive of the folder, or none when it does not
// offer that drive.
void showDrive(HWND dialog, char drive)
{
  const HWND drives = itemOf(dialog, FDID_DRIVES);
  if (!drives)
    return;
  const std::string entry{drive, ':'};
  const auto found = static_cast<LONG>(WinSendMsg(drives, LM_SEARCHSTRING, static_cast<MPARAM>(0xFFFFu) << 16,
                                                  reinterpret_cast<MPARAM>(entry.c_str())));
  if (found >= 0) {
    WinSendMsg(drives, LM_SELECTITEM, static_cast<MPARAM>(found), TRUE);
    return;
  }
  WinSendMsg(drives, LM_SELECTITEM, static_cast<MPARAM>(LIT_NONE), FALSE);
  WinSetWindowText(drives, "");
}

// Why a full name cannot be chosen, or none when it can: a name in it the
// drives cannot hold, a name too long for the record, a folder that is not
// there and, to open, a file that is not there.
std::optional<std::string> refusal(const std::string& full, bool open)
{
  for (const std::string& name : drivePathOf(full).names)
    if (!nexa::detail::isNameAllowed(name))
      return "The name " + full +
             " cannot be used: a file name holds none of the characters \" * / : < > ? \\ | "
             "and no control character.";
  if (full.size() >= CCHMAXPATH)
    return "The name " + full + " is too long: a file's full name holds at most " +
           std::to_string(CCHMAXPATH - 1) + " characters.";
  const std::string folder = splitName(full).first;
  if (!isFolder(folder))
    return "The folder " + folder + " does not exist.";
  if (open && !isFile(full))
    return "The file " + full + " does not exist.";
  return std::nullopt;
}

// Tells the person why the name cannot be chosen; the dialog stays up.
void refuse(HWND dialog, const std::string& why)
{
  if (!changeDialog(dialog, [](Dialog& up) { up.refusing = true; }))
    return;
  const std::string title = windowText(dialog);
  WinMessageBox(HWND_DESKTOP, dialog, why.c_str(), title.c_str(), 0,
                MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
  if (changeDialog(dialog, [](Dialog& up) { up.refusing = false; }))
    focusField(itemOf(dialog, FDID_NAME));  // for another name
}

// Lists the files of the dialog's folder that match its pattern (each sent
// as FDM_FILTER first) and its folders, and shows where it is.
void list(HWND dialog)
{
  const std::optional<Dialog> up = dialogOf(dialog);
  if (!up)
    return;
  // A custom template may leave out any of the items.
  const auto send = [dialog](USHORT id, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const HWND item = itemOf(dialog, id);
    return item ? WinSendMsg(item, msg, mp1, mp2) : 0;
  };
  send(FDID_FILES, LM_DELETEALL, 0, 0);
  send(FDID_FOLDERS, LM_DELETEALL, 0, 0);
  if (HWND place = itemOf(dialog, FDID_PLACE))
    WinSetWindowText(place, (up->folder + up->pattern).c_str());
  std::vector<std::string> fileNames, folderNames;
  std::error_code error;
  if (const auto host = hostOf(up->folder))
    for (const auto& entry : std::filesystem::directory_iterator(*host, error)) {
      const std::string name = entry.path().filename().string();
      if (!nexa::detail::isNameAllowed(name) || name.size() >= CCHMAXPATH)
        continue;
      if (entry.is_directory(error))
        folderNames.push_back(name);
      else if (entry.is_regular_file(error))
        fileNames.push_back(name);
    }
  std::sort(fileNames.begin(), fileNames.end());
  std::sort(folderNames.begin(), folderNames.end());
  if (!drivePathOf(up->folder).names.empty())
    folderNames.insert(folderNames.begin(), "..");
  for (const std::string& name : folderNames)
    send(FDID_FOLDERS, LM_INSERTITEM, static_cast<MPARAM>(LIT_END), reinterpret_cast<MPARAM>(name.c_str()));
  for (const std::string& name : fileNames) {
    if (fnmatch(up->pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
      continue;
    const bool listed = WinSendMsg(dialog, FDM_FILTER, reinterpret_cast<MPARAM>(name.c_str()), 0) != 0;
    noteFiltered(up->call, name, listed);
    if (listed)
      send(FDID_FILES, LM_INSERTITEM, static_cast<MPARAM>(LIT_END), reinterpret_cast<MPARAM>(name.c_str()));
  }
}

// The dialog goes to the folder (ending with a backslash) and lists what
// matches the pattern there; the name field shows the pattern unless it is
// every file.
void changeFolder(HWND dialog, const std::string& folder, const std::string& pattern)
{
  if (!changeDialog(dialog, [&](Dialog& up) {
        up.folder = folder;
        up.pattern = pattern;
      }))
    return;
  list(dialog);
  showDrive(dialog, folder[0]);
  setFieldText(itemOf(dialog, FDID_NAME), pattern == "*" ? "" : pattern);
}

// The drive chosen in the drive list opens: on the drive of the folder the
// record names, that folder, on any other its root.
void chooseDrive(HWND dialog, const Dialog& up)
{
  const HWND drives = itemOf(dialog, FDID_DRIVES);
  const auto index = static_cast<LONG>(WinSendMsg(drives, LM_QUERYSELECTION, static_cast<MPARAM>(LIT_FIRST), 0));
  const std::optional<char> drive = index < 0 ? std::nullopt : driveOf(itemText(drives, index));
  if (!drive || *drive == up.folder[0])
    return;
  changeFolder(dialog, *drive == up.start[0] ? up.start : rootOf(*drive), up.pattern);
}

// The index in the record's type list of a type, or -1.
SHORT typeIndex(const FILEDLG& record, const std::string& type)
{
  if (record.papszITypeList && !type.empty())
    for (SHORT i = 0; record.papszITypeList[i] && i < 0x7FFF; ++i)
      if (type == record.papszITypeList[i])
        return i;
  return -1;
}

// The type chosen in the dialog's list of types, or -1.
SHORT chosenType(HWND dialog)
{
  const HWND types = itemOf(dialog, FDID_TYPES);
  if (!types)
    return -1;
  const auto index = static_cast<LONG>(WinSendMsg(types, LM_QUERYSELECTION, static_cast<MPARAM>(LIT_FIRST), 0));
  return index < 0 || index > 0x7FFF ? SHORT{-1} : static_cast<SHORT>(index);
}

// The record takes what the dialog chose, as OK and Apply leave it: the
// first name, the count and, with FDS_MULTIPLESEL, the list of the names,
// and the type. Answers the list it set (0 for none). A list that an
// earlier Apply set, `earlier`, goes first.
PSZ* takeChoice(FILEDLG& record, PSZ* earlier, const std::vector<std::string>& chosen, SHORT type)
{
  dropChosenList(record, earlier);
  record.papszFQFilename = nullptr;
  record.ulFQFCount = static_cast<ULONG>(chosen.size());
  record.sEAType = type;
  if (!chosen.empty())
    copyCut(record.szFullFile, CCHMAXPATH, chosen.front());
  if ((record.fl & FDS_MULTIPLESEL) && !chosen.empty()) {
    auto* names = static_cast<PSZ*>(std::calloc(chosen.size() + 1, sizeof(PSZ)));
    for (size_t i = 0; names && i < chosen.size(); ++i)
      names[i] = strdup(chosen[i].c_str());
    record.papszFQFilename = names;
  }
  return record.papszFQFilename;
}

void endFileDialog(HWND dialog, LONG button, const std::vector<std::string>& chosen = {},
                   SHORT type = -1)
{
  auto* record = recordOf(dialog);
  const std::optional<Dialog> ended = takeDialog(dialog);
  if (!ended || !record)
    return;
  record->lReturn = button;
  record->lSRC = 0;
  const bool ok = button == DID_OK;
  takeChoice(*record, ended->chosenList, ok ? chosen : std::vector<std::string>{}, ok ? type : SHORT{-1});
  WinDestroyWindow(dialog);
}

// Apply: the record takes the names and the procedure hears FDM_APPLY; the
// dialog stays up.
void applyFileDialog(HWND dialog, FILEDLG& record, const std::vector<std::string>& chosen, SHORT type)
{
  const std::optional<Dialog> up = dialogOf(dialog);
  if (!up)
    return;
  PSZ* list = takeChoice(record, up->chosenList, chosen, type);
  changeDialog(dialog, [list](Dialog& now) { now.chosenList = list; });
  WinSendMsg(dialog, FDM_APPLY, reinterpret_cast<MPARAM>(record.szFullFile), 0);
}

// The names chosen: refused with a message box when one of them cannot be
// chosen; else the first is offered to FDM_VALIDATE, and when that takes it
// the dialog ends, or with Apply, stays up with the record holding them.
void choose(HWND dialog, FILEDLG& record, size_t call, const std::vector<std::string>& names, SHORT type,
            bool apply)
{
  for (const std::string& full : names)
    if (auto why = refusal(full, record.fl & FDS_OPEN_DIALOG)) {
      refuse(dialog, *why);
      return;
    }
  const MRESULT answer = WinSendMsg(dialog, FDM_VALIDATE, reinterpret_cast<MPARAM>(names.front().c_str()), 0);
  noteValidated(call, names.front(), answer != 0);
  if (answer && apply)
    applyFileDialog(dialog, record, names, type);
  else if (answer)
    endFileDialog(dialog, DID_OK, names, type);
  else if (WinIsWindow(0, dialog))
    focusField(itemOf(dialog, FDID_NAME));  // for another name
}

// The names selected in the files list.
std::vector<std::string> selectedFiles(HWND dialog)
{
  std::vector<std::string> names;
  const HWND files = itemOf(dialog, FDID_FILES);
  for (auto index = files ? static_cast<LONG>(WinSendMsg(files, LM_QUERYSELECTION, static_cast<MPARAM>(LIT_FIRST), 0)) : -1;
       index >= 0;
       index = static_cast<LONG>(WinSendMsg(files, LM_QUERYSELECTION, static_cast<MPARAM>(index), 0)))
    names.push_back(itemText(files, index));
  return names;
}

// OK (or Apply) as a person presses it: on what the name field holds, or
// on the files selected in a list of several.
void personOK(HWND dialog, FILEDLG& record, const Dialog& up, bool apply)
{
  std::string typed = windowText(itemOf(dialog, FDID_NAME));
  typed.erase(0, typed.find_first_not_of(' '));
  typed.erase(typed.find_last_not_of(' ') + 1);
  std::vector<std::string> chosen = (record.fl & FDS_MULTIPLESEL) ? selectedFiles(dialog) : std::vector<std::string>{};
  if (!chosen.empty() && (typed.empty() || std::find(chosen.begin(), chosen.end(), typed) != chosen.end())) {
    for (std::string& name : chosen)
      name = up.folder + name;
    choose(dialog, record, up.call, chosen, chosenType(dialog), apply);
    return;
  }
  if (typed.empty())
    return;
  const std::optional<DrivePath> path = resolve(up.folder, typed);
  if (!path) {
    refuse(dialog, "The name " + typed + " leads out of its drive.");
    return;
  }
  const std::string full = path->text();
  const auto [folder, last] = splitName(full);
  if (isPattern(last)) {
    if (isFolder(folder))
      changeFolder(dialog, folder, last);
    else
      refuse(dialog, "The folder " + folder + " does not exist.");
    return;
  }
  if (isFolder(full)) {
    changeFolder(dialog, path->folderText(), up.pattern);
    return;
  }
  choose(dialog, record, up.call, {full}, chosenType(dialog), apply);
}

// OK (or Apply) as the scripted user's session presses it: on the session's
// names in the dialog's folder (names with a folder of their own, or none,
// are not taken), else on what the name field holds.
void sessionOK(HWND dialog, FILEDLG& record, const Dialog& up, bool apply)
{
  std::vector<std::string> chosen;
  for (const std::string& name : up.fileChoice->names)
    if (!name.empty() && name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..")
      chosen.push_back(up.folder + name);
  if (chosen.empty()) {
    personOK(dialog, record, up, apply);
    return;
  }
  choose(dialog, record, up.call, chosen, typeIndex(record, up.fileChoice->type), apply);
}

// OK, or with `apply` Apply: the same choice, which Apply takes with the
// dialog staying up.
void press(HWND dialog, bool apply)
{
  const PFILEDLG record = recordOf(dialog);
  const std::optional<Dialog> up = dialogOf(dialog);
  if (!record || !up || up->refusing)
    return;
  if (up->fileChoice)
    sessionOK(dialog, *record, *up, apply);
  else
    personOK(dialog, *record, *up, apply);
}

void fileOK(HWND dialog)
{
  press(dialog, false);
}

void fileCommand(HWND dialog, USHORT id)
{
  if (id == FDID_APPLY)
    press(dialog, true);
}

void fileCancel(HWND dialog)
{
  endFileDialog(dialog, DID_CANCEL);
}

// The lists' notices: an item selected in the files list goes into the name
// field (the first selected of several), Enter there presses OK; Enter in
// the folders list opens the folder; a drive selected in the drive list
// (by the arrows, a letter or the pointer) opens.
void fileControl(HWND dialog, USHORT id, USHORT code)
{
  const std::optional<Dialog> up = dialogOf(dialog);
  if (!up || up->refusing)
    return;
  const HWND item = itemOf(dialog, id);
  if (id == FDID_FILES && code == LN_SELECT) {
    const auto index = static_cast<LONG>(WinSendMsg(item, LM_QUERYSELECTION, static_cast<MPARAM>(LIT_FIRST), 0));
    setFieldText(itemOf(dialog, FDID_NAME), itemText(item, index));
  } else if (id == FDID_FILES && code == LN_ENTER) {
    WinSendMsg(dialog, WM_COMMAND, DID_OK, CMDSRC_OTHER);
  } else if (id == FDID_FOLDERS && code == LN_ENTER) {
    const auto index = static_cast<LONG>(WinSendMsg(item, LM_QUERYSELECTION, static_cast<MPARAM>(LIT_FIRST), 0));
    if (index < 0)
      return;
    if (auto path = resolve(up->folder, itemText(item, index)))
      changeFolder(dialog, path->folderText(), up->pattern);
  } else if (id == FDID_DRIVES && code == CBN_LBSELECT) {
    chooseDrive(dialog, *up);
  }
}

const Kind fileKind{fileOK, fileCancel, fileControl, fileCommand};

// The standard dialog's items: where it is, the name field, the types
// when it offers some, the files list, beside it the drives and the folders
// list, OK and Cancel, and the Apply and Help buttons its style asks for.
void addFileItems(Items& items, const FILEDLG& record, const std::vector<char>& drives)
{
  constexpr LONG m = Items::margin;
  const LONG width = items.width() - 2 * m;
  LONG top = m;
  items.add(WC_STATIC, "", SS_TEXT | DT_VCENTER, m, top, width, Items::lineHeight, FDID_PLACE);
  top += Items::lineHeight + 4;
  items.label("File ~name:", m, top, width);
  top += Items::lineHeight;
  HWND name = items.add(WC_ENTRYFIELD, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP, m, top, width,
                        Items::fieldHeight, FDID_NAME);
  WinSendMsg(name, EM_SETTEXTLIMIT, CCHMAXPATH - 1, 0);
  top += Items::fieldHeight + 6;
  if (record.papszITypeList) {
    items.label("~Type of file:", m, top, width);
    top += Items::lineHeight;
    HWND types = items.add(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_TABSTOP, m, top, width,
                           Items::fieldHeight, FDID_TYPES);
    for (PSZ* type = record.papszITypeList; *type; ++type)
      WinSendMsg(types, LM_INSERTITEM, static_cast<MPARAM>(LIT_END), reinterpret_cast<MPARAM>(*type));
    const SHORT initial = typeIndex(record, text(record.pszIType));
    if (initial >= 0)
      WinSendMsg(types, LM_SELECTITEM, static_cast<MPARAM>(initial), TRUE);
    top += Items::fieldHeight + 6;
  }
  const LONG half = (width - m) / 2;
  const LONG right = 2 * m + half;
  const LONG listsEnd = items.height() - 2 * m - Items::buttonHeight;
  const bool filesEnabled = (record.fl & FDS_OPEN_DIALOG) || (record.fl & FDS_ENABLEFILELB);
  items.label("~Files:", m, top, half);
  items.add(WC_LISTBOX, "",
            WS_TABSTOP | ((record.fl & FDS_MULTIPLESEL) ? LS_MULTIPLESEL : 0) | (filesEnabled ? 0 : WS_DISABLED),
            m, top + Items::lineHeight, half, listsEnd - top - Items::lineHeight, FDID_FILES);
  items.label("D~rive:", right, top, half);
  top += Items::lineHeight;
  HWND driveList = items.add(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_TABSTOP, right, top, half,
                             Items::fieldHeight, FDID_DRIVES);
  for (char drive : drives) {
    const std::string entry{drive, ':'};
    WinSendMsg(driveList, LM_INSERTITEM, static_cast<MPARAM>(LIT_END), reinterpret_cast<MPARAM>(entry.c_str()));
  }
  top += Items::fieldHeight + 6;
  items.label("~Directories:", right, top, half);
  top += Items::lineHeight;
  items.add(WC_LISTBOX, "", WS_TABSTOP, right, top, half, listsEnd - top, FDID_FOLDERS);
  std::vector<Items::Button> more;
  if (record.fl & FDS_APPLYBUTTON)
    more.push_back({FDID_APPLY, "~Apply"});
  if (record.fl & FDS_HELPBUTTON)
    more.push_back(Items::helpButton(FDID_HELP));
  items.buttons(record.pszOKButton, more);
}

}  // namespace

HWND fileDialog(HWND parent, HWND owner, PFILEDLG record)
{
  if (!takesRecord("WinFileDlg", record && record->cbSize == sizeof(FILEDLG)))
    return 0;
  const size_t call = recordCall(FileDialogCall{*record, text(record->pszTitle), text(record->pszOKButton),
                                                text(record->pszIType), text(record->pszIDrive),
                                                textList(record->papszITypeList),
                                                textList(record->papszIDriveList), {}, {}});
  const FrameSpec spec =
      frameFor(parent, owner, *record, FDID_DIALOG, FDS_CUSTOM, FDS_CENTER,
               (record->fl & FDS_SAVEAS_DIALOG) ? "Save As" : "Open", 420, 370, defaultFileDialogProc);
  // It starts in the folder the record names, else at the boot drive's
  // root; on the record's initial drive when it offers that one, at the
  // folder the record names there, else at its root.
  const std::pair<std::string, std::string> start = splitName(fullFile(*record));
  const std::string& folder = start.first;
  const std::string& rest = start.second;
  Dialog up;
  up.call = call;
  up.folder = "C:\\";
  up.pattern = "*";
  if (nexa::detail::hasDriveLetter(folder))
    if (auto path = resolve("C:\\", folder))
      up.folder = path->folderText();
  up.start = up.folder;
  const std::vector<char> drives = offeredDrives(*record);
  if (const auto initial = driveOf(text(record->pszIDrive));
      initial && *initial != up.folder[0] && std::find(drives.begin(), drives.end(), *initial) != drives.end())
    up.folder = rootOf(*initial);
  if (isPattern(rest))
    up.pattern = rest;
  HWND dialog = makeDialog(spec, [&](Items& items) {
    addFileItems(items, *record, drives);
    setFieldText(itemOf(items.dialogWindow(), FDID_NAME), rest);
    showDrive(items.dialogWindow(), up.folder[0]);
  });
  if (!dialog)
    return 0;
  enterDialog(dialog, up);
  record->sEAType = -1;
  WinSendMsg(dialog, WM_INITDLG, 0, reinterpret_cast<MPARAM>(record));
  if (!WinIsWindow(0, dialog))
    return dialog;
  list(dialog);
  if (WinIsWindow(0, dialog))
    runDialog(dialog, !(record->fl & FDS_MODELESS));
  return dialog;
}

MRESULT defaultFileDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return defaultProc(hwnd, msg, mp1, mp2, fileKind);
}

bool dropChosenList(FILEDLG& record, PSZ* list)
{
  if (!list || record.papszFQFilename != list)
    return false;
  freeFileDialogList(list);
  record.papszFQFilename = nullptr;
  return true;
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

}  // namespace nexa::stddlg
