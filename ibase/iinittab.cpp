// The library's static-initialisation table and the load-time entry that
// runs it.
//
// To give a source file statics that are made at load: define in that file
// a function `void name()` that builds them (allocated once, never deleted),
// and add one line `  record(name, priority) \` to the list below (the
// priorities are named in iinit.hpp). Records of equal priority run from the
// last in the list to the first.
//
// The table runs before the library's ordinary C++ dynamic initialisation:
// an initialiser may use constant-initialised data and function-local
// statics, but no namespace-scope object that needs a constructor.
#include "iinit.hpp"

#define VOSKUI_STATIC_INITIALIZERS(record)                   \
  record(QARVO_initLibrary, IStaticInit::libraryPriority)    \
  /* end of the list */

#define VOSKUI_DECLARE_INITIALIZER(name, priority) void name();
#define VOSKUI_TABLE_RECORD(name, priority) {nullptr, &name, priority, nullptr},

VOSKUI_STATIC_INITIALIZERS(VOSKUI_DECLARE_INITIALIZER)

namespace {

IStaticInitRecord libraryTable[] = {VOSKUI_STATIC_INITIALIZERS(VOSKUI_TABLE_RECORD)};

// The C++ run-time of this platform initialises itself before the library's
// entry runs; there is nothing left for it to report.
int runtimeInitialize()
{
  return 0;
}

// The loader calls no entry by itself: this constructor plays its part, once,
// before every other static initialiser of the library. The library is not
// loaded through the platform's module calls, so it has no module handle of
// its own (0). A load cannot be refused from here, so the answer is unused.
__attribute__((constructor(101))) void loadLibrary()
{
  IStaticInit::moduleEntry(0, 0, &runtimeInitialize, libraryTable,
                           sizeof libraryTable / sizeof libraryTable[0]);
}

}  // namespace

// The library-initialisation object, built first and never destroyed; kept
// here too, since the exception log may be handed to another writer.
namespace {
QARVO_Init* libraryInit = nullptr;
}  // namespace

void QARVO_initLibrary()
{
  libraryInit = new QARVO_Init;
}
