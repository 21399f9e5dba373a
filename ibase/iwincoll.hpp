// iwincoll.hpp: the window core's collections, IWindow::WindowSet and
// IWindow::HandlerList. IWindow names them as its nested types:
//   typedef IWindowWindowSet WindowSet;
//   typedef IWindowHandlerList HandlerList;
#ifndef IWINCOLL_HPP
#define IWINCOLL_HPP

#include <iavlkss.hpp>
#include <ilnseq.hpp>

class IWindow;
class IWindowHandle;
class IHandler;

// The window set's key is the handle stored in the window object, read in
// place. Only IWindow knows that field: IWindow befriends this struct and
// iwindow.hpp defines the function, so code that searches a window set
// includes iwindow.hpp.
struct IWindowSetKey {
  static inline const IWindowHandle& key(IWindow* const& window);
};

// One per thread: the thread's bound window objects, keyed by window handle,
// in ascending handle order. The set does not own its windows.
using IWindowWindowSet = ISortedKeySet<IWindow*, IWindowHandle, IWindowSetKey>;

// One per window: its handlers, the most recently attached first. The list
// does not own its handlers.
using IWindowHandlerList = ILinkedList<IHandler*>;

#endif
