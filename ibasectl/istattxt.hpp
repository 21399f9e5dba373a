// istattxt.hpp: IStaticText, a text in a window of the window system's
// static class that the library paints itself (IStaticTextPaintHandler):
// background fill, alignment, word break, mnemonic, halftone, underscore
// and strikeout, multi-line text line by line. It sizes itself from its
// text, or from a number of characters (the limit).
//
// A label's mnemonic: with the mnemonic style, a "~" in the text marks the
// character drawn underlined (the "~" is not drawn). In a dialog of the
// window system (loaded from a template) that character, with Alt or alone
// where the focus takes no letters, gives the focus to the next tab item
// after the label, as Tab would reach it. On a canvas static texts are left
// out of the mnemonics (ICanvas::matchForMnemonic): there the character
// leads nowhere, and a label names its control with its text alone.
#ifndef ISTATTXT_HPP
#define ISTATTXT_HPP

#include <ipainevt.hpp>
#include <itextctl.hpp>

class IStaticText : public ITextControl {
public:
  // The alignment, halftone, mnemonic and word-break bits are the window
  // system's text-drawing flags.
  static const Style left;            // 0x2: removed at creation (no 0x100, 0x200)
  static const Style top;             // 0x80: removed at creation (no 0x400, 0x800)
  static const Style center;          // 0x100
  static const Style right;           // 0x200
  static const Style vertCenter;      // 0x400
  static const Style bottom;          // 0x800
  static const Style halftone;        // 0x1000
  static const Style mnemonic;        // 0x2000
  static const Style wordBreak;       // 0x4000
  static const Style fillBackground;  // 0x8000
  static const Style underscore;      // 0x40000, the library's own
  static const Style strikeout;       // 0x400000, the library's own
  static const Style classDefaultStyle;  // visible, fillBackground, top, left
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum Alignment {
    topLeft, topLeftWrapped, topCenter, topRight, centerLeft, centerCenter, centerRight,
    bottomLeft, bottomCenter, bottomRight
  };
  enum ColorArea { foreground, background, fill };

  IStaticText(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
              const Style& style = defaultStyle());
  // The adopted window gets the painter and fillBackground.
  IStaticText(unsigned long id, IWindow* parentDialog);
  IStaticText(const IWindowHandle& handle);
  ~IStaticText() override;

  // Flags the minimum size as changed only when it did change.
  IStaticText& setText(const char* text) override;
  IStaticText& setText(const IResourceId& text) override;
  // The size the limit asks for: limit times the average character width,
  // widened for short limits; (0, 0) without a limit.
  virtual ISize limitSize() const;

  Alignment alignment() const;
  IStaticText& setAlignment(Alignment alignment);
  // Enabling repaints; disabling does not.
  Boolean isFillBackground() const;
  IStaticText& enableFillBackground(Boolean enable = true);
  IStaticText& disableFillBackground();
  Boolean isHalftone() const;
  IStaticText& enableHalftone(Boolean enable = true);
  IStaticText& disableHalftone();
  Boolean isUnderscore() const;
  IStaticText& enableUnderscore(Boolean enable = true);
  IStaticText& disableUnderscore();
  Boolean isStrikeout() const;
  IStaticText& enableStrikeout(Boolean enable = true);
  IStaticText& disableStrikeout();

  IStaticText& setLimit(unsigned long limit);
  unsigned long limit() const;

  IColor color(ColorArea area) const;
  IStaticText& setColor(ColorArea area, const IColor& color);

protected:
  ISize calcMinimumSize() const override;

private:
  IStaticText& enableStyle(const Style& bit, Boolean enable);

  IColor fillColor;
  std::uint32_t hasFillColor = 0;
  std::uint32_t characterLimit = 0;
};

// The painter every static text shares.
class IStaticTextPaintHandler : public IPaintHandler {
public:
  IStaticTextPaintHandler();
  ~IStaticTextPaintHandler() override;
  // The one instance, made on first use and never deleted.
  static IStaticTextPaintHandler& shared();

protected:
  // Paints the static text the event is for; always true.
  Boolean paintWindow(IPaintEvent& event) override;
};

#endif
