// A game world with every outside service replaced by its scripted double
// (the class-level state is reset by the game fixture).
//
//   class MyTest : public game::testing::ServicesFixture {};
//   TEST_F(MyTest, X) { auto* ads = AddAds(); services.ads.ReportInitialized(); ... }
#pragma once

#include "backends/headless/scripted_services.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/register_services.h"
#include "game/services/remote_config_control.h"
#include "tests/game/fixture/game_fixture.h"

namespace game::testing {

class ServicesFixture : public GameFixture {
 protected:
  ServicesFixture() {
    RegisterServiceTypes();  // delayed calls find methods by name
    services.Install(platform);
  }
  ~ServicesFixture() override {
    // The scene goes while the doubles it reports to are still here.
    world.Clear();
  }

  RemoteConfigControl* AddRemoteConfig() { return Add<RemoteConfigControl>("RemoteConfig"); }
  AnalyticsManager* AddAnalytics() { return Add<AnalyticsManager>("Analytics"); }
  AdsManager* AddAds() { return Add<AdsManager>("Ads"); }
  // The facade with its companions, the service initialized and the first
  // frame run (the loop started, the delayed loads pending).
  AdsManager* AddInitializedAds() {
    AddRemoteConfig();
    AddAnalytics();
    AdsManager* ads = AddAds();
    services.ads.ReportInitialized();
    return ads;
  }

  // Steps `seconds` in frames of `dt`.
  void Seconds(double seconds, float dt = 0.1f) {
    const int n = static_cast<int>(seconds / dt + 0.5);
    Frames(n, dt);
  }

  backends::headless::ScriptedServices services;
};

}  // namespace game::testing
