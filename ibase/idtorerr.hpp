// idtorerr.hpp: failures inside the library's destructors.
//
// A destructor that may raise is declared noexcept(false). It raises only
// while no other exception is in flight; during unwinding it writes the
// failure to the trace and goes on, so that the first exception reaches its
// handler instead of ending the program.
#ifndef IDTORERR_HPP
#define IDTORERR_HPP

#include <iexcept.hpp>
#include <itrace.hpp>

#include <exception>

// Runs one clean-up step of a destructor under that rule.
template <class Step>
void runDestructorStep(Step step)
{
  try {
    step();
  } catch (const IException& exception) {
    if (std::uncaught_exceptions() == 0)
      throw;
    ITRACE_TEXT(IString(exception.name()) + " while unwinding: " + exception.text());
  }
}

#endif
