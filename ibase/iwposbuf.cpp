// The window position buffer: requests per child, applied in one call.
#include <iwposbuf.hpp>

#include <iexchelp.hpp>
#include <ithread.hpp>
#include <iwindow.hpp>

#include <nexa/win.h>

#include <vector>

namespace {

// Gathers move, size, show, hide and order requests for child windows and hands them to the window
// system as one batch. Each request finds or creates the child's record through recordFor and
// merges its flags and coordinates there; the pointer forms check their arguments and go on to the
// handle forms. Queries prefer a pending request to the window's present state. apply compares
// each record with that state, sends what differs and frees the records, which the buffer owns.
constexpr const char* source = "iwposbuf";

// Callback for removeAll: the set holds plain pointers, so the record itself is freed here. The
// answer is true for every record.
bool deleteRecord(IWindowPosBufferRecord*& record, void*)
{
  delete record;
  return true;
}

// Checks the object form's child and hands over its handle.
IWindowHandle childHandle(IWindow* pwndChild, const char* signature)
{
  IASSERTPARM(pwndChild != 0, source, signature);
  return pwndChild->handle();
}

}  // namespace

IWindowPosBuffer::IWindowPosBuffer(IWindow* pwndParent) : parent(pwndParent), records(nullptr)
{
  IASSERTPARM(pwndParent != 0, source, "IWindowPosBuffer::IWindowPosBuffer(IWindow*)");
  records = new RecordSet(100);
}

// Copies each record into a set of its own, so that requests to one buffer, or its apply, leave
// the other's records alone.
IWindowPosBuffer::IWindowPosBuffer(const IWindowPosBuffer& other)
    : parent(other.parent), records(new RecordSet(100))
{
  try {
    RecordSet::Cursor cursor(*other.records);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
      auto* copy = new IWindowPosBufferRecord(*other.records->elementAt(cursor));
      try {
        records->add(copy);
      } catch (...) {
        // The set does not hold the copy until add succeeds, so deleteRecords would miss it.
        delete copy;
        throw;
      }
    }
  } catch (...) {
    // The destructor does not run when a constructor throws, so the copies made so far and the set
    // are freed here.
    deleteRecords();
    delete records;
    throw;
  }
}

IWindowPosBuffer::~IWindowPosBuffer()
{
  deleteRecords();
  delete records;
}

void IWindowPosBuffer::deleteRecords()
{
  records->removeAll(deleteRecord);
}

// Returns the child's one record, adding a blank one at the first request. The reference is good
// only until deleteRecords runs.
IWindowPosBufferRecord& IWindowPosBuffer::recordFor(const IWindowHandle& child)
{
  if (records->containsElementWithKey(child))
    return *records->elementWithKey(child);
  auto* record = new IWindowPosBufferRecord;
  // The set reads its key out of the record, so window must be set before add and must not change
  // while the set holds the record.
  record->window = child;
  try {
    records->add(record);
  } catch (...) {
    delete record;
    throw;
  }
  return *record;
}

// ---- Requests ----

IWindowPosBuffer& IWindowPosBuffer::moveTo(const IWindowHandle& child, const IPoint& position)
{
  IWindowPosBufferRecord& record = recordFor(child);
  record.flags |= SWP_MOVE | SWP_NOADJUST;
  // Shifts the corner as far as the origin, so that a size already requested survives the move;
  // this must happen before the origin is overwritten. A record sized to 30 by 20 has its corner
  // at (30, 20); moving it to (5, 7) gives corner (35, 27), still 30 by 20.
  record.cornerX += static_cast<std::int32_t>(position.x()) - record.originX;
  record.cornerY += static_cast<std::int32_t>(position.y()) - record.originY;
  record.originX = static_cast<std::int32_t>(position.x());
  record.originY = static_cast<std::int32_t>(position.y());
  return *this;
}

IWindowPosBuffer& IWindowPosBuffer::moveTo(IWindow* pwndChild, const IPoint& position)
{
  return moveTo(childHandle(pwndChild, "IWindowPosBuffer::moveTo(IWindow*,const IPoint&)"), position);
}

