// The MS-NRBF object-stream reader and the change-list reader on top of it. A stream that reads
// writes back to bytes that read to the same stream again; a change list read from the bytes
// converts back and forth unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assets/change_list.h"
#include "platform/codec/nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const engine::nrbf::Stream stream = engine::nrbf::Read(bytes);
    std::string written;
    try {
      written = engine::nrbf::Write(stream);
    } catch (const engine::nrbf::FormatError&) {
      return 0;  // dangling references read fine and cannot be written
    }
    if (engine::nrbf::Write(engine::nrbf::Read(written)) != written) std::abort();
  } catch (const engine::nrbf::FormatError&) {
  }
  if (auto list = ChangeList::BinarySerializer::ConvertFromBytes(bytes)) {
    auto again = ChangeList::BinarySerializer::ConvertToBytes(*list);
    if (!again || ChangeList::BinarySerializer::ConvertFromBytes(*again) != list) std::abort();
  }
  return 0;
}
