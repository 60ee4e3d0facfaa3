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

  // The toy shop panel, inactive as the scene holds it: nine choose buttons
  // with a picture, a lock and a frame each, and a preview of nine models.
  UIShopToy* BuildToyShop() {
    engine::GameObject* root = world.CreateObjectForBuild("ShopToy");
    UIShopToy* shop = root->AddComponent<UIShopToy>();
    shop->btnWatchAds = ButtonUnder(root, "WatchAds");
    shop->btnBuy = ButtonUnder(root, "Buy");
    shop->btnClose = ButtonUnder(root, "Close");
    shop->txtAds = Child(&shop->btnWatchAds->gameObject(), "Caption")->AddComponent<engine::Text>();
    engine::GameObject* previewObject = Child(root, "Preview");
    ToyPewView* preview = previewObject->AddComponent<ToyPewView>();
    for (int i = 0; i < kModels; ++i) {
      engine::Button* cell = ButtonUnder(root, "Toy" + std::to_string(i));
      shop->btnChooseItems.push_back(cell);
      shop->icons.push_back(Child(&cell->gameObject(), "Icon"));
      shop->locks.push_back(Child(&cell->gameObject(), "Lock"));
      shop->borders.push_back(Child(&cell->gameObject(), "Border"));
      preview->toys.push_back(Child(previewObject, "Model" + std::to_string(i)));
    }
    shop->toy = preview;
    root->SetActive(false);
    world.FinishBuild(*root);
    return shop;
  }

  // The fridge shop panel, inactive: nine choose buttons laid out on a grid
  // with a picture and a lock each, one frame, and a preview.
  UIShopFridge* BuildFridgeShop() {
    engine::GameObject* root = world.CreateObjectForBuild("ShopFridge");
    UIShopFridge* shop = root->AddComponent<UIShopFridge>();
    shop->btnWatchAds = ButtonUnder(root, "WatchAds");
    shop->btnBuy = ButtonUnder(root, "Buy");
    shop->btnClose = ButtonUnder(root, "Close");
    shop->txtAds = Child(&shop->btnWatchAds->gameObject(), "Caption")->AddComponent<engine::Text>();
    engine::GameObject* previewObject = Child(root, "Preview");
    ShelfPewview* preview = previewObject->AddComponent<ShelfPewview>();
    for (int i = 0; i < kModels; ++i) {
      engine::Button* cell = ButtonUnder(root, "Fridge" + std::to_string(i));
      cell->transform().setLocalPosition({100.f * static_cast<float>(i % 3), -100.f * static_cast<float>(i / 3), 0});
      shop->btnChooseItems.push_back(cell);
      shop->icons.push_back(Child(&cell->gameObject(), "Icon"));
      shop->locks.push_back(Child(&cell->gameObject(), "Lock"));
      preview->shelfs.push_back(Child(previewObject, "Model" + std::to_string(i)));
    }
    engine::GameObject* frame = Child(root, "Border");
    shop->borders = frame->AddComponent<engine::RectTransform>();
    shop->shelf = preview;
    root->SetActive(false);
    world.FinishBuild(*root);
    return shop;
  }

  // The screen manager with the fridge offer and the grocery shop (three
  // entries, a coin and a video button each), both inactive.
  void BuildOffers() {
    engine::GameObject* offerObject = world.CreateObjectForBuild("Offer");
    offer = offerObject->AddComponent<UIClaimFridge>();
    offer->fridge = Child(offerObject, "Picture")->AddComponent<engine::Image>();
    for (int m = 1; m < kModels; ++m)
      offer->fridges.push_back(std::make_shared<engine::Sprite>("fridge_" + std::to_string(m), glm::vec2(64.f)));
    offer->_btnNoThanks = &ButtonUnder(offerObject, "NoThanks")->gameObject();
    engine::Button* claim = ButtonUnder(offerObject, "Claim");
    claim->onClick.AddListener([this] { offer->Claim_OnClick(); });
    offer->_iconAds = Child(&claim->gameObject(), "Video");
    offerObject->SetActive(false);
    world.FinishBuild(*offerObject);

    engine::GameObject* shopObject = world.CreateObjectForBuild("Grocery");
    grocery = shopObject->AddComponent<UIGloceryShop>();
    for (int t = 0; t < kModels; ++t)
      grocery->_sprites.push_back(std::make_shared<engine::Sprite>("toy_" + std::to_string(t), glm::vec2(80.f)));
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
  UIGloceryShop* grocery = nullptr;
};

}  // namespace game::testing
