// Container drag items: the items a drag begun on a container makes, what a
// target keeps of an item, and the drop into a container.
#include "opsfix.hpp"

#include <icnrcol.hpp>
#include <icnrobj.hpp>
#include <idmcnrit.hpp>
#include <idmhandl.hpp>
#include <idmprov.hpp>
#include <idmsrch.hpp>
#include <idmtgth.hpp>
#include <idmimage.hpp>
#include <idmsrcop.hpp>
#include <idmtgevt.hpp>
#include <idmtgtop.hpp>
#include <iexcept.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace opsfix;

namespace {

IString processPair()
{
  return IDMItem::rmfFrom(IDM::mechanismLibrary, IDMItem::processFormat());
}

class CnrItemTest : public DragTest {
protected:
  void TearDown() override
  {
    for (IDMSourceOperation::Handle& operation : operations)
      removeItems(*operation);
    operations.clear();
    DragTest::TearDown();
  }

  cnrfix::Tracked* add(ICnrCtl& container, const char* text, ICnrObj* parent = nullptr)
  {
    auto* made = new cnrfix::Tracked(text, &deleted);
    container.addObject(made, parent);
    objects[text] = made;
    return made;
  }

  // The operation of a drag begun on the container, on the object (or on
  // no object), as the container's begin-drag notification makes it.
  IDMSourceOperation::Handle begunOn(ICnrCtl& container, ICnrObj* object)
  {
    IEvent begin = event(container.handle(), WM_BEGINDRAG, 0x00140014);
    IDMSourceBeginEvent beginEvent(begin);
    IDMSourceOperation::Handle operation(new IDMSourceOperation(beginEvent, 2));
    operation->setContainerObject(object);
    operations.push_back(operation);
    return operation;
  }

  std::vector<std::string> objectsOf(const IDMOperation& operation)
  {
    std::vector<std::string> out;
    for (unsigned i = 1; i <= operation.numberOfItems(); ++i)
      out.emplace_back(static_cast<ICnrObj*>(operation.item(i)->object())->iconText());
    return out;
  }

