#include "tests/soak/bot.h"

#include <algorithm>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "backends/headless/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/touch_points.h"
#include "game/screens/ui_complete.h"
#include "game/screens/ui_ingame.h"
#include "game/screens/ui_lobby.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_rate.h"
#include "game/screens/ui_welcome.h"
#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_glocery_item.h"
#include "game/shops/ui_glocery_shop.h"
#include "tests/soak/invariants.h"

namespace soak {
namespace {

using game::Basket;
using game::PlaceableObject;
using Tray = game::PlaceableObjectsBasket;
using Screen = game::UIManager::GameState;
using Cycle = game::GameManager::GameState;

constexpr size_t kKeptBreaks = 20;
constexpr int kTokenPrice = 100;  // what the refill button charges
// A video plays for under two seconds here; its reward is paid a fifth of a
// second after it ends.
constexpr int kVideoFrames = 300;
constexpr int kRewardFrames = 30;

const char* ScreenName(Screen s) {
  switch (s) {
    case Screen::MENU:
      return "the lobby";
    case Screen::GAME:
      return "the game screen";
    case Screen::LEVELCOMPLETE:
      return "the level-complete screen";
    case Screen::GAMEOVER:
      return "the game-over screen";
    case Screen::SETTINGS:
      return "the settings";
    case Screen::SHOP:
      return "the shop";
  }
  return "an unknown screen";
}

class Bot {
 public:
  Bot(app::GameRuntime& runtime, const SoakOptions& options)
      : world_(runtime.world()), script_(runtime.input()), options_(options), rng_(options.seed) {
    world_.random().Seed(options.seed);
  }

  SoakReport Run() {
    // The start-up scene hands over to the game scene after a second.
    for (int i = 0; i < 600 && !(game::LevelManager::Instance() && game::UIManager::instance()); ++i) Frame();
    game::LevelManager* lm = game::LevelManager::Instance();
    if (!lm) {
      Break("the game scene never came");
      return report_;
    }
    watch_.Attach(*lm);
    const long long budget = FrameBudget(options_.levels);
    while (report_.levelsCompleted < options_.levels && report_.invariantBreaks == 0) {
      if (report_.frames > budget) {
        report_.outOfFrames = true;
        Break(fmt::format("seed {}: out of frames ({} for {} levels) with {} complete, stuck {}", options_.seed, budget,
                          options_.levels, report_.levelsCompleted, Where()));
        break;
      }
      if (levelFrames_ > options_.maxFramesPerLevel) Reset();
      Decide();
    }
    return report_;
  }

 private:
  // --- frames ---------------------------------------------------------------

  // One world frame: faults, the next scripted input, the checks.
  void Frame() {
    if (options_.ads) options_.ads->BeforeFrame();
    script_.Step(world_, options_.dt);
    ++report_.frames;
    ++levelFrames_;
    for (std::string& b : watch_.Check(world_)) Break(std::move(b));
    const game::LevelManager* lm = game::LevelManager::Instance();
    const bool complete = lm && lm->isComplete;
    if (complete && !wasComplete_) {
      ++report_.levelsCompleted;
      levelFrames_ = 0;
    }
    wasComplete_ = complete;
  }
  void Play() {
    while (!script_.Done()) Frame();
  }
  void Wait(int frames) {
    script_.Wait(frames);
    Play();
  }
  void Tap(glm::vec2 px, int hold = 0) {
    script_.Down(px).Hold(hold).Up();
    Play();
  }
  void Drag(const std::vector<glm::vec2>& points, int framesPerPoint) {
    script_.Down(points.front());
    for (size_t i = 1; i < points.size(); ++i) script_.MoveTo(points[i], framesPerPoint);
    script_.Up();
    Play();
  }
  template <typename F>
  bool WaitUntil(F done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) Frame();
    return done();
  }
  // "on level 12 (normal), on the game screen, the level-complete card shown"
  std::string Where() const {
    const game::LevelManager* lm = game::LevelManager::Instance();
    const game::UIManager* ui = game::UIManager::instance();
    std::string where = lm ? fmt::format("on level {} ({})", lm->level,
                                         lm->levelType == game::LevelManager::LevelType::Bonus     ? "bonus"
                                         : lm->levelType == game::LevelManager::LevelType::Special ? "special"
                                                                                                   : "normal")
                           : std::string("with no level");
    where += fmt::format(", on {}", ScreenName(game::UIManager::gameState));
    if (ui && ui->complete && ui->complete->activeInHierarchy()) where += ", the level-complete card shown";
    return where;
  }
  void Break(std::string what) {
    ++report_.invariantBreaks;
    if (report_.breaks.size() < kKeptBreaks) report_.breaks.push_back(fmt::format("frame {}: {}", report_.frames, what));
  }

