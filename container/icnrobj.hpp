// icnrobj.hpp: ICnrObj, an application object shown in containers.
//
// An ICnrObj lives in the tail of a record of the window system's
// container: `new` allocates the record from the calling thread's hidden
// container and the object begins recordHeaderSize() bytes into it, so the
// window system hands back records and the library reaches the object by
// address arithmetic. The record's text and icon fields hold the object's
// IString and IPointerHandle, built in place. One object may be in several
// containers at once; deleting it removes it, with its descendants (which
// it deletes too), from every container.
//
// Allocate objects only with `new`, on the thread that owns the containers
// that will hold them: an object made any other way (on the stack, as a
// member) has no record, and its constructor raises IInvalidRequest saying
// it was not made with new. Operations that take a container act on that one;
// a null container means every container that holds the object.
//
// A new object is read-only and drop-on-able: ICnrCtl::editObject raises
// "CM_OPENEDIT" (the text is read-only) until enableEditing() has been
// called for it.
#ifndef ICNROBJ_HPP
#define ICNROBJ_HPP

#include <ireshdl.hpp>
#include <istring.hpp>
#include <ibase.hpp>

#include <cstddef>
#include <cstdint>

class ICnrCtl;
class IResourceId;
struct MINIRECORDCORE;

class ICnrObj : public IVBase {
public:
  ICnrObj();
  ICnrObj(const IString& text, const IPointerHandle& icon);
  ICnrObj(const IString& text, unsigned long iconId);
  ICnrObj(const IString& text, const IResourceId& iconId);
  ICnrObj(const IResourceId& textId, const IResourceId& iconId);
  ICnrObj(const ICnrObj& other);
  ~ICnrObj() override;

  // The storage of every container object is a record of the hidden
  // container. newRecord raises IOutOfMemory ("CM_ALLOCRECORD"); deleteRecord
  // never raises: a failed free is written to the trace.
  static void* newRecord(std::size_t size);
  static void deleteRecord(void* object);
  static void* operator new(std::size_t size) { return newRecord(size); }
  static void operator delete(void* object) { deleteRecord(object); }

  virtual ICnrObj& setIcon(const IPointerHandle& icon);
  virtual ICnrObj& setIcon(const IResourceId& iconId);
  virtual ICnrObj& setIcon(unsigned long iconId);
  virtual ICnrObj& setIconText(const char* text);
  virtual ICnrObj& setIconText(const IString& text);
  virtual ICnrObj& setIconText(const IResourceId& textId);
  virtual IPointerHandle icon() const;
  virtual IString iconText() const;
  virtual ICnrObj& setInUse(Boolean inUse = true, ICnrCtl* container = 0);
  virtual ICnrObj& removeInUse(ICnrCtl* container = 0);
  virtual ICnrObj& enableEditing(Boolean enable = true, ICnrCtl* container = 0);
  virtual ICnrObj& disableEditing(ICnrCtl* container = 0);
  virtual ICnrObj& enableDropOn(Boolean enable = true, ICnrCtl* container = 0);
  virtual ICnrObj& disableDropOn(ICnrCtl* container = 0);
  virtual ICnrObj& show(Boolean show = true, ICnrCtl* container = 0);
  virtual ICnrObj& hide(ICnrCtl* container = 0);
  virtual ICnrObj& refresh(ICnrCtl* container = 0);
  virtual ICnrObj& enableRefresh(Boolean enable = true);
  virtual ICnrObj& disableRefresh();
  virtual Boolean isInUse(ICnrCtl* container = 0) const;
  virtual Boolean isReadOnly(ICnrCtl* container = 0) const;
  virtual Boolean isDropOnAble(ICnrCtl* container = 0) const;
  virtual Boolean isVisible(ICnrCtl* container = 0) const;
  virtual Boolean isRefreshOn() const;
  virtual ICnrObj& setOpen(Boolean open = true);
  virtual ICnrObj& close();
  virtual Boolean isOpen() const;
  // Hooks of the container handler; they do nothing here but open.
  virtual void handleOpen(ICnrCtl* container);
  virtual void handleInUseChange(ICnrCtl* container, Boolean inUse);
  virtual void handleCursoredChange(ICnrCtl* container, Boolean cursored);
  virtual void handleSelectedChange(ICnrCtl* container, Boolean selected);
  virtual void handleCollapsed(ICnrCtl* container);
  virtual void handleExpanded(ICnrCtl* container);
  virtual unsigned long helpId() const;
  // A plain copy in no container; a derived class must override it (library
  // error 53 otherwise).
  virtual ICnrObj* objectCopy();
  virtual ICnrObj& setEmphasis(unsigned long emphasis, Boolean on, ICnrCtl* container = 0);
  virtual ICnrObj& setAttributes(unsigned long remove, unsigned long add, ICnrCtl* container = 0);
  virtual ICnrObj& incrementContainerCount();
  virtual ICnrObj& decrementContainerCount();
  virtual ICnrObj& setRecord(MINIRECORDCORE* record);
  // Binds the object to its record; library error 54 for an object that
  // `new` did not just allocate.
  virtual ICnrObj& initialize();
  virtual Boolean hasAttributes(unsigned long mask, ICnrCtl* container = 0) const;

  unsigned long containerCount() const { return objectContainerCount; }
  ICnrObj* parentLink() const { return objectParentLink; }
  ICnrObj& setParentLink(ICnrObj* parent)
  {
    objectParentLink = parent;
    return *this;
  }
  MINIRECORDCORE* record() const { return objectRecord; }
  Boolean isRecordNull() const { return objectRecord == 0; }
  Boolean operator==(const ICnrObj& other) const { return this == &other; }

  // Data offsets of a column (IContainerColumn) that name the record's
  // own text and icon rather than a field of the object: their places in
  // the record's header, less 256.
  static const long iconTextOffset;
  static const long iconOffset;

  // The object of a record, and the record of an object.
  static ICnrObj* objectOf(const MINIRECORDCORE* record);
  static MINIRECORDCORE* recordOf(const ICnrObj* object);

  // Flags word.
  enum : std::uint32_t {
    initialised = 0x01,
    open = 0x02,
    hasHadChildren = 0x08,
    refreshOff = 0x10,
    derived = 0x40,
    destructionInProgress = 0x80,
    deletedByContainer = 0x100
  };
  std::uint32_t flags() const { return objectFlags; }
  ICnrObj& setFlags(std::uint32_t on, std::uint32_t off = 0)
  {
    objectFlags = (objectFlags | on) & ~off;
    return *this;
  }

private:
  ICnrObj& operator=(const ICnrObj&) = delete;
  // The record's text and icon fields, which hold an IString and an
  // IPointerHandle built in place.
  IString& textField() const;
  IPointerHandle& iconField() const;
  void constructFields();

  std::uint32_t objectFlags = 0;
  std::uint32_t objectContainerCount = 0;
  ICnrObj* objectParentLink = 0;
  MINIRECORDCORE* objectRecord = 0;
};

#endif
