// Drag items: the source form and its fields, the record it fills, the
// target form rebuilt from hand-built records (also a peer's, with poisoned
// item ids and unknown string handles), write-through to the record, string
// handles, copies and the source item behind a target item.
#include <iapp.hpp>
#include <idmitem.hpp>
#include <idmimage.hpp>
#include <idmsrcop.hpp>
#include <idmtgtop.hpp>

#include "dragfix.hpp"

#include <nexa/drag.h>
#include <nexa/sim.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using dragfix::text;

// ---- The source form and its fields ----

class ItemTest : public dragfix::DragTest {};

TEST_F(ItemTest, SourceFormStartsEmptyWithTheOperationsWindow)
{
  IDMSourceOperation::Handle operation = sourceOperation();
  // Operations 3 are copy and move; flags 0x11 are the prepare bit 0x10 and the open bit 0x01,
  // which the getters below take apart.
  IDMItem::Handle item = sourceItem("Plain Text,Text", 3, 0x11);
  EXPECT_EQ(item->sourceWindowHandle(), source->handle());
  EXPECT_EQ(item->sourceWindow(), source);
  EXPECT_EQ(item->sourceOperation(), operation.valueOf());
  EXPECT_EQ(item->targetOperation(), nullptr);
  EXPECT_EQ(item->supportedOperations(), 3ul);
  EXPECT_EQ(item->controlFlags(), 0x11ul);
  EXPECT_TRUE(item->isOpenItem());
  EXPECT_TRUE(item->needsPrepare());
  EXPECT_FALSE(item->isGroupItem());
  EXPECT_TRUE(item->allowsCopy());
  EXPECT_TRUE(item->allowsMove());
  EXPECT_FALSE(item->allowsLink());
  EXPECT_EQ(text(item->rmfList()), "");
  EXPECT_EQ(text(item->contents()), "");
  EXPECT_EQ(item->object(), nullptr);
  EXPECT_EQ(item->dragItem(), nullptr);
  EXPECT_FALSE(item->hasImage());
  EXPECT_EQ(item->offset(), IPoint(0, 0));
  EXPECT_EQ(item->rendererPosition(), 0ul);
  EXPECT_EQ(item->dropIndicator(), 0);
}

// Each row calls one setter through a member pointer on a fresh item, first with true and then
// with false. The control column says which of the two words must change.
TEST_F(ItemTest, FlagAndOperationSettersChangeOneBitEach)
{
  using Setter = IDMItem& (IDMItem::*)(IDMItem::Boolean);
  struct Case {
    Setter setter;
    unsigned long bit;
    bool control;
  } cases[] = {
      {&IDMItem::setNeedsPrepare, 0x10, true},   {&IDMItem::setOpenItem, 0x01, true},
      {&IDMItem::setReferenceItem, 0x02, true},  {&IDMItem::setGroupItem, 0x04, true},
      {&IDMItem::setContainerItem, 0x08, true},  {&IDMItem::setOnRemovableMedia, 0x20, true},
      {&IDMItem::setAllowsCopy, 1, false},       {&IDMItem::setAllowsLink, 4, false},
      {&IDMItem::setAllowsMove, 2, false},
  };
  for (const Case& c : cases) {
    IDMItem item(static_cast<IDMSourceOperation*>(nullptr), "", 0, 0);
    (item.*c.setter)(true);
    EXPECT_EQ(c.control ? item.controlFlags() : item.supportedOperations(), c.bit);
    // The other word must stay 0: a setter that reached the wrong word could otherwise pass, since
    // 1, 2 and 4 are bits in both.
    EXPECT_EQ(c.control ? item.supportedOperations() : item.controlFlags(), 0ul);
    (item.*c.setter)(false);
    EXPECT_EQ(item.controlFlags() | item.supportedOperations(), 0ul);
  }
}

