// islider.hpp: IProgressIndicator and ISlider, the window system's slider
// (class 38), and ISliderDrawHandler for the owner of sliders that have
// their parts drawn by it.
//
// A progress indicator is a slider the user cannot move: its constructors
// add the window system's read-only bit. Positions in pixels and in ticks
// are converted by the window; the library never computes one from the
// other.
#ifndef ISLIDER_HPP
#define ISLIDER_HPP

#include <icolor.hpp>
#include <icontrol.hpp>
#include <idrawevt.hpp>
#include <ihandler.hpp>
#include <ipoint.hpp>
#include <irect.hpp>
#include <ireslib.hpp>
#include <istring.hpp>

#include <nexa/win.h>

class IProgressIndicator : public IControl {
public:
  // Constants marked "removed" are the library's own: the window system
  // expresses them with no bit, so they are cleared before creation.
  static const Style horizontal;      // 0x800, removed
  static const Style alignCentered;   // 0x1000, removed
  static const Style alignTop;        // 0x4
  static const Style alignBottom;     // 0x2
  static const Style homeBottom;      // 0x2000, removed
  static const Style homeTop;         // 0x200
  static const Style vertical;        // 0x1
  static const Style alignLeft;       // 0x2
  static const Style alignRight;      // 0x4
  static const Style homeLeft;        // 0x2000, removed
  static const Style homeRight;       // 0x200
  static const Style primaryScale1;   // 0x4000, removed
  static const Style primaryScale2;   // 0x400
  static const Style snapToTickMark;  // 0x8
  static const Style ribbonStrip;     // 0x100
  static const Style handleDrawItem;  // 0x40
  static const Style classDefaultStyle;
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum Scale { scale1, scale2 };
  enum HomePosition { homeTopRight, homeBottomLeft };
  enum ShaftAlignment { topRight, bottomLeft, centered };
  enum ColorArea { background, foreground, border };

  // The ticks and spacing go to the primary scale, zeros to the other.
  IProgressIndicator(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                     unsigned long numberOfTicks, unsigned long tickSpacing,
                     const Style& style = defaultStyle());
  IProgressIndicator(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                     unsigned long scale1Ticks, unsigned long scale1Spacing,
                     unsigned long scale2Ticks, unsigned long scale2Spacing,
                     const Style& style = defaultStyle());
  IProgressIndicator(unsigned long id, IWindow* parentDialog);
  IProgressIndicator(const IWindowHandle& handle);
  ~IProgressIndicator() override;

  unsigned long numberOfTicks(Scale scale) const;
  unsigned long tickSpacing(Scale scale) const;
  IProgressIndicator& setTicks(Scale scale, unsigned long numberOfTicks, unsigned long tickSpacing);
  IProgressIndicator& setTicks(unsigned long scale1Ticks, unsigned long scale1Spacing,
                               unsigned long scale2Ticks, unsigned long scale2Spacing);
  unsigned long tickLength(unsigned long tick) const;
  IProgressIndicator& setTickLength(unsigned long length);
  IProgressIndicator& setTickLength(unsigned long tick, unsigned long length);
  IPoint tickPosition(unsigned long tick) const;

  IProgressIndicator& setTickText(unsigned long tick, const char* text);
  IProgressIndicator& setTickText(unsigned long tick, const IResourceId& text);
  unsigned long tickTextLength(unsigned long tick) const;
  // With no buffer (or size 0) it allocates one with new[], which the
  // caller then owns.
  char* getTickText(unsigned long tick, char* buffer = nullptr, unsigned long bufferSize = 0) const;
  IString tickText(unsigned long tick) const;

  IProgressIndicator& moveArmToPixel(unsigned long offset);
  IProgressIndicator& moveArmToTick(unsigned long tick);
  unsigned long armPixelOffset() const;
  unsigned long armRange() const;
  unsigned long armTickOffset() const;

