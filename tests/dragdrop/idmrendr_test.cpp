// Renderers: their types and pairs, the shared defaults, the choice of a pair
// and an operation at the target, and the shared-memory transfer, whose
// block addresses and sizes come from another process and are checked
// before anything is written, read or released.
#include "opsfix.hpp"
#include "evtfix.hpp"

#include <idmoper.hpp>
#include <idmprov.hpp>
#include <idmrendr.hpp>
#include <iexcept.hpp>
#include <ihandler.hpp>

#include <cstring>
#include <memory>
#include <string>

using namespace opsfix;

namespace {

// The format naming this process. A target accepts it in a pair, while the same mechanism with
// another process's number is refused.
IString process()
{
  return IDMItem::processFormat();
}

// A shared block of `size` bytes that process `owner` allocates, optionally
// giving `access` to this process. Freed by every holder at the end.
class Block {
public:
  // An access of 0 leaves the block unknown to this process. When the owner is this process there
  // is nothing to give, since the allocation already grants access.
  Block(ULONG size, PID owner, ULONG access) : owner(owner)
  {
    {
      // Calls made while this object lives count as the owner's, so the block belongs to that
      // process. The inner braces end the role before the constructor returns.
      nexa::sim::ActingAs as(owner);
      EXPECT_EQ(DosAllocSharedMem(&base, nullptr, size, PAG_READ | PAG_WRITE | PAG_COMMIT |
                                                          OBJ_GIVEABLE),
                NO_ERROR);
      if (access && owner != ownProcess()) {
        EXPECT_EQ(DosGiveSharedMem(base, ownProcess(), access), NO_ERROR);
      }
    }
  }
  // Asks for access before freeing, because the code under test may have freed the block for one
  // holder already. If owner and this process are the same, the list names it twice, and the
  // second pass finds no access left.
  ~Block()
  {
    for (PID pid : {owner, ownProcess()}) {
      if (nexa::sim::sharedBlockAccess(base, pid)) {
        nexa::sim::ActingAs as(pid);
        DosFreeMem(base);
      }
    }
  }
  // The destructor frees the block, so a copy would free it a second time.
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  // The simulation lets the bytes be looked at whatever access is recorded, so a test can check a
  // block that was not given to this process.
  char* bytes() const { return static_cast<char*>(base); }
  std::uintptr_t address() const { return reinterpret_cast<std::uintptr_t>(base); }
  // Zero means that this process does not hold the block, either because it was not given or
  // because it has been freed.
  ULONG ourAccess() const { return nexa::sim::sharedBlockAccess(base, ownProcess()); }

  PID owner;
  void* base = nullptr;
};

// Adds a second, simulated process with a window of its own, so that a transfer can have its other
// end outside this process.
class RendererTest : public DragTest {
protected:
  void SetUp() override
  {
    DragTest::SetUp();
    peer = nexa::sim::startProcess();
    // The window is created in the peer's role so that it belongs to the peer.
    nexa::sim::ActingAs as(peer);
    peerWindow = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 400, 0, 50, 50, 0, HWND_TOP, 0,
                                 nullptr, nullptr);
    ASSERT_NE(peerWindow, 0u);
  }
  // Undoes the set-up in reverse: the window goes in the peer's role while the peer still exists,
  // then the process, then the base fixture.
  void TearDown() override
  {
    {
      nexa::sim::ActingAs as(peer);
      WinDestroyWindow(peerWindow);
    }
    nexa::sim::endProcess(peer);
    DragTest::TearDown();
  }

  PID peer = 0;
  HWND peerWindow = 0;
};

// ---- Types, pairs and defaults ---------------------------------------------------------

TEST(RendererPairs, ConstructorsKeepTypesAndExpandPairs)
{
  IDMRenderer plain;
  EXPECT_EQ(plain.supportedTypes(), IString("Any"));
  EXPECT_EQ(plain.supportedRMFs(), IString(""));

  // The short form is a product of mechanisms and formats: two mechanisms times one format are
  // stored as two pairs. The types stay as written, blank included.
  IDMRenderer given("(DRM_A,DRM_B)x(DRF_X)", "Text, Bitmap");
  EXPECT_EQ(given.supportedTypes(), IString("Text, Bitmap")) << "types stored as given";
  EXPECT_EQ(given.supportedRMFs(), IString("<DRM_A,DRF_X>,<DRM_B,DRF_X>"));
  // The setters return the renderer, so they chain, and they replace the earlier values instead of
  // adding to them.
  given.setSupportedRMFs("<DRM_C,DRF_Y>").setSupportedTypes("Icon");
  EXPECT_EQ(given.supportedRMFs(), IString("<DRM_C,DRF_Y>"));
  EXPECT_EQ(given.supportedTypes(), IString("Icon"));

  IDMTargetRenderer target("<DRM_C,DRF_Y>", "Icon");
  EXPECT_EQ(target.supportedRMFs(), IString("<DRM_C,DRF_Y>"));
  EXPECT_EQ(target.dragTransfer(), nullptr);
}

TEST(RendererPairs, DefaultConstructorsOfferTheLibrarysPairs)
{
  const std::string p = text(process());
  // The lists are compared as whole strings, so the order of the pairs is checked too. The process
  // pair comes first among the library's own.
  const std::string own = "<DRM_KovarUI," + p + ">,<DRM_KovarUI,DRF_TEXT>,<DRM_KovarUI,DRF_SHAREDMEM>";
  const std::string rest = "<DRM_NEXAFILE,DRF_TEXT>,<DRM_OBJECT,DRF_OBJECT>";
  IDMSourceRenderer source;
  EXPECT_EQ(text(source.supportedTypes()), "Any");
  // The source list has the discard and print pairs in the middle; the target list goes without
  // them and is otherwise equal.
  EXPECT_EQ(text(source.supportedRMFs()),
            own + ",<DRM_DISCARD,DRF_UNKNOWN>,<DRM_PRINT,DRF_UNKNOWN>," + rest);
  IDMTargetRenderer target;
  EXPECT_EQ(text(target.supportedTypes()), "Any");
  EXPECT_EQ(text(target.supportedRMFs()), own + "," + rest);
}

