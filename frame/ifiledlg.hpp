// ifiledlg.hpp: IFileDialog, the window system's standard open and save-as
// dialog, with its settings, its event and its handler. The dialogs live
// in the standard-dialogs module "qwctls", bound by name on first use.
//
// A person answers the dialog from the keyboard. It opens in the folder of
// the settings' file name (the boot drive's root "C:\" without one), listing
// the files that match the rest when that is a pattern ("C:\NOTES\*.TXT"),
// and its name field has the focus, holding that rest selected. Enter
// chooses the name typed there; a folder typed (or "..") opens that folder
// and a pattern typed lists the files that match it instead. Tab and Alt
// with a label's or a button's underlined letter move among the name field,
// the list of types (when the settings offer some), the files list, the
// drive list, the folders list and the buttons: OK, Cancel, and Apply
// (applyButton) and Help (helpButton); the arrows move in a list, an arrow
// in the files list puts the file's name into the name field, and Enter in
// the folders list opens the folder. Esc cancels. No key typed while the
// dialog is up reaches the window below it; keys typed after the Enter or
// Esc that ends it reach the window that has the focus then.
// The drive list (Alt+R) offers the settings' drives (addDrive), else
// the simulated drives there are, and opens on the initial drive
// (setInitialDrive) when it offers that one. A drive chosen there (the
// arrows, its letter, the pointer) opens: the folder of the settings' file
// name on that name's drive, the root of any other; a drive typed in the
// name field ("D:") opens as well.
// Apply takes the name as OK would and leaves the dialog up: the handlers
// attached to the dialog (the constructor's handler) hear FDM_APPLY
// (nexa/win.h; IFileDialogEvent::fileName() is the name), while fileName(),
// selectedFileCount() and selectedEAType() answer the choice.
// Help and F1 ask for help on the dialog in the help window of the owner
// (IHelpWindow, through the owner's chain of frames): a help table names
// the dialog by FDID_DIALOG, its items by their FDID_ ids.
// A script answers it through nexa::sim (nexa/sim.h): by typing keys, ahead
// or in the dialog's modal loop (queueModalStep), or with sessions
// (queueFileDialogSession); a dialog left with neither keys nor sessions is
// cancelled.
// The dialog itself refuses, with a message box, a name that holds one of
// the characters " * / : < > ? \ | or a control character (the simulated
// drives hold no such name), a full name longer than 259 characters, a name
// in a folder that does not exist and, in an open dialog, a name that
// names no file; it stays up for another name. Such a name never reaches
// the handler's validateRequest and isValidFile, which see only the names
// the dialog would take; the dialog's name checks come first.
#ifndef IFILEDLG_HPP
#define IFILEDLG_HPP

#include <icontrol.hpp>
#include <ievent.hpp>
#include <ifdlcoll.hpp>
#include <iframe.hpp>
#include <ihandler.hpp>
#include <ipoint.hpp>
#include <ireslib.hpp>
#include <istring.hpp>

struct FILEDLG;

class IFileDialog : public IFrameWindow {
public:
  using Style = IControl::Style;
  typedef IFileDialogStringList StringList;

  static const Style filterUnion;        // 0x4
  static const Style helpButton;         // 0x8
  static const Style applyButton;        // 0x10
  static const Style preloadVolumeInfo;  // 0x20
  static const Style modeless;           // 0x40
  static const Style includeEAs;         // 0x80
  static const Style multipleSelection;  // 0x400
  static const Style enableFileListBox;  // 0x800
  static const Style noStyle;
  static const Style classDefaultStyle;
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  // What the dialog shows at its start. Copies are deep.
  class Settings {
  public:
    Settings();
    Settings(const Settings& other);
    Settings& operator=(const Settings& other);
    ~Settings();

