#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding). Decoding is strict: only the standard
// alphabet, complete groups of four, padding only at the end, and zero bits in the unused tail
// of the last group. White space (blank, tab, CR, LF) between characters is skipped, so a
// line-wrapped text decodes like an unwrapped one.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string Base64Encode(std::string_view bytes);

// The decoded bytes, or none when the text is not valid Base64; `error`, when given, then says
// what is wrong and at which character offset.
std::optional<std::string> Base64Decode(std::string_view text, std::string* error = nullptr);

}  // namespace engine
