// Resource locks across threads: re-entry by the owner, time-outs, explicit
// lock and unlock, and shared resources of one name.
#include <gtest/gtest.h>

#include <iexcept.hpp>
#include <ireslock.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <stdexcept>

#include <string>
#include <thread>

namespace {

// Tries the resource from another thread without waiting: whether the lock
// was had, and the error id when it was refused.
struct Attempt {
  bool locked = false;
  unsigned long errorId = 0;
};

Attempt tryFromAnotherThread(IResource& resource, long timeout = 0)
{
  Attempt attempt;
  std::thread other([&] {
    try {
      IResourceLock lock(resource, timeout);
      attempt.locked = true;
    } catch (const IOutOfSystemResource& error) {
      attempt.errorId = error.errorId();
    }
  });
  other.join();
  return attempt;
}

TEST(ResourceLock, OwnerMayLockAgainAndBothLocksRelease)
{
  IPrivateResource resource;
  {
    IResourceLock outer(resource);
    IResourceLock inner(resource);  // would wait for ever if re-entry failed
    EXPECT_EQ(tryFromAnotherThread(resource).errorId, 49u);
  }
  EXPECT_TRUE(tryFromAnotherThread(resource).locked);
}

TEST(ResourceLock, TimeOutRaisesError49)
{
  IPrivateResource resource;
  IResourceLock held(resource);
  for (long timeout : {0L, 5L}) {
    SCOPED_TRACE(timeout);
    Attempt attempt = tryFromAnotherThread(resource, timeout);
    EXPECT_FALSE(attempt.locked);
    EXPECT_EQ(attempt.errorId, 49u);
  }
}

TEST(ResourceLock, TimeOutCarriesSeverityAndLocation)
{
  IPrivateResource resource;
  IResourceLock held(resource);
  std::thread other([&] {
    try {
      IResourceLock lock(resource, 0);
      ADD_FAILURE() << "locked a held resource";
    } catch (const IOutOfSystemResource& error) {
      EXPECT_EQ(error.severity(), IException::recoverable);
      ASSERT_GE(error.locationCount(), 1u);
      EXPECT_STREQ(error.locationAtIndex(0)->fileName(), "ireslock");
      EXPECT_STREQ(error.locationAtIndex(0)->functionName(), "IResourceLock::setLock(long)");
    }
  });
  other.join();
}

TEST(ResourceLock, ExplicitLockAndUnlockPair)
{
  IPrivateResource resource;
  resource.lock().lock();
  resource.unlock();
  EXPECT_EQ(tryFromAnotherThread(resource).errorId, 49u) << "one lock is still held";
  resource.unlock();
  EXPECT_TRUE(tryFromAnotherThread(resource).locked);
  // Unlocking a resource never locked through lock() does nothing.
  IPrivateResource fresh;
  fresh.unlock();
  EXPECT_TRUE(tryFromAnotherThread(fresh).locked);
}

TEST(ResourceLock, LockObjectReleasedExplicitlyIsNotReleasedAgain)
{
  IPrivateResource resource;
  {
    IResourceLock lock(resource);
    lock.clearLock();  // the count is 0 now: the destructor must not release
  }
  EXPECT_TRUE(tryFromAnotherThread(resource).locked);
}

TEST(ResourceLock, DestroyingALockedResourceReleasesItsHold)
{
  auto* resource = new IPrivateResource;
  resource->lock();
  EXPECT_NO_THROW(delete resource);
}

TEST(ResourceLock, SharedResourcesOfOneNameShareTheSemaphore)
{
  nexa::sim::startCallLog();
  ISharedResource first("VOSKUI.TEST.SHARED");
  ISharedResource second("VOSKUI.TEST.SHARED");
  std::vector<nexa::sim::LoggedCall> calls = nexa::sim::stopCallLog();

  EXPECT_EQ(std::string(first.semaphoreName()), "\\SEM32\\VOSKUI.TEST.SHARED");
  EXPECT_EQ(first.handle(), second.handle());
  std::vector<std::string> semaphoreCalls;
  for (const nexa::sim::LoggedCall& call : calls)
    if (call.name.find("MutexSem") != std::string::npos)
      semaphoreCalls.push_back(call.name);
  const std::vector<std::string> expected = {"DosCreateMutexSem", "DosCreateMutexSem",
                                             "DosOpenMutexSem"};
  EXPECT_EQ(semaphoreCalls, expected);

  {
    IResourceLock held(first);
    EXPECT_EQ(tryFromAnotherThread(second).errorId, 49u);
  }
  EXPECT_TRUE(tryFromAnotherThread(second).locked);
}

TEST(ResourceLock, SharedResourceWithADifferentKeyIsIndependent)
{
  ISharedResource first("VOSKUI.TEST.ONE");
  ISharedResource second("VOSKUI.TEST.TWO");
  EXPECT_NE(first.handle(), second.handle());
  IResourceLock held(first);
  EXPECT_TRUE(tryFromAnotherThread(second).locked);
}

// A lock object whose release fails raises from its destructor, unless
// another exception is already in flight: then the failure goes to the
// trace and the first exception reaches its handler.
TEST(ResourceLock, FailedReleaseRaisesOnlyWhenNothingElseIsInFlight)
{
  IPrivateResource resource;
  bool raised = false;
  try {
    IResourceLock lock(resource);
    nexa::sim::failNextCall("DosReleaseMutexSem", ERROR_NOT_OWNER);
  } catch (const IAccessError& error) {
    raised = true;
    EXPECT_NE(std::string(error.text()).find("DosReleaseMutexSem"), std::string::npos);
  }
  EXPECT_TRUE(raised);
  ASSERT_EQ(DosReleaseMutexSem(resource.handle()), NO_ERROR) << "the injected failure kept it";

  bool firstArrived = false;
  try {
    IResourceLock lock(resource);
    nexa::sim::failNextCall("DosReleaseMutexSem", ERROR_NOT_OWNER);
    throw std::runtime_error("first");
  } catch (const std::runtime_error&) {
    firstArrived = true;
  }
  EXPECT_TRUE(firstArrived);
  EXPECT_EQ(DosReleaseMutexSem(resource.handle()), NO_ERROR);
}

}  // namespace
