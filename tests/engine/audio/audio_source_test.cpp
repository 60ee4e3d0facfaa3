// Audio sources keep their own real-time clock: whether a clip is playing does
// not depend on a backend or on the game's time scale.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_types.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Writes down every call, as a test of what a real mixer would be asked.
class RecordingBackend : public AudioBackend {
 public:
  // Compared field by field, so a test can check the whole list of calls at once, including that
  // there were no others.
  struct Call {
    std::string what;
    std::string clip;
    bool loop = false;
    float volume = 0.f;
    friend bool operator==(const Call&, const Call&) = default;
  };
  std::vector<Call> calls;

  void Play(AudioSource&, const AudioClip& clip, bool loop, float volume) override {
    calls.push_back({"Play", clip.name(), loop, volume});
  }
  void PlayOneShot(AudioSource&, const AudioClip& clip, float volume) override {
    calls.push_back({"OneShot", clip.name(), false, volume});
  }
  // A stop has no clip, loop or volume, so the remaining fields get fixed values that expected
  // lists can repeat.
  void Stop(AudioSource&) override { calls.push_back({"Stop", "", false, 0.f}); }
  // Answers no even after Play, so a source that relied on its backend for this could not pass.
  bool IsPlaying(const AudioSource&) const override { return false; }
};

std::shared_ptr<const AudioClip> Clip(std::string name, float length) {
  return std::make_shared<AudioClip>(std::move(name), length);
}

// A source with playOnAwake off, built so its fields are set before it wakes.
AudioSource* MakeSource(World& w, std::shared_ptr<const AudioClip> clip, bool loop = false) {
  GameObject* o = w.CreateObjectForBuild("Speaker");
  auto* s = o->AddComponent<AudioSource>();
  s->clip = std::move(clip);
  s->loop = loop;
  s->playOnAwake = false;
  w.FinishBuild(*o);
  return s;
}

// A clip of one second is played, the frames are stepped, and the source must then be playing or
// not.
struct ClockCase {
  const char* name;
  bool loop;
  float timeScale;
  std::vector<float> frames;  // real seconds of each frame after Play()
  bool expected;
};

class AudioClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(AudioClockTest, IsPlayingFollowsRealTimeOnASilentWorld) {
  const ClockCase& c = GetParam();
  World w;  // no backend: silent
  // Moves the world's clock off zero first, so a source that measured from the start of the world
  // instead of from Play would end too early.
  w.Step(0.1f);
  AudioSource* s = MakeSource(w, Clip("ding", 1.f), c.loop);
  // Set before Play, so the time scale holds for the whole life of the clip.
  w.time().setTimeScale(c.timeScale);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  for (float dt : c.frames) w.Step(dt);
  EXPECT_EQ(s->isPlaying(), c.expected);
}

