// The drag handlers' renderer list: positions from 1, replacing, removing
// by position and by pointer, a pointer held twice, and positions outside
// the list refused by the collection's check. Renderers are not the
// handler's: it deletes none.
#include <idmhandl.hpp>
#include <idmrendr.hpp>
#include <iexcept.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ListHandler : public IDMHandler {
protected:
  Boolean dispatchHandlerEvent(IEvent&) override { return false; }
};

class RendererListTest : public ::testing::Test {
protected:
  std::vector<IDMRenderer*> entries()
  {
    std::vector<IDMRenderer*> list;
    for (unsigned long i = 1; i <= handler->numberOfRenderers(); ++i)
      list.push_back(handler->renderer(i));
    return list;
  }
  template <class F>
  static void expectPositionCheck(F f)
  {
    try {
      f();
      ADD_FAILURE() << "no position check";
    } catch (const IInvalidParameter& e) {
      EXPECT_EQ(e.errorId(), 8u);
    }
  }

  // Held by pointer: renderers and handlers may raise on the way out.
  std::unique_ptr<IDMRenderer> a = std::make_unique<IDMRenderer>();
  std::unique_ptr<IDMRenderer> b = std::make_unique<IDMRenderer>();
  std::unique_ptr<IDMRenderer> c = std::make_unique<IDMRenderer>();
  std::unique_ptr<IDMHandler> handler = std::make_unique<ListHandler>();
};

TEST_F(RendererListTest, AddReplaceAndRemoveByPosition)
{
  EXPECT_EQ(handler->numberOfRenderers(), 0u);
  IDMHandler& same = handler->addRenderer(a.get()).addRenderer(b.get()).addRenderer(c.get());
  EXPECT_EQ(&same, handler.get());
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{a.get(), b.get(), c.get()}));

  handler->replaceRenderer(2, c.get());
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{a.get(), c.get(), c.get()}));
  handler->replaceRenderer(3, b.get());
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{a.get(), c.get(), b.get()}));

  handler->removeRenderer(1UL);
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{c.get(), b.get()}));
}

TEST_F(RendererListTest, RemovingAPointerRemovesEveryEntryOfIt)
{
  handler->addRenderer(a.get()).addRenderer(b.get()).addRenderer(a.get());
  handler->removeRenderer(a.get());
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{b.get()}));
  handler->removeRenderer(c.get());
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{b.get()})) << "an absent pointer";
  handler->removeRenderer(static_cast<IDMRenderer*>(nullptr));
  EXPECT_EQ(handler->numberOfRenderers(), 1u);
}

TEST_F(RendererListTest, SetRendererLeavesExactlyThatRenderer)
{
  handler->addRenderer(a.get()).addRenderer(b.get());
  EXPECT_EQ(&handler->setRenderer(c.get()), handler.get());
  EXPECT_EQ(handler->numberOfRenderers(), 1u);
  EXPECT_EQ(handler->renderer(1), c.get());
  // The renderers that left are untouched (the sanitizers see a delete).
  EXPECT_EQ(a->supportedTypes(), IString("Any"));
}

TEST_F(RendererListTest, PositionsOutsideTheListFailTheCheck)
{
  handler->addRenderer(a.get()).addRenderer(b.get());
  expectPositionCheck([&] { handler->renderer(0); });
  expectPositionCheck([&] { handler->renderer(3); });
  expectPositionCheck([&] { handler->removeRenderer(0UL); });
  expectPositionCheck([&] { handler->removeRenderer(3UL); });
  expectPositionCheck([&] { handler->replaceRenderer(0, c.get()); });
  expectPositionCheck([&] { handler->replaceRenderer(3, c.get()); });
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{a.get(), b.get()})) << "nothing changed";
  handler->setRenderer(nullptr);
  handler->removeRenderer(1UL);
  expectPositionCheck([&] { handler->renderer(1); });
}

}  // namespace
