// IMenuHandler and IDeferredDestroyHandler.
#include <imenuhdr.hpp>

#include <isubmenu.hpp>
#include <iwindow.hpp>

#include <nexa/win.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// The private message that destroys a menu after its display.
constexpr unsigned long destroyMenuMessage = 0xFFE4;

// Frees a record and the submenu it owns.
struct RecordDeleter {
  void operator()(IMenuHandler::SubmenuRecord* record) const
  {
    delete record->submenu;
    delete record;
  }
};

// The open submenus the applications kept, newest first, under a lock of
// their own. No callback and no undo runs while the lock is held; records
// whose owner window is gone are dropped (without undo) whenever the list
// is walked, so that a display whose end never came swallows nothing later.
class OpenSubmenus {
public:
  using Record = IMenuHandler::SubmenuRecord;
  using Owned = std::unique_ptr<Record, RecordDeleter>;
  using Taken = std::vector<Owned>;

  static OpenSubmenus& instance()
  {
    static auto* open = new OpenSubmenus;  // never destroyed: menus of any thread
    return *open;
  }

  // Raises the nesting of every record of the id; true when one matched.
  bool raiseNesting(unsigned long id)
  {
    return walk([id](Record& record) {
      if (record.id != id)
        return false;
      ++record.nesting;
      return true;
    });
  }

  // Lowers the nesting of every record of the id nested above 0; true when
  // one was lowered.
  bool lowerNesting(unsigned long id)
  {
    return walk([id](Record& record) {
      if (record.id != id || record.nesting == 0)
        return false;
      --record.nesting;
      return true;
    });
  }

  void add(Owned record)
  {
    std::lock_guard lock(mutex);
    list.addAsFirst(record.get());
    record.release();
  }

  // Takes the records of the id and owner off the list.
  Taken take(unsigned long id, const IWindowHandle& owner)
  {
    Taken taken;
    {
      std::lock_guard lock(mutex);
      collect(taken, [&](const Record& record) { return record.id == id && record.owner == owner; });
    }
    return taken;
  }

private:
  OpenSubmenus() : list(10) {}

  template <class Change>
  bool walk(Change change)
  {
    Taken orphans;
    bool any = false;
    {
      std::lock_guard lock(mutex);
      collect(orphans, [](const Record& record) { return !WinIsWindow(0, record.owner.handleValue()); });
      IMenuHandler::SubmenuList::Cursor cursor(list);
      for (list.setToFirst(cursor); cursor.isValid(); list.setToNext(cursor))
        any |= change(*list.elementAt(cursor));
    }
    return any;  // the orphans' submenus go without undo, outside the lock
  }

  // Moves the records that match into `into` (under the lock).
  template <class Match>
  void collect(Taken& into, Match match)
  {
    struct Context {
      Taken& into;
      Match& match;
    } context{into, match};
    list.removeAll(
        [](Record*& record, void* argument) {
          auto& c = *static_cast<Context*>(argument);
          if (!c.match(*record))
            return false;
          c.into.emplace_back(record);
          return true;
        },
        &context);
  }

  std::mutex mutex;
  IMenuHandler::SubmenuList list;
};

IWindowHandle menuWindowOf(const IEvent& event)
{
  return IWindowHandle(event.parameter2().asULong());
}

}  // namespace

IMenuHandler::IMenuHandler()
{
  OpenSubmenus::instance();
}

IMenuHandler::~IMenuHandler() = default;

IBase::Boolean IMenuHandler::dispatchHandlerEvent(IEvent& event)
{
  switch (event.id()) {
    case WM_INITMENU:
      return initMenu(event);
    case WM_MENUSELECT: {
      if (event.parameter1().lowNumber() == 0xFFFF)
        return false;
      IMenuEvent menuEvent(event);
      menuEvent.setResult(1);
      if (!itemHighlighted(menuEvent))
        return false;
      event.setResult(menuEvent.result());
      return true;
    }
    case WM_MENUEND:
      return menuEnd(event);
    case WM_TRANSLATEACCEL:
      return translateContextMenuKey(event);
    case WM_CONTEXTMENU: {
      IMenuEvent menuEvent(event);
      if (!contextMenuRequest(menuEvent))
        return false;
      setSourceEmphasis(menuEvent);
      event.setResult(1);
      return true;
    }
    default:
      return false;
  }
}

