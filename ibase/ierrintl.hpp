// ierrintl.hpp: what the library's raising sites share about the window
// system's pending error.
#ifndef IERRINTL_HPP
#define IERRINTL_HPP

namespace voskui::detail {

// Drops the calling thread's pending window-system error, if any. Called
// before a request whose failure the library reports through the pending
// error but which may fail without setting one (a message answered by a
// window procedure, a check of the library's own): the error then raised is
// the request's own, or "No error text is available.", never one that an
// earlier call left behind.
void discardPendingGUIError();

}  // namespace voskui::detail

#endif
