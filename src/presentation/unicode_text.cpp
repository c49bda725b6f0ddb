/*
 * Keeps a UTF-16 string and an array of code slots together, and converts in both directions.
 * Parse fills the slots from the string, while SetCodes takes edited slots and rebuilds the string
 * through ToText. Substring and Remove work on a copy and pick the slot path or the plain string
 * path by hasCodes_.
 */
#include "presentation/unicode_text.h"

#include <cstdio>
#include <stdexcept>

#include "core/logger.h"
#include "platform/codec/utf16.h"
#include "platform/core/log.h"

namespace TorvikHot::Emoji {
namespace {

// One builder for the whole process, as the text layer rebuilds texts on every layout pass.
std::u16string& SharedBuilder() {
  static std::u16string builder;
  return builder;
}

// 0 passes, so the empty slot behind a surrogate pair is written out as U+0000 and not logged as
// an error.
bool IsScalar(std::int32_t c) { return c >= 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

}  // namespace

void UnicodeText::Parse(std::u16string_view str, bool supportEmoji) {
  text_.assign(str.data(), str.size());
  // With emoji off codes_ keeps its old contents; only this flag says whether they count, so read
  // it before using them.
  hasCodes_ = supportEmoji;
  if (!supportEmoji) return;
  codes_.assign(text_.size(), 0);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const char16_t u = text_[i];
    if (engine::IsHighSurrogate(u)) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 in the first slot; the loop then
      // visits DE00 and leaves its slot 0.
      if (i + 1 < text_.size() && engine::IsLowSurrogate(text_[i + 1]))
        codes_[i] = 0x10000 + ((static_cast<std::int32_t>(u) - 0xD800) << 10) + (text_[i + 1] - 0xDC00);
    } else if (!engine::IsLowSurrogate(u)) {
      codes_[i] = u;
    }
    // A pair's low half, or an unpaired surrogate: the slot stays 0.
  }
}

std::int32_t UnicodeText::operator[](int index) const {
  if (index < 0 || index >= Length()) throw std::out_of_range("UnicodeText: index " + std::to_string(index));
  return hasCodes_ ? codes_[static_cast<std::size_t>(index)] : text_[static_cast<std::size_t>(index)];
}

int UnicodeText::IndexOf(std::int32_t c, int startIndex) const {
  // A negative start searches from the beginning; a start past the end finds nothing on either
  // path.
  if (startIndex < 0) startIndex = 0;
  if (hasCodes_) {
    for (std::size_t i = static_cast<std::size_t>(startIndex); i < codes_.size(); ++i)
      if (codes_[i] == c) return static_cast<int>(i);
    return -1;
  }
  const auto unit = static_cast<char16_t>(c);
  const std::size_t at = text_.find(unit, static_cast<std::size_t>(startIndex));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

void UnicodeText::SetCodes(std::vector<std::int32_t> codes) {
  codes_ = std::move(codes);
  hasCodes_ = true;
  // The string can come out longer than the slots: 1F600, 0 becomes the three units D83D DE00
  // 0000. After this an index into the slots need not fit text_.
  ToText(codes_, true, text_);
}

UnicodeText UnicodeText::Substring(int start, int length) const {
  UnicodeText copy(*this);
  if (hasCodes_) {
    if (length >= static_cast<int>(codes_.size())) return copy;
    const auto from = codes_.begin() + start;
    copy.SetCodes(std::vector<std::int32_t>(from, from + length));
    return copy;
  }
  // The string path tolerates odd ranges: a start outside the text gives an empty copy, a negative
  // length counts as 0, and substr stops at the end.
  if (start < 0 || static_cast<std::size_t>(start) >= text_.size()) {
    copy.text_.clear();
  } else {
    copy.text_ = text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(std::max(length, 0)));
  }
  return copy;
}

UnicodeText UnicodeText::Remove(int start, int count) const {
  UnicodeText copy(*this);
  if (hasCodes_) {
    // Joins what lies before start to what follows start + count: A B C D with start 1 and count 2
    // leaves A D.
    std::vector<std::int32_t> kept(codes_.begin(), codes_.begin() + start);
    kept.insert(kept.end(), codes_.begin() + start + count, codes_.end());
    copy.SetCodes(std::move(kept));
    return copy;
  }
  copy.text_.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
  return copy;
}

void UnicodeText::ToText(std::span<const std::int32_t> codes, bool supportEmoji, std::u16string& out) {
  out.clear();
  if (!supportEmoji) {
    // Codes are UTF-16 units here (surrogates included): each is its low 16 bits.
    for (std::int32_t c : codes) out.push_back(static_cast<char16_t>(c & 0xFFFF));
    return;
  }
  for (std::int32_t c : codes) {
    if (IsScalar(c)) {
      engine::AppendUtf16(out, static_cast<char32_t>(c));
    } else {
      Logger::LogException("UnicodeText.ToText: not a Unicode scalar value: " + std::to_string(c));
    }
  }
}

std::u16string UnicodeText::ToText(std::span<const std::int32_t> codes, bool supportEmoji) {
  // Returning the builder copies it, so the caller's string survives the next call, which
  // overwrites the shared storage.
  std::u16string& builder = SharedBuilder();
  ToText(codes, supportEmoji, builder);
  return builder;
}

void UnicodeText::FormatLog() const {
  if (!hasCodes_) return;
  std::string lines = "-- UnicodeText Codes -- ";
  char hex[16];
  for (std::int32_t c : codes_) {
    std::snprintf(hex, sizeof hex, "\n%x", static_cast<unsigned>(c));
    lines += hex;
  }
  engine::Debug::Log(lines);
}

}  // namespace TorvikHot::Emoji
