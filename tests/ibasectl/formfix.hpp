// formfix.hpp: what the tests of whole forms at the keyboard share: the
// windows of a form found by id, where the focus is, and a script that the
// person runs from inside the form's modal loop.
#ifndef TESTS_IBASECTL_FORMFIX_HPP
#define TESTS_IBASECTL_FORMFIX_HPP

#include <icanvas.hpp>
#include <ievent.hpp>
#include <iframe.hpp>
#include <ihandler.hpp>
#include <ireslib.hpp>

#include <nexa/win.h>

#include <functional>
#include <utility>

namespace formfix {

// Posted to the form's frame before it is shown modally: the person starts.
constexpr ULONG runScript = WM_USER + 7;

// The window with the id anywhere inside the parent; 0 for none.
inline HWND findInside(HWND parent, unsigned long id)
{
  for (HWND w = WinQueryWindow(parent, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
    if (WinQueryWindowUShort(w, QWS_ID) == id)
      return w;
    if (HWND deeper = findInside(w, id))
      return deeper;
  }
  return 0;
}

// Whether the focus is on the window or on a window inside it.
inline bool holdsFocus(HWND target)
{
  for (HWND w = WinQueryFocus(HWND_DESKTOP); w > HWND_OBJECT; w = WinQueryWindow(w, QW_PARENT))
    if (w == target)
      return true;
  return false;
}

// Runs the person's script when the modal loop hands it runScript.
class Script : public IHandler {
public:
  explicit Script(std::function<void()> run) : run(std::move(run)) {}

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() != runScript)
      return false;
    run();
    return true;
  }

private:
  std::function<void()> run;
};

// A frame of a dialog's looks with a canvas as its client, where a test
// makes in code the form a dialog template makes: the controls go on the
// canvas at the template's places less the frame's border (3 pixels).
struct CanvasFrame {
  CanvasFrame(unsigned long id, IWindow& owner, const char* title)
      : window(IResourceId(id), nullptr, &owner, IRectangle(20, 20, 460, 350),
               IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder |
                   IFrameWindow::dialogBackground,
               title),
        canvas(FID_CLIENT, &window, &window, IRectangle(0, 0, 434, 304))
  {
    window.setClient(&canvas);
  }

  mutable IFrameWindow window;
  ICanvas canvas;
};

}  // namespace formfix

#endif
