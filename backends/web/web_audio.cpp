/*
 * Plays the engine's audio clips through a fixed pool of OpenAL sources. Play and PlayOneShot go
 * through Start, which gets the clip's buffer from Prepare, takes a voice that is not sounding and
 * records its owner; Halt and IsPlaying later find voices by that owner. Prepare fills the buffer
 * cache from synthesis or from a WAV file read by ReadWav. A voice is never handed back
 * explicitly: it is free again as soon as OpenAL stops reporting it as playing.
 */
#include "backends/web/web_audio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "backends/audio/synth.h"
#include "engine/audio/audio_source.h"
#include "engine/log/log.h"

namespace backends::web {

namespace {

struct Pcm {
  std::vector<int16_t> samples;  // interleaved
  int channels = 1;
  int rate = WebAudio::kSampleRate;
};

// Reads a little-endian number by starting at its last, highest byte: 44 AC 00 00 in hex gives 172
// * 256 + 68 = 44100. The cast to uint8_t keeps bytes above 127 from turning negative. The caller
// checks that the bytes are within `b`.
uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

// A RIFF WAVE file of 8- or 16-bit PCM, mono or stereo; the reason otherwise.
std::optional<Pcm> ReadWav(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "cannot open it";
    return std::nullopt;
  }
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    *why = "not a WAV file";
    return std::nullopt;
  }
  Pcm pcm;
  int bits = 0;
  bool format = false;
  // Walks the chunks after the 12-byte header. Each starts with a 4-byte id and a 4-byte size, so
  // at least 8 bytes must remain to read one.
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const size_t size = Le(b, at + 4, 4);
    const size_t body = at + 8;
    if (body + size > b.size()) break;
    // The fields read below end at byte 16 of the chunk, hence the least size.
    if (id == "fmt " && size >= 16) {
      // Format tag 1 is plain PCM; any other tag is refused.
      if (Le(b, body, 2) != 1) {
        *why = "compressed WAV (only PCM plays in the browser build)";
        return std::nullopt;
      }
      pcm.channels = static_cast<int>(Le(b, body + 2, 2));
      pcm.rate = static_cast<int>(Le(b, body + 4, 4));
      bits = static_cast<int>(Le(b, body + 14, 2));
      format = true;
    } else if (id == "data" && format) {
      // Checked only here, once samples are about to be read. A data chunk that comes before the
      // format is skipped like an unknown one, as its layout is not known yet.
      if ((bits != 8 && bits != 16) || pcm.channels < 1 || pcm.channels > 2 || pcm.rate <= 0) {
        *why = "WAV of " + std::to_string(bits) + " bits and " + std::to_string(pcm.channels) +
               " channels (8 or 16 bits, mono or stereo play)";
        return std::nullopt;
      }
      // Counts samples over both channels; an odd last byte of 16-bit data is dropped, so 5 bytes
      // give 2 samples.
      const size_t n = bits == 16 ? size / 2 : size;
      pcm.samples.resize(n);
      // 8-bit WAV samples are unsigned with silence at 128, so they are shifted and widened: 0
      // becomes -32768, 128 becomes 0 and 255 becomes 32512.
      for (size_t i = 0; i < n; ++i)
        pcm.samples[i] =
            bits == 16
                ? static_cast<int16_t>(Le(b, body + 2 * i, 2))
                : static_cast<int16_t>((static_cast<int>(static_cast<uint8_t>(b[body + i])) - 128) * 256);
      return pcm;
    }
    // RIFF pads chunks to an even length without counting the pad byte: a chunk of size 5 is
    // followed by the next one 6 bytes after its body starts.
    at = body + size + (size & 1);
  }
  *why = "no PCM data in it";
  return std::nullopt;
}

}  // namespace

std::unique_ptr<WebAudio> WebAudio::Open(std::string* error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    if (error) *error = "audio: no Web Audio device";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // The context must be current before alGenSources below. Each failure releases what was opened
  // so far, since no WebAudio owns it yet.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    if (error) *error = "audio: cannot create an OpenAL context";
    return nullptr;
  }
  std::unique_ptr<WebAudio> a(new WebAudio());
  a->device_ = device;
  a->context_ = context;
  a->voices_.resize(kVoices);
  for (Voice& v : a->voices_) alGenSources(1, &v.source);
  return a;
}

// Emscripten's OpenAL has the device pause of ALC_SOFT_pause_device under
// these names, without a declaration in its headers.
extern "C" void emscripten_alcDevicePauseSOFT(ALCdevice* device);
extern "C" void emscripten_alcDeviceResumeSOFT(ALCdevice* device);