TEST(RendererDefaults, SettingNoneGoesBackToTheLibrarysOwn)
{
  IDMSourceRenderer* ownSource = IDMSourceRenderer::defaultRenderer();
  IDMTargetRenderer* ownTarget = IDMTargetRenderer::defaultRenderer();
  ASSERT_NE(ownSource, nullptr);
  ASSERT_NE(ownTarget, nullptr);
  EXPECT_EQ(IDMSourceRenderer::defaultRenderer(), ownSource) << "made once";

  IDMSourceRenderer mySource;
  IDMTargetRenderer myTarget;
  IDMSourceRenderer::setDefaultRenderer(&mySource);
  IDMTargetRenderer::setDefaultRenderer(&myTarget);
  EXPECT_EQ(IDMSourceRenderer::defaultRenderer(), &mySource);
  EXPECT_EQ(IDMTargetRenderer::defaultRenderer(), &myTarget);
  // Goes back to the library's renderers before the two local ones are destroyed.
  IDMSourceRenderer::setDefaultRenderer(nullptr);
  IDMTargetRenderer::setDefaultRenderer(nullptr);
  EXPECT_EQ(IDMSourceRenderer::defaultRenderer(), ownSource) << "the same instance, not deleted";
  EXPECT_EQ(IDMTargetRenderer::defaultRenderer(), ownTarget);
  EXPECT_EQ(ownSource->supportedTypes(), IString("Any"));
}

// ---- Choosing a renderer ------------------------------------------------------------------

TEST(RendererChoice, SourceCanRenderByTypes)
{
  struct Case {
    const char* supported;
    const char* asked;
    bool fits;
  } cases[] = {
      {"Any", "Bitmap", true},
      {"Plain Text", "Text", true},         // the entry occurs in the supported types
      {"Text", "Plain Text", false},
      {"Text", "Bitmap,Text", true},        // any entry
      {"Text", "Bitmap, Text", false},      // blanks are kept: " Text" is not in "Text"
      {"Text, Icon", "Bitmap, Icon", true}, // " Icon" is in "Text, Icon"
      {"Text", "", false},
      {"Bitmap", "Text", false},
  };
  for (const Case& c : cases) {
    // The pairs are left empty, so the types alone decide.
    IDMSourceRenderer renderer("", c.supported);
    EXPECT_EQ(renderer.canRender(c.asked), c.fits) << c.supported << " / " << c.asked;
  }
}

// canRender both answers and acts: it returns an indicator and stores the chosen pair in the item.
// 1 comes with a pair, 3 with an empty selection.
TEST(RendererChoice, TargetCanRenderChoosesTheItemsFirstSupportedPair)
{
  const IString p = process();
  // A process number that is not ours. In the third case this pair is passed over and the item's
  // second one, shared memory, is selected.
  const IString otherProcess = "DRF_PROCESS=999999";
  struct Case {
    const char* itemTypes;
    IString itemPairs;
    const char* rendererTypes;  // 0: the default target renderer's
    unsigned char indicator;
    IString selected;
  } cases[] = {
      {"Text", "<DRM_KovarUI,DRF_TEXT>,<DRM_KovarUI,DRF_SHAREDMEM>", nullptr, 1,
       "<DRM_KovarUI,DRF_TEXT>"},
      {"Text", "<DRM_KovarUI," + otherProcess + ">", nullptr, 3, ""},
      {"Text", "<DRM_KovarUI," + otherProcess + ">,<DRM_KovarUI,DRF_SHAREDMEM>", nullptr, 1,
       "<DRM_KovarUI,DRF_SHAREDMEM>"},
      {"Text", "<DRM_KovarUI," + p + ">", nullptr, 1, "<DRM_KovarUI," + p + ">"},
      {"Text", "<DRM_PRINT,DRF_UNKNOWN>", nullptr, 3, ""},
      {"Text", "<DRM_KovarUI,DRF_TEXT>", "Plain Text", 1, "<DRM_KovarUI,DRF_TEXT>"},
      {"Plain Text", "<DRM_KovarUI,DRF_TEXT>", "Text", 3, ""},
      {"Bitmap,Text", "<DRM_KovarUI,DRF_TEXT>", "Text", 1, "<DRM_KovarUI,DRF_TEXT>"},
  };
  for (const Case& c : cases) {
    // A fresh renderer per case, so that types set for one case do not carry over to the next.
    IDMTargetRenderer renderer;
    if (c.rendererTypes)
      renderer.setSupportedTypes(c.rendererTypes);
    IDMItem::Handle item = looseItem(c.itemTypes, c.itemPairs);
    EXPECT_EQ(renderer.canRender(item), c.indicator) << c.itemTypes << " " << c.itemPairs;
    EXPECT_EQ(item->selectedRMF(), c.selected) << c.itemPairs;
  }
}

// A drag of another process over the target window, rebuilt into a target
// operation of one item; the drop event takes an access that the
// operation gives back.
class TargetItemTest : public RendererTest {
protected:
  // The operation is built from an enter event that points at the peer's drag information, so the
  // drag has to exist first and is let go after the operation in TearDown.
  void SetUp() override
  {
    RendererTest::SetUp();
    IWindow::windowWithHandle(target)->setItemProvider(provider.get());
    // The item id has bits in its upper and lower 32-bit halves, so an id cut to 32 bits on the
    // way would show.
    drag = std::make_unique<PeerDrag>(source, std::vector<std::uintptr_t>{0xDEAD0000DEAD0000u});
    IEvent over = event(target, DM_DRAGOVER, reinterpret_cast<std::uintptr_t>(drag->info));
    IDMTargetEnterEvent enter(over);
    operation = IDMTargetOperation::Handle(new IDMTargetOperation(enter));
    item = operation->item(1);
  }
  // Handles are dropped from the inside out: the item, the operation's remaining items, the
  // operation, then the drag. A test that ended the conversation has emptied the operation
  // already, and the loop then does nothing.
  void TearDown() override
  {
    item = IDMItem::Handle();
    if (operation) {
      while (operation->numberOfItems())
        operation->removeItem(operation->numberOfItems());
      operation = IDMTargetOperation::Handle();
    }
    drag.reset();
    IWindow::windowWithHandle(target)->setItemProvider(nullptr);
    RendererTest::TearDown();
  }

