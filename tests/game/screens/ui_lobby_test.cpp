// The lobby and its two popups as a player meets them: the level caption, the
// four buttons, the welcome-back reward on an injected clock (the time away
// turned into a reward, the check, the labels, both claims, consumed before
// paying) and the rating prompt (when it is offered, the stored answers, the
// store link through the URL opener).
#include "game/screens/ui_lobby.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "game/core/utils.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_rate.h"
#include "game/screens/ui_welcome.h"
#include "game/screens/welcome_tracker.h"
#include "game/services/audio_controller.h"
#include "tests/game/fixture/sound_probe.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

using engine::DateTime;
using engine::GameObject;

// Converts fractional minutes to whole ticks by truncation, so 90.5 keeps its half minute. A
// negative argument gives a negative duration, which the tables use for moments on the other side
// of now.
DateTime::Duration Minutes(double m) {
  return DateTime::Duration(static_cast<std::int64_t>(m * static_cast<double>(DateTime::kTicksPerMinute)));
}

// Shared fixture for the lobby, welcome, rating and time-away tests. A test first seeds the store,
// then calls MakeLobby, and then presses buttons or raises events. Seeding after MakeLobby is too
// late for whatever the managers and the lobby read on their first frame.
class LobbyTest : public ServicesFixture {
 protected:
  // The managers the lobby reads, after the store has been seeded.
  void Managers() {
    gm = Add<GameManager>("GameManager");
    lm = Add<LevelManager>("LevelManager");
    audio = AddSoundProbe(world);
  }

  // The new object is still being built when it is returned. The caller wires it into its owner
  // first, and FinishBuild on the root object completes both together.
  engine::Ref<engine::Button> NewButton(const std::string& name, GameObject* parent) {
    GameObject* o = world.CreateObjectForBuild(name, &parent->transform());
    o->AddComponent<engine::Image>();
    return engine::Ref<engine::Button>(o->AddComponent<engine::Button>());
  }
  engine::Ref<engine::Text> NewText(const std::string& name, GameObject* parent) {
    auto* t = world.CreateObjectForBuild(name, &parent->transform())->AddComponent<engine::Text>();
    // A marker text: a label that still reads "scene" was not written by the screen under test.
    t->text = "scene";
    return engine::Ref<engine::Text>(t);
  }
  GameObject* Popup(const std::string& name) {
    GameObject* o = world.CreateObjectForBuild(name);
    // Starts hidden, so an active popup later in a test must have been opened by the lobby or by
    // the test itself. The caller still has to run FinishBuild on it.
    o->SetActive(false);
    return o;
  }

  // The lobby with its popups as the game scene wires them; its first frame
  // run (and with it the popup it opened).
  void MakeLobby() {
    // Builds the managers unless the test already did. The test for null means that gm must be
    // reset after world.Clear(), or the old pointer would be taken for a live manager.
    if (!gm) Managers();
    settings = Popup("Settings");
    // The two shop screens are built here but not handed to the lobby, so a test decides whether
    // they reach it through the screen manager.
    shopToy = Popup("ShopToy");
    shopFridge = Popup("ShopFridge");
    welcomeObject = Popup("Welcome");
    welcome = welcomeObject->AddComponent<UIWelcome>();
    welcome->btnClaim = NewButton("Claim", welcomeObject);
    welcome->btnClaimAds = NewButton("ClaimX3", welcomeObject);
    welcome->txtMoney = NewText("Amount", welcomeObject);
    welcome->txtMoneyX3 = NewText("AmountX3", welcomeObject);
    rateObject = Popup("Rate");
    rate = rateObject->AddComponent<UIRate>();
    rate->btnNever = NewButton("Never", rateObject);
    rate->btnLater = NewButton("Later", rateObject);
    rate->btnRate = NewButton("Rate", rateObject);
    // Pushed from the lowest star to the highest, so the index in this list is the number of stars
    // chosen minus one. Lit() reads them in the same order.
    for (int i = 0; i < 5; ++i) rate->stars.push_back(NewButton("Star" + std::to_string(i), rateObject));
    // Index 0 is the unlit sprite and index 1 the lit one.
    rate->starState = {unlit, lit};

    GameObject* lobbyObject = world.CreateObjectForBuild("Lobby");
    lobby = lobbyObject->AddComponent<UILobby>();
    lobby->_setting = settings;
    lobby->_welcome = welcomeObject;
    lobby->_rate = rateObject;
    lobby->_btnSetting = NewButton("Setting", lobbyObject);
    lobby->_btnShop = NewButton("Shop", lobbyObject);
    lobby->_btnFurniture = NewButton("Furniture", lobbyObject);
    lobby->_btnStartGame = NewButton("Start", lobbyObject);
    lobby->_txtLevel = NewText("Caption", lobbyObject);
    // The lobby is finished last, after its fields are set and the popups it refers to are
    // complete. Finishing it earlier would let it meet half-built screens.
    for (GameObject* root : {settings, shopToy, shopFridge, welcomeObject, rateObject, lobbyObject})
      world.FinishBuild(*root);
    Frame();
  }

