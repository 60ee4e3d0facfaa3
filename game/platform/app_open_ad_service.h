// The app-open advertising service: loads one full-screen ad for a unit, which
// the game then shows when the player returns. A loaded ad reports on itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/event.h"
#include "game/platform/ad_service.h"

namespace game {

enum class ScreenOrientation { Portrait, Landscape };

struct AdValue {
  std::string currencyCode;
  std::int64_t valueMicros = 0;  // millionths of the currency unit
};

class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  virtual void Show() = 0;

  // Raised on the main thread.
  engine::Event<> onDismissed;
  engine::Event<const AdError&> onFailedToPresent;
  engine::Event<> onPresented;
  engine::Event<> onImpressionRecorded;
  engine::Event<const AdValue&> onPaid;
};

class AppOpenAdService {
 public:
  // Exactly one of the ad and the error is set.
  using LoadDone = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;

  virtual ~AppOpenAdService() = default;
  // `done` runs once on the main thread, or never when the service stays
  // silent.
  virtual void Load(const std::string& adUnitId, ScreenOrientation orientation, LoadDone done) = 0;
};

}  // namespace game
