#pragma once
// Reads one file out of the application package into a local copy beside the bundles: the copy is
// "<bundle folder>/<file name>@@", made through the Android side's package reader. Disposing it
// (explicitly, or when the loader goes) deletes the copy, once. A file name that would leave the
// bundle folder gets no copy. Main thread only.
#include <optional>
#include <string>

namespace TorvikHot {

class BytesLoader {
 public:
  // Copies the package file at `path` (its file name is what the package reader looks up); none,
  // or a failed copy, leaves outFile() empty. Failures are logged, never thrown.
  explicit BytesLoader(const std::optional<std::string>& path);
  ~BytesLoader();
  BytesLoader(const BytesLoader&) = delete;
  BytesLoader& operator=(const BytesLoader&) = delete;

  // The first call deletes the copy and forgets it; later calls do nothing.
  void Dispose();

  const std::optional<std::string>& outFile() const { return outFile_; }
  bool disposed() const { return disposed_; }

 private:
  std::optional<std::string> outFile_;
  bool disposed_ = false;
};

}  // namespace TorvikHot
