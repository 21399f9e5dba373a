// IFileDialog, its event and handler, and the binding of the
// standard-dialogs module "qwctls".
#include <ifiledlg.hpp>
#include <istddlg.hpp>

#include <iapp.hpp>
#include <iexchelp.hpp>
#include <ithread.hpp>

#include <nexa/win.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// Shows the standard open or save-as dialog of the module "qwctls" and wraps it in a frame window
// object. A Settings object collects texts, lists and position; initialize() turns them into a
// heap-held FILEDLG whose ulUser points back to the dialog, and hands it to the module. Messages
// return through fileDialogProcedure, which finds the object from the record and lets
// dialogProcedure offer them to the attached handlers. The record outlives the window, because the
// result queries read it until the destructor frees it. The IStandardDialogs functions here serve
// the font dialog too.
const char* const source = "ifiledlg";

// ---- The binding ----
// The module is loaded by the first dialog call of the process and kept
// until it ends; a failed load stores nothing, so the next call tries again.
// Entry points are looked up on their first use.

IDynamicLinkLibrary& dialogsModule()
{
  static std::once_flag loaded;
  static IDynamicLinkLibrary* module = nullptr;
  std::call_once(loaded, [] { module = new IDynamicLinkLibrary("qwctls"); });
  return *module;
}

// Casts the looked-up address to the type held by the atomic, so the type declared at each bound
// variable must match the module's function exactly.
template <class Function>
Function entryPoint(std::atomic<Function>& bound, const char* name)
{
  Function function = bound.load(std::memory_order_acquire);
  if (!function) {
    // Two threads may both find the cache null and look the name up; both then store the address
    // of the same function, so no lock is needed.
    function = reinterpret_cast<Function>(dialogsModule().procAddress(name));
    bound.store(function, std::memory_order_release);
  }
  return function;
}

IFileDialog::Style currentDefaultStyle(0);

// A heap copy of a text with its zero, or 0 for an empty text.
PSZ heapCopy(const IString& text)
{
  return text.length() ? IStandardDialogs::heapText(text) : nullptr;
}

// A heap array of heap copies of the listed texts, ending with 0.
PSZ* heapList(const IFileDialog::StringList* list)
{
  if (!list)
    return nullptr;
  const unsigned long count = list->numberOfElements();
  // The parentheses zero the array, and the extra element stays null as the end mark: two texts
  // give three elements.
  PSZ* array = new PSZ[count + 1]();
  // Collection positions start at 1. heapText turns an empty text into a one-byte string, not
  // null, so such an entry does not end the list early.
  for (unsigned long i = 0; i < count; ++i)
    array[i] = IStandardDialogs::heapText(*list->elementAtPosition(i + 1));
  return array;
}

// Frees what heapList made. It walks to the first null entry, so the end mark must still be in
// place.
void freeList(PSZ* array)
{
  if (!array)
    return;
  for (PSZ* entry = array; *entry; ++entry)
    delete[] *entry;
  delete[] array;
}

// The list holds pointers, so the strings are duplicated as well; otherwise two Settings objects
// would delete the same ones.
IFileDialog::StringList* copyOf(const IFileDialog::StringList* list)
{
  if (!list)
    return nullptr;
  auto* copy = new IFileDialog::StringList(100);
  for (unsigned long i = 1; i <= list->numberOfElements(); ++i)
    copy->addAsLast(new IString(*list->elementAtPosition(i)));
  return copy;
}

// Takes the pointer by reference and nulls it, so a repeated call does nothing and append() can
// start a new list.
void deleteList(IFileDialog::StringList*& list)
{
  if (!list)
    return;
  for (unsigned long i = 1; i <= list->numberOfElements(); ++i)
    delete list->elementAtPosition(i);
  delete list;
  list = nullptr;
}

void append(IFileDialog::StringList*& list, const char* text)
{
  if (!list)
    list = new IFileDialog::StringList(100);
  list->addAsLast(new IString(text));
}

HWND handleOf(const IWindow* window)
{
  return window ? static_cast<HWND>(window->handle().handleValue()) : 0;
}

}  // namespace

