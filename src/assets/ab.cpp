/*
 * Reads one bundle record from its "="-separated catalogue line, writes it back in the same form
 * and factors out the folder and extension its assets share. The static Parse splits the line and
 * hands the fields to the member Parse; AppendTo is the reverse path and emits ten fields. Full
 * asset paths are prefix + asset + postfix, so Simplify may shorten the names only by moving the
 * removed text into those two members. The two FindUnsafe checks report the first bad name as text
 * and change nothing.
 */
#include "assets/ab.h"

#include <algorithm>

#include "assets/byte_scan.h"
#include "assets/catalogue_text.h"
#include "assets/safe_file_name.h"
#include "core/logger.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

using TorvikHot::AssetsRes::CatalogueFormatError;

AB::ABIndexer::ABIndexer(std::string_view assetEntry, std::shared_ptr<AB> record)
    : asset(assetEntry), ab(std::move(record)) {
  // For the entry "ui/a" and the postfix ".prefab" the key becomes "a.prefab", while `asset` keeps
  // "ui/a" so that Asset() can rebuild the path.
  std::size_t slash = asset.rfind('/');
  name = slash == std::string::npos ? asset : asset.substr(slash + 1);
  if (ab && ab->postfix) name += *ab->postfix;
}

std::string AB::ABIndexer::ShortName() const {
  std::size_t dot = name.rfind('.');
  // A leading dot is not taken for an extension, so ".x" stays whole instead of becoming an empty
  // name.
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

std::string AB::ABIndexer::Asset() const {
  std::string path;
  if (ab && ab->prefix) path += *ab->prefix;
  path += asset;
  if (ab && ab->postfix) path += *ab->postfix;
  return path;
}

std::shared_ptr<AB> AB::Parse(std::string_view line, const std::shared_ptr<const std::string>& store) {
  // Kept per thread so that parsing many lines can reuse the vector's storage; the views in it
  // refer to `line` and are used only during this call.
  thread_local std::vector<std::string_view> fields;
  TorvikHot::AssetsRes::SplitInto(line, '=', fields);
  if (fields.size() < 5) return nullptr;
  auto ab = std::make_shared<AB>();
  try {
    // Five to seven fields pass the check above but throw here. The half-filled record is dropped
    // with the exception, so callers get either a complete record or none.
    ab->Parse(fields, store);
  } catch (const CatalogueFormatError&) {
    engine::Debug::LogError(engine::Format("Exception caught parsing line {0} into AB", line));
    throw;
  }
  return ab;
}

void AB::Parse(const std::vector<std::string_view>& fields, const std::shared_ptr<const std::string>& store) {
  if (fields.size() < 8) {
    throw CatalogueFormatError(
        engine::Format("a record needs at least 8 fields, this one has {0}", fields.size()));
  }
  auto number = [](std::string_view text, const char* what) {
    auto value = TorvikHot::AssetsRes::ParseUInt32(text);
    if (!value) {
      throw CatalogueFormatError(
          engine::Format("{0} \"{1}\" is not an unsigned 32-bit decimal number", what, text));
    }
    return *value;
  };
  bundle.assign(fields[0]);
  // A prefix outside the root is discarded, not rejected, and the assets then stand without it.
  if (fields[1].starts_with(kPrefixRoot)) {
    prefix.emplace(fields[1]);
  } else {
    prefix.reset();
  }
  priority = number(fields[2], "priority");
  assets = NameList::Split(fields[3], store);
  dependencies = ParseStrs(fields[4]);
  size = number(fields[5], "size");
  // Field 6 is skipped. The postfix is set even when the field is empty, so after a read "no
  // postfix" is an empty string, not a null optional.
  postfix.emplace(fields[7]);
  hash.reset();
  if (fields.size() >= 9 && !fields[8].empty()) hash.emplace(fields[8]);
  isInLocalPath = false;
  if (fields.size() >= 10) {
    auto local = TorvikHot::AssetsRes::ParseBool(fields[9]);
    if (!local)
      throw CatalogueFormatError(engine::Format("local flag \"{0}\" is not True or False", fields[9]));
    isInLocalPath = *local;
  }
}

void AB::AppendTo(std::string& b) const {
  b += bundle;
  b += '=';
  if (prefix) b += *prefix;
  b += '=';
  b += std::to_string(priority);
  b += '=';
  AppendNames(b, assets);
  b += '=';
  AppendStrings(b, dependencies);
  b += '=';
  b += std::to_string(size);
  // The doubled sign closes the size and leaves reserved field 6 empty, keeping the postfix at
  // field 7, as in "ui=Assets/HotRes/ui/=3=a,b==120==.prefab==False".
  b += "==";
  if (postfix) b += *postfix;
  b += '=';
  if (hash) b += *hash;
  b += '=';
  b += isInLocalPath ? "True" : "False";
}

std::string AB::ToString() const {
  std::string line;
  AppendTo(line);
  return line;
}

std::shared_ptr<AB> AB::Copy() const { return std::make_shared<AB>(*this); }

void AB::Simplify() {
  if (prefix && !prefix->empty()) {
    Logger::LogError("The AB has already been simplified: " + bundle);
    return;
  }
  if (assets.empty()) return;
  // Assets whose extension is already factored out cannot be factored again without losing it.
  if (postfix && !postfix->empty()) return;
  prefix.reset();
  postfix.reset();
  // The factored names are parts of the full ones, so they keep viewing the same text.
  std::string_view folder;
  // Nothing is narrowed until every asset has proved to share one folder, so each return up to
  // that point leaves the names as full paths.
  for (std::string_view path : assets) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return;
    std::string_view here = path.substr(0, slash + 1);
    if (folder.empty()) {
      folder = here;
    } else if (here != folder) {
      return;
    }
  }
  // A folder outside the root would be dropped by the next read, taking the full paths with it.
  if (!folder.starts_with(kPrefixRoot)) return;
  prefix.emplace(folder);
  for (std::size_t i = 0; i < assets.size(); ++i) assets.Narrow(i, prefix->size(), std::string_view::npos);

  // The names are bare files by now, so a dot in the folder cannot count as an extension. Without
  // a common extension the prefix alone stays factored.
  std::optional<std::string> extension;
  for (std::string_view file : assets) {
    std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) {
      extension.reset();
      break;
    }
    std::string_view here = file.substr(dot);
    if (!extension) {
      extension.emplace(here);
    } else if (*extension != here) {
      extension.reset();
      break;
    }
  }
  if (!extension) return;
  postfix = extension;
  // "a.prefab" has 8 characters and ".prefab" 7, so 1 is kept: "a".
  for (std::size_t i = 0; i < assets.size(); ++i) assets.Narrow(i, 0, assets[i].size() - extension->size());
}

