// torvik-content: builds bundles, the package, the built-in resources and the server content
// (bundles, patches, catalogues) from a content folder.
#include <cstdio>
#include <string>

#include "content/content_builder.h"

// Returns 0 on success, 1 when the build throws and 2 for bad arguments. A repeated option keeps
// its last value.
int main(int argc, char** argv) {
  std::string source, out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option given last, with no value after it, fails this test and is treated like an unknown
    // argument.
    if ((a == "--source" || a == "--out") && i + 1 < argc) {
      (a == "--source" ? source : out) = argv[++i];
    } else {
      // Clearing the source makes the check below print the usage text, even if both folders were
      // already given.
      source.clear();
      break;
    }
  }
  if (source.empty() || out.empty()) {
    std::fprintf(stderr, "usage: torvik-content --source DIR --out DIR\n");
    return 2;
  }
  try {
    auto result = content::BuildContent(source, out);
    // Results are printed only after the whole build has succeeded.
    for (const auto& b : result.bundles) std::printf("bundle %s\n", b.c_str());
    std::printf("package %s\nbuiltin %s\n", result.package.c_str(), result.builtin.c_str());
    for (const auto& b : result.server.serverVersions) std::printf("server version %s\n", b.c_str());
    for (const auto& p : result.server.patches)
      std::printf("patch %s from %s (%u KB)\n", p.bundle.c_str(), p.oldMd5.c_str(), p.sizeKb);
    std::printf("server %s\nsign-on catalogue %s\n", result.server.folder.c_str(),
                result.server.signOnCatalogue.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "torvik-content: %s\n", e.what());
    return 1;
  }
}
