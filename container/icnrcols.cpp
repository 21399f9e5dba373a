// The container's details-view columns: adding, removing and finding them,
// and the split bar.
#include "icnrint.hpp"

#include <iexchelp.hpp>

namespace {

// Links columns into the window system's container, takes them out, finds them by order and places
// the split bar. Entering through addColumn gives a column its container and shifts its offset by
// the record header; removeColumn and removeAllColumnsOnClose undo both. These steps also raise
// columnChanges. Lookups go through column(), which asks the window system for a field description
// and follows its user data pointer back to the column.
constexpr const char* source = "icnrcols";

// 0 means that there is no such column and -1 that the query failed, so neither may be
// dereferenced.
IContainerColumn* columnOf(MRESULT answer)
{
  if (answer == 0 || answer == static_cast<MRESULT>(-1))
    return nullptr;
  return static_cast<IContainerColumn*>(reinterpret_cast<FIELDINFO*>(answer)->pUserData);
}

}  // namespace

ICnrCtl& ICnrCtl::addColumn(const IContainerColumn* column, const IContainerColumn* afterColumn)
{
  static const char signature[] = "ICnrCtl::addColumn(const IContainerColumn*,const IContainerColumn*)";
  IASSERTPARM(column!=0, source, signature);
  IASSERTPARM(column->container()==0, source, signature);
  auto* added = const_cast<IContainerColumn*>(column);
  FIELDINFO* field = added->fieldInfo();
  const auto header = static_cast<std::uint32_t>(recordHeaderSize());
  // The container and the offset are set before the insert, since the window system may read the
  // description as soon as it is linked.
  added->setContainer(this);
  field->pNextFieldInfo = nullptr;
  field->offStruct = IContainerColumn::recordRelative(field->offStruct, header);
  // Without a column to follow, CMA_END puts the new one last. The 0 asks for no repaint with the
  // insert, hence the separate CM_INVALIDATEDETAILFIELDINFO below; the 1 is the number of
  // descriptions.
  FIELDINFOINSERT where{sizeof(FIELDINFOINSERT),
                        afterColumn ? afterColumn->fieldInfo()
                                    : reinterpret_cast<FIELDINFO*>(static_cast<std::uintptr_t>(CMA_END)),
                        0, 1};
  if (!icnr::send(handle(), CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(field),
                  reinterpret_cast<MPARAM>(&where))) {
    // The column stays the application's, as it was.
    added->setContainer(0);
    field->offStruct = IContainerColumn::objectRelative(field->offStruct, header);
    ITHROWGUIERROR("CM_INSERTDETAILFIELDINFO", source, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  }
  ++columnChanges;
  icnr::send(handle(), CM_INVALIDATEDETAILFIELDINFO);
  return *this;
}

ICnrCtl& ICnrCtl::removeColumn(const IContainerColumn* column)
{
  static const char signature[] = "ICnrCtl::removeColumn(const IContainerColumn*)";
  IASSERTPARM(column!=0, source, signature);
  FIELDINFO* const field = column->fieldInfo();
  const unsigned long flags = IWindow::isVisible() ? CMA_INVALIDATE : 0;
  // The message takes an array of description pointers, here of one element, so the address of
  // field goes in. The second word has the count in its low half and the flags in its high half.
  // CMA_FREE is left out because the description must outlive the removal: its offset is restored
  // below.
  if (icnr::send(handle(), CM_REMOVEDETAILFIELDINFO, reinterpret_cast<MPARAM>(&field), 1 | (flags << 16)) ==
      static_cast<MRESULT>(-1))
    ITHROWGUIERROR("CM_REMOVEDETAILFIELDINFO", source, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  auto* removed = const_cast<IContainerColumn*>(column);
  removed->setContainer(0);
  ++columnChanges;
  field->offStruct =
      IContainerColumn::objectRelative(field->offStruct, static_cast<std::uint32_t>(recordHeaderSize()));
  forgetSplitAndEditOf(column);
  return *this;
}

ICnrCtl& ICnrCtl::removeColumnAt(ColumnCursor& cursor)
{
  IASSERTSTATE(cursor.isValid(), source, "ICnrCtl::removeColumnAt(ICnrCtl::ColumnCursor&)");
  IContainerColumn* removed = cursor.current();
  // The cursor moves on while its column is still linked and can lead to the next. With columns A,
  // B, C, removing B leaves the cursor on C; removing C leaves it invalid.
  cursor.setToNext();
  IContainerColumn* following = cursor.isValid() ? cursor.current() : nullptr;
  removeColumn(removed);
  if (following)
    cursor.setCurrent(following);
  else
    cursor.invalidate();
  return *this;
}

// A column being deleted leaves the container without raising; cursors
// over the columns lose their place.
void ICnrCtl::forgetColumn(IContainerColumn* column)
{
  FIELDINFO* const field = column->fieldInfo();
  icnr::send(handle(), CM_REMOVEDETAILFIELDINFO, reinterpret_cast<MPARAM>(&field), 0x00020001u);
  column->setContainer(0);
  ++columnChanges;
  forgetSplitAndEditOf(column);
}

// A column that leaves the container is no longer its split column or its
// edit column.
void ICnrCtl::forgetSplitAndEditOf(const IContainerColumn* column)
{
  if (lastColumnBeforeSplit == column)
    lastColumnBeforeSplit = 0;
  if (currentEditColumn == column)
    setEditColumn(nullptr);
}

// The close-time step for the columns: deleted when so set, else each
// given back to the application as out of any container.
void ICnrCtl::removeAllColumnsOnClose()
{
  if (containerFlags & deleteColumnsOnClose) {
    ColumnCursor columns(*this);
    // Starts again at the first column on each round, since the round before took that one out.
    // The pointer is kept so that the column can be deleted after its removal.
    while (columns.setToFirst()) {
      IContainerColumn* each = columns.current();
      removeColumnAt(columns);
      delete each;
    }
    return;
  }
  const auto header = static_cast<std::uint32_t>(recordHeaderSize());
  // The walk needs the descriptions still linked, as column() finds the next one through the
  // window system. The message that unlinks them therefore follows the loop; with a count of 0 it
  // takes out every description, and without flags it frees none.
  for (IContainerColumn* each = column(0, CMA_FIRST); each; each = column(each, CMA_NEXT)) {
    each->setContainer(0);
    each->fieldInfo()->offStruct = IContainerColumn::objectRelative(each->fieldInfo()->offStruct, header);
  }
  icnr::send(handle(), CM_REMOVEDETAILFIELDINFO);
  ++columnChanges;
  lastColumnBeforeSplit = 0;
  setEditColumn(nullptr);
}

IContainerColumn* ICnrCtl::column(IContainerColumn* from, unsigned long command, Boolean visibleOnly) const
{
  auto query = [&](IContainerColumn* at, unsigned long which) {
    const MRESULT answer = icnr::send(handle(), CM_QUERYDETAILFIELDINFO,
                                      reinterpret_cast<MPARAM>(at ? at->fieldInfo() : nullptr), which);
    if (answer == static_cast<MRESULT>(-1))
      ITHROWGUIERROR("CM_QUERYDETAILFILEDINFO", source,
                     "ICnrCtl::column(IContainerColumn*,unsigned long,IBase::Boolean) const",
                     IExceptionHelper::accessError, IException::recoverable);
    return columnOf(answer);
  };
  IContainerColumn* found = query(from, command);
  if (visibleOnly) {
    // A hidden column is stepped over in the direction of the search. If the last column is
    // hidden, CMA_LAST yields the nearest visible one before it, or null when there is none.
    const unsigned long onwards = (command == CMA_FIRST || command == CMA_NEXT) ? CMA_NEXT : CMA_PREV;
    while (found && !found->isVisible())
      found = query(found, onwards);
  }
  return found;
}

IContainerColumn* ICnrCtl::columnAt(const ColumnCursor& cursor) const
{
  IASSERTSTATE(cursor.isValid(), source, "ICnrCtl::columnAt(const ICnrCtl::ColumnCursor&) const");
  return cursor.current();
}

IContainerColumn* ICnrCtl::columnAtIndex(unsigned long index) const
{
  // Counts from 0: with three columns, index 2 gives the last one and index 3 gives null.
  IContainerColumn* each = column(0, CMA_FIRST);
  for (; each && index > 0; --index)
    each = column(each, CMA_NEXT);
  return each;
}

unsigned long ICnrCtl::columnCount() const
{
  return containerInfo()->cFields;
}

// ---- The split bar ----------------------------------------------------------------

ICnrCtl& ICnrCtl::setDetailsViewSplit(const IContainerColumn* lastColumnBeforeSplit, unsigned long position)
{
  IASSERTPARM(lastColumnBeforeSplit!=0, source,
              "ICnrCtl::setDetailsViewSplit(const IContainerColumn*,unsigned long)");
  // The parameter hides the member of the same name, hence this->. The column and the position are
  // also kept in the object because showSplitBar sends them from there.
  this->lastColumnBeforeSplit = const_cast<IContainerColumn*>(lastColumnBeforeSplit);
  splitBarPosition = static_cast<std::int32_t>(position);
  cachedInfo().pFieldInfoLast = lastColumnBeforeSplit->fieldInfo();
  cachedInfo().xVertSplitbar = splitBarPosition;
  return sendInfo(CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR);
}

ICnrCtl& ICnrCtl::hideSplitBar()
{
  CNRINFO* record = containerInfo();
  // The position is read back from the window before -1 replaces it, so a bar moved since it was
  // set is remembered where it stood.
  splitBarPosition = record->xVertSplitbar;
  record->xVertSplitbar = -1;
  record->pFieldInfoLast = nullptr;
  return sendInfo(CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR);
}

ICnrCtl& ICnrCtl::showSplitBar(Boolean show)
{
  if (!show)
    return hideSplitBar();
  cachedInfo().pFieldInfoLast = lastColumnBeforeSplit ? lastColumnBeforeSplit->fieldInfo() : nullptr;
  cachedInfo().xVertSplitbar = splitBarPosition;
  return sendInfo(CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR);
}

IContainerColumn* ICnrCtl::splitColumn() const
{
  const auto* field = static_cast<FIELDINFO*>(containerInfo()->pFieldInfoLast);
  return field ? static_cast<IContainerColumn*>(field->pUserData) : nullptr;
}

unsigned long ICnrCtl::splitPosition() const
{
  const LONG position = containerInfo()->xVertSplitbar;
  // -1 marks a missing split bar and is answered as 0, so 0 alone does not tell a missing bar from
  // one at position 0.
  return position == -1 ? 0 : static_cast<std::uint32_t>(position);
}

IBase::Boolean ICnrCtl::isColumnRight(const IContainerColumn* column) const
{
  IASSERTPARM(column!=0, source, "ICnrCtl::isColumnRight(const IContainerColumn*) const");
  IContainerColumn* split = splitColumn();
  if (!split)
    return false;
  // Starts behind the split column, which itself counts as left. With A, B, C split after B, only
  // C gives true.
  for (IContainerColumn* each = this->column(split, CMA_NEXT); each; each = this->column(each, CMA_NEXT)) {
    if (each == column)
      return true;
  }
  return false;
}