  std::map<std::string, ICnrObj*> objects;
  std::vector<IDMSourceOperation::Handle> operations;
};

// A drag begun on an object that is not selected drags it alone; on a
// selected one, every selected object, that one first and the others in the
// container's order; on no object, nothing.
TEST_F(CnrItemTest, GeneratorDragsTheObjectOrTheSelection)
{
  ICnrCtl& container = makeContainer(IWindow::visible | ICnrCtl::multipleSelection);
  for (const char* text : {"a", "b", "c", "d"})
    add(container, text);
  container.setSelected(objects["b"]);
  container.setSelected(objects["d"]);
  const HPOINTER icon = WinQuerySysPointer(HWND_DESKTOP, SPTR_FILE, FALSE);
  objects["c"]->setIcon(IPointerHandle(icon));

  struct Case {
    const char* startedOn;  // 0: no object
    std::vector<std::string> dragged;
  } cases[] = {
      {"c", {"c"}},
      {"d", {"d", "b"}},
      {"b", {"b", "d"}},
      {nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startedOn ? c.startedOn : "no object");
    IDMSourceOperation::Handle operation =
        begunOn(container, c.startedOn ? objects[c.startedOn] : nullptr);
    EXPECT_EQ(IDMCnrItem::generateSourceItems(operation.valueOf()), c.startedOn != nullptr);
    EXPECT_EQ(objectsOf(*operation), c.dragged);
    EXPECT_EQ(operation->imageMode(), c.startedOn ? 1 : 2);
    for (unsigned i = 1; i <= operation->numberOfItems(); ++i) {
      IDMItem::Handle item = operation->item(i);
      auto* cnrItem = dynamic_cast<IDMCnrItem*>(item.valueOf());
      ASSERT_NE(cnrItem, nullptr);
      EXPECT_EQ(cnrItem->sourceContainer(), &container);
      EXPECT_EQ(cnrItem->sourceContainerId(), container.id());
      EXPECT_EQ(item->typeList(), IString("Container Object"));
      EXPECT_EQ(item->supportedOperations(), IDMItem::allowCopy | IDMItem::allowMove);
      EXPECT_EQ(item->controlFlags(), IDMItem::controlNone);
      EXPECT_EQ(item->rmfList(), processPair());
      EXPECT_EQ(item->sourceOperation(), operation.valueOf());
      ASSERT_TRUE(item->hasImage());
      EXPECT_EQ(item->image().pointer(),
                static_cast<ICnrObj*>(item->object())->icon());
      EXPECT_EQ(item->image().offset(), IPoint(0, 0));
      EXPECT_EQ(item->image().stretchSize(), ISize(0, 0));
      EXPECT_EQ(item->image().style(), IDMImage::pointerImage);
    }
  }
  EXPECT_FALSE(IDMCnrItem::generateSourceItems(nullptr));
  // A drag begun on a window that is no container makes no item.
  IEvent begin = event(source, WM_BEGINDRAG, 0);
  IDMSourceBeginEvent beginEvent(begin);
  IDMSourceOperation::Handle plain(new IDMSourceOperation(beginEvent, 2));
  plain->setContainerObject(objects["a"]);
  EXPECT_FALSE(IDMCnrItem::generateSourceItems(plain.valueOf()));
  EXPECT_EQ(plain->numberOfItems(), 0u);
}

// The target keeps only this process's pair: an item of another process
// keeps nothing. The source container is the item's source window when it
// is a container of this thread.
TEST_F(CnrItemTest, TargetFormKeepsOnlyThisProcessesPair)
{
  ICnrCtl& container = makeContainer();
  add(container, "a");
  IDMSourceOperation::Handle operation = begunOn(container, objects["a"]);
  IDMItem::Handle generic(new IDMItem(operation.valueOf(), "Container Object",
                                      IDMItem::allowMove, IDMItem::controlNone));
  operation->addItem(generic);
  generic->setObject(objects["a"]);
  struct Case {
    IString offered;
    IString kept;
  } cases[] = {
      {processPair(), processPair()},
      {IString("<DRM_KovarUI, DRF_TEXT>, < DRM_KovarUI , ") + IDMItem::processFormat() + ">",
       processPair()},
      {IString("(DRM_KovarUI,DRM_NEXAFILE)x(DRF_TEXT,") + IDMItem::processFormat() + ")",
       processPair()},
      {"<DRM_KovarUI,DRF_PROCESS=999999>,<DRM_KovarUI,DRF_TEXT>", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<const char*>(c.offered));
    generic->setRMFList(c.offered);
    IDMCnrItem target(generic);
    EXPECT_EQ(target.rmfList(), c.kept);
    EXPECT_EQ(target.sourceContainer(), &container);
    EXPECT_EQ(target.sourceContainerId(), container.id());
    EXPECT_EQ(target.object(), objects["a"]);
    EXPECT_EQ(target.typeList(), IString("Container Object"));
  }

  // A plain source window is no container.
  IEvent begin = event(source, WM_BEGINDRAG, 0);
  IDMSourceBeginEvent beginEvent(begin);
  IDMSourceOperation::Handle plain(new IDMSourceOperation(beginEvent, 2));
  operations.push_back(plain);
  IDMItem::Handle fromPlain(new IDMItem(plain.valueOf(), "Container Object", 0, 0));
  plain->addItem(fromPlain);
  IDMCnrItem target(fromPlain);
  EXPECT_EQ(target.sourceContainer(), nullptr);
  EXPECT_EQ(target.sourceContainerId(), 0u);
  EXPECT_THROW(IDMCnrItem(IDMItem::Handle()), IInvalidRequest);
}

// ---- The scripted user drags container objects ------------------------------------------

using nexa::sim::DragStep;

// Two containers side by side, each enabled for dragging and dropping in
// one call; the scripted user drags their objects with button 2.
class CnrSessionTest : public CnrItemTest {
protected:
  void SetUp() override
  {
    CnrItemTest::SetUp();
    // The plain windows would lie over the containers.
    WinShowWindow(source, FALSE);
    WinShowWindow(target, FALSE);
    left = &addContainer(IRectangle(0, 0, 200, 200));
    right = &addContainer(IRectangle(200, 0, 400, 200));
    IDMTargetOperation::setCurrentTargetOperation(IDMTargetOperation::Handle());
    infos = nexa::sim::liveDraginfoCount();
    handles = nexa::sim::liveStrHandleCount();
  }
  void TearDown() override
  {
    nexa::sim::clearDragScripts();
    EXPECT_FALSE(IDMTargetOperation::currentTargetOperation());
    EXPECT_EQ(nexa::sim::liveDraginfoCount(), infos);
    EXPECT_EQ(nexa::sim::liveStrHandleCount(), handles);
    for (ICnrCtl* container : {left, right})
      EXPECT_TRUE(container->isRefreshOn());
    CnrItemTest::TearDown();
  }

