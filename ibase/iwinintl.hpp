// iwinintl.hpp: what the window object and the window procedure share inside
// the library.
#ifndef IWININTL_HPP
#define IWININTL_HPP

#include <nexa/base.h>

class IWindow;

namespace windowprocedure {
// Clears the routing cache when its entry names the object (as the window
// or the owner) or the handle, so that no lookup yields an object that has
// left its set or been destroyed.
void forget(const IWindow* window, HWND handle);
}  // namespace windowprocedure

#endif
