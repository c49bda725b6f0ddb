#pragma once
// The file operations of the opening update on the main thread, behind one seam so that a test can
// stop the update at any of them as a kill would (the hook throws; the update's frame tasks end
// there), and the clean-up of what an interrupted update leaves in the bundle folder.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace TorvikHot::AssetsRes::UpdateFiles {

// Called before each file operation with its kind ("fetch", "place", "patch", "write", "delete",
// "rename") and the path it touches. Empty by default.
using Hook = std::function<void(std::string_view operation, const std::string& path)>;
void SetHookForTests(Hook hook);

// Announces an operation to the hook.
void Before(std::string_view operation, const std::string& path);

// Deletes a file when it exists; false (logged) when it exists and cannot be deleted.
bool Delete(const std::string& path);

// True for the names an update writes only for a while: downloads in progress (".tmp." + ticks,
// ".download"), fetched and patched files before their check ("_raw", "_v2"), staged copies
// ("_@decode@"), the downloaded catalogue ("_@temp@"), catalogue temporaries ("~tmp"), the sign-on
// catalogue's "temp" and patch files (named by an old MD5: 32 hexadecimal digits).
bool IsLeftoverName(std::string_view fileName);

// Deletes every leftover in the bundle folder (not below it), except files that `isBundle` names
// as bundles of a catalogue (a bundle may be called "ui_v2"); returns how many went.
std::size_t RemoveLeftovers(const std::string& bundleFolder,
                            const std::function<bool(const std::string& fileName)>& isBundle);

}  // namespace TorvikHot::AssetsRes::UpdateFiles
