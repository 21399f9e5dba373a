// icmdevt.hpp: ICommandEvent, the event of a command (WM_COMMAND) or a system
// command (WM_SYSCOMMAND) that a menu, a push button or an accelerator key
// sends to its window.
#ifndef ICMDEVT_HPP
#define ICMDEVT_HPP

#include <ievent.hpp>

class ICommandEvent : public IEvent {
public:
  // Where a command came from: the low 15 bits of the source word (the low
  // word of the second parameter) 1, 2 and 3; anything else is other.
  enum Source { pushButton = 0, menu = 1, accelerator = 2, other = 3 };

  // A copy of the event; it shares nothing with it.
  ICommandEvent(const IEvent& event);
  ~ICommandEvent() override;

  // The menu item, button or accelerator id: the low word of parameter 1.
  unsigned long commandId() const;
  Source source() const;
  // Bit 0x8000 of the source word: set on a command a frame passes on to
  // its client.
  Boolean isSourceMarked() const;
};

#endif
