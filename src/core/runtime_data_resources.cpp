#include "core/runtime_data_resources.h"

#include "core/runtime_data.h"
#include "platform/assets/asset.h"
#include "platform/assets/resources.h"

void UseBuiltinRuntimeData() {
  RuntimeData::SetLoader([](std::string_view name) -> std::optional<std::string> {
    auto record = engine::Resources::Load<engine::TextAsset>(name, engine::AssetKind::Text);
    if (!record) return std::nullopt;
    std::string text = record->text();
    // Read once per process: the asset need not stay loaded.
    engine::Resources::UnloadAsset(record);
    return text;
  });
}
