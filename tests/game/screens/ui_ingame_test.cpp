// The in-game HUD as the player sees it: the bar, pointer and stars following
// the completion fraction (with one star sound per earned star), the token
// display and refill buttons after the game manager's token events, the line
// effect's one second, the warning and the buttons' own press handlers.
#include "game/screens/ui_ingame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/log/log.h"
#include "game/flow/camera_move.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/puzzle_links.h"
#include "game/screens/ui_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/audio_controller.h"
#include "tests/game/fixture/game_fixture.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Image;
using engine::Sprite;

// Shared setup for the HUD tests. The managers and the audio controller exist from the start,
// while the HUD is built by MakeHud(), so a test can prepare tokens, coins and level first. Tests
// then raise the level manager's or raycaster's events, or press buttons, and read the result from
// the widgets. Sounds are checked by counting the sources that are still playing.
class UIIngameTest : public GameFixture {
 protected:
  UIIngameTest() {
    gm = Add<GameManager>("GameManager");
    lm = Add<LevelManager>("LevelManager");
    audio = Build<AudioController>("Audio", [](AudioController& a) {
      // Long clips and roomy pools: every play is still sounding when counted.
      for (int k = 0; k < 8; ++k)
        a.soundNews.push_back(Sound{4, std::make_shared<engine::AudioClip>("clip", 30.f), {}});
    });
  }

  // A HUD wired as the scene wires it, its first frame run.
  void MakeHud(int fxCount = 3) {
    hudObject = world.CreateObjectForBuild("HUD");
    hud = hudObject->AddComponent<UIIngame>();
    auto button = [&](const std::string& name) {
      // Every button gets its own object under the HUD, so it can be shown or hidden by itself.
      GameObject* o = world.CreateObjectForBuild(name, &hudObject->transform());
      return engine::Ref<engine::Button>(o->AddComponent<engine::Button>());
    };
    hud->btnNextLevel = button("Next");
    hud->btnReset = button("Reset");
    hud->btnSetting = button("Setting");
    hud->btnConfirm = button("Validate");
    hud->btnReverse = button("Remove");
    hud->btnBonusNumReverse = button("RefillAd");
    hud->btnBuyNumReverse = button("RefillCoins");
    hud->_numReverseRemain =
        world.CreateObjectForBuild("Count", &hudObject->transform())->AddComponent<engine::Text>();
    hud->progress = world.CreateObjectForBuild("Bar", &hudObject->transform())->AddComponent<Image>();
    for (int i = 0; i < 3; ++i)
      hud->stars.push_back(world.CreateObjectForBuild("Star" + std::to_string(i), &hudObject->transform())
                               ->AddComponent<Image>());
    // Index 0 is the unlit star and index 1 the lit one.
    hud->starState = {empty, earned};
    hud->pointer =
        world.CreateObjectForBuild("Pointer", &hudObject->transform())->AddComponent<engine::RectTransform>();
    // x and z are not zero, so a HUD that overwrote more than the height of the pointer would be
    // noticed.
    hud->pointer->transform().setLocalPosition({7.f, 0.f, 2.f});
    // The pointer travels 400 units, from -100 at an empty bar to 300 at a full one.
    hud->posYBot = -100.f;
    hud->posYTop = 300.f;
    for (int i = 0; i < fxCount; ++i) {
      GameObject* fx = world.CreateObjectForBuild("Fx" + std::to_string(i), &hudObject->transform());
      // The effects start switched off, so each active one found later was turned on by the HUD.
      fx->SetActive(false);
      hud->fxGutChop.push_back(fx);
    }
    settingPopup = world.CreateObjectForBuild("Settings");
    settingPopup->SetActive(false);
    hud->setting = settingPopup;
    warning = world.CreateObjectForBuild("Warning", &hudObject->transform());
    warning->SetActive(false);
    hud->_warning = warning;
    // The popup is a root of its own and needs its own FinishBuild; the warning is a child of the
    // HUD and is finished with it.
    world.FinishBuild(*settingPopup);
    world.FinishBuild(*hudObject);
    Frame();
  }