  // Draws the stars as text, for example "**..." when the first two are lit. A star counts as lit
  // when it holds the very sprite object in lit, since the comparison is by pointer.
  std::string Lit() const {
    std::string s;
    for (const auto& star : rate->stars)
      s += star->gameObject().GetComponent<engine::Image>()->sprite == lit ? '*' : '.';
    return s;
  }
  void SaveWelcomeIn(double minutes) {
    // Measured from the injected clock, not the real one, so the distance is exact. Call it before
    // MakeLobby, which runs the check; negative minutes store a moment already past.
    save.SaveDateTime(Utils::KEY_WELCOME, services.clock.Now() + Minutes(minutes));
  }

  // A rewarded video that is shown to its end and pays.
  void WatchVideo() {
    // The reward is reported between display and hiding. Leaving out that middle call is how a
    // video closed early is played in the failure test. The half second afterwards lets the
    // outcome arrive before a test looks at it.
    services.ads.ReportRewardedDisplayed();
    services.ads.ReportRewardedReward();
    services.ads.ReportRewardedHidden();
    Seconds(0.5);
  }

  // Plain pointers to objects that live in the world. After world.Clear() they no longer point at
  // anything usable until MakeLobby or Managers sets them again.
  GameManager* gm = nullptr;
  LevelManager* lm = nullptr;
  AudioController* audio = nullptr;
  UILobby* lobby = nullptr;
  UIWelcome* welcome = nullptr;
  UIRate* rate = nullptr;
  GameObject* settings = nullptr;
  GameObject* shopToy = nullptr;
  GameObject* shopFridge = nullptr;
  GameObject* welcomeObject = nullptr;
  GameObject* rateObject = nullptr;
  // One shared instance of each sprite serves the whole fixture, because Lit() tells them apart by
  // identity and not by name or size.
  std::shared_ptr<const engine::Sprite> unlit = std::make_shared<engine::Sprite>("star_off", glm::vec2(64.f));
  std::shared_ptr<const engine::Sprite> lit = std::make_shared<engine::Sprite>("star_on", glm::vec2(64.f));
};

// --- caption and buttons -----------------------------------------------------

TEST_F(LobbyTest, CaptionNamesTheLevelAboutToBePlayedAndFollowsEachNewLevel) {
  struct Case {
    LevelManager::LevelType kind;
    int level;
    const char* caption;
  };
  MakeLobby();
  // The stored level counts from zero and the caption from one, so level 6 reads "Level 7". The
  // bonus case keeps level 6 to show that the number is dropped for that kind.
  for (const Case& c : {Case{LevelManager::LevelType::Nomal, 0, "Level 1"},
                        Case{LevelManager::LevelType::Nomal, 6, "Level 7"},
                        Case{LevelManager::LevelType::Bonus, 6, "Level Bonus"},
                        Case{LevelManager::LevelType::Special, 0, "Level Special"}}) {
    lm->levelType = c.kind;
    lm->level = c.level;
    // Both fields are set before the event, because the caption is expected to show the values
    // held when it is raised.
    lm->onNextLevel.Raise();
    EXPECT_EQ(lobby->_txtLevel->text, c.caption);
  }
}

