#pragma once
// Builders for bundles, packages and built-in archives in a test's temporary folder.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets/bundle_format.h"

namespace testsupport {

// Assets in the order added; kind by extension unless given.
class BundleBuilder {
 public:
  explicit BundleBuilder(std::string name) : name_(std::move(name)) {}
  BundleBuilder& Add(std::string path, std::string payload);
  BundleBuilder& Add(std::string path, engine::AssetKind kind, std::string payload);
  BundleBuilder& DependsOn(std::string bundle);
  const std::string& name() const { return name_; }
  std::string Bytes() const;
  std::filesystem::path WriteTo(const std::filesystem::path& file) const;

 private:
  std::string name_;
  std::vector<std::string> dependencies_;
  std::vector<engine::BundleSource> assets_;
};

// A zip package; AddBundle stores a bundle as "assets/<name>".
class PackageBuilder {
 public:
  PackageBuilder& Add(std::string entry, std::string bytes);
  PackageBuilder& AddBundle(const BundleBuilder& bundle);
  std::filesystem::path WriteTo(const std::filesystem::path& file) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// A tiny RGBA PNG with the given pixel values (row-major, 4 bytes per pixel).
std::string MakePng(int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace testsupport