  // Held by pointer: providers and renderers may raise on the way out.
  std::unique_ptr<IDMItemProvider> provider = std::make_unique<IDMItemProvider>();
  std::unique_ptr<PeerDrag> drag;
  IDMTargetOperation::Handle operation;
  IDMItem::Handle item;
};

// A default operation is turned into a concrete one, with move preferred, then copy, then link,
// and written back to the operation. A named operation passes if the item allows it. On refusal
// the operation keeps its value.
TEST_F(TargetItemTest, CheckOperationTable)
{
  const unsigned long copy = IDMItem::allowCopy, move = IDMItem::allowMove,
                      link = IDMItem::allowLink;
  struct Case {
    // operation is what the target operation holds before the call and after what it holds then.
    // For example, default with copy and link allowed becomes copy.
    unsigned long operation;
    unsigned long supported;
    bool answer;
    unsigned long after;
  } cases[] = {
      {IDMOperation::operationDefault, copy | move, true, IDMOperation::operationMove},
      {IDMOperation::operationDefault, copy | link, true, IDMOperation::operationCopy},
      {IDMOperation::operationDefault, link, true, IDMOperation::operationLink},
      {IDMOperation::operationDefault, 0, false, IDMOperation::operationDefault},
      {IDMOperation::operationUnknown, copy | move | link, false, IDMOperation::operationUnknown},
      {0xC000, copy | move | link, false, 0xC000},
      {IDMOperation::operationCopy, copy, true, IDMOperation::operationCopy},
      {IDMOperation::operationCopy, move | link, false, IDMOperation::operationCopy},
      {IDMOperation::operationMove, move, true, IDMOperation::operationMove},
      {IDMOperation::operationMove, copy, false, IDMOperation::operationMove},
      {IDMOperation::operationLink, link, true, IDMOperation::operationLink},
      {IDMOperation::operationLink, copy | move, false, IDMOperation::operationLink},
      {0x30, copy | move | link, false, 0x30},
  };
  IDMTargetRenderer renderer;
  for (const Case& c : cases) {
    // Set anew in each case, because a successful check may have rewritten it. The three
    // permissions are likewise set on or off, since the same item is reused.
    operation->setOperation(c.operation);
    item->setAllowsCopy((c.supported & copy) != 0);
    item->setAllowsMove((c.supported & move) != 0);
    item->setAllowsLink((c.supported & link) != 0);
    EXPECT_EQ(renderer.checkOperation(item), c.answer) << std::hex << c.operation << " " << c.supported;
    EXPECT_EQ(operation->operation(), c.after) << std::hex << c.operation;
  }
  // The permitted operation is looked up through the item's target operation, so an item without
  // one is refused.
  EXPECT_FALSE(renderer.checkOperation(looseItem("Text", "")))
      << "an item of no target operation";
}

// ---- The source's copy into the target's block ---------------------------------------------

// One item of ours with the contents given, and a render message for it
// whose transfer names the block and the target window.
class SourceCopyTest : public RendererTest {
protected:
  void SetUp() override
  {
    RendererTest::SetUp();
    drag = std::make_unique<AttachedDrag>(source, 1);
    // Five characters, so a block needs six bytes with the closing zero byte.
    drag->item(1)->setContents("hello");
  }
  void TearDown() override
  {
    drag.reset();
    RendererTest::TearDown();
  }
  // Copies through a render event; the transfer's string handle is deleted.
  bool copy(std::uintptr_t block, HWND targetWindow)
  {
    DRAGTRANSFER transfer = transferFor(drag->record(0), targetWindow, "<DRM_KovarUI,DRF_SHAREDMEM>");
    // In a render message this field carries the block's address; in a render-prepare message the
    // same field carries the size.
    transfer.ulTargetInfo = block;
    IEvent message = event(source, DM_RENDER, reinterpret_cast<std::uintptr_t>(&transfer));
    IDMSourceRenderEvent render(message);
    // Called directly instead of through sourceRender, so that the answer itself can be checked.
    const bool copied = renderer.copyToSharedMemory(render);
    // The transfer is a local record, but its string handle is not released with it.
    DrgDeleteStrHandle(transfer.hstrSelectedRMF);
    return copied;
  }

  std::unique_ptr<AttachedDrag> drag;
  std::unique_ptr<IDMSourceRenderer> owned = std::make_unique<IDMSourceRenderer>();
  // Declared after owned because it is initialised from it; members are initialised in the order
  // of their declaration.
  IDMSourceRenderer& renderer = *owned;
};

TEST_F(SourceCopyTest, CopiesContentsAndZeroByteThenLetsAnotherProcessKeepTheBlock)
{
  // Exactly the size needed: five characters and the zero byte fill the six bytes.
  Block block(6, peer, PAG_READ | PAG_WRITE);
  // Filled with a visible character first, so the zero byte at the end has to come from the copy.
  std::memset(block.bytes(), 'x', 6);
  EXPECT_TRUE(copy(block.address(), peerWindow));
  EXPECT_EQ(std::string(block.bytes(), 6), std::string("hello\0", 6));
  EXPECT_EQ(block.ourAccess(), 0u) << "our access given back";
  EXPECT_NE(nexa::sim::sharedBlockAccess(block.base, peer), 0u);
}

// Owner and target are the same process here, so there is a single access to the block and it has
// to survive the copy.
TEST_F(SourceCopyTest, InOneProcessTheBlockStaysForTheTarget)
{
  Block block(10, ownProcess(), 0);
  EXPECT_TRUE(copy(block.address(), target));
  EXPECT_STREQ(block.bytes(), "hello");
  EXPECT_NE(block.ourAccess(), 0u) << "freeing would drop the block before the target reads it";
}