namespace IStandardDialogs {

HWND fileDialog(HWND parent, HWND owner, PFILEDLG record)
{
  static std::atomic<HWND (*)(HWND, HWND, PFILEDLG)> bound;
  return entryPoint(bound, "WinFileDlg")(parent, owner, record);
}

MRESULT defaultFileDialogProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  static std::atomic<PFNWP> bound;
  return entryPoint(bound, "WinDefFileDlgProc")(hwnd, msg, mp1, mp2);
}

BOOL freeFileDialogList(PSZ* list)
{
  static std::atomic<BOOL (*)(PSZ*)> bound;
  return entryPoint(bound, "WinFreeFileDlgList")(list);
}

HWND fontDialog(HWND parent, HWND owner, PFONTDLG record)
{
  static std::atomic<HWND (*)(HWND, HWND, PFONTDLG)> bound;
  return entryPoint(bound, "WinFontDlg")(parent, owner, record);
}

MRESULT defaultFontDialogProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  static std::atomic<PFNWP> bound;
  return entryPoint(bound, "WinDefFontDlgProc")(hwnd, msg, mp1, mp2);
}

// The copy comes from new[], so its owner must release it with delete[]. Null gives null, and "C:"
// takes three bytes with its zero.
PSZ heapText(const char* text)
{
  if (!text)
    return nullptr;
  const size_t length = std::strlen(text);
  PSZ copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

// Window procedure shared by the file and font dialogs. started runs before the dispatch of
// WM_INITDLG, so a handler it attaches already receives that message; ended runs after the
// dispatch of WM_DESTROY, so the handlers are still attached to hear it. The dialog object must
// survive the dispatch, because ended still uses it.
MRESULT dialogProcedure(IWindow* dialog, PFNWP defaultProcedure, HWND window, ULONG eventId,
                        MPARAM parameter1, MPARAM parameter2, const std::function<void()>& started,
                        const std::function<void()>& ended)
{
  // Without an object there is nothing to dispatch to, so the default procedure answers alone. The
  // command and close messages also go straight to it, and attached handlers do not see them on
  // this path.
  if (!dialog || eventId == WM_COMMAND || eventId == WM_SYSCOMMAND || eventId == WM_CLOSE)
    return defaultProcedure(window, eventId, parameter1, parameter2);
  if (eventId == WM_INITDLG)
    started();
  // WM_DESTROY's default processing runs inside the dispatch (the object's
  // default procedure is the module's), once.
  IEvent event(dialog, eventId, parameter1, parameter2);
  // When the dispatch reports the event as handled, the result stored in the event is the answer;
  // otherwise the default procedure supplies it.
  const MRESULT result = dialog->dispatch(event)
                             ? event.result().asULong()
                             : defaultProcedure(window, eventId, parameter1, parameter2);
  if (eventId == WM_DESTROY)
    ended();
  return result;
}

}  // namespace IStandardDialogs

// ---- Styles ----------------------------------------------------------------

const IFileDialog::Style IFileDialog::filterUnion(FDS_FILTERUNION);
const IFileDialog::Style IFileDialog::helpButton(FDS_HELPBUTTON);
const IFileDialog::Style IFileDialog::applyButton(FDS_APPLYBUTTON);
const IFileDialog::Style IFileDialog::preloadVolumeInfo(FDS_PRELOAD_VOLINFO);
const IFileDialog::Style IFileDialog::modeless(FDS_MODELESS);
const IFileDialog::Style IFileDialog::includeEAs(FDS_INCLUDE_EAS);
const IFileDialog::Style IFileDialog::multipleSelection(FDS_MULTIPLESEL);
const IFileDialog::Style IFileDialog::enableFileListBox(FDS_ENABLEFILELB);
const IFileDialog::Style IFileDialog::noStyle(0);
const IFileDialog::Style IFileDialog::classDefaultStyle(0);

IFileDialog::Style IFileDialog::defaultStyle()
{
  return currentDefaultStyle;
}

void IFileDialog::setDefaultStyle(const Style& style)
{
  currentDefaultStyle = style;
}

// ---- Settings --------------------------------------------------------------

IFileDialog::Settings::Settings() = default;

IFileDialog::Settings::Settings(const Settings& other)
{
  copyFrom(other);
}

IFileDialog::Settings& IFileDialog::Settings::operator=(const Settings& other)
{
  // Self-assignment must be skipped: clear() would delete the very lists that copyFrom() is about
  // to read.
  if (&other != this) {
    clear();
    copyFrom(other);
  }
  return *this;
}

