// Select, edit and focus handlers: one table per handler of which class
// sends which notification code for which callback.
#include <inotihdr.hpp>

#include <ictlintl.hpp>
#include <iwcname.hpp>
#include <iwindow.hpp>

#include <nexa/win.h>

namespace {

// Which callback of a handler a row stands for.
enum Callback { first, second };

struct Notification {
  PCSZ windowClass;
  unsigned long code;
  Callback callback;
};

// The select handler: `selected` is first, `enter` second.
const Notification selectTable[] = {
    {WC_COMBOBOX, 4, first},   {WC_COMBOBOX, 7, second},
    {WC_BUTTON, 1, first},     {WC_BUTTON, 2, second},
    {WC_LISTBOX, 1, first},    {WC_LISTBOX, 5, second},
    {WC_CONTAINER, CN_EMPHASIS, first}, {WC_CONTAINER, CN_ENTER, second},
    {WC_VALUESET, 0x78, first}, {WC_VALUESET, 0x79, second},
};

const Notification editTable[] = {
    {WC_COMBOBOX, 1, first}, {WC_ENTRYFIELD, 4, first}, {WC_MLE, 7, first},
    {WC_SPINBUTTON, 0x20D, first}, {WC_SLIDER, 1, first},
};

// The focus handler: `gotFocus` first, `lostFocus` second.
const Notification focusTable[] = {
    {WC_ENTRYFIELD, 1, first},      {WC_ENTRYFIELD, 2, second},
    {WC_LISTBOX, 2, first},         {WC_LISTBOX, 3, second},
    {WC_MLE, 8, first},             {WC_MLE, 9, second},
    {WC_SPINBUTTON, 0x20E, first},  {WC_SPINBUTTON, 0x20F, second},
    {WC_CONTAINER, 0x70, first},    {WC_CONTAINER, 0x6D, second},
    {WC_SLIDER, 3, first},          {WC_SLIDER, 4, second},
    {WC_VALUESET, 0x7F, first},     {WC_VALUESET, 0x80, second},
};

// The row for the control's class (the first class of the table that
// matches) and the event's code, or null. `accept` may still refuse it.
template <size_t n, class Accept>
const Notification* match(const Notification (&table)[n], const IWindowHandle& control,
                          const IControlEvent& event, Accept accept)
{
  const IWindowClassName name(control);
  for (const Notification& row : table) {
    if (name != row.windowClass)
      continue;
    // The first row of the class decides the class; its codes follow it.
    for (const Notification& candidate : table) {
      if (candidate.windowClass == row.windowClass && candidate.code == event.notifyCode())
        return accept(candidate) ? &candidate : nullptr;
    }
    return nullptr;
  }
  return nullptr;
}


// Runs the row's callback on a control event built from the offered one;
// copies its result back when it answers true.
template <class Table, class Accept, class Call>
IBase::Boolean dispatchNotification(IEvent& event, const Table& table, Accept accept, Call call)
{
  if (event.id() != WM_CONTROL)
    return false;
  IControlEvent control(event);
  const IWindowHandle handle = notifyingControl(control);
  if (!handle)
    return false;
  const Notification* row = match(table, handle, control, [&](const Notification& r) {
    return accept(r, handle, control);
  });
  if (!row)
    return false;
  const IBase::Boolean handled = call(row->callback, control);
  if (handled)
    event.setResult(control.result());
  return handled;
}

}  // namespace

// ---- ISelectHandler ----

ISelectHandler::ISelectHandler() = default;

ISelectHandler::~ISelectHandler() = default;

IWindowHandle ISelectHandler::controlHandle(const IControlEvent& event)
{
  return notifyingControl(event);
}

IBase::Boolean ISelectHandler::dispatchHandlerEvent(IEvent& event)
{
  // A push button (no kind bits in its style) reports presses as commands;
  // the container's emphasis counts only when the selection changed.
  auto accept = [](const Notification& row, const IWindowHandle& control,
                   const IControlEvent& notification) {
    if (row.windowClass == WC_BUTTON)
      return (WinQueryWindowULong(control, QWL_STYLE) & 0x000Fu) != 0;
    if (row.windowClass == WC_CONTAINER && row.code == CN_EMPHASIS) {
      const auto* record =
          reinterpret_cast<const NOTIFYRECORDEMPHASIS*>(notification.parameter2().asULong());
      return record && (record->fEmphasisMask & CRA_SELECTED) != 0;
    }
    return true;
  };
  return dispatchNotification(event, selectTable, accept,
                              [this](Callback callback, IControlEvent& control) {
                                return callback == first ? selected(control) : enter(control);
                              });
}

IBase::Boolean ISelectHandler::enter(IControlEvent& event)
{
  const IWindowHandle control = controlHandle(event);
  if (!control || IWindowClassName(control) != WC_BUTTON)
    return false;
  return selected(event);
}

IBase::Boolean ISelectHandler::selected(IControlEvent&)
{
  return false;
}

// ---- IEditHandler ----

IEditHandler::IEditHandler() = default;

IEditHandler::~IEditHandler() = default;

IBase::Boolean IEditHandler::dispatchHandlerEvent(IEvent& event)
{
  return dispatchNotification(
      event, editTable, [](const Notification&, const IWindowHandle&, const IControlEvent&) { return true; },
      [this](Callback, IControlEvent& control) { return edit(control); });
}

// ---- IFocusHandler ----

IFocusHandler::IFocusHandler() = default;

IFocusHandler::~IFocusHandler() = default;

IBase::Boolean IFocusHandler::dispatchHandlerEvent(IEvent& event)
{
  return dispatchNotification(
      event, focusTable, [](const Notification&, const IWindowHandle&, const IControlEvent&) { return true; },
      [this](Callback callback, IControlEvent& control) {
        return callback == first ? gotFocus(control) : lostFocus(control);
      });
}

IBase::Boolean IFocusHandler::gotFocus(IControlEvent&)
{
  return false;
}

IBase::Boolean IFocusHandler::lostFocus(IControlEvent&)
{
  return false;
}
