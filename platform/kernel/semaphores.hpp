// What mutex and event semaphores share: names, handle tables and the wait.
#ifndef NEXA_KERNEL_SEMAPHORES_HPP
#define NEXA_KERNEL_SEMAPHORES_HPP

#include <nexa/kernel.h>

#include "kernel/threadrec.hpp"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <pthread.h>

namespace nexa::detail {

// Checks a semaphore name ("\SEM32\" and at least one more character) and
// answers it in `folded` in upper case, the form names are compared in.
APIRET foldSemaphoreName(PCSZ name, std::string& folded);

// Checks the arguments of a DosCreate...Sem call; `folded` gets the folded
// name, empty for a private semaphore.
APIRET checkCreateArguments(PCSZ name, const void* handle, ULONG attributes, std::string& folded);

// Waits under `mutex` until `claim()` (called with the mutex held; it takes
// what the caller waits for and answers true, or answers false) succeeds or
// `timeout` ms pass. A wait point: requests to kill or suspend the thread are
// honoured on entry and during the wait. `waiters` counts the threads
// blocked here, so that a close can refuse a semaphore in use.
template <class Claim>
bool waitToClaim(std::mutex& mutex, std::condition_variable_any& changed, ULONG timeout,
                 ULONG& waiters, Claim claim)
{
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  honourRequests();
  for (;;) {
    std::unique_lock lock(mutex);
    if (claim())
      return true;
    if (timeout == SEM_IMMEDIATE_RETURN)
      return false;
    // Taken after the check: a request that came since has already stopped
    // this token, so the wait below returns at once.
    auto token = interruptToken();
    bool claimed;
    {
      ++waiters;
      BlockedHere blocked;
      claimed = timeout == SEM_INDEFINITE_WAIT ? changed.wait(lock, token, claim)
                                               : changed.wait_until(lock, token, deadline, claim);
      --waiters;
    }
    if (claimed)
      return true;
    if (!token.stop_requested())
      return false;
    lock.unlock();
    honourRequests();
  }
}

// The handles of one kind of semaphore in this process: each handle with
// its object, the number of opens not yet closed, and its name if any.
// Handles are numbers never used again; `firstHandle` keeps the kinds apart.
template <class Object>
class HandleTable {
public:
  struct Entry {
    std::shared_ptr<Object> object;
    ULONG opens = 1;
    std::string name;
  };

  explicit HandleTable(LHANDLE firstHandle) : next(firstHandle) {}

  std::mutex mutex;  // guards the table; taken before any object's own lock

  // The rest is called with `mutex` held.
  LHANDLE add(std::shared_ptr<Object> object, std::string name)
  {
    LHANDLE handle = next++;
    if (!name.empty())
      names[name] = handle;
    entries[handle] = {std::move(object), 1, std::move(name)};
    return handle;
  }
  Entry* find(LHANDLE handle)
  {
    auto it = entries.find(handle);
    return it == entries.end() ? nullptr : &it->second;
  }
  // The handle this process has for a name, or 0.
  LHANDLE named(const std::string& name) const
  {
    auto it = names.find(name);
    return it == names.end() ? 0 : it->second;
  }
  void remove(LHANDLE handle)
  {
    auto it = entries.find(handle);
    if (it == entries.end())
      return;
    if (!it->second.name.empty())
      names.erase(it->second.name);
    entries.erase(it);
  }
  // One more open of the handle this process has for `name`, if any.
  bool openNamed(const std::string& name, LHANDLE* handle)
  {
    LHANDLE present = named(name);
    if (!present)
      return false;
    ++find(present)->opens;
    *handle = present;
    return true;
  }
  // Closes one open of `handle`; the last close removes it unless `busy`
  // says it is in use, and hands the object to `closed`.
  template <class Busy>
  APIRET close(LHANDLE handle, Busy busy, std::shared_ptr<Object>& closed)
  {
    Entry* entry = find(handle);
    if (!entry)
      return ERROR_INVALID_HANDLE;
    if (entry->opens > 1) {
      --entry->opens;
      return NO_ERROR;
    }
    if (busy(*entry->object))
      return ERROR_SEM_BUSY;
    closed = entry->object;
    remove(handle);
    return NO_ERROR;
  }
  template <class Visit>
  void forEach(Visit visit)
  {
    for (auto& [handle, entry] : entries)
      visit(*entry.object);
  }

  // The number of open handles; takes the lock.
  ULONG count()
  {
    std::lock_guard lock(mutex);
    return static_cast<ULONG>(entries.size());
  }

  // The object behind a handle, taken under the table's lock and used after
  // it is released (it lives while the caller holds it).
  std::shared_ptr<Object> lookup(LHANDLE handle)
  {
    std::lock_guard lock(mutex);
    Entry* entry = find(handle);
    return entry ? entry->object : nullptr;
  }

  // DosOpen...Sem with a null name: one more open of a handle.
  APIRET reopen(LHANDLE handle)
  {
    std::lock_guard lock(mutex);
    Entry* entry = find(handle);
    if (!entry)
      return ERROR_INVALID_HANDLE;
    ++entry->opens;
    return NO_ERROR;
  }

private:
  std::map<LHANDLE, Entry> entries;
  std::map<std::string, LHANDLE> names;
  LHANDLE next;
};

// Keeps an object that a forked child leaves alone (its parent's state,
// whose locks another thread may have held at the fork) reachable for ever.
void keepAfterFork(const void* inherited);

// The process's table of one kind of semaphore, made on first use and never
// destroyed (threads may use semaphores while static destruction runs). A
// forked child starts with an empty one: it opens names itself.
template <class Object, LHANDLE firstHandle>
HandleTable<Object>& processTable()
{
  static HandleTable<Object>* table = [] {
    pthread_atfork(nullptr, nullptr, [] {
      keepAfterFork(table);
      table = new HandleTable<Object>(firstHandle);
    });
    return new HandleTable<Object>(firstHandle);
  }();
  return *table;
}

ULONG openMutexSemCount();
ULONG openEventSemCount();

}  // namespace nexa::detail

#endif