  // Looks at the button's own switch, so a button can be reported as shown while the HUD around it
  // is hidden.
  static bool Shown(const engine::Ref<engine::Button>& b) { return b->gameObject().activeSelf(); }
  // Counts the sources of one kind that are still playing. Clips last 30 s, so counts add up over
  // a test until Stop() clears them.
  int Sounding(SoundKind kind) const {
    const auto& pool = audio->listSounds[static_cast<size_t>(kind)];
    return static_cast<int>(
        std::count_if(pool.begin(), pool.end(), [](const Sound& s) { return s.source->isPlaying(); }));
  }
  // Gives one character a star, '*' for the lit sprite: "**." means the first two are lit. The
  // comparison is by sprite object, so the HUD must use the very sprites it was given.
  std::string LitStars() const {
    std::string s;
    for (const auto& star : hud->stars) s += star->sprite == earned ? '*' : '.';
    return s;
  }
  int ActiveFx() const {
    return static_cast<int>(std::count_if(hud->fxGutChop.begin(), hud->fxGutChop.end(),
                                          [](const auto& fx) { return fx->activeSelf(); }));
  }

  std::shared_ptr<const Sprite> empty = std::make_shared<Sprite>("star_empty", glm::vec2(64.f));
  std::shared_ptr<const Sprite> earned = std::make_shared<Sprite>("star_full", glm::vec2(64.f));
  GameManager* gm = nullptr;
  LevelManager* lm = nullptr;
  AudioController* audio = nullptr;
  GameObject* hudObject = nullptr;
  GameObject* settingPopup = nullptr;
  GameObject* warning = nullptr;
  UIIngame* hud = nullptr;
};

TEST_F(UIIngameTest, ProgressMovesBarPointerAndStarsWithOneSoundPerEarnedStar) {
  MakeHud();
  EXPECT_EQ(LitStars(), "...");
  EXPECT_FALSE(Shown(hud->btnNextLevel));

  // Expected state after one report of progress. starSounds counts the sounds begun in that step
  // alone, since the loop stops earlier ones first.
  struct Step {
    float progress;
    bool next;
    const char* stars;
    int starSounds;
  };
  // One run of the level: stars earned, lost by removing, earned again.
  const Step steps[] = {
      {0.24f, false, "...", 0},      {0.25f, true, "*..", 1}, {0.6f, true, "**.", 1},
      {0.4f, true, "*..", 0},        {0.5f, true, "**.", 1},  {0.5f, true, "**.", 0},
      {0.99999994f, true, "**.", 0}, {1.f, true, "***", 1},   {0.1f, false, "...", 0},
  };
  // The steps form one run, and each starts from the stars the previous one left. Stars light at
  // 0.25, 0.5 and 1. Falling from 0.6 to 0.4 puts one out in silence, returning to 0.5 sounds
  // again, and a second 0.5 is silent. 0.99999994 is the largest float below 1, so it must not
  // light the third star.
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "progress " << s.progress);
    audio->Stop(SoundKind::star);
    lm->OnPercentCompleteChange(s.progress);
    EXPECT_EQ(Shown(hud->btnNextLevel), s.next);
    EXPECT_EQ(LitStars(), s.stars);
    EXPECT_EQ(Sounding(SoundKind::star), s.starSounds);
    EXPECT_FLOAT_EQ(hud->progress->fillAmount(), s.progress);
    const glm::vec3 p = hud->pointer->transform().localPosition();
    // A progress of 0.25 puts the pointer at 0, and 0.6 puts it at 140.
    EXPECT_FLOAT_EQ(p.y, -100.f + 400.f * s.progress);
    EXPECT_FLOAT_EQ(p.x, 7.f);
    EXPECT_FLOAT_EQ(p.z, 2.f);
  }
}

