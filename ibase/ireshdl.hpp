// ireshdl.hpp: counted bitmap and pointer handles, and the window system's
// own bitmaps and pointers.
//
// A handle that the resource library recorded (a shared load, a system
// bitmap, a copied system pointer) is counted by every handle object that
// holds it; the last one deletes it. A handle made from any other value is
// carried without counting and never deleted.
#ifndef IRESHDL_HPP
#define IRESHDL_HPP

#include <ihandle.hpp>

class IBitmapHandle : public IHandle {
public:
  IBitmapHandle(unsigned long value = 0);
  IBitmapHandle(const IBitmapHandle& other);
  IBitmapHandle& operator=(const IBitmapHandle& other);
  ~IBitmapHandle() noexcept(false);
};

class IPointerHandle : public IHandle {
public:
  IPointerHandle(unsigned long value = 0);
  IPointerHandle(const IPointerHandle& other);
  IPointerHandle& operator=(const IPointerHandle& other);
  ~IPointerHandle() noexcept(false);
};

class ISystemBitmapHandle : public IBitmapHandle {
public:
  enum Identifier {
    systemMenu, systemMenuPressed, scrollBarUpArrow, scrollBarUpArrowPressed,
    scrollBarUpArrowDisabled, scrollBarDownArrow, scrollBarDownArrowPressed,
    scrollBarDownArrowDisabled, scrollBarRightArrow, scrollBarRightArrowPressed,
    scrollBarRightArrowDisabled, scrollBarLeftArrow, scrollBarLeftArrowPressed,
    scrollBarLeftArrowDisabled, menuCheckMark, menuCascadeMark, checkBoxes,
    comboBoxDropDown, buttonCorners, minimizeButton, minimizeButtonPressed, maximizeButton,
    maximizeButtonPressed, restoreButton, restoreButtonPressed, childSystemMenu,
    childSystemMenuPressed, drive, file, folder, treePlusSign, treeMinusSign, program, sizeBox
  };
  // A new copy of the system bitmap, held by this object.
  ISystemBitmapHandle(Identifier bitmap);
};

class ISystemPointerHandle : public IPointerHandle {
public:
  enum Identifier {
    arrow, text, wait, move, sizeNWSE, sizeNESW, sizeWE, sizeNS, applicationIcon,
    informationIcon, questionIcon, errorIcon, warningIcon, illegalOperation, file,
    multipleFiles, folder, program, qarvoIcon
  };
  // With copy, a copy of the system pointer held by this object; without,
  // the system's shared pointer, not counted. qarvoIcon is icon 200 of the
  // library's own resource library, loaded once and always counted.
  ISystemPointerHandle(Identifier pointer, IBase::Boolean copy = false);
};

#endif