// A refusal has two sides: nothing is written, and the access this process had stays as it was.
TEST_F(SourceCopyTest, RefusesBlocksItMayNotWriteOrThatAreTooSmall)
{
  Block readOnly(16, peer, PAG_READ);
  Block notGiven(16, peer, 0);
  // Room for the five characters but not for the zero byte after them.
  Block tooSmall(5, peer, PAG_READ | PAG_WRITE);
  Block large(16, peer, PAG_READ | PAG_WRITE);
  struct Case {
    const char* what;
    const Block* block;
    std::uintptr_t address;
  } cases[] = {
      {"read only", &readOnly, readOnly.address()},
      {"not ours", &notGiven, notGiven.address()},
      {"no room for the zero byte", &tooSmall, tooSmall.address()},
      {"inside a block", &large, large.address() + 1},
      {"no block", nullptr, reinterpret_cast<std::uintptr_t>(nowhere<char>())},
      {"null", nullptr, 0},
  };
  for (const Case& c : cases) {
    // Taken before the copy and compared afterwards. It is 0 for the block that was not given, so
    // an unchanged value is checked there as well.
    const ULONG access = c.block ? c.block->ourAccess() : 0;
    EXPECT_FALSE(copy(c.address, peerWindow)) << c.what;
    if (c.block) {
      // New blocks hold zero bytes, so five zeros mean untouched. Five is the size of the smallest
      // block in the table.
      EXPECT_EQ(std::string(c.block->bytes(), 5), std::string(5, '\0')) << c.what << ": written";
      EXPECT_EQ(c.block->ourAccess(), access) << c.what << ": freed";
    }
  }
}

// The library's own mechanism with a format other than shared memory raises 155; a mechanism that
// is not rendered here raises 156. A failed copy raises nothing and is reported through the
// event's result.
TEST_F(SourceCopyTest, RenderChecksTheMechanismAndRefusesAFailedCopy)
{
  struct Case {
    const char* pair;
    unsigned long error;
  } cases[] = {
      {"<DRM_KovarUI,DRF_TEXT>", 155},
      {"<DRM_OBJECT,DRF_OBJECT>", 156},
      {"<DRM_DISCARD,DRF_UNKNOWN>", 156},
  };
  for (const Case& c : cases) {
    DRAGTRANSFER transfer = transferFor(drag->record(0), peerWindow, c.pair);
    IEvent message = event(source, DM_RENDER, reinterpret_cast<std::uintptr_t>(&transfer));
    IDMSourceRenderEvent render(message);
    evtfix::expectLibraryError([&] { renderer.sourceRender(render); }, c.error, "idmrendr",
                               "IDMSourceRenderer::sourceRender(IDMSourceRenderEvent&)");
    DrgDeleteStrHandle(transfer.hstrSelectedRMF);
  }

  // A block that is not ours: nothing written, the answer 0, and the
  // transfer access released all the same.
  const ULONG transfers = nexa::sim::liveDragtransferCount();
  // Allocated through the system instead of on the stack, because sourceRender releases this
  // transfer and the live count has to come back to its earlier value.
  DRAGTRANSFER* transfer = DrgAllocDragtransfer(1);
  ASSERT_NE(transfer, nullptr);
  *transfer = transferFor(drag->record(0), peerWindow, "<DRM_KovarUI,DRF_SHAREDMEM>");
  Block notGiven(16, peer, 0);
  transfer->ulTargetInfo = notGiven.address();
  // Saved now, since the record must not be read once the renderer has released it.
  const HSTR pair = transfer->hstrSelectedRMF;
  IEvent message = event(source, DM_RENDER, reinterpret_cast<std::uintptr_t>(transfer));
  IDMSourceRenderEvent render(message);
  // Preset to 1, so that the 0 found afterwards must have been written by the renderer.
  render.setResult(1);
  renderer.sourceRender(render);
  EXPECT_EQ(render.result().asULong(), 0u);
  EXPECT_EQ(nexa::sim::liveDragtransferCount(), transfers) << "the transfer is released";
  EXPECT_EQ(notGiven.bytes()[0], '\0');
  DrgDeleteStrHandle(pair);
}

// The size put into the transfer is the length plus one: 6 for "hello" and 1 for empty contents.
// It is therefore not 0 even when there is nothing to send, a size the target refuses.
TEST_F(SourceCopyTest, PrepareAnnouncesContentsLengthAndZeroByte)
{
  for (const char* contents : {"hello", ""}) {
    drag->item(1)->setContents(contents);
    DRAGTRANSFER transfer = transferFor(drag->record(0), peerWindow, "<DRM_KovarUI,DRF_SHAREDMEM>");
    IEvent message = event(source, DM_RENDERPREPARE, reinterpret_cast<std::uintptr_t>(&transfer));
    IDMSourcePrepareEvent prepare(message);
    renderer.sourcePrepare(prepare);
    EXPECT_EQ(transfer.ulTargetInfo, std::strlen(contents) + 1);
    DrgDeleteStrHandle(transfer.hstrSelectedRMF);
  }
}

// Counts the hooks the source renderer calls.
class HookedItem : public IDMItem {
public:
  HookedItem(IDMSourceOperation* operation) : IDMItem(operation, "Text", allowCopy, controlNone) {}
  Boolean sourceDiscard(IDMSourceDiscardEvent&) override { return ++discards, true; }
  Boolean sourcePrint(IDMSourcePrintEvent&) override { return ++prints, true; }
  Boolean sourceEnd(IDMSourceEndEvent&) override { return ++ends, true; }
  int discards = 0;
  int prints = 0;
  int ends = 0;
};

