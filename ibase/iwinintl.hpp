// iwinintl.hpp: what the window object and the window procedure share inside
// the library.
#ifndef IWININTL_HPP
#define IWININTL_HPP

#include <nexa/base.h>

class IWindow;

namespace windowprocedure {
// Makes every thread's routing-cache entry stale, so that no lookup yields
// an object that has left its set or been destroyed. Called before the
// object goes.
void forget();
}  // namespace windowprocedure

#endif
