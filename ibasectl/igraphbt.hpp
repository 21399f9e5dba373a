// igraphbt.hpp: IGraphicPushButton, a push button that shows a bitmap or an
// icon instead of text. By default a child icon control (id 1) draws the
// graphic, kept inset in the button by a shared resize handler and moved
// while the button is pressed; with the system graphic the button's own
// window draws it from its control data and the child has no size.
#ifndef IGRAPHBT_HPP
#define IGRAPHBT_HPP

#include <iiconctl.hpp>
#include <ipushbut.hpp>
#include <isizeevt.hpp>

class IGraphicPushButton : public IPushButton {
public:
  static const Style systemGraphic;      // 0x80: the button window draws the graphic
  static const Style classDefaultStyle;  // visible
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IPointerHandle& icon,
                     const IRectangle& initial, const Style& style = defaultStyle());
  IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner,
                     const IBitmapHandle& bitmap, const IRectangle& initial,
                     const Style& style = defaultStyle());
  // A resource of the application's resource library: its bitmap, else its
  // icon.
  IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner, unsigned long graphicId,
                     const IRectangle& initial, const Style& style = defaultStyle());
  IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IResourceId& graphic,
                     const IRectangle& initial, const Style& style = defaultStyle());
  // Adopted: the window keeps drawing the image of its control data
  // ("WM_QUERYWINDOWPARAMS" when it cannot be read), and gets it back at
  // destruction.
  IGraphicPushButton(unsigned long id, IWindow* parentDialog);
  IGraphicPushButton(const IWindowHandle& handle);
  // An adopted button gets its image back first; should that fail, the
  // handlers and the child go all the same before the error is raised.
  ~IGraphicPushButton() noexcept(false) override;

  IGraphicPushButton& setGraphic(const IPointerHandle& icon);
  IGraphicPushButton& setGraphic(const IBitmapHandle& bitmap);
  IGraphicPushButton& setGraphic(unsigned long graphicId);
  // The bitmap of the id; if it cannot be loaded, the icon.
  IGraphicPushButton& setGraphic(const IResourceId& graphic);
  IPointerHandle icon() const;
  IBitmapHandle bitmap() const;
  Boolean isIcon() const;
  IIconControl* graphicControl() const;
  Boolean isSystemGraphic() const;
  IGraphicPushButton& enableSystemGraphic(Boolean enable = true);
  IGraphicPushButton& disableSystemGraphic();
  // Puts the image into the button's control data; a refusal raises the
  // window-system error "WM_SETWINDOWPARAMS".
  IGraphicPushButton& setControlData(IHandle image);

protected:
  ISize calcMinimumSize() const override;

private:
  template <class Graphic>
  void create(const IRectangle& initial, const Style& style, const Graphic& graphic);
  void adoptGraphic();
  void makeChild();
  void attachHandlers();
  void detachHandlers();
  // The style's graphic kind bits: 0x80 for an icon, 0x40 for a bitmap.
  void setGraphicBits(Boolean icon);

  IIconControl* child = nullptr;
  std::uint32_t systemDrawn = 0;
  std::uint32_t adopted = 0;
  unsigned char iconShown = 0;
};

// Keeps the child graphic control inset in its button.
class IGraphicPushButtonResizeHandler : public IResizeHandler {
public:
  IGraphicPushButtonResizeHandler();
  ~IGraphicPushButtonResizeHandler() override;
  static IGraphicPushButtonResizeHandler& shared();

protected:
  Boolean windowResize(IResizeEvent& event) override;
};

// Shifts the child while the button is pressed, and keeps the button's own
// painting off the child.
class IGraphicPushButtonHandler : public IHandler {
public:
  IGraphicPushButtonHandler();
  ~IGraphicPushButtonHandler() override;
  static IGraphicPushButtonHandler& shared();

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
};

#endif