TEST_F(LobbyTest, ButtonsOpenTheirScreensWithAClickAndTheShopsComeFromTheScreenManager) {
  // The shop screens are the screen manager's until the lobby is given its own.
  auto* ui = Add<UIManager>("UI");
  // The screen manager exists but has no shop screens yet, so the lobby's first frame finds
  // nothing to open and hides both buttons.
  MakeLobby();
  EXPECT_FALSE(lobby->_btnShop->gameObject().activeSelf()) << "nothing to open: not shown";
  EXPECT_FALSE(lobby->_btnFurniture->gameObject().activeSelf());

  ui->shopToy = shopToy;
  ui->shopFridge = shopFridge;
  EXPECT_EQ(lobby->ShopScreen(), shopToy);
  EXPECT_EQ(lobby->FurnitureScreen(), shopFridge);
  // Shown by hand, because the lobby chose their visibility on its first frame, before the screens
  // were assigned.
  lobby->_btnShop->gameObject().SetActive(true);
  lobby->_btnFurniture->gameObject().SetActive(true);

  lobby->_btnSetting->Press();
  EXPECT_TRUE(settings->activeSelf());
  lobby->_btnShop->Press();
  EXPECT_TRUE(shopToy->activeSelf());
  lobby->_btnFurniture->Press();
  EXPECT_TRUE(shopFridge->activeSelf());
  lobby->_btnStartGame->Press();
  // One click sound for each of the four presses so far: settings, shop, furniture and start.
  EXPECT_EQ(Sounding(*audio, SoundKind::button), 4);

  // A screen set on the lobby itself comes first.
  GameObject* own = Popup("OwnShop");
  world.FinishBuild(*own);
  // Both sources are now set, the lobby's own field and the manager's shopToy, so the next press
  // shows which one wins.
  lobby->_shop = own;
  lobby->_btnShop->Press();
  EXPECT_TRUE(own->activeSelf());
}

TEST_F(LobbyTest, ShopButtonsShowWhenTheirScreensExist) {
  // The screens are assigned while the manager is being built, before the lobby's first frame.
  // They are separate objects from the ones of the same name that MakeLobby creates.
  auto* ui = Build<UIManager>("UI", [this](UIManager& m) {
    m.shopToy = world.CreateObject("ShopToy");
    m.shopFridge = world.CreateObject("ShopFridge");
  });
  ASSERT_NE(ui->ShopToy(), nullptr);
  MakeLobby();
  EXPECT_TRUE(lobby->_btnShop->gameObject().activeSelf());
  EXPECT_TRUE(lobby->_btnFurniture->gameObject().activeSelf());
}

// --- welcome-back ------------------------------------------------------------

enum class Stored { None, MinutesAhead, FarFuture, Damaged };
enum class Claim { Plain, Video };

// One row of the payout table. Labels keep the fraction while payment is in whole coins, and the
// fraction is dropped before tripling: 90.5 minutes show "90.5" and "271.5", yet pay 90 plain and
// 90 * 3 = 270 for the video, not 271.
struct WelcomeCase {
  const char* name;
  Stored stored;
  double minutes;  // for MinutesAhead
  Claim claim;
  bool opens;
  const char* label;    // txtMoney once open ("scene": untouched)
  const char* labelX3;  // txtMoneyX3
  int paid;
  // GoogleTest finds this function by argument lookup and prints the row's name in failure
  // messages instead of its raw bytes.
  friend void PrintTo(const WelcomeCase& c, std::ostream* os) { *os << c.name; }
};

class WelcomeTableTest : public LobbyTest, public ::testing::WithParamInterface<WelcomeCase> {};

