// The drag handlers' renderer list: positions from 1, replacing, removing
// by position and by pointer, a pointer held twice, and positions outside
// the list refused by the collection's check. Renderers are not the
// handler's: it deletes none. The source and target handlers take only
// renderers of their side.
#include "hdlrfix.hpp"

#include <idmhandl.hpp>
#include <idmrendr.hpp>
#include <idmsrch.hpp>
#include <idmtgth.hpp>
#include <iexcept.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using hdlrfix::expectPositionCheck;

// A minimal concrete handler: it declines each event by returning false, so the tests deal with
// the list alone.
class ListHandler : public IDMHandler {
protected:
  Boolean dispatchHandlerEvent(IEvent&) override { return false; }
};

class RendererListTest : public ::testing::Test {
protected:
  // Copies the list by position, 1 up to and including the count, so one comparison covers order,
  // length and duplicates.
  std::vector<IDMRenderer*> entries()
  {
    std::vector<IDMRenderer*> list;
    for (unsigned long i = 1; i <= handler->numberOfRenderers(); ++i)
      list.push_back(handler->renderer(i));
    return list;
  }

  // Held by pointer: renderers and handlers may raise on the way out.
  std::unique_ptr<IDMRenderer> a = std::make_unique<IDMRenderer>();
  std::unique_ptr<IDMRenderer> b = std::make_unique<IDMRenderer>();
  std::unique_ptr<IDMRenderer> c = std::make_unique<IDMRenderer>();
  // Declared last and so destroyed first: the handler is gone before the renderers it points to.
  std::unique_ptr<IDMHandler> handler = std::make_unique<ListHandler>();
};

TEST_F(RendererListTest, AddReplaceAndRemoveByPosition)
{
  EXPECT_EQ(handler->numberOfRenderers(), 0u);
  // Adding appends and returns the handler itself, which is what makes the chain work.
  IDMHandler& same = handler->addRenderer(a.get()).addRenderer(b.get()).addRenderer(c.get());
  EXPECT_EQ(&same, handler.get());
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{a.get(), b.get(), c.get()}));

  // Replacing touches one position and accepts a pointer already in the list: a, b, c becomes a,
  // c, c, and position 3 then turns into b.
  handler->replaceRenderer(2, c.get());
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{a.get(), c.get(), c.get()}));
  handler->replaceRenderer(3, b.get());
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{a.get(), c.get(), b.get()}));

  // The unsigned long literal selects the removal by position. The entries behind it move up, so c
  // is now at 1.
  handler->removeRenderer(1UL);
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{c.get(), b.get()}));
}

TEST_F(RendererListTest, RemovingAPointerRemovesEveryEntryOfIt)
{
  // From a, b, a both entries of a have to go, the last one included, although removing the first
  // shifts the positions.
  handler->addRenderer(a.get()).addRenderer(b.get()).addRenderer(a.get());
  handler->removeRenderer(a.get());
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{b.get()}));
  handler->removeRenderer(c.get());
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{b.get()})) << "an absent pointer";
  // The cast selects the overload for pointers. A null that is not in the list changes nothing.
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
  // With two entries the valid positions are 1 and 2; 0 and 3 are the nearest ones outside.
  expectPositionCheck([&] { handler->renderer(0); });
  expectPositionCheck([&] { handler->renderer(3); });
  // A bare 0 could mean a null pointer as well as a position; the suffix settles it.
  expectPositionCheck([&] { handler->removeRenderer(0UL); });
  expectPositionCheck([&] { handler->removeRenderer(3UL); });
  expectPositionCheck([&] { handler->replaceRenderer(0, c.get()); });
  expectPositionCheck([&] { handler->replaceRenderer(3, c.get()); });
  EXPECT_EQ(entries(), (std::vector<IDMRenderer*>{a.get(), b.get()})) << "nothing changed";
  // Setting null still leaves one entry, so position 1 can be removed without an error. After that
  // the list is empty and even position 1 fails the check.
  handler->setRenderer(nullptr);
  handler->removeRenderer(1UL);
  expectPositionCheck([&] { handler->renderer(1); });
}

// ---- The source and target handlers' typed lists ------------------------------------

template <class Handler, class Renderer>
struct Side {
  using HandlerType = Handler;
  using RendererType = Renderer;
};
using Sides = ::testing::Types<Side<IDMSourceHandler, IDMSourceRenderer>,
                               Side<IDMTargetHandler, IDMTargetRenderer>>;

