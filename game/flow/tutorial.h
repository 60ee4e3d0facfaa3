// The first level's hints: one hint object per step (pick a basket, pick a
// tray, drag items in, press remove, take an item out, leave removing). Steps
// count only in order; hints show only while the player is on level 0.
#pragma once

#include <vector>

#include "engine/scene/singleton.h"
#include "engine/scene/world.h"

namespace game {

class Tutorial : public engine::Component {
 public:
  // The last step reached; -1 before the first.
  int tutorialIndex = -1;
  bool isComplete = false;
  // Hint i is shown for step i.
  std::vector<engine::Ref<engine::GameObject>> hands;

  static Tutorial* Instance() { return instance_.get(); }

  static void Reflect(engine::TypeBuilder<Tutorial>& t);

  void InitData();
  // Reports that step `index` happened; ignored unless it is the next step.
  void ActiveTutorial(int index);
  void ComplteTutorial();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowOnly(int index);

  static inline engine::InstanceSlot<Tutorial, engine::SecondInstance::DestroyNew> instance_;
  bool owner_ = false;
};

}  // namespace game
