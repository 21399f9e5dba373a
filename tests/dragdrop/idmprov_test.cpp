// Item providers: the registry of a window's provider, and what the
// generic provider answers.
#include <idmevent.hpp>
#include <idmprov.hpp>
#include <idmsrch.hpp>
#include <idmsrcop.hpp>
#include <idmtgevt.hpp>
#include <idmtgth.hpp>
#include <idmtgtop.hpp>

#include "dragfix.hpp"

#include <new>
#include <string>
#include <vector>

namespace {

using dragfix::text;

class ProviderTest : public dragfix::DragTest {};

// Registration is per window: setting a second provider replaces the first, and the other window
// keeps answering null. Setting null is how a window is unregistered.
TEST_F(ProviderTest, RegistryNoneReplacedAndGoneWithItsWindow)
{
  IDMItemProvider first, second;
  IWindow& window = makeWindow();
  IWindow& other = makeWindow();
  EXPECT_EQ(window.itemProvider(), nullptr);
  EXPECT_EQ(&window.setItemProvider(&first), &window);
  EXPECT_EQ(window.itemProvider(), &first);
  window.setItemProvider(&second);
  EXPECT_EQ(window.itemProvider(), &second);
  EXPECT_EQ(other.itemProvider(), nullptr);
  // Takes the local providers back out of the registry before they go out of scope, so the window
  // is not left with a pointer to a dead object.
  window.setItemProvider(nullptr);
  EXPECT_EQ(window.itemProvider(), nullptr);

  // A window object made later at the same address finds nothing.
  HWND handle = WinCreateWindow(HWND_DESKTOP, "EventTest", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 0,
                                nullptr, nullptr);
  // Raw, aligned storage lets two IWindow objects be built one after the other at exactly the same
  // address, which ordinary locals would not guarantee.
  alignas(IWindow) unsigned char storage[sizeof(IWindow)];
  IWindow* placed = new (storage) IWindow(IWindowHandle(handle));
  placed->setItemProvider(&first);
  // Placement new needs this explicit destructor call. The provider is still set here, so the
  // destructor itself has to drop the registry entry.
  placed->~IWindow();
  // Same address and same window handle as before: a null answer shows that the old entry survives
  // under neither.
  placed = new (storage) IWindow(IWindowHandle(handle));
  EXPECT_EQ(placed->itemProvider(), nullptr);
  placed->~IWindow();
  WinDestroyWindow(handle);
}

// The generic provider makes one item of type "Unknown" that allows no operation, and hands an
// item back as its own target form: the two handles hold the same pointer. An empty operation
// handle raises library error 58.
TEST_F(ProviderTest, GenericProvider)
{
  IDMSourceOperation::Handle operation = sourceOperation();
  EXPECT_TRUE(provider.makeSourceItems(operation));
  ASSERT_EQ(operation->numberOfItems(), 1ul);
  IDMItem::Handle item = operation->item(1);
  EXPECT_EQ(text(item->typeList()), "Unknown");
  EXPECT_EQ(item->supportedOperations(), IDMItem::allowNone);
  EXPECT_EQ(item->controlFlags(), IDMItem::controlNone);
  EXPECT_EQ(item->sourceOperation(), operation.valueOf());
  EXPECT_EQ(provider.makeTargetItem(item).valueOf(), item.valueOf());
  IDMSourceOperation::Handle none;
  evtfix::expectLibraryError([&] { provider.makeSourceItems(none); }, 58);
}

// The generic drop check: text dragged onto the entry field it comes from
// never drops; text from elsewhere, and any window of no predefined class,
// pass unchanged; an item that carries no text does not drop on the field.
TEST_F(ProviderTest, CheckEnterRefusesAnEntryFieldsOwnText)
{
  HWND fieldHandle = WinCreateWindow(source->handle(), WC_ENTRYFIELD, "text", WS_VISIBLE, 0, 0,
                                     100, 20, source->handle(), HWND_TOP, 5, nullptr, nullptr);
  ASSERT_NE(fieldHandle, 0u);
  IWindow field{IWindowHandle(fieldHandle)};
  field.setItemProvider(&provider);
  source->setItemProvider(&provider);
  HWND sourceHandle = static_cast<HWND>(source->handle().handleValue());
  // One drag over one window. dragSource goes into both the drag information and its item, so "own
  // text" means that it equals the handle of the window in over.
  struct Case {
    const char* name;
    IWindow* over;
    HWND dragSource;
    const char* type;
    bool accepted;
    unsigned char indicator;
  } cases[] = {
      {"entry field, its own text", &field, fieldHandle, "Text", false, DOR_NEVERDROP},
      {"entry field, other text", &field, sourceHandle, "Plain Text", true, DOR_DROP},
      {"entry field, a container object", &field, sourceHandle, "Container Object", false, DOR_NODROP},
      {"plain window, its own drag", source, sourceHandle, "Unknown", true, DOR_DROP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dragfix::DragInfo info(1);
    // The record is completed before the target operation is built from it, and the operation is
    // made current before the event is checked.
    info.info->hwndSource = c.dragSource;
    info.item(0)->hwndItem = c.dragSource;
    info.item(0)->hstrType = DrgAddStrHandle(c.type);
    IDMTargetOperation::Handle operation = dragfix::targetOperation(*c.over, info.info);
    IDMTargetOperation::setCurrentTargetOperation(operation);
    IEvent message(c.over, DM_DRAGOVER, IEventParameter1(reinterpret_cast<std::uintptr_t>(info.info)),
                   IEventParameter2(5, 5));
    IDMTargetEnterEvent event(message);
    // The answer and the drop indicator are checked apart, since two refusals differ: the field's
    // own text gives DOR_NEVERDROP, a type without text gives DOR_NODROP.
    EXPECT_EQ(provider.checkEnter(event), c.accepted);
    EXPECT_EQ(event.dropIndicator(), c.indicator);
    IDMTargetOperation::setCurrentTargetOperation(IDMTargetOperation::Handle());
    // Removes from the highest number down, so the positions still to be visited do not shift. The
    // string handles in the record are deleted after the items are gone.
    for (unsigned long n = operation->numberOfItems(); n > 0; --n)
      operation->removeItem(n);
    dragfix::deleteHandles(*info.item(0));
  }
}

// An application's item class: the provider bound to it makes the items
// with its generator and its target form.
class NoteItem : public IDMItem {
public:
  explicit NoteItem(IDMSourceOperation* operation)
      : IDMItem(operation, "Note", allowCopy, controlNone)
  {
  }
  // The target form copies the source item, then overwrites the contents with a marker, so a test
  // can tell that this constructor ran.
  explicit NoteItem(const IDMItem::Handle& item) : IDMItem(item) { setContents("target form"); }

  // Adds two items where the generic provider makes one, so the count alone shows whose generator
  // was called.
  static Boolean generateSourceItems(IDMSourceOperation* operation)
  {
    for (int n = 0; n < 2; ++n)
      operation->addItem(IDMItem::Handle(new NoteItem(operation)));
    return true;
  }
};

TEST_F(ProviderTest, ProviderForAnItemClassUsesItsGeneratorAndTargetForm)
{
  IDMItemProviderFor<NoteItem> notes;
  IDMSourceOperation::Handle operation = sourceOperation();
  EXPECT_TRUE(notes.makeSourceItems(operation));
  ASSERT_EQ(operation->numberOfItems(), 2ul);
  IDMItem::Handle item = operation->item(1);
  // The operation hands out base class handles; the cast proves that the object behind one is a
  // NoteItem.
  EXPECT_NE(dynamic_cast<NoteItem*>(item.valueOf()), nullptr);
  EXPECT_EQ(text(item->typeList()), "Note");

  IDMItem::Handle target = notes.makeTargetItem(item);
  // Unlike the generic provider, this one builds a new object. Its type list is still "Note",
  // carried over from the source item by the copy.
  EXPECT_NE(target.valueOf(), item.valueOf());
  EXPECT_NE(dynamic_cast<NoteItem*>(target.valueOf()), nullptr);
  EXPECT_EQ(text(target->contents()), "target form");
  EXPECT_EQ(text(target->typeList()), "Note");

  IDMSourceOperation::Handle none;
  evtfix::expectLibraryError([&] { notes.makeSourceItems(none); }, 58);
}

// ---- The default handlers and drag and drop in one call ----

template <class Handler>
class DefaultHandlerTest : public dragfix::DragTest {};
using BothSides = ::testing::Types<IDMSourceHandler, IDMTargetHandler>;
TYPED_TEST_SUITE(DefaultHandlerTest, BothSides);

// Runs once for the source handler and once for the target handler. The library's own default is
// the same object at each request, and it is still there after an application's handler has taken
// its place.
TYPED_TEST(DefaultHandlerTest, LibrarysOwnUntilOneIsSetAndAgainAfterZero)
{
  TypeParam* own = TypeParam::defaultHandler();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(TypeParam::defaultHandler(), own);
  EXPECT_EQ(own->numberOfRenderers(), 1ul);  // its side's default renderer

  TypeParam application;
  TypeParam::setDefaultHandler(&application);
  EXPECT_EQ(TypeParam::defaultHandler(), &application);
  EXPECT_EQ(TypeParam::defaultHandler(), &application);
  // Null restores the library's own handler. It has to come before the local handler goes out of
  // scope, or the default would point at a dead object.
  TypeParam::setDefaultHandler(nullptr);
  EXPECT_EQ(TypeParam::defaultHandler(), own);
}

// Default handlers that note the order they are attached in and the
// callbacks the window's drag messages reach.
struct Journal {
  // One journal is shared by both handlers, so the order between source and target entries can be
  // seen.
  std::vector<std::string> entries;
};

class JournalSource : public IDMSourceHandler {
public:
  explicit JournalSource(Journal& journal) : journal(journal) {}
  // Notes the call and then forwards to the base class, which does the real attaching; without
  // that no message would reach the callback below.
  IHandler& handleEventsFor(IWindow* window) override
  {
    journal.entries.push_back("source attached");
    return IDMSourceHandler::handleEventsFor(window);
  }
  Boolean sourceBegin(IDMSourceBeginEvent& event) override
  {
    journal.entries.push_back("sourceBegin");
    // Answers the message here with result 1 and reports it handled.
    event.setResult(1);
    return true;
  }
  // Held by reference: the journal has to outlive the handler.
  Journal& journal;
};

class JournalTarget : public IDMTargetHandler {
public:
  explicit JournalTarget(Journal& journal) : journal(journal) {}
  IHandler& handleEventsFor(IWindow* window) override
  {
    journal.entries.push_back("target attached");
    return IDMTargetHandler::handleEventsFor(window);
  }
  Boolean targetLeave(IDMTargetLeaveEvent& event) override
  {
    journal.entries.push_back("targetLeave");
    event.setResult(0);
    return true;
  }
  Journal& journal;
};

TEST_F(ProviderTest, EnableFormsAttachTheDefaultHandlersInOrder)
{
  Journal journal;
  JournalSource sourceHandler(journal);
  JournalTarget targetHandler(journal);
  IDMSourceHandler::setDefaultHandler(&sourceHandler);
  IDMTargetHandler::setDefaultHandler(&targetHandler);
  IDMItemProvider* before = source->itemProvider();
  HWND window = static_cast<HWND>(source->handle().handleValue());

  // The enable forms share one signature, so a function pointer lets one loop run them. answer is
  // the handler whose reference is returned; for the combined form that is the target handler.
  struct Case {
    const char* name;
    IHandler& (*enable)(IWindow*);
    IHandler* answer;
    std::vector<std::string> entries;
  } cases[] = {
      {"source", &IDMHandler::enableSourceFor, &sourceHandler,
       {"source attached", "sourceBegin"}},
      {"target", &IDMHandler::enableTargetFor, &targetHandler,
       {"target attached", "targetLeave"}},
      {"source and target", &IDMHandler::enableSourceAndTargetFor, &targetHandler,
       {"source attached", "target attached", "sourceBegin", "targetLeave"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.entries.clear();
    EXPECT_EQ(&c.enable(source), c.answer);
    // Both messages are sent in each case, and an entry appears just for the side that was
    // attached. With "source" alone, the drag-leave message leaves no trace.
    WinSendMsg(window, WM_BEGINDRAG, 0x00050005, 0);
    WinSendMsg(window, DM_DRAGLEAVE, 0, 0);
    EXPECT_EQ(journal.entries, c.entries);
    // A plain window gets no provider from them.
    EXPECT_EQ(source->itemProvider(), before);
    // Stops both handlers even where one was attached, so the next case starts from a window with
    // neither.
    sourceHandler.stopHandlingEventsFor(source);
    targetHandler.stopHandlingEventsFor(source);
  }
  // Resets the defaults while the local handlers still exist.
  IDMSourceHandler::setDefaultHandler(nullptr);
  IDMTargetHandler::setDefaultHandler(nullptr);
}

}  // namespace
