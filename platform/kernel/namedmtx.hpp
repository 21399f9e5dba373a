// Named mutex semaphores: one object for every OS process of the user that
// opens the name, kept in POSIX shared memory.
//
// The shared block holds a process-shared, robust, recursive pthread mutex,
// who owns it, and the ids of the processes that have the name open. The
// block is unlinked when the last of those processes closes it, so nothing
// outlives its users; a block whose processes all died without closing it is
// removed by the first process that uses a named mutex afterwards (and a
// create or open of its name treats it as gone).
#ifndef NEXA_KERNEL_NAMEDMTX_HPP
#define NEXA_KERNEL_NAMEDMTX_HPP

#include <nexa/base.h>

#include <atomic>
#include <memory>
#include <string>

namespace nexa::detail {

struct SharedMutexBlock;

class SharedMutex {
public:
  // `name` is the folded semaphore name. create answers ERROR_DUPLICATE_NAME
  // when a live process has the name; open ERROR_SEM_NOT_FOUND when none has.
  static APIRET create(const std::string& name, std::shared_ptr<SharedMutex>& made);
  static APIRET open(const std::string& name, std::shared_ptr<SharedMutex>& opened);
  // Leaves the list of processes that have it open; the last one unlinks it.
  ~SharedMutex();

  APIRET request(ULONG timeout);
  APIRET release();
  // The calling thread is ending: gives up every request it holds, so the
  // next request need not wait for the system to see the thread gone.
  void releaseAllOfCaller();
  // Owned by a thread of this process, or waited for here.
  bool busyHere() const;

  SharedMutex(const SharedMutex&) = delete;
  SharedMutex& operator=(const SharedMutex&) = delete;

  // The shared-memory object name of a folded semaphore name, or empty when
  // the name is too long: "/nexa-<uid>-sem-" and the name with every
  // character outside [A-Za-z0-9] written as "_" and two hex digits, so no
  // name can form a path or meet another's.
  static std::string objectName(const std::string& name);
  // The size of the shared block of this layout.
  static std::size_t blockSize();

private:
  SharedMutex(int fd, SharedMutexBlock* block, std::string path);
  static APIRET attach(const std::string& path, bool create, std::shared_ptr<SharedMutex>& result);
  void claim(int lockResult);

  int fd;
  SharedMutexBlock* block;
  std::string path;
  std::atomic<ULONG> waiters{0};
};

}  // namespace nexa::detail

#endif
