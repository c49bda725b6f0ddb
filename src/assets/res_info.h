#pragma once
// The resource-info records built into the bundles: which resource revision they are and with which
// engine version they were built. A record is a data asset, stored as JSON under its type's name:
//
//   {"ResInfo2": {"_reversion": 12, "_engineVersion": "2Hk9c"}}
//
// ResInfo2 lives in the bundle "ui__" as "Assets/HotRes/UI/_ResInfo2.asset"; the progress screen
// shows it beside the running engine's version tag. ResInfo is the older record with the same
// fields; nothing reads it. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/asset.h"
#include "platform/assets/asset_bundle.h"

// The fields both records store, in their stored order.
struct ResInfoFields {
  std::int32_t _reversion = 0;
  std::string _engineVersion = "0000";

  // The fields of a data asset stored under `typeName`; none when the bytes are not that record.
  static std::optional<ResInfoFields> Read(std::string_view bytes, std::string_view typeName);
};

class ResInfo : public ResInfoFields {
 public:
  static std::optional<ResInfo> FromAsset(const engine::Asset* asset);
};

class ResInfo2 : public ResInfoFields {
 public:
  static constexpr const char* _NAME = "_ResInfo2.asset";
  static constexpr const char* _PATH = "Assets/HotRes/UI/_ResInfo2.asset";
  static constexpr const char* UNKNOWN_ENGINE_VERSION = "0000";
  static constexpr const char* RESINFO2_ABNAME = "ui__";  // "ui_" + the first character of _NAME

  static std::optional<ResInfo2> FromAsset(const engine::Asset* asset);

  // The loaded record; while none is cached every call tries to load it again: the local bundle
  // file when it exists, else the package's copy.
  static const ResInfo2* Instance();
  static std::string EngineVersion();
  static std::int32_t Reversion();
  // The running engine's version tag: its first "<digits>.<digits>.<digits>" with the dots
  // removed, read as one decimal number and written as a CustomExpression. Throws
  // std::runtime_error when the engine version has no such part.
  static std::string RuntimeEngineVersion();
  static bool SupportASTC();

  // Forgets the cached record and unloads its bundle (tests, restarts).
  static void ResetForTests();
};
