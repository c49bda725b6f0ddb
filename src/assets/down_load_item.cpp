/*
 * Reads and writes the lines of a sound-pack index. Parse cuts the text with Lines, reads each
 * non-empty line with ParseLine and keeps the entries whose names pass IsUsableName.
 */
#include "assets/down_load_item.h"

#include "assets/safe_file_name.h"
#include "core/logger.h"
#include "platform/core/parse_number.h"

namespace {
constexpr std::string_view kIndexName = "config.txt";
}

std::string DownLoadItem::ToString() const {
  return itemName + "=" + std::to_string(itemSize) + "=" + hash.value_or("");
}

namespace SoundPackIndex {

DownLoadItem ParseLine(std::string_view line) {
  std::vector<std::string_view> fields;
  // Cuts at each "=" and keeps empty fields: "a=5=" gives "a", "5" and "", so its hash is present
  // but empty, while "a=5" leaves the hash missing.
  for (std::size_t start = 0;;) {
    std::size_t eq = line.find('=', start);
    fields.push_back(line.substr(start, eq == std::string_view::npos ? std::string_view::npos : eq - start));
    if (eq == std::string_view::npos) break;
    start = eq + 1;
  }
  DownLoadItem item;
  item.itemName = std::string(fields[0]);
  if (fields.size() > 1) {
    auto size = engine::ParseNumber<std::uint32_t>(fields[1]);
    if (!size)
      throw SoundPackIndexError("bad size \"" + std::string(fields[1]) + "\" in the line \"" +
                                std::string(line) + "\"");
    item.itemSize = *size;
  }
  if (fields.size() > 2) item.hash = std::string(fields[2]);
  return item;
}

std::vector<std::string> Lines(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string> lines;
  // "a\r\nb\n" gives "a" and "b": the text is used up after the last line end, so no empty line
  // follows.
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsUsableName(std::string_view name) {
  // The index's own name is refused because such an entry would take the place of the index.
  return TorvikHot::AssetsRes::IsSafeFileName(name) && name != kIndexName;
}

Entries Parse(std::string_view text, bool keepReadSoFar) {
  Entries entries;
  for (const std::string& line : Lines(text)) {
    if (line.empty()) continue;
    DownLoadItem item;
    try {
      item = ParseLine(line);
    } catch (const SoundPackIndexError&) {
      if (keepReadSoFar) break;
      throw;
    }
    if (!IsUsableName(item.itemName)) {
      Logger::LogError("Sound pack: the name \"" + item.itemName + "\" is not a file of the folder; skipped");
      continue;
    }
    // Copied first because the item is moved in the same call, where the order of evaluating the
    // arguments is not fixed.
    std::string name = item.itemName;
    entries.Set(std::move(name), std::move(item));
  }
  return entries;
}

}  // namespace SoundPackIndex
