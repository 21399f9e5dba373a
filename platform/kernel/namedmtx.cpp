#include "kernel/namedmtx.hpp"

#include <nexa/kernel.h>

#include "kernel/semaphores.hpp"
#include "kernel/threadrec.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace nexa::detail {

namespace {
constexpr std::uint32_t blockMagic = 0x4E4D5458;  // "NMTX"
// Raised whenever the block's layout changes, so that a block of another
// layout is told apart before any field past the header is read.
constexpr std::uint32_t layoutVersion = 2;
constexpr std::uint32_t maxHolders = 64;
// A blocked request wakes this often to honour kill and suspend requests:
// a process-shared mutex cannot be woken from outside.
constexpr auto requestSlice = std::chrono::milliseconds(20);
// How long an open waits for a block whose creator has not yet filled it
// before it takes the block for one whose creator died.
constexpr int fillAttempts = 100;
}  // namespace

// A process that has the name open. The start time tells the holder from a
// later process that got the same id after the holder died.
struct SharedMutexHolder {
  std::int32_t pid = 0;
  std::uint64_t startTime = 0;  // clock ticks after boot; 0 when unknown
};

struct SharedMutexBlock {
  // The header, checked before anything else is read.
  std::uint32_t magic = 0;
  std::uint32_t version = layoutVersion;
  std::uint32_t size = sizeof(SharedMutexBlock);
  std::uint32_t dead = 0;  // unlinked: whoever opened it just before must retry
  pthread_mutex_t mutex;
  // The owner: process, OS thread and platform thread, and the requests it
  // has not yet released. Written by the owner while it holds the mutex.
  std::atomic<std::int32_t> ownerPid{0};
  std::atomic<std::int32_t> ownerOsThread{0};
  std::atomic<std::uint32_t> ownerTid{0};
  std::atomic<std::uint32_t> count{0};
  // The processes that have the name open; changed under the file lock.
  std::uint32_t holderCount = 0;
  SharedMutexHolder holders[maxHolders] = {};
};

