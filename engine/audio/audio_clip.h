// A sound that audio sources play: its length, which sources use to know when
// it has ended, and where its samples come from (a file in the content folder
// or a synthesiser description for generated effects).
#pragma once

#include <cstddef>
#include <string>

#include "engine/scene/types.h"

namespace engine {

class AudioClip : public Asset {
 public:
  // Longest clip content may declare, in seconds: a mixer holds a clip's
  // samples whole.
  static constexpr float kMaxLength = 300.f;
  // All the clips of a content folder (the shipped ones last 85 s).
  static constexpr unsigned kMaxFolderSeconds = 900;
  // A synthesised clip's description: pitches within hearing, a playable
  // beat, and a bounded amount of work (a chord's notes each ring to the end).
  static constexpr float kMaxFrequency = 20000.f;
  static constexpr float kMinTempo = 10.f;
  static constexpr float kMaxTempo = 1000.f;
  static constexpr std::size_t kMaxNotes = 16;
  static constexpr float kMaxChordNoteSeconds = 60.f;

  explicit AudioClip(std::string name, float length = 0.f, std::string file = {}, std::string synth = {})
      : Asset(std::move(name)), length(length), file(std::move(file)), synth(std::move(synth)) {}

  float length;       // seconds
  std::string file;   // sound file; empty when synthesised
  std::string synth;  // generator description (backend-defined), when there is no file
};

}  // namespace engine
