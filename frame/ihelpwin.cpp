// IHelpWindow and the binding of the help manager's module "helpmgr".
#include <ihelpbnd.hpp>
#include <ihelpwin.hpp>

#include <iapp.hpp>
#include <iexchelp.hpp>
#include <iframe.hpp>
#include <ithread.hpp>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Reaches the help manager by two routes: entry points looked up by name in its module make,
// associate, query and destroy an instance and load its help table, while the other requests are
// messages sent to the instance's window. Three of the constructors fill a HELPINIT record and
// pass it to createInstance; the fourth takes over a handle that already exists. Event handling
// starts once the handle is stored, because the members read it from there. Settings gathers
// values beforehand, and its constructor turns them into the record, the loaded modules and the
// follow-up calls.
const char* const source = "ihelpwin";

// ---- The binding ----
// The module is loaded once by the first help call of the process and kept
// until it ends; a failed load stores nothing, so the next call tries again.
// Entry points are looked up on their first use; two threads that look one
// up together store the same address.

IDynamicLinkLibrary& helpManagerModule()
{
  // A call_once whose function throws leaves the flag unset, and this is what lets a later call
  // try again. The exception goes to the caller, so the dereference below is reached only with a
  // loaded module.
  static std::once_flag loaded;
  // Nothing deletes this object, so the addresses that entryPoint caches do not outlive the module
  // they point into.
  static IDynamicLinkLibrary* module = nullptr;
  std::call_once(loaded, [] { module = new IDynamicLinkLibrary("helpmgr"); });
  return *module;
}

// Each caller passes its own static atomic, which ties a cached address to one name and one
// signature. The reinterpret_cast checks neither, so the function type in the caller must match
// the real entry point.
template <class Function>
Function entryPoint(std::atomic<Function>& bound, const char* name)
{
  // The acquire load pairs with the release store below. Null means that no lookup has succeeded
  // yet; if loading or looking up throws, the store is skipped and the next call starts over.
  Function function = bound.load(std::memory_order_acquire);
  if (!function) {
    function = reinterpret_cast<Function>(helpManagerModule().procAddress(name));
    bound.store(function, std::memory_order_release);
  }
  return function;
}

}  // namespace

namespace IHelpManager {

HWND createHelpInstance(HAB hab, PHELPINIT init)
{
  // Static storage starts the atomic as null, the value entryPoint takes for "not looked up". The
  // same holds for the other wrappers here.
  static std::atomic<HWND (*)(HAB, PHELPINIT)> bound;
  return entryPoint(bound, "Win32CreateHelpInstance")(hab, init);
}

BOOL associateHelpInstance(HWND helpInstance, HWND window)
{
  static std::atomic<BOOL (*)(HWND, HWND)> bound;
  return entryPoint(bound, "Win32AssociateHelpInstance")(helpInstance, window);
}

BOOL loadHelpTable(HWND helpInstance, USHORT helpTable, HMODULE module)
{
  static std::atomic<BOOL (*)(HWND, USHORT, HMODULE)> bound;
  return entryPoint(bound, "Win32LoadHelpTable")(helpInstance, helpTable, module);
}

// Called both by the destructor and by createInstance when associating the frame fails.
BOOL destroyHelpInstance(HWND helpInstance)
{
  static std::atomic<BOOL (*)(HWND)> bound;
  return entryPoint(bound, "Win32DestroyHelpInstance")(helpInstance);
}

// A 0 from here means that the window has no help instance; helpWindow turns it into a null
// pointer.
HWND queryHelpInstance(HWND window)
{
  static std::atomic<HWND (*)(HWND)> bound;
  return entryPoint(bound, "Win32QueryHelpInstance")(window);
}

}  // namespace IHelpManager

namespace {

// WinSendMsg returns only after the message has been handled, so a pointer passed as a parameter
// has to stay valid just for the length of this call.
MRESULT sendHelp(const IWindowHandle& instance, ULONG message, MPARAM first = 0, MPARAM second = 0)
{
  return WinSendMsg(static_cast<HWND>(instance.handleValue()), message, first, second);
}

// Passes the address itself, not a copy of the text. A null pointer becomes parameter 0.
MPARAM textParameter(const char* text)
{
  return reinterpret_cast<MPARAM>(text);
}

// With this in the upper 16 bits, phtHelpTable carries a resource number in its lower 16 bits
// instead of an address: table 300 (0x12C) gives 0xFFFF012C.
const ULONG helpTableFlag = 0xFFFF0000u;

// The braces zero every field, so a constructor sets only the fields it needs. cb has to hold the
// record's size before the help manager gets it.
HELPINIT emptyRecord()
{
  HELPINIT record{};
  record.cb = sizeof record;
  return record;
}

HMODULE userResourceModule()
{
  return ICurrentApplication::current().userResourceLibrary().handle();
}

}  // namespace

