// The labels' text model on 1 KB chat lines with a tenth of their characters outside the basic
// plane (emoji): Parse + ToText against a bare UTF-16 -> UTF-32 -> UTF-16 round trip of the same
// lines, with emoji on; with emoji off the same work must allocate nothing (counted by replacing
// the global allocator). ToArabic of tagged Arabic lines against FriBidi's log2vis called on the
// same lines' runs directly.
#include <benchmark/benchmark.h>
#include <fribidi.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/codec/utf16.h"
#include "presentation/unicode_text.h"
#include "ratio_reporter.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using TorvikHot::Emoji::UnicodeText;

constexpr int kLines = 64;
constexpr std::size_t kLineUnits = 512;  // 1 KB of UTF-16

// Chat lines: Latin words and spaces, one character in ten an emoji (a surrogate pair).
const std::vector<std::u16string>& ChatLines() {
  static const std::vector<std::u16string> lines = [] {
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> letter('a', 'z'), emoji(0x1F600, 0x1F64F), pick(0, 9);
    std::vector<std::u16string> out;
    for (int i = 0; i < kLines; ++i) {
      std::u16string line;
      while (line.size() < kLineUnits) {
        const int p = pick(random);
        if (p == 0) engine::AppendUtf16(line, static_cast<char32_t>(emoji(random)));
        else line.push_back(p == 1 ? u' ' : static_cast<char16_t>(letter(random)));
      }
      out.push_back(std::move(line));
    }
    return out;
  }();
  return lines;
}

// Tagged Arabic lines as the chat shows them: a coloured name, then the message.
const std::vector<std::u16string>& ArabicLines() {
  static const std::vector<std::u16string> lines = [] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter(0x0627, 0x064A), pick(0, 7);
    std::vector<std::u16string> out;
    for (int i = 0; i < kLines; ++i) {
      std::u16string line = u"[ffcc00]";
      for (int k = 0; k < 12; ++k) line.push_back(static_cast<char16_t>(letter(random)));
      line += u"[-] ";
      while (line.size() < 200)
        line.push_back(pick(random) == 0 ? u' ' : static_cast<char16_t>(letter(random)));
      out.push_back(std::move(line));
    }
    return out;
  }();
  return lines;
}

void BM_RoundTrip(benchmark::State& state) {
  std::vector<char32_t> utf32;
  std::u16string back;
  for (auto _ : state) {
    for (const std::u16string& line : ChatLines()) {
      utf32.clear();
      for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t u = line[i];
        if (engine::IsHighSurrogate(u) && i + 1 < line.size() && engine::IsLowSurrogate(line[i + 1])) {
          utf32.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (line[i + 1] - 0xDC00));
          ++i;
        } else {
          utf32.push_back(u);
        }
      }
      back.clear();
      for (char32_t c : utf32) engine::AppendUtf16(back, c);
      benchmark::DoNotOptimize(back.data());
    }
  }
}

void BM_ParseToText(benchmark::State& state) {
  const bool emoji = state.range(0) != 0;
  UnicodeText model;
  std::u16string out;
  std::vector<std::int32_t> units;
  long before = 0, counted = 0;
  for (auto _ : state) {
    before = allocations.load(std::memory_order_relaxed);
    for (const std::u16string& line : ChatLines()) {
      model.Parse(line, emoji);
      if (emoji) {
        UnicodeText::ToText(*model.codes(), true, out);
      } else {
        // Without slots the text layer works on the units themselves.
        units.assign(model.text().begin(), model.text().end());
        UnicodeText::ToText(units, false, out);
      }
      benchmark::DoNotOptimize(out.data());
    }
    counted += allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs/iter"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
}

void BM_Log2Vis(benchmark::State& state) {
  std::vector<FriBidiChar> in, out;
  for (auto _ : state) {
    for (const std::u16string& line : ArabicLines()) {
      // The same runs ToArabic shapes: the name between the tags and the message after them.
      const std::size_t nameEnd = line.find(u'[', 1);
      const std::u16string_view runs[] = {std::u16string_view(line).substr(8, nameEnd - 8),
                                          std::u16string_view(line).substr(nameEnd + 3)};
      for (std::u16string_view run : runs) {
        in.assign(run.begin(), run.end());
        out.resize(in.size() + 1);
        FriBidiParType base = FRIBIDI_PAR_RTL;
        fribidi_log2vis(in.data(), static_cast<FriBidiStrIndex>(in.size()), &base, out.data(), nullptr,
                        nullptr, nullptr);
        benchmark::DoNotOptimize(out.data());
      }
    }
  }
}

void BM_ToArabic(benchmark::State& state) {
  UnicodeText model;
  for (auto _ : state) {
    for (const std::u16string& line : ArabicLines()) {
      model.Parse(line, false);
      model.ToArabic(false);
      benchmark::DoNotOptimize(model.text().data());
    }
  }
}

BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseToText)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Log2Vis)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToArabic)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Main(argc, argv,
                     {{.label = "Parse + ToText / UTF-16 -> UTF-32 -> UTF-16, 1 KB chat lines, emoji on",
                       .run = "BM_ParseToText/1",
                       .baseline = "BM_RoundTrip",
                       .goal = 2.0},
                      {.label = "Parse + ToText, emoji off / the same round trip",
                       .run = "BM_ParseToText/0",
                       .baseline = "BM_RoundTrip"},
                      {.label = "ToArabic / fribidi_log2vis on the same runs, tagged lines",
                       .run = "BM_ToArabic",
                       .baseline = "BM_Log2Vis",
                       .goal = 1.3}});
}
