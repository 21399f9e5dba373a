// imsgbox.hpp: IMessageBox, the window system's modal message box.
//
// A box shows a text for an owner window (null: none) with the buttons and
// icon of a style, or of a severity that implies one, and answers which
// button was pressed. Its caption is the box's title or, when that is empty,
// the title-bar text of the owner. With a help id the box has a Help button
// that shows that panel in the owner's help window, through a help hook set
// while the box is shown. One help-enabled box at a time per process: the
// help window and help id of the box on display are process-wide.
//
// show() runs the box modally until it is answered. A person answers it
// from the keyboard as a dialog: the focus starts on the default button;
// Tab, Shift+Tab and the arrows move among the buttons; Enter and Space
// press the focused one; each button's underlined first letter (Yes, No,
// Cancel, OK, Retry, Abort, Ignore, Enter, Help), alone or with Alt,
// presses it; Esc presses Cancel where the box has one, OK or Enter where
// that is its only button, and nothing in a box that asks Yes or No (or
// Abort, Retry or Ignore), which waits for an answer; F1 asks for help as
// the Help button does. Keys typed ahead of the box are read by it in turn;
// those after the key that answers stay for the window that has the focus
// after the box (the owner's, which gets it back). A key the box has no use
// for, such as a letter that is no mnemonic, does nothing.
// A script answers the same way (nexa/sim.h): keys typed ahead, keys typed
// in modal steps (queueModalStep) while the box is up, or scripted answers
// (answerMessageBox); a box left with neither keys nor steps nor answers
// ends with its default button.
#ifndef IMSGBOX_HPP
#define IMSGBOX_HPP

#include <ibase.hpp>
#include <istring.hpp>

#include <cstdint>

class IErrorInfo;
class IException;
class IResourceId;
class IWindow;

class IMessageBox {
public:
  // The window system's message-box style bits.
  class Style {
  public:
    constexpr explicit Style(unsigned long value = 0) : word(static_cast<std::uint32_t>(value)) {}
    constexpr unsigned long asUnsignedLong() const { return word; }
    constexpr Style operator|(const Style& other) const { return Style(word | other.word); }
    constexpr bool operator==(const Style& other) const { return word == other.word; }

  private:
    std::uint32_t word;
  };

  static const Style okButton;                // 0
  static const Style okCancelButton;          // 1
  static const Style retryCancelButton;       // 2
  static const Style abortRetryIgnoreButton;  // 3
  static const Style yesNoButton;             // 4
  static const Style yesNoCancelButton;       // 5
  static const Style cancelButton;            // 6
  static const Style enterButton;             // 7
  static const Style enterCancelButton;       // 8
  static const Style defButton1;              // 0
  static const Style defButton2;              // 0x100
  static const Style defButton3;              // 0x200
  static const Style noIcon;                  // 0
  static const Style queryIcon;               // 0x10
  static const Style warningIcon;             // 0x20
  static const Style informationIcon;         // 0x30
  static const Style errorIcon;               // 0x40
  static const Style applicationModal;        // 0
  static const Style systemModal;             // 0x1000
  static const Style moveable;                // 0x4000

  // Each implies a style (severityStyle); values above 4 count as
  // information.
  enum Severity : unsigned {
    information,
    warning,
    actionFailed,
    recoverableError,
    unrecoverableError
  };

  enum Response : unsigned char { enter, ok, cancel, abort, retry, ignore, yes, no, unknown };

  // A box for the owner (null: none). Sets up the calling thread's anchor
  // block and message queue.
  explicit IMessageBox(IWindow* owner);
  ~IMessageBox();

  IMessageBox& setTitle(const char* title);
  // The string resource of the id.
  IMessageBox& setTitle(const IResourceId& title);

  // Help id 0: no help.
  Response show(const char* text, const Style& style, unsigned long helpId = 0);
  Response show(const char* text, Severity severity, unsigned long helpId = 0);
  // The string resource of the id, or its message when it has no string.
  Response show(const IResourceId& text, const Style& style, unsigned long helpId = 0);
  Response show(const IResourceId& text, Severity severity, unsigned long helpId = 0);
  // The error's text as an unrecoverable error.
  Response show(const IErrorInfo& errorInfo, unsigned long helpId = 0);
  // The exception's text, as a recoverable or unrecoverable error.
  Response show(const IException& exception, unsigned long helpId = 0);

  // The window system's answer as a response; its error value raises
  // "WinMsgBox".
  static Response convertResponse(unsigned long result);
  static Style severityStyle(Severity severity);

private:
  IMessageBox(const IMessageBox&) = delete;
  IMessageBox& operator=(const IMessageBox&) = delete;

  IString title;
  IWindow* owner;
};

#endif