TEST_F(SourceCopyTest, DiscardPrintAndEndGoToTheHooks)
{
  // An operation of its own whose first item is the hooked one.
  IEvent begin = event(source, WM_BEGINDRAG, 0x00C8012C);
  IDMSourceBeginEvent beginEvent(begin);
  IDMSourceOperation::Handle operation(new IDMSourceOperation(beginEvent, 2));
  // The raw pointer gives access to the counters. The handle below keeps the item alive after the
  // end of the conversation has taken it out of its operation.
  auto* hooked = new HookedItem(operation.valueOf());
  IDMItem::Handle held(hooked);
  operation->addItem(held);
  // A second item, so that one is left in the operation after the hooked one has ended.
  operation->addItem(IDMItem::Handle(new IDMItem(operation.valueOf(), "Text", 0, 0)));

  IEvent discardMessage = event(source, DM_DISCARDOBJECT, reinterpret_cast<std::uintptr_t>(drag->info));
  IDMSourceDiscardEvent discard(discardMessage);
  // The message carries the fixture's own drag, so the operation with the hooked item is set on
  // the event by hand.
  discard.setSourceOperation(operation);
  renderer.sourceDiscard(discard);
  EXPECT_EQ(hooked->discards, 1);
  EXPECT_EQ(discard.replyCode(), 1) << "unchanged";

  IEvent printMessage = event(source, DM_PRINTOBJECT, reinterpret_cast<std::uintptr_t>(drag->record(0)));
  IDMSourcePrintEvent print(printMessage);
  print.setSourceOperation(operation);
  renderer.sourcePrint(print);
  EXPECT_EQ(hooked->prints, 1);

  // The end: the hook, the id cleared in the record, the item out of its
  // operation. An id of nobody ends nothing.
  DRAGITEM record{};
  // Fills the record from the item and then ties it to the item, so that the renderer can clear
  // the id in it when the conversation ends.
  hooked->fillDragItem(&record);
  hooked->setDragItem(&record);
  IEvent endMessage = event(source, DM_ENDCONVERSATION, record.ulItemID, DMFL_TARGETSUCCESSFUL);
  IDMSourceEndEvent end(endMessage);
  // The event finds its item through the id in the message. Asserted, because the checks that
  // follow mean nothing for another item.
  ASSERT_EQ(end.item(), held);
  renderer.sourceEnd(end);
  EXPECT_EQ(hooked->ends, 1);
  EXPECT_EQ(record.ulItemID, 0u);
  EXPECT_EQ(operation->numberOfItems(), 1u);
  // The record is a local, so the item has to let go of it. Its string handles were made by
  // fillDragItem and are deleted here.
  hooked->setDragItem(nullptr);
  for (HSTR* field : {&record.hstrType, &record.hstrRMF, &record.hstrContainerName,
                      &record.hstrSourceName, &record.hstrTargetName})
    if (*field)
      DrgDeleteStrHandle(*field);

  // An id that belongs to no item: the event is accepted without an error and the operation keeps
  // its remaining item.
  IEvent strangerMessage = event(source, DM_ENDCONVERSATION, 0xDEAD0000DEAD0000u, 1);
  IDMSourceEndEvent stranger(strangerMessage);
  renderer.sourceEnd(stranger);
  EXPECT_EQ(operation->numberOfItems(), 1u);
  // Removes the remaining item by hand, as no conversation ends it.
  operation->removeItem(1);
}

// For a file pair the source posts a completion message to the client window and then gives up the
// transfer. If the post fails, an access error is raised and the transfer stays with the caller.
TEST_F(SourceCopyTest, FileRenderPostsCompletionAndReleasesTheTransfer)
{
  const ULONG transfers = nexa::sim::liveDragtransferCount();
  // The second value names no window, so posting to it fails.
  for (HWND client : {target, HWND{0x7FFFFFF0}}) {
    DRAGTRANSFER* transfer = DrgAllocDragtransfer(1);
    ASSERT_NE(transfer, nullptr);
    *transfer = transferFor(drag->record(0), client, "<DRM_NEXAFILE,DRF_TEXT>");
    // Saved because the record is gone after a successful render, while the string handle still
    // has to be deleted.
    const HSTR pair = transfer->hstrSelectedRMF;
    IEvent message = event(source, DM_RENDER, reinterpret_cast<std::uintptr_t>(transfer));
    IDMSourceRenderEvent render(message);
    if (client == target) {
      // Started before the render so that the posted message is seen. It is recorded once the
      // queue is pumped.
      nexa::sim::startSpy(target);
      renderer.sourceRender(render);
      EXPECT_EQ(nexa::sim::liveDragtransferCount(), transfers) << "released after the post";
      nexa::sim::pumpMessages();
      std::vector<nexa::sim::SpiedMessage> spied;
      for (const nexa::sim::SpiedMessage& m : nexa::sim::stopSpy(target))
        if (m.msg == DM_RENDERCOMPLETE)
          spied.push_back(m);
      ASSERT_EQ(spied.size(), 1u);
      // Posted, not sent: the source does not wait for the target to deal with the completion.
      EXPECT_FALSE(spied[0].sent);
      EXPECT_EQ(spied[0].mp2, MPARAM{DMFL_RENDEROK});
    } else {
      evtfix::expectNamedError<IAccessError>([&] { renderer.sourceRender(render); },
                                             "DrgPostTransferMsg");
      // The failed render did not release the transfer, so it is freed here; the count after the
      // loop covers both clients.
      DrgFreeDragtransfer(transfer);
    }
    DrgDeleteStrHandle(pair);
  }
  EXPECT_EQ(nexa::sim::liveDragtransferCount(), transfers);
}

// ---- The target's side of shared memory ----------------------------------------------------

// Answers the render-prepare message of the source window with a size, and
// lets go of the transfer as a source that expects no render.
class Announcer : public IHandler {
public:
  explicit Announcer(std::uintptr_t size) : size(size) {}

protected:
  // Answers the prepare message alone and lets other messages pass. The size is written before the
  // transfer is freed, as the record must not be touched afterwards.
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() != DM_RENDERPREPARE)
      return false;
    auto* transfer = reinterpret_cast<DRAGTRANSFER*>(event.parameter1().asULong());
    transfer->ulTargetInfo = size;
    DrgFreeDragtransfer(transfer);
    event.setResult(1);
    return true;
  }

private:
  std::uintptr_t size;
};

// Starts from a dropped item whose shared memory pair is already selected, and checks after each
// test that no transfer record is left over.
class TargetTransferTest : public TargetItemTest {
protected:
  void SetUp() override
  {
    TargetItemTest::SetUp();
    operation->setFreeDragInfo(true);
    item->setSelectedRMF("<DRM_KovarUI,DRF_SHAREDMEM>");
    // Counted after the base set-up, so what the fixtures hold is part of the starting value.
    transfers = nexa::sim::liveDragtransferCount();
    blocks = nexa::sim::liveSharedBlockCount();
  }
  // A record still held is released first, while item and operation exist, because both are needed
  // to end the conversation. The count is compared after that.
  void TearDown() override
  {
    // The renderer lets its record go when no operation is current.
    if (renderer.dragTransfer())
      renderer.informSourceOfCompletion(item);
    EXPECT_EQ(nexa::sim::liveDragtransferCount(), transfers);
    TargetItemTest::TearDown();
  }
  IEvent dropMessage()
  {
    return event(target, DM_DROP, reinterpret_cast<std::uintptr_t>(drag->info));
  }

