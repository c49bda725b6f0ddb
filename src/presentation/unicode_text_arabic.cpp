// Right-to-left display form of a UnicodeText: the runs between markup tags go through FriBidi
// (right-to-left base, Arabic joining and shaping), one line at a time, because reordering a run
// of several lines as one paragraph would put its last line first.
#include <fribidi.h>

#include <vector>

#include "platform/codec/utf16.h"
#include "platform/ui/text_markup.h"
#include "presentation/unicode_text.h"

namespace TorvikHot::Emoji {
namespace {

void ShapeLine(std::u16string_view line, std::u16string& out, std::vector<FriBidiChar>& logical,
               std::vector<FriBidiChar>& visual) {
  logical.clear();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char16_t u = line[i];
    if (engine::IsHighSurrogate(u) && i + 1 < line.size() && engine::IsLowSurrogate(line[i + 1])) {
      logical.push_back(0x10000 + ((static_cast<FriBidiChar>(u) - 0xD800) << 10) + (line[i + 1] - 0xDC00));
      ++i;
    } else {
      logical.push_back(u);
    }
  }
  if (logical.empty()) return;
  visual.resize(logical.size() + 1);
  FriBidiParType base = FRIBIDI_PAR_RTL;
  if (!fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()), &base, visual.data(),
                       nullptr, nullptr, nullptr)) {
    out.append(line);  // the shaper refused: the line stays as written
    return;
  }
  for (std::size_t i = 0; i < logical.size(); ++i) engine::AppendUtf16(out, visual[i]);
}

void ShapeRun(std::u16string_view run, std::u16string& out, std::vector<FriBidiChar>& logical,
              std::vector<FriBidiChar>& visual) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t feed = run.find(u'\n', from);
    ShapeLine(run.substr(from, feed == std::u16string_view::npos ? std::u16string_view::npos : feed - from),
              out, logical, visual);
    if (feed == std::u16string_view::npos) return;
    out.push_back(u'\n');
    from = feed + 1;
  }
}

}  // namespace

void UnicodeText::ToArabic(bool supportEmoji) {
  const bool hadCodes = hasCodes_;
  const std::u16string_view plain = text_;
  std::u16string result;
  result.reserve(plain.size());
  // Kept between calls (labels are laid out on the main thread): every label change shapes again,
  // and fresh buffers per call cost a third of the shaping itself.
  static thread_local std::vector<FriBidiChar> logical, visual;
  std::size_t runStart = 0;
  for (std::size_t i = plain.find(u'['); i < plain.size(); i = plain.find(u'[', i)) {
    // Tags open with '[': the parser is asked only there, not at every character of the text.
    const auto tagEnd = engine::ParseMarkupTag(plain, i);
    if (!tagEnd) {
      ++i;
      continue;
    }
    if (i > runStart) ShapeRun(plain.substr(runStart, i - runStart), result, logical, visual);
    result.append(plain.substr(i, *tagEnd - i));
    i = runStart = *tagEnd;
  }
  if (runStart < plain.size()) ShapeRun(plain.substr(runStart), result, logical, visual);
  if (hadCodes) {
    Parse(result, supportEmoji);
  } else {
    text_ = std::move(result);
  }
}

}  // namespace TorvikHot::Emoji
