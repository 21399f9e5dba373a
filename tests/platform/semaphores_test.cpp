/*
 * Checks the mutex and event semaphores, private and named, with a second platform thread as the
 * rival wherever ownership or waiting matters. The mutex tests run once for each kind on a fixture
 * that opens the semaphore beforehand and closes it afterwards, so a test must end with the mutex
 * released and open exactly once. Tests that need a blocked thread first wait until it is seen
 * waiting, then release, post or close. Named mutexes are also looked up as shared memory objects,
 * to see that the last close removes them.
 */
#include <gtest/gtest.h>
#include <nexa/kernel.h>
#include <nexa/sim.h>

#include "kernel/namedmtx.hpp"
#include "threadhelp.hpp"

#include <atomic>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace threadhelp;
using nexa::sim::ThreadState;

namespace {

// A name no other test process uses at the same time.
std::string uniqueName(const char* stem)
{
  // The process id keeps apart test processes that run side by side, since named objects are
  // visible to all of them.
  return std::string("\\SEM32\\NEXATEST\\") + stem + std::to_string(::getpid());
}

// Runs `body` on another platform thread and waits until it has ended.
template <class Body>
void onOtherThread(Body body)
{
  join(start(body));
}

}  // namespace

// ---- Mutex semaphores ----------------------------------------------------

class MutexSem : public testing::TestWithParam<bool> {
protected:
  // Both kinds behave alike inside one process: private, and named.
  void SetUp() override
  {
    name = uniqueName("MUTEX");
    // A null name makes the private kind. The fourth argument is FALSE, so the mutex begins
    // without an owner.
    ASSERT_EQ(DosCreateMutexSem(GetParam() ? name.c_str() : nullptr, &mutex, 0, FALSE), NO_ERROR);
  }
  void TearDown() override
  {
    // Fails if a test left the mutex owned (ERROR_SEM_BUSY) or closed it altogether, and the count
    // below catches an open too many.
    EXPECT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
    EXPECT_EQ(nexa::sim::openSemaphoreCount(), 0u);
  }

  // Probes from a thread that does not own the mutex. A request that succeeds is released at once,
  // so the probe leaves the mutex as it found it.
  APIRET requestElsewhere(ULONG timeout)
  {
    std::atomic<APIRET> rc = NO_ERROR;
    onOtherThread([&] {
      rc = DosRequestMutexSem(mutex, timeout);
      if (rc == NO_ERROR)
        DosReleaseMutexSem(mutex);
    });
    return rc;
  }

  std::string name;
  HMTX mutex = 0;
};

INSTANTIATE_TEST_SUITE_P(PrivateAndNamed, MutexSem, testing::Bool());

TEST_P(MutexSem, TheOwnerRequestsAgainAndEachRequestNeedsItsRelease)
{
  ASSERT_EQ(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
  // An owner that asks again must not wait for itself; if this request blocked, the test would
  // hang here.
  ASSERT_EQ(DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT), NO_ERROR);
  EXPECT_EQ(requestElsewhere(SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
  EXPECT_EQ(requestElsewhere(10), ERROR_TIMEOUT);
  // Two requests are held. This release leaves one, so others still time out and closing answers
  // busy; the next release leaves none, and a third finds no owner.
  EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(requestElsewhere(SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT) << "one request is still held";
  EXPECT_EQ(DosCloseMutexSem(mutex), ERROR_SEM_BUSY);
  EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(mutex), ERROR_NOT_OWNER);
  EXPECT_EQ(requestElsewhere(SEM_IMMEDIATE_RETURN), NO_ERROR);
}

TEST_P(MutexSem, OnlyTheOwnerReleases)
{
  ASSERT_EQ(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
  std::atomic<APIRET> rc = NO_ERROR;
  // The calling thread's request must survive the refused release, which its own successful
  // release below confirms.
  onOtherThread([&] { rc = DosReleaseMutexSem(mutex); });
  EXPECT_EQ(rc, ERROR_NOT_OWNER);
  EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
}

TEST_P(MutexSem, AWaiterGetsItWhenTheOwnerReleases)
{
  ASSERT_EQ(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
  // Starts as a failure, so NO_ERROR at the end can only come from the waiter's request.
  std::atomic<APIRET> rc = ERROR_TIMEOUT;
  TID waiter = start([&] {
    rc = DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
    DosReleaseMutexSem(mutex);
  });
  // Without this the release could come first, and the waiter would take a free mutex instead of
  // being woken.
  awaitState(waiter, ThreadState::waiting);
  EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
  join(waiter);
  EXPECT_EQ(rc, NO_ERROR);
}

TEST_P(MutexSem, AThreadThatEndsOwningItGivesItUp)
{
  // Ends while holding two requests. Both have to go with the thread: if only one were dropped,
  // the immediate request below would time out.
  onOtherThread([&] {
    DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN);
    DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN);
  });
  EXPECT_EQ(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(mutex), ERROR_NOT_OWNER) << "the ended owner's requests are void";
}

TEST_P(MutexSem, EachOpenNeedsItsClose)
{
  HMTX again = 0;
  if (GetParam()) {
    // Opened in small letters and found all the same, because semaphore names compare without
    // regard to case.
    std::string otherCase = name;
    for (char& c : otherCase)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_EQ(DosOpenMutexSem(otherCase.c_str(), &again), NO_ERROR);
    // The failed create is given the same variable; the comparison below therefore also shows that
    // it leaves the handle untouched.
    EXPECT_EQ(DosCreateMutexSem(name.c_str(), &again, 0, FALSE), ERROR_DUPLICATE_NAME);
  } else {
    // With a null name the handle passed in says which semaphore to open once more.
    again = mutex;
    ASSERT_EQ(DosOpenMutexSem(nullptr, &again), NO_ERROR);
  }
  EXPECT_EQ(again, mutex) << "a process has one handle for a semaphore";
  // Drops one of the two opens; TearDown() closes the other.
  EXPECT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(nexa::sim::openSemaphoreCount(), 1u);
  EXPECT_EQ(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN), NO_ERROR) << "still open once";
  EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
}

TEST(MutexSemHandles, AClosedOrUnknownHandleIsRefused)
{
  HMTX mutex;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosReleaseMutexSem(mutex), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosCloseMutexSem(mutex), ERROR_INVALID_HANDLE);
  HEV event;
  ASSERT_EQ(DosCreateEventSem(nullptr, &event, 0, FALSE), NO_ERROR);
  // Both kinds are handles of the same sort to the caller, so the call has to check the kind and
  // not just that the handle is open.
  EXPECT_EQ(DosRequestMutexSem(event, SEM_IMMEDIATE_RETURN), ERROR_INVALID_HANDLE)
      << "an event semaphore's handle is no mutex handle";
  EXPECT_EQ(DosCloseEventSem(event), NO_ERROR);
}

