#include "platform/core/culture_order.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

struct CollatorClose {
  void operator()(UCollator* c) const { ucol_close(c); }
};

// The root collator at identical strength: the usual tertiary order (letters, then accents, then
// case), with code point order breaking the remaining ties. Opened once; ICU allows concurrent
// comparisons on one collator.
UCollator* RootCollator() {
  static const std::unique_ptr<UCollator, CollatorClose> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("", &status);
    if (U_FAILURE(status)) {
      if (c != nullptr) ucol_close(c);
      return std::unique_ptr<UCollator, CollatorClose>();
    }
    ucol_setStrength(c, UCOL_IDENTICAL);
    return std::unique_ptr<UCollator, CollatorClose>(c);
  }();
  return collator.get();
}

int ByteOrder(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int CultureCompare(std::string_view a, std::string_view b) {
  UCollator* collator = RootCollator();
  // Without ICU's data the byte order is the only order left; it is still total.
  if (collator == nullptr) return ByteOrder(a, b);
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                        static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return ByteOrder(a, b);
  if (r == UCOL_EQUAL) return ByteOrder(a, b);
  return r == UCOL_LESS ? -1 : 1;
}

void SortCultureAware(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), CultureLess{});
}

}  // namespace engine