  // A container whose moves can be watched and made to fail.
  class WatchedCnr : public ICnrCtl {
  public:
    WatchedCnr(unsigned long id, IWindow* owner, const IRectangle& where)
        : ICnrCtl(id, owner, owner, where, IWindow::visible | ICnrCtl::multipleSelection)
    {
    }
    Boolean moveObjectTo(ICnrObj* object, ICnrObj* newParent, ICnrCtl* target,
                         ICnrObj* afterObject, const IPoint& position) override
    {
      refreshDuringMoves.push_back(isRefreshOn() || (target && target->isRefreshOn()));
      if (failing)
        throw IInvalidRequest("the container failed");
      return ICnrCtl::moveObjectTo(object, newParent, target, afterObject, position);
    }
    std::vector<bool> refreshDuringMoves;
    bool failing = false;
  };

  WatchedCnr& addContainer(const IRectangle& where)
  {
    auto* made = new WatchedCnr(10 + containers.size(), owner, where);
    containers.emplace_back(made);
    made->setDeleteObjectsOnClose(true);
    EXPECT_EQ(IDMHandler::enableSourceAndTargetFor(made), made);
    return *made;
  }

  static POINTL point(long x, long y) { return POINTL{static_cast<LONG>(x), static_cast<LONG>(y)}; }
  // A point of the container's window at the centre of the object.
  static POINTL at(const ICnrCtl& container, const ICnrObj* object)
  {
    IRectangle box = container.isDetailsView() ? container.detailObjectRectangle(object)
                                               : container.iconRectangle(object, true);
    return point(box.center().x(), box.center().y());
  }
  // Just above the bottom edge of the object's line: between it and the
  // next one in a name, text or details view.
  static POINTL below(const ICnrCtl& container, const ICnrObj* object)
  {
    const IRectangle box = container.detailObjectRectangle(object);
    return point(box.originX() + 2, box.originY());
  }
  // The container's background, away from every object.
  static POINTL background(const ICnrCtl& container)
  {
    const IRectangle viewport = container.viewportRectangle();
    return point(viewport.cornerX() - 4, viewport.originY() + 4);
  }

