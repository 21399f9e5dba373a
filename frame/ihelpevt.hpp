// ihelpevt.hpp: the events of the help manager's notifications to a frame
// (IHelpHandler): each is a copy of the dispatched event with accessors for
// its parameters.
#ifndef IHELPEVT_HPP
#define IHELPEVT_HPP

#include <ievent.hpp>
#include <istring.hpp>

// HM_ERROR: the help manager failed.
class IHelpManagerErrorEvent : public IEvent {
public:
  enum ErrorKind {
    loadModuleFailed,
    noFrameInChain,
    invalidApplicationWindow,
    invalidAssociation,
    invalidHelpInstance,
    invalidQueryWindow,
    helpTableUndefined,
    helpItemNotFound,
    indexNotFound,
    contentsNotFound,
    libraryOpenFailed,
    libraryReadFailed,
    libraryCloseFailed,
    invalidLibraryFile,
    outOfMemory,
    freeMemoryFailed,
    panelNotFound,
    databaseNotOpen,
    otherError
  };

  IHelpManagerErrorEvent(const IEvent& event);
  ~IHelpManagerErrorEvent() override;

  // The kind of the help manager's error code (the first parameter).
  ErrorKind error() const;
};

// HM_HELPSUBITEM_NOT_FOUND: the help table has no entry for what help was
// asked for. A result set with a callback's true goes back to the help
// manager.
class IHelpSubitemNotFoundEvent : public IEvent {
public:
  IHelpSubitemNotFoundEvent(const IEvent& event);
  ~IHelpSubitemNotFoundEvent() override;

  // Where help was asked for: a frame, a window or a menu.
  Boolean isFrame() const;
  Boolean isWindow() const;
  Boolean isMenu() const;
  unsigned long topicId() const;
  unsigned long subtopicId() const;
};

// HM_TUTORIAL: the user asked for the tutorial.
class IHelpTutorialEvent : public IEvent {
public:
  IHelpTutorialEvent(const IEvent& event);
  ~IHelpTutorialEvent() override;

  IString tutorialName() const;
};

// HM_ACTIONBAR_COMMAND: a command of the help window's menu bar.
class IHelpCommandEvent : public IEvent {
public:
  IHelpCommandEvent(const IEvent& event);
  ~IHelpCommandEvent() override;

  unsigned long commandId() const;
};

// HM_INFORM: a panel's link asked the application to act.
class IHelpInformEvent : public IEvent {
public:
  IHelpInformEvent(const IEvent& event);
  ~IHelpInformEvent() override;

  unsigned long informationId() const;
};

// HM_NOTIFY: the help manager's state changed (code in the first parameter).
// A result set with a callback's true goes back to the help manager.
class IHelpNotifyEvent : public IEvent {
public:
  IHelpNotifyEvent(const IEvent& event);
  ~IHelpNotifyEvent() override;

  IWindowHandle notifyWindow() const;
  unsigned long notifyHighWord() const;
};

#endif
