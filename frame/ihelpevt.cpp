// The help events.
#include <ihelpevt.hpp>

#include <nexa/win.h>

// Gives typed access to the parameters of the help manager's messages. The events are built from a
// dispatched IEvent and unpack its parameters when asked, so the accessors mean something only for
// the message their class belongs to. IHelpHandler creates them around its callbacks and decides
// whether their result goes back.
IHelpManagerErrorEvent::IHelpManagerErrorEvent(const IEvent& event) : IEvent(event) {}
IHelpManagerErrorEvent::~IHelpManagerErrorEvent() = default;

IHelpManagerErrorEvent::ErrorKind IHelpManagerErrorEvent::error() const
{
  // Compares the low 32 bits alone, so anything above them in a wider unsigned long cannot keep a
  // code from matching.
  switch (static_cast<std::uint32_t>(parameter1().asULong())) {
    case HMERR_LOAD_DLL:
      return loadModuleFailed;
    case HMERR_NO_FRAME_WND_IN_CHAIN:
      return noFrameInChain;
    case HMERR_INVALID_ASSOC_APP_WND:
      return invalidApplicationWindow;
    // Several codes may fold into one kind; a caller that must tell them apart has to read the
    // first parameter itself.
    case HMERR_INVALID_ASSOC_HELP_INST:
    case HMERR_INVALID_DESTROY_HELP_INST:
      return invalidAssociation;
    case HMERR_NO_HELP_INST_IN_CHAIN:
    case HMERR_INVALID_HELP_INSTANCE_HDL:
    case HMERR_HELP_INST_CALLED_INVALID:
    case HMERR_HELP_INSTANCE_UNDEFINE:
      return invalidHelpInstance;
    case HMERR_INVALID_QUERY_APP_WND:
      return invalidQueryWindow;
    case HMERR_HELPTABLE_UNDEFINE:
      return helpTableUndefined;
    case HMERR_HELPITEM_NOT_FOUND:
    case HMERR_INVALID_HELPSUBITEM_SIZE:
    case HMERR_HELPSUBITEM_NOT_FOUND:
      return helpItemNotFound;
    case HMERR_INDEX_NOT_FOUND:
      return indexNotFound;
    case HMERR_CONTENT_NOT_FOUND:
      return contentsNotFound;
    case HMERR_OPEN_LIB_FILE:
      return libraryOpenFailed;
    case HMERR_READ_LIB_FILE:
      return libraryReadFailed;
    case HMERR_CLOSE_LIB_FILE:
      return libraryCloseFailed;
    case HMERR_INVALID_LIB_FILE:
      return invalidLibraryFile;
    case HMERR_NO_MEMORY:
    case HMERR_ALLOCATE_SEGMENT:
      return outOfMemory;
    case HMERR_FREE_MEMORY:
      return freeMemoryFailed;
    case HMERR_PANEL_NOT_FOUND:
      return panelNotFound;
    case HMERR_DATABASE_NOT_OPEN:
      return databaseNotOpen;
    // Codes not listed above end here, so a caller gets a valid kind for any value.
    default:
      return otherError;
  }
}

IHelpSubitemNotFoundEvent::IHelpSubitemNotFoundEvent(const IEvent& event) : IEvent(event) {}
IHelpSubitemNotFoundEvent::~IHelpSubitemNotFoundEvent() = default;

IBase::Boolean IHelpSubitemNotFoundEvent::isFrame() const
{
  // The word is read as signed because the constant may be negative: 0xFFFF becomes -1 here, while
  // unsigned it would be 65535 and never equal it. isWindow and isMenu compare the same word in
  // the same way.
  return static_cast<short>(parameter1().lowNumber()) == HLPM_FRAME;
}

IBase::Boolean IHelpSubitemNotFoundEvent::isWindow() const
{
  return static_cast<short>(parameter1().lowNumber()) == HLPM_WINDOW;
}

IBase::Boolean IHelpSubitemNotFoundEvent::isMenu() const
{
  return static_cast<short>(parameter1().lowNumber()) == HLPM_MENU;
}

unsigned long IHelpSubitemNotFoundEvent::topicId() const
{
  // Topic and subtopic share the second parameter: 0x00070003 holds topic 3 in the low word and
  // subtopic 7 in the high word.
  return parameter2().lowNumber();
}

unsigned long IHelpSubitemNotFoundEvent::subtopicId() const
{
  return parameter2().highNumber();
}

IHelpTutorialEvent::IHelpTutorialEvent(const IEvent& event) : IEvent(event) {}
IHelpTutorialEvent::~IHelpTutorialEvent() = default;

IString IHelpTutorialEvent::tutorialName() const
{
  // The parameter is the address of the name, which must be zero-terminated text that is still
  // valid at the time of the call.
  return IString(reinterpret_cast<const char*>(parameter1().asULong()));
}

IHelpCommandEvent::IHelpCommandEvent(const IEvent& event) : IEvent(event) {}
IHelpCommandEvent::~IHelpCommandEvent() = default;

unsigned long IHelpCommandEvent::commandId() const
{
  return parameter1().asULong();
}

IHelpInformEvent::IHelpInformEvent(const IEvent& event) : IEvent(event) {}
IHelpInformEvent::~IHelpInformEvent() = default;

unsigned long IHelpInformEvent::informationId() const
{
  return parameter1().asULong();
}

IHelpNotifyEvent::IHelpNotifyEvent(const IEvent& event) : IEvent(event) {}
IHelpNotifyEvent::~IHelpNotifyEvent() = default;

IWindowHandle IHelpNotifyEvent::notifyWindow() const
{
  return IWindowHandle(parameter2().asULong());
}

unsigned long IHelpNotifyEvent::notifyHighWord() const
{
  // The low word of the same parameter is the code that picks the callback: 0x00050002 runs
  // notifyCode2, and this answers 5.
  return parameter1().highNumber();
}
