// Generates the samples of synthesised audio clips from their description
// (the `synth` of an AudioClip asset, JSON text):
//
//   { "wave": "sine" | "triangle" | "square" | "noise",
//     "frequency": 880, "sweep": 1320,   // start and end pitch in Hz (sweep optional)
//     "decay": 0.3,                      // seconds until the sound has faded out
//     "notes": [523, 659, 784],          // a chord, rolled upwards (no tempo) ...
//     "tempo": 96,                       // ... or, with a tempo, a looping pad over the clip's length
//     "volume": 0.3 }                    // peak level, 0..1
//
// Everything is kept soft: squares are band-limited to their first harmonics,
// noise is low-pass filtered along the pitch sweep, every sound has a short
// attack so nothing clicks, and pads wrap around the clip's end so they loop
// without a seam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace backends::audio {

struct SynthDescription {
  std::string wave = "sine";
  float frequency = 440.f;
  float sweep = 0.f;  // 0: no sweep
  float decay = 0.f;  // 0: the clip's length
  std::vector<float> notes;
  float tempo = 0.f;
  float volume = 0.6f;
};

// Reads a description; unknown waves and malformed text fall back to a soft
// sine at the defaults, with the reason in `error` when given.
SynthDescription ParseSynth(const std::string& text, std::string* error = nullptr);

// `lengthSeconds` of sound at `sampleRate`, as signed 16-bit samples with
// `channels` interleaved copies of the same signal.
std::vector<int16_t> Synthesise(const SynthDescription& synth, float lengthSeconds, int sampleRate,
                                int channels);

}  // namespace backends::audio
