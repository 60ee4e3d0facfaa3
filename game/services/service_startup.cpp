/*
 * Starts the outside services from the one object that holds instance_. Start sets up attribution
 * and the social service where the platform has them, then runs CheckLoop, which asks for a
 * dependency check each second. The answers arrive in OnChecked; the first Available one sets
 * ready_, which ends the loop, and starts the remote configuration.
 */
#include "game/services/service_startup.h"

#include "engine/log/log.h"
#include "game/platform/attribution.h"
#include "game/platform/deployment_settings.h"
#include "game/platform/platform.h"
#include "game/platform/social.h"
#include "game/services/game_time_scale.h"
#include "game/services/remote_config_control.h"

namespace game {

void ServiceStartup::Reflect(engine::TypeBuilder<ServiceStartup>&) {}

void ServiceStartup::Awake() {
  if (!instance_.Claim(*this)) return;
}

void ServiceStartup::OnDestroy() {
  // A rejected later object stops here, so its destruction neither empties the slot nor ends a
  // hold placed for the live instance.
  if (instance_.get() != this) return;
  instance_.reset();
  GameTimeScale::Release(world(), GameTimeScale::Reason::GameHidden);
}

void ServiceStartup::Start() {
  if (instance_.get() != this) return;
  const Platform* p = Platform::Of(world());
  if (p && p->attribution) {
    const DeploymentSettings& d = p->Deployment();
    p->attribution->Init(d.attributionDevKey, d.appId);
    p->attribution->Start();
  }
  // Initialize is skipped when the social service is already running, and then this object's hide
  // callback is not passed on.
  if (p && p->social && !p->social->IsInitialized()) {
    engine::Ref<ServiceStartup> self(this);
    p->social->Initialize([self](bool isGameShown) {
      if (ServiceStartup* s = self.get()) s->OnGameHidden(isGameShown);
    });
  }
  StartCoroutine(CheckLoop());
}

engine::Task ServiceStartup::CheckLoop() {
  // The loop waits a second, not for an answer, so several checks can be pending at once. Each
  // Available answer among them calls InitializeRemoteConfig again.
  while (!ready_ && checksStarted_ < kMaxChecks) {
    const Platform* p = Platform::Of(world());
    if (!p || !p->dependencies) {
      engine::log::Info(
          "No service check on this platform: the remote configuration keeps its built-in values");
      co_return;
    }
    ++checksStarted_;
    engine::Ref<ServiceStartup> self(this);
    p->dependencies->Check([self](DependencyStatus status) {
      if (ServiceStartup* s = self.get()) s->OnChecked(status);
    });
    co_await engine::WaitForSeconds(1.0);
  }
}

void ServiceStartup::OnChecked(DependencyStatus status) {
  // A failed check changes no state, so the loop simply tries again until the limit.
  if (status != DependencyStatus::Available) {
    engine::log::Error("Could not resolve all service dependencies: {}", DependencyStatusName(status));
    return;
  }
  ready_ = true;
  engine::log::Info("Services ready: analytics and remote configuration can run");
  if (RemoteConfigControl* rc = RemoteConfigControl::instance()) {
    rc->InitializeRemoteConfig();
  } else {
    engine::log::Error("RemoteConfigControl missing: the remote configuration keeps its built-in values");
  }
}

void ServiceStartup::OnGameHidden(bool isGameShown) {
  if (isGameShown) {
    GameTimeScale::Release(world(), GameTimeScale::Reason::GameHidden);
  } else {
    GameTimeScale::Hold(world(), GameTimeScale::Reason::GameHidden);
  }
}

}  // namespace game
