// Details-view columns: readers of each kind, data offsets in and out of
// containers, headings, the split bar, column cursors, and closing.
#include "cnrfix.hpp"

#include <icnrcol.hpp>

#include <nexa/win.h>

#include <functional>

using namespace cnrfix;

namespace {

// An object with a field of every kind a column reads.
class Row : public ICnrObj {
public:
  explicit Row(const char* text) : ICnrObj(IString(text), IPointerHandle()) {}
  IString name;
  ULONG number = 0;
  CDATE date{};
  CTIME time{};

  // The offset of a field inside the object.
  long offsetOf(const void* member) const
  {
    // Measured from the ICnrObj part of the row, the base from which these tests give columns
    // their offsets.
    return static_cast<const char*>(member) - reinterpret_cast<const char*>(static_cast<const ICnrObj*>(this));
  }
};

// A column that records its own deletion.
class TrackedColumn : public IContainerColumn {
public:
  TrackedColumn(unsigned long offset, std::set<const void*>* deleted)
      : IContainerColumn(offset), deleted(deleted)
  {
  }
  // The set is used without a null check, so it must be given and must outlive the column.
  ~TrackedColumn() override { deleted->insert(this); }

private:
  std::set<const void*>* deleted;
};

class ColumnTest : public ContainerTest {
protected:
  void SetUp() override
  {
    ContainerTest::SetUp();
    // Taken before a column exists, so TearDown can tell whether the test gave back all it made.
    fieldsBefore = nexa::sim::liveContainerFieldCount();
    container = &makeContainer();
    // Columns added to this container must be on the heap, unless the test takes them out again
    // before it ends.
    container->setDeleteColumnsOnClose(true);
    row = new Row("row");
    row->name = "Ann";
    // Above 2147483647, so a reader that went through a signed 32-bit value would give a different
    // number.
    row->number = 4000000000u;
    row->date = CDATE{17, 12, 2026};
    row->time = CTIME{25, 1, 2, 0};  // a day and an hour and so on
    container->addObject(row);
  }
  void TearDown() override
  {
    // The base TearDown closes the containers, which frees their field descriptions; counting
    // before that would report columns still in use.
    ContainerTest::TearDown();
    EXPECT_EQ(nexa::sim::liveContainerFieldCount(), fieldsBefore) << "a field description was left";
  }
  // Texts of the columns a cursor walks.
  static std::vector<std::string> headings(ICnrCtl::ColumnCursor& cursor)
  {
    std::vector<std::string> out;
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      out.push_back(std::string(cursor.current()->headingText()));
    return out;
  }
  // The container deletes the returned column on close. The default offset of 0 is for tests that
  // look at headings, order or the split and don't read the column's data.
  IContainerColumn* addColumn(const char* heading, unsigned long offset = 0)
  {
    auto* column = new IContainerColumn(offset);
    column->setHeadingText(heading);
    container->addColumn(column);
    return column;
  }

