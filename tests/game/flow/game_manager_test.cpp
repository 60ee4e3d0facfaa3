// The wallet, remove tokens, switches and basket-cycle state of GameManager.
#include "game/flow/game_manager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "game/core/utils.h"
#include "game/flow/callback_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/object_raycaster.h"
#include "tests/game/fixture/game_fixture.h"

namespace game {
namespace {

using State = GameManager::GameState;

// Shared base for the tests in this file. Its recorder writes the stored token count into each
// token event's text at the moment the event is raised, so one comparison of the list checks both
// the order of events and whether the store was written before or after them.
class GameManagerTest : public testing::GameFixture {
 protected:
  // Records every wallet and token event, in order, as text.
  void RecordEvents() {
    Listen(CallbackManager::OnMoneyChanged,
           [this](int v) { events.push_back("money " + std::to_string(v)); });
    Listen(GameManager::onSetRemoveState, [this] { events.push_back("setRemove " + StoredTokens()); });
    Listen(GameManager::onActiveRemoveBonus, [this] { events.push_back("activeBonus " + StoredTokens()); });
    Listen(GameManager::onWatchAdsToClaimReverseNum,
           [this] { events.push_back("refilled " + StoredTokens()); });
  }
  // The stored token count at the moment of the call, "-" when absent.
  std::string StoredTokens() const {
    // An absent key stays distinct from a stored 0. A handler that runs before the first write on
    // a fresh install therefore records "-", not the default count held in memory.
    return save.Exists(GameManager::key_remove) ? std::to_string(save.LoadInt(GameManager::key_remove)) : "-";
  }
  // Filled only after RecordEvents is called. Tests compare the whole list, so an extra, missing
  // or reordered event fails them.
  std::vector<std::string> events;
};

// The order of the checks matters: reading the balance has a side effect on the store, while
// reading the tokens and switches has none that is expected here.
TEST_F(GameManagerTest, FreshInstallDefaults) {
  auto* gm = Add<GameManager>("GM");
  EXPECT_EQ(gm->GetGameState(), State::None);
  EXPECT_EQ(gm->NumRemoveObject(), 5);
  EXPECT_FALSE(save.Exists(GameManager::key_remove)) << "the token default is not written back";
  EXPECT_TRUE(gm->IsSoundOn());
  EXPECT_TRUE(gm->IsMusicOn());
  EXPECT_TRUE(gm->IsHapticOn());

  // Must come before the first Money() call, which creates the key.
  EXPECT_FALSE(save.Exists(Utils::KEY_MONEY));
  EXPECT_EQ(gm->Money(), 0);
  ASSERT_TRUE(save.Exists(Utils::KEY_MONEY)) << "the first read writes the zero balance";
  EXPECT_EQ(save.LoadInt(Utils::KEY_MONEY), 0);

  // The manager stays in None after it is added; its first frame moves it to WaitingForBasket.
  Frame();
  EXPECT_EQ(gm->GetGameState(), State::WaitingForBasket);
}

// The values are saved before the manager is added and read back without a frame in between, so
// loading happens while the component is being added. Music has no stored value and keeps its
// default of on, and a stored token count of 0 is kept, not replaced by the default of 5.
TEST_F(GameManagerTest, StoredValuesLoadOnWake) {
  save.SaveBool(Utils::KEY_SOUND, false);
  save.SaveBool(Utils::KEY_HAPTIC, false);
  save.SaveInt(GameManager::key_remove, 0);
  auto* gm = Add<GameManager>("GM");
  EXPECT_FALSE(gm->IsSoundOn());
  EXPECT_TRUE(gm->IsMusicOn());
  EXPECT_FALSE(gm->IsHapticOn());
  EXPECT_EQ(gm->NumRemoveObject(), 0);
}

// The first Money() call caches the balance. The later 999 in the store is ignored, so code that
// changes the balance has to go through the manager.
TEST_F(GameManagerTest, BalanceIsReadFromTheStoreOnce) {
  save.SaveInt(Utils::KEY_MONEY, 50);
  auto* gm = Add<GameManager>("GM");
  EXPECT_EQ(gm->Money(), 50);
  save.SaveInt(Utils::KEY_MONEY, 999);  // another writer
  EXPECT_EQ(gm->Money(), 50);
}

// One wallet operation with its full outcome. The expected balance and the expected stored value
// are separate because they can differ: a stored -40 reads as 0 but stays -40 in the store.
struct WalletCase {
  const char* name;
  int balance;
  // A plain function pointer, so the lambdas in the table cannot capture anything; the manager and
  // the result slot are passed in instead.
  void (*act)(GameManager&, bool& result);
  bool expectedResult;
  int expectedBalance;
  std::vector<std::string> expectedEvents;
  int expectedStored;  // the stored balance afterwards
  friend void PrintTo(const WalletCase& c, std::ostream* os) { *os << c.name; }
};

class WalletTest : public GameManagerTest, public ::testing::WithParamInterface<WalletCase> {};

// The starting balance is stored before the manager exists, and recording begins after it is
// added, so the list holds only what the operation and the reads after it raise.
TEST_P(WalletTest, ChangesBalanceEventAndStore) {
  const WalletCase& c = GetParam();
  save.SaveInt(Utils::KEY_MONEY, c.balance);
  auto* gm = Add<GameManager>("GM");
  RecordEvents();
  // Cases that ignore the result leave it true, which is why they expect true. Only the MinusMoney
  // cases overwrite it.
  bool result = true;
  c.act(*gm, result);
  EXPECT_EQ(result, c.expectedResult);
  EXPECT_EQ(gm->Money(), c.expectedBalance);
  EXPECT_EQ(events, c.expectedEvents);
  EXPECT_EQ(save.LoadInt(Utils::KEY_MONEY), c.expectedStored);
}

// The rows sit on the edges of the range. For example, 2147483600 + 100 would be 2147483700, which
// is 53 above the largest int, so the balance stops at 2147483647. A payment at the limit still
// raises the money event although the balance does not change, whereas adding zero or a negative
// amount raises none.
INSTANTIATE_TEST_SUITE_P(
    GameManager, WalletTest,
    ::testing::Values(
        WalletCase{"AddZeroDoesNothing", 7, [](GameManager& g, bool&) { g.AddMoney(0); }, true, 7, {}, 7},
        WalletCase{
            "AddPositive", 7, [](GameManager& g, bool&) { g.AddMoney(100); }, true, 107, {"money 107"}, 107},
        // A negative payment would spend coins past MinusMoney's check.
        WalletCase{"AddNegativeIsRefused", 7, [](GameManager& g, bool&) { g.AddMoney(-10); }, true, 7, {}, 7},
        WalletCase{"AddSaturatesAtTheLargestBalance",
                   2'147'483'600,
                   [](GameManager& g, bool&) { g.AddMoney(100); },
                   true,
                   2'147'483'647,
                   {"money 2147483647"},
                   2'147'483'647},
        WalletCase{"MinusExactBalance",
                   300,
                   [](GameManager& g, bool& r) { r = g.MinusMoney(300); },
                   true,
                   0,
                   {"money 0"},
                   0},
        WalletCase{"MinusOneShort",
                   299,
                   [](GameManager& g, bool& r) { r = g.MinusMoney(300); },
                   false,
                   299,
                   {},
                   299},
        WalletCase{
            "SetMoneyWrites", 1, [](GameManager& g, bool&) { g.SetMoney(42); }, true, 42, {"money 42"}, 42},
        // Near the limits the wallet saturates; it never wraps nor goes below 0.
        WalletCase{"CollectAtTheLimitStaysThere",
                   2147483647,
                   [](GameManager& g, bool&) { g.AddMoney(100); },
                   true,
                   2147483647,
                   {"money 2147483647"},
                   2147483647},
        // The most negative payment is refused, the largest then paid whole.
        WalletCase{"AddingTheMostFromTheMostNegative",
                   0,
                   [](GameManager& g, bool&) {
                     // Written as a subtraction because 2147483648 does not fit an int, so its
                     // negated literal would have a wider type. This call is refused without an
                     // event, and the balance is still 0 when the next one adds the largest int,
                     // which then fits exactly.
                     g.AddMoney(-2147483647 - 1);
                     g.AddMoney(2147483647);
                   },
                   true,
                   2147483647,
                   {"money 2147483647"},
                   2147483647},
        WalletCase{"MinusANegativeAmountIsRefused",
                   5,
                   [](GameManager& g, bool& r) { r = g.MinusMoney(-2147483647 - 1); },
                   false,
                   5,
                   {},
                   5},
        WalletCase{
            "SetNegativeIsZero", 5, [](GameManager& g, bool&) { g.SetMoney(-40); }, true, 0, {"money 0"}, 0},
        WalletCase{"StoredNegativeReadsAsZero", -40, [](GameManager&, bool&) {}, true, 0, {}, -40}),
    [](const auto& info) { return std::string(info.param.name); });

// Walks the token count along both ends of its range in one manager, so each step depends on the
// count and the balance left by the one before.
TEST_F(GameManagerTest, TokensSaturateAndANegativeStoredCountReadsAsZero) {
  save.SaveInt(GameManager::key_remove, -3);
  // The capture has to exist before the manager is added, because the error line is logged while
  // the stored count is loaded.
  engine::LogCapture capture;
  auto* gm = Add<GameManager>("GM");
  EXPECT_EQ(gm->NumRemoveObject(), 0);
  EXPECT_TRUE(capture.Contains("\"keyRemove\" is -3, below 0; read as 0"));
  gm->OnRemove();  // no token to spend: still 0
  EXPECT_EQ(gm->NumRemoveObject(), 0);
  // Set directly to one below the largest int, so the first successful purchase reaches the limit
  // and the second would overflow if the count did not saturate.
  gm->numRemoveObject = 2147483646;
  gm->WatchAsToClaimRemoveBonus();  // no ads: nothing
  gm->BuyRemoveBonus();             // no coins: nothing
  EXPECT_EQ(gm->NumRemoveObject(), 2147483646);
  // A purchase costs 100 coins, so 1000 covers both and the balance cannot be what stops the
  // second one from raising the count.
  gm->SetMoney(1000);
  gm->BuyRemoveBonus();
  gm->BuyRemoveBonus();
  EXPECT_EQ(gm->NumRemoveObject(), 2147483647);
  EXPECT_EQ(save.LoadInt(GameManager::key_remove), 2147483647);
}

// SetMoney raises its event before it writes the store, and it writes the field, not its argument.
// Here 10 is set, the handler changes the field to 11, and 11 is stored. Writing the argument, or
// writing before the event, would store 10.
TEST_F(GameManagerTest, MoneyStoresTheValueAHandlerLeft) {
  auto* gm = Add<GameManager>("GM");
  Listen(CallbackManager::OnMoneyChanged, [gm](int v) {
    if (v == 10) gm->_money = 11;
  });
  gm->SetMoney(10);
  EXPECT_EQ(save.LoadInt(Utils::KEY_MONEY), 11);
}

// Balance before the purchase, then the balance, token count and events after it. The token count
// always starts at 0.
struct BuyCase {
  int balance;
  int expectedBalance;
  int expectedTokens;
  std::vector<std::string> expectedEvents;
  friend void PrintTo(const BuyCase& c, std::ostream* os) { *os << "balance " << c.balance; }
};

class BuyRemoveBonusTest : public GameManagerTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyRemoveBonusTest, OneTokenForHundredCoins) {
  const BuyCase& c = GetParam();
  save.SaveInt(Utils::KEY_MONEY, c.balance);
  // Without a stored 0 the manager would start with the default of 5 tokens and the expected
  // counts would be off by 5.
  save.SaveInt(GameManager::key_remove, 0);
  auto* gm = Add<GameManager>("GM");
  RecordEvents();
  gm->BuyRemoveBonus();
  EXPECT_EQ(gm->Money(), c.expectedBalance);
  EXPECT_EQ(gm->NumRemoveObject(), c.expectedTokens);
  EXPECT_EQ(save.LoadInt(GameManager::key_remove), c.expectedTokens);
  EXPECT_EQ(events, c.expectedEvents);
}

// The two rows lie on either side of the price: 99 coins change nothing and raise nothing, while
// 100 coins leave 0 and give one token.
INSTANTIATE_TEST_SUITE_P(
    GameManager, BuyRemoveBonusTest,
    ::testing::Values(BuyCase{99, 99, 0, {}},
                      // The balance event comes first; the token is stored before the refill event.
                      BuyCase{100, 0, 1, {"money 0", "refilled 1"}}),
    [](const auto& info) { return "Balance" + std::to_string(info.param.balance); });

// The recorded counts show where the write falls: the store still holds 1 when the first event is
// raised and already holds 0 when the second one is.
TEST_F(GameManagerTest, OnRemoveLastTokenRaisesUsedThenRanOutWithStoreWriteBetween) {
  save.SaveInt(GameManager::key_remove, 1);
  auto* gm = Add<GameManager>("GM");
  RecordEvents();
  gm->OnRemove();
  EXPECT_EQ(gm->NumRemoveObject(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"setRemove 1", "activeBonus 0"}));
}

// Nothing is stored at the start, so the first event records "-"; the default 5 then becomes 4 and
// is written. The second event is absent because tokens remain.
TEST_F(GameManagerTest, OnRemoveWithTokensLeftDoesNotOfferRefills) {
  auto* gm = Add<GameManager>("GM");
  RecordEvents();
  gm->OnRemove();
  EXPECT_EQ(gm->NumRemoveObject(), 4);
  EXPECT_EQ(events, (std::vector<std::string>{"setRemove -"}));
  EXPECT_EQ(save.LoadInt(GameManager::key_remove), 4);
}

// The press raises the click event only while a token is held. OnRemove uses up the single token
// between the two presses, so the second press leaves the counter at 1.
TEST_F(GameManagerTest, RemoveButtonNeedsAToken) {
  save.SaveInt(GameManager::key_remove, 1);
  auto* gm = Add<GameManager>("GM");
  int clicks = 0;
  Listen(GameManager::onRemovePlaceableObjectButtonClicked, [&] { ++clicks; });
  gm->RemovePlaceableObjectButtonCallback();
  EXPECT_EQ(clicks, 1);
  gm->OnRemove();
  gm->RemovePlaceableObjectButtonCallback();
  EXPECT_EQ(clicks, 1);
}

TEST_F(GameManagerTest, AdRefillWithoutAdsManagerGrantsNothing) {
  save.SaveInt(GameManager::key_remove, 0);
  auto* gm = Add<GameManager>("GM");
  RecordEvents();
  // Starts after the manager is added, so the count of exactly one error covers the refill call
  // alone.
  engine::LogCapture log;
  gm->WatchAsToClaimRemoveBonus();
  EXPECT_EQ(gm->NumRemoveObject(), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log.Contains("get_reverse_item"));
  EXPECT_EQ(log.errors().size(), 1u);
}

// Holds pointers to one switch's event, toggle and getter, so a single test body can cover every
// switch. The key, event and both methods in a row must belong to the same switch.
struct SwitchCase {
  const char* name;
  std::string_view key;
  const engine::WorldEvent<bool>* event;
  bool (GameManager::*toggle)();
  bool (GameManager::*read)() const;
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class SwitchTest : public GameManagerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, ToggleTwiceRestoresWritesAndRaisesTwice) {
  const SwitchCase& c = GetParam();
  auto* gm = Add<GameManager>("GM");
  // Each entry pairs the raised value with the stored one. "0/0" and "1/1" mean the store is
  // written before the event, the reverse of the wallet's order; an event raised first would see
  // the old stored value.
  std::vector<std::string> seen;  // raised value and the stored one at that moment
  Listen(*c.event,
         [&](bool v) { seen.push_back(std::to_string(v) + "/" + std::to_string(save.LoadBool(c.key))); });

  // Switches start on when nothing is stored, so the first toggle turns this one off. The return
  // value is the new state, not the previous one.
  EXPECT_FALSE((gm->*c.toggle)());
  EXPECT_FALSE((gm->*c.read)());
  EXPECT_FALSE(save.LoadBool(c.key));
  EXPECT_TRUE((gm->*c.toggle)());
  EXPECT_TRUE((gm->*c.read)());
  EXPECT_TRUE(save.LoadBool(c.key));
  EXPECT_EQ(seen, (std::vector<std::string>{"0/0", "1/1"}));
}

INSTANTIATE_TEST_SUITE_P(
    GameManager, SwitchTest,
    ::testing::Values(SwitchCase{"Sound", Utils::KEY_SOUND, &CallbackManager::OnSoundChanged,
                                 &GameManager::TurnOnOffSound, &GameManager::IsSoundOn},
                      SwitchCase{"Music", Utils::KEY_MUSIC, &CallbackManager::OnMusicChanged,
                                 &GameManager::TurnOnOffMusic, &GameManager::IsMusicOn},
                      SwitchCase{"Haptic", Utils::KEY_HAPTIC, &CallbackManager::OnHapticChanged,
                                 &GameManager::TurnOnOffHaptic, &GameManager::IsHapticOn}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the balance, these choices are not cached: the same manager sees values saved after its
// earlier reads. With nothing stored, the toy list is empty and the fridge is 0, and reading the
// toys does not create their key.
TEST_F(GameManagerTest, DecorationReadsFollowTheStore) {
  auto* gm = Add<GameManager>("GM");
  std::vector<int> toys = gm->GetToyUsing();
  EXPECT_TRUE(toys.empty());
  toys.push_back(3);
  EXPECT_TRUE(gm->GetToyUsing().empty()) << "the returned list is a fresh copy";
  EXPECT_FALSE(save.Exists(Utils::KEY_SHOP_TOY_CHOOSE));
  EXPECT_EQ(gm->GetFridgeUsing(), 0);

  save.SaveIntList(Utils::KEY_SHOP_TOY_CHOOSE, {2, 5});
  save.SaveInt(Utils::KEY_SHOP_FRIDGE_CHOOSE, 4);
  EXPECT_EQ(gm->GetToyUsing(), (std::vector<int>{2, 5}));
  EXPECT_EQ(gm->GetFridgeUsing(), 4);
}

TEST_F(GameManagerTest, HapticPulsesThroughThePlatform) {
  auto* gm = Add<GameManager>("GM");
  gm->Haptic();
  gm->Haptic();
  EXPECT_EQ(haptics.mediumImpacts(), 2);
  // Cleared while the manager is already alive, so the pulse must look at the platform's current
  // pointer. The fixture's own counter can still be read and has to stay at 2.
  platform.haptics = nullptr;
  gm->Haptic();  // no haptics: nothing happens
  EXPECT_EQ(haptics.mediumImpacts(), 2);
}

// A pulse requested while the switch is off is dropped, not kept for later: after switching back
// on, one more request gives a count of 1, not 2.
TEST_F(GameManagerTest, HapticSwitchOffSilencesEveryPulse) {
  auto* gm = Add<GameManager>("GM");
  gm->TurnOnOffHaptic();
  gm->Haptic();
  EXPECT_EQ(haptics.mediumImpacts(), 0);
  gm->TurnOnOffHaptic();
  gm->Haptic();
  EXPECT_EQ(haptics.mediumImpacts(), 1);
}

// The stored switch must already apply to the first pulse, without any toggle or frame before it.
TEST_F(GameManagerTest, HapticSwitchStoredOffIsSilentFromTheStart) {
  save.SaveBool(Utils::KEY_HAPTIC, false);
  auto* gm = Add<GameManager>("GM");
  gm->Haptic();
  EXPECT_EQ(haptics.mediumImpacts(), 0);
}

TEST_F(GameManagerTest, SecondGameManagerDestroysItsOwnObject) {
  auto* first = Add<GameManager>("GM1");
  // A Ref turns false once its object is destroyed, so it can be tested after the frame, when a
  // raw pointer would dangle. The first manager is still the instance even before the duplicate is
  // gone.
  engine::Ref<engine::GameObject> second = &Add<GameManager>("GM2")->gameObject();
  EXPECT_EQ(GameManager::Instance(), first);
  Frame();
  EXPECT_FALSE(second) << "the duplicate's object is gone after the frame";
  EXPECT_EQ(GameManager::Instance(), first);
}

// The controller's events are static, so the test raises them without creating a controller. The
// two counters check that the manager passes the moving and filling steps on through its own
// events, once each.
TEST_F(GameManagerTest, FollowsTheControllerAndTheLevelManager) {
  auto* lm = Add<LevelManager>("LM");
  auto* gm = Add<GameManager>("GM");
  Frame();
  int moving = 0, filling = 0;
  Listen(GameManager::onBasketStartedMoving, [&] { ++moving; });
  Listen(GameManager::onBasketFillingStateSet, [&] { ++filling; });

  ObjectRaycaster::onBasketStartedMoving.Raise();
  EXPECT_EQ(gm->GetGameState(), State::BasketMoving);
  ObjectRaycaster::onBasketPreparedForFilling.Raise();
  EXPECT_EQ(gm->GetGameState(), State::FillingBasket);
  ObjectRaycaster::onBasketBackOnShelf.Raise();
  EXPECT_EQ(gm->GetGameState(), State::WaitingForBasket);
  EXPECT_EQ(moving, 1);
  EXPECT_EQ(filling, 1);

  // The manager is already in WaitingForBasket here. Moving it to another state first makes the
  // next-level event's reset visible; otherwise the check would pass even if the event were
  // ignored.
  gm->SetFillingBasketState();
  lm->onNextLevel.Raise();
  EXPECT_EQ(gm->GetGameState(), State::WaitingForBasket);

  // Once destroyed, the controller's events no longer reach it.
  world.DestroyImmediate(&gm->gameObject());
  // Both events outlive the manager, one being static and the other belonging to the level manager
  // that is still alive. A handler left behind would run on a destroyed object at the next raise.
  EXPECT_FALSE(ObjectRaycaster::onBasketStartedMoving.HasSubscribers());
  EXPECT_FALSE(lm->onNextLevel.HasSubscribers());
}

}  // namespace
}  // namespace game
