// An advertising service for soak runs that lets the game down at random:
// loads that find no fill (so no video is ready), videos that fail to show,
// videos the viewer closes before the reward, interstitials likewise, and
// spells with no advertising service on the platform at all. The rest of the
// time a video plays to its reward. It answers the game's calls a few frames
// later, drawn from its own generator, so one seed gives one run.
//
//   soak::FaultingAds ads(seed);
//   ads.Install(runtime.platform());  // before runtime.Start(): the facade binds at its start
//   soak::RunSoak(runtime, {.seed = seed, .ads = &ads});  // the bot ticks it before every frame
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "backends/headless/scripted_services.h"
#include "game/platform/platform.h"

namespace soak {

struct AdFaultRates {
  double loadFails = 0.3;     // a load finds no fill
  double showFails = 0.15;    // a ready ad fails to show
  double closedEarly = 0.15;  // a shown video is closed before its reward
  // Each frame the service is idle (a video ready, nothing in flight), the
  // chance that it goes away, and how long it stays away.
  double goesAway = 1.0 / 6000;
  int awayFramesMin = 300;
  int awayFramesMax = 3000;
};

class FaultingAds {
 public:
  // What the service did, counted over the run.
  struct Counts {
    int rewardedLoadsFailed = 0;
    int rewardedShows = 0;  // shows asked for: each failed, was closed early or paid
    int rewardedShowsFailed = 0;
    int rewardedClosedEarly = 0;
    int rewardedPaid = 0;  // reward reports sent
    int interstitialShows = 0;
    int interstitialShowsFailed = 0;
    int awaySpells = 0;
    long long awayFrames = 0;
  };

  explicit FaultingAds(std::uint32_t seed, AdFaultRates rates = {});
  FaultingAds(const FaultingAds&) = delete;
  FaultingAds& operator=(const FaultingAds&) = delete;

  // Puts the service on the platform, which must outlive this.
  void Install(game::Platform& platform);
  // Sends the reports that are due and lets the service come and go.
  void BeforeFrame();

  bool present() const { return away_ == 0; }
  // A rewarded or interstitial show started and not yet ended.
  bool showing() const { return service_.showsInFlight > 0; }
  const Counts& counts() const { return service_.counts; }

 private:
  class Service : public backends::headless::ScriptedAdService {
   public:
    Service(std::mt19937& random, const AdFaultRates& rates) : random_(random), rates_(rates) {}
    void Initialize() override;
    void LoadInterstitial(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void ShowBanner(const std::string& adUnitId) override;

    // Runs what is due at `frame`; true while anything is still to come.
    bool Deliver(long long frame);
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    int Frames(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

    Counts counts;
    int showsInFlight = 0;

   private:
    struct Due {
      long long frame;
      std::function<void()> report;
    };
    void After(int frames, std::function<void()> report);
    // Ends the show in flight with `report`.
    void EndShow(int frames, std::function<void()> report);
    // Answers a load after a second or two: loaded, or no fill.
    void Load(bool& loading, bool ready, std::function<void()> loaded, std::function<void()> failed);

    std::mt19937& random_;
    const AdFaultRates& rates_;
    std::vector<Due> due_;
    long long frame_ = 0;
    bool interstitialLoading_ = false, rewardedLoading_ = false, bannerLoaded_ = false;
  };

  std::mt19937 random_;
  AdFaultRates rates_;
  Service service_;
  game::Platform* platform_ = nullptr;
  long long frame_ = 0;
  int away_ = 0;  // frames left without the service
};

}  // namespace soak