// ---- Settings ----

IHelpWindow::Settings::Settings()
    : helpForHelp(0), helpTableId(0), actionBarId(0), acceleratorTableId(0)
{
}

IHelpWindow::Settings& IHelpWindow::Settings::setTitle(const char* title)
{
  titleText = title;
  return *this;
}

IHelpWindow::Settings& IHelpWindow::Settings::setTitle(const IResourceId& title)
{
  // The string is loaded here and not when the help window is made, so a failure to load it shows
  // up in this call.
  titleText = title.resourceLibrary().loadString(title.id());
  return *this;
}

IHelpWindow::Settings& IHelpWindow::Settings::setTutorial(const char* tutorial)
{
  tutorialName = tutorial;
  return *this;
}

IHelpWindow::Settings& IHelpWindow::Settings::setLibraries(const char* libraries)
{
  libraryNames = libraries;
  return *this;
}

// Keeps only the name; the module is loaded by the constructor. An empty name makes the
// constructor take the user resource library instead.
IHelpWindow::Settings& IHelpWindow::Settings::setHelpTableModule(const char* moduleName)
{
  helpTableModuleName = moduleName;
  return *this;
}

// An empty name leaves the record's module for accelerator table and action bar at zero.
IHelpWindow::Settings& IHelpWindow::Settings::setMenuModule(const char* moduleName)
{
  menuModuleName = moduleName;
  return *this;
}

// Panel 0, the initial value, means that the constructor sends no replacement.
IHelpWindow::Settings& IHelpWindow::Settings::setHelpForHelpPanel(unsigned long panel)
{
  helpForHelp = panel;
  return *this;
}

IHelpWindow::Settings& IHelpWindow::Settings::setHelpTable(unsigned long helpTable)
{
  helpTableId = helpTable;
  return *this;
}

IHelpWindow::Settings& IHelpWindow::Settings::setActionBar(unsigned long actionBar)
{
  actionBarId = actionBar;
  return *this;
}

IHelpWindow::Settings& IHelpWindow::Settings::setAcceleratorTable(unsigned long acceleratorTable)
{
  acceleratorTableId = acceleratorTable;
  return *this;
}

// ---- Construction ----

IHelpWindow::IHelpWindow(IFrameWindow* frame)
    : helpInstance(0), helpTableModule(nullptr), menuModule(nullptr)
{
  HELPINIT record = emptyRecord();
  record.hmodHelpTableModule = userResourceModule();
  // createInstance throws when it fails, so event handling below starts only on an existing
  // instance.
  createInstance(&record, frame);
  startHandlingEventsFor(helpInstance);
}

IHelpWindow::IHelpWindow(const IResourceId& helpTable, IFrameWindow* frame)
    : helpInstance(0), helpTableModule(nullptr), menuModule(nullptr)
{
  HELPINIT record = emptyRecord();
  // Only the lower 16 bits of the id survive: 70000 (0x11170) is cut to 0x1170 and the field
  // becomes 0xFFFF1170.
  record.phtHelpTable = helpTableFlag | (helpTable.id() & 0xFFFF);
  record.hmodHelpTableModule = userResourceModule();
  createInstance(&record, frame);
  startHandlingEventsFor(helpInstance);
}