TEST_F(UIIngameTest, AlmostFullLightsTwoStarsWhileTheScreenManagerAlreadyEndsTheLevel) {
  GameObject* rig = world.CreateObject("Camera");
  rig->AddComponent<CameraMove>();
  Add<UIManager>("UIManager");
  MakeHud();
  int moves = 0;
  // The camera move is the visible sign that the screen manager has ended the level, so listening
  // starts before the progress is reported.
  Listen(CameraMove::OnCameraMove, [&] { ++moves; });

  // The HUD needs a full 1 for its third star, while the screen manager already accepts this value
  // as complete.
  lm->OnPercentCompleteChange(0.99999994f);

  EXPECT_EQ(LitStars(), "**.");
  EXPECT_EQ(moves, 1);
}

TEST_F(UIIngameTest, EnablingTheHudHidesBasketButtonsAndEmptiesTheBar) {
  MakeHud();
  // Gives the enabling something to undo: two lit stars, a raised pointer and three visible
  // buttons.
  lm->OnPercentCompleteChange(0.6f);
  hud->ActiveValidateBtn(true);
  hud->ActiveRemoveBtn(true);
  hudObject->SetActive(false);
  // The sound from the 0.6 report would still be playing and would spoil the count at the end.
  audio->Stop(SoundKind::star);

  hudObject->SetActive(true);

  EXPECT_FALSE(Shown(hud->btnNextLevel));
  EXPECT_FALSE(Shown(hud->btnConfirm));
  EXPECT_FALSE(Shown(hud->btnReverse));
  EXPECT_EQ(LitStars(), "...");
  // The bottom of the travel: enabling starts from zero rather than from the last reported 0.6.
  EXPECT_FLOAT_EQ(hud->pointer->transform().localPosition().y, -100.f);
  EXPECT_EQ(Sounding(SoundKind::star), 0);
}

TEST_F(UIIngameTest, TheBarFollowsCompletionWhileHidden) {
  MakeHud();
  hudObject->SetActive(false);
  lm->OnPercentCompleteChange(0.5f);
  // Checked while the HUD is still hidden, because enabling it would empty the bar again.
  EXPECT_EQ(LitStars(), "**.");
}

// The token display and refill buttons after each token event.
struct TokenCase {
  const char* name;
  int tokens;      // stored before the game manager wakes
  int levelIndex;  // normal-level index
  int coins;
  // Launch makes no move and checks the state after the first frame; the other actions run with
  // the remove button showing.
  enum Action { Launch, UseLast, BuyOne, WatchAdWithoutService } action;
  bool removeShown, adRefillShown, coinRefillShown;
  const char* label;
};

class UIIngameTokens : public UIIngameTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(UIIngameTokens, CounterAndRefillButtons) {
  const TokenCase& c = GetParam();
  // Tokens, level and coins are set before MakeHud(), so the HUD's first frame already finds them.
  gm->numRemoveObject = c.tokens;
  lm->level = c.levelIndex;
  gm->SetMoney(c.coins);
  MakeHud();
  hud->ActiveRemoveBtn(c.action != TokenCase::Launch);
  engine::LogCapture log;

  switch (c.action) {
    case TokenCase::Launch:
      break;
    case TokenCase::UseLast:
      gm->OnRemove();
      break;
    case TokenCase::BuyOne:
      hud->btnBuyNumReverse->Press();
      break;
    case TokenCase::WatchAdWithoutService:
      hud->btnBonusNumReverse->Press();
      // The error line names the placement that was asked for, which shows that the press reached
      // the ads path.
      EXPECT_TRUE(log.Contains("get_reverse_item"));
      break;
  }

  EXPECT_EQ(Shown(hud->btnReverse), c.removeShown);
  EXPECT_EQ(Shown(hud->btnBonusNumReverse), c.adRefillShown);
  EXPECT_EQ(Shown(hud->btnBuyNumReverse), c.coinRefillShown);
  EXPECT_EQ(hud->_numReverseRemain->text, c.label);
  // None of these token actions plays the button click.
  EXPECT_EQ(Sounding(SoundKind::button), 0);
}