  // The scripted user presses button 2 on the object of `from` and drags
  // it to the point of `to` with the operation, where it plays `last`
  // (after `then`, if given). Answers the window that took the drop.
  HWND drag(ICnrCtl& from, ICnrObj* object, ICnrCtl& to, POINTL point, USHORT operation,
            DragStep::Kind last = DragStep::drop, std::function<void()> then = {})
  {
    const POINTL target = nexa::sim::screenPoint(to.handle(), point);
    nexa::sim::clearDragCalls();
    nexa::sim::queueDragScript({DragStep(DragStep::over, target, operation, std::move(then)),
                                DragStep(last, target, operation)});
    const POINTL start = nexa::sim::screenPoint(from.handle(), at(from, object));
    nexa::sim::drag(start, POINTL{start.x + 6, start.y + 6}, 2);
    nexa::sim::pumpMessages();
    const std::vector<nexa::sim::DragCall> calls = nexa::sim::dragCalls();
    if (calls.size() != 1) {
      ADD_FAILURE() << "no drag ran";
      return 0;
    }
    for (const nexa::sim::DragCall::Sent& sent : calls[0].sent) {
      if (sent.msg == DM_DRAGOVER)
        lastIndicator = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(sent.reply) & 0xFFFF);
    }
    return calls[0].result;
  }

  // Hands the current target operation's first item a drop on the
  // container directly, as the drop notification would, after the object
  // came over as the renderer of this process's pair brings it (unless
  // `withObject` is false). The operation's held refreshes are resumed
  // afterwards.
  IBase::Boolean dropFirstItem(ICnrCtl& container, bool withObject = true)
  {
    IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation();
    EXPECT_TRUE(operation);
    if (!operation)
      return false;
    IDMItem::Handle item = operation->item(1);
    if (withObject)
      item->setObject(IDMItem::sourceItemFor(item)->object());
    CNRDRAGINFO notice{operation->dragInfo(), nullptr};
    IEvent message(owner, WM_CONTROL,
                   IEventParameter1(static_cast<std::uintptr_t>(container.id() | CN_DROP << 16)),
                   IEventParameter2(reinterpret_cast<std::uintptr_t>(&notice)));
    IDMTargetDropEvent drop(message);
    struct Resume {
      IDMTargetOperation& operation;
      ~Resume()
      {
        operation.resumeRefresh();
        DrgFreeDraginfo(operation.dragInfo());  // the drop event's access
      }
    } resume{*operation};
    return item->targetDrop(drop);
  }

  std::vector<std::string> texts(const ICnrCtl& container) { return shape(container); }

  WatchedCnr* left = nullptr;
  WatchedCnr* right = nullptr;
  unsigned lastIndicator = 0;
  ULONG infos = 0;
  ULONG handles = 0;
};

TEST_F(CnrSessionTest, EnableAndConstructorsRegisterTheContainerProviderOnce)
{
  IDMItemProvider* own = left->itemProvider();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(dynamic_cast<IDMItemProviderFor<IDMCnrItem>*>(own), nullptr);
  EXPECT_EQ(right->itemProvider(), own) << "one provider for every container";

  // A container with a provider keeps it.
  IDMItemProvider application;
  ICnrCtl& third = makeContainer();
  third.setItemProvider(&application);
  EXPECT_EQ(IDMHandler::ensureProvider(&third), &third);
  EXPECT_EQ(IDMHandler::enableSourceFor(&third), &third);
  EXPECT_EQ(IDMHandler::enableTargetFor(&third), &third);
  {
    IDMSourceHandler source(&third);
    IDMTargetHandler target(&third);
    EXPECT_EQ(source.numberOfRenderers(), 1u);
    EXPECT_EQ(target.numberOfRenderers(), 1u);
    source.stopHandlingEventsFor(&third);
    target.stopHandlingEventsFor(&third);
  }
  EXPECT_EQ(third.itemProvider(), &application);
  IDMSourceHandler::defaultHandler()->stopHandlingEventsFor(&third);
  IDMTargetHandler::defaultHandler()->stopHandlingEventsFor(&third);

  // The handler constructors give one that has none the library's.
  ICnrCtl& fourth = makeContainer();
  {
    IDMTargetHandler target(&fourth);
    EXPECT_EQ(fourth.itemProvider(), own);
    target.stopHandlingEventsFor(&fourth);
  }
  EXPECT_EQ(IDMHandler::ensureProvider(static_cast<ICnrCtl*>(nullptr)), nullptr);
  EXPECT_THROW(IDMSourceHandler(static_cast<ICnrCtl*>(nullptr)), IInvalidParameter);
  third.setItemProvider(nullptr);
}