  std::unique_ptr<IDMTargetRenderer> owned = std::make_unique<IDMTargetRenderer>();
  // Bound to owned, which therefore has to be declared before it.
  IDMTargetRenderer& renderer = *owned;
  ULONG transfers = 0;
  ULONG blocks = 0;
};

TEST_F(TargetTransferTest, RecordIsFilledForTheItem)
{
  // Set before the record is allocated, because the name is copied into the record as the
  // render-to name at that moment.
  item->setTargetName("to.txt");
  IEvent message = dropMessage();
  IDMTargetDropEvent drop(message);
  DRAGTRANSFER* record = renderer.allocDragTransfer(drop, item);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(renderer.dragTransfer(), record);
  EXPECT_EQ(record->cb, sizeof(DRAGTRANSFER));
  EXPECT_EQ(record->hwndClient, target);
  // The record points at the item's own drag record and does not hold a copy.
  EXPECT_EQ(record->pditem, item->dragItem());
  EXPECT_EQ(IDMItem::stringFromHandle(record->hstrSelectedRMF),
            IString("<DRM_KovarUI,DRF_SHAREDMEM>"));
  EXPECT_EQ(IDMItem::stringFromHandle(record->hstrRenderToName), IString("to.txt"));
  EXPECT_EQ(record->ulTargetInfo, 0u);
  EXPECT_EQ(record->usOperation, DO_COPY);
  // A second request returns the existing record, so a renderer serves one transfer at a time.
  EXPECT_EQ(renderer.allocDragTransfer(drop, item), record) << "one record per renderer";
}

// The number of bytes taken comes from the renderer's own record, not from the block. Without a
// record nothing is taken.
TEST_F(TargetTransferTest, TakesTheBytesOfABlockOfOursAndFreesIt)
{
  IEvent message = dropMessage();
  IDMTargetDropEvent drop(message);
  EXPECT_FALSE(renderer.takeFromSharedMemory(item, nullptr)) << "no record yet";
  // Three bytes: "hi" and its zero byte. The contents keep that zero byte, so their length is 3,
  // not 2.
  renderer.allocDragTransfer(drop, item)->ulTargetInfo = 3;
  {
    // The renderer frees this block; the destructor at the end of the scope then finds no access
    // and does not free it again.
    Block block(3, ownProcess(), 0);
    std::memcpy(block.bytes(), "hi", 3);
    EXPECT_TRUE(renderer.takeFromSharedMemory(item, block.base));
    EXPECT_EQ(text(item->contents()), std::string("hi\0", 3)) << "the zero byte is kept";
    EXPECT_EQ(block.ourAccess(), 0u) << "freed";
  }
  // Empty contents arrive as a one-byte block.
  renderer.dragTransfer()->ulTargetInfo = 1;
  Block one(1, ownProcess(), 0);
  EXPECT_TRUE(renderer.takeFromSharedMemory(item, one.base));
  EXPECT_EQ(text(item->contents()), std::string("\0", 1));
}

TEST_F(TargetTransferTest, RefusesBlocksItMayNotReadOrThatAreTooSmall)
{
  IEvent message = dropMessage();
  IDMTargetDropEvent drop(message);
  // Eight bytes are announced, so the block of four is too small and the block of eight would fit
  // exactly.
  renderer.allocDragTransfer(drop, item)->ulTargetInfo = 8;
  item->setContents("before");
  Block notGiven(8, peer, 0);
  Block small(4, ownProcess(), 0);
  Block good(8, ownProcess(), 0);
  struct Case {
    const char* what;
    const Block* block;
    void* address;
    const char* pair;
  } cases[] = {
      {"not ours", &notGiven, notGiven.base, "<DRM_KovarUI,DRF_SHAREDMEM>"},
      {"smaller than the transfer", &small, small.base, "<DRM_KovarUI,DRF_SHAREDMEM>"},
      {"inside a block", &good, good.bytes() + 1, "<DRM_KovarUI,DRF_SHAREDMEM>"},
      {"no block", nullptr, nowhere<char>(), "<DRM_KovarUI,DRF_SHAREDMEM>"},
      {"another pair", &good, good.base, "<DRM_KovarUI,DRF_TEXT>"},
  };
  for (const Case& c : cases) {
    item->setSelectedRMF(c.pair);
    // The access before the call, so that a refused block can be shown to be still held.
    const ULONG access = c.block ? c.block->ourAccess() : 0;
    EXPECT_FALSE(renderer.takeFromSharedMemory(item, c.address)) << c.what;
    EXPECT_EQ(item->contents(), IString("before")) << c.what;
    if (c.block) {
      EXPECT_EQ(c.block->ourAccess(), access) << c.what << ": freed";
    }
  }
}

// The size comes from the source's answer to the prepare message, so it is checked before it is
// used for an allocation. The cases are zero, one byte over the limit, and a very large number.
TEST_F(TargetTransferTest, AnnouncedSizeOfNothingOrTooMuchRaises158BeforeAllocating)
{
  for (std::uintptr_t size : {std::uintptr_t{0}, std::uintptr_t{IDMTargetRenderer::maximumTransferSize + 1},
                              std::uintptr_t{0xFFFFFFFFFFFFull}}) {
    Announcer announcer(size);
    // Attached before the render, because targetRender sends the prepare message to the source
    // window and reads the size from the answer.
    announcer.handleEventsFor(IWindow::windowWithHandle(source));
    IEvent message = dropMessage();
    IDMTargetDropEvent drop(message);
    evtfix::expectLibraryError(
        [&] { renderer.targetRender(drop, item); }, 158, "idmtgtrn",
        "IDMTargetRenderer::targetRender(IDMTargetDropEvent&,const IDMItem::Handle&)");
    // The size is passed on to the event before it is refused, so a caller can see what was
    // announced.
    EXPECT_EQ(drop.targetInfo(), size) << "the announced size";
    EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks) << "nothing allocated";
    // The handler lives for one pass of the loop and has to be detached before it is destroyed.
    announcer.stopHandlingEventsFor(IWindow::windowWithHandle(source));
  }
}

