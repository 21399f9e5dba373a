// Resource ids and the executable's resource library: texts, accelerator
// tables and help tables.
#include <ireslib.hpp>

#include <iapp.hpp>
#include <iexchelp.hpp>
#include <ihelpbnd.hpp>
#include <ireslint.hpp>
#include <iwindow.hpp>

#include <nexa/kernel.h>
#include <nexa/win.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace voskui::detail {

// One lock guards the module, bitmap and pointer sets and the entries in them. It is made on the
// first call and never deleted, so a library object or handle destroyed while the process ends can
// still take it.
IPrivateResource& resourceLibraryLock()
{
  static IPrivateResource* lock = new IPrivateResource;
  return *lock;
}

// Never deleted, for the same reason as the lock: a library object destroyed late still removes
// its module from this set.
IDynamicLinkLibrary::ModuleSet& moduleSet()
{
  static auto* modules = new IDynamicLinkLibrary::ModuleSet(5);
  return *modules;
}

IResourceLibrary::BitmapSet& bitmapSet()
{
  static auto* bitmaps = new IResourceLibrary::BitmapSet(100);
  return *bitmaps;
}

IResourceLibrary::PointerSet& pointerSet()
{
  static auto* pointers = new IResourceLibrary::PointerSet(100);
  return *pointers;
}

// Names the failed call and the resource in error texts: "WinLoadMenu" with id 7 gives
// "WinLoadMenu(IResourceId:7)".
IString resourceCallName(const char* call, unsigned long id)
{
  return IString(call) + "(IResourceId:" + IString(id) + ")";
}

}  // namespace voskui::detail

using voskui::detail::resourceCallName;

// ---- IResourceId -----------------------------------------------------------

IResourceId::IResourceId(unsigned long id)
  : resourceNumber(static_cast<std::uint32_t>(id)),
    library(&IApplication::current().userResourceLibrary())
{
}

// Only the address of the library is kept, so the library object must outlive this id and its
// copies.
IResourceId::IResourceId(unsigned long id, const IResourceLibrary& library)
  : resourceNumber(static_cast<std::uint32_t>(id)), library(&library)
{
}

IString IResourceId::shortText() const
{
  return IString("IResourceId(Id(") + IString(static_cast<unsigned long>(resourceNumber)) + "))";
}

IString IResourceId::debugText() const
{
  // The library's virtual debugText supplies the second part, so an id from a loaded module shows
  // that module's file name.
  return IString("IResourceId(Id(") + IString(static_cast<unsigned long>(resourceNumber)) + ")," +
         library->debugText() + ")";
}

// ---- IResourceLibrary ------------------------------------------------------

IResourceLibrary::IResourceLibrary() = default;

IResourceLibrary::~IResourceLibrary() = default;

IString IResourceLibrary::fileName() const
{
  // Stays null if the query sets nothing; the result is then an empty name rather than a read
  // through a null pointer.
  PPIB process = nullptr;
  DosGetInfoBlocks(nullptr, &process);
  return process && process->pib_cmdline ? IString(process->pib_cmdline) : IString();
}

IBase::Boolean IResourceLibrary::isLoaded() const
{
  return true;
}

// The load methods below get their module through this virtual method, so the same code serves the
// executable here and a named module where IDynamicLinkLibrary overrides it.
IModuleHandle IResourceLibrary::handle() const
{
  return 0;
}

IString IResourceLibrary::shortText() const
{
  return IString("IResourceLibrary(Filename(") + fileName() + "))";
}

IString IResourceLibrary::debugText() const
{
  return shortText();
}

