// The game's class-level state belongs to a world: a new world starts with all
// of it fresh, and two worlds never see each other's.
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/flow/callback_manager.h"
#include "game/flow/camera_move.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/tutorial.h"
#include "game/puzzle/basket_container.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"
#include "game/screens/ui_ingame.h"
#include "game/screens/ui_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/app_open_ad_manager.h"
#include "game/services/audio_controller.h"
#include "game/services/notification_manager.h"
#include "game/services/remote_config_control.h"
#include "game/services/service_startup.h"
#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_shop_fridge.h"
#include "tests/game/fixture/game_fixture.h"

namespace game {
namespace {

// Puts a list of named cases, each pairing a step that changes one piece of class-level state with
// a check that it is fresh, through several worlds. The checks name no world, so the same check
// reads whichever world is current when it runs. They must fail in the first world, pass in a
// second one, still fail in the first while the second lives and after it is gone, and pass once
// the first is cleared. The helper templates make the cases for events, where fresh means having
// no subscribers. A second test reads the game's headers as text and reports static members that
// are neither constant nor held by a world.
class ClassStateTest : public testing::GameFixture {
 protected:
  // A handler on a static event, as a subscriber left behind by a level would be.
  template <typename... Args>
  static void Leave(const engine::WorldEvent<Args...>& event) {
    // What Subscribe gives back is dropped and nothing here unsubscribes, so the handler has to
    // still be there when the checks run later.
    event.Subscribe(std::function<void(Args...)>([](Args...) {}));
  }
  template <typename... Args>
  static std::function<bool()> Empty(const engine::WorldEvent<Args...>& event) {
    // The event is captured by reference and asked at each call, not when the check is made. That
    // suits the static class members passed in, which outlive the case list.
    return [&event] { return !event.HasSubscribers(); };
  }
};

TEST_F(ClassStateTest, ANewWorldHasEveryFieldEventAndInstanceFreshAndTheFirstKeepsItsOwn) {
  // The dirty step runs once, in the first world. The fresh check is a function and not a stored
  // result because it is called five times, with a different world or a cleared one behind it.
  struct Case {
    std::string name;
    std::function<void()> dirty;
    std::function<bool()> fresh;
  };
  std::vector<Case> cases = {
      // Claims its slot before its first frame, which comes before the
      // others are changed.
      {"NotificationManager",
       [this] {
         // The dirty steps run in list order, so this entry must stay first: its frame passes
         // before the steps below add their components to the same world.
         Add<NotificationManager>("Notifications");
         Frame();
       },
       [] { return NotificationManager::instance() == nullptr; }},
      {"screen state", [] { UIManager::gameState = UIManager::GameState::GAME; },
       [] { return UIManager::gameState == UIManager::GameState::MENU; }},
      {"claimed model", [] { UIClaimFridge::indexFridgeUsingTemp = 3; },
       [] { return UIClaimFridge::indexFridgeUsingTemp == -1; }},
      {"rewarded placement", [] { AdsManager::rewardAdsPosition = "unlock_basket"; },
       [] { return AdsManager::rewardAdsPosition->empty(); }},
      {"interstitial placement", [] { AdsManager::forceAdsPosition = "reload_level"; },
       [] { return AdsManager::forceAdsPosition->empty(); }},
      {"GameManager", [this] { Add<GameManager>("GM"); }, [] { return GameManager::Instance() == nullptr; }},
      {"LevelManager", [this] { Add<LevelManager>("LM"); },
       [] { return LevelManager::Instance() == nullptr; }},
      {"CameraMove", [this] { Add<CameraMove>("Cam"); }, [] { return CameraMove::Instance() == nullptr; }},
      {"Tutorial", [this] { Add<Tutorial>("Tutorial"); }, [] { return Tutorial::Instance() == nullptr; }},
      {"UIManager", [this] { Add<UIManager>("UI"); }, [] { return UIManager::instance() == nullptr; }},
      {"UIIngame", [this] { Add<UIIngame>("HUD"); }, [] { return UIIngame::instance() == nullptr; }},
      {"AdsManager", [this] { Add<AdsManager>("Ads"); }, [] { return AdsManager::instance() == nullptr; }},
      {"BasketContainer", [this] { Add<BasketContainer>("Shelf"); }, [] { return !BasketContainer::I; }},
      {"pending reward", [] { AdsManager::actionRewarded = [] {}; },
       [] { return !AdsManager::actionRewarded; }},
      {"pending interstitial completion", [] { AdsManager::actionFullAds = [] {}; },
       [] { return !AdsManager::actionFullAds; }},
      {"AppOpenAdManager", [] { AppOpenAdManager::Instance(); },
       [] { return !AppOpenAdManager::instance(); }},
      {"pending app-open completion", [] { AppOpenAdManager::actionFullAds = [] {}; },
       [] { return !AppOpenAdManager::actionFullAds; }},
      {"AnalyticsManager", [this] { Add<AnalyticsManager>("Analytics"); },
       [] { return AnalyticsManager::instance() == nullptr; }},
      {"RemoteConfigControl", [this] { Add<RemoteConfigControl>("RemoteConfig"); },
       [] { return RemoteConfigControl::instance() == nullptr; }},
      {"ServiceStartup", [this] { Add<ServiceStartup>("Services"); },
       [] { return ServiceStartup::instance() == nullptr; }},
      {"AudioController", [this] { Add<AudioController>("Audio"); },
       [] { return AudioController::Instance() == nullptr; }},
  };
  // Appends a case for one event. The parameter is bound to the static member itself, so capturing
  // it by reference stays valid after this lambda returns.
  auto event = [&cases](std::string name, const auto& e) {
    cases.push_back({std::move(name), [&e] { Leave(e); }, Empty(e)});
  };
  event("GameManager::onSelectedSpecialModel", GameManager::onSelectedSpecialModel);
  event("GameManager::onValidateBasketButtonClicked", GameManager::onValidateBasketButtonClicked);
  event("GameManager::onRemovePlaceableObjectButtonClicked",
        GameManager::onRemovePlaceableObjectButtonClicked);
  event("GameManager::onActiveRemoveBonus", GameManager::onActiveRemoveBonus);
  event("GameManager::onSetRemoveState", GameManager::onSetRemoveState);
  event("GameManager::onWatchAdsToClaimReverseNum", GameManager::onWatchAdsToClaimReverseNum);
  event("GameManager::onBasketFillingStateSet", GameManager::onBasketFillingStateSet);
  event("GameManager::onBasketStartedMoving", GameManager::onBasketStartedMoving);
  event("CameraMove::OnCameraMove", CameraMove::OnCameraMove);
  event("CallbackManager::OnMoneyChanged", CallbackManager::OnMoneyChanged);
  event("CallbackManager::OnMusicChanged", CallbackManager::OnMusicChanged);
  event("CallbackManager::OnSoundChanged", CallbackManager::OnSoundChanged);
  event("CallbackManager::OnHapticChanged", CallbackManager::OnHapticChanged);
  // GameManager has an event of the same name. They are two separate events, so each needs its own
  // case, and the class prefix tells them apart in a failure message.
  event("ObjectRaycaster::onBasketStartedMoving", ObjectRaycaster::onBasketStartedMoving);
  event("ObjectRaycaster::onBasketPreparedForFilling", ObjectRaycaster::onBasketPreparedForFilling);
  event("ObjectRaycaster::onBasketBackOnShelf", ObjectRaycaster::onBasketBackOnShelf);
  event("ObjectRaycaster::onPlaceableObjectSet", ObjectRaycaster::onPlaceableObjectSet);
  event("ObjectRaycaster::onPlaceableObjectRemoved", ObjectRaycaster::onPlaceableObjectRemoved);
  event("ObjectRaycaster::onRemovingStateSet", ObjectRaycaster::onRemovingStateSet);
  event("ObjectRaycaster::onFillingStateSet", ObjectRaycaster::onFillingStateSet);
  event("ObjectRaycaster::onActiceGutChop", ObjectRaycaster::onActiceGutChop);
  event("PlaceableObjectsBasketsParent::onPlaceableObjectsBasketSelected",
        PlaceableObjectsBasketsParent::onPlaceableObjectsBasketSelected);
  event("PlaceableObjectsBasketsParent::onPlaceableObjectsBasketDeSelected",
        PlaceableObjectsBasketsParent::onPlaceableObjectsBasketDeSelected);
  event("UIShopFridge::onSelectFridge", UIShopFridge::onSelectFridge);
  event("AdsManager::actionIngameAnoyingAds", AdsManager::actionIngameAnoyingAds);

  // The changes are all made before the first check, so a step that undid an earlier one would
  // show up in the next loop.
  for (const Case& c : cases) c.dirty();
  // A check that still reads fresh here would pass in the new world without proving anything, so
  // the test stops instead of going on.
  for (const Case& c : cases) ASSERT_FALSE(c.fresh()) << c.name << " was not changed by the test";
  // Kept so that the first world's instance can be told from the second's later, when both have
  // one and a null check would not be enough.
  const GameManager* first = GameManager::Instance();
  {
    // Made while no world runs, the new world is the current one.
    engine::World second;
    for (const Case& c : cases) EXPECT_TRUE(c.fresh()) << c.name << " in a new world";
    // Its slots are free: the next manager to wake there takes its own.
    GameManager* mine = second.CreateObject("GM")->AddComponent<GameManager>();
    // No frame has run in the second world, so the slot must be taken by the time AddComponent
    // returns.
    EXPECT_EQ(GameManager::Instance(), mine);
    // From here the two worlds hold different values, GAME in the first and SETTINGS in this one,
    // and neither is the fresh value MENU. A shared or reset field would therefore fail one of the
    // reads below.
    UIManager::gameState = UIManager::GameState::SETTINGS;
    {
      // Makes the first world current until the end of this block, so the unchanged checks now
      // read its state while the second world is still alive.
      engine::World::Use use(world);
      for (const Case& c : cases) EXPECT_FALSE(c.fresh()) << c.name << " lost in the first world";
      EXPECT_EQ(GameManager::Instance(), first);
      EXPECT_EQ(UIManager::gameState, UIManager::GameState::GAME);
    }
    // Names the world to read instead of relying on the current one, and shows that the visit to
    // the first world left this value alone.
    EXPECT_EQ(UIManager::gameState.In(second), UIManager::GameState::SETTINGS);
  }
  // The second world is gone; the first has what it had.
  for (const Case& c : cases) EXPECT_FALSE(c.fresh()) << c.name << " lost in the first world";

  // Cleared, the first world is as a new one.
  world.Clear();
  // Comes after Clear, so that anything clearing the objects does to class-level state is wiped as
  // well.
  world.ClearClassState();
  for (const Case& c : cases) EXPECT_TRUE(c.fresh()) << c.name << " in a cleared world";
  // Shows that the slot can be taken again, not just that it reads as null.
  GameManager* next = Add<GameManager>("Next");
  EXPECT_EQ(GameManager::Instance(), next);
}

// A plain static field or event in a header of the game would be shared by
// every world of the process again: each one is a world's (world_state.h,
// singleton.h) or constant.
TEST(ClassLevelMembers, EveryStaticFieldOfTheGameBelongsToAWorldOrIsConstant) {
  // Captures what stands between the word static and the next semicolon, across line breaks too. A
  // function with an inline body has a brace before its semicolon and so does not match.
  const std::regex member(R"(\bstatic\s+([^;{}]*);)");
  // Matches an innermost pair of angle brackets, so nested arguments need repeated passes:
  // WorldValue<std::function<void()>> x becomes WorldValue<std::function> x, then WorldValue x.
  const std::regex templateArguments(R"(<[^<>]*>)");
  // Tested against the text after the word static. A declaration passes if it starts with const or
  // constexpr, with or without inline, or if it is an inline handle of one of the three engine
  // types; static int x; would be reported.
  const std::regex allowed(
      R"(^(inline\s+)?(constexpr|const)\s|^inline\s+engine::(WorldEvent|WorldValue|InstanceSlot)<)");
  std::vector<std::string> shared;
  int handles = 0;
  // The headers are read from the source tree when the test runs, so that tree must be present at
  // the configured path.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TIDYSHELF_SOURCE_DIR "/game")) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), member), end; it != end; ++it) {
      const std::string declaration = (*it)[1];
      // A function, once its template arguments (std::function<void()>) are out.
      std::string outer = declaration, inner;
      while ((inner = std::regex_replace(outer, templateArguments, "")) != outer) outer = inner;
      if (outer.find('(') != std::string::npos) continue;
      if (!std::regex_search(declaration, allowed)) {
        shared.push_back(entry.path().filename().string() + ": static " + declaration);
      } else if (declaration.find("engine::") != std::string::npos) {
        // Counts the accepted declarations that mention the engine namespace, which leaves out
        // plain constants.
        ++handles;
      }
    }
  }
  EXPECT_TRUE(shared.empty()) << ::testing::PrintToString(shared);
  // If the pattern stopped matching, the list of offenders would be empty and the check above
  // would pass for nothing. The floor guards against that, and new members do not break it.
  EXPECT_GE(handles, 45) << "the scan found the game's class-level members";
}

}  // namespace
}  // namespace game