    Settings& setTitle(const char* title);
    // Loads the string; a missing string raises.
    Settings& setTitle(const IResourceId& title);
    Settings& setOKButtonText(const char* text);
    Settings& setOKButtonText(const IResourceId& text);
    Settings& setFileName(const char* fileName);
    Settings& setInitialDrive(const char* drive);
    Settings& setInitialEAType(const char* type);
    Settings& addEAType(const char* type);
    Settings& addDrive(const char* drive);
    Settings& setPosition(const IPoint& position);
    Settings& setOpenDialog();
    Settings& setSaveAsDialog();
    Settings& setDialogTemplate(const IResourceId& id);

    IString title() const { return ivTitle; }
    IString okButtonText() const { return ivOKText; }
    IString fileName() const { return ivFileName; }
    IString initialDrive() const { return ivDrive; }
    IString initialEAType() const { return ivType; }
    const StringList* eaTypeList() const { return ivTypes; }
    const StringList* driveList() const { return ivDrives; }
    IPoint position() const { return IPoint(ivX, ivY); }
    Boolean isPositionSet() const { return ivPositionSet; }
    Boolean isOpenDialog() const { return ivOpen; }
    Boolean isDialogTemplateSet() const { return ivTemplateSet; }

  private:
    friend class IFileDialog;
    void copyFrom(const Settings& other);
    void clear();

    IString ivTitle, ivOKText, ivFileName, ivDrive, ivType;
    StringList* ivTypes = nullptr;
    StringList* ivDrives = nullptr;
    unsigned long ivTemplateId = 0;
    unsigned long ivTemplateModule = 0;
    long ivX = 0, ivY = 0;
    Boolean ivOpen = true;
    Boolean ivPositionSet = false;
    Boolean ivTemplateSet = false;
  };

  IFileDialog(IWindow* parent, IWindow* owner, IHandler* handler, const Style& style,
              const Settings& settings);
  IFileDialog(IWindow* parent, IWindow* owner, const Style& style, const Settings& settings);
  IFileDialog(IWindow* parent, IWindow* owner, const Settings& settings,
              const Style& style = defaultStyle());
  IFileDialog(IWindow* parent, IWindow* owner, const Style& style = defaultStyle());
  // A modeless dialog still up is destroyed first.
  ~IFileDialog() override;

  Boolean pressedOK() const;
  long returnValue() const;
  unsigned long systemReturnCode() const;
  Boolean isModeless() const;
  unsigned long selectedFileCount() const;
  // 0: the full name; 1 to selectedFileCount(): the chosen files; else "".
  // A file name only when pressedOK(): after a cancel, index 0 answers what
  // the dialog began with (the initial name or pattern, such as
  // "C:\*.LOG"), or the name Apply took last, and no file was chosen.
  IString fileName(unsigned long index = 0) const;
  // The chosen type; "" when none or outside the offered list.
  IString selectedEAType() const;

  // The window procedure of the dialog window.
  static MRESULT fileDialogProcedure(HWND window, ULONG eventId, MPARAM parameter1,
                                     MPARAM parameter2);

private:
  IFileDialog(const IFileDialog&) = delete;
  IFileDialog& operator=(const IFileDialog&) = delete;
  void initialize(IWindow* parent, IWindow* owner, Style style, IHandler* handler,
                  const Settings& settings);
  void freeRecord();

  FILEDLG* record = nullptr;
  IHandler* handler = nullptr;
  unsigned long dialogWindow = 0;  // while the dialog is up
};

class IFileDialogEvent : public IEvent {
public:
  IFileDialogEvent(IEvent& event);
  ~IFileDialogEvent() override;
  IString fileName() const;
  unsigned long fileNameLength() const;
};

class IFileDialogHandler : public IHandler {
public:
  IFileDialogHandler();
  ~IFileDialogHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
  virtual Boolean filterRequest(IFileDialogEvent& event);
  virtual Boolean includeFile(const IString& fileName, IWindow* dialog);
  virtual Boolean validateRequest(IFileDialogEvent& event);
  virtual Boolean isValidFile(const IString& fileName, IWindow* dialog);
  virtual Boolean modelessDialogEnded(IFileDialog* dialog);
};

#endif
