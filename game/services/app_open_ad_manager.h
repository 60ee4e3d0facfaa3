// App-open ads: one ad kept loaded from the app-open service and shown when
// the player returns to the game, if the facade and the remote configuration
// allow it. A plain object (no scene presence), created on first use.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/event.h"
#include "engine/scene/world_state.h"
#include "game/platform/app_open_ad_service.h"

namespace game {

class AppOpenAdManager : public std::enable_shared_from_this<AppOpenAdManager> {
 public:
  // The one object, created on first use.
  static AppOpenAdManager& Instance();
  // The object if it was created, else null.
  static AppOpenAdManager* instance();

  // The pending completion of the ad being shown; run once when it is
  // presented, or when it closes or fails before that.
  static inline engine::WorldValue<std::function<void()>> actionFullAds;

  // The loaded ad, or null.
  std::shared_ptr<AppOpenAd> ad;
  bool isShowingAd = false;

  // The service and unit that LoadAd asks (the facade binds them when it wakes).
  void Bind(AppOpenAdService* service, std::string adUnitId);
  const std::string& AD_UNIT_ID() const { return adUnitId_; }

  // Requests an ad in portrait; no retry when it fails.
  void LoadAd();
  // Runs `actionDone` at once when app-open ads are off, the facade forbids
  // them, no ad is loaded or one is showing; else shows the ad.
  void ShowAdIfAvailable(std::function<void()> actionDone);

 private:
  void OnLoaded(std::shared_ptr<AppOpenAd> loaded, const AdError* error);
  void HandlePresented();
  void HandleDismissed();
  void HandleFailedToPresent(const AdError& error);
  void HandleImpressionRecorded();
  void HandlePaid(const AdValue& value);
  void DropAd();
  static void RunPending();

  AppOpenAdService* service_ = nullptr;
  std::string adUnitId_;
  engine::ConnectionList adConnections_;
  // The last ad dropped, kept until the next one loads: it may be raising the
  // report that dropped it.
  std::shared_ptr<AppOpenAd> retired_;
  static inline engine::WorldValue<std::shared_ptr<AppOpenAdManager>> instance_;
};

}  // namespace game
