/*
 * Turns lists of numbers into map icons with level labels, spreading the work over a worker thread
 * and several frames. Load takes a list from numbers_, has Decode group its cells by icon and
 * level on the worker, and then lets ProcessSprites create the icons in batches. The main thread
 * uses gid2Sprites only after finished is set, and the next decode starts only after that pass has
 * ended, so the map needs no lock. SetScale resizes the icons in steps as well, and labels are
 * switched when the scale crosses _maxShowLvScale.
 */
#include "worldmap/minimap_sprites.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "assets/bundle_manager.h"
#include "core/logger.h"
#include "platform/assets/asset.h"
#include "platform/assets/bundle_asset_resolver.h"
#include "platform/render/text_mesh.h"
#include "platform/scene/object_graph.h"
#include "platform/scene/type_registry.h"
#include "platform/threading/worker_pool.h"
#include "worldmap/my_sprite.h"
#include "worldmap/sprite_manager.h"

ENGINE_REGISTER_TYPE(MiniMap_Sprites, "MiniMap_Sprites", engine::MonoBehaviour,
                     .Field("resWidth", &MiniMap_Sprites::resWidth)
                         .Field("camTransform", &MiniMap_Sprites::camTransform)
                         .Field("container", &MiniMap_Sprites::container)
                         .Field("margin_load", &MiniMap_Sprites::margin_load)
                         .Field("margin_scale", &MiniMap_Sprites::margin_scale)
                         .Field("queenOffset", &MiniMap_Sprites::queenOffset)
                         .Field("alpha", &MiniMap_Sprites::alpha))

namespace {

constexpr int kMapSide = 1200;

}  // namespace

void MiniMap_Sprites::CreateSpriteCoroutine::Groups::Erase(std::int32_t key) {
  cells.erase(key);
  order.erase(std::remove(order.begin(), order.end(), key), order.end());
}

void MiniMap_Sprites::CreateSpriteCoroutine::Start(const std::shared_ptr<CreateSpriteCoroutine>& self,
                                                   std::vector<std::int32_t> numbers) {
  self->finished.store(false, std::memory_order_relaxed);
  self->canceled.store(false, std::memory_order_relaxed);
  self->numbers = std::move(numbers);
  // The work item holds its own reference, so the routine outlives a component destroyed during
  // decoding.
  std::shared_ptr<CreateSpriteCoroutine> shared = self;
  if (!engine::WorkerPool::Shared().QueueUserWorkItem([shared] { shared->Decode(); })) {
    // A refused work item counts as cancelled and finished; otherwise Load would wait forever.
    shared->canceled.store(true, std::memory_order_relaxed);
    shared->finished.store(true, std::memory_order_release);
  }
}

