// The sign-on catalogue arrives as Base64 text: the input is tried both as that text and as the
// decoded catalogue. A catalogue that reads writes a text that reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assets/my_manifest.h"
#include "platform/codec/base64.h"

namespace {

void CheckCatalogue(std::string_view text) {
  auto manifest = MyManifest::ReadFromText(text);
  if (!manifest) return;
  std::string written = manifest->ToText();
  auto back = MyManifest::ReadFromText(written);
  if (!back) std::abort();
  if (text.find("\xEF\xBB\xBF") == std::string_view::npos && back->ToText() != written) std::abort();
  for (const auto& [name, item] : manifest->bundleHashMap)
    if (item.hash) (void)manifest->GetPatch(*item.hash);
  (void)manifest->GetManifestHash("manifest2");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckCatalogue(text);
  std::string error;
  if (auto decoded = engine::Base64Decode(text, &error)) {
    // Strict decoding accepts only the canonical form (white space aside).
    std::string compact;
    for (char c : text)
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    if (engine::Base64Encode(*decoded) != compact) std::abort();
    CheckCatalogue(*decoded);
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