std::string AB::FindUnsafeBundleName() const {
  using TorvikHot::AssetsRes::IsSafeFileName;
  if (!IsSafeFileName(bundle)) return "unsafe bundle name \"" + bundle + "\"";
  for (const auto& dependency : dependencies)
    if (!IsSafeFileName(dependency)) return "unsafe dependency \"" + dependency + "\" of bundle " + bundle;
  return {};
}

std::string AB::FindUnsafeAssetPath() const {
  std::string_view front = prefix ? std::string_view(*prefix) : std::string_view();
  std::string_view back = postfix ? std::string_view(*postfix) : std::string_view();
  TorvikHot::AssetsRes::AssetPathCheck check(front, back);
  for (std::string_view asset : assets)
    if (!check.IsSafe(asset))
      return "unsafe asset path \"" + std::string(front) + std::string(asset) + std::string(back) +
             "\" of bundle " + bundle;
  return {};
}

std::vector<std::string> AB::ParseStrs(std::string_view text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  // Counted first, so the strings are built straight into a vector of the exact size.
  const char* begin = text.data();
  const char* end = begin + text.size();
  std::size_t commas = 0;
  TorvikHot::AssetsRes::ByteScan::ForEach(begin, end, ',', [&](std::size_t) { ++commas; });
  // One more string than commas: "a,,b" gives "a", "" and "b", the empty one included.
  out.reserve(commas + 1);
  std::size_t start = 0;
  TorvikHot::AssetsRes::ByteScan::ForEach(begin, end, ',', [&](std::size_t at) {
    out.emplace_back(begin + start, at - start);
    start = at + 1;
  });
  out.emplace_back(begin + start, text.size() - start);
  return out;
}

void AB::AppendStrings(std::string& builder, const std::vector<std::string>& array) {
  // A list holding a single empty string is written as nothing, which ParseStrs reads back as an
  // empty list.
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (i) builder += ',';
    builder += array[i];
  }
}

void AB::AppendNames(std::string& builder, const NameList& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) builder += ',';
    builder += names[i];
  }
}
