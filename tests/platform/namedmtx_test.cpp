// Named mutex semaphores shared with another OS process. Each test forks
// first, before it starts any thread; the child makes only simple platform
// calls, reports through a pipe and ends with _exit.
#include <gtest/gtest.h>
#include <nexa/kernel.h>

#include "kernel/namedmtx.hpp"
#include "plantedshm.hpp"

#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both ends of a forked test: the parent talks to the child and the child to
// the parent through the same calls.
class Forked {
public:
  explicit Forked(const std::function<int(Forked&)>& childBody)
  {
    if (::pipe(toChild) != 0 || ::pipe(toParent) != 0)
      return;
    pid = ::fork();
    if (pid == 0) {
      ::close(toChild[1]);
      ::close(toParent[0]);
      inChild = true;
      ::_exit(childBody(*this));
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
  }
  ~Forked()
  {
    if (pid > 0 && !reaped)
      waitForExit();
    ::close(toChild[1]);
    ::close(toParent[0]);
  }

  bool started() const { return pid > 0; }

  void tell(int value)
  {
    int fd = inChild ? toParent[1] : toChild[1];
    if (::write(fd, &value, sizeof value) != sizeof value)
      value = -1;
  }
  // The other side's next value; -1 when it ended without telling.
  int hear()
  {
    int value = -1;
    int fd = inChild ? toChild[0] : toParent[0];
    if (::read(fd, &value, sizeof value) != sizeof value)
      return -1;
    return value;
  }
  // The child's exit code, once it has ended (the parent reaps it, so it no
  // longer counts as a process that has the semaphore open).
  int waitForExit()
  {
    int status = 0;
    ::waitpid(pid, &status, 0);
    reaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  int toChild[2] = {-1, -1};
  int toParent[2] = {-1, -1};
  pid_t pid = -1;
  bool inChild = false;
  bool reaped = false;
};

std::string sharedName(const char* stem)
{
  return std::string("\\SEM32\\NEXATEST\\") + stem + std::to_string(::getpid());
}

}  // namespace

TEST(NamedMutexAcrossProcesses, TheOtherProcessTimesOutThenGetsItWhenReleased)
{
  const std::string name = sharedName("RELEASED");
  Forked child([&](Forked& parent) {
    parent.hear();  // the parent made the semaphore and owns it
    HMTX mutex;
    parent.tell(DosCreateMutexSem(name.c_str(), &mutex, 0, FALSE));
    if (DosOpenMutexSem(name.c_str(), &mutex) != NO_ERROR)
      return 1;
    parent.tell(DosRequestMutexSem(mutex, 20));
    parent.tell(DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT));
    parent.tell(DosReleaseMutexSem(mutex));
    return DosCloseMutexSem(mutex) == NO_ERROR ? 0 : 2;
  });
  ASSERT_TRUE(child.started());
  HMTX mutex;
  ASSERT_EQ(DosCreateMutexSem(name.c_str(), &mutex, 0, TRUE), NO_ERROR);
  child.tell(1);
  EXPECT_EQ(child.hear(), static_cast<int>(ERROR_DUPLICATE_NAME)) << "the name is taken system-wide";
  EXPECT_EQ(child.hear(), static_cast<int>(ERROR_TIMEOUT));
  EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(child.hear(), static_cast<int>(NO_ERROR)) << "the waiting child got it";
  EXPECT_EQ(child.hear(), static_cast<int>(NO_ERROR));
  EXPECT_EQ(child.waitForExit(), 0);
  EXPECT_EQ(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(DosOpenMutexSem(name.c_str(), &mutex), ERROR_SEM_NOT_FOUND)
      << "the last close removed it from the system";
}

TEST(NamedMutexAcrossProcesses, AProcessThatDiesOwningItFreesIt)
{
  const std::string name = sharedName("DIED");
  Forked child([&](Forked& parent) {
    parent.hear();  // the semaphore exists
    HMTX mutex;
    if (DosOpenMutexSem(name.c_str(), &mutex) != NO_ERROR)
      return 1;
    parent.tell(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN));
    parent.tell(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN));
    parent.hear();  // told to die
    return 0;       // ends owning it twice, without a close
  });
  ASSERT_TRUE(child.started());
  HMTX mutex;
  ASSERT_EQ(DosCreateMutexSem(name.c_str(), &mutex, 0, FALSE), NO_ERROR);
  child.tell(1);
  EXPECT_EQ(child.hear(), static_cast<int>(NO_ERROR));
  EXPECT_EQ(child.hear(), static_cast<int>(NO_ERROR));
  EXPECT_EQ(DosRequestMutexSem(mutex, 20), ERROR_TIMEOUT);
  child.tell(1);
  EXPECT_EQ(child.waitForExit(), 0);
  EXPECT_EQ(DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(mutex), ERROR_NOT_OWNER) << "the dead owner's requests are void";
  EXPECT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(DosOpenMutexSem(name.c_str(), &mutex), ERROR_SEM_NOT_FOUND)
      << "the dead child does not keep it in the system";
}

