// AudioController: effect pools, the switches' effect on effects and music,
// the start-up choice of music, and the controller as a scene sets it up.
#include "game/services/audio_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/log/log.h"
#include "game/core/utils.h"
#include "game/flow/callback_manager.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"
#include "tests/game/fixture/game_fixture.h"

namespace game {
namespace {

using engine::AudioClip;
using engine::AudioSource;

// Every call makes a new object, so two clips with the same name still differ by pointer. Some
// tests compare the pointer, others the name.
std::shared_ptr<const AudioClip> Clip(const std::string& name, float length) {
  return std::make_shared<const AudioClip>(name, length);
}

class AudioControllerTest : public testing::GameFixture {
 protected:
  // The stored switches, read by the game manager when it wakes.
  void Switches(bool sound, bool music) {
    // Both keys are stored before the manager is added. In the other order it would wake with
    // whatever the save held earlier.
    save.SaveBool(Utils::KEY_SOUND, sound);
    save.SaveBool(Utils::KEY_MUSIC, music);
    gm = Add<GameManager>("GameManager");
  }

  // A looping music player holding `sceneClip`, and a controller with eight
  // one-second effects (pool sizes `nums`) and the menu and in-game clips.
  AudioController* MakeAudio(std::array<int, 8> nums = {2, 2, 2, 2, 2, 2, 2, 2},
                             std::shared_ptr<const AudioClip> sceneClip = nullptr) {
    player = Add<AudioSource>("Music");
    // Off, so that music heard in a test was started by the controller and not by the player
    // itself.
    player->playOnAwake = false;
    player->loop = true;
    player->clip = sceneClip;
    // The fields are filled in the callback because the pools are built from soundNews on waking:
    // the first test reads listSounds without running a frame.
    return Build<AudioController>("Audio", [&](AudioController& a) {
      a.bgMusic = player;
      a.bgMusics = {menu, inGame};
      // Entry k gets the clip "effect" plus k, so a pool can be matched to its entry. The length
      // of one second lets several short frames pass while an effect still plays.
      for (size_t k = 0; k < nums.size(); ++k)
        a.soundNews.push_back(Sound{nums[k], Clip("effect" + std::to_string(k), 1.f), {}});
    });
  }

  static int Playing(const AudioController* a, SoundKind kind) {
    // The kind's numeric value is the index of its pool, so the order of soundNews must match the
    // order of SoundKind.
    const auto& pool = a->listSounds[static_cast<size_t>(kind)];
    return static_cast<int>(std::count_if(pool.begin(), pool.end(),
                                          [](const Sound& s) { return s.source && s.source->isPlaying(); }));
  }

