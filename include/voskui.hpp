// voskui.hpp: every public header of the library, for applications that
// want to start with one include.
#ifndef VOSKUI_HPP
#define VOSKUI_HPP

#include <iversion.hpp>
#include <iexcept.hpp>
#include <iavlkss.hpp>
#include <ilnseq.hpp>

#include <ievtdata.hpp>
#include <ihandle.hpp>
#include <ireslock.hpp>
#include <iapp.hpp>
#include <ithread.hpp>
#include <istthrd.hpp>

#endif
