// ifrmext.hpp: IFrameExtension, one window that a frame lays out together
// with its own controls: beside the title bar or the menu bar, or beside,
// above or below the client. The extension takes a number of pixels or a
// fraction of the room along one side of that neighbour, and may be set off
// from it by a separator of one or three lines. The frame owns the records
// it is given (IFrameWindow::addExtension) and deletes them with a plain
// delete; it never owns the windows.
#ifndef IFRMEXT_HPP
#define IFRMEXT_HPP

#include <iframe.hpp>
#include <iswp.hpp>

class IFrameExtension {
public:
  IFrameExtension(IWindow* window, IFrameWindow::Location location, unsigned long pixels,
                  IFrameWindow::SeparatorType separator)
      : extent{.pixels = static_cast<std::uint32_t>(pixels)}, fractionFlag(0),
        locationByte(static_cast<unsigned char>(location)),
        separatorByte(static_cast<unsigned char>(separator)), extensionWindow(window)
  {
  }
  IFrameExtension(IWindow* window, IFrameWindow::Location location, double fraction,
                  IFrameWindow::SeparatorType separator)
      : extent{.fraction = fraction}, fractionFlag(1),
        locationByte(static_cast<unsigned char>(location)),
        separatorByte(static_cast<unsigned char>(separator)), extensionWindow(window)
  {
  }

  // Virtual, so that the frame's plain delete also ends a derived record.
  virtual ~IFrameExtension() = default;

  IWindow* window() const { return extensionWindow; }
  IFrameWindow::Location location() const { return IFrameWindow::Location(locationByte); }
  IBase::Boolean isFraction() const { return fractionFlag != 0; }

  virtual IFrameExtension& setSize(unsigned long pixels);
  virtual IFrameExtension& setSize(double fraction);
  // 1 for a thin separator, 3 for a thick one, 0 otherwise.
  virtual unsigned long separatorWidth() const;
  // 0.0 for a size in pixels.
  virtual double fractionSize() const;
  // 0 for a fraction.
  virtual unsigned long pixelSize() const;
  // The frame control the extension sits beside: FID_TITLEBAR, FID_MENU or
  // FID_CLIENT (also for locations above belowClient).
  virtual unsigned long neighbourId() const;
  // Places the extension beside the neighbour and takes its room (and the
  // separator's) from the neighbour's record; the answer is the extension's
  // record, with only its position and size set.
  virtual ISWP positionBeside(ISWP& neighbour);
  // The extension's size when its neighbour has `available`: along its side
  // the fraction of it or the pixels (at most all of it), across the whole.
  virtual ISize sizeFor(const ISize& available) const;
  // A client rectangle grown by the extension, and a frame-side rectangle
  // less it. Title-bar and menu-bar locations work as the client's left and
  // right; locations above belowClient leave the rectangle as it is.
  virtual IRectangle expandRect(const IRectangle& rectangle) const;
  virtual IRectangle shrinkRect(const IRectangle& rectangle) const;
  // Draws the separator beside the place the last layout gave the extension.
  virtual IFrameExtension& drawSeparator(const IPresSpaceHandle& presSpace);

private:
  union {
    std::uint32_t pixels;
    double fraction;
  } extent;
  unsigned char fractionFlag;   // 1: extent holds a fraction
  unsigned char locationByte;   // an IFrameWindow::Location
  unsigned char separatorByte;  // an IFrameWindow::SeparatorType
  // Where the last layout put the extension, in frame coordinates.
  std::int32_t placedX = 0, placedY = 0, placedWidth = 0, placedHeight = 0;
  IWindow* extensionWindow;
};

#endif