// The end is exclusive: 0.99 s still plays, while 0.5 + 0.5 = 1 s, the exact length, has ended.
// The results with a time scale of 0 match those with 1.
INSTANTIATE_TEST_SUITE_P(
    Audio, AudioClockTest,
    ::testing::Values(ClockCase{"JustBeforeLength", false, 1.f, {0.5f, 0.49f}, true},
                      ClockCase{"AtLength", false, 1.f, {0.5f, 0.5f}, false},
                      ClockCase{"AfterLength", false, 1.f, {0.5f, 0.51f}, false},
                      ClockCase{"LoopingPastLength", true, 1.f, {0.75f, 0.75f, 5.f}, true},
                      ClockCase{"TimeScaleZeroStillPlaying", false, 0.f, {0.5f, 0.49f}, true},
                      ClockCase{"TimeScaleZeroStillEnds", false, 0.f, {0.5f, 0.51f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSourceTest, StopEndsPlayingAndPlayRestartsTheClip) {
  World w;
  AudioSource* looping = MakeSource(w, Clip("music", 10.f), /*loop=*/true);
  AudioSource* shot = MakeSource(w, Clip("ding", 1.f));
  looping->Play();
  shot->Play();
  w.Step(0.75f);
  looping->Stop();
  EXPECT_FALSE(looping->isPlaying());

  // Without a restart the clip would end 0.25 s from here, and the check after the next 0.5 s
  // would fail.
  shot->Play();  // restart: a full second from now
  w.Step(0.5f);
  EXPECT_TRUE(shot->isPlaying());
  EXPECT_FLOAT_EQ(static_cast<float>(shot->time()), 0.5f);
  w.Step(0.5f);
  EXPECT_FALSE(shot->isPlaying());
}

TEST(AudioSourceTest, WithoutClipNothingPlays) {
  World w;
  AudioSource* s = MakeSource(w, nullptr);
  // Asking for nothing is allowed: neither call fails, and neither makes the source count as
  // playing.
  s->Play();
  s->PlayOneShot(nullptr);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSourceTest, OneShotsOverlapAndKeepTheSourcePlaying) {
  World w;
  AudioSource* s = MakeSource(w, nullptr);
  // The source has no clip of its own; a one-shot brings its own and needs none there.
  s->PlayOneShot(Clip("a", 1.f));
  w.Step(0.5f);
  s->PlayOneShot(Clip("b", 1.f));
  w.Step(0.75f);  // a ended, b has 0.25 s left
  EXPECT_TRUE(s->isPlaying());
  // The second clip started at 0.5 s and ends at 1.5 s; this step reaches 1.55 s.
  w.Step(0.3f);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSourceTest, DeactivationStopsAndReactivationPlaysOnAwake) {
  World w;
  GameObject* o = w.CreateObjectForBuild("Music");
  auto* s = o->AddComponent<AudioSource>();
  s->clip = Clip("music", 10.f);
  s->playOnAwake = true;
  // Wakes the source, which starts its clip at once, without waiting for a frame.
  w.FinishBuild(*o);
  EXPECT_TRUE(s->isPlaying());
  o->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  w.Step(1.f);
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  // Starts from the beginning: the second spent inactive is not counted, and the old position is
  // not resumed.
  EXPECT_EQ(s->time(), 0.0);
}

TEST(AudioSourceTest, BackendIsAskedToPlayAndStop) {
  RecordingBackend backend;  // outlives the world, whose teardown stops sources
  World w;
  w.SetService<AudioBackend>(&backend);
  AudioSource* s = MakeSource(w, Clip("music", 10.f), /*loop=*/true);
  AudioSource* idle = MakeSource(w, Clip("idle", 1.f));
  s->volume = 0.5f;
  s->Play();
  // A muted one-shot is still handed to the backend, with volume 0, so it is not simply dropped.
  s->mute = true;
  s->PlayOneShot(Clip("ding", 1.f), 0.5f);
  s->mute = false;
  // The source's volume times the shot's own: 0.5 * 0.5 = 0.25.
  s->PlayOneShot(Clip("ding", 1.f), 0.5f);
  s->Stop();
  idle->Stop();  // never played: nothing to silence
  s->Play();
  // The source is playing again at this point, so destroying it has to silence the backend; this
  // is the last Stop in the list.
  w.DestroyImmediate(&s->gameObject());

  using Call = RecordingBackend::Call;
  // Only two stops appear, one from the call and one from the destruction; the idle source adds
  // none.
  EXPECT_EQ(backend.calls, (std::vector<Call>{{"Play", "music", true, 0.5f},
                                              {"OneShot", "ding", false, 0.f},
                                              {"OneShot", "ding", false, 0.25f},
                                              {"Stop", "", false, 0.f},
                                              {"Play", "music", true, 0.5f},
                                              {"Stop", "", false, 0.f}}));
}

TEST(AudioSourceTest, RegisteredWithItsFields) {
  RegisterAudioTypes();
  const TypeInfo* info = TypeRegistry::Global().Find("AudioSource");
  ASSERT_NE(info, nullptr);
  World w;
  GameObject* o = w.CreateObjectForBuild("Speaker");
  // Builds the component through the registry and sets its fields by name, as data-driven loading
  // would, all before FinishBuild wakes it.
  Component* c = info->create(*o);
  auto clip = Clip("music", 2.f);
  // An asset field takes a shared pointer through setAsset, which reports whether it was accepted.
  // The plain fields below are written through their addresses, so each cast must match the
  // field's real type.
  ASSERT_TRUE(info->FindField("clip")->type.setAsset(info->FindField("clip")->address(*c), clip));
  *static_cast<bool*>(info->FindField("loop")->address(*c)) = true;
  *static_cast<bool*>(info->FindField("playOnAwake")->address(*c)) = false;
  *static_cast<float*>(info->FindField("volume")->address(*c)) = 0.25f;
  *static_cast<bool*>(info->FindField("mute")->address(*c)) = true;
  w.FinishBuild(*o);
  auto* s = o->GetComponent<AudioSource>();
  EXPECT_EQ(s->clip, clip);
  EXPECT_TRUE(s->loop);
  EXPECT_FALSE(s->isPlaying());
  // Mute wins over the volume of 0.25.
  EXPECT_EQ(s->effectiveVolume(), 0.f);
  info->FindMethod("Play")->call(*c);
  // Being muted does not stop the clock: the source counts as playing although nothing is heard.
  EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace engine