IHelpWindow::IHelpWindow(const Settings& settings, IFrameWindow* frame)
    : helpInstance(0), helpTableModule(nullptr), menuModule(nullptr)
{
  // The modules belong to the object only once it is made; a failure on
  // the way frees them again.
  std::unique_ptr<IDynamicLinkLibrary> tableModule;
  std::unique_ptr<IDynamicLinkLibrary> actionBarModule;
  // The record below holds bare pointers into these strings, so they must live until
  // createInstance has returned. They are named locals for that reason, as the getters return
  // temporaries.
  const IString tutorial = settings.tutorial();
  const IString title = settings.title();
  // Copied into the member first, because the record points at the member's text and addLibraries
  // later extends this same list.
  libraryNames = settings.libraries();

  HELPINIT record = emptyRecord();
  // An empty tutorial name is passed as null. The title and the library names are passed as they
  // are, even when empty.
  record.pszTutorialName = tutorial.length() ? const_cast<char*>(static_cast<const char*>(tutorial)) : nullptr;
  record.phtHelpTable = helpTableFlag | (settings.helpTable() & 0xFFFF);
  if (settings.helpTableModule().length()) {
    tableModule = std::make_unique<IDynamicLinkLibrary>(settings.helpTableModule());
    record.hmodHelpTableModule = tableModule->handle();
  } else {
    record.hmodHelpTableModule = userResourceModule();
  }
  if (settings.menuModule().length()) {
    actionBarModule = std::make_unique<IDynamicLinkLibrary>(settings.menuModule());
    record.hmodAccelActionBarModule = actionBarModule->handle();
  }
  record.idAccelTable = static_cast<ULONG>(settings.acceleratorTable());
  record.idActionBar = static_cast<ULONG>(settings.actionBar());
  record.pszHelpWindowTitle = const_cast<char*>(static_cast<const char*>(title));
  // Panel ids start hidden; showPanelIds changes that on the running instance.
  record.fShowPanelId = CMIC_HIDE_PANEL_ID;
  record.pszHelpLibraryName = const_cast<char*>(static_cast<const char*>(libraryNames));

  // No frame is passed here, so that the frame is associated only after event handling has started
  // and a table from a separate module has been loaded.
  createInstance(&record, nullptr);
  // Ownership moves to the members only now. Had createInstance thrown, the two unique_ptrs would
  // have freed the modules, as the destructor does not run then.
  helpTableModule = tableModule.release();
  menuModule = actionBarModule.release();
  startHandlingEventsFor(helpInstance);
  // A table from a module named in the settings is loaded explicitly; for the user resource
  // library the record's fields are all that is given.
  if (helpTableModule)
    helpTableModule->loadHelpTable(this, settings.helpTable());
  if (frame)
    associateWindow(frame);
  if (settings.helpForHelpPanel())
    replaceHelpForHelp(settings.helpForHelpPanel());
}

IHelpWindow::IHelpWindow(const IWindowHandle& helpWindowHandle)
    : helpInstance(0), helpTableModule(nullptr), menuModule(nullptr)
{
  if (helpWindowHandle.handleValue() == 0)
    IExceptionHelper::assertParameter(
        "helpWindowHandle!=0",
        IEXCEPTION_LOCATION(source, "IHelpWindow::IHelpWindow(const IWindowHandle&)"));
  helpInstance = helpWindowHandle;
  // The destructor does not consult this setting: it looks only at the handle and at
  // isWindowDestroyed.
  setAutoDestroyWindow(false);
  startHandlingEventsFor(helpInstance);
}

// initRecord must point to a HELPINIT, since the void pointer is cast back unchecked. On return
// helpInstance is set and, if a frame was given, associated with it.
void IHelpWindow::createInstance(void* initRecord, IFrameWindow* frame)
{
  const HWND instance = IHelpManager::createHelpInstance(
      static_cast<HAB>(ICurrentThread::current().anchorBlock()), static_cast<PHELPINIT>(initRecord));
  if (!instance)
    ITHROWGUIERROR("WinCreateHelpInstance", source, "IHelpWindow::IHelpWindow(IFrameWindow*)",
                   IExceptionHelper::accessError, IException::recoverable);
  // Stored before associating, because associateWindow reads the handle from the member.
  helpInstance = instance;
  if (!frame)
    return;
  try {
    associateWindow(frame);
  } catch (...) {
    // No destructor runs for an object whose constructor fails.
    IHelpManager::destroyHelpInstance(instance);
    throw;
  }
}

IHelpWindow::~IHelpWindow() noexcept(false)
{
  // An adopted instance goes with its object too.
  if (helpInstance.handleValue() != 0 && !isWindowDestroyed())
    IHelpManager::destroyHelpInstance(static_cast<HWND>(helpInstance.handleValue()));
  // The modules go after the instance, which was made with their handles. Both pointers are null
  // unless the settings named a module, and deleting null does nothing.
  delete helpTableModule;
  delete menuModule;
}

// ---- Help ----

IWindowHandle IHelpWindow::handle() const
{
  return helpInstance;
}

