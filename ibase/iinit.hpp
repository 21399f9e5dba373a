// iinit.hpp: how the library comes to life when a process loads it.
//
// Loading runs the static-initialisation table (iinittab.cpp) in priority
// order. Its first record builds the one QARVO_Init object, which installs
// the library's handler for exhausted memory and its exception-log writer,
// before any other static object of the library is made. Nothing made here
// is ever destroyed, and no terminator runs: statics live until the process
// ends.
#ifndef IINIT_HPP
#define IINIT_HPP

#include <iexcept.hpp>
#include <nexa/base.h>

#include <cstddef>
#include <cstdint>

// One record of the static-initialisation table.
struct IStaticInitRecord {
  void (*terminator)();     // recorded for completeness; never called
  void (*initializer)();    // builds the statics of one source file; may be null
  std::uint32_t priority;   // lower runs first; compared as unsigned
  IStaticInitRecord* link;  // the run order, set by IStaticInit::runTable
};

namespace IStaticInit {

// Priorities in use: the library-initialisation object first, then the
// statics of one source file each, then those that need them, and last the
// statics that need everything else.
enum : std::uint32_t {
  libraryPriority = 0x400,
  filePriority = 0x600,
  dependentPriority = 0x60A,
  laterPriority = 0x614,
  lastPriority = 0x80000000,
};

// Chains the records by ascending priority (equal priorities in the reverse
// of their table order) and calls each initialiser in that order.
void runTable(IStaticInitRecord* table, std::size_t count);

// The module entry: reason 0 (load) stores the module handle, calls the
// run-time's initialisation, runs the table whatever that answered, and
// answers 0 (refuse the load) when the run-time reported -1, else 1.
// Reason 1 (unload) answers 1 and does nothing; any other reason answers 0.
unsigned long moduleEntry(HMODULE module, unsigned long reason, int (*runtimeInitialize)(),
                          IStaticInitRecord* table, std::size_t count);

// The module handle that the last load stored.
HMODULE libraryModule();

}  // namespace IStaticInit

// The library-initialisation object: the exception-log writer that turns
// every logged exception text into a trace text line.
class QARVO_Init : public IExceptionLogWriter {
public:
  // Registers this object as the exception-log writer, then installs
  // newHandler as the process's handler for failed allocation.
  QARVO_Init();

  // Raises library error 4 (IOutOfMemory, unrecoverable). It keeps memory
  // in reserve for the raise and frees it first; if the raise itself runs
  // out of memory, the inner failure answers std::bad_alloc instead of
  // calling itself again.
  static void newHandler();

  // One trace text line (marker ">"), written when tracing is enabled.
  void write(const char* text) override;

private:
  QARVO_Init(const QARVO_Init&) = delete;
  QARVO_Init& operator=(const QARVO_Init&) = delete;
};

#endif
