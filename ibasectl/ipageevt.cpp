// The notebook's page events.
#include <ipageevt.hpp>

#include <ihelpwin.hpp>

#include <nexa/win.h>

namespace {

// The notebook object of a window, or null for a window without one or
// whose object is no notebook.
INotebook* notebookOf(IWindow* window)
{
  // The cast gives null for a null window too, so callers can pass a failed lookup straight in.
  return dynamic_cast<INotebook*>(window);
}

// Reads parameter 2 as the address of a notification record. Nothing checks that Record fits the
// notification code, so each event class must name the right one. The reference points into the
// sender's record and must not be kept after that record is gone.
template <class Record>
const Record& recordOf(const IEvent& event)
{
  return *reinterpret_cast<const Record*>(event.parameter2().asULong());
}

}  // namespace

// Construction just passes the event to the base; the parameters are decoded when an accessor is
// called.
IPageEvent::IPageEvent(const IEvent& event) : IControlEvent(event) {}
IPageEvent::IPageEvent(const IControlEvent& event) : IControlEvent(event) {}
IPageEvent::IPageEvent(const IPageEvent& event) : IControlEvent(event) {}
IPageEvent::~IPageEvent() = default;

// Parameter 2 is the notebook's window handle for a size change. The derived events carry a record
// or a page id there instead, so they must override this.
INotebook* IPageEvent::notebook() const
{
  const auto hwnd = static_cast<std::uint32_t>(parameter2().asULong());
  return notebookOf(IWindow::windowWithHandle(IWindowHandle(hwnd)));
}

// Asks the notebook for its top page at the time of the call, so a page turned since the
// notification shows up in the answer.
IPageHandle IPageEvent::pageHandle() const
{
  INotebook* book = notebook();
  // Without an object there is no window to ask, so a default handle is returned.
  if (!book)
    return IPageHandle();
  return IPageHandle(static_cast<std::uint32_t>(
      book->handle().sendEvent(BKM_QUERYPAGEID, 0, BKA_TOP).asULong()));
}

IPageSelectEvent::IPageSelectEvent(const IEvent& event) : IPageEvent(event) {}
IPageSelectEvent::IPageSelectEvent(const IControlEvent& event) : IPageEvent(event) {}
IPageSelectEvent::IPageSelectEvent(const IPageSelectEvent& event) : IPageEvent(event) {}
IPageSelectEvent::~IPageSelectEvent() = default;

const PAGESELECTNOTIFY& IPageSelectEvent::record() const
{
  return recordOf<PAGESELECTNOTIFY>(*this);
}

// Both page ids come from the same record, so this and previousPageHandle still describe the turn
// after the notebook has moved on.
IPageHandle IPageSelectEvent::pageHandle() const
{
  return IPageHandle(record().ulPageIdNew);
}

IPageHandle IPageSelectEvent::previousPageHandle() const
{
  return IPageHandle(record().ulPageIdCur);
}

INotebook* IPageSelectEvent::notebook() const
{
  return notebookOf(IWindow::windowWithHandle(IWindowHandle(record().hwndBook)));
}

IPageHelpEvent::IPageHelpEvent(const IEvent& event) : IPageEvent(event) {}
IPageHelpEvent::IPageHelpEvent(const IControlEvent& event) : IPageEvent(event) {}
IPageHelpEvent::IPageHelpEvent(const IPageHelpEvent& event) : IPageEvent(event) {}
IPageHelpEvent::~IPageHelpEvent() = default;

IPageHandle IPageHelpEvent::pageHandle() const
{
  return IPageHandle(static_cast<std::uint32_t>(parameter2().asULong()));
}

// Parameter 2 holds the page id here, so the notebook has to be found through the control window.
INotebook* IPageHelpEvent::notebook() const
{
  return notebookOf(controlWindow());
}

IHelpWindow* IPageHelpEvent::helpWindow() const
{
  // Null without a control window: helpWindow answers null for it.
  return IHelpWindow::helpWindow(controlWindow());
}

IPageDeleteEvent::IPageDeleteEvent(const IEvent& event) : IPageEvent(event) {}
IPageDeleteEvent::IPageDeleteEvent(const IControlEvent& event) : IPageEvent(event) {}
IPageDeleteEvent::IPageDeleteEvent(const IPageDeleteEvent& event) : IPageEvent(event) {}
IPageDeleteEvent::~IPageDeleteEvent() = default;

const DELETENOTIFY& IPageDeleteEvent::record() const
{
  return recordOf<DELETENOTIFY>(*this);
}

IPageHandle IPageDeleteEvent::pageHandle() const
{
  return IPageHandle();
}

INotebook* IPageDeleteEvent::notebook() const
{
  return notebookOf(controlWindow());
}

IWindow* IPageDeleteEvent::pageWindow() const
{
  // A zero handle yields null without a window lookup.
  const HWND page = record().hwndPage;
  return page ? IWindow::windowWithHandle(IWindowHandle(page)) : nullptr;
}

IBitmapHandle IPageDeleteEvent::tabBitmap() const
{
  return IBitmapHandle(record().hbmTab);
}

// Derives from the draw-item event, not from IPageEvent, so it has no notebook accessor of its own
// here.
IPageTabDrawEvent::IPageTabDrawEvent(const IEvent& event) : IDrawItemEvent(event) {}
IPageTabDrawEvent::~IPageTabDrawEvent() = default;

unsigned long IPageTabDrawEvent::itemId() const
{
  return static_cast<std::uint32_t>(ownerItem()->hItem);
}

// Goes through the virtual itemId, so an override of that changes this result as well.
IPageHandle IPageTabDrawEvent::pageHandle() const
{
  return IPageHandle(itemId());
}