IBase::Boolean IMenuHandler::initMenu(IEvent& event)
{
  IMenuEvent menuEvent(event);
  const unsigned long id = menuEvent.menuItemId();
  if (OpenSubmenus::instance().raiseNesting(id))
    return true;  // the same submenu again before its end: asked once only
  auto submenu = std::make_unique<ISubmenu>(menuWindowOf(event));
  if (!submenuOpening(menuEvent, *submenu))
    return false;
  OpenSubmenus::Owned record(new SubmenuRecord{id, event.handle(), submenu.get(), 0});
  submenu.release();
  OpenSubmenus::instance().add(std::move(record));
  return true;
}

IBase::Boolean IMenuHandler::menuEnd(IEvent& event)
{
  IMenuEvent menuEvent(event);
  const unsigned long id = menuEvent.menuItemId();
  OpenSubmenus& open = OpenSubmenus::instance();
  if (open.lowerNesting(id))
    return true;
  const Boolean result = menuClosed(menuEvent);
  for (auto& record : open.take(id, event.handle()))
    record->submenu->undo();
  IWindow* menu = IWindow::windowWithHandle(menuWindowOf(event));
  if (menu && menu->isAutoDeleteObject()) {
    IDeferredDestroyHandler::instance().handleEventsFor(menu);
    menu->postEvent(destroyMenuMessage, 0, 0);
  }
  return result;
}

// The system's context-menu key becomes a context-menu request for the
// handler's window: the keystroke's message is rewritten in place.
IBase::Boolean IMenuHandler::translateContextMenuKey(IEvent& event)
{
  auto* keystroke = reinterpret_cast<QMSG*>(event.parameter1().asULong());
  if (!keystroke)
    return false;
  const unsigned long key = static_cast<unsigned long>(WinQuerySysValue(HWND_DESKTOP, SV_CONTEXTMENU));
  const unsigned long keyFlags = (key >> 16) & 0xFFFFu;
  const unsigned long flags = keystroke->mp1 & 0xFFFFu;
  const bool sameKind = (flags & keyFlags & 0x7u) != 0;  // character, virtual key, scan code
  const bool sameState = (flags & 0xF8u) == (keyFlags & 0xF8u);
  const bool sameKey = ((keystroke->mp2 >> 16) & 0xFFFFu) == (key & 0xFFFFu);
  if (!sameKind || !sameState || !sameKey)
    return false;
  keystroke->hwnd = static_cast<HWND>(event.handle().handleValue());
  keystroke->msg = WM_CONTEXTMENU;
  keystroke->mp1 = 0;
  keystroke->mp2 = 0x10000;  // raised from the keyboard
  event.setResult(1);
  return true;
}

IBase::Boolean IMenuHandler::contextMenuRequest(IMenuEvent&)
{
  return false;
}

IBase::Boolean IMenuHandler::submenuOpening(IMenuEvent&, ISubmenu&)
{
  return false;
}

IBase::Boolean IMenuHandler::itemHighlighted(IMenuEvent&)
{
  return false;
}

IBase::Boolean IMenuHandler::menuClosed(IMenuEvent& event)
{
  IWindow* menu = IWindow::windowWithHandle(menuWindowOf(event));
  if (menu && menu->id() != FID_MENU)
    clearSourceEmphasis(event);
  return false;
}

IBase::Boolean IMenuHandler::setSourceEmphasis(IMenuEvent& event)
{
  if (IWindow* window = event.window())
    window->setSourceEmphasis(true);
  return false;
}

IBase::Boolean IMenuHandler::clearSourceEmphasis(IMenuEvent& event)
{
  if (IWindow* window = event.window())
    window->clearSourceEmphasis();
  return false;
}

// ---- IDeferredDestroyHandler ----

IDeferredDestroyHandler& IDeferredDestroyHandler::instance()
{
  static auto* handler = new IDeferredDestroyHandler;  // kept until the process ends
  return *handler;
}

IDeferredDestroyHandler::IDeferredDestroyHandler() = default;
IDeferredDestroyHandler::~IDeferredDestroyHandler() = default;

IBase::Boolean IDeferredDestroyHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() != destroyMenuMessage)
    return false;
  if (IWindow* window = event.window())
    stopHandlingEventsFor(window);
  WinDestroyWindow(static_cast<HWND>(event.handle().handleValue()));
  return true;
}