TEST_P(WelcomeTableTest, CheckLabelsAndPayout) {
  const WelcomeCase& c = GetParam();
  // A balance other than zero shows that a claim adds to the money and does not replace it. It has
  // to be stored before MakeLobby creates the game manager.
  save.SaveInt(Utils::KEY_MONEY, 10);
  switch (c.stored) {
    case Stored::None:
      break;
    case Stored::MinutesAhead:
      SaveWelcomeIn(c.minutes);
      break;
    case Stored::FarFuture:
      save.SaveDateTime(Utils::KEY_WELCOME, DateTime::Max());
      break;
    case Stored::Damaged:
      // Written straight into the store's folder, because SaveDateTime could only produce a
      // well-formed entry. The temporary stream closes at the end of the statement, so the text is
      // on disk before the lobby reads it.
      std::ofstream(folder.path() / "welcome") << "\"not a moment\"";
      break;
  }
  AddInitializedAds();
  // A video is ready in the plain rows too, so the plain payout is checked with the tripled offer
  // available.
  services.ads.ReportRewardedLoaded();
  MakeLobby();

  EXPECT_EQ(welcomeObject->activeSelf(), c.opens);
  EXPECT_EQ(welcome->txtMoney->text, c.label);
  EXPECT_EQ(welcome->txtMoneyX3->text, c.labelX3);
  if (!c.opens) {
    // With no reward to show, the rating prompt must not take the popup's place at launch.
    EXPECT_FALSE(rateObject->activeSelf());
    return;
  }
  if (c.claim == Claim::Plain) {
    welcome->btnClaim->Press();
  } else {
    welcome->btnClaimAds->Press();
    EXPECT_EQ(services.ads.Count("ShowRewardedAd"), 1);
    EXPECT_TRUE(welcomeObject->activeSelf()) << "open until the reward comes";
    WatchVideo();
  }
  EXPECT_EQ(gm->Money(), 10 + c.paid);
  // The balance is checked in memory and in the store, since a payment that reached just one of
  // them would be lost or would reappear after a restart.
  EXPECT_EQ(save.LoadInt(Utils::KEY_MONEY), 10 + c.paid);
  EXPECT_FALSE(welcomeObject->activeSelf());
  EXPECT_FALSE(save.Exists(Utils::KEY_WELCOME)) << "consumed";
}