// Three refusals: the library's mechanism with the format of another process raises 157, with a
// format it does not know 155, and a mechanism it does not render 156. They come before a transfer
// record is made.
TEST_F(TargetTransferTest, TargetRenderChecksMechanismAndFormat)
{
  struct Case {
    IString pair;
    unsigned long error;
  } cases[] = {
      {"<DRM_KovarUI,DRF_PROCESS=999999>", 157},
      {"<DRM_KovarUI,DRF_BITMAP>", 155},
      {"<DRM_PRINT,DRF_UNKNOWN>", 156},
  };
  for (const Case& c : cases) {
    item->setSelectedRMF(c.pair);
    IEvent message = dropMessage();
    IDMTargetDropEvent drop(message);
    evtfix::expectLibraryError(
        [&] { renderer.targetRender(drop, item); }, c.error, "idmtgtrn",
        "IDMTargetRenderer::targetRender(IDMTargetDropEvent&,const IDMItem::Handle&)");
    EXPECT_EQ(renderer.dragTransfer(), nullptr) << "nothing sent";
  }
}

// A render-complete message of the peer names a block: it is read only as
// far as this process holds it, and the conversation ends either way.
class ForeignCompleteTest : public TargetTransferTest {
protected:
  // Ends the item's conversation through a render-complete message whose
  // transfer the peer allocated, naming a 16-byte block holding "peer".
  // Answers whether the block was read.
  bool complete(std::uintptr_t announced)
  {
    // Made current because the end event works on the current operation; the end of the
    // conversation clears it again.
    IDMTargetOperation::setCurrentTargetOperation(operation);
    item->setContents("before");
    IEvent message = dropMessage();
    IDMTargetDropEvent drop(message);
    renderer.allocDragTransfer(drop, item)->ulTargetInfo = announced;
    Block block(16, peer, PAG_READ | PAG_WRITE);
    // Five bytes, the word and its zero byte; the rest of the sixteen stay zero.
    std::memcpy(block.bytes(), "peer", 5);
    DRAGTRANSFER* theirs = nullptr;
    {
      // Allocated in the peer's role, so the record belongs to the peer, as it would for a message
      // from another process. The peer also has to free it.
      nexa::sim::ActingAs as(peer);
      theirs = DrgAllocDragtransfer(1);
      theirs->cb = sizeof(DRAGTRANSFER);
      theirs->hwndClient = target;
      theirs->pditem = item->dragItem();
      theirs->ulTargetInfo = block.address();
    }
    const ULONG access = block.ourAccess();
    {
      IEvent message = event(target, DM_RENDERCOMPLETE, reinterpret_cast<std::uintptr_t>(theirs),
                             DMFL_RENDEROK);
      IDMTargetEndEvent end(message);
      renderer.targetEnd(end);
    }
    EXPECT_FALSE(IDMTargetOperation::currentTargetOperation()) << "the conversation ended";
    EXPECT_EQ(renderer.dragTransfer(), nullptr);
    nexa::sim::ActingAs as(peer);
    DrgFreeDragtransfer(theirs);
    // Taking the bytes frees this process's access, so a changed access is the sign that the block
    // was read. The next check ties that to the changed contents.
    const bool read = block.ourAccess() != access;
    EXPECT_EQ(read, item->contents() != IString("before")) << "freed exactly when read";
    return read;
  }
};

TEST_F(ForeignCompleteTest, ReadsWithinABlockOfOurs)
{
  // 5 is within the 16 bytes of the block, so the contents arrive with the zero byte.
  EXPECT_TRUE(complete(5));
  EXPECT_EQ(text(item->contents()), std::string("peer\0", 5));
}

TEST_F(ForeignCompleteTest, ReadsNothingPastTheBlock)
{
  // 32 is more than the 16 bytes of the block, so nothing is taken, yet the conversation still
  // ends inside complete.
  EXPECT_FALSE(complete(32));
  EXPECT_EQ(item->contents(), IString("before"));
}

// Completion sends one message to the source with the item's id and success, takes the item out of
// its operation and releases the record. As this was the last item, the current operation is
// cleared too.
TEST_F(TargetTransferTest, CompletionEndsTheConversationAndTheLastItemTheOperation)
{
  // Counted before the record is made, because the record creates string handles that have to be
  // gone at the end.
  const ULONG handles = nexa::sim::liveStrHandleCount();
  IDMTargetOperation::setCurrentTargetOperation(operation);
  IEvent message = dropMessage();
  IDMTargetDropEvent drop(message);
  renderer.allocDragTransfer(drop, item);
  nexa::sim::startSpy(source);
  renderer.informSourceOfCompletion(item);
  const std::vector<nexa::sim::SpiedMessage> spied = nexa::sim::stopSpy(source);
  ASSERT_EQ(spied.size(), 1u);
  EXPECT_EQ(spied[0].msg, DM_ENDCONVERSATION);
  EXPECT_TRUE(spied[0].sent);
  EXPECT_EQ(spied[0].mp1, MPARAM{0xDEAD0000DEAD0000u}) << "the peer's own id, whole";
  EXPECT_EQ(spied[0].mp2, MPARAM{DMFL_TARGETSUCCESSFUL});
  EXPECT_EQ(operation->numberOfItems(), 0u);
  EXPECT_FALSE(IDMTargetOperation::currentTargetOperation());
  EXPECT_EQ(renderer.dragTransfer(), nullptr);
  EXPECT_EQ(nexa::sim::liveStrHandleCount(), handles) << "the record's handles deleted";

  // This item belongs to no operation, and the renderer's record was released above, so there is
  // no conversation to end and error 163 is raised.
  IDMItem::Handle recordless = looseItem("Text", "");
  evtfix::expectLibraryError(
      [&] { renderer.informSourceOfCompletion(recordless); }, 163, "idmtgtrn",
      "IDMTargetRenderer::informSourceOfCompletion(const IDMItem::Handle&)");
}

