// irefcnt.hpp: the use-counted base IRefCounted and the counted pointer
// IReference<T> that shares IRefCounted objects.
//
// An IRefCounted object starts with one use, owned by its creator. The usual
// pattern hands that use at once to an IReference made from the new object:
//   IReference<IThreadFn> fn(new MyThreadFn);
// so the object dies with its last reference. The counts are atomic, so
// references may be copied and dropped on several threads at once; the
// object itself is not made thread-safe by this.
#ifndef IREFCNT_HPP
#define IREFCNT_HPP

#include <ibase.hpp>

#include <atomic>
#include <cstdint>

class IRefCounted : public IVBase {
public:
  IRefCounted();
  ~IRefCounted() override;

  virtual void addRef();
  // Removes one use; the last one deletes the object through its virtual
  // destructor. Removing a use from a count of 0 is the caller's error.
  virtual void removeRef();

  long useCount() const;

private:
  IRefCounted(const IRefCounted&) = delete;
  IRefCounted& operator=(const IRefCounted&) = delete;

  std::atomic<std::int32_t> count;
};

// Raises library error 58 for dereferencing an empty reference. The member
// is named with the element class filled in, taken from the compiler's
// signature of the dereferencing member ("[with T = IThreadFn]").
class IReferenceBase {
public:
  static void throwEmptyReference(const char* compilerSignature, const char* member,
                                  unsigned long line);
};

template <class T>
class IReference {
public:
  IReference() : object(0) {}
  // Takes over the use of whoever made the object: adds no use.
  IReference(T* anObject) : object(anObject) {}
  IReference(const IReference& other) : object(other.object)
  {
    if (object)
      object->addRef();
  }
  ~IReference()
  {
    if (object)
      object->removeRef();
  }

  IReference& operator=(const IReference& other)
  {
    if (other.object)
      other.object->addRef();  // first, so that r = r keeps the object alive
    if (object)
      object->removeRef();
    object = other.object;
    return *this;
  }
  // Takes over the creator's use of the new object; releases the old one.
  IReference& operator=(T* anObject)
  {
    if (object)
      object->removeRef();
    object = anObject;
    return *this;
  }

  T* operator->() const
  {
    if (!object)
      IReferenceBase::throwEmptyReference(__PRETTY_FUNCTION__, "operator->() const", __LINE__);
    return object;
  }
  T& operator*() const
  {
    if (!object)
      IReferenceBase::throwEmptyReference(__PRETTY_FUNCTION__, "operator*() const", __LINE__);
    return *object;
  }

  // The object, or null for an empty reference.
  T* valueOf() const { return object; }
  explicit operator bool() const { return object != 0; }
  bool operator==(const IReference& other) const { return object == other.object; }
  bool operator!=(const IReference& other) const { return object != other.object; }
  bool operator==(const T* other) const { return object == other; }
  bool operator!=(const T* other) const { return object != other; }

private:
  T* object;
};

#endif
