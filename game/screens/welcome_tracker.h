// What writes the welcome-back moment. When the game is paused, resumed or
// left, this component stores the moment the player was last seen. At the
// next launch the lobby, just before its check (UILobby::CheckWelcome), turns
// the time away into a reward of one coin per kMinutesAwayPerCoin minutes
// (nothing for less than kMinAwayMinutes away, at most kMaxRewardMinutes
// coins), stored under "welcome" as the moment that many minutes from now.
// The welcome-back popup reads it (UIWelcome) in the same frame, and a claim
// consumes it. A larger reward left unclaimed is kept.
//
// A clock set back (now before the last-seen moment) creates nothing, and a
// pending reward is moved back with it so that it cannot grow.
#pragma once

#include <optional>
#include <string_view>

#include "engine/scene/world.h"

namespace game {

struct Platform;

class WelcomeTracker : public engine::Component {
 public:
  static constexpr std::string_view KEY_LAST_SEEN = "welcome_last_seen";
  static constexpr double kMinAwayMinutes = 60.0;
  static constexpr int kMinutesAwayPerCoin = 5;
  // The most a welcome-back moment pays, however far ahead it lies.
  static constexpr int kMaxRewardMinutes = 200;

  static void Reflect(engine::TypeBuilder<WelcomeTracker>& t);

  // Minutes from now to the stored welcome moment, counted from whole seconds
  // (so the moments between the grant and the reads do not show) and at most
  // kMaxRewardMinutes; empty when the store holds none.
  static std::optional<double> MinutesToWelcome(const Platform& platform);
  // Turns the time since the last-seen moment into the welcome moment, and
  // stores now as last seen. Called once, at launch.
  static void GrantForTimeAway(const Platform& platform);
  static void RecordLastSeen(const Platform& platform);
  // Removes the welcome moment, before it is paid.
  static void Consume(const Platform& platform);

 protected:
  void OnApplicationPause(bool paused) override;
  // Leaving the game destroys the scene.
  void OnDestroy() override;
};

}  // namespace game