// Default handlers that note, as each is attached, whether the container
// has a provider yet.
template <class Handler>
class Noting : public Handler {
public:
  Noting(std::vector<std::string>& notes, const char* side) : notes(notes), side(side) {}
  IHandler& handleEventsFor(IWindow* window) override
  {
    notes.push_back(side + (window->itemProvider() ? " with provider" : " without provider"));
    return Handler::handleEventsFor(window);
  }
  std::vector<std::string>& notes;
  std::string side;
};

TEST_F(CnrSessionTest, EnableFormsAttachTheSourceThenTheTargetThenTheProvider)
{
  std::vector<std::string> notes;
  Noting<IDMSourceHandler> sourceHandler(notes, "source");
  Noting<IDMTargetHandler> targetHandler(notes, "target");
  IDMSourceHandler::setDefaultHandler(&sourceHandler);
  IDMTargetHandler::setDefaultHandler(&targetHandler);
  struct LibrarysOwnAgain {
    ~LibrarysOwnAgain()
    {
      IDMSourceHandler::setDefaultHandler(nullptr);
      IDMTargetHandler::setDefaultHandler(nullptr);
    }
  } restore;
  struct Case {
    ICnrCtl* (*enable)(ICnrCtl*);
    std::vector<std::string> notes;
  } cases[] = {
      {&IDMHandler::enableSourceFor, {"source without provider"}},
      {&IDMHandler::enableTargetFor, {"target without provider"}},
      {&IDMHandler::enableSourceAndTargetFor,
       {"source without provider", "target without provider"}},
  };
  for (const Case& c : cases) {
    notes.clear();
    ICnrCtl& container = makeContainer();
    EXPECT_EQ(c.enable(&container), &container);
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(container.itemProvider(), left->itemProvider());
    sourceHandler.stopHandlingEventsFor(&container);
    targetHandler.stopHandlingEventsFor(&container);
  }
}