  IProgressIndicator& setShaftBreadth(unsigned long breadth);
  ISize shaftSize() const;
  IProgressIndicator& setShaftPosition(const IPoint& position);
  IPoint shaftPosition() const;

  Boolean isDrawItemEnabled() const;
  IProgressIndicator& enableDrawItem(Boolean enable = true);
  IProgressIndicator& disableDrawItem();
  Boolean isRibbonStripEnabled() const;
  IProgressIndicator& enableRibbonStrip(Boolean enable = true);
  IProgressIndicator& disableRibbonStrip();
  Boolean isSnapToTickMarkEnabled() const;
  IProgressIndicator& enableSnapToTickMark(Boolean enable = true);
  IProgressIndicator& disableSnapToTickMark();
  Scale primaryScale() const;
  IProgressIndicator& setPrimaryScale(Scale scale);
  HomePosition homePosition() const;
  IProgressIndicator& setHomePosition(HomePosition position);
  Boolean isVertical() const;
  ShaftAlignment alignment() const;

  IColor color(ColorArea area) const;
  IProgressIndicator& setColor(ColorArea area, const IColor& color);

protected:
  IProgressIndicator();
  ISize calcMinimumSize() const override;

  // Creates the window; `readOnly` adds the window system's read-only bit.
  void create(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
              const SLDCDATA& ticks, const Style& style, bool readOnly);
  // The ticks and spacing on the style's primary scale, zeros on the other.
  static SLDCDATA primaryTicks(unsigned long ticks, unsigned long spacing, const Style& style);
  static SLDCDATA allTicks(unsigned long scale1Ticks, unsigned long scale1Spacing,
                           unsigned long scale2Ticks, unsigned long scale2Spacing);
  // Sends a slider message; a reply of `failure` raises the message's name.
  unsigned long sliderMessage(unsigned long msg, const char* name, const char* signature,
                              std::uintptr_t mp1, std::uintptr_t mp2, unsigned long failure) const;
  unsigned long sliderInfo(unsigned long selector, unsigned long type) const;
  void setSliderInfo(unsigned long selector, unsigned long type, std::uintptr_t value,
                     const char* signature);

private:
  SLDCDATA controlData(const char* signature) const;
  void writeControlData(const SLDCDATA& data, const char* signature);
  IProgressIndicator& setStyleBit(unsigned long bits, Boolean on);
};

class ISlider : public IProgressIndicator {
public:
  static const Style buttonsLeft;    // 0x10
  static const Style buttonsRight;   // 0x20
  static const Style buttonsBottom;  // 0x10
  static const Style buttonsTop;     // 0x20
  static const Style classDefaultStyle;
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum ButtonsPosition { top, bottom, left, right, none };

  ISlider(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
          unsigned long numberOfTicks, unsigned long tickSpacing, const Style& style = defaultStyle());
  ISlider(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
          unsigned long scale1Ticks, unsigned long scale1Spacing, unsigned long scale2Ticks,
          unsigned long scale2Spacing, const Style& style = defaultStyle());
  ISlider(unsigned long id, IWindow* parentDialog);
  ISlider(const IWindowHandle& handle);
  ~ISlider() override;

  // (width, height); sent along the shaft first.
  ISlider& setArmSize(const ISize& size);
  ISize armSize() const;
  ButtonsPosition buttonsPosition() const;

  unsigned long addDetent(unsigned long offset);
  unsigned long detentPosition(unsigned long detent) const;
  ISlider& removeDetent(unsigned long detent);
};

// Calls one callback for each part of a slider its owner is asked to draw;
// the answer tells the slider whether the part was drawn.
class ISliderDrawHandler : public IHandler {
public:
  ISliderDrawHandler();
  ~ISliderDrawHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
  virtual Boolean drawShaft(IDrawItemEvent& event);
  virtual Boolean drawRibbonStrip(IDrawItemEvent& event);
  virtual Boolean drawArm(IDrawItemEvent& event);
  virtual Boolean drawBackground(IDrawItemEvent& event);
};

#endif
