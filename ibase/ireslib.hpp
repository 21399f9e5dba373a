// ireslib.hpp: resource ids and the libraries resources load from: the
// executable's own resources (IResourceLibrary) and modules loaded by name
// (IDynamicLinkLibrary), whose loads are shared and counted.
#ifndef IRESLIB_HPP
#define IRESLIB_HPP

#include <ibase.hpp>
#include <ihandle.hpp>
#include <ipoint.hpp>
#include <ireshdl.hpp>
#include <ireslcol.hpp>

#include <nexa/base.h>

#include <atomic>
#include <cstdint>

class IResourceLibrary;
class IWindow;
// A window procedure (as iwindow.hpp declares it).
typedef MRESULT IWinProc(HWND window, ULONG eventId, MPARAM parameter1, MPARAM parameter2);

class IResourceId {
public:
  // A resource of the application's resource library.
  IResourceId(unsigned long id);
  IResourceId(unsigned long id, const IResourceLibrary& library);

  unsigned long id() const { return resourceNumber; }
  operator unsigned long() const { return resourceNumber; }
  const IResourceLibrary& resourceLibrary() const { return *library; }

  virtual IString shortText() const;  // "IResourceId(Id(" + id + "))"
  virtual IString debugText() const;

private:
  std::uint32_t resourceNumber;
  const IResourceLibrary* library;  // not owned
};

class IResourceLibrary : public IVBase {
public:
  typedef IResourceLibraryBitmapSet BitmapSet;
  typedef IResourceLibraryPointerSet PointerSet;

  // The executable's own resources.
  IResourceLibrary();
  ~IResourceLibrary() override;

  IString shortText() const override;  // "IResourceLibrary(Filename(" + fileName() + "))"
  IString debugText() const override;

  virtual IString fileName() const;       // the program name
  virtual IBase::Boolean isLoaded() const;  // always true
  virtual IModuleHandle handle() const;   // 0: the executable

  // A string (isString) or message resource in a new buffer of the caller's
  // or, without one, of the library's, grown until the text is whole. The
  // result belongs to the caller (delete[] a buffer the library made).
  char* loadText(IBase::Boolean isString, unsigned long id, char* buffer = 0,
                 unsigned long size = 0) const;
  IString loadString(unsigned long id) const;
  IString loadMessage(unsigned long id) const;
  IAccelTblHandle loadAccelTable(unsigned long id) const;
  // Makes a hidden menu bar (window id FID_MENU) of menu resource `id`,
  // child and owned window of the frame (not null); the second form takes
  // the frame's handle, for an owner that has no object in this thread.
  IWindowHandle loadMenu(unsigned long id, IWindow* frame) const;
  IWindowHandle loadMenu(unsigned long id, const IWindowHandle& frame) const;
  // Makes the window of dialog template `id` (parent null: the desktop),
  // subclassed with the procedure and given the data at WM_INITDLG.
  IWindowHandle loadDialog(unsigned long id, IWindow* parent, IWindow* owner, IWinProc* procedure,
                           void* data = 0) const;
  // Loads help table `id` of this library into the help instance
  // helpWindow through the help manager.
  void loadHelpTable(IWindow* helpWindow, unsigned long id) const;

  // Bitmaps, icons and pointers: with share, one load per id, library and
  // size, counted by the handles that hold it.
  IBitmapHandle loadBitmap(unsigned long id, const ISize& size, IBase::Boolean share) const;
  IBitmapHandle loadBitmap(unsigned long id, IBase::Boolean share) const;
  IPointerHandle loadIcon(unsigned long id, IBase::Boolean share) const;
  IPointerHandle loadPointer(unsigned long id, IBase::Boolean share) const;

  // One use more or less of a recorded bitmap or pointer; the new count, 0
  // for a handle that was not recorded. The last use deletes it.
  static unsigned long addRef(const IBitmapHandle& bitmap);
  static unsigned long removeRef(const IBitmapHandle& bitmap);
  static unsigned long addRef(const IPointerHandle& pointer);
  static unsigned long removeRef(const IPointerHandle& pointer);

  // A new copy of system bitmap `number`, recorded with no use yet.
  static unsigned long systemBitmap(unsigned long number);
  // System pointer `number`; only a copy is recorded (with no use yet).
  static unsigned long systemPointer(unsigned long number, IBase::Boolean copy);
};

// One module of the module set: shared by every IDynamicLinkLibrary that
// names it.
class IDLLModule {
public:
  explicit IDLLModule(const char* name, const IModuleHandle& handle = 0, unsigned long uses = 0);

  // The first use loads the module; the new count.
  unsigned long addRef();
  // The last use frees the module; the new count.
  unsigned long removeRef();

  IString name;
  IModuleHandle handle;
  std::atomic<std::uint32_t> useCount;
};

class IDynamicLinkLibrary : public IResourceLibrary {
public:
  typedef IDynamicLinkLibraryModuleSet ModuleSet;

  // The module of that name, loaded now (or shared with the objects that
  // loaded it); no name: no module.
  IDynamicLinkLibrary(const char* name);
  // Adopts a module the program loaded: the library never frees it.
  IDynamicLinkLibrary(const IModuleHandle& module);
  IDynamicLinkLibrary(const IDynamicLinkLibrary& other);
  IDynamicLinkLibrary& operator=(const IDynamicLinkLibrary& other);
  ~IDynamicLinkLibrary() noexcept(false) override;

  IString shortText() const override;  // "IDynamicLinkLibrary(Filename(" + fileName() + "))"
  IString debugText() const override;
  IString fileName() const override;
  IBase::Boolean isLoaded() const override;
  IModuleHandle handle() const override;

  // The module's use count up or down; these take no lock.
  virtual unsigned long addRef();
  virtual unsigned long removeRef();

  // An entry point by name (tried again in upper case) or by ordinal.
  void* procAddress(const char* name) const;
  void* procAddress(unsigned long ordinal) const;
  IBase::Boolean isEntryPoint32Bit(const char* name) const;
  IBase::Boolean isEntryPoint32Bit(unsigned long ordinal) const;

  // Under the lock, one use more or less of the set's module with that
  // handle; its new count, 0 when no module has it.
  static unsigned long addRef(const IModuleHandle& module);
  static unsigned long removeRef(const IModuleHandle& module);

private:
  IDLLModule* module;  // shared; none without a name
};

// One entry point of a module, bound by name; keeps the module loaded.
class IDynamicProcedure {
public:
  IDynamicProcedure(const char* name, const IDynamicLinkLibrary& library);
  ~IDynamicProcedure();

  void* address() const { return entryPoint; }

private:
  IDynamicProcedure(const IDynamicProcedure&) = delete;
  IDynamicProcedure& operator=(const IDynamicProcedure&) = delete;

  void* entryPoint;
  IDynamicLinkLibrary* library;
  std::uint32_t reserved;
  const char* name;  // not copied
};

#endif
