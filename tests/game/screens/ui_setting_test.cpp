// The settings popup's three switches (sprite, knob, store, click), the coin
// counter following the wallet, and the preview following its object.
#include "game/screens/ui_setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/ui/image.h"
#include "game/core/utils.h"
#include "game/flow/game_manager.h"
#include "game/screens/ui_gold.h"
#include "game/screens/ui_preview.h"
#include "game/services/audio_controller.h"
#include "tests/game/fixture/game_fixture.h"
#include "tests/game/fixture/sound_probe.h"

namespace game::testing {
namespace {

using engine::GameObject;

// The two knob positions differ only in the sign of x, since a switch moves its knob by mirroring
// it across the centre.
const glm::vec3 kOn{38.f, 4.f, 1.f};
const glm::vec3 kOff{-38.f, 4.f, 1.f};

// Fixture for the settings popup, the coin counter and the preview. Seed the store first, then
// call Managers, then build the screen; after world.Clear() both managers must be created again.
class SettingTest : public GameFixture {
 protected:
  void Managers() {
    gm = Add<GameManager>("GameManager");
    audio = AddSoundProbe(world);
  }

  // A settings popup wired as the scene wires it, its first frame run.
  UISetting* MakePopup() {
    GameObject* root = world.CreateObjectForBuild("Settings");
    auto* popup = root->AddComponent<UISetting>();
    auto button = [&](const std::string& name) {
      GameObject* o = world.CreateObjectForBuild(name, &root->transform());
      o->AddComponent<engine::Image>();
      return engine::Ref<engine::Button>(o->AddComponent<engine::Button>());
    };
    // The knob is a child of its button and starts at x = 0, which is neither position. A correct
    // drawing therefore proves that the popup placed it on its first frame.
    auto knob = [&](const engine::Ref<engine::Button>& b) {
      GameObject* o = world.CreateObjectForBuild("Knob", &b->transform());
      o->transform().setLocalPosition({0.f, 4.f, 1.f});
      return engine::Ref<engine::RectTransform>(o->AddComponent<engine::RectTransform>());
    };
    popup->_btnClose = button("Close");
    popup->_btnSound = button("Sound");
    popup->_btnMusic = button("Music");
    popup->_btnHaptic = button("Haptic");
    popup->_pointSound = knob(popup->_btnSound);
    popup->_pointMusic = knob(popup->_btnMusic);
    popup->_pointHaptic = knob(popup->_btnHaptic);
    // Index 0 is the off sprite and index 1 the on sprite.
    popup->_onOffSprite = {off, on};
    // The popup is given just the on position; off is the same point with x negated, 38 becoming
    // -38.
    popup->_localPosisionPoint = kOn;
    world.FinishBuild(*root);
    Frame();
    return popup;
  }

  // "+" for a switch drawn on (sprite and knob), "-" drawn off, "?" for a
  // drawing that is neither.
  std::string Drawn(const UISetting& p) const {
    // Sprite and knob must agree, so a switch with the on sprite and its knob at -38 gives "?".
    // The order is sound, music, haptic, as in the table's expected strings.
    std::string s;
    for (const auto& [button, knob] :
         {std::pair{&p._btnSound, &p._pointSound}, std::pair{&p._btnMusic, &p._pointMusic},
          std::pair{&p._btnHaptic, &p._pointHaptic}}) {
      const auto& sprite = (*button)->gameObject().GetComponent<engine::Image>()->sprite;
      const glm::vec3 at = (*knob)->transform().localPosition();
      if (sprite == on && at == kOn)
        s += '+';
      else if (sprite == off && at == kOff)
        s += '-';
      else
        s += '?';
    }
    return s;
  }

