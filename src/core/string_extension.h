#pragma once
// Text helpers over UTF-8 texts: escape decoding and a lower-casing that leaves a text that is
// already lower case untouched.
#include <string>
#include <string_view>

class StringExtension {
 public:
  // "\n" and then "\t" (backslash and letter) become a line feed and a tab; nothing else is decoded.
  static std::string DecodeSlashChar(std::string_view text);
  // No character is an upper-case (resp. lower-case) letter, by the Unicode letter categories.
  static bool IsLower(std::string_view text);
  static bool IsUpper(std::string_view text);
  // The text itself when IsLower holds; otherwise a copy with only A to Z lowered.
  static std::string ToLowerFast(std::string_view text);
};