IWindowPosBuffer& IWindowPosBuffer::sizeTo(const IWindowHandle& child, const ISize& size)
{
  IWindowPosBufferRecord& record = recordFor(child);
  record.flags |= SWP_SIZE | SWP_NOADJUST;
  // The recorded origin is 0, 0 until a move is requested. That need not be the child's real
  // place, but a size uses only the difference.
  record.cornerX = record.originX + static_cast<std::int32_t>(size.width());
  record.cornerY = record.originY + static_cast<std::int32_t>(size.height());
  return *this;
}

IWindowPosBuffer& IWindowPosBuffer::sizeTo(IWindow* pwndChild, const ISize& size)
{
  return sizeTo(childHandle(pwndChild, "IWindowPosBuffer::sizeTo(IWindow*,const ISize&)"), size);
}

IWindowPosBuffer& IWindowPosBuffer::moveSizeTo(const IWindowHandle& child, const IRectangle& rectangle)
{
  IWindowPosBufferRecord& record = recordFor(child);
  record.flags |= SWP_SIZE | SWP_MOVE | SWP_NOADJUST;
  record.originX = static_cast<std::int32_t>(rectangle.originX());
  record.originY = static_cast<std::int32_t>(rectangle.originY());
  record.cornerX = static_cast<std::int32_t>(rectangle.cornerX());
  record.cornerY = static_cast<std::int32_t>(rectangle.cornerY());
  return *this;
}

IWindowPosBuffer& IWindowPosBuffer::moveSizeTo(IWindow* pwndChild, const IRectangle& rectangle)
{
  return moveSizeTo(
      childHandle(pwndChild, "IWindowPosBuffer::moveSizeTo(IWindow*,const IRectangle&)"), rectangle);
}

IWindowPosBuffer& IWindowPosBuffer::show(const IWindowHandle& child)
{
  IWindowPosBufferRecord& record = recordFor(child);
  // Clears the opposite flag, so that a record never asks for both and the last call wins.
  record.flags = (record.flags & ~SWP_HIDE) | SWP_SHOW;
  return *this;
}

IWindowPosBuffer& IWindowPosBuffer::show(IWindow* pwndChild)
{
  return show(childHandle(pwndChild, "IWindowPosBuffer::show(IWindow*)"));
}

IWindowPosBuffer& IWindowPosBuffer::hide(const IWindowHandle& child)
{
  IWindowPosBufferRecord& record = recordFor(child);
  record.flags = (record.flags & ~SWP_SHOW) | SWP_HIDE;
  return *this;
}

IWindowPosBuffer& IWindowPosBuffer::hide(IWindow* pwndChild)
{
  return hide(childHandle(pwndChild, "IWindowPosBuffer::hide(IWindow*)"));
}

IWindowPosBuffer& IWindowPosBuffer::orderAfter(const IWindowHandle& child, const IWindowHandle& sibling)
{
  IWindowPosBufferRecord& record = recordFor(child);
  record.flags |= SWP_ZORDER;
  record.behind = sibling;
  return *this;
}

IWindowPosBuffer& IWindowPosBuffer::orderAfter(IWindow* pwndChild, IWindow* pwndSibling)
{
  const char* signature = "IWindowPosBuffer::orderAfter(IWindow*,IWindow*)";
  IWindowHandle child = childHandle(pwndChild, signature);
  IASSERTPARM(pwndSibling != 0, source, signature);
  return orderAfter(child, pwndSibling->handle());
}

IWindowPosBuffer& IWindowPosBuffer::orderAsFirst(const IWindowHandle& child)
{
  return orderAfter(child, IWindowHandle(HWND_TOP));
}

IWindowPosBuffer& IWindowPosBuffer::orderAsFirst(IWindow* pwndChild)
{
  return orderAsFirst(childHandle(pwndChild, "IWindowPosBuffer::orderAsFirst(IWindow*)"));
}

IWindowPosBuffer& IWindowPosBuffer::orderAsLast(const IWindowHandle& child)
{
  return orderAfter(child, IWindowHandle(HWND_BOTTOM));
}

IWindowPosBuffer& IWindowPosBuffer::orderAsLast(IWindow* pwndChild)
{
  return orderAsLast(childHandle(pwndChild, "IWindowPosBuffer::orderAsLast(IWindow*)"));
}

// ---- Queries ----

