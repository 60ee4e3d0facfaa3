/*
 * Plays out ads locally, turning loads, failures and shows into delayed events and test panels in
 * the game's own world. A load makes an ad available after a delay from AdTimings; showing a
 * full-screen ad opens a TestAdPanel and posts the displayed events, and the panel's handlers
 * raise the later ones. Interstitial, rewarded and banner ads share one service, while the
 * app-open service hands each loaded ad to its caller. Posted work first checks a weak copy of
 * alive_, so it does nothing once the service is gone.
 */
#include "backends/local/local_ads.h"

#include "backends/local/overlay_ui.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"

namespace backends::local {

std::optional<AdsMode> ParseAdsMode(std::string_view text) {
  // Matches exactly, so "Test" or an empty text gives nullopt and the caller decides what to do.
  if (text == "test") return AdsMode::Test;
  if (text == "none") return AdsMode::None;
  if (text == "fail") return AdsMode::Fail;
  return std::nullopt;
}

std::string_view AdsModeName(AdsMode mode) {
  switch (mode) {
    case AdsMode::Test:
      return "test";
    case AdsMode::None:
      return "none";
    case AdsMode::Fail:
      break;
  }
  return "fail";
}

// --- rewarded, interstitial, banner ------------------------------------------

LocalAdService::LocalAdService(engine::World& world, MainThreadQueue& queue, AdsMode mode, bool offline,
                               AdTimings timings)
    : world_(world), queue_(queue), mode_(mode), offline_(offline), timings_(timings) {}

LocalAdService::~LocalAdService() {
  // The panel's handlers hold this service's address, so the panel must not outlive it.
  if (TestAdPanel* p = panel_.get()) p->Dismiss();
  if (engine::GameObject* b = banner_.get()) world_.Destroy(b);
}

void LocalAdService::Later(double delay, std::function<void()> call) {
  // The queue may outlast the service. Callers capture this in what they post, and this check
  // keeps such a call from running on a destroyed object.
  std::weak_ptr<int> alive = alive_;
  queue_.Post(
      [alive, call = std::move(call)] {
        if (!alive.expired()) call();
      },
      delay);
}

void LocalAdService::Initialize() {
  if (!keyed_) engine::log::Error("Local ads: initialised without a service key");
  Later(timings_.initSeconds, [this] {
    initialized_ = true;
    onInitialized.Raise();
  });
}

std::string LocalAdService::FailureText() const {
  // Offline wins when both causes apply.
  return offline_ ? "No network connection (--offline)" : "Every test ad fails to load (--ads fail)";
}

void LocalAdService::Load(Unit& unit, void (LocalAdService::*loaded)(Unit&),
                          void (LocalAdService::*failed)(Unit&)) {
  // A unit has at most one load running or one ad waiting, and a repeated request gets no event of
  // its own. With AdsMode::None, neither success nor failure is reported.
  if (unit.loading || unit.ready || mode_ == AdsMode::None) return;
  unit.loading = true;
  Unit* u = &unit;
  if (mode_ == AdsMode::Fail || offline_) {
    Later(timings_.failSeconds, [this, u, failed] {
      u->loading = false;
      (this->*failed)(*u);
    });
  } else {
    Later(timings_.loadSeconds, [this, u, loaded] {
      // Both flags change before the handler runs, so it can show the ad at once. On the failure
      // path, clearing loading first lets the handler ask for another load.
      u->loading = false;
      u->ready = true;
      (this->*loaded)(*u);
    });
  }
}

void LocalAdService::LoadInterstitial(const std::string& adUnitId) {
  interstitial_.id = adUnitId;
  Load(interstitial_, &LocalAdService::InterstitialLoaded, &LocalAdService::InterstitialFailed);
}

void LocalAdService::LoadRewardedAd(const std::string& adUnitId) {
  rewarded_.id = adUnitId;
  Load(rewarded_, &LocalAdService::RewardedLoaded, &LocalAdService::RewardedFailed);
}

void LocalAdService::InterstitialLoaded(Unit& u) {
  onInterstitialLoaded.Raise(Info(u));
}
void LocalAdService::InterstitialFailed(Unit&) {
  // offline_ picks both the code and the text, so fail mode combined with --offline gives -1009
  // and the network message.
  onInterstitialLoadFailed.Raise(game::AdError{offline_ ? -1009 : 204, FailureText()});
}
void LocalAdService::RewardedLoaded(Unit& u) {
  onRewardedLoaded.Raise(Info(u));
}
void LocalAdService::RewardedFailed(Unit&) {
  onRewardedLoadFailed.Raise(game::AdError{offline_ ? -1009 : 204, FailureText()});
}

void LocalAdService::ShowInterstitial(const std::string&) {
  // An ad that is ready but blocked by an open panel keeps its ready flag for a later try.
  if (!interstitial_.ready || panel_) {
    Later(0.0, [this] { onInterstitialDisplayFailed.Raise(game::AdError{-23, "No test ad ready to show"}); });
    return;
  }
  // Cleared before the panel opens, so the next ad can load while this one is on screen. info is a
  // copy because that load may change the unit's id, and this ad's later events must keep the old
  // one.
  interstitial_.ready = false;
  const game::AdInfo info = Info(interstitial_);
  panel_ = TestAdPanel::Open(world_, {"Interstitial", timings_.interstitialSeconds, false, "Close"},
                             {.clicked = [this, info] { onInterstitialClicked.Raise(info); },
                              .closed = [this, info] { onInterstitialHidden.Raise(info); },
                              .skipped = {}});
  Later(0.0, [this, info] {
    onInterstitialDisplayed.Raise(info);
    onInterstitialRevenuePaid.Raise(info);
  });
}

void LocalAdService::ShowRewardedAd(const std::string&) {
  if (!rewarded_.ready || panel_) {
    Later(0.0, [this] { onRewardedDisplayFailed.Raise(game::AdError{-23, "No test ad ready to show"}); });
    return;
  }
  rewarded_.ready = false;
  const game::AdInfo info = Info(rewarded_);
  panel_ = TestAdPanel::Open(world_, {"Rewarded video", timings_.rewardedSeconds, true, "Close"},
                             {.clicked = [this, info] { onRewardedClicked.Raise(info); },
                              .closed =
                                  [this, info] {
                                    // The reward comes before hidden, so a handler of the hidden
                                    // event can already know whether it was earned; skipping
                                    // raises hidden alone.
                                    onRewardedReceivedReward.Raise(game::AdReward{"reward", 1});
                                    onRewardedHidden.Raise(info);
                                  },
                              .skipped = [this, info] { onRewardedHidden.Raise(info); }});
  Later(0.0, [this, info] {
    onRewardedDisplayed.Raise(info);
    onRewardedRevenuePaid.Raise(info);
  });
}

void LocalAdService::CreateBanner(const std::string& adUnitId, game::BannerPosition) {
  bannerUnit_.id = adUnitId;
}

void LocalAdService::ShowBanner(const std::string&) {
  // BannerLoaded reads this flag. If HideBanner comes during the load, the strip stays hidden but
  // the unit becomes ready, and the next ShowBanner shows it without another load.
  bannerWanted_ = true;
  if (bannerUnit_.ready) {
    ShowStrip(true);
    return;
  }
  Load(bannerUnit_, &LocalAdService::BannerLoaded, &LocalAdService::BannerFailed);
}

void LocalAdService::HideBanner(const std::string&) {
  bannerWanted_ = false;
  ShowStrip(false);
}

void LocalAdService::BannerLoaded(Unit& u) {
  ShowStrip(bannerWanted_);
  onBannerLoaded.Raise(Info(u));
}

void LocalAdService::BannerFailed(Unit&) {
  onBannerLoadFailed.Raise(game::AdError{offline_ ? -1009 : 204, FailureText()});
}

void LocalAdService::ShowStrip(bool visible) {
  if (!visible) {
    if (engine::GameObject* b = banner_.get()) b->SetActive(false);
    return;
  }
  // Built on the first show and only switched on and off after that.
  if (engine::GameObject* b = banner_.get()) {
    b->SetActive(true);
    return;
  }
  engine::GameObject* root = ui::Canvas(world_, "TestBanner", 900);
  engine::GameObject* strip = ui::Widget(*root, "Strip", {0.f, 0.f}, {1.f, 0.f}, {0.f, 50.f}, {0.f, 25.f});
  ui::Panel(*strip, bannerColor_);
  engine::GameObject* label = ui::Widget(*strip, "Label", {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f});
  ui::Label(*label, "Test banner", 22, engine::Color{1.f, 1.f, 1.f, 1.f});
  banner_ = root;
}

// --- app-open ads ------------------------------------------------------------

class LocalAppOpenAdService::Ad : public game::AppOpenAd, public std::enable_shared_from_this<Ad> {
 public:
  // Load creates the ad with make_shared, as shared_from_this needs an owning shared_ptr. The
  // caller may keep the ad longer than the service lives, so Show checks alive_ before using
  // service_.
  Ad(LocalAppOpenAdService& service, std::weak_ptr<int> alive)
      : service_(service), alive_(std::move(alive)) {}
  void Show() override {
    if (!alive_.expired()) service_.Show(shared_from_this());
  }