// Move and copy from one container to the other and within one, in each
// view the drop treats apart.
TEST_F(CnrSessionTest, MoveAndCopyBetweenAndWithinContainers)
{
  enum Place { onBackground, overObject, belowObject };
  struct Case {
    const char* name;
    ICnrCtl& (ICnrCtl::*view)();
    bool sameContainer;
    Place place;
    USHORT operation;
    std::vector<std::string> left, right;
  } cases[] = {
      {"icon view, another container, move", &ICnrCtl::showIconView, false, onBackground, DO_MOVE,
       {"b"}, {"a", "p", "q"}},
      {"icon view, another container, copy", &ICnrCtl::showIconView, false, onBackground, DO_COPY,
       {"a", "b"}, {"a", "p", "q"}},
      {"the default operation moves", &ICnrCtl::showIconView, false, onBackground, DO_DEFAULT,
       {"b"}, {"a", "p", "q"}},
      {"tree view, under the object, move", &ICnrCtl::showTreeTextView, false, overObject, DO_MOVE,
       {"b"}, {"p", "a<p", "q"}},
      {"tree view, under the object, copy", &ICnrCtl::showTreeTextView, false, overObject, DO_COPY,
       {"a", "b"}, {"p", "a<p", "q"}},
      {"details view, after the object, move", &ICnrCtl::showDetailsView, false, belowObject,
       DO_MOVE, {"b"}, {"p", "a", "q"}},
      {"details view, after the object, copy", &ICnrCtl::showDetailsView, false, belowObject,
       DO_COPY, {"a", "b"}, {"p", "a", "q"}},
      {"same container, icon view, move", &ICnrCtl::showIconView, true, onBackground, DO_MOVE,
       {"a", "b"}, {"p", "q"}},
      {"same container, icon view, copy", &ICnrCtl::showIconView, true, onBackground, DO_COPY,
       {"a", "a", "b"}, {"p", "q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    left->deleteAllObjects();
    right->deleteAllObjects();
    add(*left, "a");
    add(*left, "b");
    add(*right, "p");
    add(*right, "q");
    ICnrCtl& to = c.sameContainer ? *left : *right;
    (to.*c.view)();
    if (to.isDetailsView() && !to.columnCount())
      to.addColumn(new IContainerColumn(IContainerColumn::iconTextSource));
    left->arrangeIconView();
    right->arrangeIconView();
    const POINTL point = c.place == onBackground ? background(to)
                         : c.place == overObject ? at(to, objects["p"])
                                                 : below(to, objects["p"]);
    const IRectangle before = left->iconRectangle(objects["a"], true);

    EXPECT_EQ(drag(*left, objects["a"], to, point, c.operation), to.handle());
    EXPECT_EQ(texts(*left), c.left);
    EXPECT_EQ(texts(*right), c.right);
    if (c.sameContainer && c.operation == DO_MOVE) {
      EXPECT_NE(left->iconRectangle(objects["a"], true), before) << "the icon moved";
    }
    if (!c.sameContainer && c.operation == DO_COPY) {
      EXPECT_TRUE(left->containsObject(objects["a"])) << "the original stays";
    }
    left->showIconView();
    right->showIconView();
  }
}

// What the drop does apart from the two containers' operations, with the
// drop handed to the item while the drag is over the container.
TEST_F(CnrSessionTest, DropOntoItselfLinkAndNoObjectChangeNothing)
{
  add(*left, "a");
  add(*left, "b");
  add(*right, "p");
  left->arrangeIconView();
  right->arrangeIconView();
  const std::vector<std::string> leftBefore = texts(*left), rightBefore = texts(*right);

  // Onto itself: the object under the pointer is the one dragged.
  drag(*left, objects["a"], *left, at(*left, objects["a"]), DO_MOVE, DragStep::cancel, [&] {
    EXPECT_EQ(IDMTargetOperation::currentTargetOperation()->containerObject(), objects["a"]);
    EXPECT_FALSE(dropFirstItem(*left));
  });
  // A link changes nothing (the items offer none, so the drag-over refused
  // it with indicator 2).
  drag(*left, objects["a"], *right, background(*right), DO_LINK, DragStep::cancel, [&] {
    EXPECT_FALSE(dropFirstItem(*right));
  });
  EXPECT_EQ(lastIndicator, unsigned{DOR_NODROPOP});
  EXPECT_EQ(texts(*left), leftBefore);
  EXPECT_EQ(texts(*right), rightBefore);

  // An item without an object: library error 160.
  drag(*left, objects["a"], *right, background(*right), DO_MOVE, DragStep::cancel, [&] {
    evtfix::expectLibraryError([&] { dropFirstItem(*right, false); }, 160, "idmcnrit",
                               "IDMCnrItem::targetDrop(IDMTargetDropEvent&)");
  });
  EXPECT_EQ(texts(*right), rightBefore);

  // A copy becomes the item's object.
  drag(*left, objects["a"], *right, background(*right), DO_COPY, DragStep::cancel, [&] {
    IDMItem::Handle item = IDMTargetOperation::currentTargetOperation()->item(1);
    EXPECT_TRUE(dropFirstItem(*right));
    auto* copy = static_cast<ICnrObj*>(item->object());
    EXPECT_NE(copy, objects["a"]);
    EXPECT_TRUE(right->containsObject(copy));
  });
  EXPECT_EQ(texts(*left), leftBefore);
  EXPECT_EQ(texts(*right), (std::vector<std::string>{"a", "p"}));
}

// A copy of an object onto itself drops (a copy is never refused) and
// copies nothing.
TEST_F(CnrSessionTest, CopyOntoItselfDropsAndCopiesNothing)
{
  add(*left, "a");
  EXPECT_EQ(drag(*left, objects["a"], *left, at(*left, objects["a"]), DO_COPY), left->handle());
  EXPECT_EQ(texts(*left), (std::vector<std::string>{"a"}));
}

// The drop check of a container: an object under the pointer that takes no
// drops refuses (0) unless the pointer is between objects; a move the
// container calls invalid refuses (0); a copy passes.
TEST_F(CnrSessionTest, DragOverAContainerChecksTheObjectAndTheMove)
{
  cnrfix::Tracked* parent = add(*right, "p");
  add(*right, "c", parent);
  add(*right, "q");
  add(*left, "a");
  left->arrangeIconView();
  right->disableDropOn(parent);
  right->disableDropOn(objects["q"]);
  right->expand(parent);
  right->addColumn(new IContainerColumn(IContainerColumn::iconTextSource));
  struct Case {
    const char* name;
    ICnrCtl& (ICnrCtl::*view)();
    ICnrCtl* from;
    const char* dragged;
    const char* under;  // 0: the background
    bool between;       // just above the object's lower edge
    USHORT operation;
    unsigned indicator;
  } cases[] = {
      {"over an object that takes no drops", &ICnrCtl::showIconView, left, "a", "q", false,
       DO_MOVE, DOR_NODROP},
      {"the same in the details view", &ICnrCtl::showDetailsView, left, "a", "p", false, DO_MOVE,
       DOR_NODROP},
      {"the same, between objects", &ICnrCtl::showDetailsView, left, "a", "p", true, DO_MOVE,
       DOR_DROP},
      {"between objects, a move after itself", &ICnrCtl::showDetailsView, right, "p", "p", true,
       DO_MOVE, DOR_NODROP},
      {"over an object that takes drops", &ICnrCtl::showTreeTextView, left, "a", "c", false,
       DO_MOVE, DOR_DROP},
      {"a parent moved under its child", &ICnrCtl::showTreeTextView, right, "p", "c", false,
       DO_MOVE, DOR_NODROP},
      {"the default operation is a move", &ICnrCtl::showTreeTextView, right, "p", "c", false,
       DO_DEFAULT, DOR_NODROP},
      {"a parent copied under its child", &ICnrCtl::showTreeTextView, right, "p", "c", false,
       DO_COPY, DOR_DROP},
      {"the background", &ICnrCtl::showIconView, left, "a", nullptr, false, DO_MOVE, DOR_DROP},
  };
  ICnrCtl& over = *right;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (over.*c.view)();
    over.arrangeIconView();
    const POINTL point = !c.under    ? background(*right)
                         : c.between ? below(*right, objects[c.under])
                                     : at(*right, objects[c.under]);
    drag(*c.from, objects[c.dragged], *right, point, c.operation, DragStep::cancel);
    EXPECT_EQ(lastIndicator, c.indicator);
  }
  EXPECT_EQ(texts(*right), (std::vector<std::string>{"p", "c<p", "q"}));
}

// Every object of a drop moves with both containers' refresh held, and each
// container is refreshed once when the drop is complete.
TEST_F(CnrSessionTest, RefreshIsHeldForTheWholeDropAndResumedOnce)
{
  for (const char* text : {"a", "b", "c"})
    add(*left, text);
  left->arrangeIconView();
  left->setSelected(objects["a"]);
  left->setSelected(objects["c"]);
  nexa::sim::startSpy(left->handle());
  nexa::sim::startSpy(right->handle());
  EXPECT_EQ(drag(*left, objects["c"], *right, background(*right), DO_MOVE), right->handle());
  const auto leftLog = nexa::sim::stopSpy(left->handle());
  const auto rightLog = nexa::sim::stopSpy(right->handle());
  EXPECT_EQ(left->refreshDuringMoves, (std::vector<bool>{false, false}));
  const MPARAM whole = reinterpret_cast<MPARAM>(std::uintptr_t{0x00010000});
  EXPECT_EQ(countOf(leftLog, CM_INVALIDATERECORD, whole), 1u);
  EXPECT_EQ(countOf(rightLog, CM_INVALIDATERECORD, whole), 1u);
  EXPECT_EQ(texts(*left), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(right->containsObject(objects["a"]));
  EXPECT_TRUE(right->containsObject(objects["c"]));
  EXPECT_EQ(right->objectCount(), 2u);
}

// A container operation that fails inside the drop: the error goes on
// unchanged, and neither container is left with its refresh off.
TEST_F(CnrSessionTest, AContainerErrorInTheDropLeavesRefreshOn)
{
  add(*left, "a");
  left->arrangeIconView();
  left->failing = true;
  drag(*left, objects["a"], *right, background(*right), DO_MOVE, DragStep::cancel, [&] {
    const nexa::sim::DragCall running = nexa::sim::dragCalls().back();
    try {
      WinSendMsg(right->handle(), DM_DROP, mp(running.info), 0);
      ADD_FAILURE() << "no error";
    } catch (const IInvalidRequest& e) {
      EXPECT_STREQ(e.text(), "the container failed");
    }
    EXPECT_TRUE(left->isRefreshOn());
    EXPECT_TRUE(right->isRefreshOn());
    EXPECT_FALSE(IDMTargetOperation::currentTargetOperation());
  });
  EXPECT_EQ(left->refreshDuringMoves, std::vector<bool>{false});
  EXPECT_EQ(texts(*left), (std::vector<std::string>{"a"}));
}

// Container objects of another process are not transferred: the item keeps
// no pair, and the drag-over answers indicator 3.
TEST_F(CnrSessionTest, AnotherProcessesContainerItemNeverDrops)
{
  const PID peer = nexa::sim::startProcess();
  DRAGINFO* info = nullptr;
  HWND peerWindow = 0;
  {
    nexa::sim::ActingAs as(peer);
    peerWindow = WinCreateWindow(HWND_DESKTOP, "EventTest", "", 0, 500, 0, 50, 50, 0, HWND_TOP,
                                 0, nullptr, nullptr);
    info = DrgAllocDraginfo(1);
    info->hwndSource = peerWindow;
    info->usOperation = DO_MOVE;
    DRAGITEM record{};
    record.hwndItem = peerWindow;
    record.ulItemID = 0x1234;
    record.hstrType = DrgAddStrHandle("Container Object");
    const std::string pair = "<DRM_KovarUI,DRF_PROCESS=" + std::to_string(peer) + ">";
    record.hstrRMF = DrgAddStrHandle(pair.c_str());
    record.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
    DrgSetDragitem(info, &record, sizeof record, 0);
  }
  const POINTL where = nexa::sim::screenPoint(right->handle(), background(*right));
  const MRESULT reply =
      WinSendMsg(right->handle(), DM_DRAGOVER, mp(info),
                 reinterpret_cast<MPARAM>(std::uintptr_t{(where.x & 0xFFFFu) | (where.y & 0xFFFFu) << 16}));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reply) & 0xFFFF, DOR_NEVERDROP);
  IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation();
  ASSERT_TRUE(operation);
  ASSERT_EQ(operation->numberOfItems(), 1u);
  EXPECT_NE(dynamic_cast<IDMCnrItem*>(operation->item(1).valueOf()), nullptr);
  EXPECT_EQ(operation->item(1)->rmfList(), IString());
  EXPECT_EQ(operation->item(1)->object(), nullptr);
  operation = IDMTargetOperation::Handle();
  WinSendMsg(right->handle(), DM_DRAGLEAVE, mp(info), 0);
  {
    nexa::sim::ActingAs as(peer);
    DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
    WinDestroyWindow(peerWindow);
  }
  nexa::sim::endProcess(peer);
}

}  // namespace
