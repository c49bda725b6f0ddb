#pragma once
// The icons of the strategic minimap: one sprite per building with an optional level label. The
// scripts hand over one integer list (groups of gid, level, n, then n cell indexes); it is
// decoded on the worker pool and turned into sprites in batches over several frames, rescaled in
// batches when the zoom changes, with the labels hidden above a zoom threshold.
//
// Each cell's icon is made once: a group leaves the decoded map once its icons exist, so a later
// list adds only its own icons (a cancelled list's groups wait for the next good list).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/scene/mono_behaviour.h"
#include "platform/tasks/task.h"

namespace engine {
class GameObject;
class ObjectGraph;
class Transform;
}  // namespace engine

class MiniMap_Sprites : public engine::MonoBehaviour {
 public:
  // The decoder: the worker fills the map, sets `canceled` on a bad list and `finished` last
  // (release); the main thread reads the map only after it saw `finished` (acquire). The worker
  // shares ownership of the decoder, so the component may go while a decode runs.
  class CreateSpriteCoroutine : public engine::CustomYieldInstruction {
   public:
    // Keys in the order they first appeared; cells of each key.
    struct Groups {
      std::vector<std::int32_t> order;
      std::map<std::int32_t, std::vector<std::int32_t>> cells;
      void Erase(std::int32_t key);
    };
    std::atomic<bool> finished{true};
    std::atomic<bool> canceled{false};
    std::vector<std::int32_t> numbers;
    Groups gid2Sprites;

    static void Start(const std::shared_ptr<CreateSpriteCoroutine>& self, std::vector<std::int32_t> numbers);
    // The worker's part; also callable directly (tests).
    void Decode();
    bool keepWaiting() override { return !finished.load(std::memory_order_acquire); }
  };

  std::string typeName() const override { return "MiniMap_Sprites"; }

  float resWidth = 1;
  engine::Transform* camTransform = nullptr;
  engine::Transform* container = nullptr;
  std::int32_t margin_load = 10;
  std::int32_t margin_scale = 50;
  std::int32_t queenOffset = 1000;
  float alpha = 1.5f;

  // Starts the loader; a second call is ignored (decodes never overlap).
  void Start() override;
  void SetInts(std::vector<std::int32_t> numbers) { numbers_ = std::move(numbers); }
  void SetScale(float scale);
  void SetLvMaxShowScale(float scale);

  const std::vector<engine::Ref<engine::Transform>>& spriteTransforms() const { return spriteTransforms_; }
  const std::vector<engine::Ref<engine::GameObject>>& lvObjects() const { return lvObjects_; }
  bool spritesLoaded() const { return spritesLoaded_; }
  bool isScaling() const { return _isScaling; }
  bool isLvShow() const { return _isLvShow; }
  const std::shared_ptr<CreateSpriteCoroutine>& routine() const { return routine_; }
  // Icons made in the frame of each batch (demo and tests).
  const std::vector<int>& batches() const { return batches_; }
  // Lists the loader has finished with, decoded and made or cancelled.
  int listsDone() const { return listsDone_; }

 private:
  engine::Task Load();
  engine::Task ProcessSprites();
  // One icon (and its label); false when the label cannot be made.
  bool MakeIcon(const engine::ObjectGraph* label, std::int32_t gid, std::int32_t level, std::int32_t cell);
  void StartScale();
  engine::Task UpdateScale();
  void CheckLvShowState();
  void StartChangeShowState();
  engine::Task UpdateHideLv();

  std::optional<std::vector<std::int32_t>> numbers_;
  std::shared_ptr<CreateSpriteCoroutine> routine_ = std::make_shared<CreateSpriteCoroutine>();
  std::vector<engine::Ref<engine::Transform>> spriteTransforms_;
  std::vector<engine::Ref<engine::GameObject>> lvObjects_;
  bool spritesLoaded_ = false;
  engine::Coroutine _scaleCoroutine;
  bool _isScaling = false;
  float _spriteScale = 1;
  std::int32_t _scaleIndex = 0;
  float _maxShowLvScale = 1.6f;
  engine::Coroutine _hideLvCoroutine;
  bool _isLvShow = true;
  bool loaderStarted_ = false;
  std::vector<int> batches_;
  int listsDone_ = 0;
};
