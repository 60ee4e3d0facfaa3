// The advertising service for rewarded videos, interstitials and the banner.
//
// Every report is an event raised on the main thread, during a frame; the
// game subscribes with connections. Unit identifiers come from the deployment
// settings and are never logged.
#pragma once

#include <string>

#include "engine/scene/event.h"
#include "engine/scene/types.h"

namespace game {

// What a report says about the ad it concerns.
struct AdInfo {
  std::string adUnitId;
  std::string networkName;
  double revenue = 0.0;
};
struct AdError {
  int code = 0;
  std::string message;
};
struct AdReward {
  std::string label;
  int amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

class AdService {
 public:
  virtual ~AdService() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  // Raises onInitialized when done.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) = 0;
  // Width in screen pixels.
  virtual void SetBannerWidth(const std::string& adUnitId, float width) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  engine::Event<> onInitialized;

  engine::Event<const AdInfo&> onInterstitialLoaded;
  engine::Event<const AdError&> onInterstitialLoadFailed;
  engine::Event<const AdInfo&> onInterstitialDisplayed;
  engine::Event<const AdError&> onInterstitialDisplayFailed;
  engine::Event<const AdInfo&> onInterstitialClicked;
  engine::Event<const AdInfo&> onInterstitialHidden;
  engine::Event<const AdInfo&> onInterstitialRevenuePaid;

  engine::Event<const AdInfo&> onRewardedLoaded;
  engine::Event<const AdError&> onRewardedLoadFailed;
  engine::Event<const AdInfo&> onRewardedDisplayed;
  engine::Event<const AdError&> onRewardedDisplayFailed;
  engine::Event<const AdInfo&> onRewardedClicked;
  engine::Event<const AdInfo&> onRewardedHidden;
  engine::Event<const AdReward&> onRewardedReceivedReward;
  engine::Event<const AdInfo&> onRewardedRevenuePaid;

  engine::Event<const AdInfo&> onBannerLoaded;
  engine::Event<const AdError&> onBannerLoadFailed;
};

}  // namespace game
