#pragma once
// Server side of the game-server wire format: frames to the client carry a length, a
// compression flag and a scrambled (optionally gzip-compressed) body.
#include <cstdint>
#include <vector>

namespace gameserver {

std::vector<std::uint8_t> GzipCompress(const std::vector<std::uint8_t>& data);
// Scrambles `body` with the key of its length, compresses it when asked, and prefixes
// the big-endian frame length and the flag byte.
std::vector<std::uint8_t> EncodeFrame(const std::vector<std::uint8_t>& body, bool compress);

}  // namespace gameserver
