/*
 * Keeps one app-open ad loaded and shows it when the remote switch and AdsManager allow it. After
 * Bind, LoadAd fetches an ad and OnLoaded stores it; ShowAdIfAvailable connects the handlers and
 * parks the completion in actionFullAds. The ad's reports then run that completion, and a
 * dismissal or a failed show drops the ad and loads the next.
 */
#include "game/services/app_open_ad_manager.h"

#include "engine/log/log.h"
#include "game/services/ads_manager.h"
#include "game/services/remote_config_control.h"

namespace game {

AppOpenAdManager& AppOpenAdManager::Instance() {
  std::shared_ptr<AppOpenAdManager>& held = instance_;
  if (!held) held = std::make_shared<AppOpenAdManager>();
  return *held;
}

AppOpenAdManager* AppOpenAdManager::instance() {
  return instance_->get();
}

void AppOpenAdManager::Bind(AppOpenAdService* service, std::string adUnitId) {
  service_ = service;
  adUnitId_ = std::move(adUnitId);
}

void AppOpenAdManager::LoadAd() {
  if (!service_) return;
  // The load can finish after the manager is gone; the weak pointer then turns the report into
  // nothing.
  std::weak_ptr<AppOpenAdManager> self = weak_from_this();
  service_->Load(adUnitId_, ScreenOrientation::Portrait,
                 [self](std::shared_ptr<AppOpenAd> loaded, const AdError* error) {
                   if (auto s = self.lock()) s->OnLoaded(std::move(loaded), error);
                 });
}

void AppOpenAdManager::OnLoaded(std::shared_ptr<AppOpenAd> loaded, const AdError* error) {
  if (error || !loaded) {
    engine::log::Info("Failed to load the ad. (reason: {})", error ? error->message : "no ad");
    return;
  }
  adConnections_.Clear();
  retired_.reset();
  ad = std::move(loaded);
}

void AppOpenAdManager::ShowAdIfAvailable(std::function<void()> actionDone) {
  int appOpenAds = RemoteConfigControl::kCreationAppOpenAds;
  if (RemoteConfigControl* rc = RemoteConfigControl::instance()) {
    appOpenAds = rc->appOpenAds;
  } else {
    engine::log::Error("RemoteConfigControl missing: appOpenAds takes its built-in value {}", appOpenAds);
  }
  const AdsManager* ads = AdsManager::instance();
  if (!ads) engine::log::Error("AdsManager missing: no app-open ad");
  // Each refusal still runs the completion, so the caller is not left waiting.
  if (appOpenAds == 0 || !ads || !ads->canShowAppOpenAds || !ad || isShowingAd) {
    if (actionDone) actionDone();
    return;
  }
  adConnections_.Clear();
  adConnections_ += ad->onDismissed.Connect([this] { HandleDismissed(); });
  adConnections_ += ad->onFailedToPresent.Connect([this](const AdError& e) { HandleFailedToPresent(e); });
  adConnections_ += ad->onPresented.Connect([this] { HandlePresented(); });
  adConnections_ += ad->onImpressionRecorded.Connect([this] { HandleImpressionRecorded(); });
  adConnections_ += ad->onPaid.Connect([this](const AdValue& v) { HandlePaid(v); });
  actionFullAds = std::move(actionDone);
  ad->Show();
}

void AppOpenAdManager::RunPending() {
  if (!actionFullAds) return;
  // Emptied before it runs: presented, paid and dismissed all come here, and only the first of
  // them finds a completion.
  auto done = std::move(actionFullAds.get());
  actionFullAds = nullptr;
  done();
}

void AppOpenAdManager::DropAd() {
  adConnections_.Clear();
  // Set aside, not destroyed: DropAd runs inside a report of this very ad, which must live until
  // the report returns.
  retired_ = std::move(ad);
  ad = nullptr;
}

void AppOpenAdManager::HandlePresented() {
  engine::log::Info("Displayed app open ad");
  isShowingAd = true;
  RunPending();
}

void AppOpenAdManager::HandleDismissed() {
  engine::log::Info("Closed app open ad");
  // Dropped before LoadAd, or a load that finishes inside the call would have its new ad thrown
  // away.
  DropAd();
  isShowingAd = false;
  LoadAd();
  RunPending();
}

void AppOpenAdManager::HandleFailedToPresent(const AdError& error) {
  engine::log::Info("Failed to present the ad (reason: {})", error.message);
  DropAd();
  LoadAd();
  RunPending();
}

void AppOpenAdManager::HandleImpressionRecorded() {
  engine::log::Info("Recorded ad impression");
}

void AppOpenAdManager::HandlePaid(const AdValue& value) {
  RunPending();
  engine::log::Info("Received paid event. (currency: {}, value: {}", value.currencyCode, value.valueMicros);
}

}  // namespace game
