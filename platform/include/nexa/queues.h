// nexa/queues.h: system queues, named "\QUEUES\...", through which processes
// pass elements {request word, length, data address} to the queue's owner.
//
// The owner creates the queue and is the only process that reads it; any
// process opens it by name and writes. A queue carries the data address only:
// data passed to another process travels in shared memory that the writer
// gave to the owner (nexa/kernel.h).
#ifndef NEXA_QUEUES_H
#define NEXA_QUEUES_H

#include <nexa/base.h>

// Order in which elements are read (the queue type of DosCreateQueue).
enum : ULONG {
  QUE_FIFO = 0,
  QUE_LIFO = 1,
  QUE_PRIORITY = 2,  // highest priority first, first in first out among equals
};

// Whether DosReadQueue waits for an element: DCWW_WAIT or DCWW_NOWAIT
// (nexa/base.h).

// What the reader learns of the writer of an element.
struct REQUESTDATA {
  PID pid;      // the writing process
  ULONG ulData; // the writer's request word
};
typedef REQUESTDATA* PREQUESTDATA;

// Highest element priority; 0 is the lowest.
constexpr ULONG QUE_PRIORITY_MAX = 15;

// Creates the queue `name` (compared without regard to case; it must begin
// with "\QUEUES\", else ERROR_INVALID_NAME) owned by the calling process.
// ERROR_QUE_DUPLICATE when the name is taken; an unknown type answers
// ERROR_INVALID_PARAMETER. Every queue handle is a number never used again.
APIRET DosCreateQueue(PHQUEUE queue, ULONG type, PCSZ name);

// Opens the queue `name` for writing and answers its handle and the owner's
// process id; ERROR_QUE_NAME_NOT_EXIST when there is no such queue. A process
// has one handle per queue: opening again answers the same handle and does
// not add an open that would need a close of its own.
APIRET DosOpenQueue(PPID owner, PHQUEUE queue, PCSZ name);

// Adds an element; the data address is passed on as it is, never read.
// `priority` counts only in a QUE_PRIORITY queue (above QUE_PRIORITY_MAX:
// ERROR_INVALID_PARAMETER).
APIRET DosWriteQueue(HQUEUE queue, ULONG request, ULONG length, PVOID data, ULONG priority);

// Takes the first element (`element` must be 0) in the queue's order. With
// DCWW_WAIT it waits for one; with DCWW_NOWAIT an empty queue answers
// ERROR_QUE_EMPTY. Only the owner reads (ERROR_QUE_PROC_NOT_OWNED). When the
// queue is closed, also while the reader waits, it answers
// ERROR_QUE_NO_MEMORY (337). `priority` may be null.
APIRET DosReadQueue(HQUEUE queue, PREQUESTDATA request, PULONG length, PPVOID data,
                    ULONG element, BOOL wait, PBYTE priority);

// Closes the caller's handle. The owner's close ends the queue: its name is
// free again, waiting readers answer 337, and elements still in it are
// dropped (the blocks they name stay with whoever holds access to them).
APIRET DosCloseQueue(HQUEUE queue);

#endif