TEST_F(ItemTest, TypeList)
{
  IDMItem item(static_cast<IDMSourceOperation*>(nullptr), "", 0, 0);
  item.addType("Text");
  EXPECT_EQ(text(item.typeList()), "Text");  // no leading comma
  item.setTypeList("Plain Text,Bitmap");
  // A plain text search and not a comparison entry by entry, so a type whose name is part of
  // another counts as present.
  EXPECT_TRUE(item.hasType("Text"));  // a substring of "Plain Text"
  EXPECT_FALSE(item.hasType("Icon"));
  EXPECT_EQ(text(item.primaryType()), "Plain Text");
  // Only the first entry is replaced: "Plain Text,Bitmap" becomes "File,Bitmap".
  item.setPrimaryType("File");
  EXPECT_EQ(text(item.typeList()), "File,Bitmap");
  item.addType("Icon");
  EXPECT_EQ(text(item.typeList()), "File,Bitmap,Icon");
  // Removing a type that isn't in the list leaves it as it was.
  item.removeType("Unknown");
  EXPECT_EQ(text(item.typeList()), "File,Bitmap,Icon");
  // The comma goes with the entry, so no empty entry stays behind.
  item.removeType("Bitmap");
  EXPECT_EQ(text(item.typeList()), "File,Icon");
  item.setTypeList("Bitmap");
  EXPECT_EQ(text(item.primaryType()), "Bitmap");  // no comma: the whole list
  item.removeType("Bitmap");
  EXPECT_EQ(text(item.typeList()), "");
  // With an empty list there is no first entry to replace, and the type becomes the whole list.
  item.setPrimaryType("Text");
  EXPECT_EQ(text(item.typeList()), "Text");
}

TEST_F(ItemTest, PairList)
{
  IDMItem item(static_cast<IDMSourceOperation*>(nullptr), "", 0, 0);
  // An empty list takes the primary pair as it is.
  item.setPrimaryRMF("DRM_OBJECT", "DRF_TEXT");
  EXPECT_EQ(text(item.rmfList()), "<DRM_OBJECT,DRF_TEXT>");
  // The product form is expanded when it is stored: each mechanism is paired with each format,
  // mechanisms in the outer order, so two by two give four pairs.
  item.setRMFList("(A,B)x(1,2)");
  EXPECT_EQ(text(item.rmfList()), "<A,1>,<A,2>,<B,1>,<B,2>");
  EXPECT_EQ(text(item.primaryRMF()), "<A,1>");
  EXPECT_EQ(text(item.primaryMechanism()), "A");
  EXPECT_EQ(text(item.primaryFormat()), "1");
  // The argument expands to <C,2> and <B,2>. The item has the second, and one common pair is
  // enough.
  EXPECT_NE(item.supportsRMFs("(C,B)x(2)"), 0ul);  // the argument is expanded
  EXPECT_EQ(item.supportsRMFs("<C,2>"), 0ul);
  // Mechanisms may be given as a list here: X matches nothing, but B with 2 is in the list.
  EXPECT_NE(item.supportsRMF("X,B", "2"), 0ul);
  // Takes the place of <A,1> alone; the other three pairs keep their order.
  item.setPrimaryRMF("<C,3>");
  EXPECT_EQ(text(item.rmfList()), "<C,3>,<A,2>,<B,1>,<B,2>");
  // An empty pair is ignored and doesn't remove the primary one.
  item.setPrimaryRMF("");
  EXPECT_EQ(text(item.rmfList()), "<C,3>,<A,2>,<B,1>,<B,2>");
  item.removeRMF("A", "2");
  item.removeRMFs("<B,1>");
  EXPECT_EQ(text(item.rmfList()), "<C,3>,<B,2>");
  // One mechanism with two formats adds two pairs, in the order of the formats.
  item.addRMF("D", "4,5");
  EXPECT_EQ(text(item.rmfList()), "<C,3>,<B,2>,<D,4>,<D,5>");
  item.addRMFs("nothing");  // no pairs: nothing added
  EXPECT_EQ(text(item.rmfList()), "<C,3>,<B,2>,<D,4>,<D,5>");
}

// An item class that renders one pair with fewer operations.
class CopyOnlyText : public IDMItem {
public:
  using IDMItem::IDMItem;
  // Narrows the operations for this one pair to copy; for other pairs the item's current
  // operations are returned.
  unsigned long supportedOperationsFor(const IString& rmf) const override
  {
    return text(rmf) == "<DRM_OBJECT,DRF_TEXT>" ? allowCopy : supportedOperations();
  }
};

