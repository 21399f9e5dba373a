// hello: the smallest program on the library. It grows with the library;
// for now it tells what the library and the platform know about it.
#include <voskui.hpp>

#include <nexa/kernel.h>

#include <cstdio>
#include <string>

int main()
{
  // The title and a line of text from the program's own resources.
  IResourceLibrary& resources = IApplication::current().userResourceLibrary();
  std::printf("%s\n%s\n", static_cast<char*>(resources.loadString(1)),
              static_cast<char*>(resources.loadString(2)));
  std::printf("voskui %s\n", voskuiVersion());

  PTIB thread = nullptr;
  PPIB process = nullptr;
  if (DosGetInfoBlocks(&thread, &process) == NO_ERROR)
    std::printf("process %u (%s), thread %u\n", unsigned(process->pib_pid), process->pib_cmdline,
                unsigned(thread->tib_tid));

  ULONG bootDrive = 0;
  DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &bootDrive, sizeof bootDrive);
  char driveLetter[2] = {char('A' + bootDrive - 1), '\0'};
  std::printf("boot drive %s:\n", driveLetter);

  // The system's banner, with the version and the boot drive as inserts.
  std::string file = std::string(driveLetter) + ":\\NEXA\\SYSTEM\\KRM001.MSG";
  PCSZ inserts[] = {voskuiVersion(), driveLetter};
  char text[256];
  ULONG length = 0;
  APIRET rc = DosGetMessage(inserts, 2, text, sizeof text, 1900, file.c_str(), &length);
  if (rc == NO_ERROR || rc == ERROR_MR_MSG_TOO_LONG)
    std::printf("%.*s\n", int(length), text);
  else
    std::printf("no banner in %s (return code %u)\n", file.c_str(), unsigned(rc));
  return 0;
}
