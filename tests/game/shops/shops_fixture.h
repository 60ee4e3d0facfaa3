// The shops in a small world: the game and level managers, the screen
// manager holding the offer popups, an audio player whose `button` sounds can
// be counted, and every outside service scripted (the ads facade initialized,
// a video ready only when a test says so).
//
//   class MyTest : public game::testing::ShopsFixture {};
//   TEST_F(MyTest, X) { UIShopToy* shop = BuildToyShop(); Open(shop); Press(shop->btnBuy); ... }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/placeable_object.h"
#include "game/screens/ui_manager.h"
#include "game/services/audio_controller.h"
#include "game/shops/shelf_pewview.h"
#include "game/shops/toy_pew_view.h"
#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_glocery_item.h"
#include "game/shops/ui_glocery_shop.h"
#include "game/shops/ui_shop_fridge.h"
#include "game/shops/ui_shop_toy.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {

class ShopsFixture : public ServicesFixture {
 protected:
  static constexpr int kModels = 9;

  ShopsFixture() {
    gm = Add<GameManager>("GM");
    lm = Add<LevelManager>("LM");
    audio = Build<AudioController>("Audio", [](AudioController& a) {
      for (int k = 0; k < 8; ++k)
        a.soundNews.push_back(Sound{8, std::make_shared<const engine::AudioClip>("effect", 10.f), {}});
    });
    AddInitializedAds();
    Frame();
  }

  // The `button` sounds started since the fixture was made (up to 8).
  int ButtonSounds() const {
    int n = 0;
    for (const Sound& s : audio->listSounds[static_cast<size_t>(SoundKind::button)])
      n += s.source && s.source->isPlaying();
    return n;
  }

  engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    return world.CreateObjectForBuild(name, &parent->transform());
  }
  engine::Button* ButtonUnder(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* o = Child(parent, name);
    o->AddComponent<engine::RectTransform>();
    return o->AddComponent<engine::Button>();
  }

  // A shop panel, inactive as the scene holds it, with its unlock and close
  // buttons and nine choose buttons on a grid, each with a picture and a lock
  // (and, in the toy shop, a frame); `preview` gets one model per number.
  template <typename Shop>
  Shop* BuildPanel(const std::string& name, std::vector<engine::Ref<engine::GameObject>>& previewModels,
                   engine::GameObject*& previewObject,
                   std::vector<engine::Ref<engine::GameObject>>* borders) {
    engine::GameObject* root = world.CreateObjectForBuild(name);
    Shop* shop = root->template AddComponent<Shop>();
    shop->btnWatchAds = ButtonUnder(root, "WatchAds");
    shop->btnBuy = ButtonUnder(root, "Buy");
    shop->btnClose = ButtonUnder(root, "Close");
    engine::GameObject* caption = Child(root, "Caption");
    shop->txtAds = caption->AddComponent<engine::Text>();
    previewObject = Child(root, "Preview");
    for (int i = 0; i < kModels; ++i) {
      engine::Button* cell = ButtonUnder(root, "Cell" + std::to_string(i));
      cell->transform().setLocalPosition(
          {100.f * static_cast<float>(i % 3), -100.f * static_cast<float>(i / 3), 0});
      shop->btnChooseItems.push_back(cell);
      shop->icons.push_back(Child(&cell->gameObject(), "Icon"));
      shop->locks.push_back(Child(&cell->gameObject(), "Lock"));
      if (borders) borders->push_back(Child(&cell->gameObject(), "Border"));
      previewModels.push_back(Child(previewObject, "Model" + std::to_string(i)));
    }
    return shop;
  }
  UIShopToy* BuildToyShop() {
    std::vector<engine::Ref<engine::GameObject>> models, borders;
    engine::GameObject* previewObject = nullptr;
    UIShopToy* shop = BuildPanel<UIShopToy>("ShopToy", models, previewObject, &borders);
    shop->borders = borders;
    shop->toy = previewObject->AddComponent<ToyPewView>();
    shop->toy->toys = models;
    return Finish(shop);
  }
  // The fridge shop's one frame is a sibling of the cells.
  UIShopFridge* BuildFridgeShop() {
    std::vector<engine::Ref<engine::GameObject>> models;
    engine::GameObject* previewObject = nullptr;
    UIShopFridge* shop = BuildPanel<UIShopFridge>("ShopFridge", models, previewObject, nullptr);
    shop->borders = Child(&shop->gameObject(), "Border")->AddComponent<engine::RectTransform>();
    shop->shelf = previewObject->AddComponent<ShelfPewview>();
    shop->shelf->shelfs = models;
    return Finish(shop);
  }
  template <typename Screen>
  Screen* Finish(Screen* screen) {
    screen->gameObject().SetActive(false);
    world.FinishBuild(screen->gameObject());
    return screen;
  }

  // The screen manager with the fridge offer and the grocery shop (three
  // entries, a coin and a video button each), both inactive.
  void BuildOffers() {
    engine::GameObject* offerObject = world.CreateObjectForBuild("Offer");
    offer = offerObject->AddComponent<UIClaimFridge>();
    offer->fridge = Child(offerObject, "Picture")->AddComponent<engine::Image>();
    for (int m = 1; m < kModels; ++m)
      offer->fridges.push_back(
          std::make_shared<engine::Sprite>("fridge_" + std::to_string(m), glm::vec2(64.f)));
    offer->_btnNoThanks = &ButtonUnder(offerObject, "NoThanks")->gameObject();
    engine::Button* claim = ButtonUnder(offerObject, "Claim");
    presses += claim->onClick.Connect(offer, &UIClaimFridge::Claim_OnClick);
    offer->_iconAds = Child(&claim->gameObject(), "Video");
    offerObject->SetActive(false);
    world.FinishBuild(*offerObject);

    engine::GameObject* shopObject = world.CreateObjectForBuild("Grocery");
    grocery = shopObject->AddComponent<UIGloceryShop>();
    for (int t = 0; t < kModels; ++t)
      grocery->_sprites.push_back(
          std::make_shared<engine::Sprite>("toy_" + std::to_string(t), glm::vec2(80.f)));
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* entryObject = Child(shopObject, "Item" + std::to_string(i));
      UIGloceryItem* entry = entryObject->AddComponent<UIGloceryItem>();
      engine::GameObject* avatar = Child(entryObject, "Avatar");
      avatar->AddComponent<engine::RectTransform>();
      entry->_avatar = avatar->AddComponent<engine::Image>();
      entry->_btnBuy = &ButtonUnder(entryObject, "Buy")->gameObject();
      entry->_btnClaim = &ButtonUnder(entryObject, "Claim")->gameObject();
      grocery->_uIGloceryItems.push_back(entry);
    }
    shopObject->SetActive(false);
    world.FinishBuild(*shopObject);

    ui = Build<UIManager>("UI", [&](UIManager& m) {
      m._uiClaimFridge = offer;
      m._uIGloceryShop = grocery;
    });
    Frame();
  }

  // An item of toy `id` with its two models, as a level holds it.
  PlaceableObject* AddItem(int id) {
    engine::GameObject* o = world.CreateObjectForBuild("Item" + std::to_string(id));
    auto* item = o->AddComponent<PlaceableObject>();
    item->id = id;
    item->normalModel = Child(o, "Normal");
    item->specialModel = Child(o, "Special");
    world.FinishBuild(*o);
    Frame();
    return item;
  }
  static bool Special(const PlaceableObject* item) { return item->specialModel->activeSelf(); }

  // Activates the screen and runs its first frame (its buttons are wired then).
  void Open(engine::Component* screen) {
    screen->gameObject().SetActive(true);
    Frame();
  }
  static void Close(engine::Component* screen) { screen->gameObject().SetActive(false); }
  static bool Shown(const engine::GameObject* o) { return o->activeSelf(); }
  template <typename T>
  static bool Shown(const engine::Ref<T>& r) {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      return r->activeSelf();
    } else {
      return r->gameObject().activeSelf();
    }
  }

  // A video becomes ready at the service.
  void VideoReady() { services.ads.ReportRewardedLoaded(); }
  // The service shows the video requested, pays it and closes it; the reward
  // reaches the game 0.2 s later.
  void WatchToTheEnd() {
    services.ads.ReportRewardedDisplayed();
    services.ads.ReportRewardedReward();
    services.ads.ReportRewardedHidden();
    Seconds(0.3, 1.f / 60.f);
  }

  std::vector<int> Stored(std::string_view key) const { return save.LoadIntList(key); }

  GameManager* gm = nullptr;
  LevelManager* lm = nullptr;
  AudioController* audio = nullptr;
  UIManager* ui = nullptr;
  UIClaimFridge* offer = nullptr;
  engine::ConnectionList presses;  // the offer's claim button
  UIGloceryShop* grocery = nullptr;
};

}  // namespace game::testing
