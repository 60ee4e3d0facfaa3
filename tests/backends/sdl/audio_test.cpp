// The SDL_mixer backend on SDL's dummy driver.
#include "backends/sdl/sdl_audio.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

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
  EXPECT_EQ(chunk->alen, frames * static_cast<Uint32>(audio->outputChannels()) * 2u);
  EXPECT_EQ(audio->Prepare(win), chunk) << "a clip is made once";
}

}  // namespace
