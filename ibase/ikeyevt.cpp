// Keyboard events and the keyboard handler.
#include <ikeyevt.hpp>

#include <iexchelp.hpp>
#include <igenhdr.hpp>

#include <nexa/win.h>

namespace {

constexpr const char* source = "ikeyevt";

// The enumerator of each virtual-key code below 0x39; 56 for codes without
// one.
constexpr unsigned char keyOfCode[0x39] = {
    56, 48, 49, 50, 25, 4, 1, 2, 6, 7, 8, 56, 9, 23, 20, 0,     // 0x00-0x0F
    3, 14, 15, 13, 12, 16, 18, 17, 19, 56, 10, 11, 22, 21, 5, 24,  // 0x10-0x1F
    56, 26, 27, 28, 29, 30, 31, 32, 33, 56,                      // 0x20-0x29: F1-F10
    34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,      // 0x2A-0x37: F11-F24
    51};                                                         // 0x38

void refuse(unsigned long id, const char* signature)
{
  ITHROWLIBRARYERROR(id, source, signature, IExceptionHelper::invalidRequest,
                     IException::recoverable);
}

}  // namespace

IKeyboardEvent::IKeyboardEvent(const IEvent& event) : IEvent(event) {}

IKeyboardEvent::~IKeyboardEvent() = default;

IBase::Boolean IKeyboardEvent::flag(unsigned long mask) const
{
  return (parameter1().lowNumber() & mask) != 0;
}

IBase::Boolean IKeyboardEvent::isCharacter() const { return flag(flagCharacter); }
IBase::Boolean IKeyboardEvent::isVirtual() const { return flag(flagVirtualKey); }
IBase::Boolean IKeyboardEvent::isScanCode() const { return flag(flagScanCode); }
IBase::Boolean IKeyboardEvent::isShiftDown() const { return flag(flagShift); }
IBase::Boolean IKeyboardEvent::isCtrlDown() const { return flag(flagCtrl); }
IBase::Boolean IKeyboardEvent::isAltDown() const { return flag(flagAlt); }
IBase::Boolean IKeyboardEvent::isUpTransition() const { return flag(flagKeyUp); }
IBase::Boolean IKeyboardEvent::isRepeat() const { return flag(flagPrevDown); }
IBase::Boolean IKeyboardEvent::isLoneKey() const { return flag(flagLoneKey); }
IBase::Boolean IKeyboardEvent::isDeadKey() const { return flag(flagDeadKey); }
IBase::Boolean IKeyboardEvent::isComposite() const { return flag(flagComposite); }
IBase::Boolean IKeyboardEvent::isInvalidComposite() const { return flag(flagInvalidComposite); }

unsigned long IKeyboardEvent::repeatCount() const
{
  return parameter1().byte3();
}

unsigned long IKeyboardEvent::scanCode() const
{
  if (!isScanCode())
    refuse(32, "IKeyboardEvent::scanCode() const");
  if (isCharacter() && parameter2().byte2() != 0)
    refuse(38, "IKeyboardEvent::scanCode() const");
  return parameter1().byte4();
}

char IKeyboardEvent::character() const
{
  if (!isCharacter())
    refuse(31, "IKeyboardEvent::character() const");
  if (parameter2().byte2() != 0)
    refuse(37, "IKeyboardEvent::character() const");
  return static_cast<char>(parameter2().byte1());
}

IString IKeyboardEvent::mixedCharacter() const
{
  if (!isCharacter())
    refuse(31, "IKeyboardEvent::mixedCharacter() const");
  const char bytes[2] = {static_cast<char>(parameter2().byte1()),
                         static_cast<char>(parameter2().byte2())};
  return IString(bytes, bytes[1] ? 2u : 1u);
}

IKeyboardEvent::VirtualKey IKeyboardEvent::virtualKey() const
{
  if (!isVirtual())
    refuse(33, "IKeyboardEvent::virtualKey() const");
  const unsigned long code = parameter2().highNumber();
  if (code < sizeof keyOfCode)
    return static_cast<VirtualKey>(keyOfCode[code]);
  switch (code) {
    case VK_DBCSFIRST: return dbcsFirst;
    case VK_DBCSLAST: return dbcsLast;
    case VK_USERFIRST: return userFirst;
    case VK_USERLAST: return userLast;
    default: return other;
  }
}

// ---- IKeyboardHandler ----

IKeyboardHandler::IKeyboardHandler() = default;

IKeyboardHandler::~IKeyboardHandler() = default;

IBase::Boolean IKeyboardHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() != WM_CHAR)
    return false;
  return offerTypedEvent<IKeyboardEvent>(event, [this](IKeyboardEvent& keys) {
    Boolean handled = false;
    if (!keys.isUpTransition()) {
      if (keys.isScanCode())
        handled = scanCodeKeyPress(keys);
      // A keypad key that made a character is a character, not a movement.
      const bool keypadWithCharacter =
          keys.isCharacter() && keys.isVirtual() && keys.virtualKey() >= IKeyboardEvent::insert &&
          keys.virtualKey() <= IKeyboardEvent::down;
      if (!handled && keys.isVirtual() && !keypadWithCharacter)
        handled = virtualKeyPress(keys);
      // Esc, Tab, Backspace, Enter and Newline are keys, not characters.
      auto isControlKey = [&keys] {
        const auto vk = keys.virtualKey();
        return vk == IKeyboardEvent::esc || vk == IKeyboardEvent::tab ||
               vk == IKeyboardEvent::backSpace || vk == IKeyboardEvent::enter ||
               vk == IKeyboardEvent::newLine;
      };
      if (!handled && keys.isCharacter() && !(keys.isVirtual() && isControlKey()))
        handled = characterKeyPress(keys);
    }
    if (!handled)
      handled = key(keys);
    return handled;
  });
}

IBase::Boolean IKeyboardHandler::scanCodeKeyPress(IKeyboardEvent&) { return false; }
IBase::Boolean IKeyboardHandler::virtualKeyPress(IKeyboardEvent&) { return false; }
IBase::Boolean IKeyboardHandler::characterKeyPress(IKeyboardEvent&) { return false; }
IBase::Boolean IKeyboardHandler::key(IKeyboardEvent&) { return false; }
