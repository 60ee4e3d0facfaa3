// The SDL_mixer backend on SDL's dummy driver.
#include "backends/sdl/sdl_audio.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"

namespace {

class SdlAudioTest : public ::testing::Test {
 protected:
  SdlAudioTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio = backends::sdl::SdlAudio::Open({}, &error);
  }
  engine::AudioSource* NewSource(const std::string& name) {
    return world.CreateObject(name)->AddComponent<engine::AudioSource>();
  }

  std::string error;
  std::unique_ptr<backends::sdl::SdlAudio> audio;
  engine::World world;
  engine::AudioClip win{"audio/win", 1.8f, {}, R"({"wave":"triangle","notes":[523,659,784],"decay":1.8})"};
  engine::AudioClip pad{"audio/pad", 4.f, {}, R"({"wave":"sine","tempo":96,"notes":[262,330],"volume":0.3})"};
};

TEST_F(SdlAudioTest, PlayAndStopAreKeyedBySource) {
  ASSERT_NE(audio, nullptr) << error;
  engine::AudioSource* music = NewSource("Music");
  engine::AudioSource* effects = NewSource("Effects");
  EXPECT_FALSE(audio->IsPlaying(*music));

  audio->Play(*music, pad, /*loop=*/true, 0.5f);
  audio->PlayOneShot(*effects, win, 1.f);
  EXPECT_TRUE(audio->IsPlaying(*music));
  EXPECT_TRUE(audio->IsPlaying(*effects));

  audio->Stop(*music);
  EXPECT_FALSE(audio->IsPlaying(*music));
  EXPECT_TRUE(audio->IsPlaying(*effects)) << "stopping one source silenced another";

  // Play replaces the source's clip but leaves its one-shots sounding.
  audio->Play(*effects, pad, true, 1.f);
  audio->Stop(*effects);
  EXPECT_FALSE(audio->IsPlaying(*effects)) << "Stop left a one-shot or the replaced clip playing";
}

TEST_F(SdlAudioTest, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
  audio.reset();
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  audio = backends::sdl::SdlAudio::Open({}, &error);
  ASSERT_NE(audio, nullptr) << error;
  EXPECT_EQ(audio->driver(), "dummy");
}

TEST_F(SdlAudioTest, ChunksLastTheClipsLength) {
  ASSERT_NE(audio, nullptr) << error;
  const Mix_Chunk* chunk = audio->Prepare(win);
  ASSERT_NE(chunk, nullptr);
  const auto frames = static_cast<Uint32>(1.8f * static_cast<float>(audio->sampleRate()));
  // Samples in the mixer's floating-point format.
  EXPECT_EQ(chunk->alen, frames * static_cast<Uint32>(audio->outputChannels()) * sizeof(float));
  EXPECT_EQ(audio->Prepare(win), chunk) << "a clip is made once";
}

// The sounds of a fast stroke (an item set, with its sound, every frame; a star
// and the line effect on top, over the music) sum above full scale in the
// mix; the limiter keeps every sample that reaches the device under its
// limit. The dummy driver mixes in real time, so this waits for it.
TEST_F(SdlAudioTest, OverlappingSoundsAreLimitedBelowFullScale) {
  ASSERT_NE(audio, nullptr) << error;
  std::ifstream file(std::string(TIDYSHELF_SOURCE_DIR) + "/content/assets/audio.json");
  const nlohmann::json clips = nlohmann::json::parse(file).at("audio");
  auto clip = [&](const char* name) {
    const nlohmann::json& c = clips.at(name);
    return engine::AudioClip(std::string("audio/") + name, c.at("length").get<float>(), {},
                             c.at("synth").dump());
  };
  const engine::AudioClip sort = clip("sort"), star = clip("star"), bonus = clip("bonus");
  for (const engine::AudioClip* c : {&sort, &star, &bonus, static_cast<const engine::AudioClip*>(&pad)})
    ASSERT_NE(audio->Prepare(*c), nullptr);
  audio->TakePeaks();
  audio->Play(*NewSource("Music"), pad, /*loop=*/true, 1.f);
  for (int i = 0; i < 6; ++i) {
    audio->PlayOneShot(*NewSource("Sort" + std::to_string(i)), sort, 1.f);
    if (i == 3) audio->PlayOneShot(*NewSource("Star"), star, 1.f);
    if (i == 5) audio->PlayOneShot(*NewSource("Bonus"), bonus, 1.f);
    SDL_Delay(16);
  }
  SDL_Delay(250);
  const backends::sdl::SdlAudio::Peaks peaks = audio->TakePeaks();
  EXPECT_GT(peaks.mixed, 1.f) << "the sounds did not overlap enough to need the limiter";
  EXPECT_LE(peaks.out, backends::sdl::SdlAudio::kLimit + 1e-6f);
  EXPECT_GT(peaks.out, 0.5f) << "the limiter silenced the mix";
}

}  // namespace