  // --- what the bot can see -------------------------------------------------

  bool OnScreen(glm::vec2 px) const {
    const glm::vec2 size(world_.screenSize());
    return px.x >= 1.f && px.y >= 1.f && px.x < size.x - 1.f && px.y < size.y - 1.f;
  }
  // On screen and not under a widget, which would take the touch.
  bool Open(glm::vec2 px) const {
    const engine::EventSystem* events = engine::EventSystem::Of(world_);
    return OnScreen(px) && !(events && events->RaycastTopmost(px));
  }
  glm::vec2 Pixel(const glm::vec3& p) const { return game::touch::AimAt(world_, p); }
  // A button the player could press now: shown, interactable and on top.
  std::optional<glm::vec2> ButtonAt(const engine::Ref<engine::Button>& ref) const {
    const engine::Button* b = ref.get();
    if (!b || !b->IsInteractable()) return std::nullopt;
    const auto* rect = b->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const glm::vec2 px = rect->GetWorldCorners().Bounds().center();
    const engine::EventSystem* events = engine::EventSystem::Of(world_);
    const engine::Graphic* top = events ? events->RaycastTopmost(px) : nullptr;
    if (!OnScreen(px) || !top) return std::nullopt;
    for (const engine::Transform* t = &top->transform(); t; t = t->parent())
      if (t == &b->transform()) return px;
    return std::nullopt;
  }
  bool Press(const engine::Ref<engine::Button>& button) {
    const auto px = ButtonAt(button);
    if (px) Tap(*px);
    return px.has_value();
  }

  glm::vec2 AtBasket(const Basket& b) const {
    const glm::vec3 a = b.GetGridElementWorldPosition(b.GetGrid(0, 0));
    const glm::vec3 c = b.GetGridElementWorldPosition(b.GetGrid(b.width - 1, b.depth - 1));
    return Pixel(0.5f * (a + c) + b.transform().up() * (0.5f * static_cast<float>(b.height)));
  }
  // The basket's top face above a cell, where a finger sees the cell.
  glm::vec2 AtCell(const Basket& b, int x, int z) const {
    return Pixel(b.GetGridElementWorldPosition(b.GetGrid(x, z)) + b.transform().up() * static_cast<float>(b.height));
  }
  glm::vec2 AtTray(const Tray& t) const { return Pixel(t.transform().position() + t.transform().up() * 0.2f); }
  glm::vec2 AtItemTop(const PlaceableObject& item) const {
    const float top = static_cast<float>(item.GetHeight()) * item.transform().lossyScale().y - 0.05f;
    return Pixel(item.transform().position() + item.transform().up() * top);
  }

