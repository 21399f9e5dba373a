// Event semaphores: private, or named and shared among the threads of this
// process.
#include <nexa/kernel.h>

#include "kernel/calls.hpp"
#include "kernel/semaphores.hpp"

namespace nexa::detail {
namespace {

// Highest value `posts` may reach. A post at this count is refused and leaves the count as it was.
constexpr ULONG maxPosts = 0xFFFF;

// `mutex` guards `posts` and `waiters`. The semaphore is posted while `posts` is not 0, and it
// stays so until a reset.
struct EventSem {
  std::mutex mutex;
  std::condition_variable_any changed;
  ULONG posts = 0;  // posts since the last reset
  ULONG waiters = 0;
};

HandleTable<EventSem>& eventSems()
{
  return processTable<EventSem, 0x00020001>();
}

}  // namespace

ULONG openEventSemCount()
{
  return eventSems().count();
}

}  // namespace nexa::detail

using namespace nexa::detail;

APIRET DosCreateEventSem(PCSZ name, PHEV handle, ULONG attributes, BOOL posted)
{
  if (auto injected = enterCall("DosCreateEventSem"))
    return injected.rc;
  std::string folded;
  if (APIRET rc = checkCreateArguments(name, handle, attributes, folded))
    return rc;
  auto& table = eventSems();
  // Held from the name check through the add, so two threads creating the same name cannot both
  // find it free.
  std::lock_guard lock(table.mutex);
  if (name && table.named(folded))
    return ERROR_DUPLICATE_NAME;
  auto semaphore = std::make_shared<EventSem>();
  semaphore->posts = posted ? 1 : 0;
  *handle = table.add(std::move(semaphore), folded);
  return NO_ERROR;
}

APIRET DosOpenEventSem(PCSZ name, PHEV handle)
{
  if (auto injected = enterCall("DosOpenEventSem"))
    return injected.rc;
  if (!handle)
    return ERROR_INVALID_PARAMETER;
  auto& table = eventSems();
  // Without a name, `*handle` is an input: it says which semaphore to open again.
  if (!name)
    return table.reopen(*handle);
  std::string folded;
  if (APIRET rc = foldSemaphoreName(name, folded))
    return rc;
  std::lock_guard lock(table.mutex);
  return table.openNamed(folded, handle) ? NO_ERROR : ERROR_SEM_NOT_FOUND;
}

APIRET DosPostEventSem(HEV handle)
{
  if (auto injected = enterCall("DosPostEventSem"))
    return injected.rc;
  auto semaphore = eventSems().lookup(handle);
  if (!semaphore)
    return ERROR_INVALID_HANDLE;
  std::lock_guard lock(semaphore->mutex);
  if (semaphore->posts == maxPosts)
    return ERROR_TOO_MANY_POSTS;
  ++semaphore->posts;
  semaphore->changed.notify_all();
  // A repeated post still counts. After a reset the first post makes `posts` 1 and returns
  // NO_ERROR; the second makes it 2 and returns ERROR_ALREADY_POSTED.
  return semaphore->posts > 1 ? ERROR_ALREADY_POSTED : NO_ERROR;
}

APIRET DosResetEventSem(HEV handle, PULONG count)
{
  if (auto injected = enterCall("DosResetEventSem"))
    return injected.rc;
  if (!count)
    return ERROR_INVALID_PARAMETER;
  auto semaphore = eventSems().lookup(handle);
  if (!semaphore)
    return ERROR_INVALID_HANDLE;
  std::lock_guard lock(semaphore->mutex);
  *count = semaphore->posts;
  // The count is already stored for the caller, so this return reports 0; after three posts the
  // caller gets 3 and NO_ERROR.
  if (semaphore->posts == 0)
    return ERROR_ALREADY_RESET;
  semaphore->posts = 0;
  return NO_ERROR;
}

APIRET DosWaitEventSem(HEV handle, ULONG timeout)
{
  if (auto injected = enterCall("DosWaitEventSem"))
    return injected.rc;
  auto semaphore = eventSems().lookup(handle);
  if (!semaphore)
    return ERROR_INVALID_HANDLE;
  // The condition only reads `posts`, so a wait uses nothing up: one post serves all waiters until
  // the next reset.
  bool posted = waitToClaim(semaphore->mutex, semaphore->changed, timeout, semaphore->waiters,
                            [&] { return semaphore->posts != 0; });
  return posted ? NO_ERROR : ERROR_TIMEOUT;
}

APIRET DosCloseEventSem(HEV handle)
{
  if (auto injected = enterCall("DosCloseEventSem"))
    return injected.rc;
  auto& table = eventSems();
  std::lock_guard lock(table.mutex);
  std::shared_ptr<EventSem> closed;
  return table.close(
      handle,
      [](EventSem& semaphore) {
        // Taken while the table's lock is held. Code holding a semaphore's mutex must not go on to
        // take the table's lock, or two threads could block each other.
        std::lock_guard busy(semaphore.mutex);
        return semaphore.waiters != 0;
      },
      closed);
}
