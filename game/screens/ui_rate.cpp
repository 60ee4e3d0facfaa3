/*
 * Runs the rating popup, from the star row to the stored answer that decides later offers. Start
 * binds the buttons, and a star press only redraws the row: which star was pressed is neither kept
 * nor passed to Rate. Answer takes its state from the button instead and writes it under the key
 * that IsDue reads, and a "later" also records the finished-level count that IsDue measures from.
 * IsDue needs only the save store, so it can be asked while no popup exists.
 */
#include "game/screens/ui_rate.h"

#include <string>

#include "engine/log/log.h"
#include "engine/storage/save_store.h"
#include "engine/ui/image.h"
#include "game/flow/level_manager.h"
#include "game/platform/deployment_settings.h"
#include "game/platform/platform.h"
#include "game/platform/url_opener.h"
#include "game/screens/button_sound.h"

namespace game {

void UIRate::Reflect(engine::TypeBuilder<UIRate>& t) {
  t.Field("btnNever", &UIRate::btnNever)
      .Field("btnLater", &UIRate::btnLater)
      .Field("btnRate", &UIRate::btnRate)
      .Field("stars", &UIRate::stars)
      .Field("starState", &UIRate::starState);
}

// With no stored answer the level count alone decides. After a "later" given at 7 finished levels
// the prompt is due again from 12.
bool UIRate::IsDue(const engine::SaveStore& save, int levelsFinished) {
  const std::string_view key = Utils::KEY_RATE_NEVER;
  if (!save.Exists(key)) return levelsFinished >= kFirstOfferLevels;
  // Any other stored answer, a damaged one too, is final.
  if (save.LoadInt(key) != static_cast<int>(RateState::Later)) return false;
  // A "later" stored without its level counts from 0, so it is due from 5 levels.
  const int laterAt = save.Exists(KEY_RATE_LATER_LEVEL) ? save.LoadInt(KEY_RATE_LATER_LEVEL) : 0;
  // Widened before adding, because a stored level near the int maximum would overflow the sum.
  return static_cast<long long>(levelsFinished) >= static_cast<long long>(laterAt) + kLevelsAfterLater;
}

void UIRate::Start() {
  // Index 4 lights the first five stars.
  ClickStar(4);
  engine::Ref<UIRate> self(this);
  auto answer = [this, &self](const engine::Ref<engine::Button>& button, RateState state) {
    if (engine::Button* b = button.get())
      connections += b->onClick.Connect([self, state] {
        if (UIRate* r = self.get()) r->Answer(state);
      });
  };
  answer(btnNever, RateState::Never);
  answer(btnLater, RateState::Later);
  answer(btnRate, RateState::Rated);
  for (size_t i = 0; i < stars.size(); ++i) {
    if (engine::Button* b = stars[i].get())
      connections += b->onClick.Connect([self, i] {
        if (UIRate* r = self.get()) r->ClickStar(static_cast<int>(i));
        PlayButtonSound();
      });
  }
}

void UIRate::ClickStar(int index) {
  for (size_t j = 0; j < stars.size(); ++j) {
    engine::Button* b = stars[j].get();
    engine::Image* image = b ? b->gameObject().GetComponent<engine::Image>() : nullptr;
    // Compared as signed numbers, so a negative index puts out the whole row; index 2 lights stars
    // 0, 1 and 2.
    const size_t lit = static_cast<long long>(j) <= index ? 1 : 0;
    if (image && lit < starState.size()) image->sprite = starState[lit];
  }
}

bool UIRate::Rate() {
  const Platform* p = Platform::Of(world());
  // The link is never logged: it is a deployment setting.
  const std::string link = p ? p->Deployment().storePageLink : std::string();
  // Matches only at the start of the link. Without a platform the link is empty and fails here
  // too, which is why p can be used unchecked below.
  if (link.rfind("https://", 0) != 0) {
    engine::log::Error("The store page link is not an https: link; it is not opened");
    return false;
  }
  if (!p->urlOpener) {
    engine::log::Error("No way to open the store page on this device");
    return false;
  }
  if (!p->urlOpener->Open(link)) {
    engine::log::Error("The store page could not be opened");
    return false;
  }
  return true;
}

void UIRate::Answer(RateState state) {
  if (state == RateState::Rated) Rate();
  if (engine::SaveStore* save = Platform::SaveOf(world())) {
    save->SaveInt(Utils::KEY_RATE_NEVER, static_cast<int>(state));
    if (state == RateState::Later) {
      const LevelManager* lm = LevelManager::Instance();
      save->SaveInt(KEY_RATE_LATER_LEVEL, lm ? lm->GetTotalCurrentLevel() : 0);
    }
  }
  gameObject().SetActive(false);
  PlayButtonSound();
}

}  // namespace game