// ---- One process: the whole exchange through both renderers ------------------------------

// The source window's side of the conversation, as a source handler
// answers it: each message becomes its event and goes to the renderer.
class SourceSide : public IHandler {
public:
  explicit SourceSide(IDMSourceRenderer& renderer) : renderer(renderer) {}

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    // Three messages make up the source's side: prepare answers with a size, render copies the
    // data, end removes the item. Other messages are left to the window.
    switch (event.id()) {
    case DM_RENDERPREPARE: {
      IDMSourcePrepareEvent prepare(event);
      renderer.sourcePrepare(prepare);
      event.setResult(1);
      return true;
    }
    case DM_RENDER: {
      IDMSourceRenderEvent render(event);
      // Starts from success; the renderer sets 0 if the copy fails. The render event is an object
      // of its own, so its result is copied back into the message below.
      render.setResult(1);
      renderer.sourceRender(render);
      event.setResult(render.result());
      return true;
    }
    case DM_ENDCONVERSATION: {
      IDMSourceEndEvent end(event);
      renderer.sourceEnd(end);
      event.setResult(0);
      return true;
    }
    default:
      return false;
    }
  }

private:
  IDMSourceRenderer& renderer;
};

// Source and target windows belong to this process here, so messages sent by the target renderer
// are answered by the real source renderer.
class ExchangeTest : public RendererTest {
protected:
  void SetUp() override
  {
    RendererTest::SetUp();
    IWindow::windowWithHandle(target)->setItemProvider(provider.get());
    sourceSide->handleEventsFor(IWindow::windowWithHandle(source));
  }
  void TearDown() override
  {
    // Detaches the handler while the window and the renderer it refers to still exist.
    sourceSide->stopHandlingEventsFor(IWindow::windowWithHandle(source));
    IWindow::windowWithHandle(target)->setItemProvider(nullptr);
    RendererTest::TearDown();
  }

  std::unique_ptr<IDMItemProvider> provider = std::make_unique<IDMItemProvider>();
  std::unique_ptr<IDMSourceRenderer> sourceRenderer = std::make_unique<IDMSourceRenderer>();
  std::unique_ptr<IDMTargetRenderer> targetRenderer = std::make_unique<IDMTargetRenderer>();
  // Declared after the source renderer it refers to, so it is also destroyed before it.
  std::unique_ptr<SourceSide> sourceSide = std::make_unique<SourceSide>(*sourceRenderer);
};

// Shared memory needs prepare, render and end. The process format needs the end message alone and
// also brings the object pointer. The text format delivers the source name, "from.txt", as the
// contents.
TEST_F(ExchangeTest, EveryOwnFormatArrivesAndBothSidesEnd)
{
  int object = 0;
  struct Case {
    IString format;
    // Shared memory delivers six bytes, as the zero byte is part of the transfer; the process
    // format delivers the five characters as they are.
    std::string contents;
    bool object;
    std::vector<ULONG> sourceMessages;
  } cases[] = {
      {IDM::formatSharedMemory, std::string("hello\0", 6), false,
       {DM_RENDERPREPARE, DM_RENDER, DM_ENDCONVERSATION}},
      {process(), "hello", true, {DM_ENDCONVERSATION}},
      {IDM::formatText, "from.txt", false, {DM_ENDCONVERSATION}},
  };
  for (const Case& c : cases) {
    const ULONG transfers = nexa::sim::liveDragtransferCount();
    const ULONG blocks = nexa::sim::liveSharedBlockCount();
    AttachedDrag drag(source, 1);
    IDMItem::Handle sourceItem = drag.item(1);
    sourceItem->setContents("hello");
    sourceItem->setObject(&object);
    sourceItem->setSourceName("from.txt");
    // Offers a single pair, so the format under test is the one the target has to select.
    sourceItem->setRMFList(IDMItem::rmfFrom(IDM::mechanismLibrary, c.format));
    // The drag information now carries the item's latest record.
    IEvent over = event(target, DM_DRAGOVER, reinterpret_cast<std::uintptr_t>(drag.info));
    IDMTargetEnterEvent enter(over);
    IDMTargetOperation::Handle operation(new IDMTargetOperation(enter));
    IDMTargetOperation::setCurrentTargetOperation(operation);
    operation->setFreeDragInfo(true);
    IDMItem::Handle item = operation->item(1);
    // More than a check: this call stores the selected pair in the item, and targetRender then
    // goes by it.
    ASSERT_EQ(targetRenderer->canRender(item), 1) << c.format;

    IEvent message = event(target, DM_DROP, reinterpret_cast<std::uintptr_t>(drag.info));
    IDMTargetDropEvent drop(message);
    // The spy covers targetRender alone, so the list holds just the messages of this exchange, in
    // their order.
    nexa::sim::startSpy(source);
    targetRenderer->targetRender(drop, item);
    std::vector<ULONG> seen;
    for (const nexa::sim::SpiedMessage& m : nexa::sim::stopSpy(source))
      seen.push_back(m.msg);

    EXPECT_EQ(seen, c.sourceMessages) << c.format;
    EXPECT_EQ(text(item->contents()), c.contents) << c.format;
    EXPECT_EQ(item->object(), c.object ? &object : nullptr) << c.format;
    // The end message made the source renderer remove the item from its operation, so neither side
    // has one left.
    EXPECT_EQ(drag.operation->numberOfItems(), 0u) << c.format << ": the source item ended";
    EXPECT_FALSE(IDMTargetOperation::currentTargetOperation()) << c.format;
    EXPECT_EQ(operation->numberOfItems(), 0u);
    EXPECT_EQ(targetRenderer->dragTransfer(), nullptr);
    // Transfers and blocks are back to their counts from the start of the case, so both processes'
    // shares of the exchange have been released.
    EXPECT_EQ(nexa::sim::liveDragtransferCount(), transfers) << c.format;
    EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks) << c.format;
  }
}

}  // namespace