 private:
  LocalAppOpenAdService& service_;
  std::weak_ptr<int> alive_;
};

LocalAppOpenAdService::LocalAppOpenAdService(engine::World& world, MainThreadQueue& queue, AdsMode mode,
                                             bool offline, AdTimings timings)
    : world_(world), queue_(queue), mode_(mode), offline_(offline), timings_(timings) {}

LocalAppOpenAdService::~LocalAppOpenAdService() {
  if (TestAdPanel* p = panel_.get()) p->Dismiss();
}

void LocalAppOpenAdService::Load(const std::string& adUnitId, game::ScreenOrientation, LoadDone done) {
  if (mode_ == AdsMode::None) return;
  std::weak_ptr<int> alive = alive_;
  // Settled at the time of the request. The reason is picked in order: missing unit, offline, fail
  // mode. Each call posts its own answer, even while another load is waiting.
  const bool fails = mode_ == AdsMode::Fail || offline_ || adUnitId.empty();
  const std::string why = adUnitId.empty() ? "No app-open ad unit in the deployment settings"
                          : offline_       ? "No network connection (--offline)"
                                           : "Every test ad fails to load (--ads fail)";
  queue_.Post(
      [this, alive, fails, why, done = std::move(done)] {
        if (alive.expired()) return;
        if (fails) {
          const game::AdError error{3, why};
          done(nullptr, &error);
        } else {
          done(std::make_shared<Ad>(*this, alive), nullptr);
        }
      },
      fails ? timings_.failSeconds : timings_.loadSeconds);
}

void LocalAppOpenAdService::Show(const std::shared_ptr<Ad>& ad) {
  // Weak, so neither the panel nor the queue keeps the ad alive; once its owners let it go, its
  // events are dropped.
  std::weak_ptr<Ad> weak = ad;
  std::weak_ptr<int> alive = alive_;
  if (panel_) {
    queue_.Post([weak, alive] {
      if (auto a = weak.lock(); a && !alive.expired())
        a->onFailedToPresent.Raise(game::AdError{1, "Another ad is showing"});
    });
    return;
  }
  panel_ = TestAdPanel::Open(world_, {"App-open ad", 0.f, false, "Back to the game"},
                             {.clicked = {},
                              .closed =
                                  [weak] {
                                    if (auto a = weak.lock()) a->onDismissed.Raise();
                                  },
                              .skipped = {}});
  queue_.Post([weak, alive] {
    // The lock holds the ad through all three events, even if a handler drops the last outside
    // reference.
    auto a = weak.lock();
    if (!a || alive.expired()) return;
    a->onPresented.Raise();
    a->onImpressionRecorded.Raise();
    a->onPaid.Raise(game::AdValue{"USD", 0});
  });
}

}  // namespace backends::local
