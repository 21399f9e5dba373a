// ibmpctl.hpp: IBitmapControl, a static text that shows a bitmap stretched
// to the whole control (IBitmapControlPaintHandler), with its text, if any,
// drawn over it by the static-text painter.
#ifndef IBMPCTL_HPP
#define IBMPCTL_HPP

#include <ireshdl.hpp>
#include <ireslib.hpp>
#include <istattxt.hpp>

class IBitmapControl : public IStaticText {
public:
  static const Style sizeToBitmap;       // 0x4: the control takes its minimum size with each bitmap
  static const Style classDefaultStyle;  // visible
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  // Each window is created hidden and shown (when the style asks for it)
  // only once it has its style and bitmap.
  IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner, const IResourceId& bitmap,
                 const IRectangle& initial, const Style& style = defaultStyle());
  IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner, const unsigned long bitmapId,
                 const IRectangle& initial, const Style& style = defaultStyle());
  IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner, const IBitmapHandle& bitmap,
                 const IRectangle& initial, const Style& style = defaultStyle());
  IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner,
                 ISystemBitmapHandle::Identifier bitmap, const IRectangle& initial,
                 const Style& style = defaultStyle());
  // Adopted: shows the window's bitmap (read with 0x0101: by handle only
  // from a bitmap window) and gives it back, with the window's kind, at
  // destruction.
  IBitmapControl(unsigned long id, IWindow* parentDialog);
  IBitmapControl(const IWindowHandle& handle);
  ~IBitmapControl() override;

  IBitmapHandle bitmap() const;
  IBitmapControl& setBitmap(const IBitmapHandle& bitmap);
  IBitmapControl& setBitmap(const IResourceId& bitmap);
  IBitmapControl& setBitmap(unsigned long bitmapId);
  IBitmapControl& setBitmap(ISystemBitmapHandle::Identifier bitmap);

protected:
  ISize calcMinimumSize() const override;

  // The creating constructors' style: the painter, the text kind, the
  // library's bits and the visible bit taken out; `autoSizeBit` sets
  // `autoSizeFlag`. Answers whether the window is to be shown afterwards.
  Boolean applyCreationStyle(const Style& style, std::uint32_t& autoSizeFlag, Boolean withPainter);
  // Shows the window and paints it now, when the style asked for it.
  void showWhenVisible(const Style& style);
  // The window kind an adopted window had (its low five style bits), given
  // back at destruction.
  unsigned long adoptedKind() const { return kindWhenAdopted; }
  // An adopted icon control gives the window back its icon and kind itself.
  void leaveRestoreToIcon() { adopted = false; }

private:
  void adoptWindow(Boolean readHandle);

  IBitmapHandle shownBitmap;
  std::uint32_t autoSize = 0;
  std::uint32_t adopted = 0;
  std::uint32_t kindWhenAdopted = 0;
};

class IBitmapControlPaintHandler : public IPaintHandler {
public:
  IBitmapControlPaintHandler();
  ~IBitmapControlPaintHandler() override;
  static IBitmapControlPaintHandler& shared();

protected:
  // Draws the bitmap stretched, or erases the window without one; true only
  // for a control without text.
  Boolean paintWindow(IPaintEvent& event) override;
};

#endif
