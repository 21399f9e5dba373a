// Shared bitmaps and modules used from several threads at once.
#include <gtest/gtest.h>

#include <iapp.hpp>
#include <ireshdl.hpp>
#include <ireslib.hpp>

#include <nexa/sim.h>

#include <thread>
#include <vector>

namespace {

// Checks that use counts stay exact while four threads copy and load the same bitmap or module at
// once. The counts are read only after the joins, when a lost or extra use would show as a wrong
// number or as something still loaded.
constexpr int threadCount = 4;
constexpr int rounds = 300;

TEST(ResourceThreads, CopiesOfASharedBitmapCountEveryUse)
{
  IResourceLibrary& library = IApplication::current().userResourceLibrary();
  {
    IBitmapHandle shared = library.loadBitmap(20, true);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < rounds; ++i) {
          IBitmapHandle copy(shared);
          IBitmapHandle again = library.loadBitmap(20, true);
          copy = again;
        }
      });
    for (auto& thread : threads)
      thread.join();
    // addRef() answers the new count: the use held by the shared handle plus this one make 2.
    // removeRef() takes the added one back, so the handle's end can free the bitmap.
    EXPECT_EQ(IResourceLibrary::addRef(shared), 2u);
    IResourceLibrary::removeRef(shared);
    EXPECT_EQ(nexa::sim::liveBitmapCount(), 1u);
  }
  EXPECT_EQ(nexa::sim::liveBitmapCount(), 0u);
}

TEST(ResourceThreads, LibrariesOfOneModuleShareOneLoad)
{
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < rounds; ++i) {
        IDynamicLinkLibrary library("NXTESTMOD");
        IDynamicLinkLibrary copy(library);
      }
    });
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 0u);
}

}  // namespace
