// The process and the calling process's application object.
#include <iapp.hpp>

#include <iexchelp.hpp>
#include <ireslib.hpp>
#include <ithread.hpp>

#include <nexa/kernel.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Sets process priorities by process id and holds the calling process's state: its information
// block, argument copies and two resource libraries. The single ICurrentApplication is built on
// first request and takes its id from the information block. Each library is made when first asked
// for, through the same setter a caller uses to replace it, so both routes end in makeLibrary. The
// message loop and the ending of the thread are left to the current IThread.
IString addressText(const void* address)
{
  return IString(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(address)));
}

// Shared by setPriority and adjustPriority; signature names the public method, so the raised error
// points there and not to this helper.
void setProcessPriority(IBase::Boolean tree, ULONG priorityClass, LONG delta, ULONG id,
                        const char* signature)
{
  APIRET rc = DosSetPriority(tree ? PRTYS_PROCESSTREE : PRTYS_PROCESS, priorityClass, delta, id);
  if (rc != NO_ERROR)
    ITHROWSYSTEMERROR(rc, "DosSetPriority", "iapp", signature, IExceptionHelper::accessError,
                      IException::recoverable);
}

// Makes the resource library a setter installs: a module by name, loaded
// now (raising when it cannot be), or the executable's own resources.
std::unique_ptr<IResourceLibrary> makeLibrary(const char* name)
{
  if (name)
    return std::make_unique<IDynamicLinkLibrary>(name);
  return std::make_unique<IResourceLibrary>();
}

}  // namespace

// ---- IApplication ----------------------------------------------------------

ICurrentApplication& IApplication::current()
{
  // Made once, safely also when two threads ask first at once; never freed,
  // since windows and threads may use it until the process ends.
  static ICurrentApplication* application = new ICurrentApplication;
  return *application;
}

IProcessId IApplication::currentId()
{
  PPIB process = nullptr;
  DosGetInfoBlocks(nullptr, &process);
  // Without an information block the id is 0.
  return process ? process->pib_pid : 0;
}

IApplication::IApplication(const IProcessId& id) : processId(id) {}

IApplication::~IApplication() = default;

IProcessId IApplication::id() const
{
  return processId;
}

IApplication& IApplication::setId(const IProcessId& id)
{
  processId = id;
  return *this;
}

IString IApplication::shortText() const
{
  return IString("IApplication(") + IString(processId.handleValue()) + ")";
}

IString IApplication::debugText() const
{
  return IString("IApplication(") + IVBase::debugText() + ",id=" + IString(processId.handleValue()) + ")";
}

IApplication& IApplication::setPriority(PriorityClass priorityClass, unsigned long level,
                                        IBase::Boolean tree)
{
  // noChange is swapped for the calling thread's class, even when processId is another process. If
  // that thread is in class 2, setPriority(noChange, 5) sends class 2 with delta 5, whereas
  // adjustPriority(5) sends PRTYC_NOCHANGE.
  if (priorityClass == noChange)
    priorityClass = IThread::current().priorityClass();
  setProcessPriority(tree, priorityClass, static_cast<LONG>(level), processId.handleValue(),
                     "IApplication::setPriority(IApplication::PriorityClass,unsigned long,IBase::Boolean)");
  return *this;
}

IApplication& IApplication::adjustPriority(int delta, IBase::Boolean tree)
{
  setProcessPriority(tree, PRTYC_NOCHANGE, delta, processId.handleValue(),
                     "IApplication::adjustPriority(int,IBase::Boolean)");
  return *this;
}

// ---- ICurrentApplication ------------------------------------------------------

ICurrentApplication::ICurrentApplication()
  : IApplication(0), qarvoLib(0), userLib(0), qarvoLibIsExecutable(0), argCount(0), argValue(0), pPIB(0)
{
  // The base starts with id 0 because the block is read through pPIB, a member initialised only
  // after the base.
  setId(static_cast<PPIB>(processInfoBlock())->pib_pid);
}

// The one instance lives until the process ends: nothing is freed here.
ICurrentApplication::~ICurrentApplication() = default;

void* ICurrentApplication::processInfoBlock() const
{
  // A null result is not remembered, so a later call asks the system again.
  if (!pPIB) {
    PPIB process = nullptr;
    DosGetInfoBlocks(nullptr, &process);
    pPIB = process;
  }
  return pPIB;
}

int ICurrentApplication::argc() const
{
  return argCount;
}

IString ICurrentApplication::argv(unsigned long n) const
{
  // argCount is never negative, so the cast keeps its value and one unsigned comparison covers
  // both an empty list and an n past the end.
  return n < static_cast<unsigned long>(argCount) ? argValue[n] : IString();
}

ICurrentApplication& ICurrentApplication::setArgs(int count, char** values)
{
  delete[] argValue;
  // Pointer and count are cleared before allocating, so that a throwing new leaves an empty list
  // and not a pointer to freed strings.
  argValue = 0;
  argCount = 0;
  if (count > 0 && values) {
    argValue = new IString[count];
    for (int i = 0; i < count; ++i) {
      argValue[i] = IString(values[i]);
      // Counted one at a time: if copying the third of three arguments throws, argCount is 2 and
      // argv hands out only the two finished copies.
      ++argCount;
    }
  }
  return *this;
}

IResourceLibrary& ICurrentApplication::userResourceLibrary()
{
  if (!userLib)
    setUserResourceLibrary(0);
  return *userLib;
}

IResourceLibrary& ICurrentApplication::qarvoResourceLibrary()
{
  if (!qarvoLib) {
    if (qarvoLibIsExecutable) {
      setQarvoResourceLibrary(0);
    } else {
      // The default applies only when the variable is unset; an empty value is passed on as the
      // name. If loading raises, qarvoLib stays null and the next request reads the variable
      // again.
      const char* name = std::getenv("QARVO RESLIB");
      setQarvoResourceLibrary(name ? name : "KPT7U001");
    }
  }
  return *qarvoLib;
}

ICurrentApplication& ICurrentApplication::setUserResourceLibrary(const char* name)
{
  IResourceLibrary* previous = userLib;
  // makeLibrary may raise, so it runs before the old library is deleted. References that
  // userResourceLibrary handed out earlier end with that library.
  userLib = makeLibrary(name).release();
  delete previous;
  return *this;
}

ICurrentApplication& ICurrentApplication::setQarvoResourceLibrary(const char* name)
{
  IResourceLibrary* previous = qarvoLib;
  qarvoLib = makeLibrary(name).release();
  // Recorded only once the library is made, so a failed load leaves the flag matching the library
  // still in place.
  qarvoLibIsExecutable = name ? 0 : 1;
  delete previous;
  return *this;
}

ICurrentApplication& ICurrentApplication::run()
{
  IThread::current().processMsgs();
  return *this;
}

// The abort keeps the [[noreturn]] promise even if the thread's exit were to come back.
void ICurrentApplication::exit()
{
  IThread::current().exit(0);
  std::abort();  // not reached: the thread has ended
}

IString ICurrentApplication::debugText() const
{
  IString arguments;
  // The comma goes before each argument but the first, so an empty list leaves the brackets empty.
  for (int i = 0; i < argCount; ++i)
    arguments += (i ? IString(",") : IString()) + argValue[i].debugText();
  return IString("ICurrentApplication(") + IApplication::debugText() + ",qarvoLib=" +
         addressText(qarvoLib) + ",userLib=" + addressText(userLib) + ",argCount=" +
         IString(static_cast<long>(argCount)) + ",argValue=" + addressText(argValue) + "->[" +
         arguments + "]" + ",pPIB=" + addressText(pPIB) + ")";
}