// Written once for both sides: S supplies a handler type and the renderer type that it accepts.
template <class S>
class TypedListTest : public ::testing::Test {
protected:
  using Handler = typename S::HandlerType;
  using Renderer = typename S::RendererType;

  std::vector<IDMRenderer*> entries()
  {
    std::vector<IDMRenderer*> list;
    for (unsigned long i = 1; i <= handler->numberOfRenderers(); ++i)
      list.push_back(handler->renderer(i));
    return list;
  }

  std::unique_ptr<Renderer> a = std::make_unique<Renderer>("", "A");
  std::unique_ptr<Renderer> b = std::make_unique<Renderer>("", "B");
  std::unique_ptr<IDMRenderer> plain = std::make_unique<IDMRenderer>();
  // Created before the test body runs, so it takes the default renderer in force at that time.
  std::unique_ptr<Handler> handler = std::make_unique<Handler>();
};
TYPED_TEST_SUITE(TypedListTest, Sides);

TYPED_TEST(TypedListTest, StartsWithTheDefaultRenderer)
{
  using Renderer = typename TestFixture::Renderer;
  // Remembered before the default changes, to show that a handler keeps the renderer it started
  // with.
  Renderer* own = Renderer::defaultRenderer();
  EXPECT_EQ(this->entries(), (std::vector<IDMRenderer*>{own}));
  Renderer::setDefaultRenderer(this->a.get());
  typename TestFixture::Handler later;
  EXPECT_EQ(later.renderer(1), this->a.get()) << "the default when the handler is made";
  // The default belongs to the class, not to this test, so it must let go of a before the fixture
  // destroys it.
  Renderer::setDefaultRenderer(nullptr);
  EXPECT_EQ(this->handler->renderer(1), own);
}

TYPED_TEST(TypedListTest, TypedFormsChangeTheListAndPlainOnesDoNothing)
{
  auto& handler = *this->handler;
  // Held as a plain IDMRenderer pointer on purpose. The static type decides which form is called,
  // so even removing this entry through the base form below does nothing.
  IDMRenderer* own = handler.renderer(1);
  IDMRenderer* a = this->a.get();
  IDMRenderer* b = this->b.get();
  IDMHandler& base = handler;
  base.addRenderer(this->plain.get());
  base.replaceRenderer(1, this->plain.get());
  base.removeRenderer(own);
  base.setRenderer(this->plain.get());
  EXPECT_EQ(this->entries(), (std::vector<IDMRenderer*>{own})) << "plain renderers are not taken";
  EXPECT_EQ(&handler.addRenderer(this->plain.get()), &handler);

  // These calls pass the smart pointers' own typed pointers. The locals a and b have the plain
  // type and would select the forms that do nothing.
  handler.addRenderer(this->a.get()).addRenderer(this->b.get()).addRenderer(this->a.get());
  EXPECT_EQ(this->entries(), (std::vector<IDMRenderer*>{own, a, b, a}));
  handler.removeRenderer(this->a.get());
  EXPECT_EQ(this->entries(), (std::vector<IDMRenderer*>{own, b})) << "a pointer held twice";
  handler.replaceRenderer(1, this->a.get());
  EXPECT_EQ(this->entries(), (std::vector<IDMRenderer*>{a, b}));
  handler.removeRenderer(1UL);
  EXPECT_EQ(this->entries(), (std::vector<IDMRenderer*>{b})) << "by position, as in the base";
  // A position carries no renderer type, so removal by position works through the base reference
  // as well.
  base.removeRenderer(1UL);
  EXPECT_EQ(handler.numberOfRenderers(), 0u);
  handler.setRenderer(this->a.get());
  EXPECT_EQ(this->entries(), (std::vector<IDMRenderer*>{a}));
  // The side's handler returns its own renderer type, so no cast is needed here.
  typename TestFixture::Renderer* typed = handler.renderer(1);
  EXPECT_EQ(typed, this->a.get());
}

TYPED_TEST(TypedListTest, PositionsOutsideTheListFailTheCheck)
{
  auto& handler = *this->handler;
  // The list starts with the one default renderer, which leaves position 1 as its sole valid
  // position.
  expectPositionCheck([&] { handler.renderer(0); });
  expectPositionCheck([&] { handler.renderer(2); });
  expectPositionCheck([&] { handler.replaceRenderer(2, this->a.get()); });
  expectPositionCheck([&] { handler.removeRenderer(0UL); });
  EXPECT_EQ(handler.numberOfRenderers(), 1u);
}

}  // namespace
