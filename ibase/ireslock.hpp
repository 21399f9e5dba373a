// ireslock.hpp: the library's locks other than the process critical section.
//
// A resource is a mutex semaphore of the system: IPrivateResource is private
// to the process, ISharedResource is named "\SEM32\<key>" and shared by every
// process that makes one with the same key. The thread that holds a resource
// may lock it again; each lock needs its own release.
//
// Lock a resource for a scope with an IResourceLock object, or, where a lock
// must outlive a scope, through the resource's own lock() and unlock().
// Never request a resource while holding the process critical section.
#ifndef IRESLOCK_HPP
#define IRESLOCK_HPP

#include <ibase.hpp>
#include <istring.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>

class IResourceLock;

class IResource : public IVBase {
public:
  ~IResource() override;

  // The mutex semaphore's handle; 0 means none (locking it then only counts).
  virtual unsigned long handle() const = 0;

  // Locks through the resource's own lock object; -1 waits without limit,
  // 0 does not wait, any other value is milliseconds. Raises library error
  // 49 (IOutOfSystemResource) when the time runs out.
  IResource& lock(long timeout = -1);
  // Releases one lock taken through lock(); nothing before the first lock().
  IResource& unlock();

protected:
  IResource();
  // Deletes the resource's own lock object (which releases one hold while
  // any lock request is outstanding) and closes the semaphore. Derived
  // destructors call it while handle() still answers.
  void closeResource(unsigned long& semaphore, const char* signature);

private:
  friend class IResourceLock;
  IResource(const IResource&) = delete;
  IResource& operator=(const IResource&) = delete;

  // Lock requests made through lock objects and not yet cleared, all
  // threads together; raised before the request, lowered before the release.
  std::atomic<std::int32_t> lockCount;
  std::once_flag ownLockMade;
  std::atomic<IResourceLock*> ownLock;
};

class IPrivateResource : public IResource {
public:
  IPrivateResource();
  ~IPrivateResource() noexcept(false) override;

  unsigned long handle() const override;

private:
  unsigned long semaphore;
};

class ISharedResource : public IResource {
public:
  // Creates the semaphore "\SEM32\" + key, or opens it when another resource
  // of the same key made it first.
  explicit ISharedResource(const char* key);
  ~ISharedResource() noexcept(false) override;

  unsigned long handle() const override;
  IString semaphoreName() const;

private:
  unsigned long semaphore;
  IString name;
};

class IResourceLock : public IVBase {
public:
  // Locks the resource (see setLock); the library itself always waits (-1).
  explicit IResourceLock(IResource& resource, long timeout = -1);
  // Releases while any lock request on the resource is outstanding.
  ~IResourceLock() noexcept(false) override;

  // Counts the request, then requests the semaphore: -1 waits without limit,
  // 0 does not wait, other values are milliseconds. Error 49 on time-out.
  // A failed request is not counted.
  IResourceLock& setLock(long timeout = -1);
  // Uncounts one request, then releases the semaphore once.
  IResourceLock& clearLock();

private:
  friend class IResource;
  struct Unlocked {};
  // The resource's own lock object, made without locking.
  IResourceLock(IResource& resource, Unlocked);
  IResourceLock(const IResourceLock&) = delete;
  IResourceLock& operator=(const IResourceLock&) = delete;

  IResource* resource;
};

#endif
