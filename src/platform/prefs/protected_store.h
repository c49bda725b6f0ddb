#pragma once
// Storage for secrets (the sign-on credential record): one file per named record in the private
// folder "protected" of the persistent data folder. The folder is mode 0700 and each file 0600,
// kept apart from the preference file; values never reach the log.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ProtectedStore {
 public:
  // Names are 1 to 64 characters of letters, digits, ".", "_" and "-", not starting with ".".
  // Other names are refused (an error line naming the problem, never the value).
  static bool Set(const std::string& name, std::string_view value);
  // nullopt when the record is missing, the name is invalid or the file cannot be read.
  static std::optional<std::string> Get(const std::string& name);
  // True when no record of that name exists afterwards.
  static bool Delete(const std::string& name);

  static std::string FolderPath();
  static bool IsValidName(const std::string& name);
};

inline constexpr const char* kProtectedFolderName = "protected";

}  // namespace engine
