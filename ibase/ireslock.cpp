// ireslock.cpp: private and shared resources and their lock objects.
#include <ireslock.hpp>

#include <idtorerr.hpp>
#include <iexchelp.hpp>

#include <nexa/kernel.h>

#include <exception>

namespace {

const char semaphorePrefix[] = "\\SEM32\\";

// Raises a failed system call as IAccessError, recoverable, unless rc is 0.
void checkSystemCall(APIRET rc, const char* call, const char* signature)
{
  if (rc != NO_ERROR)
    ITHROWSYSTEMERROR(rc, call, "ireslock", signature, IExceptionHelper::accessError,
                      IException::recoverable);
}

}  // namespace

// ---- IResource ---------------------------------------------------------------

IResource::IResource() : lockCount(0), ownLock(nullptr)
{
}

IResource::~IResource()
{
  // The derived destructor has closed the semaphore and deleted the own
  // lock object; a subclass that did not gets its object deleted here,
  // without a release, as the semaphore is no longer reachable.
  lockCount = 0;
  delete ownLock.exchange(nullptr);
}

IResource& IResource::lock(long timeout)
{
  // The own lock object is made once, without locking, so that two threads
  // locking a fresh resource at once share one object; then it locks.
  std::call_once(ownLockMade, [this] { ownLock = new IResourceLock(*this, IResourceLock::Unlocked()); });
  ownLock.load()->setLock(timeout);
  return *this;
}

IResource& IResource::unlock()
{
  if (IResourceLock* own = ownLock.load())
    own->clearLock();
  return *this;
}

void IResource::closeResource(unsigned long& semaphore, const char* signature)
{
  // The semaphore is closed even when releasing the own lock failed; the
  // first failure is raised afterwards.
  std::exception_ptr firstFailure;
  auto attempt = [&firstFailure](auto step) {
    try {
      step();
    } catch (const IException&) {
      if (!firstFailure)
        firstFailure = std::current_exception();
    }
  };
  if (IResourceLock* own = ownLock.exchange(nullptr))
    attempt([own] { delete own; });
  if (semaphore != 0) {
    APIRET rc = DosCloseMutexSem(semaphore);
    semaphore = 0;
    if (rc != NO_ERROR)
      attempt([&] { checkSystemCall(rc, "DosCloseMutexSem", signature); });
  }
  if (firstFailure)
    runDestructorStep([&firstFailure] { std::rethrow_exception(firstFailure); });
}

// ---- IPrivateResource ------------------------------------------------------

IPrivateResource::IPrivateResource() : semaphore(0)
{
  HMTX created = 0;
  checkSystemCall(DosCreateMutexSem(nullptr, &created, 0, FALSE), "DosCreateMutexSem",
                  "IPrivateResource::IPrivateResource()");
  semaphore = created;
}

IPrivateResource::~IPrivateResource() noexcept(false)
{
  closeResource(semaphore, "IPrivateResource::~IPrivateResource()");
}

unsigned long IPrivateResource::handle() const
{
  return semaphore;
}

// ---- ISharedResource -------------------------------------------------------

ISharedResource::ISharedResource(const char* key)
    : semaphore(0), name(IString(semaphorePrefix) + key)
{
  HMTX opened = 0;
  const char signature[] = "ISharedResource::ISharedResource(const char*)";
  APIRET rc = DosCreateMutexSem(name, &opened, 0, FALSE);
  // Another resource of this key made the semaphore: share it.
  if (rc == ERROR_DUPLICATE_NAME)
    checkSystemCall(DosOpenMutexSem(name, &opened), "DosOpenMutexSem", signature);
  else
    checkSystemCall(rc, "DosCreateMutexSem", signature);
  semaphore = opened;
}

ISharedResource::~ISharedResource() noexcept(false)
{
  closeResource(semaphore, "ISharedResource::~ISharedResource()");
}

unsigned long ISharedResource::handle() const
{
  return semaphore;
}

IString ISharedResource::semaphoreName() const
{
  return name;
}

// ---- IResourceLock ---------------------------------------------------------

IResourceLock::IResourceLock(IResource& aResource, long timeout) : resource(&aResource)
{
  setLock(timeout);
}

IResourceLock::IResourceLock(IResource& aResource, Unlocked) : resource(&aResource)
{
}

IResourceLock::~IResourceLock() noexcept(false)
{
  if (resource->lockCount.load() != 0)
    runDestructorStep([this] { clearLock(); });
}

IResourceLock& IResourceLock::setLock(long timeout)
{
  ++resource->lockCount;
  unsigned long semaphore = resource->handle();
  if (semaphore != 0) {
    // -1 becomes the indefinite wait, 0xFFFFFFFF.
    APIRET rc = DosRequestMutexSem(semaphore, static_cast<ULONG>(timeout));
    // A request that failed holds nothing: it is not counted, or a later
    // lock object would release a hold that is not its own.
    if (rc != NO_ERROR)
      --resource->lockCount;
    if (rc == ERROR_TIMEOUT)
      ITHROWLIBRARYERROR(49, "ireslock", "IResourceLock::setLock(long)",
                         IExceptionHelper::outOfSystemResource, IException::recoverable);
    checkSystemCall(rc, "DosRequestMutexSem", "IResourceLock::setLock(long)");
  }
  return *this;
}

IResourceLock& IResourceLock::clearLock()
{
  --resource->lockCount;
  unsigned long semaphore = resource->handle();
  if (semaphore != 0) {
    checkSystemCall(DosReleaseMutexSem(semaphore), "DosReleaseMutexSem", "IResourceLock::clearLock()");
  }
  return *this;
}