char* IResourceLibrary::loadText(IBase::Boolean isString, unsigned long id, char* buffer,
                                 unsigned long size) const
{
  // Settles ownership for the whole call: a caller's buffer is never replaced or freed, while
  // without one the size argument is ignored and the first try uses 100 bytes.
  const bool ownBuffer = buffer == 0;
  std::unique_ptr<char[]> own;
  if (ownBuffer) {
    size = 100;
    own.reset(new char[size]);
    buffer = own.get();
  }
  HAB anchorBlock = WinQueryAnchorBlock(HWND_DESKTOP);
  for (;;) {
    // The load calls take a signed length, so a larger size is capped instead of turning negative.
    LONG room = static_cast<LONG>(std::min<unsigned long>(size, 0x7FFFFFFF));
    LONG length = isString ? WinLoadString(anchorBlock, handle(), id, room, buffer)
                           : WinLoadMessage(anchorBlock, handle(), id, room, buffer);
    // A length of 0 counts as failure, whatever the reason for it.
    if (length == 0) {
      own.reset();  // the library's buffer goes before the error is raised
      ITHROWGUIERROR(resourceCallName(isString ? "WinLoadString" : "WinLoadMessage", id), "ireslib",
                     "IResourceLibrary::loadText(IBase::Boolean,unsigned long,char*,unsigned long) const",
                     IExceptionHelper::accessError, IException::recoverable);
    }
    // A text that filled the buffer (a double-byte character may have been
    // left out) may have been cut: the library's own buffer grows.
    bool mayBeCut = length == room - 1 || length == room - 2;
    // With 100 bytes, a length of 99 or 98 leads to another try with 200, while 97 is taken as
    // whole. A caller's buffer gets one try only.
    if (!ownBuffer || !mayBeCut)
      break;
    size *= 2;
    // The old text is not carried over: the next pass loads it again from the start.
    own.reset(new char[size]);
    buffer = own.get();
  }
  // Gives up ownership so that the buffer outlives this method. With a caller's buffer there is
  // nothing to release.
  own.release();
  return buffer;
}

IString IResourceLibrary::loadString(unsigned long id) const
{
  // Without a buffer argument loadText returns an array from new[], so the array form of
  // unique_ptr must hold it. It is freed after the IString is made, also when making it throws.
  std::unique_ptr<char[]> text(loadText(true, id));
  return IString(text.get());
}

IString IResourceLibrary::loadMessage(unsigned long id) const
{
  std::unique_ptr<char[]> text(loadText(false, id));
  return IString(text.get());
}

IAccelTblHandle IResourceLibrary::loadAccelTable(unsigned long id) const
{
  HACCEL table = WinLoadAccelTable(WinQueryAnchorBlock(HWND_DESKTOP), handle(), id);
  if (!table)
    ITHROWGUIERROR(resourceCallName("WinLoadAccelTable", id), "ireslib",
                   "IResourceLibrary::loadAccelTable(unsigned long) const",
                   IExceptionHelper::accessError, IException::recoverable);
  return table;
}

IWindowHandle IResourceLibrary::loadMenu(unsigned long id, IWindow* frame) const
{
  // Checked first because the next line calls through the pointer.
  IASSERTPARM(frame != 0, "ireslib", "IResourceLibrary::loadMenu(unsigned long,IWindow*) const");
  return loadMenu(id, frame->handle());
}

IWindowHandle IResourceLibrary::loadMenu(unsigned long id, const IWindowHandle& frame) const
{
  HWND menu = WinLoadMenu(frame, handle(), id);
  if (!menu)
    ITHROWGUIERROR(resourceCallName("WinLoadMenu", id), "ireslib",
                   "IResourceLibrary::loadMenu(unsigned long,IWindow*) const",
                   IExceptionHelper::accessError, IException::recoverable);
  return menu;
}

IWindowHandle IResourceLibrary::loadDialog(unsigned long id, IWindow* parent, IWindow* owner,
                                          IWinProc* procedure, void* data) const
{
  // The two null cases differ: no parent means the desktop, while no owner is passed on as 0.
  const HWND parentHandle = parent ? HWND(parent->handle()) : HWND_DESKTOP;
  const HWND ownerHandle = owner ? HWND(owner->handle()) : HWND(0);
  HWND dialog = WinLoadDlg(parentHandle, ownerHandle, procedure, handle(), id, data);
  if (!dialog)
    ITHROWGUIERROR(resourceCallName("WinLoadDlg", id), "ireslib",
                   "IResourceLibrary::loadDialog(unsigned long,IWindow*,IWindow*,IWinProc*,void*) const",
                   IExceptionHelper::accessError, IException::recoverable);
  return dialog;
}

void IResourceLibrary::loadHelpTable(IWindow* helpWindow, unsigned long id) const
{
  // Through the help manager's binding: a module that cannot be loaded
  // raises the failure of that load.
  HWND instance = helpWindow ? helpWindow->handle().handleValue() : 0;
  if (!IHelpManager::loadHelpTable(instance, static_cast<USHORT>(id), handle()))
    ITHROWGUIERROR(resourceCallName("WinLoadHelpTable", id), "ireslib",
                   "IResourceLibrary::loadHelpTable(IWindow*,unsigned long) const",
                   IExceptionHelper::accessError, IException::recoverable);
}