// The cap of 200 applies before tripling, which is why the far-future video row pays 600. The
// lambda turns each row's name into part of the test name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lobby, WelcomeTableTest,
    ::testing::Values(
        WelcomeCase{"NinetyAndAHalfMinutesPlain", Stored::MinutesAhead, 90.5, Claim::Plain, true, "90.5",
                    "271.5", 90},
        WelcomeCase{"NinetyAndAHalfMinutesVideo", Stored::MinutesAhead, 90.5, Claim::Video, true, "90.5",
                    "271.5", 270},
        WelcomeCase{"TwoMinutesPaysTwo", Stored::MinutesAhead, 2.0, Claim::Plain, true, "2", "6", 2},
        // Strictly more than one minute opens it.
        WelcomeCase{"ExactlyOneMinuteStaysClosed", Stored::MinutesAhead, 1.0, Claim::Plain, false, "scene",
                    "scene", 0},
        WelcomeCase{"APastMomentStaysClosed", Stored::MinutesAhead, -30.0, Claim::Plain, false, "scene",
                    "scene", 0},
        WelcomeCase{"NoMomentStaysClosed", Stored::None, 0.0, Claim::Plain, false, "scene", "scene", 0},
        // The last representable moment is millions of minutes ahead: capped,
        // never wrapped round.
        WelcomeCase{"FarFutureIsCappedPlain", Stored::FarFuture, 0.0, Claim::Plain, true, "200", "600", 200},
        WelcomeCase{"FarFutureIsCappedVideo", Stored::FarFuture, 0.0, Claim::Video, true, "200", "600", 600},
        // A damaged entry reads as the minimum date-time: far in the past.
        WelcomeCase{"DamagedMomentStaysClosed", Stored::Damaged, 0.0, Claim::Plain, false, "scene", "scene",
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyTest, AFailedVideoLeavesThePopupOpenAndTheRewardPending) {
  save.SaveInt(Utils::KEY_MONEY, 10);
  SaveWelcomeIn(90.5);
  AddInitializedAds();
  // Ads are initialized but no video has been reported as loaded, so the first press on the
  // tripled claim has nothing to play.
  MakeLobby();
  ASSERT_TRUE(welcomeObject->activeSelf());

  // No video ready: nothing is shown, nothing paid.
  welcome->btnClaimAds->Press();
  Seconds(0.5);
  // A video closed before its end.
  services.ads.ReportRewardedLoaded();
  welcome->btnClaimAds->Press();
  services.ads.ReportRewardedDisplayed();
  services.ads.ReportRewardedHidden();
  Seconds(0.5);
  EXPECT_TRUE(welcomeObject->activeSelf());
  EXPECT_EQ(gm->Money(), 10);
  // The stored moment goes away with a payment, not with an attempt, so the reward can still be
  // claimed after both failures.
  EXPECT_TRUE(save.Exists(Utils::KEY_WELCOME));
  // 90 whole coins from 90.5 minutes; the plain claim below then brings the balance from 10 to
  // 100.
  EXPECT_EQ(welcome->Amount(), 90);

  // The plain claim still pays.
  welcome->btnClaim->Press();
  EXPECT_EQ(gm->Money(), 100);
}

TEST_F(LobbyTest, NeitherASecondOpeningNorASecondRunPaysAgain) {
  // No money is seeded, so the balance starts at zero and 30 is exactly one plain payout. A second
  // plain claim would make 60, and the video's reward on top would make 120.
  SaveWelcomeIn(30.0);
  AddInitializedAds();
  services.ads.ReportRewardedLoaded();
  MakeLobby();
  welcome->btnClaimAds->Press();
  // The plain claim while the video plays: paid once, then the video's
  // reward finds the popup closed.
  welcome->btnClaim->Press();
  WatchVideo();
  EXPECT_EQ(gm->Money(), 30);

  // Opened directly, past the lobby's own check. The first claim removed the stored moment, so
  // this opening has nothing left to pay.
  welcomeObject->SetActive(true);
  Frame();
  welcome->btnClaim->Press();
  EXPECT_EQ(gm->Money(), 30) << "a second opening of the same popup";

  // The next run: the same store, a new scene.
  world.Clear();
  // The old manager went with the cleared world. Without this reset MakeLobby would skip building
  // new managers and the test would read a dead object.
  gm = nullptr;
  MakeLobby();
  EXPECT_FALSE(welcomeObject->activeSelf());
  EXPECT_EQ(gm->Money(), 30);
}

TEST_F(LobbyTest, APopupShownWithNoDueMomentClosesAndPaysNothing) {
  MakeLobby();
  welcomeObject->SetActive(true);
  Frame();
  // With nothing stored the time left is exactly zero, so the claim closes the popup and adds no
  // coins.
  EXPECT_EQ(welcome->totalMinute, 0.0);
  welcome->btnClaim->Press();
  EXPECT_FALSE(welcomeObject->activeSelf());
  EXPECT_EQ(gm->Money(), 0);
}

// --- the time away, as the lobby grants it at launch ---------------------------

struct AwayCase {
  const char* name;
  // Negative values put the last-seen moment in the future, as when the device clock has been set
  // back.
  std::optional<double> lastSeenMinutesAgo;  // empty: never seen
  // Counted from the last-seen moment, not from now. It is used only together with
  // lastSeenMinutesAgo; without that value the test stores neither moment.
  std::optional<double> pendingMinutes;  // a welcome moment left from before, ahead of the last-seen moment
  std::optional<double> expected;        // minutes to the welcome moment afterwards; empty: none
  friend void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }
};

