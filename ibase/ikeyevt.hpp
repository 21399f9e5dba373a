// ikeyevt.hpp: IKeyboardEvent, a character message (WM_CHAR) taken apart,
// and IKeyboardHandler, which calls one callback per kind of key.
//
// Parameter 1: key flags (bits 0-15), repeat count (16-23), scan code
// (24-31). Parameter 2: the character's first byte (0-7) and second byte
// (8-15, 0 for a single-byte character), the virtual key (16-31). The
// accessors refuse a question the message cannot answer with a library
// error (IInvalidRequest).
#ifndef IKEYEVT_HPP
#define IKEYEVT_HPP

#include <ievent.hpp>
#include <ihandler.hpp>
#include <istring.hpp>

class IKeyboardEvent : public IEvent {
public:
  // The key flags of parameter 1, equal to the window system's KC_ values.
  static constexpr unsigned long flagCharacter = 0x0001, flagVirtualKey = 0x0002,
                                 flagScanCode = 0x0004, flagShift = 0x0008, flagCtrl = 0x0010,
                                 flagAlt = 0x0020, flagKeyUp = 0x0040, flagPrevDown = 0x0080,
                                 flagLoneKey = 0x0100, flagDeadKey = 0x0200,
                                 flagComposite = 0x0400, flagInvalidComposite = 0x0800;

  enum VirtualKey {
    esc, tab, backTab, space, backSpace, enter, newLine, shift, ctrl, altGraf,
    insert, deleteKey, home, end, pageUp, pageDown, left, right, up, down,
    capsLock, numLock, scrollLock, pause, sysRq, breakKey,
    f2, f3, f4, f5, f6, f7, f8, f9,
    f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24,
    button1, button2, button3, endDrag, dbcsFirst, dbcsLast, userFirst, userLast,
    other  // 56: every key without a value of its own (F1, F10, Alt, Print Screen...)
  };

  IKeyboardEvent(const IEvent& event);
  ~IKeyboardEvent() override;

  Boolean isCharacter() const;
  Boolean isVirtual() const;
  Boolean isScanCode() const;
  Boolean isShiftDown() const;
  Boolean isCtrlDown() const;
  Boolean isAltDown() const;
  Boolean isUpTransition() const;
  Boolean isRepeat() const;
  Boolean isLoneKey() const;
  Boolean isDeadKey() const;
  Boolean isComposite() const;
  Boolean isInvalidComposite() const;

  unsigned long repeatCount() const;
  // Error 32 without the scan-code flag; 38 with a double-byte character.
  unsigned long scanCode() const;
  // Error 31 without the character flag; 37 for a double-byte character.
  char character() const;
  // Both bytes of a double-byte character; error 31 without the character flag.
  IString mixedCharacter() const;
  // Error 33 without the virtual-key flag.
  VirtualKey virtualKey() const;

private:
  Boolean flag(unsigned long mask) const;
};

class IKeyboardHandler : public IHandler {
public:
  IKeyboardHandler();
  ~IKeyboardHandler() override;

protected:
  // WM_CHAR: for a key going down the scan-code, virtual-key and character
  // callbacks in turn (a keypad key with a character skips virtualKeyPress,
  // Esc, Tab, Backspace, Enter and Newline skip characterKeyPress) until one
  // answers true; then, if none did, and always for a key going up, key.
  Boolean dispatchHandlerEvent(IEvent& event) override;

  virtual Boolean scanCodeKeyPress(IKeyboardEvent& event);
  virtual Boolean virtualKeyPress(IKeyboardEvent& event);
  virtual Boolean characterKeyPress(IKeyboardEvent& event);
  virtual Boolean key(IKeyboardEvent& event);
};

#endif
