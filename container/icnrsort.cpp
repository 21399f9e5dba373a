// Filtering and sorting: the application's function objects reach the
// window system's filter and sort through two plain callbacks.
#include "icnrint.hpp"

#include <iexchelp.hpp>

#include <nexa/kernel.h>

namespace {

constexpr const char* source = "icnrsort";

// What the window system hands back to the callbacks.
struct FilterBlock {
  const ICnrCtl::FilterFn* function;
  ICnrCtl* container;
};
// Like the filter's block, it lives on the stack of the method that sends the message and is good
// only until that send returns.
struct CompareBlock {
  const ICnrCtl::CompareFn* function;
  ICnrCtl* container;
};

// Entered from the window system for a record. It turns the record back into its object, and the
// application's answer into a strict TRUE or FALSE.
BOOL filterCallback(PMINIRECORDCORE record, void* storage)
{
  auto* block = static_cast<FilterBlock*>(storage);
  return block->function->isMemberOf(ICnrObj::objectOf(record), *block->container) ? TRUE : FALSE;
}

SHORT sortCallback(PMINIRECORDCORE first, PMINIRECORDCORE second, void* storage)
{
  auto* block = static_cast<CompareBlock*>(storage);
  // Without a block there is no function object to ask, so the records' icon texts are compared
  // directly.
  if (!block)
    return static_cast<SHORT>(ICnrCompareText(first->pszIcon, second->pszIcon));
  // Despite its name, isEqual returns an order: negative, zero or positive.
  const int order =
      block->function->isEqual(ICnrObj::objectOf(first), ICnrObj::objectOf(second), *block->container);
  // Only the sign is passed on. A plain cast to SHORT could lose it: 65536 would become 0 and read
  // as equal.
  return static_cast<SHORT>(order < 0 ? -1 : order > 0 ? 1 : 0);
}

}  // namespace

// Compares by the current country and code page, which country 0 and code page 0 ask for, and not
// by byte values. A failed country query and any answer other than equal or less come out as 1.
int ICnrCompareText(const char* first, const char* second)
{
  COUNTRYINFO info{};
  const COUNTRYCODE current{0, 0};
  ULONG copied = 0;
  if (DosQueryCtryInfo(sizeof info, &current, &info, &copied) != NO_ERROR)
    return 1;
  switch (WinCompareStrings(0, info.codepage, info.country, first, second, 0)) {
    case WCS_EQ:
      return 0;
    case WCS_LT:
      return -1;
    default:
      return 1;
  }
}

IBase::Boolean ICnrCtl::AcceptAllFilter::isMemberOf(ICnrObj*, ICnrCtl&) const
{
  return true;
}

int ICnrCtl::IconTextCompare::isEqual(ICnrObj* first, ICnrObj* second, ICnrCtl&) const
{
  const IString a = first->iconText(), b = second->iconText();
  // Descending order swaps the operands instead of negating the result.
  return ascending ? ICnrCompareText(a, b) : ICnrCompareText(b, a);
}

ICnrCtl& ICnrCtl::filter(const FilterFn& filterFunction)
{
  // An empty container has nothing to filter and returns before the check that would raise.
  if (containerInfo()->cRecords == 0)
    return *this;
  FilterBlock block{&filterFunction, this};
  if (!icnr::send(handle(), CM_FILTER, reinterpret_cast<MPARAM>(&filterCallback),
                  reinterpret_cast<MPARAM>(&block)))
    ITHROWGUIERROR("CM_FILTER", source, "ICnrCtl::filter(const ICnrCtl::FilterFn&)",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

ICnrCtl& ICnrCtl::filter()
{
  // The temporary filter lives until the full call has returned, which is long enough, because the
  // block holds only its address.
  return filter(AcceptAllFilter());
}

ICnrCtl& ICnrCtl::sort(const CompareFn& compareFunction)
{
  CompareBlock block{&compareFunction, this};
  if (!icnr::send(handle(), CM_SORTRECORD, reinterpret_cast<MPARAM>(&sortCallback),
                  reinterpret_cast<MPARAM>(&block)))
    ITHROWGUIERROR("CM_SORTRECORD", source, "ICnrCtl::sort(const ICnrCtl::CompareFn&)",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

ICnrCtl& ICnrCtl::sortByIconText(Boolean ascending)
{
  return sort(IconTextCompare(ascending));
}
