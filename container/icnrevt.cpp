// The container notification events.
#include <icnrevt.hpp>

#include <icnrctl.hpp>

#include <nexa/win.h>

namespace {

// The notification record behind the second parameter, 0 when none.
template <class Record>
const Record* recordOf(const IEvent& event)
{
  // The cast is unchecked: the caller must name the record type that belongs to the notification
  // at hand. A second parameter of 0 becomes null, which the callers test before they read a
  // field.
  return reinterpret_cast<const Record*>(event.parameter2().asULong());
}

// The records whose second word names a record: the emphasis notice's
// layout, which the others that name one share.
struct RecordNotice {
  // Only the order and size of these two members matter, since the struct is laid over the window
  // system's record.
  HWND hwndCnr;
  PMINIRECORDCORE pRecord;
};

IBase::Boolean scrolledWith(const IEvent& event, ULONG flag)
{
  const auto* notice = recordOf<NOTIFYSCROLL>(event);
  // Direction and split window are separate bits of the one fScroll field, so a single notice can
  // answer true to a direction test and to a window test.
  return notice && (notice->fScroll & flag) != 0;
}

}  // namespace

// ---- ICnrEvent ----

ICnrEvent::ICnrEvent(const IEvent& event) : IControlEvent(event) {}
ICnrEvent::~ICnrEvent() = default;

ICnrObj* ICnrEvent::object() const
{
  // This fits notices whose second parameter points to a handle followed by a record pointer.
  // Event classes with another layout override object().
  const auto* notice = recordOf<RecordNotice>(*this);
  return notice ? ICnrObj::objectOf(notice->pRecord) : nullptr;
}

unsigned long ICnrEvent::containerId() const
{
  // The high half of the parameter holds the notification code: 0x00030012 gives the id 0x12.
  return parameter1().lowNumber();
}

ICnrCtl* ICnrEvent::container() const
{
  IWindow* window = controlWindow();
  return window ? ICnrCtl::containerWithHandle(window->handle()) : nullptr;
}

// ---- ICnrEmphasisEvent ----

ICnrEmphasisEvent::ICnrEmphasisEvent(const IEvent& event) : ICnrEvent(event) {}
ICnrEmphasisEvent::~ICnrEmphasisEvent() = default;

// The mask tells which emphases changed, not whether they are now on or off. For the new state a
// callback has to ask the container, as ICnrHandler's defaults do.
IBase::Boolean ICnrEmphasisEvent::emphasisChanged(EmphasisType type) const
{
  const auto* notice = recordOf<NOTIFYRECORDEMPHASIS>(*this);
  if (!notice)
    return false;
  // EmphasisType has its own values, so each is mapped to its CRA_ bit. Values are not combined:
  // cursored with selected makes 5, which matches no case and gives false.
  switch (type) {
    case cursored:
      return (notice->fEmphasisMask & CRA_CURSORED) != 0;
    case inUse:
      return (notice->fEmphasisMask & CRA_INUSE) != 0;
    case selected:
      return (notice->fEmphasisMask & CRA_SELECTED) != 0;
    default:
      return false;
  }
}

// ---- ICnrEnterEvent ----

ICnrEnterEvent::ICnrEnterEvent(const IEvent& event) : ICnrEvent(event) {}
ICnrEnterEvent::~ICnrEnterEvent() = default;

ICnrObj* ICnrEnterEvent::object() const
{
  // Read with its own record type, because the enter notice does not share the layout that
  // ICnrEvent::object() assumes.
  const auto* notice = recordOf<NOTIFYRECORDENTER>(*this);
  return notice ? ICnrObj::objectOf(notice->pRecord) : nullptr;
}

unsigned long ICnrEnterEvent::keyFlag() const
{
  const auto* notice = recordOf<NOTIFYRECORDENTER>(*this);
  return notice ? notice->fKey : 0;
}

// ---- ICnrScrollEvent ----

ICnrScrollEvent::ICnrScrollEvent(const IEvent& event) : ICnrEvent(event) {}
ICnrScrollEvent::~ICnrScrollEvent() = default;

long ICnrScrollEvent::amount() const
{
  const auto* notice = recordOf<NOTIFYSCROLL>(*this);
  return notice ? notice->lScrollInc : 0;
}

IBase::Boolean ICnrScrollEvent::isVertical() const
{
  return scrolledWith(*this, CMA_VERTICAL);
}

IBase::Boolean ICnrScrollEvent::isHorizontal() const
{
  return scrolledWith(*this, CMA_HORIZONTAL);
}

IBase::Boolean ICnrScrollEvent::isRightWindow() const
{
  return scrolledWith(*this, CMA_RIGHT);
}

IBase::Boolean ICnrScrollEvent::isLeftWindow() const
{
  return scrolledWith(*this, CMA_LEFT);
}

// ---- ICnrQueryDeltaEvent ----

ICnrQueryDeltaEvent::ICnrQueryDeltaEvent(const IEvent& event) : ICnrEvent(event) {}
ICnrQueryDeltaEvent::~ICnrQueryDeltaEvent() = default;

// The four delta tests share this one; it is true when the notice has at least one bit of flag
// set, and false without a notice.
IBase::Boolean ICnrQueryDeltaEvent::hasFlag(unsigned long flag) const
{
  const auto* notice = recordOf<NOTIFYDELTA>(*this);
  return notice && (notice->fDelta & flag) != 0;
}

IBase::Boolean ICnrQueryDeltaEvent::isDeltaTop() const
{
  return hasFlag(CMA_DELTATOP);
}

IBase::Boolean ICnrQueryDeltaEvent::isDeltaBottom() const
{
  return hasFlag(CMA_DELTABOT);
}

IBase::Boolean ICnrQueryDeltaEvent::isDeltaHome() const
{
  return hasFlag(CMA_DELTAHOME);
}

IBase::Boolean ICnrQueryDeltaEvent::isDeltaEnd() const
{
  return hasFlag(CMA_DELTAEND);
}

// ---- ICnrHelpEvent ----

ICnrHelpEvent::ICnrHelpEvent(const IEvent& event) : ICnrEvent(event) {}
ICnrHelpEvent::~ICnrHelpEvent() = default;

ICnrObj* ICnrHelpEvent::object() const
{
  // The container's recorded edit window decides the source. While an edit is open the answer is
  // the recorded object, which is null when a heading or the title is being edited, and the
  // parameter is not looked at.
  const ICnrCtl* cnr = container();
  if (cnr && cnr->editWindow())
    return cnr->editObject();
  // The notice's second parameter is the record itself.
  return ICnrObj::objectOf(reinterpret_cast<const MINIRECORDCORE*>(parameter2().asULong()));
}

// No edit open means no edit column: one recorded for an edit that never
// began is none.
IContainerColumn* ICnrHelpEvent::column() const
{
  // The edit window is tested first, so a column stored without one is not reported.
  const ICnrCtl* cnr = container();
  return cnr && cnr->editWindow() ? cnr->editColumn() : nullptr;
}
