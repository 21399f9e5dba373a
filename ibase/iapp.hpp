// iapp.hpp: the process, its priority, and the calling process with its
// arguments, resource libraries and message loop.
#ifndef IAPP_HPP
#define IAPP_HPP

#include <ibase.hpp>
#include <ihandle.hpp>

class ICurrentApplication;
class IResourceLibrary;

class IApplication : public IVBase {
public:
  // The system's priority classes, passed to it as these numbers.
  enum PriorityClass : unsigned char {
    noChange = 0,
    idleTime = 1,
    regular = 2,
    timeCritical = 3,
    foregroundServer = 4
  };

  // The calling process: one instance, made on the first call, never freed.
  static ICurrentApplication& current();
  // The calling process's id, from the process information block.
  static IProcessId currentId();

  explicit IApplication(const IProcessId& id);
  ~IApplication() override;

  IString shortText() const override;  // "IApplication(" + id + ")"
  IString debugText() const override;

  virtual IProcessId id() const;
  virtual IApplication& setId(const IProcessId& id);

  // Sets the process's (with tree, the process tree's) priority. noChange
  // keeps the calling thread's present class. Raises IAccessError when the
  // system refuses.
  IApplication& setPriority(PriorityClass priorityClass, unsigned long level,
                            IBase::Boolean tree = false);
  // Adds delta to the priority level, keeping the class.
  IApplication& adjustPriority(int delta, IBase::Boolean tree = false);

private:
  IProcessId processId;
};

class ICurrentApplication : public IApplication {
public:
  ~ICurrentApplication() override;

  IString debugText() const override;

  virtual int argc() const;
  // A copy of argument n (from 0), or the empty string for n >= argc().
  virtual IString argv(unsigned long n) const;
  // Replaces the stored arguments with copies of values[0..count-1].
  virtual ICurrentApplication& setArgs(int count, char** values);

  // The application's resources: the executable's, unless another library
  // was set. Made on the first request.
  virtual IResourceLibrary& userResourceLibrary();
  // The library's own resources: the module named by the environment
  // variable "QARVO RESLIB", else "KPT7U001", unless set otherwise. Made on
  // the first request; a module that cannot be loaded raises, and the next
  // request tries again.
  virtual IResourceLibrary& qarvoResourceLibrary();
  // Loads the named module (no name: the executable) as the application's
  // resource library, then deletes the previous one. A module that cannot
  // be loaded raises and leaves the previous library in place.
  virtual ICurrentApplication& setUserResourceLibrary(const char* name = 0);
  virtual ICurrentApplication& setQarvoResourceLibrary(const char* name = 0);

  // The calling thread's message loop, until the quit message.
  virtual ICurrentApplication& run();
  // Ends the calling thread with code 0 (thread 1: the process).
  [[noreturn]] virtual void exit();

  // The process information block, read on the first call.
  void* processInfoBlock() const;

protected:
  ICurrentApplication();

private:
  friend class IApplication;
  ICurrentApplication(const ICurrentApplication&) = delete;
  ICurrentApplication& operator=(const ICurrentApplication&) = delete;

  IResourceLibrary* qarvoLib;
  IResourceLibrary* userLib;
  std::int32_t qarvoLibIsExecutable;
  std::int32_t argCount;
  IString* argValue;
  mutable void* pPIB;
};

#endif
