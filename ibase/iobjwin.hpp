// iobjwin.hpp: IObjectWindow, an invisible window that only receives
// messages. It lives under the window system's object window and counts as a
// primary window of its thread: while one exists, closing the thread's last
// frame does not end its message loop.
#ifndef IOBJWIN_HPP
#define IOBJWIN_HPP

#include <iwindow.hpp>

class IObjectWindow : public IWindow {
public:
  // Creates and binds the window on the calling thread (which gets an anchor
  // block and a message queue if it has none); the object destroys its
  // window when it is deleted.
  IObjectWindow();
  ~IObjectWindow() override;
};

#endif