  GameManager* gm = nullptr;
  AudioController* audio = nullptr;
  // Single shared instances, because Drawn() compares sprites by pointer.
  std::shared_ptr<const engine::Sprite> off = std::make_shared<engine::Sprite>("switch_off", glm::vec2(64.f));
  std::shared_ptr<const engine::Sprite> on = std::make_shared<engine::Sprite>("switch_on", glm::vec2(64.f));
};

TEST_F(SettingTest, SwitchTable) {
  struct Case {
    const char* name;
    bool storedSound, storedMusic, storedHaptic;
    const char* presses;  // s, m, h
    const char* drawn;
    // The stored switches afterwards: 1 on, 0 off, '.' never written.
    const char* stored;
  };
  // In the double-press row music is written as off and then as on, so it ends as a stored 1
  // although it matches the default. Switches that were not pressed stay unwritten.
  const Case cases[] = {
      {"first launch: all on, nothing written", true, true, true, "", "+++", "..."},
      {"stored off draws off", false, true, false, "", "-+-", "0.0"},
      {"one press turns sound off", true, true, true, "s", "-++", "0.."},
      {"a double press restores sprite and knob", true, true, true, "mm", "+++", ".1."},
      {"each switch on its own", false, false, false, "smh", "+++", "111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one store, so the keys are removed to make each row start like a first
    // launch.
    for (const char* key : {"sound", "music", "haptic"}) save.Delete(key);
    // Only switches that differ from the default are seeded, as a player
    // leaves them.
    if (!c.storedSound) save.SaveBool(Utils::KEY_SOUND, false);
    if (!c.storedMusic) save.SaveBool(Utils::KEY_MUSIC, false);
    if (!c.storedHaptic) save.SaveBool(Utils::KEY_HAPTIC, false);
    // The managers come after seeding, and the popup after the managers, so its first frame draws
    // the stored switches.
    Managers();
    UISetting* popup = MakePopup();
    for (const char* p = c.presses; *p; ++p) {
      if (*p == 's') popup->_btnSound->Press();
      if (*p == 'm') popup->_btnMusic->Press();
      if (*p == 'h') popup->_btnHaptic->Press();
    }
    EXPECT_EQ(Drawn(*popup), c.drawn);
    std::string stored;
    for (const char* key : {"sound", "music", "haptic"})
      stored += save.Exists(key) ? (save.LoadBool(key) ? '1' : '0') : '.';
    EXPECT_EQ(stored, c.stored);
    // Empties the scene so the next row does not run beside this row's managers and popup.
    world.Clear();
  }
}

TEST_F(SettingTest, TheStateSurvivesARestart) {
  Managers();
  UISetting* popup = MakePopup();
  popup->_btnMusic->Press();
  popup->_btnHaptic->Press();
  world.Clear();

  // New managers on the same store, so the values below can come from nowhere but what the presses
  // saved.
  Managers();
  EXPECT_TRUE(gm->IsSoundOn());
  EXPECT_FALSE(gm->IsMusicOn());
  EXPECT_FALSE(gm->IsHapticOn());
  EXPECT_EQ(Drawn(*MakePopup()), "+--");
}

TEST_F(SettingTest, TheClickIsAskedForBeforeTheSoundSwitchFlips) {
  Managers();
  UISetting* popup = MakePopup();
  popup->_btnSound->Press();  // still on when the click is asked for: heard
  EXPECT_EQ(Sounding(*audio, SoundKind::button), 1);
  popup->_btnSound->Press();  // off when asked for: silent
  EXPECT_EQ(Sounding(*audio, SoundKind::button), 1);
  EXPECT_TRUE(gm->IsSoundOn());
  popup->_btnClose->Press();
  // Sound is on again after two flips, so closing is heard and the count goes from 1 to 2.
  EXPECT_EQ(Sounding(*audio, SoundKind::button), 2);
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(SettingTest, ASwitchFlippedElsewhereIsNotRedrawnHere) {
  Managers();
  UISetting* popup = MakePopup();
  // Flipped through the game manager, with the popup open and not told. Its drawing still shows
  // music on while the real state is off.
  gm->TurnOnOffMusic();
  EXPECT_EQ(Drawn(*popup), "+++");
  // The next press redraws from what the game manager returns and mirrors
  // the knob from where it stands.
  popup->_btnMusic->Press();
  // Two flips bring music back to on, so the sprite is right. The knob has seen one press and
  // moved from 38 to -38, so the two are checked separately here and not through Drawn().
  EXPECT_TRUE(gm->IsMusicOn());
  EXPECT_EQ(popup->_btnMusic->gameObject().GetComponent<engine::Image>()->sprite, on);
  EXPECT_EQ(popup->_pointMusic->transform().localPosition(), kOff);
}

// --- coin counter --------------------------------------------------------------

TEST_F(SettingTest, CoinCounterShowsTheBalanceAndFollowsItAlsoWhileHidden) {
  save.SaveInt(Utils::KEY_MONEY, 300);
  Managers();
  auto* label = Add<engine::Text>("Amount");
  auto* gold = Build<UIGold>("Gold", [label](UIGold& g) { g.txtGold = label; });
  Frame();
  EXPECT_EQ(label->text, "300");

  gold->gameObject().SetActive(false);
  // Added while the counter is hidden. The label must read 300 + 45 = 345 right after it is shown,
  // with no frame in between.
  gm->AddMoney(45);
  gold->gameObject().SetActive(true);
  EXPECT_EQ(label->text, "345");
  EXPECT_TRUE(gm->MinusMoney(345));
  EXPECT_EQ(label->text, "0") << "spending the exact balance";

  // The label is an object of its own and outlives the counter, so it can show that the later 5
  // coins no longer reach it.
  world.DestroyImmediate(&gold->gameObject());
  gm->AddMoney(5);
  EXPECT_EQ(label->text, "0") << "no longer follows once destroyed";
}

TEST_F(SettingTest, CoinCounterReadsTheBalanceFromTheStoreOnAFreshInstall) {
  Managers();
  auto* label = Add<engine::Text>("Amount");
  // A text that is not a number, so the "0" below must have been written by the counter.
  label->text = "scene";
  Build<UIGold>("Gold", [label](UIGold& g) { g.txtGold = label; });
  Frame();
  EXPECT_EQ(label->text, "0");
  EXPECT_TRUE(save.Exists(Utils::KEY_MONEY)) << "the first read writes the zero balance";
}

// --- preview -----------------------------------------------------------------

TEST_F(SettingTest, PreviewShowsItsViewExactlyWhileEnabled) {
  // The view is not a child of the preview, so hiding the preview's object would not hide it; its
  // state changes only through the component.
  GameObject* view = world.CreateObject("View");
  view->SetActive(false);
  auto* preview = Build<UIPreview>("Preview", [view](UIPreview& p) { p._imageView = view; });
  EXPECT_TRUE(view->activeSelf());
  preview->gameObject().SetActive(false);
  EXPECT_FALSE(view->activeSelf());
  preview->gameObject().SetActive(true);
  EXPECT_TRUE(view->activeSelf());
  // Switches off the component alone while its object stays active, which must hide the view just
  // as deactivating the object does.
  preview->setEnabled(false);
  EXPECT_FALSE(view->activeSelf());
}

}  // namespace
}  // namespace game::testing
