// The first named-mutex call of a process sweeps the user's stale objects:
// malformed ones among them are skipped, not read. Its own executable, so
// that the sweep has not yet run when the objects are planted.
#include <gtest/gtest.h>
#include <nexa/kernel.h>

#include "plantedshm.hpp"

#include <memory>

TEST(NamedMutexSweep, MalformedObjectsAreSkipped)
{
  std::vector<std::unique_ptr<PlantedObject>> planted;
  int index = 0;
  for (const std::string& bytes : malformedBlocks()) {
    std::string name = "\\SEM32\\NEXATEST\\SWEPT" + std::to_string(index++) + "_" + std::to_string(::getpid());
    planted.push_back(std::make_unique<PlantedObject>(name, bytes));
    ASSERT_TRUE(planted.back()->planted());
  }
  std::string name = "\\SEM32\\NEXATEST\\AFTERSWEEP" + std::to_string(::getpid());
  HMTX mutex;
  ASSERT_EQ(DosCreateMutexSem(name.c_str(), &mutex, 0, TRUE), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
  for (const auto& object : planted)
    EXPECT_TRUE(object->stillThere()) << "a malformed object is not ours to remove";
}
