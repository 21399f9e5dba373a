// iprofile.hpp: applications, keys and values of the shell's profiles.
//
// A profile holds applications, each with keys, each key with a value. An
// IProfile reads and writes values as strings, raw data or 32-bit integers,
// deletes keys and applications, and lists names through its Cursor. Every
// operation given no application name uses the profile's default
// application name.
#ifndef IPROFILE_HPP
#define IPROFILE_HPP

#include <ibase.hpp>
#include <ihandle.hpp>
#include <istring.hpp>

class IProfile : public IVBase {
public:
  // A snapshot of the application names of a profile, or of the key names
  // of one application, with a position in it. Changes made to the profile
  // afterwards are seen only by isValid(true).
  class Cursor : public IVBase {
  public:
    // Over the application names.
    explicit Cursor(const IProfile& profile);
    // Over the key names of applName, or of the profile's default
    // application when applName is 0.
    Cursor(const IProfile& profile, const char* applName);
    ~Cursor() override;

    Boolean setToFirst();
    Boolean setToNext();
    Boolean setToPrevious();
    Boolean setToLast();
    // With checkProfile, the names are read again and must still be the same.
    Boolean isValid(Boolean checkProfile = false) const;
    void invalidate();

  private:
    friend class IProfile;
    // 1-based index into the list; the cursor is valid while it is below
    // the list's length. Starts invalid.
    unsigned long position;
    // Each name followed by a zero byte, the whole by one more zero byte.
    IString list;
    IString application;  // empty for the application names
    IProfileHandle profileHandle;
  };

  // Opens a profile file: a host path or a drive path.
  explicit IProfile(const char* profName);
  // Opens the other's file anew; the user and system profiles are shared.
  IProfile(const IProfile& profile);
  IProfile& operator=(const IProfile& profile);
  // Closes a profile file this object opened.
  ~IProfile() override;

  static IProfile userProfile();
  static IProfile systemProfile();

  IProfileHandle handle() const;
  IString name() const;
  IString defaultApplicationName() const;
  IProfile& setDefaultApplicationName(const char* applName);

  Boolean containsApplication(const char* applName) const;
  Boolean containsKeyName(const char* keyName, const char* applName = 0) const;
  unsigned long numberOfApplications() const;
  unsigned long numberOfKeys(const char* applName = 0) const;

  // The value's bytes; a value stored as zero-terminated text keeps its
  // terminating zero as the last character.
  IString elementWithKey(const char* key, const char* applName = 0) const;
  // The first 4 bytes of the value as a 32-bit integer; bytes a shorter
  // value does not fill read 0.
  long integerWithKey(const char* key, const char* applName = 0) const;
  // The bytes of the value, or with key 0 of the application's key list.
  unsigned long length(const char* key, const char* applName = 0) const;

  // Stores the string's characters, without a terminating zero.
  IProfile& addOrReplaceElementWithKey(const char* key, const IString& data,
                                       const char* applName = 0);
  // Stores the 4 bytes of the 32-bit value.
  IProfile& addOrReplaceElementWithKey(const char* key, long value, const char* applName = 0);
  IProfile& deleteElementWithKey(const char* key, const char* applName = 0);
  IProfile& deleteElementWithApplication(const char* applName = 0);

  // The name at the cursor's position.
  IString applicationOrKeyAt(const Cursor& cursor) const;

private:
  // The user or system profile.
  explicit IProfile(unsigned long systemHandle);
  // The application an operation works on: applName, else the default.
  const char* applicationFor(const char* applName) const;
  // Whether the handle names a file this object opened.
  Boolean isOwnHandle() const;

  IProfileHandle profileHandle;
  IString defApplName;
  IString fileName;
};

#endif
