// The standard-dialogs module's binding: a module that cannot be loaded or a
// missing entry point raises, and the next call tries again. Its own process,
// so that the module is not bound yet.
#include <iexcept.hpp>
#include <ifiledlg.hpp>
#include <ithread.hpp>

#include <nexa/sim.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

TEST(StandardDialogsBinding, AFailedBindingRaisesAndTheNextCallRetries)
{
  IThread::current().initializeQW(0);
  // A module that cannot be loaded, in the folder searched first.
  const std::string modules = std::getenv("NEXA_LIBPATH");
  const std::filesystem::path broken =
      std::filesystem::temp_directory_path() / ("voskui-broken-" + std::to_string(::getpid()));
  std::filesystem::create_directories(broken);
  std::ofstream(broken / "libqwctls.so") << "not a library\n";
  setenv("NEXA_LIBPATH", broken.c_str(), 1);
  EXPECT_THROW(IFileDialog(nullptr, nullptr), IException);
  setenv("NEXA_LIBPATH", modules.c_str(), 1);
  std::filesystem::remove_all(broken);

  nexa::sim::failNextCall("DosQueryProcAddr", 182);
  EXPECT_THROW(IFileDialog(nullptr, nullptr), IException);

  IFileDialog dialog(nullptr, nullptr);
  EXPECT_EQ(dialog.returnValue(), 2) << "bound now: no session, cancelled";
}