void MiniMap_Sprites::CreateSpriteCoroutine::Decode() {
  try {
    if (numbers.empty()) throw std::invalid_argument("empty icon list");
    std::size_t index = 0;
    // Each group is gid, level, a count n and then n cells. 12, 3, 2, 500, 1700 adds cells 500 and
    // 1700 under key 123 and moves index on by 5.
    do {
      if (index + 3 > numbers.size())
        throw std::out_of_range("icon group cut short at " + std::to_string(index));
      const std::int64_t gid = numbers[index], level = numbers[index + 1], n = numbers[index + 2];
      // The level takes the last decimal digit of the key, which ProcessSprites splits off again
      // with % 10.
      if (level < 0 || level > 9) throw std::out_of_range("icon level outside 0-9: " + std::to_string(level));
      // Computed in 64 bits, so a gid that is too large is caught by the range check instead of
      // wrapping.
      const std::int64_t key = gid * 10 + level;
      if (key < std::numeric_limits<std::int32_t>::min() || key > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range("icon key beyond 32 bits: gid " + std::to_string(gid));
      if (n < 0 || static_cast<std::uint64_t>(n) > numbers.size() - index - 3)
        throw std::out_of_range("icon group of " + std::to_string(n) + " cells at " + std::to_string(index) +
                                " runs past the list");
      const auto k = static_cast<std::int32_t>(key);
      // A key that occurs again adds its cells to the existing group and keeps its first place in
      // order.
      auto [it, added] = gid2Sprites.cells.try_emplace(k);
      if (added) gid2Sprites.order.push_back(k);
      it->second.insert(
          it->second.end(), numbers.begin() + static_cast<std::ptrdiff_t>(index + 3),
          numbers.begin() + static_cast<std::ptrdiff_t>(index + 3 + static_cast<std::size_t>(n)));
      index += static_cast<std::size_t>(n) + 3;
    } while (index < numbers.size());
  } catch (const std::exception& e) {
    Logger::LogException(e);
    canceled.store(true, std::memory_order_relaxed);
  }
  // Stored last and with release order, so a thread that reads it with acquire also sees the
  // decoded groups and canceled.
  finished.store(true, std::memory_order_release);
}

void MiniMap_Sprites::Start() {
  if (loaderStarted_) return;
  loaderStarted_ = true;
  StartCoroutine(Load());
}

engine::Task MiniMap_Sprites::Load() {
  for (;;) {
    if (!numbers_) {
      co_await engine::NextFrame{};
      continue;
    }
    CreateSpriteCoroutine::Start(routine_, std::move(*numbers_));
    // Emptied before the wait, so a list that arrives during decoding is kept for the next round.
    numbers_.reset();
    co_await engine::WaitUntil([this] { return !routine_->keepWaiting(); });
    if (!routine_->canceled.load(std::memory_order_relaxed)) co_await ProcessSprites();
    ++listsDone_;
  }
}

// Creates one icon and, for a level above 0, its label. Cell numbers run along x first: c = 2405
// is column 5, row 2, placed at x 5.5 and z 2.5. When the label cannot be made it returns false,
// but the icon already exists and is registered for scaling.
bool MiniMap_Sprites::MakeIcon(const engine::ObjectGraph* label, std::int32_t gid, std::int32_t level,
                               std::int32_t c) {
  MySprite* sprite = SpriteManager::Instance().CreateSprite();
  sprite->SetRes("ui_mini_" + std::to_string(gid));
  sprite->SetWidthConstrain(resWidth);
  sprite->UpdateBillboard(camTransform);
  sprite->set_QueueOffset(queenOffset);
  sprite->set_ShaderName("Custom/Sprite2D");
  sprite->set_Alpha(alpha);
  engine::Transform* t = sprite->transform();
  if (container) {
    t->SetParent(container, false);
    sprite->gameObject()->set_layer(container->gameObject()->layer());
  }
  t->set_localPosition(
      {static_cast<float>(c % kMapSide) + 0.5f, 1.8f, static_cast<float>(c / kMapSide) + 0.5f});
  spriteTransforms_.push_back(t);
  if (level <= 0) return true;
  engine::InstantiateOptions options;
  options.resolver = &engine::BundleAssetResolver::Shared();
  engine::GameObject* copy = label ? engine::Instantiate(*label, options) : nullptr;
  if (!copy) {
    Logger::LogError("MiniMap_Sprites: no level label template MiniMap_BuildingLv.prefab");
    return false;
  }
  copy->transform()->SetParent(t, false);
  copy->transform()->set_localPosition({0.1f, -1.9f, -0.7f});
  copy->transform()->set_localRotation(engine::Quaternion::identity());
  copy->set_layer(sprite->gameObject()->layer());
  if (auto* text = copy->GetComponentInChildren<engine::TextMesh>(true))
    text->set_text(std::to_string(level));
  lvObjects_.push_back(copy);
  return true;
}

engine::Task MiniMap_Sprites::ProcessSprites() {
  auto asset = BundleManager::Instance().GetAsset<engine::JsonAsset>("MiniMap_BuildingLv.prefab",
                                                                     engine::AssetKind::Prefab);
  std::shared_ptr<engine::ObjectGraph> label = asset ? asset->graph() : nullptr;
  int made = 0;
  // Copied, because Erase below removes keys from order while this loop runs.
  const std::vector<std::int32_t> keys = routine_->gid2Sprites.order;
  for (const std::int32_t key : keys) {
    const std::int32_t gid = key / 10, level = key % 10;
    const std::vector<std::int32_t> cells = routine_->gid2Sprites.cells[key];
    int count = 0;
    for (const std::int32_t c : cells) {
      // A missing label template stops the pass; what is left waits for the next list.
      if (!MakeIcon(label.get(), gid, level, c)) co_return;
      ++made;
      // count restarts with each group while made carries over. With margin_load 50, groups of 30
      // and 60 cells pause once, after 80 icons, and batches_ receives 80 and then 10.
      if (++count == margin_load) {
        count = 0;
        batches_.push_back(made);
        made = 0;
        co_await engine::NextFrame{};
        // The new icons were appended behind _scaleIndex, so a restarted pass reaches them without
        // redoing the earlier ones.
        if (_isScaling) StartScale();
      }
    }
    // Made once: the group leaves the map with its icons.
    routine_->gid2Sprites.Erase(key);
  }
  if (made > 0) batches_.push_back(made);
  spritesLoaded_ = true;
}

void MiniMap_Sprites::SetScale(float scale) {
  // Back to the first icon, since those already handled still have the previous scale.
  _scaleIndex = 0;
  _isScaling = true;
  _spriteScale = scale;
  StartScale();
}

void MiniMap_Sprites::StartScale() {
  if (_scaleCoroutine.valid()) StopCoroutine(_scaleCoroutine);
  _scaleCoroutine = StartCoroutine(UpdateScale());
}

engine::Task MiniMap_Sprites::UpdateScale() {
  CheckLvShowState();
  int count = 0;
  for (std::size_t i = static_cast<std::size_t>(_scaleIndex); i < spriteTransforms_.size(); ++i) {
    if (engine::Transform* t = spriteTransforms_[i].get()) {
      const float s = _spriteScale;
      t->set_localScale({s, s, s});
      const engine::Vector3 p = t->localPosition();
      // The height follows the scale: 1.8 at scale 1, 3.6 at scale 2.
      t->set_localPosition({p.x, 1.8f * s, p.z});
    }
    // Saved before the pause, so that a pass stopped there is resumed at the next icon.
    _scaleIndex = static_cast<std::int32_t>(i + 1);
    // The comparison is strict, so margin_scale 10 handles 11 icons per frame.
    if (++count > margin_scale) {
      count = 0;
      co_await engine::NextFrame{};
    }
  }
  // While icons are still being made the flag stays set, which lets ProcessSprites restart the
  // pass after a batch.
  if (spritesLoaded_) _isScaling = false;
}

void MiniMap_Sprites::SetLvMaxShowScale(float scale) {
  _maxShowLvScale = scale;
  CheckLvShowState();
}

// Acts only when the scale has crossed the limit since the last change; a scale equal to the limit
// keeps the current state.
void MiniMap_Sprites::CheckLvShowState() {
  if (_isLvShow && _spriteScale > _maxShowLvScale) {
    _isLvShow = false;
    StartChangeShowState();
  } else if (!_isLvShow && _spriteScale < _maxShowLvScale) {
    _isLvShow = true;
    StartChangeShowState();
  }
}

void MiniMap_Sprites::StartChangeShowState() {
  // An earlier switch is stopped before the new one starts, so the latest _isLvShow decides.
  if (_hideLvCoroutine.valid()) StopCoroutine(_hideLvCoroutine);
  _hideLvCoroutine = StartCoroutine(UpdateHideLv());
}

engine::Task MiniMap_Sprites::UpdateHideLv() {
  for (const auto& ref : lvObjects_)
    if (engine::GameObject* label = ref.get()) label->SetActive(_isLvShow);
  co_await engine::NextFrame{};
}
