// icontrol.hpp: IControl, the abstract base of every control, canvas and the
// container control, with the group and tab-stop styles.
//
// A control adds no window of its own: each concrete class creates its
// window of a predefined class (0xFFFF0000 + n) or adopts an existing one,
// with three constructors: (id, parent, owner, rectangle, style) creates
// it, (id, dialog) adopts the dialog's item with the id, and a window
// handle adopts that window.
//
// A window has one window object on its thread. Adopting a window that has
// one already raises IInvalidParameter (the assertion
// "(windowHandle!=0 && windowWithHandle(windowHandle)==0)"), which ends a
// program that does not catch it: a second ICheckBox(id, dialog) while the
// first lives, as in ICheckBox(1, &dialog).isSelected() +
// ICheckBox(1, &dialog).isSelected(), whose two temporaries live until the
// end of the expression. Keep one object for the control and use it
// (IWindow::windowWithHandle finds it by its window's handle).
#ifndef ICONTROL_HPP
#define ICONTROL_HPP

#include <icolor.hpp>
#include <ipoint.hpp>
#include <irect.hpp>
#include <iwindow.hpp>

#include <cstdint>

class IFont;

class IControl : public IWindow {
public:
  // The one style word of every control and canvas class: each class's
  // nested Style is this type (a derived class names it as its own), and its
  // constants combine with each other and with the IWindow and IControl
  // constants by bitwise or, in either order. The high bits hold the window
  // and control styles, the low bits the bits of the window-system class.
  class Style {
  public:
    constexpr Style() = default;
    constexpr explicit Style(unsigned long value) : word(static_cast<std::uint32_t>(value)) {}
    constexpr unsigned long asUnsignedLong() const { return word; }

    constexpr Style operator|(const Style& other) const { return Style(word | other.word); }
    constexpr Style operator|(unsigned long other) const { return Style(word | other); }
    friend constexpr Style operator|(unsigned long bits, const Style& style)
    {
      return style | bits;
    }
    Style& operator|=(const Style& other) { return *this = *this | other; }
    Style& operator|=(unsigned long other) { return *this = *this | other; }
    constexpr Style operator&(const Style& other) const { return Style(word & other.word); }
    constexpr Style operator&(unsigned long other) const { return Style(word & other); }
    constexpr Style operator~() const { return Style(~word); }
    constexpr bool operator==(const Style&) const = default;

  private:
    std::uint32_t word = 0;
  };

  // The control styles every control class combines with its own.
  static const unsigned long group;    // 0x10000: the first control of a group
  static const unsigned long tabStop;  // 0x20000: the tab key stops here

  ~IControl() override = 0;

  Boolean isTabStop() const override;
  IControl& enableTabStop(Boolean enable = true);
  IControl& disableTabStop();
  Boolean isGroup() const;
  IControl& enableGroup(Boolean enable = true);
  IControl& disableGroup();

  // The control font's average character width and maximum character
  // height, measured again only after the window's font changed (layout
  // bit 0x20, which the measurement clears).
  ISize characterSize() const;
  // Makes the font the window's font and keeps its character size (the
  // font-changed layout bit its presentation parameter set is cleared).
  virtual IControl& setFont(const IFont& font);

protected:
  IControl();

  // The creating constructors' steps: the parent assertion "pwndParent!=0"
  // at the constructor's location (file and signature), then the window of
  // predefined class 0xFFFF0000 + classNumber with the translated style,
  // bound to this object.
  void createControl(unsigned long id, IWindow* pwndParent, IWindow* owner,
                     const IRectangle& initial, unsigned long style, unsigned long classNumber,
                     const char* file, const char* signature);
  // The adopting constructors' steps: the window is never destroyed with
  // the object.
  void adoptControl(const IWindowHandle& handle);
  void adoptControl(unsigned long id, IWindow* parentDialog);
  // Library error 39 for a colour area outside the class's table.
  static void invalidColorArea(const char* file, const char* signature);

private:
  IControl& setStyleBit(unsigned long bit, Boolean on);

  // The control font's average character width and maximum character
  // height; a width of 0 means not measured yet.
  mutable std::int32_t averageCharWidth = 0;
  mutable std::int32_t maximumCharHeight = 0;
};

// The default background of controls and canvases: the dialog background
// when the control's frame is a dialog (frame word 8 has 0x0100), else the
// window background.
IColor controlBackgroundColor(const IWindowHandle& control);

#endif
