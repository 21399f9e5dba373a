// imenubar.hpp: IMenuBar, the menu bar of a frame (the frame's child with
// the id FID_MENU): made empty, loaded from a menu resource, or wrapping the
// bar the frame has. Whenever the bar's window is replaced the frame is told
// to lay itself out again (WM_UPDATEFRAME with the menu part, posted).
#ifndef IMENUBAR_HPP
#define IMENUBAR_HPP

#include <imenu.hpp>

class IFrameWindow;

class IMenuBar : public IMenu {
public:
  static const Style emptyMenu;          // 0x1: a new, empty bar replaces the frame's
  static const Style wrapper;            // 0x2: the frame's present bar
  static const Style classDefaultStyle;  // emptyMenu
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  // Exactly one of emptyMenu and wrapper (library error 43 otherwise); a
  // wrapper raises 144 on a frame without a bar and leaves the bar in place
  // when it is deleted.
  IMenuBar(IFrameWindow* owner, const Style& style = defaultStyle());
  IMenuBar(const IResourceId& menu, IFrameWindow* owner);
  ~IMenuBar() override;

  // Replaces the bar's window by one loaded from a menu resource. A bar with
  // the id FID_MENU destroys its old window; another gives the new window
  // its id and leaves the old one alone.
  IMenuBar& setMenu(const IResourceId& menu);

private:
  // Binds the object to the new window, letting go of the old one.
  void rebind(const IWindowHandle& window);
};

#endif
