// voskui.hpp: every public header of the library, for applications that
// want to start with one include.
#ifndef VOSKUI_HPP
#define VOSKUI_HPP

#include <iversion.hpp>
#include <itrace.hpp>
#include <iinit.hpp>
#include <iexcept.hpp>

#endif
