// Mutex semaphores: private ones in this process, named ones shared by
// every process of the user (kernel/namedmtx.hpp).
#include <nexa/kernel.h>

#include "kernel/calls.hpp"
#include "kernel/namedmtx.hpp"
#include "kernel/semaphores.hpp"

namespace nexa::detail {
namespace {

// Works in one of two modes fixed at construction. With `named` set, calls go to the shared mutex
// and the other fields stay unused; otherwise `mutex` guards the owner, the count and the waiters.
class MutexSem {
public:
  MutexSem() = default;
  // The parameter hides the member, so the move is from the parameter.
  explicit MutexSem(std::shared_ptr<SharedMutex> named) : named(std::move(named)) {}

  APIRET request(ULONG timeout)
  {
    if (named)
      return named->request(timeout);
    ThreadRecord& self = currentThread();
    // The condition also makes the claim, so finding the mutex free and taking it are one step. It
    // must change nothing when it returns false.
    bool claimed = waitToClaim(mutex, changed, timeout, waiters, [&] {
      // The owner may request again without waiting; each request adds one to `count` and needs
      // its own release.
      if (count != 0 && ownerSerial != self.serial)
        return false;
      ownerSerial = self.serial;
      ++count;
      return true;
    });
    return claimed ? NO_ERROR : ERROR_TIMEOUT;
  }

  APIRET release()
  {
    if (named)
      return named->release();
    std::lock_guard lock(mutex);
    if (count == 0 || ownerSerial != currentThread().serial)
      return ERROR_NOT_OWNER;
    // After two requests the first release leaves `count` at 1 and the thread still owns the
    // mutex; only the second wakes the waiters.
    if (--count == 0) {
      ownerSerial = 0;
      changed.notify_all();
    }
    return NO_ERROR;
  }

  bool busy()
  {
    if (named)
      return named->busyHere();
    std::lock_guard lock(mutex);
    // Waiters count too, so a mutex that is momentarily free is still busy while a thread is
    // inside `request`.
    return count != 0 || waiters != 0;
  }

  // The calling thread, `serial`, is ending: a mutex it owns is free.
  void ownerEnded(std::uint64_t serial)
  {
    // The shared mutex gets no serial and goes by the calling thread, so this must run on the
    // thread that is ending.
    if (named)
      return named->releaseAllOfCaller();
    std::lock_guard lock(mutex);
    if (count != 0 && ownerSerial == serial) {
      // Drops all nested requests at once, since the ended thread can no longer release them.
      count = 0;
      ownerSerial = 0;
      changed.notify_all();
    }
  }

private:
  std::shared_ptr<SharedMutex> named;
  std::mutex mutex;
  std::condition_variable_any changed;
  std::uint64_t ownerSerial = 0;  // the owning thread (ids are reused; serials are not)
  ULONG count = 0;                // requests not yet released
  ULONG waiters = 0;
};

HandleTable<MutexSem>& mutexSems()
{
  return processTable<MutexSem, 0x00010001>();
}

}  // namespace

void releaseMutexSemsOf(std::uint64_t serial)
{
  auto& table = mutexSems();
  // The lock order is the table first, then each semaphore's mutex, as when closing. Taking them
  // the other way round elsewhere could deadlock.
  std::lock_guard lock(table.mutex);
  table.forEach([&](MutexSem& semaphore) { semaphore.ownerEnded(serial); });
}

ULONG openMutexSemCount()
{
  return mutexSems().count();
}

}  // namespace nexa::detail

using namespace nexa::detail;

APIRET DosCreateMutexSem(PCSZ name, PHMTX handle, ULONG attributes, BOOL owned)
{
  if (auto injected = enterCall("DosCreateMutexSem"))
    return injected.rc;
  std::string folded;
  if (APIRET rc = checkCreateArguments(name, handle, attributes, folded))
    return rc;
  auto& table = mutexSems();
  std::shared_ptr<MutexSem> semaphore;
  {
    std::lock_guard lock(table.mutex);
    if (name) {
      // Catches a name already open in this process; SharedMutex::create then settles it for the
      // shared object.
      if (table.named(folded))
        return ERROR_DUPLICATE_NAME;
      std::shared_ptr<SharedMutex> shared;
      if (APIRET rc = SharedMutex::create(folded, shared))
        return rc;
      semaphore = std::make_shared<MutexSem>(std::move(shared));
    } else {
      semaphore = std::make_shared<MutexSem>();
    }
    *handle = table.add(semaphore, folded);
  }
  if (owned)
    semaphore->request(SEM_IMMEDIATE_RETURN);
  return NO_ERROR;
}

APIRET DosOpenMutexSem(PCSZ name, PHMTX handle)
{
  if (auto injected = enterCall("DosOpenMutexSem"))
    return injected.rc;
  if (!handle)
    return ERROR_INVALID_PARAMETER;
  auto& table = mutexSems();
  if (!name)
    return table.reopen(*handle);
  std::string folded;
  if (APIRET rc = foldSemaphoreName(name, folded))
    return rc;
  // Covers both the search and the add, so two threads opening one name end up with a single
  // record in this table.
  std::lock_guard lock(table.mutex);
  if (table.openNamed(folded, handle))
    return NO_ERROR;
  std::shared_ptr<SharedMutex> shared;
  if (APIRET rc = SharedMutex::open(folded, shared))
    return rc;
  *handle = table.add(std::make_shared<MutexSem>(std::move(shared)), folded);
  return NO_ERROR;
}

APIRET DosRequestMutexSem(HMTX handle, ULONG timeout)
{
  if (auto injected = enterCall("DosRequestMutexSem"))
    return injected.rc;
  // This reference keeps the semaphore alive through the wait, which runs without the table's
  // lock.
  auto semaphore = mutexSems().lookup(handle);
  if (!semaphore)
    return ERROR_INVALID_HANDLE;
  return semaphore->request(timeout);
}

APIRET DosReleaseMutexSem(HMTX handle)
{
  if (auto injected = enterCall("DosReleaseMutexSem"))
    return injected.rc;
  auto semaphore = mutexSems().lookup(handle);
  if (!semaphore)
    return ERROR_INVALID_HANDLE;
  return semaphore->release();
}

APIRET DosCloseMutexSem(HMTX handle)
{
  if (auto injected = enterCall("DosCloseMutexSem"))
    return injected.rc;
  auto& table = mutexSems();
  // A named mutex leaves the shared object when `closed` goes, after the
  // table's lock is released.
  std::shared_ptr<MutexSem> closed;
  // Must stay declared after `closed`: locals are destroyed in reverse order, so the lock is
  // released first.
  std::lock_guard lock(table.mutex);
  return table.close(handle, [](MutexSem& semaphore) { return semaphore.busy(); }, closed);
}
