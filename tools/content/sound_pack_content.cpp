/*
 * Copies a flat folder of files to the server output and writes an index of name, size and MD5
 * built in the same pass.
 */
#include "content/sound_pack_content.h"

#include "assets/safe_file_name.h"
#include "content/content_builder.h"
#include "platform/codec/digest.h"

namespace content {

std::vector<std::string> BuildSoundPack(const std::filesystem::path& serverSource,
                                        const std::filesystem::path& serverOut) {
  std::vector<std::string> names;
  const auto source = serverSource / kSoundPackFolder;
  std::string index;
  for (const SourceFile& file : CollectFiles(source)) {
    // A source file named like the index is refused too, as the index written below would replace
    // it.
    if (!TorvikHot::AssetsRes::IsSafeFileName(file.relativePath) || file.relativePath == kSoundPackIndex)
      throw ContentError((source / file.relativePath).string() + ": not a plain file name of the sound pack");
    WriteFileAtomically(serverOut / kSoundPackFolder / file.relativePath, file.bytes);
    index += file.relativePath + "=" + std::to_string(file.bytes.size()) + "=" +
             engine::Md5Hex(std::string_view(file.bytes)) + "\n";
    names.push_back(file.relativePath);
  }
  // Written after the files it lists, and not at all for an empty pack.
  if (!names.empty()) WriteFileAtomically(serverOut / kSoundPackFolder / kSoundPackIndex, index);
  return names;
}

}  // namespace content
