/*
 * Answers questions about the device from values set by a host or test, falling back to the
 * running system or a fixed headless name. Each device getter goes through Read and each setter
 * through Write, which share one mutex-guarded set of optional overrides. Texture support is a
 * separate table of flags, one per format, that starts out all false. Reset clears both.
 */
#include "platform/core/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <optional>

namespace engine {
namespace {
std::array<bool, static_cast<std::size_t>(TextureFormat::Count)>& supported() {
  static std::array<bool, static_cast<std::size_t>(TextureFormat::Count)> s{};
  return s;
}
std::size_t IndexOf(TextureFormat format) {
  auto i = static_cast<std::size_t>(format);
  // The table size serves as the answer for no such format: it catches Count itself, and also
  // negative values, which become huge when cast. Callers must compare against the size before
  // indexing.
  return i < supported().size() ? i : supported().size();
}

struct DeviceOverrides {
  std::optional<std::string> model, name, os, graphics;
  std::optional<int> memory;
};
std::mutex& deviceMutex() {
  static std::mutex m;
  return m;
}
DeviceOverrides& overrides() {
  static DeviceOverrides o;
  return o;
}

std::string HostName() {
  char name[256] = {};
  // The buffer starts zeroed and its last byte is withheld from the call, so a name cut short
  // still ends in a terminator.
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}
std::string HostSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}
int HostMemoryMegabytes() {
  long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  // Widened before multiplying so that the byte count can't overflow a 32-bit long; 2,097,152
  // pages of 4096 bytes give 8192.
  return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

template <class T>
T Read(const std::optional<T> DeviceOverrides::*field, T (*fallback)()) {
  {
    std::lock_guard lock(deviceMutex());
    // The value is copied out under the lock. Being set is what counts, so a memory override of 0
    // still wins over the host's figure.
    if (const auto& v = overrides().*field) return *v;
  }
  // Called after the lock is released, so a slow host query doesn't hold up other callers.
  return fallback();
}
template <class T>
void Write(std::optional<T> DeviceOverrides::*field, T value) {
  std::lock_guard lock(deviceMutex());
  overrides().*field = std::move(value);
}

}  // namespace

std::string SystemInfo::deviceModel() {
  // T is spelled out because a lambda converts to the function pointer parameter only when T
  // needn't be deduced from it.
  return Read<std::string>(&DeviceOverrides::model, [] { return std::string("Headless"); });
}
std::string SystemInfo::deviceName() { return Read<std::string>(&DeviceOverrides::name, &HostName); }
std::string SystemInfo::operatingSystem() { return Read<std::string>(&DeviceOverrides::os, &HostSystem); }
std::string SystemInfo::graphicsDeviceName() {
  return Read<std::string>(&DeviceOverrides::graphics, [] { return std::string("Null Device"); });
}
int SystemInfo::systemMemorySize() { return Read<int>(&DeviceOverrides::memory, &HostMemoryMegabytes); }
void SystemInfo::setDeviceModel(std::string model) { Write(&DeviceOverrides::model, std::move(model)); }
void SystemInfo::setDeviceName(std::string name) { Write(&DeviceOverrides::name, std::move(name)); }
void SystemInfo::setOperatingSystem(std::string os) { Write(&DeviceOverrides::os, std::move(os)); }
void SystemInfo::setGraphicsDeviceName(std::string name) {
  Write(&DeviceOverrides::graphics, std::move(name));
}
void SystemInfo::setSystemMemorySize(int megabytes) { Write(&DeviceOverrides::memory, megabytes); }

bool SystemInfo::SupportsTextureFormat(TextureFormat format) {
  std::size_t i = IndexOf(format);
  return i < supported().size() && supported()[i];
}

void SystemInfo::setTextureFormatSupported(TextureFormat format, bool on) {
  if (std::size_t i = IndexOf(format); i < supported().size()) supported()[i] = on;
}

void SystemInfo::Reset() {
  supported().fill(false);
  std::lock_guard lock(deviceMutex());
  overrides() = DeviceOverrides{};
}

}  // namespace engine