// A null frame is passed on as window 0 and is not refused here. Failure raises an access error,
// which createInstance catches to destroy the new instance.
IHelpWindow& IHelpWindow::associateWindow(IFrameWindow* frame)
{
  const HWND window = frame ? static_cast<HWND>(frame->handle().handleValue()) : 0;
  if (!IHelpManager::associateHelpInstance(static_cast<HWND>(helpInstance.handleValue()), window))
    ITHROWGUIERROR("WinAssociateHelpInstance", source,
                   "IHelpWindow::associateWindow(IFrameWindow*)", IExceptionHelper::accessError,
                   IException::recoverable);
  return *this;
}

IHelpWindow* IHelpWindow::helpWindow(const IWindow* window)
{
  if (!window)
    return nullptr;
  const HWND instance =
      IHelpManager::queryHelpInstance(static_cast<HWND>(window->handle().handleValue()));
  if (!instance)
    return nullptr;
  // The cast gives null both when no IWindow object is found for the handle and when the one found
  // is not an IHelpWindow.
  return dynamic_cast<IHelpWindow*>(IWindow::windowWithHandle(instance));
}

IHelpWindow& IHelpWindow::show(Boolean)
{
  return *this;
}

IHelpWindow& IHelpWindow::hide()
{
  sendHelp(helpInstance, HM_DISMISS_WINDOW);
  return *this;
}

IHelpWindow& IHelpWindow::show(const IResourceId& panel)
{
  // Id 100 is sent as (100, HM_RESOURCEID). Id 0 makes both parameters 0, which is the same
  // message show(usingHelp) sends.
  sendHelp(helpInstance, HM_DISPLAY_HELP, panel.id(), panel.id() ? HM_RESOURCEID : 0);
  return *this;
}

IHelpWindow& IHelpWindow::show(const char* panelName)
{
  sendHelp(helpInstance, HM_DISPLAY_HELP, textParameter(panelName), panelName ? HM_PANELNAME : 0);
  return *this;
}

IHelpWindow& IHelpWindow::show(HelpType type)
{
  // Indexed by HelpType, so the order must follow the enumeration: helpContents is 2 and picks
  // HM_HELP_CONTENTS.
  static const ULONG messages[] = {HM_HELP_INDEX, HM_EXT_HELP, HM_HELP_CONTENTS, HM_KEYS_HELP,
                                   HM_DISPLAY_HELP};
  // The unsigned cast turns a negative value into a large one, so one comparison covers both ends.
  // A value outside the table sends nothing.
  if (static_cast<unsigned>(type) < std::size(messages))
    sendHelp(helpInstance, messages[type]);
  return *this;
}

IHelpWindow& IHelpWindow::setTitle(const char* title)
{
  sendHelp(helpInstance, HM_SET_HELP_WINDOW_TITLE, textParameter(title));
  return *this;
}

IHelpWindow& IHelpWindow::setTitle(const IResourceId& title)
{
  // The loaded string is a temporary that lives until this statement ends, which is long enough
  // because the message is sent synchronously.
  return setTitle(title.resourceLibrary().loadString(title.id()));
}

