// The local advertising stand-ins. In "test" mode every load succeeds after a
// short real-time delay and a shown ad is the on-screen test card (closing a
// rewarded one after its countdown pays the reward; skipping pays nothing);
// the banner is a strip at the bottom of the screen. "none" initialises and
// never has an ad; "fail" fails every load. Offline, every load fails.
// Reports reach the game through the main-thread queue, a frame or more later.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backends/local/main_thread_queue.h"
#include "backends/local/test_ad_panel.h"
#include "game/platform/ad_service.h"
#include "game/platform/app_open_ad_service.h"

namespace backends::local {

enum class AdsMode { Test, None, Fail };

std::optional<AdsMode> ParseAdsMode(std::string_view text);
std::string_view AdsModeName(AdsMode mode);

struct AdTimings {
  double initSeconds = 0.2;
  double loadSeconds = 1.5;
  double failSeconds = 0.8;
  float rewardedSeconds = 5.f;
  float interstitialSeconds = 3.f;
};

class LocalAdService : public game::AdService {
 public:
  LocalAdService(engine::World& world, MainThreadQueue& queue, AdsMode mode, bool offline,
                 AdTimings timings = {});
  ~LocalAdService() override;

  void SetSdkKey(const std::string& key) override { keyed_ = !key.empty(); }
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string&) const override { return interstitial_.ready; }
  void ShowInterstitial(const std::string& adUnitId) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string&) const override { return rewarded_.ready; }
  void ShowRewardedAd(const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId, game::BannerPosition position) override;
  void SetBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {}
  void SetBannerBackgroundColor(const std::string&, engine::Color color) override { bannerColor_ = color; }
  void SetBannerWidth(const std::string&, float) override {}
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;

  // The card on screen, or null.
  TestAdPanel* panel() const { return panel_.get(); }
  // The banner strip, or null when none is shown.
  engine::GameObject* bannerStrip() const { return banner_.get(); }

 private:
  struct Unit {
    std::string id;
    bool loading = false;
    bool ready = false;
  };
  // Runs `call` through the queue after `delay`, unless the service went.
  void Later(double delay, std::function<void()> call);
  // Loads one unit by the mode's rule; `loaded` / `failed` raise the reports.
  void Load(Unit& unit, void (LocalAdService::*loaded)(Unit&), void (LocalAdService::*failed)(Unit&));
  std::string FailureText() const;
  void InterstitialLoaded(Unit& unit);
  void InterstitialFailed(Unit& unit);
  void RewardedLoaded(Unit& unit);
  void RewardedFailed(Unit& unit);
  void BannerLoaded(Unit& unit);
  void BannerFailed(Unit& unit);
  void ShowStrip(bool visible);
  game::AdInfo Info(const Unit& unit) const { return {unit.id, "local test ads", 0.0}; }

  engine::World& world_;
  MainThreadQueue& queue_;
  AdsMode mode_;
  bool offline_;
  AdTimings timings_;
  bool keyed_ = false;
  bool initialized_ = false;
  Unit interstitial_, rewarded_, bannerUnit_;
  bool bannerWanted_ = false;
  engine::Color bannerColor_{0.f, 0.f, 0.f, 1.f};
  engine::Ref<TestAdPanel> panel_;
  engine::Ref<engine::GameObject> banner_;
  // Posted reports hold it weakly: none runs after the service went.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class LocalAppOpenAdService : public game::AppOpenAdService {
 public:
  LocalAppOpenAdService(engine::World& world, MainThreadQueue& queue, AdsMode mode, bool offline,
                        AdTimings timings = {});
  ~LocalAppOpenAdService() override;

  void Load(const std::string& adUnitId, game::ScreenOrientation orientation, LoadDone done) override;
  TestAdPanel* panel() const { return panel_.get(); }

 private:
  class Ad;
  void Show(const std::shared_ptr<Ad>& ad);

  engine::World& world_;
  MainThreadQueue& queue_;
  AdsMode mode_;
  bool offline_;
  AdTimings timings_;
  engine::Ref<TestAdPanel> panel_;
  // Posted reports and ads hold it weakly: none runs, and an ad kept after
  // the service went shows nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace backends::local