class TimeAwayTest : public LobbyTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(TimeAwayTest, BecomesTheWelcomeMoment) {
  const AwayCase& c = GetParam();
  // Read once, so that the seeded moments and the final last-seen check share the same instant and
  // can be compared for equality.
  const DateTime now = services.clock.Now();
  if (c.lastSeenMinutesAgo) {
    const DateTime lastSeen = now - Minutes(*c.lastSeenMinutesAgo);
    save.SaveDateTime(WelcomeTracker::KEY_LAST_SEEN, lastSeen);
    if (c.pendingMinutes) save.SaveDateTime(Utils::KEY_WELCOME, lastSeen + Minutes(*c.pendingMinutes));
  }
  WelcomeTracker::GrantForTimeAway(platform);
  // Compares optional values, so a row with no expected value demands that no moment is pending,
  // which is different from one zero minutes away.
  EXPECT_EQ(WelcomeTracker::MinutesToWelcome(platform), c.expected);
  EXPECT_EQ(save.LoadDateTime(WelcomeTracker::KEY_LAST_SEEN), now) << "seen now";
}

// Eight hours are 480 minutes, and 480 / 5 = 96; a month would give 8640 and is cut to 200. With
// the clock set back an hour, the pending moment lies 90 minutes ahead of now but must come out as
// the original 30. The larger pending reward has 630 - 480 = 150 minutes left and beats 96; the
// smaller has 10 and loses.
INSTANTIATE_TEST_SUITE_P(
    Lobby, TimeAwayTest,
    ::testing::Values(AwayCase{"FirstLaunch", std::nullopt, std::nullopt, std::nullopt},
                      // One coin per five minutes away, from an hour on.
                      AwayCase{"EightHoursAway", 8 * 60.0, std::nullopt, 96.0},
                      AwayCase{"AnHourAway", 60.0, std::nullopt, 12.0},
                      AwayCase{"JustUnderAnHour", 59.9, std::nullopt, std::nullopt},
                      AwayCase{"AMonthAwayIsCapped", 30 * 24 * 60.0, std::nullopt, 200.0},
                      // The clock set back an hour creates nothing, and what
                      // was pending when last seen does not grow by the hour.
                      AwayCase{"ClockSetBack", -60.0, std::nullopt, std::nullopt},
                      AwayCase{"ClockSetBackKeepsThePendingReward", -60.0, 30.0, 30.0},
                      // An unclaimed reward counts down; a larger one stays.
                      AwayCase{"LargerPendingRewardStays", 60.0 * 8, 8 * 60.0 + 150.0, 150.0},
                      AwayCase{"SmallerPendingRewardIsReplaced", 60.0 * 8, 8 * 60.0 + 10.0, 96.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyTest, ADamagedLastSeenMomentGivesNoReward) {
  // Valid JSON of the wrong kind. Read as the minimum date-time it would look like an enormous
  // absence worth the full cap, so the grant has to tell it from a real last visit.
  std::ofstream(folder.path() / std::string(WelcomeTracker::KEY_LAST_SEEN)) << "[1]";
  WelcomeTracker::GrantForTimeAway(platform);
  EXPECT_FALSE(save.Exists(Utils::KEY_WELCOME));
}

TEST_F(LobbyTest, LastSeenIsStoredWhenPausedResumedAndLeft) {
  auto* tracker = Add<WelcomeTracker>("Tracker");
  Frame();
  // Starting up and running a frame store nothing, so the moment found below can be credited to
  // the pause.
  EXPECT_FALSE(save.Exists(WelcomeTracker::KEY_LAST_SEEN));
  for (bool paused : {true, false}) {
    // The clock moves before each event, so a moment left over from the previous one would not
    // match.
    services.clock.Advance(Minutes(5));
    world.SetApplicationPaused(paused);
    EXPECT_EQ(save.LoadDateTime(WelcomeTracker::KEY_LAST_SEEN), services.clock.Now()) << "paused " << paused;
  }
  services.clock.Advance(Minutes(5));
  // Destroying the object stands for leaving the game: the moment must be written during teardown,
  // with no further frame to do it in.
  world.DestroyImmediate(&tracker->gameObject());
  EXPECT_EQ(save.LoadDateTime(WelcomeTracker::KEY_LAST_SEEN), services.clock.Now());
}

TEST_F(LobbyTest, EightHoursAwayOpensThePopupAtLaunchWithNinetySixCoins) {
  // No tracker component is added here, so it is the lobby that turns the absence into a reward,
  // before it decides whether to open the popup. 480 minutes give 96 coins, and 96 * 3 = 288.
  save.SaveDateTime(WelcomeTracker::KEY_LAST_SEEN, services.clock.Now() - Minutes(8 * 60));
  MakeLobby();
  ASSERT_TRUE(welcomeObject->activeSelf());
  EXPECT_EQ(welcome->txtMoney->text, "96");
  EXPECT_EQ(welcome->txtMoneyX3->text, "288");
}

// --- rating prompt -----------------------------------------------------------

TEST_F(LobbyTest, RatingIsOfferedAfterFiveLevelsThenFiveAfterLaterAndNeverAfterAnAnswer) {
  struct Case {
    const char* name;
    std::optional<int> answer;  // stored "rate_state"
    std::optional<int> laterAt;
    int levelsFinished;
    bool due;
  };
  // The stored answers are 0 for never, 1 for later and 2 for rated. After "later" at level 5 the
  // next offer is due at 5 + 5 = 10; with no level stored the count starts from zero, so five
  // levels are enough.
  const Case cases[] = {
      {"fresh, four levels", std::nullopt, std::nullopt, 4, false},
      {"fresh, five levels", std::nullopt, std::nullopt, 5, true},
      {"later at 5, nine levels", 1, 5, 9, false},
      {"later at 5, ten levels", 1, 5, 10, true},
      {"later with no level stored", 1, std::nullopt, 5, true},
      {"never", 0, std::nullopt, 50, false},
      {"rated", 2, std::nullopt, 50, false},
      {"an unknown answer is final", 7, std::nullopt, 50, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one store, so both keys are removed first or an earlier answer would decide
    // the next row.
    save.Delete(Utils::KEY_RATE_NEVER);
    save.Delete(UIRate::KEY_RATE_LATER_LEVEL);
    if (c.answer) save.SaveInt(Utils::KEY_RATE_NEVER, *c.answer);
    if (c.laterAt) save.SaveInt(UIRate::KEY_RATE_LATER_LEVEL, *c.laterAt);
    EXPECT_EQ(UIRate::IsDue(save, c.levelsFinished), c.due);
  }
}

TEST_F(LobbyTest, TheLobbyOffersTheDuePromptWhenItComesBackAfterAFinishedLevel) {
  // Five finished levels already meet the threshold, so the closed prompt at launch and after the
  // first event comes from the lobby's own rule that the level must have advanced.
  save.SaveInt(LevelManager::level_key, 5);
  MakeLobby();
  EXPECT_FALSE(rateObject->activeSelf()) << "not at launch";
  lm->onNextLevel.Raise();
  EXPECT_FALSE(rateObject->activeSelf()) << "not after a restart of the same level";
  lm->level = 6;
  lm->onNextLevel.Raise();
  ASSERT_TRUE(rateObject->activeSelf());
  Frame();
  rate->btnLater->Press();
  EXPECT_FALSE(rateObject->activeSelf());
  // The level reached is stored with the answer: 6 + 5 = 11 is the next offer, so level 10 stays
  // quiet and level 11 opens it.
  EXPECT_EQ(save.LoadInt(UIRate::KEY_RATE_LATER_LEVEL), 6);

  lm->level = 10;
  lm->onNextLevel.Raise();
  EXPECT_FALSE(rateObject->activeSelf());
  lm->level = 11;
  lm->onNextLevel.Raise();
  EXPECT_TRUE(rateObject->activeSelf()) << "five levels after later";
}

TEST_F(LobbyTest, AnswersAreStoredAndRateOpensTheStoreLink) {
  struct Case {
    const char* name;
    int star;  // chosen before answering; -1: none
    // A pointer to member, so the table can name a button without needing the popup instance.
    engine::Ref<engine::Button> UIRate::*button;
    RateState stored;
    bool opensLink;
  };
  const Case cases[] = {
      {"never", -1, &UIRate::btnNever, RateState::Never, false},
      {"later", -1, &UIRate::btnLater, RateState::Later, false},
      {"rate", -1, &UIRate::btnRate, RateState::Rated, true},
      {"two stars then rate", 1, &UIRate::btnRate, RateState::Rated, true},
  };
  MakeLobby();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.urlOpener.opened.clear();
    // Opened directly, not through the lobby, so the answer stored by the previous row does not
    // keep the popup closed.
    rateObject->SetActive(true);
    Frame();
    // Index 1 is the second star. A low choice leads to the store link just as no choice does.
    if (c.star >= 0) (rate->stars[static_cast<size_t>(c.star)].get())->Press();
    (rate->*c.button)->Press();
    EXPECT_EQ(save.LoadInt(Utils::KEY_RATE_NEVER), static_cast<int>(c.stored));
    EXPECT_FALSE(rateObject->activeSelf());
    // The whole list is compared, so opening the link twice fails as well as not opening it.
    EXPECT_EQ(services.urlOpener.opened, c.opensLink
                                             ? std::vector<std::string>{"https://example.com/tidyshelf"}
                                             : std::vector<std::string>{});
  }
}

TEST_F(LobbyTest, StarsLightUpToTheChosenOneAndStayAsLeft) {
  MakeLobby();
  rateObject->SetActive(true);
  Frame();
  EXPECT_EQ(Lit(), "*****") << "all lit before the first frame";
  // Pressing index n lights n + 1 stars. The last step goes from five back to two, which shows
  // that the stars above the chosen one are switched off again.
  for (const auto& [star, shown] :
       {std::pair{0, "*...."}, std::pair{2, "***.."}, std::pair{4, "*****"}, std::pair{1, "**..."}}) {
    rate->stars[static_cast<size_t>(star)]->Press();
    EXPECT_EQ(Lit(), shown);
  }
  rate->btnLater->Press();
  rateObject->SetActive(true);
  Frame();
  EXPECT_EQ(Lit(), "**...") << "a later opening shows the stars as left";
}

TEST_F(LobbyTest, OnlyAnHttpsStoreLinkIsOpened) {
  MakeLobby();
  for (const char* link : {"http://example.com/tidyshelf", "javascript:alert(1)", "file:///etc/passwd", ""}) {
    SCOPED_TRACE(link);
    services.deployment.storePageLink = link;
    // A new capture for each link, so the count of one error belongs to this attempt alone.
    engine::LogCapture capture;
    EXPECT_FALSE(rate->Rate());
    EXPECT_TRUE(services.urlOpener.opened.empty());
    // An assertion that stops the test, because the next check reads the first entry.
    ASSERT_EQ(capture.errors().size(), 1u);
    // The empty link is skipped, since searching for an empty string succeeds at position 0 in any
    // message.
    if (*link) {
      EXPECT_EQ(capture.errors()[0].find(link), std::string::npos) << "the link is not logged";
    }
  }
  services.deployment.storePageLink = "https://example.com/tidyshelf";
  // The link is now accepted, but the opener reports failure, and Rate() must pass that on as
  // false.
  services.urlOpener.result = false;
  engine::LogCapture capture;
  EXPECT_FALSE(rate->Rate());
  EXPECT_EQ(capture.errors().size(), 1u) << "a link the device could not open is reported";
  // With no opener on the platform at all, Rate() has to return false without calling through the
  // null pointer.
  platform.urlOpener = nullptr;
  EXPECT_FALSE(rate->Rate());
}

}  // namespace
}  // namespace game::testing
