// Container drag items: the items a drag begun on a container makes, what a
// target keeps of an item, and the drop into a container.
#include "opsfix.hpp"

#include <icnrobj.hpp>
#include <idmcnrit.hpp>
#include <idmimage.hpp>
#include <idmsrcop.hpp>
#include <idmtgevt.hpp>
#include <idmtgtop.hpp>
#include <iexcept.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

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
    for (IDMSourceOperation::Handle& operation : operations) {
      while (operation->numberOfItems())
        operation->removeItem(operation->numberOfItems());
    }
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

}  // namespace
