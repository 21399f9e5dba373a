/*
 * Turns a failed collection check into a thrown exception. Each entry point picks an exception
 * class and a text and passes them, with the caller's code, source, line and signature, to one
 * shared template that does not return. A state that rules the request out gives IInvalidRequest,
 * an unsuitable argument IInvalidParameter, a failed node allocation IOutOfMemory.
 */
#include "icollchk.hpp"

#include "iexcept.hpp"

namespace {

// Every check failure goes the way of every other raise: the exception with
// its text, error id (the check's code) and severity, the location of the
// check, the log, then the throw of a copy.
template <class Exception>
[[noreturn]] void raise(const char* text, unsigned long code, const char* source,
                        unsigned long line, const char* function)
{
  Exception exception(text, code, IException::recoverable);
  // Must precede both the log call and the throw, so that each works on an exception that already
  // has its location. The line goes last here, unlike in this function's own parameters.
  exception.appendLocation(IExceptionLocation(source, function, line));
  exception.writeToLog();
  throw exception;
}

} // namespace

void ICollectionCheck::preconditionFailed(unsigned long code, const char* source,
                                          unsigned long line, const char* function)
{
  // Only code 7 is singled out: any other code, 5 included, reaches the raise below and gets its
  // text.
  if (code == cursorNotValid)
    raise<IInvalidRequest>("The cursor is not valid.", code, source, line, function);
  raise<IInvalidParameter>("The cursor does not belong to the collection.", code, source, line,
                           function);
}

void ICollectionCheck::allocationFailed(unsigned long code, const char* source,
                                        unsigned long line, const char* function)
{
  // For an add to the key-sorted set this comes before the node is linked, so the tree is
  // unchanged.
  raise<IOutOfMemory>("There is no memory for a collection element.", code, source, line,
                      function);
}

void ICollectionCheck::collectionEmpty(unsigned long code, const char* source, unsigned long line,
                                       const char* function)
{
  raise<IInvalidRequest>("The collection is empty.", code, source, line, function);
}

void ICollectionCheck::positionInvalid(unsigned long code, const char* source, unsigned long line,
                                       const char* function)
{
  raise<IInvalidParameter>("The position is outside the collection.", code, source, line,
                           function);
}

void ICollectionCheck::identicalCollection(unsigned long code, const char* source,
                                           unsigned long line, const char* function)
{
  raise<IInvalidParameter>("A collection cannot be added to itself.", code, source, line,
                           function);
}

void ICollectionCheck::keyNotFound(unsigned long code, const char* source, unsigned long line,
                                   const char* function)
{
  raise<IInvalidParameter>("No element of the collection has the key.", code, source, line,
                           function);
}
