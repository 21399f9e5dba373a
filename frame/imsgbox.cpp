// IMessageBox and its help hook.
#include <imsgbox.hpp>

#include <iapp.hpp>
#include <ierrinfo.hpp>
#include <iexcept.hpp>
#include <iexchelp.hpp>
#include <ihelpwin.hpp>
#include <ireslib.hpp>
#include <ithread.hpp>
#include <iwindow.hpp>

#include <nexa/win.h>

#include <optional>
#include <vector>

namespace {

const char* const source = "imsgbox";
const unsigned long helpButtonBit = MB_HELP;
const unsigned long moveableBit = MB_MOVEABLE;

// The help window and help id of the help-enabled box on display (one at a
// time per process).
IHelpWindow* helpWindowOnDisplay = nullptr;
// Kept at full width for the hook, since the box itself is given only the low 16 bits.
unsigned long helpIdOnDisplay = 0;

// Takes the panel from the statics, not from its own parameters. It answers TRUE only when it has
// shown the help window; other modes, and calls with no box on display, are left unhandled with
// FALSE.
BOOL messageBoxHelpHook(HAB, SHORT mode, USHORT, USHORT, PRECTL)
{
  if (mode != HLPM_WINDOW || !helpWindowOnDisplay)
    return FALSE;
  helpWindowOnDisplay->show(
      IResourceId(helpIdOnDisplay, ICurrentApplication::current().userResourceLibrary()));
  return TRUE;
}

HAB anchorBlock()
{
  return static_cast<HAB>(ICurrentThread::current().anchorBlock());
}

// While alive, the help hook is set on the calling thread's queue and the
// statics name the box's help; its end undoes both, on every way out.
class HelpHookScope {
public:
  HelpHookScope(IHelpWindow* helpWindow, unsigned long helpId)
  {
    // The statics are filled before the hook is set, so the hook cannot run for this box without
    // its help window.
    helpWindowOnDisplay = helpWindow;
    helpIdOnDisplay = helpId;
    WinSetHook(anchorBlock(), HMQ_CURRENT, HK_HELP, reinterpret_cast<PFN>(messageBoxHelpHook), 0);
  }
  ~HelpHookScope()
  {
    // Cleared before the release, in the reverse order of the constructor. The release must name
    // the same queue, hook type and procedure as WinSetHook, and must happen on the same thread,
    // because both calls use the current thread's anchor block.
    helpWindowOnDisplay = nullptr;
    helpIdOnDisplay = 0;
    WinReleaseHook(anchorBlock(), HMQ_CURRENT, HK_HELP, reinterpret_cast<PFN>(messageBoxHelpHook),
                   0);
  }
  // A copy would release the hook and clear the statics a second time, perhaps while the box is
  // still up.
  HelpHookScope(const HelpHookScope&) = delete;
  HelpHookScope& operator=(const HelpHookScope&) = delete;
};

unsigned long showMessageBox(const IWindow* owner, const char* text, char* caption,
                             unsigned long helpId, unsigned long style)
{
  // Stays empty without a help id. Otherwise it lives until the function returns, so the hook
  // covers the whole modal run of the box.
  std::optional<HelpHookScope> hook;
  if (helpId) {
    IHelpWindow* helpWindow = owner ? IHelpWindow::helpWindow(owner) : nullptr;
    // Help needs an owner with a help window. Without one the request fails here, before any hook
    // is set or box shown.
    if (!helpWindow)
      ITHROWLIBRARYERROR(82, source,
                         "showMessageBox(const IWindow*,const char*,char*,unsigned long,unsigned long)",
                         IExceptionHelper::invalidRequest, IException::recoverable);
    hook.emplace(helpWindow, helpId);
    style |= helpButtonBit;
  }
  const HWND ownerHandle = owner ? static_cast<HWND>(owner->handle().handleValue()) : 0;
  // Only the low 16 bits of the help id go to the box, so 0x12345 arrives as 0x2345, while the
  // hook still uses the full id.
  return WinMessageBox(HWND_DESKTOP, ownerHandle, text, caption, helpId & 0xFFFF, style);
}

}  // namespace

// The button sets are numbers, not separate bits, so a style takes just one of them:
// okCancelButton | retryCancelButton is 1 | 2 = 3, which is abortRetryIgnoreButton.
const IMessageBox::Style IMessageBox::okButton(MB_OK);
const IMessageBox::Style IMessageBox::okCancelButton(MB_OKCANCEL);
const IMessageBox::Style IMessageBox::retryCancelButton(MB_RETRYCANCEL);
const IMessageBox::Style IMessageBox::abortRetryIgnoreButton(MB_ABORTRETRYIGNORE);
const IMessageBox::Style IMessageBox::yesNoButton(MB_YESNO);
const IMessageBox::Style IMessageBox::yesNoCancelButton(MB_YESNOCANCEL);
const IMessageBox::Style IMessageBox::cancelButton(MB_CANCEL);
const IMessageBox::Style IMessageBox::enterButton(MB_ENTER);
const IMessageBox::Style IMessageBox::enterCancelButton(MB_ENTERCANCEL);
const IMessageBox::Style IMessageBox::defButton1(MB_DEFBUTTON1);
const IMessageBox::Style IMessageBox::defButton2(MB_DEFBUTTON2);
const IMessageBox::Style IMessageBox::defButton3(MB_DEFBUTTON3);
const IMessageBox::Style IMessageBox::noIcon(0);
// Icons are numbered in the same way: queryIcon | warningIcon is 0x10 | 0x20 = 0x30, which is
// informationIcon.
const IMessageBox::Style IMessageBox::queryIcon(MB_ICONQUESTION);
const IMessageBox::Style IMessageBox::warningIcon(MB_ICONEXCLAMATION);
const IMessageBox::Style IMessageBox::informationIcon(MB_ICONASTERISK);
const IMessageBox::Style IMessageBox::errorIcon(MB_ICONHAND);
const IMessageBox::Style IMessageBox::applicationModal(MB_APPLMODAL);
const IMessageBox::Style IMessageBox::systemModal(MB_SYSTEMMODAL);
const IMessageBox::Style IMessageBox::moveable(MB_MOVEABLE);