const IWindowPosBufferRecord* IWindowPosBuffer::findRecord(const IWindow* pwndChild,
                                                           const char* signature) const
{
  IASSERTPARM(pwndChild != 0, source, signature);
  IWindowHandle child = pwndChild->handle();
  // Unlike recordFor this creates nothing, so a query leaves the buffer as it was.
  return records->containsElementWithKey(child) ? records->elementWithKey(child) : nullptr;
}

IPoint IWindowPosBuffer::position(const IWindow* child) const
{
  const IWindowPosBufferRecord* record =
      findRecord(child, "IWindowPosBuffer::position(const IWindow*) const");
  // A record may exist for a size or show request alone; its origin is then only the initial 0, 0,
  // so the flag decides.
  if (record && (record->flags & SWP_MOVE))
    return IPoint(record->originX, record->originY);
  return child->position();
}

ISize IWindowPosBuffer::size(const IWindow* child) const
{
  const IWindowPosBufferRecord* record =
      findRecord(child, "IWindowPosBuffer::size(const IWindow*) const");
  // After a move alone origin and corner coincide, and their difference would wrongly give 0 by 0.
  if (record && (record->flags & SWP_SIZE))
    return ISize(record->cornerX - record->originX, record->cornerY - record->originY);
  return child->size();
}

IRectangle IWindowPosBuffer::rect(const IWindow* child) const
{
  return IRectangle(position(child), size(child));
}

// ---- Applying ----

IWindowPosBuffer& IWindowPosBuffer::apply()
{
  if (records->isEmpty())
    return *this;
  std::vector<SWP> positions(records->numberOfElements());
  ULONG filled = 0;
  RecordSet::Cursor cursor(*records);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
    const IWindowPosBufferRecord& record = *records->elementAt(cursor);
    SWP& swp = positions[filled];
    // The slot may still hold a record that was left out, since filled advances only for a record
    // that is kept.
    swp = SWP{};
    swp.hwnd = record.window;
    SWP now{};
    // A child that is gone keeps its whole request, so that the call below
    // reports it.
    const bool known = WinQueryWindowPos(record.window, &now);
    ULONG flags = record.flags;
    // With no present state to compare, any real request counts as a change. SWP_NOADJUST by
    // itself asks for nothing.
    bool changed = !known && (flags & ~SWP_NOADJUST);
    // Each requested part is tested alone: a difference marks the record as changed, and a match
    // drops the flag if the child is known. For a child at (5, 7) sized 30 by 20, moveSizeTo with
    // corners (5, 7) and (35, 27) loses both flags and is left out; with (6, 7) and (36, 27) it
    // keeps SWP_MOVE.
    if (flags & SWP_SIZE) {
      swp.cx = record.cornerX - record.originX;
      swp.cy = record.cornerY - record.originY;
      if (swp.cx != now.cx || swp.cy != now.cy)
        changed = true;
      else if (known)
        flags &= ~SWP_SIZE;
    }
    if (flags & SWP_MOVE) {
      swp.x = record.originX;
      swp.y = record.originY;
      if (swp.x != now.x || swp.y != now.y)
        changed = true;
      else if (known)
        flags &= ~SWP_MOVE;
    }
    if (flags & SWP_ZORDER) {
      swp.hwndInsertBehind = record.behind;
      if (swp.hwndInsertBehind != now.hwndInsertBehind)
        changed = true;
      else if (known)
        flags &= ~SWP_ZORDER;
    }
    if (flags & SWP_SHOW) {
      if (now.fl & SWP_HIDE)
        changed = true;
      else if (known)
        flags &= ~SWP_SHOW;
    }
    if (flags & SWP_HIDE) {
      if (now.fl & SWP_SHOW)
        changed = true;
      else if (known)
        flags &= ~SWP_HIDE;
    }
    if (changed) {
      swp.fl = flags;
      ++filled;
    }
  }
  if (filled && !WinSetMultWindowPos(IThread::current().anchorBlock(), positions.data(), filled)) {
    ITHROWGUIERROR("WinSetMultWindowPos", source, "IWindowPosBuffer::apply()",
                   IExceptionHelper::invalidParameter, IException::unrecoverable);
  }
  // Must follow the call, so that an error leaves the requests for another try. It also runs when
  // nothing was sent, dropping requests that are already met.
  deleteRecords();
  return *this;
}
