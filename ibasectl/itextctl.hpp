// itextctl.hpp: ITextControl, the base of the controls whose content is
// their window text (static text, buttons, group box, entry field,
// multi-line edit, title). The text lives in the window-system window.
#ifndef ITEXTCTL_HPP
#define ITEXTCTL_HPP

#include <icontrol.hpp>
#include <istring.hpp>

class IResourceId;

class ITextControl : public IControl {
public:
  ~ITextControl() override;

  // A font change (0x20) is also a change of the minimum size (0x08).
  ITextControl& setLayoutDistorted(unsigned long layoutAttributesOn,
                                   unsigned long layoutAttributesOff) override;
  // Sets the window text (null: empty). The same text again changes
  // nothing; a visible control with a width or height of 0 is hidden while
  // the text changes and shown again.
  virtual ITextControl& setText(const char* text);
  // The string resource of the id's resource library, through setText.
  virtual ITextControl& setText(const IResourceId& text);
  virtual IString text() const;
  virtual unsigned long textLength() const;

  // The size the text (null: the control's own) needs on this control: its
  // text box and 5 pixels in each direction.
  ISize displaySize(const char* text = 0) const;

  // Whether the clipboard holds text.
  static Boolean clipboardHasTextFormat();

protected:
  ITextControl();
};

#endif
