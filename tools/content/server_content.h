#pragma once
// What the content server serves and what the sign-on server announces.
//
// Source: <source>/server/bundles/<bundle>/... holds the content server's version of a bundle where
// it differs from the package's, or a bundle that only the server has; same layout and settings as
// <source>/bundles/ (package_catalogue.h), and ".bundle.json" may add "patch": false. Every other
// package bundle is served as the package ships it.
// Output (the platform folder is the client's, e.g. "android/lz4_spinenew/"):
//   <out>/server/<platform folder><bundle>            every bundle of the server catalogue
//   <out>/server/<platform folder>manifest2            the full catalogue text of those bundles
//   <out>/server/<platform folder>Patches/<old MD5>    BSDIFF40 patch from the package version of a
//                                                      bundle (its MD5) to the server version, made by
//                                                      Debian's bsdiff; none with "patch": false
//   <out>/signon-catalogue.txt                         the sign-on catalogue: one item per served
//                                                      bundle, "P:" patch sizes, "M:" MD5 of manifest2
// The server folder is rebuilt whole on every build, so no patch of an earlier build is left.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content/package_catalogue.h"

namespace content {

inline constexpr char kServerSourceFolder[] = "server";
inline constexpr char kServerOutputFolder[] = "server";
inline constexpr char kSignOnCatalogueFile[] = "signon-catalogue.txt";
inline constexpr char kFullCatalogueBundle[] = "manifest2";
inline constexpr char kPatchFolder[] = "Patches";

struct ServedPatch {
  std::string bundle;
  std::string oldMd5;
  std::uint32_t sizeKb = 0;
};

struct ServerOutput {
  std::filesystem::path folder;             // <out>/server/<platform folder>
  std::filesystem::path signOnCatalogue;    // <out>/signon-catalogue.txt
  std::vector<std::string> bundles;         // served bundles, sorted
  std::vector<std::string> serverVersions;  // bundles whose server version differs from the package's
  std::vector<ServedPatch> patches;
};

// Builds the server outputs from the package's bundles and <serverSource>/bundles. Throws
// ContentError naming the offending folder, or when bsdiff is missing or fails.
ServerOutput BuildServerContent(const std::filesystem::path& serverSource, const std::filesystem::path& out,
                                const std::vector<BuiltBundle>& packageBundles);

// Runs Debian's bsdiff on two versions of a bundle and checks that the patch gives the new bytes.
std::string MakePatch(const std::string& oldBytes, const std::string& newBytes,
                      const std::filesystem::path& work);

}  // namespace content
