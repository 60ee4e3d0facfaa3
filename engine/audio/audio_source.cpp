/*
 * Keeps a source's playing state with timestamps instead of asking a mixer, and passes starts and
 * stops on to the world's backend if there is one. Play() copies the clip and loop flag beside the
 * start time; isPlaying() and time() work from those copies, so later edits of the public fields
 * leave a running clip alone. One-shots are kept only as end times.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

AudioBackend* AudioSource::backend() const {
  return world().service<AudioBackend>();
}

double AudioSource::now() const {
  return world().time().unscaledTime();
}

float AudioSource::effectiveVolume() const {
  return mute ? 0.f : std::clamp(volume, 0.f, 1.f);
}

void AudioSource::Play() {
  if (!clip) return;
  playing_ = clip;
  playingLoop_ = loop;
  startedAt_ = now();
  if (AudioBackend* b = backend()) b->Play(*this, *playing_, playingLoop_, effectiveVolume());
}

void AudioSource::Stop() {
  // Taken before the state is cleared, so a source that has nothing to stop sends the backend no
  // call.
  const bool started = playing_ || !oneShotEnds_.empty();
  playing_.reset();
  oneShotEnds_.clear();
  if (!started) return;
  if (AudioBackend* b = backend()) b->Stop(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  const double t = now();
  // Forget the ones that have ended so the list stays as long as the overlap.
  std::erase_if(oneShotEnds_, [t](double end) { return end <= t; });
  oneShotEnds_.push_back(t + oneShot->length);
  if (AudioBackend* b = backend())
    b->PlayOneShot(*this, *oneShot, std::clamp(effectiveVolume() * volumeScale, 0.f, 1.f));
}

bool AudioSource::isPlaying() const {
  const double t = now();
  // A clip of 2 s started at 10 s counts as playing until just before 12 s.
  if (playing_ && (playingLoop_ || t - startedAt_ < playing_->length)) return true;
  return std::any_of(oneShotEnds_.begin(), oneShotEnds_.end(), [t](double end) { return t < end; });
}

double AudioSource::time() const {
  if (!playing_) return 0.0;
  const double elapsed = now() - startedAt_;
  // The length test keeps fmod from a zero divisor; a 3 s loop read 7 s after its start gives 1.
  if (playingLoop_ && playing_->length > 0.f)
    return std::fmod(elapsed, static_cast<double>(playing_->length));
  return std::min(elapsed, static_cast<double>(playing_->length));
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