// Other processes of the user (other tests, run at the same time) sweep
// stale objects at their first use too, each under the object's record
// lock. This process holds that lock from before the child dies until its
// own first use, so only its own sweep (record locks belong to the
// process) can remove the object meanwhile.
TEST(NamedMutexAcrossProcesses, ObjectsLeftByDeadProcessesAreRemovedByTheNextUser)
{
  const std::string name = sharedName("LEFT");
  Forked child([&](Forked& parent) {
    HMTX mutex;
    parent.tell(DosCreateMutexSem(name.c_str(), &mutex, 0, TRUE));
    parent.hear();  // told to die
    return 0;       // dies with it open and owned
  });
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.hear(), static_cast<int>(NO_ERROR));
  const std::string object = nexa::detail::SharedMutex::objectName(name);
  const int fd = ::shm_open(object.c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_SETLKW, &whole), 0);
  child.tell(1);
  ASSERT_EQ(child.waitForExit(), 0);
  // Looked for by path: closing any descriptor of the object would let go
  // of this process's lock.
  const std::string path = "/dev/shm" + object;
  EXPECT_EQ(::access(path.c_str(), F_OK), 0) << "the dead child could not remove it";

  HMTX other;
  EXPECT_EQ(DosOpenMutexSem(sharedName("NONE").c_str(), &other), ERROR_SEM_NOT_FOUND);
  EXPECT_NE(::access(path.c_str(), F_OK), 0) << "this process's first use removed it";
  ::close(fd);
}

TEST(NamedMutexMalformedObjects, AnotherNamesObjectLeavesThisNameWorking)
{
  for (const std::string& bytes : malformedBlocks()) {
    PlantedObject spoilt(sharedName("SPOILT"), bytes);
    ASSERT_TRUE(spoilt.planted());
    const std::string name = sharedName("HEALTHY");
    HMTX mutex;
    ASSERT_EQ(DosCreateMutexSem(name.c_str(), &mutex, 0, FALSE), NO_ERROR);
    EXPECT_EQ(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
    EXPECT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
    EXPECT_TRUE(spoilt.stillThere()) << "a malformed object is not ours to remove";
  }
}

TEST(NamedMutexMalformedObjects, ThisNamesObjectAnswersAnError)
{
  const std::string name = sharedName("MALFORMED");
  for (const std::string& bytes : malformedBlocks()) {
    PlantedObject spoilt(name, bytes);
    ASSERT_TRUE(spoilt.planted());
    HMTX mutex = 0;
    EXPECT_EQ(DosCreateMutexSem(name.c_str(), &mutex, 0, FALSE), ERROR_DUPLICATE_NAME) << bytes.size();
    EXPECT_EQ(DosOpenMutexSem(name.c_str(), &mutex), ERROR_INVALID_HANDLE) << bytes.size();
    EXPECT_TRUE(spoilt.stillThere());
  }
}