TEST(MutexSemHandles, CreatingOwnedGivesTheCallerOneRequest)
{
  HMTX mutex;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, TRUE), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(mutex), ERROR_NOT_OWNER);
  EXPECT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
}

// ---- Names ---------------------------------------------------------------

TEST(SemaphoreNames, OnlySem32NamesAreAccepted)
{
  // The prefix lacks its first backslash, nothing follows the prefix, the prefix is another one,
  // or there is none at all.
  const char* refused[] = {"SEM32\\X", "\\SEM32\\", "\\SEM32", "\\QUEUES\\X", "", "X"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    HMTX mutex = 0;
    HEV event = 0;
    EXPECT_EQ(DosCreateMutexSem(name, &mutex, 0, FALSE), ERROR_INVALID_NAME);
    EXPECT_EQ(DosOpenMutexSem(name, &mutex), ERROR_INVALID_NAME);
    EXPECT_EQ(DosCreateEventSem(name, &event, 0, FALSE), ERROR_INVALID_NAME);
  }
  HMTX mutex;
  // A well-formed name that nobody created gets a different code from a malformed one.
  EXPECT_EQ(DosOpenMutexSem(uniqueName("ABSENT").c_str(), &mutex), ERROR_SEM_NOT_FOUND);
  EXPECT_EQ(nexa::sim::openSemaphoreCount(), 0u);
}

TEST(SemaphoreNames, SharedObjectNamesCannotFormAPathOrMeet)
{
  using nexa::detail::SharedMutex;
  std::string prefix = "/nexa-" + std::to_string(::getuid()) + "-sem-";
  // The last four come in pairs that a careless encoding would merge: 2F is the hex code of the
  // slash and 20 that of the blank, so if an underscore passed through unchanged, A/B and A_2FB
  // would both become A_2FB.
  const char* names[] = {"\\SEM32\\..\\..\\ETC", "\\SEM32\\A/B", "\\SEM32\\A_2FB", "\\SEM32\\A B", "\\SEM32\\A_20B"};
  std::set<std::string> seen;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::string object = SharedMutex::objectName(name);
    ASSERT_EQ(object.compare(0, prefix.size(), prefix), 0);
    // After the prefix only capitals, digits and underscores may appear, so neither a slash nor a
    // dot can lead out of the place where shared objects live.
    EXPECT_EQ(object.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", prefix.size()), std::string::npos);
    EXPECT_TRUE(seen.insert(object).second) << "two names meet in " << object;
  }
  // A name too long to encode gives an empty string; it is not cut, since two long names could
  // then meet.
  EXPECT_EQ(SharedMutex::objectName("\\SEM32\\" + std::string(200, '.')), "") << "too long a name";
}

