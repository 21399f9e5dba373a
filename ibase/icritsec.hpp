// icritsec.hpp: a scope lock on the process critical section.
//
// The critical section is one process-wide recursive lock; it does not stop
// other threads, which only wait when they enter it too. Hold it briefly:
// nothing may block while holding it (no resource lock, no wait, no send to
// another thread).
#ifndef ICRITSEC_HPP
#define ICRITSEC_HPP

#include <ibase.hpp>

class ICritSecLock : public IBase {
public:
  ICritSecLock();   // enters the critical section, then counts the lock
  ~ICritSecLock();  // leaves it, then uncounts the lock

  // Lock objects alive in the process; exact only for the thread inside
  // the critical section.
  static long count();

private:
  ICritSecLock(const ICritSecLock&) = delete;
  ICritSecLock& operator=(const ICritSecLock&) = delete;
};

#endif
