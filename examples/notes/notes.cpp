// notes: a small notes editor. A frame with a menu bar whose items show
// their keys ("New\tCtrl+N"), an accelerator table that makes those keys
// work, a multi-line edit as the client, an info area that tells what the
// menu item under the pointer does, the file dialog to open and save notes,
// a message box and help from a help library (notes.hlp).
//
// The program plays its user: it types a note, looks through the File menu,
// saves the note, starts a new one, opens the saved one again, opens a file
// that cannot be read (and keeps the note), saves an empty note over the
// file, reads About and asks for help. It writes pictures along the way into the folder given
// on the command line (else the working folder) and ends with 1 when
// something did not happen as it should.
#include <voskui.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include "snapshot.hpp"

#include <cstdio>
#include <optional>
#include <string>

namespace {

enum Commands : unsigned long {
  fileMenu = 10, newNote = 101, openNote = 102, saveNote = 103, exitNotes = 109,
  showHelp = 201, about = 202
};
constexpr unsigned long kHelpTable = 50;
constexpr const char* kNoteFile = "SHOPPING.TXT";
// Where the file dialog puts it.
constexpr const char* kNoteFilePath = "C:\\SHOPPING.TXT";
constexpr const char* kNote = "Shopping\n- bread\n- apples\n- tea\n";

// The frame's commands, from the menu and from the keys alike.
class NotesCommands : public ICommandHandler {
public:
  NotesCommands(IFrameWindow& frame, IMultiLineEdit& editor, IHelpWindow& help)
    : frame(frame), editor(editor), help(help)
  {
  }

protected:
  Boolean command(ICommandEvent& event) override
  {
      switch (event.commandId()) {
      case newNote: editor.removeAll(); break;
      case openNote: open(); break;
      case saveNote: saveAs(); break;
      case exitNotes: frame.close(); break;
      case showHelp: help.show(IHelpWindow::generalHelp); break;
      case about:
        IMessageBox(&frame)
            .setTitle("About Notes")
            .show("Notes: a first program on voskui.", IMessageBox::okButton | IMessageBox::informationIcon);
        break;
      default: return false;
    }
    return true;
  }

private:
  // The dialog lists the notes on drive C:; the names it answers are the
  // simulated system's, which the editor takes as they are.
  static IFileDialog::Settings dialogSettings(const char* title)
  {
    IFileDialog::Settings settings;
    settings.setTitle(title).setFileName("C:\\*.TXT");
    return settings;
  }
  // The file goes in behind the note, and the note goes only once the file
  // is in: a file that cannot be opened (removed since it was chosen, or
  // unreadable) raises IAccessError before anything goes in, and the note
  // stays as it was.
  void open()
  {
    IFileDialog dialog(nullptr, &frame, dialogSettings("Open a note").setOpenDialog());
    if (!dialog.pressedOK())
      return;
    const unsigned long noteLength = editor.textLength();
    editor.setCursorPosition(noteLength);
    try {
      editor.importFromFile(dialog.fileName());
    } catch (const IAccessError&) {
      IMessageBox(&frame).show(IString("Notes could not read ") + dialog.fileName() +
                                   ". The note is as it was.",
                               IMessageBox::okButton | IMessageBox::warningIcon);
      return;
    }
    if (noteLength > 0)
      editor.selectRange(IRange(0, noteLength - 1)).discard();
    editor.setCursorPosition(0);
    std::printf("opened %s\n", static_cast<char*>(dialog.fileName()));
  }
  void saveAs()
  {
    IFileDialog dialog(nullptr, &frame, dialogSettings("Save the note as").setSaveAsDialog());
    if (!dialog.pressedOK())
      return;
    const long written = editor.exportToFile(dialog.fileName());
    // An empty note: exportToFile answers 0 and leaves the file as it was,
    // so the file is emptied here.
    const bool saved = written > 0 || (written == 0 && empty(dialog.fileName()));
    if (!saved) {
      IMessageBox(&frame).show("The note could not be saved.",
                               IMessageBox::okButton | IMessageBox::warningIcon);
      return;
    }
    std::printf("saved %s\n", static_cast<char*>(dialog.fileName()));
  }
  // Makes the file empty; false when it cannot be written. The run-time's
  // VrtFopen takes the system's file names, as the file dialog answers them.
  static bool empty(const char* fileName)
  {
    std::FILE* file = VrtFopen(fileName, "wb");
    return file && std::fclose(file) == 0;
  }

  IFrameWindow& frame;
  IMultiLineEdit& editor;
  IHelpWindow& help;
};

// The scripted user's gestures.
void settle() { nexa::sim::pumpMessages(); }

void press(ULONG character, ULONG flags)
{
  nexa::sim::pressKey(0, character, 0, flags);
  settle();
}

void pressVirtual(ULONG key)
{
  nexa::sim::pressKey(key);
  settle();
}

// What a file holds, as a person who looks at it would see; none when it
// cannot be read.
std::optional<std::string> fileBytes(const char* fileName)
{
  std::FILE* file = VrtFopen(fileName, "rb");
  if (!file)
    return std::nullopt;
  std::string bytes;
  for (int byte; (byte = std::fgetc(file)) != EOF;)
    bytes += static_cast<char>(byte);
  std::fclose(file);
  return bytes;
}

// A point on a menu item, on the screen.
POINTL itemPoint(HWND menu, ULONG item)
{
  RECTL r{};
  WinSendMsg(menu, MM_QUERYITEMRECT, item, reinterpret_cast<MPARAM>(&r));
  return nexa::sim::screenPoint(menu, POINTL{r.xLeft + 6, (r.yBottom + r.yTop) / 2});
}

// Clicks a menu item: opens its submenu, or chooses it.
void click(HWND menu, ULONG item)
{
  nexa::sim::click(itemPoint(menu, item));
  settle();
}

}  // namespace

