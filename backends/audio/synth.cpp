#include "backends/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

namespace backends::audio {

namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
constexpr float kAttack = 0.006f;  // seconds; long enough that no onset clicks

enum class WaveKind { Sine, Triangle, Square };

// The wave to draw for a description's name, read once per clip rather than
// per sample (noise has a generator of its own; its chords are sines).
WaveKind KindOf(const std::string& wave) {
  if (wave == "triangle") return WaveKind::Triangle;
  if (wave == "square") return WaveKind::Square;
  return WaveKind::Sine;
}

// One period of a wave at phase p in [0, 1).
float Wave(WaveKind wave, float p) {
  if (wave == WaveKind::Triangle) return 1.f - 4.f * std::abs(p - 0.5f);
  if (wave == WaveKind::Square) {
    // The first three odd harmonics: square-ish, but round rather than buzzy.
    const float x = kTwoPi * p;
    return (std::sin(x) + std::sin(3.f * x) / 3.f + std::sin(5.f * x) / 5.f) * 0.9f;
  }
  return std::sin(kTwoPi * p);
}

// Rises over kAttack, then falls exponentially and reaches 0 at `decay`.
float Pluck(float t, float decay) {
  if (t < 0.f || t >= decay) return 0.f;
  const float attack = std::min(kAttack, decay * 0.25f);
  if (t < attack) return t / attack;
  const float u = (t - attack) / std::max(decay - attack, 1e-4f);
  return std::exp(-4.f * u) * (1.f - u);
}

// A slow swell and fade over `length`, for pad notes.
float Swell(float t, float length) {
  if (t < 0.f || t >= length) return 0.f;
  const float s = std::sin(std::numbers::pi_v<float> * t / length);
  return s * s;
}

// Pitch gliding exponentially from `from` to `to` over `duration`.
float Pitch(float from, float to, float t, float duration) {
  if (to <= 0.f || duration <= 0.f) return from;
  const float u = std::clamp(t / duration, 0.f, 1.f);
  return from * std::pow(to / from, u);
}

void Tone(std::vector<float>& out, int rate, WaveKind wave, float from, float to, float start, float decay) {
  float phase = 0.f;
  const size_t first = static_cast<size_t>(std::max(0.f, start) * static_cast<float>(rate));
  for (size_t i = first; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate) - start;
    if (t >= decay) break;
    out[i] += Wave(wave, phase) * Pluck(t, decay);
    phase += Pitch(from, to, t, decay) / static_cast<float>(rate);
    phase -= std::floor(phase);
  }
}

void Noise(std::vector<float>& out, int rate, float from, float to, float decay) {
  uint32_t seed = 0x9e3779b9u;
  float low = 0.f;
  const float attackShare = to > from ? 0.3f : 0.05f;  // a rising sweep swells in like a whoosh
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    if (t >= decay) break;
    seed = seed * 1664525u + 1013904223u;
    const float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.f;
    const float cutoff = Pitch(from, to, t, decay);
    const float k = 1.f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate));
    low += k * (white - low);
    const float attack = attackShare * decay;
    const float env = t < attack ? t / attack : Pluck(t - attack, decay - attack);
    out[i] += low * env;
  }
}

// Half-note steps through the notes, each swelling over one and a half steps
// with a soft octave below and a slight detune; samples past the end wrap to
// the start so the loop has no seam.
void Pad(std::vector<float>& out, int rate, const SynthDescription& s) {
  const float step = 2.f * 60.f / s.tempo;
  const float length = static_cast<float>(out.size()) / static_cast<float>(rate);
  const int steps = std::max(1, static_cast<int>(length / step));
  const float noteLength = step * 1.5f;
  const size_t n = out.size();
  const WaveKind wave = KindOf(s.wave);
  for (int k = 0; k < steps; ++k) {
    const float f = s.notes[static_cast<size_t>(k) % s.notes.size()];
    const size_t start = static_cast<size_t>(static_cast<float>(k) * step * static_cast<float>(rate));
    const size_t count = static_cast<size_t>(noteLength * static_cast<float>(rate));
    for (size_t j = 0; j < count; ++j) {
      const float t = static_cast<float>(j) / static_cast<float>(rate);
      const float env = Swell(t, noteLength);
      auto at = [&](float hz) { return Wave(wave, std::fmod(hz * t, 1.f)); };
      out[(start + j) % n] += env * (0.5f * at(f * 0.997f) + 0.5f * at(f * 1.003f) + 0.4f * at(f * 0.5f));
    }
  }
}

}  // namespace

