// Counted bitmap and pointer handles, and the system's bitmaps and pointers.
#include <ireshdl.hpp>

#include <iapp.hpp>
#include <idtorerr.hpp>
#include <ireslib.hpp>

#include <iterator>

namespace {

// The system bitmap number of each ISystemBitmapHandle::Identifier.
constexpr unsigned long systemBitmapNumbers[] = {
  25, 30, 35, 39, 43, 36, 40, 44, 38, 42, 46, 37, 41, 45, 6, 23, 48,
  47, 8,  26, 31, 27, 32, 28, 33, 29, 34, 15, 16, 17, 18, 19, 22, 24};

// The system pointer number of each ISystemPointerHandle::Identifier but
// the library's own icon.
constexpr unsigned long systemPointerNumbers[] = {1,  2,  3,  5,  6,  7,  8,  9,  10,
                                                  11, 12, 13, 14, 18, 19, 21, 20, 22};

constexpr unsigned long qarvoIconId = 200;

template <class Handle>
void addUse(const Handle& handle)
{
  if (handle.handleValue())
    IResourceLibrary::addRef(handle);
}

template <class Handle>
void releaseUse(const Handle& handle)
{
  if (handle.handleValue())
    IResourceLibrary::removeRef(handle);
}

// Assignment of a counted handle: the new value gains a use before the old
// one loses its own, so assigning a handle its own value changes nothing.
template <class Handle>
Handle& assignCounted(Handle& self, const Handle& other)
{
  if (&self != &other) {
    addUse(other);
    Handle previous(0);
    static_cast<IHandle&>(previous) = self;  // released when `previous` goes, without a new use
    static_cast<IHandle&>(self) = other;
  }
  return self;
}

unsigned long systemBitmapOf(ISystemBitmapHandle::Identifier bitmap)
{
  unsigned long index = static_cast<unsigned long>(bitmap);
  // An identifier outside the table names no bitmap; the window system
  // refuses number 0 and the failure is raised.
  unsigned long number = index < std::size(systemBitmapNumbers) ? systemBitmapNumbers[index] : 0;
  return IResourceLibrary::systemBitmap(number);
}

// The handle holds the pointer's first use; it initialises the object's
// base directly, so the use passes on without a gap in which it could go.
IPointerHandle systemPointerOf(ISystemPointerHandle::Identifier pointer, IBase::Boolean copy)
{
  if (pointer == ISystemPointerHandle::qarvoIcon)
    return IApplication::current().qarvoResourceLibrary().loadIcon(qarvoIconId, true);
  unsigned long index = static_cast<unsigned long>(pointer);
  unsigned long number = index < std::size(systemPointerNumbers) ? systemPointerNumbers[index] : 0;
  return IPointerHandle(IResourceLibrary::systemPointer(number, copy));
}

}  // namespace

// ---- IBitmapHandle ---------------------------------------------------------------

IBitmapHandle::IBitmapHandle(unsigned long value) : IHandle(value)
{
  addUse(*this);
}

IBitmapHandle::IBitmapHandle(const IBitmapHandle& other) : IHandle(other)
{
  addUse(*this);
}

IBitmapHandle& IBitmapHandle::operator=(const IBitmapHandle& other)
{
  return assignCounted(*this, other);
}

IBitmapHandle::~IBitmapHandle() noexcept(false)
{
  runDestructorStep([this] { releaseUse(*this); });
}

// ---- IPointerHandle ----------------------------------------------------------------

IPointerHandle::IPointerHandle(unsigned long value) : IHandle(value)
{
  addUse(*this);
}

IPointerHandle::IPointerHandle(const IPointerHandle& other) : IHandle(other)
{
  addUse(*this);
}

IPointerHandle& IPointerHandle::operator=(const IPointerHandle& other)
{
  return assignCounted(*this, other);
}

IPointerHandle::~IPointerHandle() noexcept(false)
{
  runDestructorStep([this] { releaseUse(*this); });
}

// ---- System handles ----------------------------------------------------------------

ISystemBitmapHandle::ISystemBitmapHandle(Identifier bitmap) : IBitmapHandle(systemBitmapOf(bitmap))
{
}

ISystemPointerHandle::ISystemPointerHandle(Identifier pointer, IBase::Boolean copy)
  : IPointerHandle(systemPointerOf(pointer, copy))
{
}
