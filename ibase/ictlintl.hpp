// ictlintl.hpp: what the handlers of control notifications share inside the
// library.
#ifndef ICTLINTL_HPP
#define ICTLINTL_HPP

#include <ictlevt.hpp>
#include <ihandle.hpp>

// The notifying control's handle, whether the handler serves the control or
// its owner: its object's handle, else the child of the event's window with
// the control's id (0 when there is none).
IWindowHandle notifyingControl(const IControlEvent& event);

#endif