  std::shared_ptr<const AudioClip> menu = Clip("menu", 30.f);
  std::shared_ptr<const AudioClip> inGame = Clip("game", 30.f);
  // Null until Switches runs. Tests that never toggle a switch leave it so and work without adding
  // a game manager.
  GameManager* gm = nullptr;
  // Set by MakeAudio. A test that calls it again must first destroy the old player, which is an
  // object of its own and not a child of the controller.
  AudioSource* player = nullptr;
};

TEST_F(AudioControllerTest, WakeBuildsOneSourcePerPoolEntryWithItsClipSilent) {
  AudioController* a = MakeAudio({1, 3, 0, 2, 1, 1, 1, 1});
  ASSERT_EQ(a->listSounds.size(), 8u);
  EXPECT_EQ(a->listSounds[1].size(), 3u);
  // An entry of size zero still keeps its place with an empty pool. Dropping it would shift the
  // later kinds onto the wrong pools.
  EXPECT_TRUE(a->listSounds[2].empty());
  // One child for each source: 1 + 3 + 0 + 2 + 1 + 1 + 1 + 1 = 10.
  EXPECT_EQ(a->transform().childCount(), 10);
  for (size_t k = 0; k < 8; ++k)
    for (const Sound& s : a->listSounds[k]) {
      ASSERT_NE(s.source.get(), nullptr);
      EXPECT_EQ(s.source->clip, a->soundNews[k].clip);
      EXPECT_EQ(&s.source->transform().parent()->gameObject(), &a->gameObject());
      EXPECT_FALSE(s.source->isPlaying());
    }
  EXPECT_EQ(AudioController::Instance(), a);
}

// A pool of num sources is asked asks times within the length of one effect, and playing is the
// smaller of the two numbers: 3 sources asked 4 times give 3, and 3 asked twice give 2.
struct PoolCase {
  int num;
  int asks;
  int playing;
};

TEST_F(AudioControllerTest, PoolPlaysFreeSourcesAndDropsTheRestWithoutCuttingAnyOff) {
  for (const PoolCase c : {PoolCase{3, 4, 3}, PoolCase{1, 2, 1}, PoolCase{3, 2, 2}, PoolCase{0, 1, 0}}) {
    SCOPED_TRACE("pool " + std::to_string(c.num) + ", asked " + std::to_string(c.asks));
    // The third size belongs to SoundKind::open, whose index is 2. The other pools stay at one
    // source.
    AudioController* a = MakeAudio({1, 1, c.num, 1, 1, 1, 1, 1});
    for (int i = 0; i < c.asks; ++i) {
      a->PlaySound(SoundKind::open);
      // The short frame gives the plays different start times. Even four asks take only 0.4
      // seconds, so no one-second effect ends and frees its source meanwhile.
      Frame(0.1f);
    }
    EXPECT_EQ(Playing(a, SoundKind::open), c.playing);
    // A restarted source would read time 0; each kept its own start.
    for (const Sound& s : a->listSounds[2])
      if (s.source->isPlaying()) {
        EXPECT_GT(s.source->time(), 0.05);
      }
    EXPECT_EQ(Playing(a, SoundKind::close), 0) << "pools are per kind";
    // An empty pool has no first source to look at, so the replay check is left out for it.
    if (c.num > 0) {
      Frame(1.f);  // every play has ended
      EXPECT_EQ(Playing(a, SoundKind::open), 0);
      a->PlaySound(SoundKind::open);
      EXPECT_TRUE(a->listSounds[2][0].source->isPlaying()) << "the first free source plays again";
    }
    // Each case starts with a new controller and a new player. Destroying both at once keeps the
    // last case's sources and instance out of the next one.
    world.DestroyImmediate(&a->gameObject());
    world.DestroyImmediate(&player->gameObject());
  }
}

TEST_F(AudioControllerTest, SoundOffSilencesEffectsButStopStillStopsAndMusicPlaysOn) {
  Switches(true, true);
  AudioController* a = MakeAudio();
  // Music starts on the first frame, not on waking, so the frame must run before the player is
  // checked.
  Frame();
  a->PlaySound(SoundKind::win);
  ASSERT_EQ(Playing(a, SoundKind::win), 1);
  ASSERT_TRUE(player->isPlaying());

  gm->TurnOnOffSound();
  // The pool has two sources and only one is busy, so the count staying at 1 shows that the switch
  // refused the play, not a full pool. It also shows that the effect already playing is not cut
  // off.
  a->PlaySound(SoundKind::win);
  a->PlaySound(SoundKind::button);
  EXPECT_EQ(Playing(a, SoundKind::win), 1);
  EXPECT_EQ(Playing(a, SoundKind::button), 0);
  EXPECT_TRUE(player->isPlaying()) << "nothing listens to the sound switch's event";

  // Stop does not ask the sound switch, so an effect begun before the switch went off can still be
  // ended.
  a->Stop(SoundKind::win);
  EXPECT_EQ(Playing(a, SoundKind::win), 0);
}

// One start of the game: the two stored switches, whether the player already holds a clip from the
// scene, and what it should hold and do after the first frame.
struct StartCase {
  const char* name;
  bool sound;
  bool music;
  bool sceneClip;
  bool playing;
  const char* clip;  // what the player holds; "" none, "bgMusics" one of the list
};

TEST_F(AudioControllerTest, StartUpPlaysMusicExactlyWhenSoundIsOn) {
  // The music switch decides which clip is held and the sound switch whether it plays. With sound
  // off and music on, a clip of the list is chosen but stays silent. With music off and sound on,
  // the scene's own clip plays, or nothing if there is none.
  const StartCase cases[] = {
      {"both on", true, true, true, true, "bgMusics"},
      {"music off: the scene's clip", true, false, true, true, "scene"},
      {"music off, no scene clip", true, false, false, false, ""},
      {"sound off", false, true, true, false, "bgMusics"},
      {"both off", false, false, true, false, "scene"},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    Switches(c.sound, c.music);
    AudioController* a = MakeAudio({1, 1, 1, 1, 1, 1, 1, 1}, c.sceneClip ? Clip("scene", 30.f) : nullptr);
    Frame();
    EXPECT_EQ(player->isPlaying(), c.playing);
    const std::string held = player->clip ? player->clip->name() : "";
    // The start-up choice is random, so either name of the list is accepted.
    if (std::string(c.clip) == "bgMusics")
      EXPECT_TRUE(held == "menu" || held == "game") << held;
    else
      EXPECT_EQ(held, c.clip);
    if (c.playing) {
      EXPECT_EQ(player->playingClip(), player->clip.get());
    }
    world.DestroyImmediate(&a->gameObject());
    world.DestroyImmediate(&player->gameObject());
    // The manager goes too, because the switches are read only when it wakes. The next case needs
    // a new one to see its stored values.
    world.DestroyImmediate(&gm->gameObject());
  }
}

TEST_F(AudioControllerTest, MusicOffStopsAtOnceWhateverTheSoundSwitchAndLeavesTheInGameClip) {
  Switches(true, true);
  AudioController* a = MakeAudio();
  Frame();
  ASSERT_TRUE(player->isPlaying());
  gm->TurnOnOffSound();  // sound off: the music plays on
  ASSERT_TRUE(player->isPlaying());
  gm->TurnOnOffMusic();
  EXPECT_FALSE(player->isPlaying());
  // Whichever clip was drawn at the start, the player is left holding the second entry of the list
  // after the music is turned off.
  EXPECT_EQ(player->clip, inGame);
  EXPECT_EQ(a->bgMusic.get(), player);
}

TEST_F(AudioControllerTest, MusicOnWhileSoundIsOffPlaysNothingUntilTheNextMusicToggle) {
  Switches(false, false);
  MakeAudio();
  Frame();
  ASSERT_FALSE(player->isPlaying());

  gm->TurnOnOffMusic();  // music on, sound off
  EXPECT_FALSE(player->isPlaying());
  gm->TurnOnOffSound();  // sound on: the music waits for its own switch
  // Several frames, to show that the music is not merely started late.
  Frames(3);
  EXPECT_FALSE(player->isPlaying());

  // Only a change of the music switch to on starts the music, so it has to go off first. Sound is
  // on by now, and the second toggle is heard.
  gm->TurnOnOffMusic();  // off
  gm->TurnOnOffMusic();  // on, with sound on
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(player->clip == menu || player->clip == inGame);
}

TEST_F(AudioControllerTest, MenuMusicDrawsFromEveryClipOfTheList) {
  Switches(true, true);
  AudioController* a = MakeAudio();
  auto third = Clip("third", 30.f);
  // Added after the controller woke, so the draw must read the list as it stands at the call and
  // not a copy made on waking.
  a->bgMusics.push_back(third);
  Frame();
  std::set<const AudioClip*> drawn;
  // If the three clips are equally likely, one given clip is missed in 60 draws with a chance of
  // (2/3)^60, about 3 in 100 billion, so the random draw does not make this test unsteady.
  for (int i = 0; i < 60; ++i) {
    a->PlayMenuMusic();
    ASSERT_TRUE(player->isPlaying());
    drawn.insert(player->playingClip());
  }
  EXPECT_EQ(drawn, (std::set<const AudioClip*>{menu.get(), inGame.get(), third.get()}));
}

TEST_F(AudioControllerTest, InGameMusicFollowsTheSoundSwitch) {
  Switches(true, false);
  AudioController* a = MakeAudio();
  Frame();
  // The music switch is off here and the in-game clip plays all the same: this call depends on the
  // sound switch alone.
  a->PlayInGameMusic();
  EXPECT_EQ(player->playingClip(), inGame.get());
  a->StopInGameMusic();
  EXPECT_FALSE(player->isPlaying());

  gm->TurnOnOffSound();  // off
  a->PlayInGameMusic();
  EXPECT_FALSE(player->isPlaying());
  a->PlayMenuMusic();
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioControllerTest, AKeyPlaysTheStarSound) {
  AudioController* a = MakeAudio();
  Frame();
  input.PressKey(engine::Key::A);
  Frame();
  EXPECT_EQ(Playing(a, SoundKind::star), 1);
  // The first effect is still playing and the pool has a second source free, so a key read as held
  // down would raise the count to 2.
  Frame();
  EXPECT_EQ(Playing(a, SoundKind::star), 1) << "only the frame the key went down";
}

TEST_F(AudioControllerTest, KindWithoutPoolIsReportedAndPlaysNothing) {
  // Only the first kind has a pool. SoundKind::win has index 7, past the end of the list, and must
  // be reported instead of indexed.
  AudioController* a = Build<AudioController>("Audio", [](AudioController& c) {
    c.soundNews = {Sound{1, Clip("button", 1.f), {}}};
  });
  engine::LogCapture capture;
  a->PlaySound(SoundKind::win);
  a->Stop(SoundKind::win);
  EXPECT_TRUE(capture.Contains("no sound pool for kind 7"));
  a->PlaySound(SoundKind::button);
  EXPECT_EQ(Playing(a, SoundKind::button), 1);
}

TEST_F(AudioControllerTest, DestroyClearsTheInstanceAndLeavesTheMusicSwitch) {
  Switches(true, true);
  AudioController* a = MakeAudio();
  Frame();
  ASSERT_TRUE(CallbackManager::OnMusicChanged.HasSubscribers());
  world.Destroy(&a->gameObject());
  // Destroy takes effect with the frame, so the subscription and the instance are checked after
  // it.
  Frame();
  EXPECT_FALSE(CallbackManager::OnMusicChanged.HasSubscribers());
  EXPECT_EQ(AudioController::Instance(), nullptr);
  // A subscription left behind would call into the destroyed controller here.
  gm->TurnOnOffMusic();  // reaches nobody
}

TEST_F(AudioControllerTest, SceneFileSetsThePlayerClipsAndPools) {
  // The game's types and the asset kinds are registered before the loading, and the assets are
  // loaded before the scene, whose text refers to both by name.
  RegisterGameTypes();
  engine::ContentLoader content;
  engine::RegisterEngineAssetKinds(content.assets());
  ASSERT_TRUE(content.LoadLayers().ok());
  auto assets = content.LoadAssetFiles();
  ASSERT_TRUE(assets.ok()) << assets.message();
  auto loaded = content.LoadSceneText(world, R"({ "objects": [
    { "name": "Audio", "components": [
      { "type": "AudioController", "bgMusic": "Audio/Music",
        "bgMusics": ["audio/music_menu", "audio/music_game"],
        "soundNews": [
          { "num": 2, "clip": "audio/button" }, { "num": 3, "clip": "audio/star" },
          { "clip": "audio/open" }, { "clip": "audio/close" }, { "clip": "audio/cart" },
          { "num": 4, "clip": "audio/sort" }, { "clip": "audio/bonus" }, { "clip": "audio/win" } ] } ],
      "children": [ { "name": "Music", "components": [
        { "type": "AudioSource", "loop": true, "playOnAwake": false } ] } ] } ] })",
                                      "audio.json");
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  auto* a = world.FindByPath("Audio")->GetComponent<AudioController>();
  ASSERT_NE(a, nullptr);
  // The scene text names the player by path although that child stands further down than the
  // controller, so the reference has to reach an object that is read later.
  EXPECT_EQ(a->bgMusic.get(), world.FindByPath("Audio/Music")->GetComponent<AudioSource>());
  ASSERT_EQ(a->listSounds.size(), 8u);
  // Entries that give no "num" get a pool of one source.
  const std::array<size_t, 8> sizes = {2, 3, 1, 1, 1, 4, 1, 1};
  for (size_t k = 0; k < 8; ++k) EXPECT_EQ(a->listSounds[k].size(), sizes[k]) << k;
  EXPECT_EQ(a->listSounds[7][0].source->clip->name(), "audio/win");
  Frame();
  EXPECT_TRUE(a->bgMusic->isPlaying());

  engine::LogCapture capture;
  auto bad = content.LoadSceneText(world, R"({ "objects": [ { "name": "Bad", "components": [
      { "type": "AudioController", "soundNews": [ { "num": 1, "volume": 2 } ] } ] } ] })",
                                   "bad.json");
  ASSERT_FALSE(bad.ok());
  // The message leads from the object through the component and the list index, counted from zero,
  // to the field that is wrong.
  EXPECT_NE(bad.message().find("Bad: AudioController.soundNews[0].volume: unknown field"), std::string::npos)
      << bad.message();
}

}  // namespace
}  // namespace game
