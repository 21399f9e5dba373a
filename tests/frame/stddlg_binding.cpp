// The standard-dialogs module's binding: a missing module or entry point
// raises, and the next call tries again. Its own process, so that the
// module is not bound yet.
#include <iexcept.hpp>
#include <ifiledlg.hpp>
#include <ithread.hpp>

#include <nexa/sim.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(StandardDialogsBinding, AFailedBindingRaisesAndTheNextCallRetries)
{
  IThread::current().initializeQW(0);
  const std::string modules = std::getenv("NEXA_LIBPATH");
  setenv("NEXA_LIBPATH", "/nonexistent-module-folder", 1);
  EXPECT_THROW(IFileDialog(nullptr, nullptr), IException);
  setenv("NEXA_LIBPATH", modules.c_str(), 1);

  nexa::sim::failNextCall("DosQueryProcAddr", 182);
  EXPECT_THROW(IFileDialog(nullptr, nullptr), IException);

  IFileDialog dialog(nullptr, nullptr);
  EXPECT_EQ(dialog.returnValue(), 2) << "bound now: no session, cancelled";
}
