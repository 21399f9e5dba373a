// IProfile and its Cursor: everything goes through the shell's profile calls.
#include <iprofile.hpp>

#include <ierrinfo.hpp>
#include <iexchelp.hpp>

#include <nexa/shell.h>
#include <nexa/win.h>

#include <cstring>
#include <vector>

namespace {

constexpr const char* kFile = "iprofile";
// The shell's error for a value that is not zero-terminated text.
constexpr unsigned long kNotText = 4876;
constexpr ULONG kScratchName = 100;  // room for the profile name not asked for

// Tells which handles a profile must neither close nor open again. 0 counts among them, so a
// profile without a handle closes nothing.
bool isSystemHandle(unsigned long handle)
{
  return handle == 0 || handle == HINI_USERPROFILE || handle == HINI_SYSTEMPROFILE;
}

// The anchor block of the calling thread (the shell does not need one).
HAB anchorBlock()
{
  return WinQueryAnchorBlock(HWND_DESKTOP);
}

// Raises rather than returning 0, because a stored 0 would pass for a system handle.
HINI openProfile(const char* fileName, const char* signature)
{
  HINI hini = PrfOpenProfile(anchorBlock(), fileName);
  if (!hini)
    ITHROWGUIERROR("PrfOpenProfile", kFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  return hini;
}

// A name list as the shell gives it: the names of the applications
// (application null) or the keys of one application.
IString readNameList(const IProfileHandle& handle, const char* application)
{
  // The result of the size query is not tested: when it sets no size, size stays 0 and the list is
  // empty.
  ULONG size = 0;
  PrfQueryProfileSize(handle, application, 0, &size);
  if (size == 0)
    return IString();
  // The length comes from size, not from a terminating zero, because the names are separated by
  // zeros and the first one ends only the first name.
  IString list(nullptr, size, ' ');
  PrfQueryProfileString(handle, application, 0, "", static_cast<char*>(list), size + 1);
  return list;
}

}  // namespace

// ---- Cursor ---------------------------------------------------------------

IProfile::Cursor::Cursor(const IProfile& profile)
    : position(0), profileHandle(profile.handle())
{
  // The names are read once, here. Later changes to the profile do not shift the cursor, so keys
  // can be deleted during a walk, but new names do not appear in it.
  list = readNameList(profileHandle, 0);
  // A new cursor points at no name: setToFirst or setToLast must come before the first use, since
  // setToNext does not start a walk from here.
  invalidate();
}

// A null applName means the profile's default application as it is now; changing the default later
// does not affect this cursor.
IProfile::Cursor::Cursor(const IProfile& profile, const char* applName)
    : position(0), application(applName ? IString(applName) : profile.defaultApplicationName()),
      profileHandle(profile.handle())
{
  list = readNameList(profileHandle, static_cast<char*>(application));
  invalidate();
}

IProfile::Cursor::~Cursor() = default;

// Positions count from 1. The names AB and CD give the list A B 0 C D 0 0 of length 7, with names
// at 1 and 4. A list of length 0 or 1 holds no name, and isValid then rejects position 1.
IBase::Boolean IProfile::Cursor::setToFirst()
{
  position = 1;
  return list.length() > 1;
}

IBase::Boolean IProfile::Cursor::setToNext()
{
  // The list ends in zero bytes, so a zero is found from every position
  // inside it; from past the end the cursor stays invalid (never back at 0).
  unsigned zero = position >= 1 ? list.indexOf('\0', static_cast<unsigned>(position)) : 0;
  // In the list of AB and CD, the zero at 3 leads from 1 to 4. From 4 the zero at 6 leads to 7,
  // the list's length, which isValid refuses: the walk is over.
  position = zero ? zero + 1 : list.length();
  return isValid();
}

IBase::Boolean IProfile::Cursor::setToPrevious()
{
  if (position > 1 && position < list.length()) {
    // position - 1 is the zero that ends the previous name, so the search backwards starts one
    // before it and finds the zero in front of that name. From 4 in the list of AB and CD it
    // starts at 2, finds none, and the name is the first.
    unsigned zero = position >= 3 ? list.lastIndexOf('\0', static_cast<unsigned>(position - 2)) : 0;
    position = zero ? zero + 1 : 1;
  } else {
    // Stepping back from the first name, or from an invalid cursor, ends the walk instead of
    // wrapping round to the last name.
    invalidate();
  }
  return isValid();
}

IBase::Boolean IProfile::Cursor::setToLast()
{
  // The last two characters are the zero of the last name and the zero that ends the list.
  // Starting before them finds the zero in front of the last name: for AB and CD the one at 3,
  // giving position 4.
  unsigned zero = list.length() >= 3 ? list.lastIndexOf('\0', list.length() - 2) : 0;
  position = zero ? zero + 1 : 1;
  return isValid();
}

// With checkProfile the names are read again and compared as a whole: one name added or removed
// anywhere makes the cursor invalid, even if its own name is still there. A changed value does
// not.
IBase::Boolean IProfile::Cursor::isValid(Boolean checkProfile) const
{
  if (position < 1 || position >= list.length())
    return false;
  if (!checkProfile)
    return true;
  const char* app = application.length() ? static_cast<char*>(application) : 0;
  return readNameList(profileHandle, app) == list;
}

void IProfile::Cursor::invalidate()
{
  // The list's length is the one mark for "no name" that holds for an empty list too, where it is
  // 0.
  position = list.length();
}

// ---- IProfile -------------------------------------------------------------

IProfile::IProfile(const char* profName)
{
  IASSERTPARM(profName != 0, kFile, "IProfile::IProfile(const char*)");
  // The name is kept because copying and assigning open the file again by it.
  fileName = profName;
  profileHandle = openProfile(profName, "IProfile::IProfile(const char*)");
}

// Opens nothing and leaves the file name empty. Ownership is judged by the handle's value alone,
// so a handle other than a system one would be closed by the destructor.
IProfile::IProfile(unsigned long systemHandle) : profileHandle(systemHandle) {}

IProfile::IProfile(const IProfile& profile)
    : IVBase(), profileHandle(profile.profileHandle), defApplName(profile.defApplName),
      fileName(profile.fileName)
{
  // Each object closes its own handle, so a copy cannot share the other's. If the open raises, the
  // destructor does not run and the other's handle, copied above, stays open.
  if (!isSystemHandle(profile.profileHandle))
    profileHandle = openProfile(profile.fileName, "IProfile::IProfile(const IProfile&)");
}

IProfile& IProfile::operator=(const IProfile& profile)
{
  // Assigning a profile to itself ends here, before anything is opened or closed.
  if (profileHandle == profile.profileHandle)
    return *this;
  // The other's file is opened before the own one is closed, so that a
  // failed open leaves this profile as it was.
  unsigned long handle = profile.profileHandle;
  if (!isSystemHandle(handle))
    handle = openProfile(profile.fileName, "IProfile::operator=(const IProfile&)");
  if (isOwnHandle())
    PrfCloseProfile(profileHandle);
  profileHandle = handle;
  defApplName = profile.defApplName;
  fileName = profile.fileName;
  return *this;
}

IProfile::~IProfile()
{
  if (isOwnHandle())
    PrfCloseProfile(profileHandle);
}

IBase::Boolean IProfile::isOwnHandle() const
{
  return !isSystemHandle(profileHandle);
}

namespace {

// The name of the user or system profile file, empty when the shell does
// not tell it.
IString systemProfileName(bool user)
{
  // The first query, with no buffers, tells the lengths of both names; the second fetches them.
  PRFPROFILE names{};
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  if (!PrfQueryProfile(hab, &names))
    return IString();
  ULONG wanted = user ? names.cchUserName : names.cchSysName;
  // One byte more than asked for, filled with zeros, so the text ends in a zero even if the shell
  // uses the full length.
  std::vector<char> name(wanted + 1, '\0');
  std::vector<char> scratch(kScratchName, '\0');
  // The structure describes both names, so the one that is not wanted gets a scratch buffer and is
  // dropped.
  names.cchUserName = user ? wanted : kScratchName;
  names.pszUserName = user ? name.data() : scratch.data();
  names.cchSysName = user ? kScratchName : wanted;
  names.pszSysName = user ? scratch.data() : name.data();
  if (!PrfQueryProfile(hab, &names))
    return IString();
  return IString(name.data());
}

}  // namespace

IProfile IProfile::userProfile()
{
  // A system handle is not opened or closed, so returning the profile by value costs no second
  // open. Its file name must be looked up, since no caller gave one.
  IProfile profile(HINI_USERPROFILE);
  profile.fileName = systemProfileName(true);
  return profile;
}

IProfile IProfile::systemProfile()
{
  IProfile profile(HINI_SYSTEMPROFILE);
  profile.fileName = systemProfileName(false);
  return profile;
}

// The profile keeps ownership: an own handle becomes invalid when the profile is destroyed or
// assigned another file.
IProfileHandle IProfile::handle() const
{
  return profileHandle;
}

IString IProfile::name() const
{
  return fileName;
}

IString IProfile::defaultApplicationName() const
{
  return defApplName;
}

IProfile& IProfile::setDefaultApplicationName(const char* applName)
{
  defApplName = applName;
  return *this;
}

// Just null selects the default; an empty name is passed on as it is. The default's pointer leads
// into defApplName and holds only until that string changes, so it is used at once and not kept.
const char* IProfile::applicationFor(const char* applName) const
{
  return applName ? applName : static_cast<const char*>(static_cast<char*>(defApplName));
}

IBase::Boolean IProfile::containsApplication(const char* applName) const
{
  IASSERTPARM(applName != 0, kFile, "IProfile::containsApplication(const char*) const");
  Cursor cursor(*this);
  // The shell calls used here offer no lookup by name, so the list is walked; an empty list ends
  // the loop at once.
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    if (applicationOrKeyAt(cursor) == applName)
      return true;
  return false;
}

IBase::Boolean IProfile::containsKeyName(const char* keyName, const char* applName) const
{
  // A null applName searches the default application. One without keys yields an empty list and so
  // false.
  Cursor cursor(*this, applName);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    if (applicationOrKeyAt(cursor) == keyName)
      return true;
  return false;
}

unsigned long IProfile::numberOfApplications() const
{
  unsigned long count = 0;
  Cursor cursor(*this);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    ++count;
  return count;
}

unsigned long IProfile::numberOfKeys(const char* applName) const
{
  // The default is needed only when no application is given, so an empty one is an error only
  // then.
  if (!applName)
    IASSERTPARM(defApplName.length() > 0, kFile, "IProfile::numberOfKeys(const char*) const");
  unsigned long count = 0;
  Cursor cursor(*this, applName);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    ++count;
  return count;
}

namespace {

// The assertions of the operations on one key.
void checkKeyArguments(const char* key, const char* applName, const IString& defApplName,
                       const char* signature)
{
  IASSERTPARM(key != 0, kFile, signature);
  if (!applName)
    IASSERTPARM(defApplName.length() > 0, kFile, signature);
}

}  // namespace

IString IProfile::elementWithKey(const char* key, const char* applName) const
{
  static const char* const signature = "IProfile::elementWithKey(const char*,const char*) const";
  checkKeyArguments(key, applName, defApplName, signature);
  // Raises when the size cannot be had, so a size of 0 below means an empty value and not a failed
  // query.
  ULONG size = length(key, applName);
  if (size == 0)
    return IString();

  std::vector<char> buffer(size + 1, '\0');  // freed on every way out
  const char* application = applicationFor(applName);
  { IGUIErrorInfo cleared("Clear Last Error"); }
  // The call's own result does not tell text from other data, so the thread's last error decides.
  // It was cleared just before, so an error found now comes from this call; no other call may come
  // between.
  PrfQueryProfileString(profileHandle, application, key, "", buffer.data(), size + 1);
  IGUIErrorInfo error("PrfQueryProfileString");
  if (error.errorId() == kNotText) {
    // The value is not zero-terminated text, so it is read again as plain bytes; size goes in as
    // the room and comes back as the count.
    if (!PrfQueryProfileData(profileHandle, application, key, buffer.data(), &size))
      ITHROWGUIERROR("PrfQueryProfileData", kFile, signature, IExceptionHelper::accessError,
                     IException::recoverable);
  } else if (error.errorId() != 0) {
    IExceptionHelper::throwErrorInfo(error, IEXCEPTION_LOCATION(kFile, signature),
                                     IExceptionHelper::invalidRequest, IException::unrecoverable);
  }
  // Built with the size, so zero bytes inside the value do not cut it short.
  return IString(buffer.data(), size);
}

long IProfile::integerWithKey(const char* key, const char* applName) const
{
  static const char* const signature = "IProfile::integerWithKey(const char*,const char*) const";
  checkKeyArguments(key, applName, defApplName, signature);
  // The stored bytes are taken as they are; digits stored as text are not converted. Starting from
  // 0 keeps the bytes that a shorter value does not fill defined.
  LONG value = 0;
  ULONG size = sizeof value;
  if (!PrfQueryProfileData(profileHandle, applicationFor(applName), key, &value, &size))
    ITHROWGUIERROR("PrfQueryProfileData", kFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  return value;
}

unsigned long IProfile::length(const char* key, const char* applName) const
{
  ULONG size = 0;
  if (!PrfQueryProfileSize(profileHandle, applicationFor(applName), key, &size))
    ITHROWGUIERROR("PrfQueryProfileSize", kFile,
                   "IProfile::length(const char*,const char*) const",
                   IExceptionHelper::accessError, IException::recoverable);
  return size;
}

IProfile& IProfile::addOrReplaceElementWithKey(const char* key, const IString& data,
                                               const char* applName)
{
  static const char* const signature =
      "IProfile::addOrReplaceElementWithKey(const char*,const IString&,const char*)";
  checkKeyArguments(key, applName, defApplName, signature);
  // Stored with its length, so data may contain zero bytes. elementWithKey gets such values back
  // through its second query.
  if (!PrfWriteProfileData(profileHandle, applicationFor(applName), key, static_cast<char*>(data),
                           data.length()))
    ITHROWGUIERROR("PrfWriteProfileData", kFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  return *this;
}

IProfile& IProfile::addOrReplaceElementWithKey(const char* key, long value, const char* applName)
{
  static const char* const signature =
      "IProfile::addOrReplaceElementWithKey(const char*,long,const char*)";
  checkKeyArguments(key, applName, defApplName, signature);
  // Stored as a LONG, the size that integerWithKey reads back; higher bits of a wider long are
  // dropped.
  LONG bytes = static_cast<LONG>(value);
  if (!PrfWriteProfileData(profileHandle, applicationFor(applName), key, &bytes, sizeof bytes))
    ITHROWGUIERROR("PrfWriteProfileData", kFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  return *this;
}

IProfile& IProfile::deleteElementWithKey(const char* key, const char* applName)
{
  static const char* const signature = "IProfile::deleteElementWithKey(const char*,const char*)";
  // The check for a null key matters most here: with a null key the call below would delete the
  // whole application, as deleteElementWithApplication does on purpose.
  checkKeyArguments(key, applName, defApplName, signature);
  // A null value tells the shell to delete the key, where an empty string would store an empty
  // value.
  if (!PrfWriteProfileString(profileHandle, applicationFor(applName), key, 0))
    ITHROWGUIERROR("PrfWriteProfileString", kFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  return *this;
}

IProfile& IProfile::deleteElementWithApplication(const char* applName)
{
  static const char* const signature = "IProfile::deleteElementWithApplication(const char*)";
  if (!applName)
    IASSERTPARM(defApplName.length() > 0, kFile, signature);
  // Null for both key and value deletes the application with all its keys.
  if (!PrfWriteProfileString(profileHandle, applicationFor(applName), 0, 0))
    ITHROWGUIERROR("PrfWriteProfileString", kFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  return *this;
}

IString IProfile::applicationOrKeyAt(const Cursor& cursor) const
{
  IASSERTPARM(cursor.isValid(), kFile, "IProfile::applicationOrKeyAt(const Cursor&) const");
  // Positions count from 1, hence the - 1; the copy ends at the zero behind the name. The name
  // comes from the cursor's own list, so a cursor of another profile gives that profile's name.
  return IString(static_cast<char*>(cursor.list) + cursor.position - 1);
}