// The owner is only pointed to, never deleted, and show() uses it again, so it must outlive its
// use here. The queue is set up for the constructing thread, so show() belongs on that thread too.
IMessageBox::IMessageBox(IWindow* ownerWindow) : owner(ownerWindow)
{
  ICurrentThread::current().initializeQW(0);
}

IMessageBox::~IMessageBox() = default;

IMessageBox& IMessageBox::setTitle(const char* newTitle)
{
  title = newTitle;
  return *this;
}

IMessageBox& IMessageBox::setTitle(const IResourceId& newTitle)
{
  title = newTitle.resourceLibrary().loadString(newTitle.id());
  return *this;
}

// The other show() overloads end up here. It settles the caption and style bits, then leaves help
// and display to showMessageBox. The caption is held in a vector because showMessageBox takes a
// writable char*.
IMessageBox::Response IMessageBox::show(const char* text, const Style& style, unsigned long helpId)
{
  unsigned long styleBits = style.asUnsignedLong();
  std::vector<char> caption;
  if (title.length()) {
    const char* titleText = title;
    // The extra character copies the terminating null along with the title.
    caption.assign(titleText, titleText + title.length() + 1);
  } else {
    long length = 0;
    // The object and desktop windows are not asked for a title bar; like a missing owner, they
    // leave the length at 0.
    if (owner && owner != IWindow::objectWindow() && owner != IWindow::desktopWindow()) {
      const HWND titleBar =
          WinWindowFromID(static_cast<HWND>(owner->handle().handleValue()), FID_TITLEBAR);
      length = WinQueryWindowTextLength(titleBar);
      caption.assign(static_cast<size_t>(length) + 1, '\0');
      if (length)
        WinQueryWindowText(titleBar, length + 1, caption.data());
    }
    if (length == 0) {
      caption.assign(1, '\0');
      // A box without caption text is not moveable: a style of 0x4004 goes on as 0x0004, with its
      // Yes and No buttons kept.
      styleBits &= ~moveableBit;
    }
  }
  return convertResponse(showMessageBox(owner, text, caption.data(), helpId, styleBits));
}

IMessageBox::Response IMessageBox::show(const char* text, Severity severity, unsigned long helpId)
{
  return show(text, severityStyle(severity), helpId);
}

namespace {

// The string of the id, or its message when the string table has none.
IString resourceText(const IResourceId& id)
{
  // Only IAccessError leads to the message table. Any other exception, or a failure of loadMessage
  // itself, goes on to the caller of show().
  try {
    return id.resourceLibrary().loadString(id.id());
  } catch (const IAccessError&) {
    return id.resourceLibrary().loadMessage(id.id());
  }
}

}  // namespace

IMessageBox::Response IMessageBox::show(const IResourceId& text, const Style& style,
                                        unsigned long helpId)
{
  return show(resourceText(text), style, helpId);
}

IMessageBox::Response IMessageBox::show(const IResourceId& text, Severity severity,
                                        unsigned long helpId)
{
  return show(resourceText(text), severityStyle(severity), helpId);
}

IMessageBox::Response IMessageBox::show(const IErrorInfo& errorInfo, unsigned long helpId)
{
  return show(errorInfo.text(), unrecoverableError, helpId);
}

IMessageBox::Response IMessageBox::show(const IException& exception, unsigned long helpId)
{
  // Recoverability decides the buttons: Retry and Cancel for a recoverable exception, OK alone
  // otherwise.
  return show(exception.text(0), exception.isRecoverable() ? recoverableError : unrecoverableError,
              helpId);
}

IMessageBox::Response IMessageBox::convertResponse(unsigned long result)
{
  // Tested before the switch, where the error value would otherwise come out as unknown and look
  // like an answer. The cast compares just the low 32 bits where unsigned long is wider.
  if (static_cast<std::uint32_t>(result) == MBID_ERROR)
    ITHROWGUIERROR("WinMsgBox", source, "IMessageBox::convertResponse(unsigned long)",
                   IExceptionHelper::accessError, IException::recoverable);
  switch (static_cast<std::uint32_t>(result)) {
    case MBID_ENTER:
      return enter;
    case MBID_OK:
      return ok;
    case MBID_CANCEL:
      return cancel;
    case MBID_ABORT:
      return abort;
    case MBID_RETRY:
      return retry;
    case MBID_IGNORE:
      return ignore;
    case MBID_YES:
      return yes;
    case MBID_NO:
      return no;
    default:
      return unknown;
  }
}

// Each case joins one icon with one button set, for example warning: 0x20 | 0x8 = 0x28.
// Information and values outside the enum share the default, a plain OK box without an icon.
IMessageBox::Style IMessageBox::severityStyle(Severity severity)
{
  switch (severity) {
    case warning:
      return warningIcon | enterCancelButton;
    case actionFailed:
      return queryIcon | retryCancelButton;
    case recoverableError:
      return errorIcon | retryCancelButton;
    case unrecoverableError:
      return errorIcon | okButton;
    default:
      return okButton | noIcon;
  }
}
