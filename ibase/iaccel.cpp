// Switching a window's accelerator tables.
#include <iaccel.hpp>

#include <idtorerr.hpp>
#include <iexchelp.hpp>
#include <ireslib.hpp>
#include <ithread.hpp>
#include <iwindow.hpp>

#include <nexa/win.h>

namespace {

// Swaps the accelerator table of one window and keeps a one-step history. The constructors first
// record the table the window already has, then go through set, which installs a table and shifts
// current to previous; reset steps back through the same set, while remove clears the window
// directly. The handle comparisons keep a table that two members name from being destroyed twice,
// and keep the initial table alive.
HAB anchorBlock()
{
  return static_cast<HAB>(IThread::current().anchorBlock());
}

// Destroys a table the object set; the window system's answer is not
// needed where the object only lets go of the table.
void destroyQuietly(const IAccelTblHandle& table)
{
  WinDestroyAccelTable(table.handleValue());
}

}  // namespace

IAccelerator::IAccelerator(const IAccelTblHandle& table, IWindow* window) : owner(window)
{
  initialize();
  if (table.handleValue())
    set(table);
}

IAccelerator::IAccelerator(const IResourceId& id, IWindow* window) : owner(window)
{
  initialize();
  set(id);
}

IAccelerator::IAccelerator(unsigned long id, IWindow* window) : owner(window)
{
  initialize();
  set(IResourceId(id));
}

void IAccelerator::initialize()
{
  current = 0;
  previous = 0;
  setFlag = 0;
  IThread::current().initializeQW(0);
  // Read before any set, since set replaces the window's table and compares handles with this one
  // to decide what it may destroy.
  initial = WinQueryAccelTable(anchorBlock(), windowHandle().handleValue());
}

IAccelerator::~IAccelerator() noexcept(false)
{
  runDestructorStep([this] {
    auto mayGo = [this](const IAccelTblHandle& table) {
      return table.handleValue() != 0 && table.handleValue() != initial.handleValue();
    };
    bool destroyCurrent = mayGo(current);
    // When the same handle was set twice running, current and previous are equal, and it is
    // destroyed once, as current.
    bool destroyPrevious = mayGo(previous) && previous.handleValue() != current.handleValue();
    // Every step is taken even when one before it failed, so that a table
    // that cannot be destroyed leaks no other; the first failure is raised.
    const char* failedCall = nullptr;
    if (destroyCurrent && !WinDestroyAccelTable(current.handleValue()))
      failedCall = "WinDestroyAccelTable";
    // failedCall is tested last, so the destroy call still runs after an earlier failure.
    if (destroyPrevious && !WinDestroyAccelTable(previous.handleValue()) && !failedCall)
      failedCall = "WinDestroyAccelTable";
    if (owner && owner->isValid() &&
        !WinSetAccelTable(anchorBlock(), initial.handleValue(), windowHandle().handleValue()) && !failedCall)
      failedCall = "WinSetAccelTable";
    if (failedCall)
      ITHROWGUIERROR(failedCall, "iaccel", "IAccelerator::~IAccelerator()", IExceptionHelper::accessError,
                     IException::recoverable);
  });
}

IAccelerator& IAccelerator::set(const IAccelTblHandle& table)
{
  unsigned long next = table.handleValue();
  if (next == 0)
    return *this;
  // Nothing in the object has changed yet, so a refusal raised here leaves its members as they
  // were.
  if (!WinSetAccelTable(anchorBlock(), next, windowHandle().handleValue()))
    ITHROWGUIERROR("WinSetAccelTable", "iaccel", "IAccelerator::set(const IAccelTblHandle&)",
                   IExceptionHelper::accessError, IException::recoverable);
  setFlag = 1;
  if (current.handleValue() != 0) {
    unsigned long old = previous.handleValue();
    // With tables 5, 6 and 7 set in turn, the third call finds 5 in previous, destroys it, and
    // leaves previous 6 and current 7. A handle that is also initial, current or next is spared.
    if (old != 0 && old != initial.handleValue() && old != current.handleValue() && old != next)
      destroyQuietly(previous);
    previous = current;
  }
  current = table;
  return *this;
}

IAccelerator& IAccelerator::set(const IResourceId& id)
{
  IAccelTblHandle table = id.resourceLibrary().loadAccelTable(id.id());
  try {
    set(table);
  } catch (...) {
    destroyQuietly(table);  // the loaded table would have no owner
    throw;
  }
  return *this;
}

IAccelerator& IAccelerator::set(unsigned long id)
{
  return set(IResourceId(id));
}

IAccelerator& IAccelerator::reset()
{
  if (current.handleValue() == 0)
    return *this;
  if (current.handleValue() != initial.handleValue() && current.handleValue() != previous.handleValue())
    destroyQuietly(current);
  current = previous;
  previous = 0;
  if (current.handleValue() != 0) {
    set(current);
  } else {
    set(initial);
    // set turned the flag on if it installed the initial table, which does not count as a table
    // set through this object.
    setFlag = 0;
  }
  return *this;
}

IAccelerator& IAccelerator::remove()
{
  unsigned long table = current.handleValue();
  if (table != 0 && table != previous.handleValue() && table != initial.handleValue()) {
    destroyQuietly(current);
    // Cleared so that neither the destructor nor a later set meets the destroyed handle.
    current = 0;
  }
  // Calls the system directly because set ignores a table of 0.
  if (!WinSetAccelTable(anchorBlock(), 0, windowHandle().handleValue()))
    ITHROWGUIERROR("WinSetAccelTable", "iaccel", "IAccelerator::remove()",
                   IExceptionHelper::accessError, IException::recoverable);
  setFlag = 0;
  return *this;
}

IAccelTblHandle IAccelerator::accelTable() const
{
  return WinQueryAccelTable(anchorBlock(), windowHandle().handleValue());
}

IWindowHandle IAccelerator::windowHandle() const
{
  return owner ? owner->handle() : IWindowHandle(0);
}
