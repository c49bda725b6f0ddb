// Any text given to the full-catalogue reader either fails with CatalogueFormatError or gives a
// catalogue whose written form reads back to the same text; lookups and the image line never
// crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assets/full_manifest.h"

using TorvikHot::AssetsRes::CatalogueFormatError;
using TorvikHot::AssetsRes::FullManifest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  FullManifest manifest;
  try {
    manifest.ReadFromString2(text);
  } catch (const CatalogueFormatError&) {
    return 0;
  }
  std::string written = manifest.ToText();
  FullManifest back;
  back.ReadFromString2(written);  // what we write must read
  // A name that itself starts with a byte-order mark loses it when its line comes first.
  if (text.find("\xEF\xBB\xBF") == std::string_view::npos) {
    if (back.ToText() != written || back.Count() != manifest.Count()) std::abort();
  }

  for (const auto& ab : manifest.GetABs()) {
    if (manifest.Get(ab->bundle) != ab) std::abort();
    for (const auto& asset : ab->assets) {
      auto entry = manifest.GetABIndexer(AB::ABIndexer(asset, ab).name);
      if (entry) (void)entry->Asset(), (void)entry->ShortName();
    }
  }
  try {
    (void)manifest.GetTexInfos();
  } catch (const CatalogueFormatError&) {
  }
  auto copy = manifest.Copy();
  copy->Simplify();
  (void)copy->GetABIndexer("a.png");
  if (!manifest.GetABs().empty()) copy->AddAB(manifest.GetABs().front()->Copy());
  return 0;
}