IFileDialog::Settings::~Settings()
{
  clear();
}

// Overwrites the list pointers without freeing what they held, so it may run only on a new object
// or right after clear().
void IFileDialog::Settings::copyFrom(const Settings& other)
{
  ivTitle = other.ivTitle;
  ivOKText = other.ivOKText;
  ivFileName = other.ivFileName;
  ivDrive = other.ivDrive;
  ivType = other.ivType;
  ivTypes = copyOf(other.ivTypes);
  ivDrives = copyOf(other.ivDrives);
  ivTemplateId = other.ivTemplateId;
  ivTemplateModule = other.ivTemplateModule;
  ivX = other.ivX;
  ivY = other.ivY;
  ivOpen = other.ivOpen;
  ivPositionSet = other.ivPositionSet;
  ivTemplateSet = other.ivTemplateSet;
}

void IFileDialog::Settings::clear()
{
  deleteList(ivTypes);
  deleteList(ivDrives);
}

IFileDialog::Settings& IFileDialog::Settings::setTitle(const char* title)
{
  ivTitle = title;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setTitle(const IResourceId& title)
{
  IString text = title.resourceLibrary().loadString(title.id());
  if (text.length())
    ivTitle = text;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setOKButtonText(const char* text)
{
  ivOKText = text;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setOKButtonText(const IResourceId& text)
{
  IString loaded = text.resourceLibrary().loadString(text.id());
  if (loaded.length())
    ivOKText = loaded;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setFileName(const char* fileName)
{
  ivFileName = fileName;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setInitialDrive(const char* drive)
{
  ivDrive = drive;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setInitialEAType(const char* type)
{
  ivType = type;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::addEAType(const char* type)
{
  append(ivTypes, type);
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::addDrive(const char* drive)
{
  append(ivDrives, drive);
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setPosition(const IPoint& position)
{
  ivX = position.x();
  ivY = position.y();
  // This flag, not the coordinates, tells whether a position was given, so (0, 0) is a usable
  // choice; without the flag initialize() centres the dialog.
  ivPositionSet = true;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setOpenDialog()
{
  ivOpen = true;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setSaveAsDialog()
{
  ivOpen = false;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setDialogTemplate(const IResourceId& id)
{
  ivTemplateId = id.id();
  ivTemplateModule = id.resourceLibrary().handle().handleValue();
  ivTemplateSet = true;
  return *this;
}

// ---- The dialog ------------------------------------------------------------

IFileDialog::IFileDialog(IWindow* parent, IWindow* owner, IHandler* dialogHandler,
                         const Style& style, const Settings& settings)
    : IFrameWindow(IFrameWindow::noWindow,
                   IResourceId(1000, ICurrentApplication::current().userResourceLibrary()))
{
  initialize(parent, owner, style, dialogHandler, settings);
}

IFileDialog::IFileDialog(IWindow* parent, IWindow* owner, const Style& style,
                         const Settings& settings)
    : IFileDialog(parent, owner, nullptr, style, settings)
{
}

IFileDialog::IFileDialog(IWindow* parent, IWindow* owner, const Settings& settings,
                         const Style& style)
    : IFileDialog(parent, owner, nullptr, style, settings)
{
}

IFileDialog::IFileDialog(IWindow* parent, IWindow* owner, const Style& style)
    : IFileDialog(parent, owner, nullptr, style, Settings())
{
}

// Builds the record and runs the dialog. A modal dialog has already ended when the module's call
// returns, while a modeless one is still up, so everything the window procedure needs (ulUser,
// handler, default procedure) must be set before that call.
void IFileDialog::initialize(IWindow* parent, IWindow* owner, Style style,
                             IHandler* dialogHandler, const Settings& settings)
{
  ICurrentThread::current().initializeQW(0);
  handler = dialogHandler;
  record = new FILEDLG{};
  record->cbSize = sizeof(FILEDLG);
  record->fl = static_cast<ULONG>(style.asUnsignedLong());
  record->fl |= settings.isOpenDialog() ? FDS_OPEN_DIALOG : FDS_SAVEAS_DIALOG;
  if (settings.isPositionSet()) {
    record->x = static_cast<SHORT>(settings.ivX);
    record->y = static_cast<SHORT>(settings.ivY);
  } else {
    record->fl |= FDS_CENTER;
  }
  if (settings.isDialogTemplateSet()) {
    record->fl |= FDS_CUSTOM;
    record->hMod = static_cast<HMODULE>(settings.ivTemplateModule);
    record->usDlgId = static_cast<USHORT>(settings.ivTemplateId);
  }
  // The static window procedure gets back to the object through this field, so the object must
  // stay at its address while the window exists.
  record->ulUser = reinterpret_cast<std::uintptr_t>(this);
  record->pszTitle = heapCopy(settings.ivTitle);
  record->pszOKButton = heapCopy(settings.ivOKText);
  record->pszIDrive = heapCopy(settings.ivDrive);
  record->pszIType = heapCopy(settings.ivType);
  // The field holds 259 characters and the zero: a longer name is cut.
  const size_t length = std::min<size_t>(settings.ivFileName.length(), CCHMAXPATH - 1);
  std::memcpy(record->szFullFile, static_cast<const char*>(settings.ivFileName), length);
  record->szFullFile[length] = '\0';
  record->pfnDlgProc = &IFileDialog::fileDialogProcedure;
  record->papszITypeList = heapList(settings.ivTypes);
  record->papszIDriveList = heapList(settings.ivDrives);
  setDefaultProcedure(&IStandardDialogs::defaultFileDialogProcedure);
  const HWND parentHandle = parent ? handleOf(parent) : HWND_DESKTOP;
  HWND made = 0;
  try {
    made = IStandardDialogs::fileDialog(parentHandle, handleOf(owner), record);
  } catch (...) {
    freeRecord();  // the module or an entry point is missing
    throw;
  }
  if (!made) {
    // A constructor that fails runs no destructor.
    freeRecord();
    ITHROWGUIERROR("WinFileDlg", source,
                   "IFileDialog::initialize(IWindow*,IWindow*,Style,IHandler*,const Settings&)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
}

IFileDialog::~IFileDialog()
{
  // A modeless dialog still up goes first: its procedure must not find a
  // freed record.
  if (dialogWindow)
    WinDestroyWindow(static_cast<HWND>(dialogWindow));
  freeRecord();
}

// Serves the destructor and both failure paths of initialize(). Nulling the record makes a
// repeated call do nothing, and delete[] accepts the texts that were left null.
void IFileDialog::freeRecord()
{
  if (!record)
    return;
  delete[] record->pszTitle;
  delete[] record->pszOKButton;
  delete[] record->pszIType;
  delete[] record->pszIDrive;
  freeList(record->papszITypeList);
  freeList(record->papszIDriveList);
  if (record->papszFQFilename)
    IStandardDialogs::freeFileDialogList(record->papszFQFilename);
  delete record;
  record = nullptr;
}

IBase::Boolean IFileDialog::pressedOK() const
{
  return record->lReturn == DID_OK;
}

long IFileDialog::returnValue() const
{
  return record->lReturn;
}

unsigned long IFileDialog::systemReturnCode() const
{
  return static_cast<unsigned long>(record->lSRC);
}

IBase::Boolean IFileDialog::isModeless() const
{
  return (record->fl & FDS_MODELESS) != 0;
}

unsigned long IFileDialog::selectedFileCount() const
{
  return record->ulFQFCount;
}

// Index 0 reads the full-name field; higher ones are 1-based positions in the chosen list. With
// three files, 3 reads element 2 and 4 gives an empty string.
IString IFileDialog::fileName(unsigned long index) const
{
  if (index == 0)
    return IString(record->szFullFile);
  if (index > record->ulFQFCount || !record->papszFQFilename)
    return IString();
  return IString(record->papszFQFilename[index - 1]);
}

IString IFileDialog::selectedEAType() const
{
  const PSZ* types = record->papszITypeList;
  if (!types || record->sEAType < 0)
    return IString();
  // Looks for the end mark on the way to the index, so nothing beyond it is read. With two types,
  // index 5 stops at the null entry 2, and index 2 passes the loop and finds that null in the last
  // line; both give an empty string.
  for (SHORT i = 0; i < record->sEAType; ++i)
    if (!types[i])
      return IString();
  return types[record->sEAType] ? IString(types[record->sEAType]) : IString();
}

MRESULT IFileDialog::fileDialogProcedure(HWND window, ULONG eventId, MPARAM parameter1,
                                         MPARAM parameter2)
{
  // The window's user pointer leads to the FILEDLG, and its ulUser to the object. While that
  // pointer is null, dialog is null too, and dialogProcedure returns before it could call either
  // of the lambdas that use it.
  auto* dialogRecord = static_cast<FILEDLG*>(WinQueryWindowPtr(window, QWL_USER));
  auto* dialog = dialogRecord ? reinterpret_cast<IFileDialog*>(dialogRecord->ulUser) : nullptr;
  return IStandardDialogs::dialogProcedure(
      dialog, &IStandardDialogs::defaultFileDialogProcedure, window, eventId, parameter1,
      parameter2,
      [&] {
        // The window is recorded before the handler is attached, so the handler meets a dialog
        // that knows its window. From here on a non-zero dialogWindow makes the destructor destroy
        // the window.
        dialog->attachFrameHandler();
        dialog->dialogWindow = window;
        addToWindowSet(dialog, IWindowHandle(window));
        if (dialog->handler)
          dialog->handler->handleEventsFor(dialog);
      },
      [&] {
        // Once this is 0 the destructor no longer tries to destroy the window, which is already
        // going away.
        dialog->dialogWindow = 0;
        removeFromWindowSet(dialog);
        if (dialog->handler)
          dialog->handler->stopHandlingEventsFor(dialog);
      });
}

// ---- The event and the handler ---------------------------------------------

IFileDialogEvent::IFileDialogEvent(IEvent& event) : IEvent(event) {}

IFileDialogEvent::~IFileDialogEvent() = default;

IString IFileDialogEvent::fileName() const
{
  const auto* text = reinterpret_cast<const char*>(parameter1().asULong());
  return text ? IString(text) : IString();
}

unsigned long IFileDialogEvent::fileNameLength() const
{
  return fileName().length();
}

IFileDialogHandler::IFileDialogHandler() = default;

IFileDialogHandler::~IFileDialogHandler() = default;

// Turns the dialog's filter and validate messages into the virtual request methods. They work on a
// copy of the event, so the result has to be carried back to the original. It starts at 1, so an
// override that sets no result accepts the file.
IBase::Boolean IFileDialogHandler::dispatchHandlerEvent(IEvent& event)
{
  IFileDialogEvent dialogEvent(event);
  dialogEvent.setResult(1);
  Boolean called = false;
  switch (event.id()) {
    case WM_DESTROY: {
      // This runs inside the dispatch, before the dialog is detached, so modelessDialogEnded can
      // still query it. Its return value is ignored, and false lets the destruction go on to other
      // handlers.
      auto* dialog = dynamic_cast<IFileDialog*>(event.window());
      if (dialog && dialog->isModeless())
        modelessDialogEnded(dialog);
      return false;
    }
    case FDM_FILTER:
      called = filterRequest(dialogEvent);
      break;
    case FDM_VALIDATE:
      called = validateRequest(dialogEvent);
      break;
    default:
      return false;
  }
  event.setResult(dialogEvent.result());
  // A result of 0 (refused) always stops the event here, so nothing later can replace it. With a
  // result of 1 the method's own return value decides, and the default false passes the event on.
  return dialogEvent.result().asULong() == 0 ? true : called;
}

// Turns the yes or no of includeFile into 1 or 0. Override includeFile for a plain decision on the
// name, or this method to work with the event itself.
IBase::Boolean IFileDialogHandler::filterRequest(IFileDialogEvent& event)
{
  event.setResult(includeFile(event.fileName(), event.window()) ? 1 : 0);
  return false;
}

IBase::Boolean IFileDialogHandler::includeFile(const IString&, IWindow*)
{
  return true;
}

IBase::Boolean IFileDialogHandler::validateRequest(IFileDialogEvent& event)
{
  event.setResult(isValidFile(event.fileName(), event.window()) ? 1 : 0);
  return false;
}

IBase::Boolean IFileDialogHandler::isValidFile(const IString&, IWindow*)
{
  return true;
}

IBase::Boolean IFileDialogHandler::modelessDialogEnded(IFileDialog*)
{
  return true;
}
