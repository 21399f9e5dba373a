// iapp.hpp: the process and its priority classes.
#ifndef IAPP_HPP
#define IAPP_HPP

#include <ibase.hpp>

class IApplication : public IVBase {
public:
  // The system's priority classes, passed to it as these numbers.
  enum PriorityClass : unsigned char {
    noChange = 0,
    idleTime = 1,
    regular = 2,
    timeCritical = 3,
    foregroundServer = 4
  };
};

#endif
