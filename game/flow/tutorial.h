// The first level's hints: one hint object per step (pick a basket, pick a
// tray, drag items in, press remove, take an item out, leave removing). Steps
// count only in order; hints show only while the player is on level 0. A
// hint is also kept out of sight while the screen it belongs to is not up,
// while a popup covers the level, or while what it points at is not shown.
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
  // Set in the scene, each optional: the screen the hints belong to (the
  // HUD), the popups over the level that hide them, and for hint i what it
  // points at (the remove button, say), without which it hides.
  engine::Ref<engine::GameObject> _shownWith;
  std::vector<engine::Ref<engine::GameObject>> _hiddenUnder;
  std::vector<engine::Ref<engine::GameObject>> _pointsAt;

  static Tutorial* Instance() { return instance_.get(); }

  static void Reflect(engine::TypeBuilder<Tutorial>& t);

  void InitData();
  // Reports that step `index` happened; ignored unless it is the next step.
  void ActiveTutorial(int index);
  void ComplteTutorial();

 protected:
  void Awake() override;
  void Start() override;
  // Follows what covers the hint or takes away what it points at.
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowOnly(int index);
  // The hint of the step reached may be seen now.
  bool HintInSight(int index) const;
  void Apply();

  static inline engine::InstanceSlot<Tutorial, engine::SecondInstance::DestroyNew> instance_;
  bool owner_ = false;
  // The hint that the steps call for; -1: none.
  int hint_ = -1;
};

}  // namespace game
