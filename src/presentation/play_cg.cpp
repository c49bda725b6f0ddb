/*
 * Awake sets the clip, the audio target and the completion callback first and calls Prepare last,
 * so the callback is already in place whenever preparation ends.
 */
#include "presentation/play_cg.h"

#include <stdexcept>

#include "platform/audio/audio_source.h"
#include "platform/media/video_player.h"
#include "platform/scene/type_registry.h"

void PlayCG::Awake() {
  _player = gameObject()->GetComponent<engine::VideoPlayer>();
  _audio = gameObject()->GetComponent<engine::AudioSource>();
  // Only the video player is required; the audio source is passed on below without a check.
  if (!_player) throw std::runtime_error("PlayCG: no video player on " + name());
  _player->clip = engine::VideoClip::LoadBuiltin(kMovie);
  _player->SetTargetAudioSource(0, _audio.get());
  // The player may outlive this component: the notice holds a handle, not the pointer.
  engine::Ref<engine::VideoPlayer> player = _player;
  _player->prepareCompleted = [player](engine::VideoPlayer*) {
    if (player) player->Play();
  };
  _player->Prepare();
}

ENGINE_REGISTER_TYPE(PlayCG, "PlayCG", engine::MonoBehaviour, )
