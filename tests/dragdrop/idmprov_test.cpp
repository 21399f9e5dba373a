// Item providers: the registry of a window's provider, and what the
// generic provider answers.
#include <idmprov.hpp>
#include <idmsrcop.hpp>
#include <idmtgevt.hpp>
#include <idmtgtop.hpp>

#include "dragfix.hpp"

#include <new>

namespace {

using dragfix::text;

class ProviderTest : public dragfix::DragTest {};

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
  window.setItemProvider(nullptr);
  EXPECT_EQ(window.itemProvider(), nullptr);

  // A window object made later at the same address finds nothing.
  HWND handle = WinCreateWindow(HWND_DESKTOP, "EventTest", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 0,
                                nullptr, nullptr);
  alignas(IWindow) unsigned char storage[sizeof(IWindow)];
  IWindow* placed = new (storage) IWindow(IWindowHandle(handle));
  placed->setItemProvider(&first);
  placed->~IWindow();
  placed = new (storage) IWindow(IWindowHandle(handle));
  EXPECT_EQ(placed->itemProvider(), nullptr);
  placed->~IWindow();
  WinDestroyWindow(handle);
}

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
  dragfix::expectLibraryError([&] { provider.makeSourceItems(none); }, 58);
}

// The generic drop check: text dragged onto the entry field it comes from
// never drops; text from elsewhere, and any window of no predefined class,
// pass unchanged.
TEST_F(ProviderTest, CheckEnterRefusesAnEntryFieldsOwnText)
{
  HWND fieldHandle = WinCreateWindow(source->handle(), WC_ENTRYFIELD, "text", WS_VISIBLE, 0, 0,
                                     100, 20, source->handle(), HWND_TOP, 5, nullptr, nullptr);
  ASSERT_NE(fieldHandle, 0u);
  IWindow field{IWindowHandle(fieldHandle)};
  field.setItemProvider(&provider);
  source->setItemProvider(&provider);
  HWND sourceHandle = static_cast<HWND>(source->handle().handleValue());
  struct Case {
    const char* name;
    IWindow* over;
    HWND dragSource;
    bool accepted;
    unsigned char indicator;
  } cases[] = {
      {"entry field, its own text", &field, fieldHandle, false, DOR_NEVERDROP},
      {"entry field, other text", &field, sourceHandle, true, DOR_DROP},
      {"plain window, its own drag", source, sourceHandle, true, DOR_DROP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dragfix::DragInfo info(1);
    info.info->hwndSource = c.dragSource;
    info.item(0)->hwndItem = c.dragSource;
    IDMTargetOperation::Handle operation = dragfix::targetOperation(*c.over, info.info);
    IDMTargetOperation::setCurrentTargetOperation(operation);
    IEvent message(c.over, DM_DRAGOVER, IEventParameter1(reinterpret_cast<std::uintptr_t>(info.info)),
                   IEventParameter2(5, 5));
    IDMTargetEnterEvent event(message);
    EXPECT_EQ(provider.checkEnter(event), c.accepted);
    EXPECT_EQ(event.dropIndicator(), c.indicator);
    IDMTargetOperation::setCurrentTargetOperation(IDMTargetOperation::Handle());
    for (unsigned long n = operation->numberOfItems(); n > 0; --n)
      operation->removeItem(n);
  }
}

}  // namespace