  // Owned by `containers`, where it is the first entry; a test's further containers come after it.
  ICnrCtl* container = nullptr;
  Row* row = nullptr;
  ULONG fieldsBefore = 0;
};

TEST_F(ColumnTest, ReadersOfEveryKind)
{
  const IPointerHandle arrow(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  row->setIcon(arrow);
  // The columns are made with new and bound to references so that the container can delete them on
  // close. `number` is the exception: it is removed and deleted by hand below.
  auto& fromIcon = *new IContainerColumn(IContainerColumn::iconSource);
  // The data style says icon but the source is the icon text. The source decides: the column
  // counts as string data, as the checks below show.
  auto& fromText = *new IContainerColumn(IContainerColumn::iconTextSource,
                                         IContainerColumn::defaultHeadingStyle(), IContainerColumn::icon);
  auto& name = *new IContainerColumn(row->offsetOf(&row->name));
  auto& number = *new IContainerColumn(row->offsetOf(&row->number), IContainerColumn::defaultHeadingStyle(),
                                       IContainerColumn::number);
  auto& date = *new IContainerColumn(row->offsetOf(&row->date), IContainerColumn::defaultHeadingStyle(),
                                     IContainerColumn::date);
  auto& time = *new IContainerColumn(row->offsetOf(&row->time), IContainerColumn::defaultHeadingStyle(),
                                     IContainerColumn::time);
  EXPECT_TRUE(fromIcon.isIconData());
  EXPECT_FALSE(fromIcon.isStringData());
  EXPECT_TRUE(fromText.isStringData());
  EXPECT_FALSE(fromText.isIconData());
  for (IContainerColumn* each : {&fromIcon, &fromText, &name, &number, &date, &time})
    container->addColumn(each);

  EXPECT_EQ(fromIcon.dataAsIcon(row).handleValue(), arrow.handleValue());
  EXPECT_EQ(fromText.dataAsString(row), "row");
  EXPECT_EQ(name.dataAsString(row), "Ann");
  EXPECT_EQ(number.dataAsNumber(row), 4000000000ul);
  EXPECT_EQ(date.dataAsDate(row), IDate(IDate::December, 17, 2026));
  // The hour 25 wraps past a day to 1, so 25:01:02 reads as 01:01:02, which is 3662 seconds.
  EXPECT_EQ(time.dataAsTime(row).asSeconds(), 3600 + 60 + 2);
  // Month 0 makes the date impossible, and the reader then answers today's date and raises
  // nothing.
  row->date.month = 0;
  EXPECT_EQ(date.dataAsDate(row), IDate::today());

  // Wrong kinds, an object elsewhere, a column in no container.
  auto* stranger = new Row("stranger");
  // The first four ask a column for a kind it doesn't hold, the fifth passes an object that is in
  // no container, and the last passes null. Each refusal must carry the signature of the reader
  // that was called.
  const std::pair<std::function<void()>, const char*> refusals[] = {
      {[&] { name.dataAsDate(row); }, "IContainerColumn::dataAsDate(const ICnrObj*) const"},
      {[&] { date.dataAsTime(row); }, "IContainerColumn::dataAsTime(const ICnrObj*) const"},
      {[&] { name.dataAsIcon(row); }, "IContainerColumn::dataAsIcon(const ICnrObj*) const"},
      {[&] { number.dataAsString(row); }, "IContainerColumn::dataAsString(const ICnrObj*) const"},
      {[&] { number.dataAsNumber(stranger); }, "IContainerColumn::dataAsNumber(const ICnrObj*) const"},
      {[&] { name.dataAsString(nullptr); }, "IContainerColumn::dataAsString(const ICnrObj*) const"},
  };
  for (const auto& [read, signature] : refusals)
    evtfix::expectLibraryError(read, 1, "icnrcol", signature);
  container->removeColumn(&number);
  // The same row was readable through this column above; leaving the container alone is enough to
  // make the read fail.
  evtfix::expectLibraryError([&] { number.dataAsNumber(row); }, 1, "icnrcol",
                             "IContainerColumn::dataAsNumber(const ICnrObj*) const");
  // Neither is the container's to delete: the column was removed and the stranger was never added.
  delete &number;
  delete stranger;
}

TEST_F(ColumnTest, WidthsAreSetOrMeasured)
{
  IContainerColumn* name = addColumn("N", row->offsetOf(&row->name));
  // With no width set, the width comes from the data. Assigning a longer name straight to the
  // field is enough to widen the next answer, with no refresh in between.
  const unsigned long measured = name->displayWidth();
  EXPECT_GT(measured, 0u);
  row->name = "A much longer name than before";
  EXPECT_GT(name->displayWidth(), measured);
  // A width that was set replaces the measured one, however long the name is.
  name->setDisplayWidth(77);
  EXPECT_EQ(name->displayWidth(), 77u);
  // A column in no container has no data to measure and answers 0.
  IContainerColumn loose(0);
  EXPECT_EQ(loose.displayWidth(), 0u);
}

TEST_F(ColumnTest, OffsetsInAndOutOfContainers)
{
  ICnrCtl& other = makeContainer();
  // The distance between an offset counted from the object and the same field counted from the
  // container's record.
  const unsigned long header = container->recordHeaderSize();
  const unsigned long own = static_cast<unsigned long>(row->offsetOf(&row->name));
  IContainerColumn column(own);
  IContainerColumn text(IContainerColumn::iconTextSource);
  // The offset comes back unsigned. Going through a 32-bit signed value restores its sign, so the
  // comparison also holds where long has 64 bits.
  EXPECT_EQ(static_cast<long>(static_cast<std::int32_t>(text.dataOffset())), ICnrObj::iconTextOffset);
  container->addColumn(&column);
  container->addColumn(&text);
  // Adding the column moved its offset by the header: an own offset of 40 with a header of 100
  // would now read 140.
  EXPECT_EQ(column.dataOffset(), own + header);
  // The icon text isn't shifted by the header; inside a container it is the text pointer of the
  // record itself.
  EXPECT_EQ(text.dataOffset(), offsetof(MINIRECORDCORE, pszIcon));

  IContainerColumn copy(column);  // copied inside a container: the object's offset
  EXPECT_EQ(copy.container(), nullptr);
  EXPECT_EQ(copy.dataOffset(), own);
  // The row is now in two containers at once. Without this the read below would be refused,
  // because a column reads objects of its own container.
  other.addObject(row);
  other.addColumn(&copy);
  EXPECT_EQ(copy.dataAsString(row), "Ann");

  container->removeColumn(&column);
  container->removeColumn(&text);
  // Removal undoes the shift. If it didn't, adding the column to `other` would count the header
  // twice.
  EXPECT_EQ(column.dataOffset(), own);
  EXPECT_EQ(static_cast<long>(static_cast<std::int32_t>(text.dataOffset())), ICnrObj::iconTextOffset);
  // The second argument is the column to insert after, so the order becomes copy, column, text,
  // and `column` stands at index 1.
  other.addColumn(&column, &copy);
  other.addColumn(&text);
  EXPECT_EQ(column.dataAsString(row), "Ann");
  EXPECT_EQ(text.dataAsString(row), "row");
  EXPECT_EQ(other.columnAtIndex(1), &column);
  EXPECT_EQ(other.columnCount(), 3u);
  // These columns live on the stack, while `other` stays open until TearDown, so they are taken
  // out here.
  other.removeColumn(&column);
  other.removeColumn(&copy);
  other.removeColumn(&text);
}

TEST_F(ColumnTest, AddingAColumnAlreadyInAContainerIsRefused)
{
  IContainerColumn* column = addColumn("A");
  ICnrCtl& other = makeContainer();
  const char signature[] = "ICnrCtl::addColumn(const IContainerColumn*,const IContainerColumn*)";
  // Both refusals come before anything changes: the column stays with its first container and
  // `other` stays empty.
  evtfix::expectLibraryError([&] { other.addColumn(column); }, 1, "icnrcols", signature);
  evtfix::expectLibraryError([&] { other.addColumn(nullptr); }, 1, "icnrcols", signature);
  EXPECT_EQ(column->container(), container);
  EXPECT_EQ(other.columnCount(), 0u);
  // Here the failure is named after the container message, unlike the two above, and the column
  // again keeps its container.
  evtfix::expectNamedError<IAccessError>([&] { other.removeColumn(column); }, "CM_REMOVEDETAILFIELDINFO");
  EXPECT_EQ(column->container(), container);
}

TEST_F(ColumnTest, HeadingsOfTextAndIcon)
{
  const ULONG pointersBefore = nexa::sim::livePointerCount();
  // TRUE asks for a copy of the system pointer, which the caller has to destroy; that is why the
  // count goes up by one.
  const HPOINTER made = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, TRUE);
  ASSERT_EQ(nexa::sim::livePointerCount(), pointersBefore + 1);
  {
    IContainerColumn* column = addColumn("Name");
    EXPECT_TRUE(column->isHeadingString());
    EXPECT_EQ(column->headingText(), "Name");
    column->setHeadingIcon(IPointerHandle(made));
    EXPECT_TRUE(column->isHeadingIcon());
    EXPECT_FALSE(column->isHeadingString());
    EXPECT_EQ(column->headingText(), "");
    EXPECT_EQ(column->headingIcon().handleValue(), made);
    column->setHeadingText("Again");
    EXPECT_EQ(column->headingText(), "Again");
    // Replacing an icon heading with text must not free the icon, since the test destroys it at
    // the end.
    EXPECT_EQ(nexa::sim::livePointerCount(), pointersBefore + 1) << "the icon is not the column's to free";

    // Attributes that call a text heading an icon: the column still owns
    // and frees its text, and never frees the text as an icon.
    column->setHeadingAttributes(CFA_BITMAPORICON | CFA_VCENTER);
    EXPECT_EQ(column->headingText(), "");
    // Copied while the attributes call the heading an icon. The text has to come along all the
    // same, as the last check in this block shows, and both columns must be able to free their
    // own.
    IContainerColumn copy(*column);
    column->setHeadingAttributes(CFA_STRING);
    EXPECT_EQ(column->headingText(), "Again");
    copy.setHeadingAttributes(CFA_STRING);
    EXPECT_EQ(copy.headingText(), "Again");
  }
  // Succeeds only if the pointer is still there, after the heading was replaced and the copy was
  // destroyed. By now the column's heading is text, so nothing still refers to the icon.
  EXPECT_TRUE(WinDestroyPointer(made));
}

TEST_F(ColumnTest, StylesAndAlignments)
{
  IContainerColumn column(0);
  EXPECT_EQ(column.headingAttributes(), IContainerColumn::classDefaultHeadingStyle.asUnsignedLong());
  EXPECT_EQ(column.dataAttributes(), IContainerColumn::classDefaultDataStyle.asUnsignedLong());
  struct Case {
    IContainerColumn::VerticalAlignment vertical;
    IContainerColumn::HorizontalAlignment horizontal;
    unsigned long bits;
  } cases[] = {
      {IContainerColumn::alignTop, IContainerColumn::alignLeft, CFA_TOP | CFA_LEFT},
      {IContainerColumn::alignBottom, IContainerColumn::alignRight, CFA_BOTTOM | CFA_RIGHT},
      {IContainerColumn::alignVerticalCenter, IContainerColumn::alignCenter, CFA_VCENTER | CFA_CENTER},
  };
  // Hidden before the loop so that every alignment change has to keep the invisible bit in the
  // data attributes. The heading attributes must not pick it up.
  column.hide();
  for (const Case& c : cases) {
    column.setDataAlignment(c.vertical, c.horizontal);
    column.setHeadingAlignment(c.vertical, c.horizontal);
    // An exact match of the low byte also shows that the alignment bits of the case before were
    // cleared, not added to.
    EXPECT_EQ(column.dataAttributes() & 0xFFu, c.bits | CFA_INVISIBLE);
    EXPECT_EQ(column.headingAttributes() & 0xFFu, c.bits);
    EXPECT_EQ(column.dataVerticalAlignment(), c.vertical);
    EXPECT_EQ(column.dataHorizontalAlignment(), c.horizontal);
    EXPECT_EQ(column.headingVerticalAlignment(), c.vertical);
    EXPECT_EQ(column.headingHorizontalAlignment(), c.horizontal);
  }
  // The order matters: the vertical separator is shown alone, then both by the call without an
  // argument, and hiding the vertical one must leave the horizontal.
  column.showSeparators(IContainerColumn::verticalSeparator);
  EXPECT_TRUE(column.hasVerticalSeparator());
  EXPECT_FALSE(column.hasHorizontalSeparator());
  column.showSeparators();
  column.hideSeparators(IContainerColumn::verticalSeparator);
  EXPECT_FALSE(column.hasVerticalSeparator());
  EXPECT_TRUE(column.hasHorizontalSeparator());
  column.enableDataEditing();
  column.enableHeadingEditing();
  EXPECT_FALSE(column.isDataReadOnly());
  EXPECT_FALSE(column.isHeadingReadOnly());
  column.show();
  EXPECT_TRUE(column.isVisible());
}

TEST_F(ColumnTest, TheSplitBarHiddenAndShownAgain)
{
  IContainerColumn* a = addColumn("a");
  IContainerColumn* b = addColumn("b");
  IContainerColumn* c = addColumn("c");
  EXPECT_EQ(container->splitColumn(), nullptr);
  EXPECT_FALSE(container->isColumnRight(c));
  // The column named is the last one left of the bar, so `a` itself isn't on the right, but `b`
  // and `c` are.
  container->setDetailsViewSplit(a, 120);
  EXPECT_EQ(container->splitColumn(), a);
  EXPECT_EQ(container->splitPosition(), 120u);
  EXPECT_FALSE(container->isColumnRight(a));
  EXPECT_TRUE(container->isColumnRight(b));
  EXPECT_TRUE(container->isColumnRight(c));

  // Hiding reports no split at all, yet the column and position are remembered: showing the bar
  // again brings back `a` and 120 without their being passed.
  container->hideSplitBar();
  EXPECT_EQ(container->splitColumn(), nullptr);
  EXPECT_EQ(container->splitPosition(), 0u);
  EXPECT_EQ(container->containerInfo()->xVertSplitbar, -1);
  EXPECT_FALSE(container->isColumnRight(b));
  container->showSplitBar();
  EXPECT_EQ(container->splitColumn(), a);
  EXPECT_EQ(container->splitPosition(), 120u);
  container->setDetailsViewSplit(b, 200);
  EXPECT_FALSE(container->isColumnRight(b));
  EXPECT_TRUE(container->isColumnRight(c));
  evtfix::expectLibraryError([&] { container->setDetailsViewSplit(nullptr, 1); }, 1, "icnrcols",
                             "ICnrCtl::setDetailsViewSplit(const IContainerColumn*,unsigned long)");
  evtfix::expectLibraryError([&] { container->isColumnRight(nullptr); }, 1, "icnrcols",
                             "ICnrCtl::isColumnRight(const IContainerColumn*) const");
}

TEST_F(ColumnTest, CursorsOverVisibleOrAllColumns)
{
  addColumn("a");
  IContainerColumn* b = addColumn("b");
  addColumn("c");
  IContainerColumn* d = addColumn("d");
  b->hide();
  d->hide();
  // The second argument limits a cursor to visible columns; `b` and `d` are already hidden here.
  ICnrCtl::ColumnCursor all(*container), visible(*container, true);
  EXPECT_EQ(headings(all), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(headings(visible), (std::vector<std::string>{"a", "c"}));
  // last() and previous() move the cursor as well as answer, so the walk goes c, a, and then null
  // past the front.
  EXPECT_EQ(visible.last()->headingText(), "c");
  EXPECT_EQ(visible.previous()->headingText(), "a");
  EXPECT_EQ(visible.previous(), nullptr);
  EXPECT_EQ(all.last(), d);
  EXPECT_EQ(container->columnAt(all), d);

  addColumn("e");
  // A cursor left from before the change is refused by columnAt until it is positioned again.
  EXPECT_FALSE(all.isValid()) << "a column change invalidates";
  evtfix::expectLibraryError([&] { container->columnAt(all); }, 1, "icnrcols",
                             "ICnrCtl::columnAt(const ICnrCtl::ColumnCursor&) const");

  // Remove every visible column while walking.
  for (visible.setToFirst(); visible.isValid();) {
    // Fetched before the removal, which moves the cursor on to the next visible column; that is
    // why the loop has no step of its own. The walk takes out a, c and the later e. A removed
    // column is no longer the container's, so the test deletes it.
    IContainerColumn* doomed = visible.current();
    container->removeColumnAt(visible);
    delete doomed;
  }
  EXPECT_EQ(headings(all), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(container->columnCount(), 2u);
}

TEST_F(ColumnTest, ClosingWithAndWithoutDeletingColumns)
{
  std::set<const void*> deletedColumns;
  auto* kept = new TrackedColumn(static_cast<unsigned long>(row->offsetOf(&row->name)), &deletedColumns);
  auto* gone = new TrackedColumn(0, &deletedColumns);
  // Made after `container`, so it is the last entry, the one pop_back closes. It is not told to
  // delete its columns, while `container` is.
  ICnrCtl& keeping = makeContainer();
  keeping.addColumn(kept);
  container->addColumn(gone);
  keeping.setDetailsViewSplit(kept, 10);
  // Still standing on `kept` when its container closes, and destroyed after it.
  ICnrCtl::ColumnCursor cursor(keeping);
  cursor.setToFirst();

  containers.pop_back();  // closes `keeping`, which lets its columns go
  EXPECT_TRUE(deletedColumns.empty());
  // A column let go by a closing container is as good as a removed one: it has its own offset back
  // and can be added elsewhere and read.
  EXPECT_EQ(kept->container(), nullptr);
  EXPECT_EQ(kept->dataOffset(), static_cast<unsigned long>(row->offsetOf(&row->name)));
  container->addColumn(kept);
  EXPECT_EQ(kept->dataAsString(row), "Ann");

  // It also has to happen inside the test: left to TearDown, the columns would record their
  // deletion in a set that no longer exists.
  WinDestroyWindow(container->handle());  // the window first: the clean-up deletes both columns
  EXPECT_EQ(deletedColumns, (std::set<const void*>{kept, gone}));
}

TEST_F(ColumnTest, DeletingAColumnTakesItOutOfItsContainer)
{
  IContainerColumn* a = addColumn("a");
  addColumn("b");
  container->setDetailsViewSplit(a, 10);
  ICnrCtl::ColumnCursor cursor(*container);
  cursor.setToFirst();
  // The column is under the cursor and is also the split column, so its deletion has to invalidate
  // the one and clear the other.
  delete a;
  EXPECT_FALSE(cursor.isValid());
  EXPECT_EQ(container->columnCount(), 1u);
  EXPECT_EQ(container->splitColumn(), nullptr);
  // Showing the bar must not bring back the deleted column from the remembered split.
  container->showSplitBar();
  EXPECT_EQ(container->splitColumn(), nullptr);
}

}  // namespace