TEST(SemaphoreNames, TheLastCloseRemovesANamedMutexFromTheSystem)
{
  std::string name = uniqueName("GONE");
  HMTX mutex;
  ASSERT_EQ(DosCreateMutexSem(name.c_str(), &mutex, 0, FALSE), NO_ERROR);
  std::string folded = name;
  for (char& c : folded)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string object = nexa::detail::SharedMutex::objectName(folded);
  // Asks the system directly, so the test does not depend on the semaphore calls' own account of
  // what exists.
  int fd = ::shm_open(object.c_str(), O_RDONLY, 0);
  EXPECT_GE(fd, 0) << "while open it exists";
  if (fd >= 0)
    ::close(fd);
  ASSERT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(::shm_open(object.c_str(), O_RDONLY, 0), -1);
  EXPECT_EQ(DosOpenMutexSem(name.c_str(), &mutex), ERROR_SEM_NOT_FOUND);
}

// ---- Event semaphores ----------------------------------------------------

TEST(EventSem, CountsPostsUntilReset)
{
  HEV event;
  ASSERT_EQ(DosCreateEventSem(nullptr, &event, 0, FALSE), NO_ERROR);
  // Starts at 99 to show that the count is set even when the reset answers that there was nothing
  // to reset.
  ULONG count = 99;
  EXPECT_EQ(DosResetEventSem(event, &count), ERROR_ALREADY_RESET);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(DosWaitEventSem(event, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
  EXPECT_EQ(DosWaitEventSem(event, 10), ERROR_TIMEOUT);
  EXPECT_EQ(DosPostEventSem(event), NO_ERROR);
  // The code says the event was posted already, yet this post is counted too, which is why the
  // reset below reports 2.
  EXPECT_EQ(DosPostEventSem(event), ERROR_ALREADY_POSTED);
  EXPECT_EQ(DosWaitEventSem(event, SEM_IMMEDIATE_RETURN), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(event, SEM_INDEFINITE_WAIT), NO_ERROR) << "a wait leaves it posted";
  EXPECT_EQ(DosResetEventSem(event, &count), NO_ERROR);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(DosWaitEventSem(event, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
  EXPECT_EQ(DosCloseEventSem(event), NO_ERROR);

  // The last argument sets the starting state, so the first wait succeeds without any post.
  ASSERT_EQ(DosCreateEventSem(nullptr, &event, 0, TRUE), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(event, SEM_IMMEDIATE_RETURN), NO_ERROR) << "created posted";
  EXPECT_EQ(DosCloseEventSem(event), NO_ERROR);
}

TEST(EventSem, APostWakesEveryWaiter)
{
  HEV event;
  ASSERT_EQ(DosCreateEventSem(nullptr, &event, 0, FALSE), NO_ERROR);
  std::atomic<APIRET> answers[2] = {ERROR_TIMEOUT, ERROR_TIMEOUT};
  TID waiters[2];
  // The index is captured by value, since the loop changes it while the threads start; the rest is
  // captured by reference and outlives them because both are joined below.
  for (int i = 0; i < 2; ++i)
    waiters[i] = start([&, i] { answers[i] = DosWaitEventSem(event, SEM_INDEFINITE_WAIT); });
  // Both must be waiting before the close and the post. Otherwise the close could succeed, or a
  // late thread would find the event posted without ever being woken.
  awaitState(waiters[0], ThreadState::waiting);
  awaitState(waiters[1], ThreadState::waiting);
  EXPECT_EQ(DosCloseEventSem(event), ERROR_SEM_BUSY) << "threads wait on it";
  EXPECT_EQ(DosPostEventSem(event), NO_ERROR);
  join(waiters[0]);
  join(waiters[1]);
  EXPECT_EQ(answers[0], NO_ERROR);
  EXPECT_EQ(answers[1], NO_ERROR);
  EXPECT_EQ(DosCloseEventSem(event), NO_ERROR);
}

TEST(EventSem, ANamedOneIsOpenedByItsName)
{
  std::string name = uniqueName("EVENT");
  HEV event, opened;
  ASSERT_EQ(DosCreateEventSem(name.c_str(), &event, 0, FALSE), NO_ERROR);
  EXPECT_EQ(DosCreateEventSem(name.c_str(), &opened, 0, FALSE), ERROR_DUPLICATE_NAME);
  ASSERT_EQ(DosOpenEventSem(name.c_str(), &opened), NO_ERROR);
  // As with mutexes, a process gets the same handle again, so the post through one variable is
  // seen by the wait through the other.
  EXPECT_EQ(opened, event);
  EXPECT_EQ(DosPostEventSem(opened), NO_ERROR);
  // Takes back the second open only. The semaphore and its posted state stay until the creator's
  // own close, after which both the name and the handle are refused.
  EXPECT_EQ(DosCloseEventSem(opened), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(event, SEM_IMMEDIATE_RETURN), NO_ERROR) << "one open remains";
  EXPECT_EQ(DosCloseEventSem(event), NO_ERROR);
  EXPECT_EQ(DosOpenEventSem(name.c_str(), &opened), ERROR_SEM_NOT_FOUND);
  EXPECT_EQ(DosPostEventSem(event), ERROR_INVALID_HANDLE);
  EXPECT_EQ(nexa::sim::openSemaphoreCount(), 0u);
}
