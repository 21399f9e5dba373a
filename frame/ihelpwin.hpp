// ihelpwin.hpp: IHelpWindow, the application's connection to the window
// system's help manager.
//
// A help instance shows help panels from help libraries for the frames it
// is associated with. The instance is a window of the help manager, so the
// object is an IWindow bound to it and most operations are help-manager
// messages sent to that window. The help manager is the module "helpmgr",
// loaded by name on the first help call of the process and kept; the
// notifications it sends to the frames reach IHelpHandler.
//
// At a person's hands: the help window that shows a panel (F1 in an
// associated frame, or show()) becomes the active window and takes the
// keys. Esc goes back to the panel it showed before, while it shows more
// than one; else Esc closes it, as Alt+F4 and its system menu's Close do.
// Closed, and by hide(), the focus goes back to the window that had it
// before the help window took it; the keys typed after go there. Closing
// the help window ends neither the help instance nor the program.
#ifndef IHELPWIN_HPP
#define IHELPWIN_HPP

#include <ireslib.hpp>
#include <istring.hpp>
#include <iwindow.hpp>

class IFrameWindow;

class IHelpWindow : public IWindow {
public:
  // What a help instance is made from.
  class Settings : public IBase {
  public:
    Settings();

    Settings& setTitle(const char* title);
    // The string resource of the id.
    Settings& setTitle(const IResourceId& title);
    Settings& setTutorial(const char* tutorial);
    // Help library names separated by blanks.
    Settings& setLibraries(const char* libraries);
    // Modules loaded (and owned by the help window) for the help table and
    // for the accelerator table and action bar.
    Settings& setHelpTableModule(const char* moduleName);
    Settings& setMenuModule(const char* moduleName);
    Settings& setHelpForHelpPanel(unsigned long panel);
    Settings& setHelpTable(unsigned long helpTableId);
    Settings& setActionBar(unsigned long actionBarId);
    Settings& setAcceleratorTable(unsigned long acceleratorTableId);

    IString title() const { return titleText; }
    IString tutorial() const { return tutorialName; }
    IString libraries() const { return libraryNames; }
    IString helpTableModule() const { return helpTableModuleName; }
    IString menuModule() const { return menuModuleName; }
    unsigned long helpForHelpPanel() const { return helpForHelp; }
    unsigned long helpTable() const { return helpTableId; }
    unsigned long actionBar() const { return actionBarId; }
    unsigned long acceleratorTable() const { return acceleratorTableId; }

  private:
    IString titleText;
    IString tutorialName;
    IString libraryNames;
    IString helpTableModuleName;
    IString menuModuleName;
    unsigned long helpForHelp;
    unsigned long helpTableId;
    unsigned long actionBarId;
    unsigned long acceleratorTableId;
  };

  enum HelpType { helpIndex, generalHelp, helpContents, keysHelp, usingHelp };

  // A help instance without help table and libraries, associated with the
  // frame when one is given.
  explicit IHelpWindow(IFrameWindow* frame);
  // The same with the help table of the id's number, in the application's
  // user resource library.
  IHelpWindow(const IResourceId& helpTable, IFrameWindow* frame);
  IHelpWindow(const Settings& settings, IFrameWindow* frame);
  // Adopts a help instance; it is destroyed with the object all the same.
  explicit IHelpWindow(const IWindowHandle& helpInstance);
  // Destroys the help instance unless its window is being destroyed.
  ~IHelpWindow() noexcept(false) override;

  // ---- IWindow's operations on the help instance ----
  IHelpWindow& moveTo(const IPoint& position) override;
  IHelpWindow& sizeTo(const ISize& size) override;
  IHelpWindow& moveSizeTo(const IRectangle& rectangle) override;
  IWindowHandle handle() const override;
  // Does nothing: the help manager shows its window when help is asked for.
  IHelpWindow& show(Boolean show = true) override;
  IHelpWindow& hide() override;

  // ---- Help ----
  IHelpWindow& associateWindow(IFrameWindow* frame);
  // The help window of the window's help instance (its own or that of the
  // frame containing it) in the calling thread, or null.
  static IHelpWindow* helpWindow(const IWindow* window);

  // A panel by resource number (0: no panel), by name (null: none), or a
  // kind of help.
  IHelpWindow& show(const IResourceId& panel);
  IHelpWindow& show(const char* panelName);
  IHelpWindow& show(HelpType type);
  IHelpWindow& setTitle(const char* title);
  IHelpWindow& setTitle(const IResourceId& title);
  // Adds libraries to the list (null or empty: the list is emptied); a list
  // the help manager refuses is taken back and raises library error 91.
  IHelpWindow& addLibraries(const char* libraryNames);
  IHelpWindow& setHelpTable(const IResourceId& helpTable);
  IHelpWindow& replaceHelpForHelp(unsigned long panel);
  IHelpWindow& showPanelIds(Boolean show = true);
  IHelpWindow& hidePanelIds();
  // The window help is shown for and the window its panels are placed
  // relative to (null: none).
  IHelpWindow& setActiveWindow(IWindow* active, IWindow* relative = 0);

  // The help manager's windows; 0 for one it does not have (yet).
  IWindowHandle coverPageWindow() const;
  IWindowHandle indexWindow() const;
  IWindowHandle contentsWindow() const;
  IWindowHandle searchWindow() const;
  IWindowHandle viewedPagesWindow() const;
  IWindowHandle objectCommunicationWindow() const;
  IWindow* activeViewport() const;

  IString libraries() const { return libraryNames; }

private:
  IHelpWindow(const IHelpWindow&) = delete;
  IHelpWindow& operator=(const IHelpWindow&) = delete;

  void createInstance(void* initRecord, IFrameWindow* frame);
  IWindowHandle queryWindow(unsigned long code) const;
  IRectangle coverPageRectangle(const char* signature) const;

  IWindowHandle helpInstance;
  IDynamicLinkLibrary* helpTableModule;
  IDynamicLinkLibrary* menuModule;
  IString libraryNames;
};

#endif