SynthDescription ParseSynth(const std::string& text, std::string* error) {
  SynthDescription s;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_string()) {
    s.wave = j.get<std::string>();
  } else if (j.is_object()) {
    try {
      s.wave = j.value("wave", s.wave);
      s.frequency = j.value("frequency", s.frequency);
      s.sweep = j.value("sweep", s.sweep);
      s.decay = j.value("decay", s.decay);
      s.notes = j.value("notes", s.notes);
      s.tempo = j.value("tempo", s.tempo);
      s.volume = j.value("volume", s.volume);
    } catch (const nlohmann::json::exception& e) {
      if (error) *error = e.what();
      return SynthDescription{};
    }
  } else {
    // A bare word ("sine") is a wave name too.
    s.wave = text;
  }
  if (s.wave != "sine" && s.wave != "triangle" && s.wave != "square" && s.wave != "noise") {
    if (error) *error = "unknown wave \"" + s.wave + "\"";
    s.wave = "sine";
  }
  std::erase_if(s.notes, [](float f) { return !(f > 0.f); });
  if (!(s.frequency > 0.f)) s.frequency = 440.f;
  // Within hearing and a playable beat, so the work per sample stays bounded.
  for (float& f : s.notes) f = std::min(f, 20000.f);
  s.frequency = std::min(s.frequency, 20000.f);
  if (!(s.sweep >= 0.f)) s.sweep = 0.f;
  s.sweep = std::min(s.sweep, 20000.f);
  if (s.tempo > 0.f) s.tempo = std::clamp(s.tempo, 10.f, 1000.f);
  s.volume = std::clamp(s.volume, 0.f, 1.f);
  return s;
}

std::vector<int16_t> Synthesise(const SynthDescription& s, float lengthSeconds, int sampleRate,
                                int channels) {
  const size_t frames = static_cast<size_t>(std::max(0.f, lengthSeconds) * static_cast<float>(sampleRate));
  std::vector<float> mono(frames, 0.f);
  if (frames > 0) {
    const float decay = s.decay > 0.f ? std::min(s.decay, lengthSeconds) : lengthSeconds;
    if (!s.notes.empty() && s.tempo > 0.f) {
      Pad(mono, sampleRate, s);
    } else if (!s.notes.empty()) {
      // A chord rolled upwards, each note ringing to the end.
      for (size_t k = 0; k < s.notes.size(); ++k) {
        const float start = 0.07f * static_cast<float>(k);
        Tone(mono, sampleRate, KindOf(s.wave), s.notes[k], 0.f, start, std::max(decay - start, 0.05f));
      }
    } else if (s.wave == "noise") {
      Noise(mono, sampleRate, s.frequency, s.sweep, decay);
    } else {
      Tone(mono, sampleRate, KindOf(s.wave), s.frequency, s.sweep, 0.f, decay);
    }
  }
  // Scale to the requested peak, so every sound's loudness is what its
  // description says whatever the wave and the number of notes.
  float peak = 0.f;
  for (float v : mono) peak = std::max(peak, std::abs(v));
  const float gain = peak > 0.f ? s.volume / peak : 0.f;
  std::vector<int16_t> pcm(frames * static_cast<size_t>(std::max(channels, 1)));
  for (size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(std::clamp(mono[i] * gain, -1.f, 1.f) * 32767.f));
    for (int c = 0; c < channels; ++c) pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
  return pcm;
}

}  // namespace backends::audio
