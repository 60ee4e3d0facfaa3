// A burst of confetti or sparkles from the middle of its widget: pieces fly
// out, tumble and fade (confetti also falls), then are gone. The pieces are
// images made as children of its object when it plays, destroyed when they
// end or when the object is switched off. Plays each time its object is
// switched on when `playOnEnable` is set (the line effect's captions), or when
// asked (the third star).
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/sprite.h"

namespace game {

class BurstFx : public engine::Component {
 public:
  enum class Kind { Confetti, Sparkles };

  // Set in the scene.
  Kind kind = Kind::Confetti;
  int count = 24;
  float speed = 520.f;     // canvas units per second as a piece sets off
  float gravity = 1100.f;  // canvas units per second squared, downwards (confetti only)
  float lifetime = 1.1f;   // seconds
  float pieceSize = 16.f;  // canvas units
  std::shared_ptr<const engine::Sprite> sprite;
  std::vector<engine::Color> colors;
  bool playOnEnable = false;

  static void Reflect(engine::TypeBuilder<BurstFx>& t);

  // Sends a new burst on its way (one playing goes on).
  void Play();
  // Pieces flying now.
  int pieceCount() const { return static_cast<int>(pieces_.size()); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Piece {
    engine::Ref<engine::GameObject> object;
    glm::vec2 position{0.f};
    glm::vec2 velocity{0.f};
    float angle = 0.f, spin = 0.f, age = 0.f, life = 1.f, size = 1.f;
    engine::Color color;
  };
  void Clear();
  std::vector<Piece> pieces_;
  engine::Random random_{20240u};
};

}  // namespace game

template <>
struct engine::EnumNames<game::BurstFx::Kind> {
  static std::vector<std::string> Get() { return {"Confetti", "Sparkles"}; }
};
