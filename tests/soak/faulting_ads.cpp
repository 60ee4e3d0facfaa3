#include "tests/soak/faulting_ads.h"

#include <algorithm>

namespace soak {

namespace {
// The soak's seed drives the bot too: the service draws from its own stream.
std::mt19937 ServiceRandom(std::uint32_t seed) {
  std::seed_seq seq{seed, 0xAD5u};
  return std::mt19937(seq);
}
}  // namespace

FaultingAds::FaultingAds(std::uint32_t seed, AdFaultRates rates)
    : random_(ServiceRandom(seed)), rates_(rates), service_(random_, rates_) {}

void FaultingAds::Install(game::Platform& platform) {
  platform_ = &platform;
  platform.ads = &service_;
}

void FaultingAds::BeforeFrame() {
  ++frame_;
  const bool pending = service_.Deliver(frame_);
  service_.calls.clear();  // the record is not read here; a long run must not keep it
  if (!platform_) return;
  if (away_ > 0) {
    ++service_.counts.awayFrames;
    if (--away_ == 0) platform_->ads = &service_;
    return;
  }
  // Away only while nothing is owed (a report from an absent service would
  // be a fault of this stand-in, not of the game) and a video is ready: a
  // rewarded load asked for while there is no service is not asked again,
  // so a spell begun without one would leave none for the rest of the run.
  if (!pending && service_.rewardedReady && service_.IsInitialized() && service_.Chance(rates_.goesAway)) {
    away_ = service_.Frames(rates_.awayFramesMin, rates_.awayFramesMax);
    ++service_.counts.awaySpells;
    platform_->ads = nullptr;
  }
}

// --- the service ---------------------------------------------------------------

void FaultingAds::Service::After(int frames, std::function<void()> report) {
  due_.push_back({frame_ + frames, std::move(report)});
}

void FaultingAds::Service::EndShow(int frames, std::function<void()> report) {
  After(frames, [this, report = std::move(report)] {
    --showsInFlight;
    report();
  });
}

bool FaultingAds::Service::Deliver(long long frame) {
  frame_ = frame;
  // Reports may ask for more; those come on a later frame.
  std::vector<Due> now;
  const auto later =
      std::stable_partition(due_.begin(), due_.end(), [frame](const Due& d) { return d.frame <= frame; });
  std::move(due_.begin(), later, std::back_inserter(now));
  due_.erase(due_.begin(), later);
  for (Due& d : now) d.report();
  return !due_.empty() || showsInFlight > 0;
}

void FaultingAds::Service::Initialize() {
  ScriptedAdService::Initialize();
  if (!initialized) After(Frames(5, 30), [this] { ReportInitialized(); });
}

void FaultingAds::Service::Load(bool& loading, bool ready, std::function<void()> loaded,
                                std::function<void()> failed) {
  if (loading || ready) return;  // as a real service: one load at a time
  loading = true;
  const bool fails = Chance(rates_.loadFails);
  After(Frames(30, 120), [&loading, fails, loaded = std::move(loaded), failed = std::move(failed)] {
    loading = false;
    (fails ? failed : loaded)();
  });
}

void FaultingAds::Service::LoadInterstitial(const std::string& adUnitId) {
  ScriptedAdService::LoadInterstitial(adUnitId);
  Load(
      interstitialLoading_, interstitialReady, [this] { ReportInterstitialLoaded(); },
      [this] { ReportInterstitialLoadFailed(); });
}

void FaultingAds::Service::LoadRewardedAd(const std::string& adUnitId) {
  ScriptedAdService::LoadRewardedAd(adUnitId);
  Load(
      rewardedLoading_, rewardedReady, [this] { ReportRewardedLoaded(); },
      [this] {
        ++counts.rewardedLoadsFailed;
        ReportRewardedLoadFailed();
      });
}

void FaultingAds::Service::ShowInterstitial(const std::string& adUnitId) {
  ScriptedAdService::ShowInterstitial(adUnitId);
  ++counts.interstitialShows;
  ++showsInFlight;
  if (Chance(rates_.showFails)) {
    ++counts.interstitialShowsFailed;
    return EndShow(1, [this] { ReportInterstitialDisplayFailed(); });
  }
  After(1, [this] { ReportInterstitialDisplayed(); });
  EndShow(Frames(20, 90), [this] { ReportInterstitialHidden(); });
}

void FaultingAds::Service::ShowRewardedAd(const std::string& adUnitId) {
  ScriptedAdService::ShowRewardedAd(adUnitId);
  ++counts.rewardedShows;
  ++showsInFlight;
  if (Chance(rates_.showFails)) {
    ++counts.rewardedShowsFailed;
    return EndShow(1, [this] { ReportRewardedDisplayFailed(); });
  }
  After(1, [this] { ReportRewardedDisplayed(); });
  const int watched = Frames(20, 90);
  if (Chance(rates_.closedEarly)) {
    ++counts.rewardedClosedEarly;
  } else {
    After(watched, [this] {
      ++counts.rewardedPaid;
      ReportRewardedReward();
    });
  }
  EndShow(watched + 1, [this] { ReportRewardedHidden(); });
}

void FaultingAds::Service::ShowBanner(const std::string& adUnitId) {
  ScriptedAdService::ShowBanner(adUnitId);
  // The banner is not what the soak tries: it loads once and stays.
  if (!bannerLoaded_) After(Frames(30, 120), [this] { ReportBannerLoaded(); });
  bannerLoaded_ = true;
}

}  // namespace soak
