// iaccel.hpp: the keyboard accelerator table of one window.
//
// The object remembers the table the window had when it was made (the
// initial table, never destroyed), the table it set last (current) and the
// one before (previous). Tables it set are destroyed when they are replaced
// twice over or when the object dies, which gives the window its initial
// table back.
#ifndef IACCEL_HPP
#define IACCEL_HPP

#include <ibase.hpp>
#include <ihandle.hpp>

#include <cstdint>

class IResourceId;
class IWindow;

class IAccelerator {
public:
  // A non-zero table is set at once.
  IAccelerator(const IAccelTblHandle& table, IWindow* window);
  // The table loaded from the resource is set at once.
  IAccelerator(const IResourceId& id, IWindow* window);
  // The same from the application's resource library.
  IAccelerator(unsigned long id, IWindow* window);
  ~IAccelerator() noexcept(false);

  // Sets the table on the window; a table of 0 changes nothing. Raises when
  // the window system refuses, leaving the object unchanged.
  IAccelerator& set(const IAccelTblHandle& table);
  IAccelerator& set(const IResourceId& id);
  IAccelerator& set(unsigned long id);
  // Goes back one step to the table set before the current one, or, with
  // none, to the initial table.
  IAccelerator& reset();
  // Takes every accelerator table off the window.
  IAccelerator& remove();

  // The window's table as the window system reports it.
  IAccelTblHandle accelTable() const;
  IWindow* window() const { return owner; }
  IWindowHandle windowHandle() const;
  IBase::Boolean isSet() const { return setFlag != 0; }

private:
  IAccelerator(const IAccelerator&) = delete;
  IAccelerator& operator=(const IAccelerator&) = delete;

  void initialize();

  IWindow* owner;  // not owned
  IAccelTblHandle current;
  IAccelTblHandle previous;
  IAccelTblHandle initial;
  std::int32_t setFlag;
};

#endif
