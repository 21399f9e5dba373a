// ipushbut.hpp: IPushButton, a push button of the window system's button
// class, with its styles and the default-button protocol: the frame's
// window word 64 holds its default push button.
//
// A frame shows the default emphasis on one push button at a time. While a
// push button has the focus it shows the emphasis, and Enter presses it;
// when the focus leaves it, the emphasis goes back to the frame's default
// push button, which Enter presses from the frame's other windows.
#ifndef IPUSHBUT_HPP
#define IPUSHBUT_HPP

#include <ibutton.hpp>

class IPushButton : public IButton {
public:
  static const Style help;               // 0x100: sends WM_HELP
  static const Style systemCommand;      // 0x200: sends WM_SYSCOMMAND
  static const Style defaultButton;      // 0x400
  static const Style noBorder;           // 0x1000
  static const Style classDefaultStyle;  // visible
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  IPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
              const Style& style = defaultStyle());
  IPushButton(unsigned long id, IWindow* parentDialog);
  IPushButton(const IWindowHandle& handle);
  ~IPushButton() override;

  Boolean isHelp() const;
  IPushButton& enableHelp(Boolean enable = true);
  IPushButton& disableHelp();
  Boolean isSystemCommand() const;
  IPushButton& enableSystemCommand(Boolean enable = true);
  IPushButton& disableSystemCommand();
  Boolean hasBorder() const;
  IPushButton& enableBorder(Boolean enable = true);
  IPushButton& disableBorder();
  Boolean isDefault() const;
  // Sets or clears the default emphasis and keeps the frame's default push
  // button (word 64) in step: set to this button, or cleared only when it
  // names this button.
  IPushButton& enableDefault(Boolean enable = true);
  IPushButton& disableDefault();

protected:
  ISize calcMinimumSize() const override;
};

#endif