namespace {

// A whole-file write lock on the shared object: it serialises create, open
// and close among processes. Record locks belong to the process (so a forked
// child does not share its parent's); the threads of this process are
// serialised by a lock of their own, taken first.
class FileLock {
public:
  explicit FileLock(int fd) : threads(threadsLock()), fd(fd) { set(F_WRLCK); }
  ~FileLock() { set(F_UNLCK); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

private:
  static std::mutex& threadsLock() { return *threadsLockPointer(); }
  static std::mutex*& threadsLockPointer()
  {
    static auto* lock = new std::mutex;
    return lock;
  }

public:
  // A forked child gets a lock of its own: another thread of the parent may
  // have held the parent's at the fork.
  static void renewAfterFork()
  {
    keepAfterFork(threadsLockPointer());
    threadsLockPointer() = new std::mutex;
  }

private:
  void set(short type)
  {
    struct flock region = {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    while (::fcntl(fd, F_SETLKW, &region) == -1 && errno == EINTR) {
    }
  }
  std::lock_guard<std::mutex> threads;
  int fd;
};

[[maybe_unused]] const bool forkHandlerInstalled = [] {
  pthread_atfork(nullptr, nullptr, FileLock::renewAfterFork);
  return true;
}();

APIRET fromErrno(int error)
{
  switch (error) {
  case EACCES:
  case EPERM:
    return ERROR_ACCESS_DENIED;
  case ENAMETOOLONG:
  case EINVAL:
    return ERROR_INVALID_NAME;
  default:
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

// The start time of process `pid` (field 22 of its stat record, after the
// command name, which may itself hold blanks and parentheses); 0 when unknown.
std::uint64_t processStartTime(std::int32_t pid)
{
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  char text[1024];
  ssize_t length = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (length <= 0)
    return 0;
  std::string_view stat(text, static_cast<std::size_t>(length));
  std::size_t at = stat.rfind(')');
  if (at == std::string_view::npos)
    return 0;
  // After the name: state (field 3) and 18 more fields before the start time.
  for (int field = 3; field <= 22; ++field) {
    at = stat.find_first_not_of(' ', at + 1);
    if (at == std::string_view::npos)
      return 0;
    if (field == 22) {
      std::uint64_t ticks = 0;
      std::from_chars(stat.data() + at, stat.data() + stat.size(), ticks);
      return ticks;
    }
    at = stat.find(' ', at);
    if (at == std::string_view::npos)
      return 0;
  }
  return 0;
}

SharedMutexHolder thisProcessAsHolder()
{
  std::int32_t pid = static_cast<std::int32_t>(::getpid());
  return {pid, processStartTime(pid)};
}

bool holderAlive(const SharedMutexHolder& holder)
{
  if (::kill(holder.pid, 0) != 0 && errno == ESRCH)
    return false;
  if (holder.startTime == 0)
    return true;
  std::uint64_t started = processStartTime(holder.pid);
  return started == 0 || started == holder.startTime;
}

// What a shared object of the user's prefix holds, judged from its header
// and counts only: nothing else of a block is read unless it is valid.
enum class BlockState { empty, valid, malformed };

BlockState stateOf(const SharedMutexBlock& block, off_t fileSize)
{
  if (fileSize == 0)
    return BlockState::empty;
  if (static_cast<std::size_t>(fileSize) != sizeof(SharedMutexBlock))
    return BlockState::malformed;
  if (block.magic == 0 && block.holderCount == 0)
    return BlockState::empty;  // its creator died between sizing and filling it
  if (block.magic != blockMagic || block.version != layoutVersion || block.size != sizeof(SharedMutexBlock) ||
      block.dead > 1 || block.holderCount > maxHolders)
    return BlockState::malformed;
  return BlockState::valid;
}

// Both leave a block alone whose count another program has since spoilt.
void pruneDeadHolders(SharedMutexBlock& block)
{
  if (block.holderCount > maxHolders)
    return;
  for (std::uint32_t i = 0; i < block.holderCount;) {
    if (holderAlive(block.holders[i]))
      ++i;
    else
      block.holders[i] = block.holders[--block.holderCount];
  }
}

void removeHolder(SharedMutexBlock& block, std::int32_t pid)
{
  if (block.holderCount > maxHolders)
    return;
  auto end = block.holders + block.holderCount;
  auto it = std::find_if(block.holders, end, [pid](const SharedMutexHolder& holder) { return holder.pid == pid; });
  if (it != end)
    *it = block.holders[--block.holderCount];
}

void initialise(SharedMutexBlock* block)
{
  new (block) SharedMutexBlock;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&block->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  block->magic = blockMagic;
}

timespec realtimeIn(std::chrono::steady_clock::duration wait)
{
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
  now.tv_sec += nanoseconds / 1000000000;
  now.tv_nsec += nanoseconds % 1000000000;
  if (now.tv_nsec >= 1000000000) {
    now.tv_nsec -= 1000000000;
    ++now.tv_sec;
  }
  return now;
}

std::string objectPrefix()
{
  return "/nexa-" + std::to_string(::getuid()) + "-sem-";
}

// Unlinks the shared object `name` (in the /dev/shm directory, without the
// leading "/") when every process that had it open has died.
void unlinkIfStale(const std::string& name)
{
  std::string path = "/" + name;
  int fd = ::shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0)
    return;
  {
    FileLock lock(fd);
    struct stat status = {};
    ::fstat(fd, &status);
    if (static_cast<std::size_t>(status.st_size) == sizeof(SharedMutexBlock)) {
      void* mapped = ::mmap(nullptr, sizeof(SharedMutexBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (mapped != MAP_FAILED) {
        auto* block = static_cast<SharedMutexBlock*>(mapped);
        if (stateOf(*block, status.st_size) == BlockState::valid && !block->dead) {
          pruneDeadHolders(*block);
          if (block->holderCount == 0) {
            block->dead = 1;
            ::shm_unlink(path.c_str());
          }
        }
        ::munmap(mapped, sizeof(SharedMutexBlock));
      }
    }
  }
  ::close(fd);
}

// Named mutexes of processes that died without closing them stay in the
// system; the first process to use a name afterwards removes every such
// object of the user, so that they do not pile up across runs.
void sweepStaleObjects()
{
  std::string prefix = objectPrefix().substr(1);
  DIR* directory = ::opendir("/dev/shm");
  if (!directory)
    return;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(directory))
    if (std::string(entry->d_name).compare(0, prefix.size(), prefix) == 0)
      names.push_back(entry->d_name);
  ::closedir(directory);
  for (const std::string& name : names)
    unlinkIfStale(name);
}

}  // namespace

std::string SharedMutex::objectName(const std::string& name)
{
  static const char hex[] = "0123456789ABCDEF";
  std::string object = objectPrefix();
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      object += static_cast<char>(c);
    } else {
      object += '_';
      object += hex[c >> 4];
      object += hex[c & 15];
    }
  }
  return object.size() > 255 ? std::string() : object;
}

std::size_t SharedMutex::blockSize()
{
  return sizeof(SharedMutexBlock);
}

SharedMutex::SharedMutex(int fd, SharedMutexBlock* block, std::string path)
    : fd(fd), block(block), path(std::move(path))
{
}

SharedMutex::~SharedMutex()
{
  {
    FileLock lock(fd);
    removeHolder(*block, ::getpid());
    pruneDeadHolders(*block);
    if (block->holderCount == 0) {
      block->dead = 1;
      ::shm_unlink(path.c_str());
    }
  }
  ::munmap(block, sizeof(SharedMutexBlock));
  ::close(fd);
}

APIRET SharedMutex::create(const std::string& name, std::shared_ptr<SharedMutex>& made)
{
  return attach(objectName(name), true, made);
}

APIRET SharedMutex::open(const std::string& name, std::shared_ptr<SharedMutex>& opened)
{
  return attach(objectName(name), false, opened);
}

APIRET SharedMutex::attach(const std::string& path, bool create, std::shared_ptr<SharedMutex>& result)
{
  if (path.empty())
    return ERROR_INVALID_NAME;
  static std::once_flag swept;
  std::call_once(swept, sweepStaleObjects);
  for (int attempt = 1;; ++attempt) {
    bool made = false;
    int fd = -1;
    if (create) {
      fd = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      made = fd >= 0;
      if (!made && errno != EEXIST)
        return fromErrno(errno);
    }
    if (fd < 0) {
      fd = ::shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
      if (fd < 0 && errno == ENOENT && create)
        continue;  // unlinked meanwhile: create it
      if (fd < 0)
        return errno == ENOENT ? ERROR_SEM_NOT_FOUND : fromErrno(errno);
    }
    std::unique_ptr<FileLock> lock(new FileLock(fd));
    struct stat status = {};
    ::fstat(fd, &status);
    if (!made && status.st_size != 0 && static_cast<std::size_t>(status.st_size) != sizeof(SharedMutexBlock)) {
      lock.reset();
      ::close(fd);
      return create ? ERROR_DUPLICATE_NAME : ERROR_INVALID_HANDLE;  // not a semaphore of this layout
    }
    bool filled = status.st_size != 0;
    if (!made && !filled && attempt < fillAttempts) {
      lock.reset();
      ::close(fd);
      ::usleep(1000);  // its creator has not filled it yet
      continue;
    }
    if (!filled && ::ftruncate(fd, sizeof(SharedMutexBlock)) != 0) {
      APIRET rc = fromErrno(errno);
      if (made)
        ::shm_unlink(path.c_str());
      lock.reset();
      ::close(fd);
      return rc;
    }
    void* mapped = ::mmap(nullptr, sizeof(SharedMutexBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
      APIRET rc = fromErrno(errno);
      lock.reset();
      ::close(fd);
      return rc;
    }
    auto* block = static_cast<SharedMutexBlock*>(mapped);
    auto giveUp = [&](APIRET rc) {
      lock.reset();
      ::munmap(mapped, sizeof(SharedMutexBlock));
      ::close(fd);
      return rc;
    };
    if (!made && filled) {
      BlockState state = stateOf(*block, status.st_size);
      if (state == BlockState::malformed)
        return giveUp(create ? ERROR_DUPLICATE_NAME : ERROR_INVALID_HANDLE);
      filled = state == BlockState::valid;
    }
    if (!made) {
      if (filled && block->dead) {
        if (create)
          continue;
        return giveUp(ERROR_SEM_NOT_FOUND);
      }
      if (filled)
        pruneDeadHolders(*block);
      if (filled && block->holderCount > 0) {
        if (create)
          return giveUp(ERROR_DUPLICATE_NAME);
      } else if (create) {
        made = true;  // every process that had it died without closing it
      } else {
        block->dead = 1;
        ::shm_unlink(path.c_str());
        return giveUp(ERROR_SEM_NOT_FOUND);
      }
    }
    if (made)
      initialise(block);
    if (block->holderCount >= maxHolders)
      return giveUp(ERROR_TOO_MANY_OPENS);
    block->holders[block->holderCount++] = thisProcessAsHolder();
    lock.reset();
    result.reset(new SharedMutex(fd, block, path));
    return NO_ERROR;
  }
}

void SharedMutex::claim(int lockResult)
{
  if (lockResult == EOWNERDEAD) {
    // The owner died holding it: the mutex is ours once made consistent,
    // with one request; the dead owner's requests are void.
    pthread_mutex_consistent(&block->mutex);
    block->count = 0;
  }
  if (block->count == 0) {
    ThreadRecord& self = currentThread();
    block->ownerPid = static_cast<std::int32_t>(currentProcessId());
    block->ownerOsThread = self.osThread;
    block->ownerTid = self.tid;
  }
  ++block->count;
}

APIRET SharedMutex::request(ULONG timeout)
{
  using clock = std::chrono::steady_clock;
  bool forever = timeout == SEM_INDEFINITE_WAIT;
  auto deadline = clock::now() + std::chrono::milliseconds(timeout);
  for (;;) {
    honourRequests();
    int rc = pthread_mutex_trylock(&block->mutex);
    if (rc == EBUSY && timeout != SEM_IMMEDIATE_RETURN) {
      auto slice = forever ? clock::duration(requestSlice)
                           : std::min<clock::duration>(requestSlice, deadline - clock::now());
      timespec until = realtimeIn(std::max(slice, clock::duration::zero()));
      ++waiters;
      {
        BlockedHere blocked;
        rc = pthread_mutex_timedlock(&block->mutex, &until);
      }
      --waiters;
#if defined(__SANITIZE_THREAD__)
      // The sanitizer's timed lock counts only a plain success as locking.
      if (rc == EOWNERDEAD) {
        __tsan_mutex_pre_lock(&block->mutex, 0);
        __tsan_mutex_post_lock(&block->mutex, 0, 0);
      }
#endif
    }
    if (rc == 0 || rc == EOWNERDEAD) {
      claim(rc);
      return NO_ERROR;
    }
    if (rc == EBUSY)
      return ERROR_TIMEOUT;
    if (rc != ETIMEDOUT)
      return ERROR_INVALID_HANDLE;
    if (!forever && clock::now() >= deadline)
      return ERROR_TIMEOUT;
  }
}

APIRET SharedMutex::release()
{
  if (block->count == 0 || block->ownerPid != static_cast<std::int32_t>(currentProcessId()) ||
      block->ownerOsThread != currentThread().osThread)
    return ERROR_NOT_OWNER;
  if (--block->count == 0) {
    block->ownerPid = 0;
    block->ownerOsThread = 0;
    block->ownerTid = 0;
  }
  pthread_mutex_unlock(&block->mutex);
  return NO_ERROR;
}

void SharedMutex::releaseAllOfCaller()
{
  while (release() == NO_ERROR) {
  }
}

bool SharedMutex::busyHere() const
{
  return (block->count != 0 && block->ownerPid == static_cast<std::int32_t>(currentProcessId())) ||
         waiters != 0;
}

}  // namespace nexa::detail
