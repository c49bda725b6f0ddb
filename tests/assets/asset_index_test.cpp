// The asset index and the byte scanner read names eight bytes at a time; these cases put every
// separator and letter-case difference at every place of names around the word boundaries.
#include "assets/asset_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/byte_scan.h"
#include "support/log_capture.h"

namespace {

using TorvikHot::AssetsRes::AssetIndex;

// Collects the offsets in the order ForEach reports them, so comparing with a sorted list also
// checks that the scan runs forward.
std::vector<std::size_t> Places(std::string_view text, char c) {
  std::vector<std::size_t> out;
  TorvikHot::AssetsRes::ByteScan::ForEach(text.data(), text.data() + text.size(), c,
                                          [&](std::size_t at) { out.push_back(at); });
  return out;
}

TEST(ByteScanTest, FindsEveryPlaceOfTheByteAtEveryLength) {
  // Lengths 0 to 24 cover up to three whole words of eight bytes and every shorter tail.
  for (std::size_t length = 0; length <= 24; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string text(length, 'a');
      text[at] = ',';
      // The second comma puts two hits in one word or on both sides of a boundary, as at 6 and 8.
      if (at + 2 < length) text[at + 2] = ',';
      std::vector<std::size_t> want{at};
      if (at + 2 < length) want.push_back(at + 2);
      EXPECT_EQ(Places(text, ','), want) << length << " " << at;
    }
    EXPECT_TRUE(Places(std::string(length, 'a'), ',').empty());
  }
  // High bytes and NULs next to the searched byte are no false hits.
  std::string bytes("\xFF,\x80\0\x01,,\x7F\xAC", 9);
  // The comma is 0x2C, so 0xAC differs from it only in the top bit. The string is built with its
  // length, 9, because the NUL at offset 3 would otherwise end it.
  EXPECT_EQ(Places(bytes, ','), (std::vector<std::size_t>{1, 5, 6}));
  EXPECT_EQ(Places(bytes, '\0'), (std::vector<std::size_t>{3}));
}

// The prefix is left unset, so a folder has to be part of the asset name. The postfix may be unset
// or empty, and the index must cope with both.
ABPtr Record(std::string bundle, std::vector<std::string> assets, std::optional<std::string> postfix) {
  auto ab = std::make_shared<AB>();
  ab->bundle = std::move(bundle);
  ab->assets = std::move(assets);
  ab->postfix = std::move(postfix);
  return ab;
}

TEST(AssetIndexTest, FindsNamesOfEveryLengthWithAndWithoutFolderAndPostfix) {
  for (std::size_t length = 1; length <= 20; ++length) {
    std::string stem;
    for (std::size_t i = 0; i < length; ++i) stem += static_cast<char>('a' + i);
    std::string upper = stem;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    struct Case {
      ABPtr ab;
      std::string key;
    } cases[] = {
        {Record("ext", {stem}, ".png"), upper + ".PNG"},
        {Record("folder", {"Assets/HotRes/UI/" + stem}, ".png"), upper + ".png"},
        {Record("plain", {stem + ".txt"}, ""), upper + ".Txt"},
        {Record("none", {"A/" + stem + ".txt"}, std::nullopt), upper + ".txt"},
        {Record("odd", {stem}, "_x.y"), upper + "_X.y"},
    };
    for (const auto& c : cases) {
      // Each record gets an index of its own, as all the cases share one stem and would compete
      // for the same keys.
      AssetIndex index({c.ab});
      auto entry = index.Find(c.key);
      ASSERT_TRUE(entry) << c.ab->bundle << " " << c.key;
      EXPECT_EQ(entry->asset, c.ab->assets[0]);
      // One letter too many must miss, which a comparison of only the stored length would not
      // notice.
      EXPECT_FALSE(index.Find(c.key + "x")) << c.key;
    }
  }
}

TEST(AssetIndexTest, RefusesBackslashAndNulAtEveryPlace) {
  testsupport::LogCapture log;
  for (std::size_t length = 1; length <= 18; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (char bad : {'\\', '\0'}) {
        std::string name(length, 'n');
        name[at] = bad;
        // The good name sits in the same record, which shows that a refusal drops one name and not
        // the whole bundle.
        AssetIndex index({Record("b", {name, "fine"}, ".png")});
        EXPECT_FALSE(index.Find(name + ".png")) << length << " " << at;
        EXPECT_TRUE(index.Find("fine.png"));
      }
    }
  }
  EXPECT_TRUE(log.contains("Refused asset name"));
}

}  // namespace