// With no tokens the ad refill shows at both level indexes 4 and 5, but the coin refill shows at 4
// and no longer at 5. 150 coins buy one token, which hides both refills; 50 coins buy none and
// leave both offered.
INSTANTIATE_TEST_SUITE_P(
    Tokens, UIIngameTokens,
    ::testing::Values(TokenCase{"TokensLeftAtLaunch", 2, 0, 0, TokenCase::Launch, false, false, false, "2"},
                      TokenCase{"NoTokensAtLaunch", 0, 0, 0, TokenCase::Launch, false, true, true, "0"},
                      TokenCase{"RunOutEarly", 1, 4, 0, TokenCase::UseLast, false, true, true, "0"},
                      TokenCase{"RunOutFromLevelFive", 1, 5, 0, TokenCase::UseLast, false, true, false, "0"},
                      TokenCase{"BuyWithCoins", 0, 2, 150, TokenCase::BuyOne, true, false, false, "1"},
                      TokenCase{"BuyWithoutCoins", 0, 2, 50, TokenCase::BuyOne, true, true, true, "0"},
                      TokenCase{"AdWithoutService", 0, 2, 0, TokenCase::WatchAdWithoutService, true, true,
                                true, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIIngameTest, LineEffectShowsOneObjectAndEndsOneSecondAfterTheFirst) {
  MakeHud(3);
  ObjectRaycaster::onActiceGutChop.Raise();
  EXPECT_EQ(ActiveFx(), 1);

  // 30 frames of 0.02 s put the second event 0.6 s after the first. Counted on its own it would
  // last until 1.6 s, yet the effect must be over at 1.1 s.
  Frames(30, 0.02f);  // 0.6 s
  ObjectRaycaster::onActiceGutChop.Raise();
  // A second event during the effect must not leave two objects showing.
  EXPECT_EQ(ActiveFx(), 1);

  Frames(15, 0.02f);  // 0.9 s after the first
  EXPECT_EQ(ActiveFx(), 1);
  Frames(10, 0.02f);  // 1.1 s: the first sequence cuts the second short
  EXPECT_EQ(ActiveFx(), 0);
}

TEST_F(UIIngameTest, LineEffectIsIgnoredWhileHiddenAndEmptyListIsHarmless) {
  MakeHud(3);
  hudObject->SetActive(false);
  ObjectRaycaster::onActiceGutChop.Raise();
  EXPECT_EQ(ActiveFx(), 0);

  // ActiveFx() gives 0 for an empty list, so the point of this part is that the event and 1.2 s of
  // frames run through without an object to choose.
  hud->fxGutChop.clear();
  hudObject->SetActive(true);
  ObjectRaycaster::onActiceGutChop.Raise();
  Frames(60, 0.02f);
  EXPECT_EQ(ActiveFx(), 0);
}

TEST_F(UIIngameTest, WarningShownByPlacement) {
  MakeHud();
  // The puzzle code reaches the HUD through this link function, without holding a reference to it.
  links::ShowWarning();
  EXPECT_TRUE(warning->activeSelf());
}

TEST_F(UIIngameTest, ButtonPressHandlers) {
  GameObject* adsObject = world.CreateObject("Ads");
  adsObject->AddComponent<AdsManager>();
  MakeHud();

  hud->btnSetting->Press();
  EXPECT_TRUE(settingPopup->activeSelf());
  // Sounds stay countable for 30 s, so the expected number is a running total of clicks: 1, 2,
  // then 3.
  EXPECT_EQ(Sounding(SoundKind::button), 1);

  hud->ActiveValidateBtn(true);
  hud->ActiveRemoveBtn(true);
  hud->btnConfirm->Press();
  // Confirming hides both basket buttons, not just the one pressed.
  EXPECT_FALSE(Shown(hud->btnConfirm));
  EXPECT_FALSE(Shown(hud->btnReverse));
  EXPECT_EQ(Sounding(SoundKind::button), 2);

  hud->btnReset->Press();
  // The reset records its placement in a static member of the ads manager, so it is read without
  // an instance.
  EXPECT_EQ(AdsManager::forceAdsPosition, "reload_level");
  EXPECT_EQ(Sounding(SoundKind::button), 3);

  // The next-level button has no handler of its own.
  hud->btnNextLevel->Press();
  EXPECT_EQ(Sounding(SoundKind::button), 3);
  world.DestroyImmediate(adsObject);
}

}  // namespace
}  // namespace game::testing
