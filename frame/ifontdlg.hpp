// ifontdlg.hpp: IFontDialog, the window system's standard font dialog, with
// its settings and its handler. A font given in the settings seeds the
// dialog and takes the user's choice when the dialog ends with OK.
//
// A person answers the dialog from the keyboard. Its face field has the
// focus, holding the settings' family; the face list below it offers the
// faces the style lets through, the size field and list the sizes of
// setPointSizes (numbers apart; 8, 10, 12, 14, 18 and 24 without them), the
// check boxes Bold, Italic, Underline and Strikeout the emphasis, and a
// sample shows the font chosen. Tab and Alt with an underlined letter move
// among them; the arrows move in a list and put the item into its field,
// Alt with a check box's letter or the space bar on it turns it on or off;
// Enter presses OK, Esc cancels. OK on a face the dialog does not offer, or
// on a size that is no number of points, leaves it up with the focus in that
// field. No key typed while the dialog is up reaches the window below it.
// After OK and Cancel come the buttons of the style: Apply (applyButton)
// takes the font as OK would and leaves the dialog up, the handlers
// attached to the dialog (the constructor's handler) hearing FNTM_APPLY
// (nexa/win.h) while familyName(), pointSize() and the metrics answer the
// font chosen (IFont::setFromDialog applies it); Reset (resetButton, the
// class default) puts the face, the size and the emphasis back to what the
// dialog opened with; Help (helpButton) and F1 ask for help on the dialog
// in the help window of the owner (a help table names it by FNID_DIALOG).
// The font given is changed only by OK.
// A script answers it through nexa::sim (nexa/sim.h): by typing keys, ahead
// or in the dialog's modal loop (queueModalStep), or with sessions
// (queueFontDialogSession); a dialog left with neither keys nor sessions is
// cancelled.
#ifndef IFONTDLG_HPP
#define IFONTDLG_HPP

#include <icontrol.hpp>
#include <iframe.hpp>
#include <ihandle.hpp>
#include <ihandler.hpp>
#include <ipoint.hpp>
#include <ireslib.hpp>
#include <istring.hpp>

struct FONTDLG;
class IFont;

class IFontDialog : public IFrameWindow {
public:
  using Style = IControl::Style;

  static const Style helpButton;          // 0x8
  static const Style applyButton;         // 0x10
  static const Style resetButton;         // 0x20
  static const Style modeless;            // 0x40
  static const Style bitmapOnly;          // 0x100
  static const Style vectorOnly;          // 0x200
  static const Style fixedWidthOnly;      // 0x400
  static const Style proportionalOnly;    // 0x800
  static const Style noSynthesizedFonts;  // 0x1000
  static const Style noStyle;
  static const Style classDefaultStyle;   // resetButton
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  // What the dialog shows at its start, around an optional font (not
  // owned). Copies are deep.
  class Settings {
  public:
    Settings(IFont* font = 0);
    Settings(const Settings& other);
    Settings& operator=(const Settings& other);
    ~Settings();

    Settings& setTitle(const char* title);
    // Loads the string; a missing string raises.
    Settings& setTitle(const IResourceId& title);
    Settings& setPreviewText(const char* text);
    Settings& setPointSizes(const char* sizes);
    // faceName must not be 0.
    Settings& setFamily(const char* faceName);
    Settings& setPointSize(unsigned long points);
    Settings& setPosition(const IPoint& position);
    Settings& setScreenPresSpace(const IPresSpaceHandle& hps);
    Settings& setPrinterPresSpace(const IPresSpaceHandle& hps);
    Settings& setDialogTemplate(const IResourceId& id);

  private:
    friend class IFontDialog;
    void copyFrom(const Settings& other);
    void clear();

    IFont* ivFont = nullptr;
    FONTDLG* ivRecord = nullptr;
  };

  IFontDialog(IWindow* parent, IWindow* owner, IHandler* handler, const Style& style,
              const Settings& settings);
  IFontDialog(IWindow* parent, IWindow* owner, const Style& style, const Settings& settings);
  IFontDialog(IWindow* parent, IWindow* owner, const Settings& settings,
              const Style& style = defaultStyle());
  IFontDialog(IWindow* parent, IWindow* owner, const Style& style = defaultStyle());
  // A modeless dialog still up is destroyed first.
  ~IFontDialog() override;

  Boolean pressedOK() const;
  long returnValue() const;
  unsigned long systemReturnCode() const;
  Boolean isModeless() const;
  IString familyName() const;
  // Whole points.
  unsigned long pointSize() const;
  long nominalPointSize() const;
  unsigned long weightClass() const;
  unsigned long widthClass() const;
  unsigned long emHeight() const;
  unsigned long xHeight() const;
  unsigned long externalLeading() const;

  // The window procedure of the dialog window.
  static MRESULT fontDialogProcedure(HWND window, ULONG eventId, MPARAM parameter1,
                                     MPARAM parameter2);

private:
  friend class IFont;  // setFromDialog reads the chosen font's attributes
  IFontDialog(const IFontDialog&) = delete;
  IFontDialog& operator=(const IFontDialog&) = delete;
  void initialize(IWindow* parent, IWindow* owner, Style style, IHandler* handler,
                  const Settings& settings);
  void releaseOwnSpace();

  IFont* font = nullptr;
  IHandler* handler = nullptr;
  FONTDLG* record = nullptr;
  unsigned long dialogWindow = 0;  // while the dialog is up
  unsigned long ownSpace = 0;      // the desktop space the dialog got for itself
};

class IFontDialogHandler : public IHandler {
public:
  IFontDialogHandler();
  ~IFontDialogHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
  virtual Boolean modelessDialogEnded(IFontDialog* dialog);
};

#endif
