/*
 * Answers two questions about a shader by scanning its source text rather than parsing it. The
 * pass count runs a small word scanner twice: once to cut the text at the second sub-shader, then
 * to count blocks in what is left. The queue lookup searches for its tag directly and reads the
 * quoted value after it. Both fall back to a default instead of reporting an error.
 */
#include "platform/render/shader_info.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace engine {
namespace {

// The cast is needed because isalnum is undefined for negative values, which a plain char can hold
// for non-ASCII bytes.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Positions of `word` standing alone (not inside a longer identifier or a quoted string), with
// "//" and "/* */" comments skipped.
template <class F>
void ForEachWord(std::string_view s, std::string_view word, F&& f) {
  // Calls `f` with the index just past each match; returning false ends the scan. An unclosed
  // comment or string swallows the rest of the text.
  for (std::size_t i = 0; i < s.size();) {
    if (s.compare(i, 2, "//") == 0) {
      auto nl = s.find('\n', i);
      i = nl == std::string_view::npos ? s.size() : nl + 1;
    } else if (s.compare(i, 2, "/*") == 0) {
      auto end = s.find("*/", i + 2);
      i = end == std::string_view::npos ? s.size() : end + 2;
    } else if (s[i] == '"') {
      auto end = s.find('"', i + 1);
      i = end == std::string_view::npos ? s.size() : end + 1;
    } else if (s.compare(i, word.size(), word) == 0 && (i == 0 || !IsWordChar(s[i - 1])) &&
               (i + word.size() >= s.size() || !IsWordChar(s[i + word.size()]))) {
      if (!f(i + word.size())) return;
      i += word.size();
    } else {
      ++i;
    }
  }
}

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

}  // namespace

int ShaderPassCount(const Shader& shader) {
  std::string_view src = shader.source();
  // Only the first sub-shader: the device picks one, and later ones are alternatives.
  std::size_t second = std::string_view::npos;
  int subShaders = 0;
  ForEachWord(src, "SubShader", [&](std::size_t at) {
    if (++subShaders == 2) {
      second = at;
      return false;
    }
    return true;
  });
  std::string_view first = src.substr(0, second);
  int passes = 0;
  ForEachWord(first, "Pass", [&](std::size_t at) {
    std::size_t j = SkipBlanks(first, at);
    // The brace tells a block from another use of the word, so `Pass {` counts and `Pass Keep`
    // does not.
    if (j < first.size() && first[j] == '{') ++passes;
    return true;
  });
  return passes > 0 ? passes : 1;
}

int ShaderRenderQueue(const Shader& shader) {
  std::string_view src = shader.source();
  std::size_t tag = src.find("\"Queue\"");
  if (tag == std::string_view::npos) return RenderQueue::Geometry;
  // 7 is the length of "Queue" with its two quotes.
  std::size_t i = SkipBlanks(src, tag + 7);
  if (i >= src.size() || src[i] != '=') return RenderQueue::Geometry;
  i = SkipBlanks(src, i + 1);
  if (i >= src.size() || src[i] != '"') return RenderQueue::Geometry;
  std::size_t end = src.find('"', i + 1);
  if (end == std::string_view::npos) return RenderQueue::Geometry;
  std::string_view value = src.substr(i + 1, end - i - 1);
  struct Named {
    std::string_view name;
    int queue;
  };
  static constexpr Named kNames[] = {{"Background", RenderQueue::Background},
                                     {"Geometry", RenderQueue::Geometry},
                                     {"AlphaTest", RenderQueue::AlphaTest},
                                     {"Transparent", RenderQueue::Transparent},
                                     {"Overlay", RenderQueue::Overlay}};
  for (const auto& n : kNames) {
    // A prefix match leaves the offset in `rest`: "Transparent+100" gives "+100", and 3000 + 100 =
    // 3100.
    if (value.substr(0, n.name.size()) != n.name) continue;
    std::string_view rest = value.substr(n.name.size());
    if (rest.empty()) return n.queue;
    // One to four digits after the sign keep the offset at 9999 or less, so the int arithmetic
    // can't overflow.
    if ((rest[0] != '+' && rest[0] != '-') || rest.size() < 2 || rest.size() > 5)
      return RenderQueue::Geometry;
    int offset = 0;
    for (char c : rest.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return RenderQueue::Geometry;
      offset = offset * 10 + (c - '0');
    }
    return rest[0] == '+' ? n.queue + offset : n.queue - offset;
  }
  return RenderQueue::Geometry;
}

}  // namespace engine
