#pragma once
// Downloaded scripts choose the paths of the file functions they call. A path may only reach
// into the app's persistent data folder: ".." and symbolic links are resolved first, and a path
// that then lies outside the folder is refused. The caller works on the resolved path, so a link
// swapped in between the check and the use cannot lead it out either. Main thread only.
#include <optional>
#include <string>

namespace TorvikHot {

// The path with ".", ".." and the symbolic links of its existing part resolved (a relative path
// is taken below the persistent data folder); none when the result is not the folder itself or
// below it, or when no persistent data folder is set.
std::optional<std::string> ResolveInsidePersistentFolder(const std::string& path);

}  // namespace TorvikHot
