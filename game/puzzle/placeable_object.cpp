/*
 * Moves one item between its tray and a basket and animates it by time. Start records the home
 * pose and the models' own scales, Set stores the cells and starts the pop-in, Update plays the
 * landing squash and the wobble, and SetBack restores the home pose. The pop-in scales the item's
 * transform while the squash scales the models below it, so the two do not overwrite each other.
 * Cell heights are the caller's business in both directions.
 */
#include "game/puzzle/placeable_object.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/puzzle/puzzle_links.h"

namespace game {

void PlaceableObject::Reflect(engine::TypeBuilder<PlaceableObject>& t) {
  t.Field("id", &PlaceableObject::id)
      .Field("normalModel", &PlaceableObject::normalModel)
      .Field("specialModel", &PlaceableObject::specialModel)
      .Field("size", &PlaceableObject::size, engine::IntRange{1, kMaxSize})
      .Method("InitObjectSize", &PlaceableObject::InitObjectSize);
}

void PlaceableObject::Start() {
  // A random phase of up to half a turn keeps neighbouring items from rocking in step.
  randomOffset = world().random().Range(0.f, 3.1415927f);
  engine::Transform* parent = transform().parent();
  initialParent = parent ? &parent->gameObject() : nullptr;
  initialLocalPosition = transform().localPosition();
  initialLocalRotation = transform().localRotation();
  initialLocalScale = transform().localScale();
  if (normalModel) normalScale_ = normalModel->transform().localScale();
  if (specialModel) specialScale_ = specialModel->transform().localScale();
  UpdateModel();
  connections += links::ConnectSpecialModel(this);
}

// Needs both models; if either is missing, neither is switched.
void PlaceableObject::UpdateModel() {
  if (!specialModel || !normalModel) return;
  const std::vector<int> toys = links::GetToyUsing();
  const bool chosen = std::find(toys.begin(), toys.end(), id) != toys.end();
  normalModel->SetActive(!chosen);
  specialModel->SetActive(chosen);
}

void PlaceableObject::Set(GridBlock gridElement, const glm::vec3& position, int height,
                          const glm::quat& rotation, engine::GameObject& parent) {
  associatedGridElements = std::move(gridElement);
  currentYInBastket = height;
  transform().setPosition(position);
  transform().setRotation(rotation);
  setRotation = rotation;
  links::PlaySortSound();
  links::Haptic();
  transform().SetParent(&parent.transform(), true);
  // Scale is local to the parent, so it is set only after the item hangs under the basket's
  // holder.
  transform().setLocalScale(glm::vec3(0.f));
  engine::tween::Scale(transform(), glm::vec3(1.f), kPopSeconds);
  // The model lands as the pop-in ends.
  ScaleModels(glm::vec3(1.f));
  // Lies in the future until the pop-in ends: an item set at 10.0 s squashes from 10.2 to 10.56 s.
  squashFrom_ = world().time().time() + kPopSeconds;
}

glm::vec3 PlaceableObject::SquashAt(float t) {
  if (!(t > 0.f && t < kSquashSeconds)) return glm::vec3(1.f);
  const float u = t / kSquashSeconds;
  const float fade = (1.f - u) * (1.f - u);
  // A fading cosine of one and a quarter turns. Just after t = 0 the height is 0.78 and the width
  // 1 / sqrt(0.78), about 1.13; at u = 0.4 the height is about 1.08 and the width 0.96; at u = 1
  // the fade is 0.
  const float high = 1.f - 0.22f * std::cos(2.f * 3.1415927f * 1.25f * u) * fade;
  const float wide = 1.f / std::sqrt(high);
  return {wide, high, wide};
}

// Multiplies the recorded scales, not the current ones, so calls in successive frames do not add
// up.
void PlaceableObject::ScaleModels(const glm::vec3& factor) {
  if (normalModel) normalModel->transform().setLocalScale(normalScale_ * factor);
  if (specialModel) specialModel->transform().setLocalScale(specialScale_ * factor);
}

void PlaceableObject::SetBack() {
  if (!isShaking) return;
  // A pop-in still running would go on scaling the item in its tray.
  engine::tween::Kill(transform());
  // The parent comes first, because the recorded position, rotation and scale are local to it.
  transform().SetParent(initialParent ? &initialParent->transform() : nullptr, true);
  transform().setLocalPosition(initialLocalPosition);
  transform().setLocalRotation(initialLocalRotation);
  // Back in its slot at the tray's size: kept at the basket's world size it
  // would overlap its neighbours wherever the basket is larger than the tray.
  transform().setLocalScale(initialLocalScale);
  associatedGridElements.reset();
  // A squash cut short would otherwise leave the models flattened in the tray.
  if (squashFrom_ >= 0.0) ScaleModels(glm::vec3(1.f));
  squashFrom_ = -1.0;
}

void PlaceableObject::StartShaking() {
  isShaking = true;
}

void PlaceableObject::StopShaking() {
  if (!isShaking) return;
  isShaking = false;
  // An item already back in its tray is no longer set and keeps its tray rotation.
  if (IsSet()) transform().setRotation(setRotation);
}

void PlaceableObject::Update() {
  if (squashFrom_ >= 0.0) {
    const double t = world().time().time() - squashFrom_;
    // From kSquashSeconds on SquashAt returns 1, so the last call restores the models before the
    // squash is marked as over.
    if (t >= 0.0) ScaleModels(SquashAt(static_cast<float>(t)));
    if (t >= kSquashSeconds) squashFrom_ = -1.0;
  }
  if (!isShaking || !IsSet()) return;
  glm::vec3 euler = transform().localEulerAngles();
  const double t = world().time().time();
  // Swings between -2 and 2, about three times a second. The angle is assigned, not added, so it
  // cannot drift.
  euler.z = 2.f * static_cast<float>(std::sin(20.0 * t + randomOffset));
  transform().setLocalEulerAngles(euler);
}

namespace {
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be a number: "3a" fails, and so does a value too large for int.
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

// A name ending in "_2x1x3" gives width 2, depth 1 and height 3, stored as size (2, 3, 1). Nothing
// is written until all three numbers have passed, and a fourth part fails because the last piece
// is parsed whole.
void PlaceableObject::InitObjectSize() {
  std::string_view name = gameObject().name();
  if (auto cut = name.rfind('_'); cut != std::string_view::npos) name = name.substr(cut + 1);
  int numbers[3];
  for (int i = 0; i < 3; ++i) {
    const size_t x = name.find('x');
    const std::string_view piece = i < 2 ? name.substr(0, x) : name;
    if ((i < 2 && x == std::string_view::npos) || !ParseInt(piece, numbers[i]) || numbers[i] < 1 ||
        numbers[i] > kMaxSize)
      return;
    if (i < 2) name = name.substr(x + 1);
  }
  size = glm::ivec3(numbers[0], numbers[2], numbers[1]);
  if (auto* collider = gameObject().GetComponent<engine::BoxCollider>()) {
    collider->size = glm::vec3(size);
    // Whole-number division: heights 1, 2 and 3 put the centre at 0, 1 and 1.
    collider->center = glm::vec3(0.f, static_cast<float>(size.y / 2), 0.f);
  }
  if (engine::Transform* model = transform().GetChild(0)) model->setLocalScale(glm::vec3(100.f));
}

}  // namespace game
