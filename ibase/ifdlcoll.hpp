// ifdlcoll.hpp: IFileDialog::StringList, the file types or drives a file
// dialog offers, in the order added. IFileDialog names it:
//   typedef IFileDialogStringList StringList;
#ifndef IFDLCOLL_HPP
#define IFDLCOLL_HPP

#include <ilnseq.hpp>

class IString;

// The elements are heap strings that the dialog's settings delete; the list
// only links them.
using IFileDialogStringList = ILinkedList<IString*>;

#endif
