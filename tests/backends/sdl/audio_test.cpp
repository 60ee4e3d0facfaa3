// The SDL_mixer backend on SDL's dummy driver, and the clip synthesiser.
#include "backends/sdl/sdl_audio.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backends/sdl/synth.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"

namespace {

class SdlAudioTest : public ::testing::Test {
 protected:
  SdlAudioTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio = sdl::SdlAudio::Open({}, &error);
  }
  engine::AudioSource* NewSource(const std::string& name) {
    return world.CreateObject(name)->AddComponent<engine::AudioSource>();
  }

  std::string error;
  std::unique_ptr<sdl::SdlAudio> audio;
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
  audio = sdl::SdlAudio::Open({}, &error);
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
  const engine::AudioClip sort = clip("sort"), star = clip("star"), bonus = clip("bonus"),
                          music = clip("music_game");
  for (const engine::AudioClip* c : {&sort, &star, &bonus, &music}) ASSERT_NE(audio->Prepare(*c), nullptr);
  audio->TakePeaks();
  audio->Play(*NewSource("Music"), music, /*loop=*/true, 1.f);
  for (int i = 0; i < 6; ++i) {
    audio->PlayOneShot(*NewSource("Sort" + std::to_string(i)), sort, 1.f);
    if (i == 3) audio->PlayOneShot(*NewSource("Star"), star, 1.f);
    if (i == 5) audio->PlayOneShot(*NewSource("Bonus"), bonus, 1.f);
    SDL_Delay(16);
  }
  SDL_Delay(250);
  const sdl::SdlAudio::Peaks peaks = audio->TakePeaks();
  EXPECT_GT(peaks.mixed, 1.f) << "the sounds did not overlap enough to need the limiter";
  EXPECT_LE(peaks.out, sdl::SdlAudio::kLimit + 1e-6f);
  EXPECT_GT(peaks.out, 0.5f) << "the limiter silenced the mix";
}

// Every shipped clip, as the content describes it.
TEST(SynthTest, ShippedClipsAreAudibleSoftAndFadeOut) {
  std::ifstream file(std::string(TIDYSHELF_SOURCE_DIR) + "/content/assets/audio.json");
  ASSERT_TRUE(file.good());
  const nlohmann::json clips = nlohmann::json::parse(file).at("audio");
  ASSERT_FALSE(clips.empty());
  constexpr int kRate = 8000;  // enough to see the shape, and fast
  for (const auto& [name, clip] : clips.items()) {
    SCOPED_TRACE(name);
    std::string problem;
    const sdl::SynthDescription d = sdl::ParseSynth(clip.at("synth").dump(), &problem);
    EXPECT_EQ(problem, "");
    const float length = clip.at("length").get<float>();
    const std::vector<int16_t> pcm = sdl::Synthesise(d, length, kRate, 2);
    ASSERT_EQ(pcm.size(), static_cast<size_t>(length * kRate) * 2);
    int peak = 0;
    for (int16_t s : pcm) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 32767 * d.volume * 0.9f) << "quieter than its volume";
    EXPECT_LE(peak, 32767 * d.volume + 1) << "louder than its volume";
    EXPECT_EQ(pcm[0], pcm[1]) << "channels differ";
    // No click at either end: a looping clip's last sample meets its first,
    // a one-shot starts and ends near silence.
    const int first = pcm.front(), last = pcm[pcm.size() - 2];
    if (d.tempo > 0.f) {
      EXPECT_LT(std::abs(last - first), 2000);
    } else {
      EXPECT_LT(std::abs(first), 1000);
      EXPECT_LT(std::abs(last), 1000);
    }
  }
}

TEST(SynthTest, BadDescriptionsFallBackToASoftSine) {
  const struct {
    const char* text;
    bool reported;
  } cases[] = {
      {R"({"wave":"sawtooth"})", true},
      {R"({"wave":"sine","frequency":"high"})", true},
      {R"("triangle")", false},
      {"square", false},
  };
  for (const auto& c : cases) {
    std::string problem;
    const sdl::SynthDescription d = sdl::ParseSynth(c.text, &problem);
    EXPECT_EQ(!problem.empty(), c.reported) << c.text << ": " << problem;
    const std::vector<int16_t> pcm = sdl::Synthesise(d, 0.1f, 8000, 1);
    EXPECT_EQ(pcm.size(), 800u);
    EXPECT_TRUE(std::any_of(pcm.begin(), pcm.end(), [](int16_t s) { return s != 0; })) << c.text;
  }
}

}  // namespace