IHelpWindow& IHelpWindow::addLibraries(const char* names)
{
  // "0" stands for no library at all, and so does the empty list of a new
  // help window: the first names start the list.
  const IString previous = libraryNames;
  // Starting from an empty list, "A" gives "A", then "B" gives "A B", then null gives "0", and "C"
  // after that gives just "C".
  if (names && *names) {
    if (libraryNames == "0" || libraryNames.length() == 0)
      libraryNames = names;
    else
      libraryNames += IString(" ") + names;
  } else {
    libraryNames = "0";
  }
  // A nonzero answer means the list was refused. It is ignored for "0", so emptying the list does
  // not raise an error.
  if (sendHelp(helpInstance, HM_SET_LIBRARY_NAME, textParameter(libraryNames)) != 0 &&
      libraryNames != "0") {
    libraryNames = previous;
    // Sends the former list again, so that the help manager and libraryNames agree before the
    // error is raised.
    sendHelp(helpInstance, HM_SET_LIBRARY_NAME, textParameter(libraryNames));
    ITHROWLIBRARYERROR(91, source, "IHelpWindow::addLibraries(const char*)",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  }
  return *this;
}

IHelpWindow& IHelpWindow::setHelpTable(const IResourceId& helpTable)
{
  // Works on the existing instance and takes the module from the id's own library, not from the
  // module the constructor used.
  IHelpManager::loadHelpTable(static_cast<HWND>(helpInstance.handleValue()),
                              static_cast<USHORT>(helpTable.id() & 0xFFFF),
                              helpTable.resourceLibrary().handle());
  return *this;
}

IHelpWindow& IHelpWindow::replaceHelpForHelp(unsigned long panel)
{
  sendHelp(helpInstance, HM_REPLACE_HELP_FOR_HELP, panel);
  return *this;
}

IHelpWindow& IHelpWindow::showPanelIds(Boolean show)
{
  sendHelp(helpInstance, HM_SET_SHOW_PANEL_ID, show ? CMIC_SHOW_PANEL_ID : CMIC_HIDE_PANEL_ID);
  return *this;
}

IHelpWindow& IHelpWindow::hidePanelIds()
{
  return showPanelIds(false);
}

// The relative window counts only together with an active one; without an active window both
// parameters are 0.
IHelpWindow& IHelpWindow::setActiveWindow(IWindow* active, IWindow* relative)
{
  MPARAM first = 0, second = 0;
  if (active) {
    first = active->handle().handleValue();
    if (relative)
      second = relative->handle().handleValue();
  }
  sendHelp(helpInstance, HM_SET_ACTIVE_WINDOW, first, second);
  return *this;
}

// ---- Position of the cover page ----

IHelpWindow& IHelpWindow::moveSizeTo(const IRectangle& rectangle)
{
  // The help manager copies the rectangle before it answers.
  RECTL rect = rectangle.asRECTL();
  sendHelp(helpInstance, HM_SET_COVERPAGE_SIZE, reinterpret_cast<MPARAM>(&rect));
  return *this;
}

// signature names the public method that was called, so that error 153 points to it and not to
// this helper. The rectangle is in the cover page's own coordinates, so its size can be used
// directly but its origin is not a desktop position.
IRectangle IHelpWindow::coverPageRectangle(const char* signature) const
{
  const IWindowHandle cover = coverPageWindow();
  if (cover.handleValue() == 0)
    ITHROWLIBRARYERROR(153, source, signature, IExceptionHelper::invalidRequest,
                       IException::recoverable);
  RECTL rect{};
  WinQueryWindowRect(static_cast<HWND>(cover.handleValue()), &rect);
  return IRectangle(rect);
}

IHelpWindow& IHelpWindow::moveTo(const IPoint& position)
{
  const ISize size = coverPageRectangle("IHelpWindow::moveTo(const IPoint&)").size();
  return moveSizeTo(IRectangle(position, size));
}

IHelpWindow& IHelpWindow::sizeTo(const ISize& size)
{
  const IRectangle rect = coverPageRectangle("IHelpWindow::sizeTo(const ISize&)");
  // The corners are mapped to the desktop to find where the page stands. A page of 400 by 300 at
  // (50, 60) has the corners (0, 0) and (400, 300), which map to (50, 60) and (450, 360). Only the
  // first is used, with the new size, so the origin stays in place.
  POINTL corners[2] = {{static_cast<LONG>(rect.originX()), static_cast<LONG>(rect.originY())},
                       {static_cast<LONG>(rect.cornerX()), static_cast<LONG>(rect.cornerY())}};
  WinMapWindowPoints(static_cast<HWND>(coverPageWindow().handleValue()), HWND_DESKTOP, corners, 2);
  return moveSizeTo(IRectangle(IPoint(corners[0].x, corners[0].y), size));
}

// ---- The help manager's windows ----

IWindowHandle IHelpWindow::queryWindow(unsigned long code) const
{
  // The code goes into the upper 16 bits and the lower ones stay 0: code 3 is sent as 0x30000. The
  // reply is the window handle.
  return static_cast<unsigned long>(sendHelp(helpInstance, HM_QUERY, code << 16));
}

IWindowHandle IHelpWindow::coverPageWindow() const
{
  return queryWindow(HMQW_COVERPAGE);
}

IWindowHandle IHelpWindow::indexWindow() const
{
  return queryWindow(HMQW_INDEX);
}

IWindowHandle IHelpWindow::contentsWindow() const
{
  return queryWindow(HMQW_TOC);
}

IWindowHandle IHelpWindow::searchWindow() const
{
  return queryWindow(HMQW_SEARCH);
}

IWindowHandle IHelpWindow::viewedPagesWindow() const
{
  return queryWindow(HMQW_VIEWEDPAGES);
}

IWindowHandle IHelpWindow::objectCommunicationWindow() const
{
  return queryWindow(HMQW_OBJCOM_WINDOW);
}

IWindow* IHelpWindow::activeViewport() const
{
  return IWindow::windowWithHandle(queryWindow(HMQW_ACTIVEVIEWPORT));
}
