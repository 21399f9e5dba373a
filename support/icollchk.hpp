#ifndef ICOLLCHK_HPP
#define ICOLLCHK_HPP

// The failure entry points of the collections. A collection operation whose
// precondition does not hold reports it here with the check's code, the
// collection's source name ("iavlkss" or "ilnseq"), the line of the check
// and the operation's signature; none of them returns: each raises an
// exception derived from IException, and the operation goes no further.
class ICollectionCheck {
public:
  // The codes, which also become the raised exception's error id.
  enum Code : unsigned long {
    collectionIsEmpty = 2,       // first element of an empty sequence
    cursorNotForCollection = 5,  // a cursor of another collection
    sameCollection = 6,          // a sequence added to itself
    cursorNotValid = 7,          // a cursor that stands on no element
    positionNotValid = 8,        // a position outside the sequence
    keyNotContained = 9,         // no element has the key
    noMemoryForNode = 13         // a node could not be allocated
  };

  // Codes 5 and 7.
  [[noreturn]] static void preconditionFailed(unsigned long code, const char* source,
                                              unsigned long line, const char* function);
  // Code 13.
  [[noreturn]] static void allocationFailed(unsigned long code, const char* source,
                                            unsigned long line, const char* function);
  // Code 2.
  [[noreturn]] static void collectionEmpty(unsigned long code, const char* source,
                                           unsigned long line, const char* function);
  // Code 8.
  [[noreturn]] static void positionInvalid(unsigned long code, const char* source,
                                           unsigned long line, const char* function);
  // Code 6.
  [[noreturn]] static void identicalCollection(unsigned long code, const char* source,
                                               unsigned long line, const char* function);
  // Code 9: removing (or reading) the element of a key that no element has.
  [[noreturn]] static void keyNotFound(unsigned long code, const char* source,
                                       unsigned long line, const char* function);
};

#endif
