// Decides the kind and template of the next level and builds it, turns the
// completion fraction into the complete flag and stars, and announces new
// levels, builds and completion changes.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/event.h"
#include "engine/scene/singleton.h"
#include "engine/scene/world.h"

namespace engine {
class Template;
}  // namespace engine

namespace game {

class CameraMove;

class LevelManager : public engine::Component {
 public:
  enum class LevelType : int { Nomal = 0, Bonus = 1, Special = 2 };

  using LevelTemplate = std::shared_ptr<const engine::Template>;

  static constexpr std::string_view level_key = "Level";
  static constexpr std::string_view level_bonus_key = "LevelBonus";
  static constexpr std::string_view level_special_key = "LevelSpecial";

  LevelType levelType = LevelType::Nomal;
  // The object under which the current level is built.
  engine::Ref<engine::GameObject> levelsParent;
  engine::Ref<CameraMove> _cameraMove;
  std::vector<LevelTemplate> levels;
  std::vector<LevelTemplate> levelsBonus;
  std::vector<LevelTemplate> levelSpecials;
  // Generated normal levels by name ("levels/pack/pack_001"), played after
  // the designed ones of `levels`: normal level i is levels[i] while i is
  // below its length, then levelsPack[(i - levels length) mod levelsPack
  // length]. Empty: `levels` repeats. The cycle of kinds runs over the three
  // lists above only, so that bonus and special levels keep their share of
  // play. A pack level is read when it is first played (the world's content
  // loader service), so that the scene loads no faster or slower for the
  // pack's size; one that cannot be read falls back to a designed level.
  std::vector<std::string> levelsPack;

  // Raised before every new level is built (next or reloaded).
  engine::Event<> onNextLevel;
  // Raised first thing in every GenerateLevel().
  engine::Event<> onGenerateLevel;
  // The completion fraction, after the flag and stars were updated.
  engine::Event<float> onPercentCompleteChange;

  bool isComplete = false;
  int level = 0;
  int levelBonus = 0;
  int levelSpecial = 0;
  int starInGame = 0;

  // The live level manager (the first one to wake), or null.
  static LevelManager* Instance() { return instance_.get(); }

  static void Reflect(engine::TypeBuilder<LevelManager>& t);

  int GetTotalLevel() const;
  // The three counters' sum (held at the largest int).
  int GetTotalCurrentLevel() const;
  int GetCurrentLevel() const { return level; }
  int GetCurrentLevelBonus() const { return levelBonus; }

  // The kind at cycle position r (0 <= r): bonus at 2 and 8, special at 5 and
  // 11, normal everywhere else.
  static LevelType KindAt(int r);
  void UpdateLevelType();
  // The template that a kind's counter picks (null when its list is empty).
  LevelTemplate TemplateFor(LevelType kind, int counter) const;
  // The index into `levelsPack` that normal counter `counter` plays, or -1
  // for a designed level.
  int PackIndexFor(int counter) const;

  void GenerateLevel();
  void NextLevel();
  void ReLoadLevel();
  void LoadData();
  void SaveData();
  void IncreaseLevelIndex();
  void IncreaseLevelBonusIndex();
  void IncreaseLevelSpcialIndex();

  void OnPercentCompleteChange(float percent);
  void UpdateStar(float progress);

  // Detaches and destroys every child of `parent` at once.
  void Clear(engine::Transform& parent);
  void GenerateLevel(int levelIndex);
  void GenerateLevelBonus(int levelIndex);
  // A level-design aid, outside the game's flow: in every normal and bonus
  // template, moves the item carousel to world depth `kCarouselDepth`,
  // keeping its x and y. The lists get edited copies of the templates.
  void UpdatePos();
  static constexpr float kCarouselDepth = 2.63f;

  // The template of the level in play (the last one built), or null.
  const LevelTemplate& builtTemplate() const { return built_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Clears the holder and builds `tpl` under it; null templates build nothing.
  void Build(const LevelTemplate& tpl);

  static inline engine::InstanceSlot<LevelManager, engine::SecondInstance::DestroyNew> instance_;
  LevelTemplate built_;
};

}  // namespace game

template <>
struct engine::EnumNames<game::LevelManager::LevelType> {
  static std::vector<std::string> Get() { return {"Nomal", "Bonus", "Special"}; }
};
