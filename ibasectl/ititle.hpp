// ititle.hpp: ITitle, the text of a frame's title bar, composed of an
// object text, a view text and a view number: "object - view:number". It
// also writes the title into the frame's window-list entry.
#ifndef ITITLE_HPP
#define ITITLE_HPP

#include <itextctl.hpp>

class IFrameWindow;
class IResourceId;

class ITitle : public ITextControl {
public:
  enum ColorArea {
    activeBackground,
    inactiveBackground,
    activeForeground,
    inactiveForeground,
    activeTextBackground,
    inactiveTextBackground,
    border
  };

  // Binds to the frame's title bar (library error 149 without one); an
  // object text given sets the title.
  ITitle(IFrameWindow* frame, const char* objectText = 0, const char* viewText = 0,
         unsigned long viewNumber = 0);
  // The texts from string resources; a view text of resource number 0 is empty.
  ITitle(IFrameWindow* frame, const IResourceId& objectText, const IResourceId& viewText,
         unsigned long viewNumber = 0);
  ~ITitle() override;

  // A null or empty object text changes nothing.
  virtual ITitle& setTitleText(const char* objectText, const char* viewText = 0,
                               unsigned long viewNumber = 0);
  virtual ITitle& setTitleText(const IResourceId& objectText, const IResourceId& viewText,
                               unsigned long viewNumber = 0);

  IString objectText() const;
  IString viewText() const;
  unsigned long viewNumber() const;
  ITitle& setObjectText(const char* objectText);
  ITitle& setViewText(const char* viewText);
  ITitle& setViewNumber(unsigned long viewNumber);
  ITitle& setObjectText(const IResourceId& objectText);
  ITitle& setViewText(const IResourceId& viewText);

  IColor color(ColorArea area) const;
  ITitle& setColor(ColorArea area, const IColor& color);

  // The frame's title bar: library error 149 when it has none.
  static IWindowHandle titleBarHwnd(IWindow* frame);

private:
  // The title as the window system holds it: the title bar's length, the
  // frame's text.
  IString currentTitle() const;

  IFrameWindow* frame;  // not owned
};

#endif
