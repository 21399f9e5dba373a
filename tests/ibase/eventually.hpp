// eventually.hpp: waiting in tests for what another thread does.
#ifndef TESTS_IBASE_EVENTUALLY_HPP
#define TESTS_IBASE_EVENTUALLY_HPP

#include <nexa/kernel.h>

// Waits, without asserting on time, until the condition holds, and answers
// whether it does; a condition that never comes true fails after a
// generous bound instead of hanging the test run.
template <class Condition>
bool eventually(Condition condition)
{
  for (int round = 0; round < 20000; ++round) {
    if (condition())
      return true;
    DosSleep(1);
  }
  return condition();
}

#endif