  template <typename T>
  T* Pick(const std::vector<T*>& from) {
    if (from.empty()) return nullptr;
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng_)];
  }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  // --- play -----------------------------------------------------------------

  void Decide() {
    game::UIManager* ui = game::UIManager::instance();
    game::LevelManager* lm = game::LevelManager::Instance();
    if (!ui || !lm) return Wait(10);
    if (lm != lastManager_ || newLevel_) StartLevel(*lm);
    // The screens say where the game is: the level-complete card over the
    // game screen, the lobby in the menu state.
    if (ui->complete && ui->complete->activeInHierarchy()) return Collect(*ui);
    // After a collect: the fridge offer, then the grocery shop.
    if (const game::UIClaimFridge* offer = ui->UIClaimFridge(); offer && offer->gameObject().activeInHierarchy())
      return Offer(*offer);
    if (const game::UIGloceryShop* shop = ui->UIGloceryShop(); shop && shop->gameObject().activeInHierarchy())
      return Groceries(*shop);
    if (game::UIManager::gameState == Screen::MENU) return Lobby(*ui);
    if (game::UIManager::gameState != Screen::GAME || lm->isComplete) return Wait(10);
    Puzzle(*lm);
  }

  void StartLevel(game::LevelManager& lm) {
    lastManager_ = &lm;
    newLevel_ = false;
    full_.clear();
    failures_ = 0;
    levelFrames_ = 0;
  }

  // A popup's component while the popup is on screen, else null.
  template <typename T>
  static const T* Shown(const engine::Ref<engine::GameObject>& popup) {
    const engine::GameObject* o = popup.get();
    return o && o->activeInHierarchy() ? o->GetComponent<T>() : nullptr;
  }

  void Lobby(game::UIManager& ui) {
    newLevel_ = true;
    const auto* lobby = ui.lobby ? ui.lobby->GetComponent<game::UILobby>() : nullptr;
    if (!lobby) return Wait(5);
    // The lobby's popups cover its start button: a player answers them first.
    if (const auto* welcome = Shown<game::UIWelcome>(lobby->_welcome)) {
      // The tripled claim asks for a video; the plain one is always there.
      if (Chance(0.3) && AskVideo([&] { return Press(welcome->btnClaimAds); })) return;
      if (Press(welcome->btnClaim)) return Wait(2);
    }
    if (const auto* rate = Shown<game::UIRate>(lobby->_rate)) {
      const engine::Ref<engine::Button>* answers[] = {&rate->btnNever, &rate->btnLater, &rate->btnRate};
      if (Press(*answers[std::uniform_int_distribution<size_t>(0, 2)(rng_)])) return Wait(2);
    }
    if (!Press(lobby->_btnStartGame)) Wait(5);
  }

  void Collect(game::UIManager& ui) {
    const auto* card = ui.complete ? ui.complete->GetComponent<game::UIComplete>() : nullptr;
    if (!card) return Wait(10);
    // The rewarded collect pays only through a video; without one the card
    // stays and the plain collect is pressed next.
    if (Chance(0.3) && AskVideo([&] { return Press(card->btnClaimX3); })) return;
    if (!Press(card->btnClaim)) Wait(10);
  }

  // The button on an object of the popup (its path below the popup).
  engine::Ref<engine::Button> ButtonOf(const engine::Component& popup, const std::string& below) const {
    const engine::GameObject* o = world_.FindByPath(popup.gameObject().name() + "/" + below);
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }
  static engine::Ref<engine::Button> ButtonOf(const engine::Ref<engine::GameObject>& o) {
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }

  // The free first offer is claimed; a paid one asks for its video now and
  // then and is declined once it can be.
  void Offer(const game::UIClaimFridge& offer) {
    const bool paid = offer._iconAds && offer._iconAds->activeSelf();
    if (!paid && Press(ButtonOf(offer, "Card/Claim"))) return Wait(2);
    if (paid && Chance(0.1) && AskVideo([&] { return Press(ButtonOf(offer, "Card/Claim")); })) return;
    if (!Press(ButtonOf(offer._btnNoThanks))) Wait(10);
  }

  // A toy is bought now and then when the coins allow; else the shop closes.
  void Groceries(const game::UIGloceryShop& shop) {
    for (const auto& entry : shop._uIGloceryItems)
      if (entry && Chance(0.3) && Press(ButtonOf(entry->_btnBuy))) return Wait(2);
    if (!Press(ButtonOf(shop, "Card/Close"))) Wait(10);
  }

  // A level the bot cannot finish starts again through the HUD's reset;
  // stuck anywhere else, the game itself is at fault.
  void Reset() {
    ++report_.levelsReset;
    levelFrames_ = 0;
    const game::UIIngame* hud = game::UIIngame::instance();
    if (game::UIManager::IsGame() && hud && Press(hud->btnReset)) return;
    Break(fmt::format("seed {}: stuck for {} frames {} with no reset to press", options_.seed,
                      options_.maxFramesPerLevel, Where()));
  }

  void Puzzle(game::LevelManager& lm) {
    game::GameManager* gm = game::GameManager::Instance();
    auto* rc = world_.FindObjectOfType<game::ObjectRaycaster>();
    if (!gm || !rc) return Wait(5);
    const bool bonus = lm.levelType == game::LevelManager::LevelType::Bonus;
    if (!bonus && gm->gameState == Cycle::BasketMoving) return Wait(3);
    if (!bonus && gm->gameState == Cycle::WaitingForBasket) return ChooseBasket(*gm);
    Basket* basket = bonus ? PickBonusBasket() : rc->currentBasket.get();
    if (!basket) return bonus ? Reset() : Wait(3);
    const game::UIIngame* hud = game::UIIngame::instance();
    if (hud && gm->numRemoveObject < 1 && Chance(0.3)) {
      // Out of tokens the refills show (over the shelf, too): one for coins
      // when there are enough, else a video.
      if (gm->Money() >= kTokenPrice && Press(hud->btnBuyNumReverse)) return;
      if (Chance(0.1) && AskVideo([&] { return Press(hud->btnBonusNumReverse); })) return;
    }
    if (Chance(0.03) && gm->numRemoveObject > 0 && basket->HavePlaceableObject() && hud && RemoveOne(*hud, *basket))
      return;
    if (!bonus && Chance(0.02)) return Validate(*gm);
    Place(*rc, *gm, *basket, bonus);
  }

  std::vector<Basket*> Baskets() { return world_.FindObjectsOfType<Basket>(); }

  // Where a finger can reach the basket: the middle of its opening, or else
  // the top face above one of its cells (a button may cover the middle).
  std::optional<glm::vec2> Reach(const Basket& b) const {
    if (Open(AtBasket(b))) return AtBasket(b);
    for (int x = 0; x < b.width; ++x)
      for (int z = 0; z < b.depth; ++z)
        if (Open(AtCell(b, x, z))) return AtCell(b, x, z);
    return std::nullopt;
  }

  void ChooseBasket(game::GameManager& gm) {
    std::vector<Basket*> open, locked;
    for (Basket* b : Baskets()) {
      if (!Reach(*b)) continue;
      (b->IsLock() ? locked : open).push_back(b);
    }
    // A locked basket opens for a video.
    if (Basket* l = Chance(0.05) ? Pick(locked) : nullptr) {
      AskVideo([&] {
        Tap(*Reach(*l), 2);
        return true;
      });
      return;
    }
    std::vector<Basket*> candidates;
    for (Basket* b : open)
      if (!full_.count(b)) candidates.push_back(b);
    Basket* chosen = Pick(candidates);
    if (!chosen) return Reset();  // every open basket refused the next item
    Tap(*Reach(*chosen), 2);
    WaitUntil([&] { return gm.gameState != Cycle::WaitingForBasket; }, 10);
    WaitUntil([&] { return gm.gameState == Cycle::FillingBasket; }, 60);
  }

  Basket* PickBonusBasket() {
    std::vector<Basket*> candidates;
    for (Basket* b : Baskets())
      if (!b->IsLock() && !full_.count(b)) candidates.push_back(b);
    return Pick(candidates);
  }

  void Validate(game::GameManager& gm) {
    const game::UIIngame* hud = game::UIIngame::instance();
    if (!hud || !Press(hud->btnConfirm)) return Wait(3);
    WaitUntil([&] { return gm.gameState == Cycle::WaitingForBasket; }, 60);
  }

  // Scrolls the tray row (swipes low on the screen) until `t` is in view.
  bool BringIntoView(const Tray& t) {
    const glm::vec2 screen(world_.screenSize());
    for (int i = 0; i < 6; ++i) {
      const glm::vec2 px = AtTray(t);
      if (px.x > 60.f && px.x < screen.x - 60.f) return true;
      // The row follows the finger: a tray off to the left comes in with a
      // swipe to the right. Swiped along the row itself, clear of the HUD.
      const float y = px.y;
      if (px.x <= 60.f)
        Drag({{screen.x * 0.2f, y}, {screen.x * 0.8f, y}}, 12);
      else
        Drag({{screen.x * 0.8f, y}, {screen.x * 0.2f, y}}, 12);
      Wait(30);
    }
    return false;
  }

  void SelectTray() {
    std::vector<Tray*> withItems;
    for (Tray* t : world_.FindObjectsOfType<Tray>())
      if (t->GetPlaceableObject()) withItems.push_back(t);
    Tray* t = Pick(withItems);
    if (!t) return Wait(5);
    if (BringIntoView(*t) && Open(AtTray(*t))) Tap(AtTray(*t));
    else Wait(2);
  }

  void Place(game::ObjectRaycaster& rc, game::GameManager& gm, Basket& basket, bool bonus) {
    Tray* tray = rc.currentPlaceableObjectsBasket.get();
    PlaceableObject* item = tray ? tray->GetPlaceableObject() : nullptr;
    if (!item || rc.placingState != game::PlacingState::Filling) return SelectTray();
    // Cells the finger can reach, lowest first; equal heights from a corner
    // (which packs tightly) or, now and then, in random order.
    std::vector<std::pair<int, glm::ivec2>> cells;
    for (int x = 0; x < basket.width; ++x)
      for (int z = 0; z < basket.depth; ++z)
        if (Open(AtCell(basket, x, z))) cells.push_back({basket.GetGrid(x, z).height, {x, z}});
    if (Chance(0.3)) std::shuffle(cells.begin(), cells.end(), rng_);
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (cells.empty()) return GiveUp(gm, basket, bonus);
    if (Chance(0.25)) {
      // A stroke over a few cells anywhere.
      std::vector<glm::vec2> points;
      const int n = std::uniform_int_distribution<int>(2, 5)(rng_);
      for (int i = 0; i < n; ++i) {
        const glm::ivec2 c = cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(rng_)].second;
        points.push_back(AtCell(basket, c.x, c.y));
      }
      Drag(points, 2);
    } else {
      for (size_t i = 0; i < cells.size() && i < 6 && !item->IsSet(); ++i)
        Tap(AtCell(basket, cells[i].second.x, cells[i].second.y), 1);
    }
    if (item->IsSet()) {
      ++report_.placements;
      failures_ = 0;
      full_.clear();  // room elsewhere may suit the next item
      return;
    }
    if (++failures_ >= 3) GiveUp(gm, basket, bonus);
  }

  // The next item will not go in: on to another basket.
  void GiveUp(game::GameManager& gm, Basket& basket, bool bonus) {
    full_.insert(&basket);
    failures_ = 0;
    if (!bonus) Validate(gm);
  }

  // --- videos ---------------------------------------------------------------

  // What a video may pay: the fridge offer pays by closing, claimed (the
  // bot presses nothing else while a video runs).
  struct Purse {
    int coins = 0, tokens = 0, locked = 0;
    bool offer = false;
  };
  Purse Count() {
    Purse p;
    if (const game::UIManager* ui = game::UIManager::instance()) {
      const game::UIClaimFridge* offer = ui->UIClaimFridge();
      p.offer = offer && offer->gameObject().activeInHierarchy();
    }
    if (game::GameManager* gm = game::GameManager::Instance()) {
      p.coins = gm->Money();
      p.tokens = gm->numRemoveObject;
    }
    for (const Basket* b : Baskets()) p.locked += b->IsLock();
    return p;
  }

  // Asks for a rewarded video through `press` (false: nothing to press),
  // waits until the video and its reward are over, and checks that it paid if
  // and only if it ran to its reward.
  template <typename F>
  bool AskVideo(F press) {
    FaultingAds* ads = options_.ads;
    const FaultingAds::Counts was = ads ? ads->counts() : FaultingAds::Counts{};
    const Purse before = Count();
    if (!press()) return false;
    // As at the touch's last frame, where the click came: the service may
    // have come or gone while the finger was down.
    const bool present = ads && ads->present();
    if (ads) WaitUntil([ads] { return !ads->showing(); }, kVideoFrames);
    Wait(kRewardFrames);
    const FaultingAds::Counts now = ads ? ads->counts() : FaultingAds::Counts{};
    const Purse after = Count();
    VideoCounts& v = report_.videos;
    ++v.asked;
    // Why a video must not pay, if it must not.
    const auto unpaid = [](int& count, const char* why) {
      ++count;
      return why;
    };
    const char* why = now.rewardedShows == was.rewardedShows
                          ? (present ? unpaid(v.noneReady, "none was ready") : unpaid(v.absent, "there was no service"))
                      : now.rewardedShowsFailed > was.rewardedShowsFailed ? unpaid(v.failed, "it failed to show")
                      : now.rewardedClosedEarly > was.rewardedClosedEarly
                          ? unpaid(v.closedEarly, "it was closed before its reward")
                          : nullptr;
    if (!why) ++v.paid;
    const bool gained = after.coins > before.coins || after.tokens > before.tokens ||
                        after.locked < before.locked || (before.offer && !after.offer);
    if (why && gained)
      Break(fmt::format("a video paid although {} ({}): coins {} -> {}, remove tokens {} -> {}, locked baskets {} -> "
                        "{}, fridge offer {} -> {}",
                        why, Where(), before.coins, after.coins, before.tokens, after.tokens, before.locked,
                        after.locked, before.offer ? "shown" : "not shown", after.offer ? "shown" : "not shown"));
    if (!why && !gained) Break(fmt::format("a video that ran to its reward paid nothing {}", Where()));
    return true;
  }

  bool RemoveOne(const game::UIIngame& hud, Basket& basket) {
    // Items on top of their stacks, which the finger can reach.
    std::vector<PlaceableObject*> removable;
    if (engine::GameObject* holder = basket.GetPlaceableObjectsParent())
      for (int i = 0; i < holder->transform().childCount(); ++i) {
        auto* item = holder->transform().GetChild(i)->gameObject().GetComponent<PlaceableObject>();
        if (!item || !item->IsSet()) continue;
        bool top = true;
        for (const auto& column : *item->GetAssociatedGridElement())
          for (const game::GridPtr& cell : column) top = top && cell->height == item->GetCurrentYInBastket();
        if (top && Open(AtItemTop(*item))) removable.push_back(item);
      }
    PlaceableObject* item = Pick(removable);
    if (!item || !Press(hud.btnReverse)) return false;
    Wait(2);
    Tap(AtItemTop(*item), 1);
    if (!item->IsSet()) ++report_.removals;
    return true;
  }

  engine::World& world_;
  backends::headless::ScriptedInput script_;
  SoakOptions options_;
  std::mt19937 rng_;
  PuzzleWatch watch_;
  SoakReport report_;
  const game::LevelManager* lastManager_ = nullptr;
  bool newLevel_ = true;
  bool wasComplete_ = false;
  int levelFrames_ = 0;
  int failures_ = 0;
  std::set<const Basket*> full_;  // baskets that refused the next item
};

}  // namespace

SoakReport RunSoak(app::GameRuntime& runtime, const SoakOptions& options) {
  return Bot(runtime, options).Run();
}

}  // namespace soak
