/*
 * Gathers assets and entries in memory and passes them to the content library only when Bytes or
 * WriteTo is called. A bundle enters a package as finished bytes, so assets added to its builder
 * after AddBundle do not reach that package. This is also where the stb image writer is compiled
 * in, as static functions, for MakePng.
 */
#include "support/content_fixture.h"

#include "content/content_builder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace testsupport {

BundleBuilder& BundleBuilder::Add(std::string path, std::string payload) {
  // Worked out in its own statement, since the order of evaluating arguments is unspecified and
  // the path could be moved away first.
  auto kind = content::KindForPath(path);
  return Add(std::move(path), kind, std::move(payload));
}

BundleBuilder& BundleBuilder::Add(std::string path, engine::AssetKind kind, std::string payload) {
  engine::BundleSource s;
  // Must be taken before the next line moves the path out.
  s.objectName = engine::ObjectNameOf(path);
  s.path = std::move(path);
  s.kind = kind;
  s.payload = std::move(payload);
  assets_.push_back(std::move(s));
  return *this;
}

BundleBuilder& BundleBuilder::DependsOn(std::string bundle) {
  dependencies_.push_back(std::move(bundle));
  return *this;
}

std::string BundleBuilder::Bytes() const { return content::BuildBundle(name_, assets_, dependencies_); }

std::filesystem::path BundleBuilder::WriteTo(const std::filesystem::path& file) const {
  content::WriteFileAtomically(file, Bytes());
  return file;
}

PackageBuilder& PackageBuilder::Add(std::string entry, std::string bytes) {
  entries_.emplace_back(std::move(entry), std::move(bytes));
  return *this;
}

PackageBuilder& PackageBuilder::AddBundle(const BundleBuilder& bundle) {
  return Add("assets/" + bundle.name(), bundle.Bytes());
}

std::filesystem::path PackageBuilder::WriteTo(const std::filesystem::path& file) const {
  std::vector<content::PackageEntry> entries;
  // Copied rather than moved, so the same builder can write again or take more entries.
  for (const auto& [name, bytes] : entries_) entries.push_back({name, bytes});
  content::WritePackage(file, std::move(entries));
  return file;
}

// `rgba` must hold width * height * 4 bytes. Rows are packed without padding, so a width of 2
// gives a stride of 8. The writer hands its output to the callback, which appends it to the
// string.
std::string MakePng(int width, int height, const std::vector<unsigned char>& rgba) {
  std::string png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<char*>(data), size);
      },
      &png, width, height, 4, rgba.data(), width * 4);
  return png;
}

}  // namespace testsupport
