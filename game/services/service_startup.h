// The start-up of the outside services, one per run (a later object destroys
// itself; this one survives scene changes).
//
// Before its first frame it starts the attribution service with the developer
// key and the application identifier, initialises the social service (whose
// hide callback freezes play while the game is hidden), and checks once a
// second, up to 60 times, that the analytics and configuration services can
// run; each successful check hands over to RemoteConfigControl.
#pragma once

#include "engine/scene/singleton.h"
#include "engine/scene/world.h"
#include "game/platform/service_dependencies.h"

namespace game {

class ServiceStartup : public engine::Component {
 public:
  static constexpr int kMaxChecks = 60;

  static ServiceStartup* instance() { return instance_.get(); }
  static void Reflect(engine::TypeBuilder<ServiceStartup>& t);

  int checksStarted() const { return checksStarted_; }
  bool servicesReady() const { return ready_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task CheckLoop();
  void OnChecked(DependencyStatus status);
  void OnGameHidden(bool isGameShown);

  int checksStarted_ = 0;
  bool ready_ = false;
  static inline engine::InstanceSlot<ServiceStartup, engine::SecondInstance::KeepFirstPersistent> instance_;
};

}  // namespace game
