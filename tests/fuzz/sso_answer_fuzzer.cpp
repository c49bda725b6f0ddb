// The sign-on answer: any text either fails with std::runtime_error or reads into the record.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "boot/sso_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    SSOAnswer answer = SSOAnswer::Parse(text);
    (void)answer;
  } catch (const std::runtime_error&) {
  }
  return 0;
}
