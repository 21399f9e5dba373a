// The system atom table: names and their atoms, with use counts.
#include "win/winstate.hpp"

#include <nexa/sim.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace nexa::win {
namespace {

// Hands out numbers for names, so that adding the same name again yields the same atom and one
// more use. Two maps, one by name and one by atom, mirror each other and are read and changed
// under the table's one mutex. Each entry point first asks for an injected failure, then checks
// the table handle, and only then takes the lock. An atom lasts until its deletes match its adds.
constexpr HATOMTBL systemTable = 1;
constexpr ATOM firstAtom = 0xC000;
constexpr ATOM lastAtom = 0xFFFF;

struct AtomTable {
  struct Entry {
    std::string name;
    ULONG uses = 0;
  };
  std::mutex mutex;
  std::map<std::string, ATOM, std::less<>> byName;
  std::map<ATOM, Entry> byAtom;

  // Walks the atoms in ascending order and stops at the first gap, so deleted numbers are reused:
  // with 0xC000, 0xC001 and 0xC003 taken it gives 0xC002. Returns 0 when the range is full. The
  // caller holds the mutex.
  ATOM lowestFree() const
  {
    ATOM candidate = firstAtom;
    for (const auto& [atom, entry] : byAtom) {
      if (atom != candidate)
        break;
      ++candidate;
    }
    return candidate <= lastAtom ? candidate : 0;
  }
};

// Never destroyed: atoms outlive the threads that use them.
AtomTable& atoms()
{
  static auto* table = new AtomTable;
  return *table;
}

bool checkTable(HATOMTBL table)
{
  if (table == systemTable)
    return true;
  fail(PMERR_INVALID_HATOMTBL);
  return false;
}

}  // namespace
}  // namespace nexa::win

using namespace nexa::win;

HATOMTBL WinQuerySystemAtomTable()
{
  if (injectedFailure("WinQuerySystemAtomTable"))
    return 0;
  return systemTable;
}

ATOM WinFindAtom(HATOMTBL table, PCSZ name)
{
  // A null name gives 0 without an error being set here, unlike in WinAddAtom.
  if (injectedFailure("WinFindAtom") || !checkTable(table) || !name)
    return 0;
  AtomTable& theAtoms = atoms();
  std::lock_guard lock(theAtoms.mutex);
  auto found = theAtoms.byName.find(std::string_view(name));
  return found == theAtoms.byName.end() ? 0 : found->second;
}

ATOM WinAddAtom(HATOMTBL table, PCSZ name)
{
  if (injectedFailure("WinAddAtom") || !checkTable(table))
    return 0;
  if (!name || !*name) {
    fail(PMERR_INVALID_ATOM_NAME);
    return 0;
  }
  AtomTable& theAtoms = atoms();
  std::lock_guard lock(theAtoms.mutex);
  if (auto found = theAtoms.byName.find(std::string_view(name)); found != theAtoms.byName.end()) {
    ++theAtoms.byAtom[found->second].uses;
    return found->second;
  }
  const ATOM atom = theAtoms.lowestFree();
  if (!atom) {
    fail(PMERR_ATOM_TABLE_FULL);
    return 0;
  }
  theAtoms.byName.emplace(name, atom);
  theAtoms.byAtom[atom] = {name, 1};
  return atom;
}

// Returns 0 on success and the atom itself on failure.
ATOM WinDeleteAtom(HATOMTBL table, ATOM atom)
{
  if (injectedFailure("WinDeleteAtom") || !checkTable(table))
    return atom;
  AtomTable& theAtoms = atoms();
  std::lock_guard lock(theAtoms.mutex);
  auto found = theAtoms.byAtom.find(atom);
  if (found == theAtoms.byAtom.end()) {
    fail(PMERR_INVALID_ATOM);
    return atom;
  }
  if (--found->second.uses == 0) {
    // The name goes first, because its key is read from the entry that the next line destroys.
    theAtoms.byName.erase(found->second.name);
    theAtoms.byAtom.erase(found);
  }
  return 0;
}

ULONG WinQueryAtomName(HATOMTBL table, ATOM atom, PSZ buffer, ULONG room)
{
  if (injectedFailure("WinQueryAtomName") || !checkTable(table))
    return 0;
  if (!buffer || room == 0) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  AtomTable& theAtoms = atoms();
  std::lock_guard lock(theAtoms.mutex);
  auto found = theAtoms.byAtom.find(atom);
  if (found == theAtoms.byAtom.end()) {
    fail(PMERR_INVALID_ATOM);
    return 0;
  }
  // Copied under the lock, since a delete on another thread could destroy the name.
  return static_cast<ULONG>(copyCut(found->second.name, buffer, room));
}

namespace nexa::sim {

ULONG atomCount()
{
  AtomTable& theAtoms = atoms();
  std::lock_guard lock(theAtoms.mutex);
  // Counts distinct names, not their uses.
  return static_cast<ULONG>(theAtoms.byAtom.size());
}

}  // namespace nexa::sim
