#pragma once
// Small static services shared by several subsystems: byte-array files, dotted version texts,
// static calls into the Android-side classes and array helpers.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/android.h"

namespace TorvikHot {

class Utils {
 public:
  using Value = engine::services::Value;

  // "CLEARALL_ON_START_" followed by the build version.
  static std::string _CLEARALL_ON_START_FLAG_NAME();

  // Creates or truncates the file and writes every byte; nothing at all for missing bytes.
  // Throws std::runtime_error on an I/O failure, after the file is closed.
  static void SaveByteArray(const std::vector<std::uint8_t>* bytes, const std::string& fileName);
  static void SaveByteArray(std::span<const std::uint8_t> bytes, const std::string& fileName);

  // The "."-separated parts as 32-bit integers; nullopt for an empty text or any unreadable part.
  static std::optional<std::vector<std::int32_t>> GetVersionSegments(std::string_view version);
  static bool IsVersion(std::string_view version);
  // Whether the first version is at least the second, comparing the common parts only (so 1.2
  // and 1.2.5 are each at least the other). False, with a logged failure, for a non-version.
  static bool IsLargerOrEqual(std::string_view versionStr1, std::string_view versionStr2);

  // Calls a static method of an Android-side class; the class handle is released after the
  // call, also when it fails, and the failure (engine::services::ServiceError) reaches the caller.
  static void ExecutionAndroidApi(const std::string& className, std::string_view methodName,
                                  Value args = Value::array());
  template <class T>
  static T ExecutionAndroidApi(const std::string& className, std::string_view methodName,
                               Value args = Value::array()) {
    engine::services::AndroidJavaClass cls(className);
    return cls.CallStatic<T>(methodName, std::move(args));
  }

  static bool IsSame(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
  static void ClearSavedData() {}

  template <class T>
  static void Swap(std::vector<T>& array, std::size_t i, std::size_t j) {
    std::swap(array.at(i), array.at(j));
  }
  template <class T>
  static void Swap(T& a, T& b) {
    std::swap(a, b);
  }

  // The quit question: "yes" ends the application, "no" closes the box. Main thread only.
  static void AskQuitGame();

  // The element `index` of an argument array as T: `def` for a missing array or an index outside
  // it, T{} for a null element; an element of another type throws (a caller error).
  template <class T>
  static T Fetch(const Value* args, long index, T def) {
    if (!args || !args->is_array() || index < 0 || static_cast<std::size_t>(index) >= args->size())
      return def;
    const Value& v = (*args)[static_cast<std::size_t>(index)];
    if (v.is_null()) return T{};
    return v.get<T>();
  }
};

}  // namespace TorvikHot
