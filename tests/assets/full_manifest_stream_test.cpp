// Streams are read and written through a buffer much smaller than a real catalogue: lines cut
// by the buffer's edge, a line longer than the buffer, and a byte-order mark must read as the
// string reader reads the same text, and the written stream must hold the whole text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "assets/catalogue_text.h"
#include "assets/full_manifest.h"

namespace {

using TorvikHot::AssetsRes::CatalogueFormatError;
using TorvikHot::AssetsRes::FullManifest;

const char* kGood = "kept=Assets/HotRes/K/=1=a==2==.png\n";

std::string Record(int i, std::size_t assets) {
  std::string line = "bundle" + std::to_string(i) + "=Assets/HotRes/B" + std::to_string(i) +
                     "/=" + std::to_string(i % 7) + "=";
  for (std::size_t a = 0; a < assets; ++a)
    line += (a ? ",asset_" : "asset_") + std::to_string(i) + "_" + std::to_string(a);
  return line + "=dep=12==.prefab=" + std::string(32, 'A') + "=True";
}

std::string BigCatalogue() {
  std::string text;
  for (int i = 0; i < 400; ++i) text += Record(i, i == 150 ? 20000 : 1 + i % 50) + "\n";
  return text + "I:icon.png,1,1,1,0\n";
}

std::string ReadThroughStream(const std::string& text) {
  std::istringstream in(text);
  FullManifest m;
  m.ReadFrom(in);
  return m.ToText();
}

TEST(FullManifestStreamTest, ReadsLikeTheStringReader) {
  std::string text = BigCatalogue();
  ASSERT_GT(text.size(), 4u * 64 * 1024);
  std::string reference = FullManifest::ReadFromString(text)->ToText();
  EXPECT_EQ(reference.size(), text.size());
  for (const std::string& variant : {text, "\xEF\xBB\xBF" + text, text.substr(0, text.size() - 1),
                                     std::string("\xEF\xBB"), std::string()}) {
    EXPECT_EQ(ReadThroughStream(variant), FullManifest::ReadFromString(variant)->ToText()) << variant.size();
  }
  std::istringstream in(text);
  FullManifest m;
  m.ReadFrom(in);
  EXPECT_EQ(m.Get("bundle150")->assets.size(), 20000u);
  EXPECT_EQ(m.Count(), 400u);
  // Written in pieces, the stream gets the same bytes as the whole text.
  std::ostringstream out;
  m.WriteTo(out);
  EXPECT_EQ(out.str(), reference);
}

TEST(FullManifestStreamTest, MalformedLineFarIntoTheStreamIsNamedAndKeepsTheCatalogue) {
  std::string text = BigCatalogue();
  std::size_t at = 0;
  for (int line = 0; line < 300; ++line) at = text.find('\n', at) + 1;
  text.insert(at, "broken=x=1=a=b=2\n");
  std::istringstream good(kGood);
  FullManifest m;
  m.ReadFrom(good);
  std::istringstream in(text);
  try {
    m.ReadFrom(in);
    FAIL() << "read a malformed catalogue";
  } catch (const CatalogueFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("catalogue line 301"), std::string::npos) << e.what();
  }
  EXPECT_EQ(m.Count(), 1u);
  EXPECT_TRUE(m.Get("kept"));
}

}  // namespace