TEST_F(ItemTest, SelectedPairSetsTheOperationsForIt)
{
  CopyOnlyText item(static_cast<IDMSourceOperation*>(nullptr), "Text", 7, 0);
  // Selecting a pair asks supportedOperationsFor and stores the answer as the item's operations,
  // so the 7 given above shrinks to allowCopy.
  item.setSelectedRMF("<DRM_OBJECT,DRF_TEXT>");
  EXPECT_EQ(text(item.selectedRMF()), "<DRM_OBJECT,DRF_TEXT>");
  EXPECT_EQ(item.supportedOperations(), IDMItem::allowCopy);
}

// Contents serve as a name only from 1 to 255 bytes and without a zero byte inside. In other cases
// the name is empty, but the contents are still kept whole.
TEST_F(ItemTest, NameFromContents)
{
  struct Case {
    std::string contents;
    bool isName;
  } cases[] = {
      {"", false},
      {"a", true},
      {std::string(255, 'x'), true},
      {std::string(256, 'x'), false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    IDMItem item(static_cast<IDMSourceOperation*>(nullptr), "", 0, 0);
    // Passing the size keeps the zero byte within "a\0b"; built from the pointer alone, the string
    // would end after the "a".
    EXPECT_TRUE(item.setContents(IString(c.contents.data(), static_cast<unsigned>(c.contents.size()))));
    EXPECT_EQ(item.contentsSize(), c.contents.size());
    EXPECT_EQ(text(item.nameFromContents()), c.isName ? c.contents : "");
  }
}

// ---- The record ----

TEST_F(ItemTest, FillDragItemWritesTheItemThroughItsAccessors)
{
  // Held for the whole test, since the item added below belongs to this operation.
  IDMSourceOperation::Handle operation = sourceOperation();
  IDMItem::Handle added = sourceItem("Plain Text,Text", IDMItem::allowCopy | IDMItem::allowMove,
                                     IDMItem::controlGroup);
  IDMItem& item = *added;
  item.setRMFList("<A,1>,<A,2>,<B,1>,<B,2>");
  item.setContainerName("C:\\");
  item.setSourceName("source.txt");
  // No target name: its handle is 0.
  DRAGITEM record = {};
  item.fillDragItem(&record);
  EXPECT_EQ(record.hwndItem, source->handle());
  // The item's own address serves as its id. Both the write-through to the record and the search
  // for a source item rest on this.
  EXPECT_EQ(record.ulItemID, reinterpret_cast<std::uintptr_t>(&item));
  EXPECT_EQ(text(IDMItem::stringFromHandle(record.hstrType)), "Plain Text,Text");
  // The four stored pairs are folded back into the shorter product form for the record; the target
  // form expands them again.
  EXPECT_EQ(text(IDMItem::stringFromHandle(record.hstrRMF)), "(A,B)x(1,2)");
  EXPECT_EQ(text(IDMItem::stringFromHandle(record.hstrContainerName)), "C:\\");
  EXPECT_EQ(text(IDMItem::stringFromHandle(record.hstrSourceName)), "source.txt");
  EXPECT_EQ(record.hstrTargetName, 0u);
  EXPECT_EQ(record.fsControl, 0x04);
  EXPECT_EQ(record.fsSupportedOps, 0x03);
  // The fill made these string handles, and nothing else here deletes them; the same holds for the
  // other tests that fill a record.
  dragfix::deleteHandles(record);
}

// Offsets and words are cut to 16 bits; an overriding accessor decides what
// the record gets.
class FarItem : public IDMItem {
public:
  using IDMItem::IDMItem;
  IPoint offset() const override { return IPoint(70000, -70000); }
  unsigned long controlFlags() const override { return 0x10021; }
  IString typeList() const override { return "Far"; }
};

TEST_F(ItemTest, FillDragItemCutsOffsetsAndWords)
{
  // "Near" must not reach the record, because the fill asks the overriding typeList and gets
  // "Far". The operations 0x10004 are stored as given and cut only in the record.
  FarItem item(static_cast<IDMSourceOperation*>(nullptr), "Near", 0x10004, 0);
  DRAGITEM record = {};
  item.fillDragItem(&record);
  EXPECT_EQ(record.cxOffset, static_cast<SHORT>(70000 & 0xFFFF));
  // 70000 becomes 4464 and -70000 becomes -4464: the low 16 bits are kept, not the nearest value
  // that fits.
  EXPECT_EQ(record.cyOffset, static_cast<SHORT>(-70000 & 0xFFFF));
  // 0x10021 loses its bit above the 16 and leaves 0x21.
  EXPECT_EQ(record.fsControl, 0x21);
  EXPECT_EQ(record.fsSupportedOps, 0x04);
  EXPECT_EQ(text(IDMItem::stringFromHandle(record.hstrType)), "Far");
  dragfix::deleteHandles(record);
}

// Which changes reach the record: flags and operations whenever the record
// is the item's own, texts only for an item of a source operation.
TEST_F(ItemTest, WriteThroughGate)
{
  IDMSourceOperation::Handle operation = sourceOperation();
  // The record counts as the item's own when it is attached and its id is the item's address.
  // Flags, operations and the window need only that; the texts need a source operation as well.
  struct Case {
    const char* name;
    bool withOperation;
    bool attached;
    bool ownId;
    bool flagsWritten;
    bool textsWritten;
  } cases[] = {
      {"source item before the drag", true, false, false, false, false},
      {"source item with its record", true, true, true, true, true},
      {"source item, record of another item", true, true, false, false, false},
      {"item without operation, own record", false, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDMItem::Handle item = c.withOperation
                               ? sourceItem("Text")
                               : IDMItem::Handle(new IDMItem(nullptr, "Text", 0, 0));
    DRAGITEM record = {};
    item->fillDragItem(&record);
    // An id that isn't the item's address stands for a record that belongs to another item, even
    // though it is attached below.
    if (!c.ownId)
      record.ulItemID = 0x1234;
    if (c.attached)
      item->setDragItem(&record);
    // Taken after the fill and before the setters, so it holds what an untouched record must still
    // show.
    DRAGITEM before = record;
    // The group flag is 0x04 in the control word and link is 4 in the operations, hence the same
    // number in both checks.
    item->setGroupItem().setAllowsLink();
    item->setTypeList("Bitmap").setRMFList("<A,1>").setTargetName("target");
    item->setSourceWindowHandle(IWindowHandle(0x777));
    EXPECT_EQ(record.fsControl, c.flagsWritten ? 0x04 : before.fsControl);
    EXPECT_EQ(record.fsSupportedOps, c.flagsWritten ? 0x04 : before.fsSupportedOps);
    EXPECT_EQ(record.hwndItem, c.flagsWritten ? 0x777u : before.hwndItem);
    EXPECT_EQ(text(IDMItem::stringFromHandle(record.hstrType)), c.textsWritten ? "Bitmap" : "Text");
    // The item had no pairs when the record was filled, so an untouched record gives an empty
    // string here.
    EXPECT_EQ(text(IDMItem::stringFromHandle(record.hstrRMF)), c.textsWritten ? "<A,1>" : "");
    EXPECT_EQ(text(IDMItem::stringFromHandle(record.hstrTargetName)),
              c.textsWritten ? "target" : "");
    dragfix::deleteHandles(record);
  }
}

TEST_F(ItemTest, SettersReplaceTheirStringHandles)
{
  IDMSourceOperation::Handle operation = sourceOperation();
  IDMItem::Handle item = sourceItem("Text", 0, 0);
  // All five texts are set before the fill, so the record starts with five live handles and each
  // setter in the loop has an old one to replace.
  item->setRMFList("<A,1>").setSourceName("a").setContainerName("b").setTargetName("c");
  DRAGITEM record = {};
  item->fillDragItem(&record);
  item->setDragItem(&record);
  // The count to hold: a setter that made a new handle without deleting the old one would raise it
  // in every round.
  ULONG handles = nexa::sim::liveStrHandleCount();
  for (int i = 0; i < 200; ++i) {
    IString n(i);
    item->setTypeList(n).addType("x").setPrimaryType("y").removeType("x");
    item->setRMFList("(A,B)x(" + n + ")").addRMF("C", n).setPrimaryRMF("<D,1>").removeRMF("C", n);
    item->setContainerName(n).setSourceName(n).setTargetName(n);
  }
  EXPECT_EQ(nexa::sim::liveStrHandleCount(), handles);
  // In the last round the pairs start as <A,199>,<B,199>. <C,199> is added, <D,1> takes the first
  // place, and removing <C,199> leaves these two.
  EXPECT_EQ(text(IDMItem::stringFromHandle(record.hstrRMF)), "<D,1>,<B,199>");
  EXPECT_EQ(text(IDMItem::stringFromHandle(record.hstrTargetName)), "199");
  dragfix::deleteHandles(record);
  // The five are the type, the pairs and the container, source and target names.
  EXPECT_EQ(nexa::sim::liveStrHandleCount(), handles - 5);
}

TEST_F(ItemTest, StringHandles)
{
  // An empty text gets no handle at all, so a record field of 0 means an empty string.
  EXPECT_EQ(IDMItem::handleFromString("").handleValue(), 0ul);
  IStringHandle first = IDMItem::handleFromString("name");
  IStringHandle second = IDMItem::handleFromString("name");
  // The same text gives a new handle each time, so deleting one doesn't take the other's name
  // away.
  EXPECT_NE(first.handleValue(), second.handleValue());
  EXPECT_EQ(text(IDMItem::stringFromHandle(first)), "name");
  EXPECT_EQ(text(IDMItem::stringFromHandle(0x7FFFFFF0)), "");  // unknown
  EXPECT_EQ(text(IDMItem::stringFromHandle(0)), "");
  std::string longName(300, 'n');
  IStringHandle longHandle = IDMItem::handleFromString(longName.c_str());
  EXPECT_EQ(text(IDMItem::stringFromHandle(longHandle)), longName) << "whole, past 255 bytes";

  HSTR field = first;
  // Deletes the handle the field held and stores the new one; the caller must not use the old one
  // after this.
  IDMItem::setHSTR(field, second);
  EXPECT_EQ(field, second.handleValue());
  EXPECT_EQ(text(IDMItem::stringFromHandle(first)), "");  // the replaced one is gone
  // Replacing a handle that names nothing: the field holds the new one.
  HSTR stale = first;
  // The failed delete is reported as an error, yet the field already holds the new handle, so a
  // caller that catches the error isn't left with the stale one.
  evtfix::expectNamedError<IAccessError>([&] { IDMItem::setHSTR(stale, longHandle); },
                                         "DrgDeleteStrHandle");
  EXPECT_EQ(stale, longHandle.handleValue());
  // The first handle is already gone; these two are still live and are deleted by hand.
  DrgDeleteStrHandle(second);
  DrgDeleteStrHandle(longHandle);
}

// ---- Copies ----

TEST_F(ItemTest, CopiesShareImageAndRecordAndCountTheOperation)
{
  IDMSourceOperation::Handle operation = sourceOperation();
  IDMItem::Handle added = sourceItem("Text", 1);
  IDMItem& original = *added;
  // Counted after the item was added, so the differences below come from the copies alone.
  long uses = operation->useCount();
  DRAGITEM record = {};
  original.setDragItem(&record);
  original.image().setStyle(IDMImage::pointerImage);
  {
    IDMItem copy(original);
    EXPECT_EQ(operation->useCount(), uses + 1);
    // The very same image object and not an equal one, so a style set through one item shows in
    // the other.
    EXPECT_EQ(&copy.image(), &original.image());
    EXPECT_EQ(copy.dragItem(), &record);
    // The copy starts its own use count; the count of the original isn't copied with the other
    // fields.
    EXPECT_EQ(copy.useCount(), 1);
    IDMItem other(static_cast<IDMSourceOperation*>(nullptr), "", 0, 0);
    other = copy;
    EXPECT_EQ(operation->useCount(), uses + 2);
    // Assigning an item without an operation lets go of the one held before, which takes the count
    // from two extra uses back to one.
    other = IDMItem(static_cast<IDMSourceOperation*>(nullptr), "", 0, 0);
    EXPECT_EQ(operation->useCount(), uses + 1);
  }
  EXPECT_EQ(operation->useCount(), uses);
  // The image outlives the copies with the original.
  EXPECT_EQ(original.image().style(), IDMImage::pointerImage);

  IDMItem::Handle empty;
  // Copying through an empty handle is reported as an error and not followed.
  evtfix::expectLibraryError([&] { IDMItem copy(empty); }, 58);
}

// ---- The target form ----

TEST_F(ItemTest, TargetFormFromAHandBuiltRecord)
{
  DRAGITEM record = {};
  record.hwndItem = source->handle();
  // An id that is no item's address: the target form must be built from the other fields without
  // following it.
  record.ulItemID = 0xDEADBEEF;
  record.hstrType = DrgAddStrHandle("Plain Text,Text");
  // Product form and single pair mixed in one string; it expands to <A,1>,<B,1>,<C,2>, in the
  // order written.
  record.hstrRMF = DrgAddStrHandle("(A,B)x(1),<C,2>");
  record.hstrContainerName = DrgAddStrHandle("C:\\");
  record.hstrSourceName = 0x7FFFFFF1;  // unknown
  record.hstrTargetName = 0;
  record.cxOffset = -5;
  record.cyOffset = 7;
  record.fsControl = 0x21;
  record.fsSupportedOps = 0x05;
  // Kept for the byte comparison after the setters have run.
  DRAGITEM before = record;
  IDMTargetOperation* noOperation = nullptr;
  IDMItem item(noOperation, &record);
  EXPECT_EQ(item.dragItem(), &record);
  EXPECT_EQ(item.sourceOperation(), nullptr);
  EXPECT_EQ(item.sourceWindowHandle(), source->handle());
  EXPECT_EQ(text(item.typeList()), "Plain Text,Text");
  EXPECT_EQ(text(item.rmfList()), "<A,1>,<B,1>,<C,2>");
  EXPECT_EQ(text(item.containerName()), "C:\\");
  EXPECT_EQ(text(item.sourceName()), "");
  EXPECT_EQ(text(item.targetName()), "");
  EXPECT_EQ(item.offset(), IPoint(-5, 7));
  EXPECT_EQ(item.controlFlags(), 0x21ul);
  EXPECT_EQ(item.supportedOperations(), 0x05ul);
  EXPECT_EQ(text(item.contents()), "");
  EXPECT_EQ(item.object(), nullptr);
  // Never written to.
  item.setAllowsMove().setTypeList("x").setSourceName("y");
  // The setters changed the item alone: the record's id isn't this item's address, so the record
  // isn't its own.
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
  dragfix::deleteHandles(record);
}

// Every string of a record reaches the target whole, however long: a legal
// path of 258 bytes must not arrive as another, shorter path.
TEST_F(ItemTest, EveryStringOfARecordArrivesWhole)
{
  // 3 bytes for the drive, 249 letters and 6 for the file name make 258, just past what a buffer
  // of 256 bytes can hold.
  const std::string path = "C:\\" + std::string(249, 'd') + "\\a.txt";  // 258 bytes
  const std::string folder = "C:\\" + std::string(300, 'f') + "\\";
  const std::string types = "Plain Text," + std::string(290, 'T');
  // A long format name inside a pair, so that the expansion of the pairs is tested past 255 bytes
  // as well.
  const std::string format = "DRF_" + std::string(280, 'X');
  // Guards the arithmetic above: a shorter path would fit the buffer and prove nothing.
  ASSERT_EQ(path.size(), 258u);
  DRAGITEM record = {};
  record.hwndItem = source->handle();
  record.hstrType = DrgAddStrHandle(types.c_str());
  record.hstrRMF = DrgAddStrHandle(("<DRM_NEXAFILE," + format + ">").c_str());
  record.hstrContainerName = DrgAddStrHandle(folder.c_str());
  record.hstrSourceName = DrgAddStrHandle(path.c_str());
  record.hstrTargetName = DrgAddStrHandle((path + ".bak").c_str());
  IDMTargetOperation* noOperation = nullptr;
  IDMItem item(noOperation, &record);
  EXPECT_EQ(text(item.typeList()), types);
  EXPECT_EQ(text(item.rmfList()), "<DRM_NEXAFILE," + format + ">");
  EXPECT_EQ(text(item.containerName()), folder);
  EXPECT_EQ(text(item.sourceName()), path);
  EXPECT_EQ(text(item.targetName()), path + ".bak");
  dragfix::deleteHandles(record);
}

}  // namespace

// ---- Items of this process ----

namespace {

class LiveItemTest : public dragfix::DragTest {};

TEST_F(LiveItemTest, OnlyALiveSourceItemWithItsOwnRecordIsFound)
{
  IDMSourceOperation::Handle operation = sourceOperation();
  IDMItem::Handle item = sourceItem("Text", 0, 0);
  DRAGITEM record = {};
  item->fillDragItem(&record);
  std::uintptr_t id = record.ulItemID;
  // The record already carries the right id, but the item doesn't know the record until
  // setDragItem is called.
  EXPECT_FALSE(IDMItem::sourceItemWithId(id));  // not attached yet
  item->setDragItem(&record);
  // The handle returned by the search holds a use of its own, which is given back when the block
  // ends.
  long uses = item->useCount();
  {
    IDMItem::Handle found = IDMItem::sourceItemWithId(id);
    EXPECT_EQ(found.valueOf(), item.valueOf());
    EXPECT_EQ(item->useCount(), uses + 1);
    EXPECT_EQ(IDMItem::sourceItemOf(&record).valueOf(), item.valueOf());
  }
  EXPECT_EQ(item->useCount(), uses);

  // A copy shares the record, which is not its own.
  IDMItem::Handle copy(new IDMItem(*item));
  // The shared record's id is the address of the original, so the copy isn't found under its own
  // address.
  EXPECT_FALSE(IDMItem::sourceItemWithId(reinterpret_cast<std::uintptr_t>(copy.valueOf())));
  // Another record with the same id is not the item's.
  DRAGITEM forged = record;
  EXPECT_FALSE(IDMItem::sourceItemOf(&forged));
  EXPECT_FALSE(IDMItem::sourceItemOf(nullptr));

  // Ids that name nothing of ours are refused without being read.
  int notAnItem = 0;
  // Besides plain numbers the list has addresses that can be read but aren't items: a local int,
  // the operation, and a place 8 bytes into the live item. Only an exact match may be found.
  std::uintptr_t poisoned[] = {0, 1, 0xDEADBEEF, ~std::uintptr_t{0},
                               reinterpret_cast<std::uintptr_t>(&notAnItem),
                               reinterpret_cast<std::uintptr_t>(operation.valueOf()), id + 8};
  for (std::uintptr_t bad : poisoned)
    EXPECT_FALSE(IDMItem::sourceItemWithId(bad)) << std::hex << bad;

  // Gone with the item.
  copy = IDMItem::Handle();
  // The operation and this test each hold a use, so both have to let go before the item is
  // destroyed.
  sourceOperation()->removeItem(item);
  item = IDMItem::Handle();
  // The old id is still in the record at this point; it must find nothing once its item is gone.
  EXPECT_FALSE(IDMItem::sourceItemWithId(id));
  dragfix::deleteHandles(record);
}

// A target item from a record: the source item behind it only when both
// sides are this process and the record is that item's own.
TEST_F(LiveItemTest, SourceItemForATargetItem)
{
  IDMSourceOperation::Handle operation = sourceOperation();
  IDMItem::Handle ourItem = sourceItem("Text", 0, 0);
  EXPECT_FALSE(IDMItem::sourceItemFor(ourItem));  // a source item has none

  dragfix::DragInfo own(1);
  // The item's own record lies inside the drag information here, so the target operation reads the
  // very record that the item is attached to.
  ourItem->fillDragItem(own.item(0));
  ourItem->setDragItem(own.item(0));
  IWindow& target = makeWindow(HWND_DESKTOP, 300, 0, 100, 100);
  target.setItemProvider(&provider);
  {
    IDMTargetOperation::Handle drop = dragfix::targetOperation(target, own.info);
    ASSERT_EQ(drop->numberOfItems(), 1ul);
    // The operation counts its items from 1, while the drag information counts its records from 0.
    EXPECT_EQ(IDMItem::sourceItemFor(drop->item(1)).valueOf(), ourItem.valueOf());
  }
  // The same id in another record of this process names no item of ours.
  dragfix::DragInfo copied(1);
  *copied.item(0) = *own.item(0);
  {
    IDMTargetOperation::Handle drop = dragfix::targetOperation(target, copied.info);
    EXPECT_FALSE(IDMItem::sourceItemFor(drop->item(1)));
  }
  // Detached before the strings are deleted, so the item no longer points at a record whose
  // handles are gone.
  ourItem->setDragItem(nullptr);
  dragfix::deleteHandles(*own.item(0));
  IDMItem::Handle empty;
  evtfix::expectLibraryError([&] { IDMItem::sourceItemFor(empty); }, 58);
}

// A peer process's drag with poisoned item ids and string handles that name
// nothing: the items are rebuilt with empty names, and none is taken for an
// item of ours.
TEST_F(LiveItemTest, PeerRecordsArePlainData)
{
  dragfix::Peer peer;
  IDMSourceOperation::Handle operation = sourceOperation();
  IDMItem::Handle ours = sourceItem("Text", 0, 0);
  DRAGITEM ourRecord = {};
  ours->fillDragItem(&ourRecord);
  // Attached so that our item can really be found by its address; otherwise the first poisoned id
  // would be refused for the wrong reason.
  ours->setDragItem(&ourRecord);

  // The first id is the address of a live item of ours, the hardest of the four; the last is the
  // address of its record.
  std::uintptr_t poisoned[] = {reinterpret_cast<std::uintptr_t>(ours.valueOf()), 0xDEADBEEF, 0,
                               reinterpret_cast<std::uintptr_t>(&ourRecord)};
  const unsigned count = sizeof poisoned / sizeof poisoned[0];
  // The drag information is made by the peer, so its records don't count as this process's own.
  DRAGINFO* info = peer.dragInfo(count);
  for (unsigned i = 0; i < count; ++i) {
    DRAGITEM record = {};
    record.hwndItem = peer.window;
    record.ulItemID = poisoned[i];
    record.hstrType = 0x7FFFFF00 + i;  // names nothing
    record.hstrRMF = 0x7FFFFF10 + i;
    record.hstrSourceName = 0x7FFFFF20 + i;
    record.fsSupportedOps = IDMItem::allowCopy;
    peer.setItem(info, record, i);
  }
  IWindow& target = makeWindow(HWND_DESKTOP, 300, 0, 100, 100);
  target.setItemProvider(&provider);
  {
    IDMTargetOperation::Handle drop = dragfix::targetOperation(target, info);
    // Stops here if records were dropped, because the loop asks for the items by number.
    ASSERT_EQ(drop->numberOfItems(), static_cast<unsigned long>(count));
    for (unsigned i = 1; i <= count; ++i) {
      IDMItem::Handle item = drop->item(i);
      EXPECT_EQ(text(item->typeList()), "");
      EXPECT_EQ(text(item->rmfList()), "");
      EXPECT_EQ(text(item->sourceName()), "");
      // The window and the operations come from the record unchanged, even though each name in it
      // is unknown.
      EXPECT_EQ(item->sourceWindowHandle(), peer.window);
      EXPECT_EQ(item->supportedOperations(), IDMItem::allowCopy);
      // Holds for the first item too: its id matches our live item, but the drag comes from
      // another process and the record isn't the attached one.
      EXPECT_FALSE(IDMItem::sourceItemFor(item));
      EXPECT_FALSE(IDMItem::sourceItemOf(item->dragItem()));
    }
  }
  // The target operation's access is released.
  EXPECT_EQ(nexa::sim::draginfoUses(info, IApplication::currentId().handleValue()), 0u);
  // A handle left over from the searches above would show here as a third use.
  EXPECT_EQ(ours->useCount(), 2);  // this test's handle and the operation's
  // The record is a local of this test, so the item is detached before its strings and then the
  // record itself go away.
  ours->setDragItem(nullptr);
  dragfix::deleteHandles(ourRecord);
}

}  // namespace