int main(int argc, char** argv)
{
  const std::string pictures = example::pictureFolder(argc, argv);
  example::Checks check;

  // Title, menu bar and accelerator table come from the resources of id 1.
  IFrameWindow frame(IResourceId(1), nullptr, nullptr, IRectangle(IPoint(60, 60), ISize(440, 320)),
                     IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::menuBar |
                         IFrameWindow::acceleratorTable | IFrameWindow::minimizeButton |
                         IFrameWindow::maximizeButton | IFrameWindow::sizingBorder);
  IMultiLineEdit editor(FID_CLIENT, &frame, &frame, IRectangle());
  frame.setClient(&editor);
  IInfoArea info(&frame, 2);
  info.setDefaultText("Ready");

  // Help: the library beside this source, the help table of the resources.
  IHelpWindow::Settings helpSettings;
  helpSettings.setTitle("Notes Help").setLibraries(NOTES_HELP_LIBRARY).setHelpTable(kHelpTable);
  IHelpWindow help(helpSettings, &frame);

  NotesCommands commands(frame, editor, help);
  commands.handleEventsFor(&frame);

  frame.show();
  editor.setFocus();
  settle();

  // The user types a note.
  nexa::sim::typeText(kNote);
  settle();
  check.expect(editor.numberOfLines() == 4, "the typed note has four lines");

  // Opens the File menu and points at Open: the info area tells what it does.
  const HWND menuBar = frame.frameControlHandle(IFrameWindow::menuBar);
  click(menuBar, fileMenu);
  const HWND fileSubmenu = nexa::sim::shownMenu();
  check.expect(fileSubmenu != 0, "the File menu opens");
  bool wrote = false;
  if (fileSubmenu) {
    // The button goes down on Open... and comes up away from it: nothing
    // is chosen, but the info area has told what Open does.
    nexa::sim::buttonDown(itemPoint(fileSubmenu, openNote));
    settle();
    check.expect(info.text() == "Opens a note from a file", "the info area describes Open");
    wrote = example::snapshot(frame.handle(), pictures, "notes-menu.png");
    nexa::sim::buttonUp(nexa::sim::screenPoint(editor.handle()));
    settle();

    // Save as...: the user names the file in the dialog.
    nexa::sim::queueFileDialogSession({{kNoteFile}, "", true});
    click(fileSubmenu, saveNote);
  }
  check.expect(info.text() == "Ready", "the info area is back to its default text");

  // Ctrl+N: a new, empty note; Ctrl+O and the dialog bring the saved one back.
  press('n', KC_CTRL);
  check.expect(editor.textLength() == 0, "Ctrl+N empties the editor");
  nexa::sim::queueFileDialogSession({{kNoteFile}, "", true});
  press('o', KC_CTRL);
  check.expect(editor.numberOfLines() == 4 && editor.lineText(1).includes("bread"),
               "Ctrl+O opens the saved note");
  wrote = example::snapshot(frame.handle(), pictures, "notes-editor.png") && wrote;

  // Ctrl+O once more, but the file cannot be read when Notes opens it (as
  // when another program removed it after the user chose it): a message box
  // says so, the user closes it with OK, and the note is still there.
  const IString note = editor.text();
  nexa::sim::clearMessageBoxes();
  nexa::sim::answerMessageBox(MBID_OK);
  nexa::sim::failNextCall("VrtFopen", 0);
  nexa::sim::queueFileDialogSession({{kNoteFile}, "", true});
  press('o', KC_CTRL);
  const auto told = nexa::sim::messageBoxes();
  check.expect(told.size() == 1 && told[0].text.find(kNoteFile) != std::string::npos,
               "a message box says that the note's file could not be read");
  check.expect(editor.text() == note && editor.numberOfLines() == 4, "the note stays as it was");

  // Ctrl+N and F2 over the saved note: the file is empty now.
  press('n', KC_CTRL);
  nexa::sim::queueFileDialogSession({{kNoteFile}, "", true});
  pressVirtual(VK_F2);
  check.expect(fileBytes(kNoteFilePath) == std::optional<std::string>(""),
               "saving an empty note empties the file");

  // About Notes: a message box, which the user reads and closes with OK.
  nexa::sim::clearMessageBoxes();
  nexa::sim::answerMessageBox(MBID_OK, [&](HWND box) {
    wrote = example::snapshot(box, pictures, "notes-about.png") && wrote;
  });
  check.expect(nexa::sim::chooseMenuItem(menuBar, about), "About can be chosen");
  settle();
  check.expect(nexa::sim::messageBoxes().size() == 1, "About shows a message box");

  // F1: the help window shows the frame's panel from the help library.
  pressVirtual(VK_F1);
  const auto helpState = nexa::sim::helpInstance(help.handle());
  check.expect(helpState && helpState->panel == 100, "F1 shows the help panel of the frame");
  if (helpState && helpState->coverPage)
    wrote = example::snapshot(helpState->coverPage, pictures, "notes-help.png") && wrote;
  else
    wrote = false;

  commands.stopHandlingEventsFor(&frame);
  check.expect(wrote, "every picture is written");
  return check.exitCode();
}
