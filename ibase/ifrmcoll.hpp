// ifrmcoll.hpp: IFrameWindow::ExtensionList, a frame's extensions in the
// order they were added. IFrameWindow names it:
//   typedef IFrameWindowExtensionList ExtensionList;
#ifndef IFRMCOLL_HPP
#define IFRMCOLL_HPP

#include <ilnseq.hpp>

class IFrameExtension;

// The frame owns the list; what it owns of the extensions is the frame's
// business, not the list's.
using IFrameWindowExtensionList = ILinkedList<IFrameExtension*>;

#endif