void WebAudio::SetSuspended(bool suspended) {
  // Repeated calls with the same state do nothing, so pauses and resumes reach the device strictly
  // in turn.
  if (suspended == suspended_) return;
  suspended_ = suspended;
  if (suspended)
    emscripten_alcDevicePauseSOFT(device_);
  else
    emscripten_alcDeviceResumeSOFT(device_);
}

WebAudio::~WebAudio() {
  // Sources go first, because OpenAL will not delete a buffer that a source still uses. Both need
  // the context, which is released and destroyed after them, and the device closes last.
  for (Voice& v : voices_) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (auto& entry : buffers_)
    if (entry.second) alDeleteBuffers(1, &entry.second);
  alcMakeContextCurrent(nullptr);
  if (context_) alcDestroyContext(context_);
  if (device_) alcCloseDevice(device_);
}

ALuint WebAudio::Prepare(const engine::AudioClip& clip) {
  // The entry is made with 0 before any work, and only success replaces it. A clip that fails is
  // therefore neither tried nor logged again, and a later clip of the same name gets the first
  // one's buffer.
  auto [it, fresh] = buffers_.try_emplace(clip.name(), 0);
  if (!fresh) return it->second;
  std::optional<Pcm> pcm;
  if (!clip.synth.empty()) {
    std::string problem;
    const audio::SynthDescription d = audio::ParseSynth(clip.synth, &problem);
    // A problem in the description is logged, but the clip is still synthesised from what was
    // parsed.
    if (!problem.empty()) engine::log::Error("Audio clip {}: {}", clip.name(), problem);
    pcm = Pcm{audio::Synthesise(d, clip.length, kSampleRate, 1), 1, kSampleRate};
  } else if (!clip.file.empty()) {
    const std::string path = (std::filesystem::path(contentRoot_) / clip.file).string();
    std::string why;
    pcm = ReadWav(path, &why);
    if (!pcm) engine::log::Error("Audio clip {}: cannot read {}: {}", clip.name(), path, why);
  }
  if (!pcm || pcm->samples.empty()) return 0;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, pcm->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm->samples.data(),
               static_cast<ALsizei>(pcm->samples.size() * sizeof(int16_t)), pcm->rate);
  if (alGetError() != AL_NO_ERROR) {
    engine::log::Error("Audio clip {}: OpenAL refused its samples", clip.name());
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  it->second = buffer;
  return buffer;
}

bool WebAudio::Sounding(const Voice& voice) const {
  ALint state = AL_STOPPED;
  alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// Leaves `main` for the caller to set. Returns null when the clip has no buffer or no voice is
// free; a sound already playing is never cut off to make room.
WebAudio::Voice* WebAudio::Start(engine::ObjectHandle owner, const engine::AudioClip& clip, bool loop,
                                 float volume) {
  const ALuint buffer = Prepare(clip);
  if (!buffer) return nullptr;
  auto free = std::find_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return !Sounding(v); });
  if (free == voices_.end()) return nullptr;  // every voice busy
  Voice& v = *free;
  // OpenAL accepts a new buffer only on a source that is not playing or paused.
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(v.source, AL_GAIN, std::clamp(volume, 0.f, 1.f));
  alSourcePlay(v.source);
  v.owner = owner;
  return &v;
}

void WebAudio::Halt(engine::ObjectHandle owner, bool keepOneShots) {
  for (Voice& v : voices_) {
    // With keepOneShots only the owner's main clip is stopped.
    if (!(v.owner == owner) || (keepOneShots && !v.main)) continue;
    alSourceStop(v.source);
    v.owner = {};
  }
}

void WebAudio::Play(engine::AudioSource& source, const engine::AudioClip& clip, bool loop, float volume) {
  // Halting first frees the old main clip's voice for the new one. The old clip stops even when
  // the new one cannot start.
  Halt(source.handle(), /*keepOneShots=*/true);
  if (Voice* v = Start(source.handle(), clip, loop, volume)) v->main = true;
}

void WebAudio::PlayOneShot(engine::AudioSource& source, const engine::AudioClip& clip, float volume) {
  // The flag has to be cleared because the voice may last have carried a main clip.
  if (Voice* v = Start(source.handle(), clip, false, volume)) v->main = false;
}

void WebAudio::Stop(engine::AudioSource& source) {
  Halt(source.handle(), /*keepOneShots=*/false);
}

bool WebAudio::IsPlaying(const engine::AudioSource& source) const {
  // The owner stays recorded after a sound ends by itself, so the voice must also be sounding.
  // One-shots count as well.
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.owner == source.handle() && Sounding(v); });
}

}  // namespace backends::web
