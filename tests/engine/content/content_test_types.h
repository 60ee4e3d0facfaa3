// Small component and asset classes that the content tests load into.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_loader.h"

namespace engine::content_test {

// Supplies the enum, assets and components that content tests load into, and builds a loader on
// the fixture folder. CtBox covers many field kinds and records what it saw while waking; CtCell
// is the small component that references point to. MakeFixtureLoader registers both components and
// the materials kind before reading files, and hands back null if reading fails.
enum class Mood { Calm, Busy, Angry };

}  // namespace engine::content_test

// The names carry no values, so position is the only link to the enumerators: Busy is index 1 in
// both lists. Reordering or adding a mood means changing both.
template <>
struct engine::EnumNames<engine::content_test::Mood> {
  static std::vector<std::string> Get() { return {"Calm", "Busy", "Angry"}; }
};

namespace engine::content_test {

struct TestMaterial : Asset {
  TestMaterial(std::string name, Color c) : Asset(std::move(name)), color(c) {}
  Color color;
};

struct TestMesh : Asset {
  TestMesh(std::string name, std::shared_ptr<const TestMaterial> m)
      : Asset(std::move(name)), material(std::move(m)) {}
  std::shared_ptr<const TestMaterial> material;
};

// Shared by the whole test program and appended to by both Awake methods. Nothing here empties it,
// so a test that compares its contents must clear it first.
inline std::vector<std::string> g_hooks;

class CtCell : public Component {
 public:
  int height = 0;
  static void Reflect(TypeBuilder<CtCell>& t) { t.Field("height", &CtCell::height); }
  void Awake() override { g_hooks.push_back(gameObject().name() + ".Awake"); }
};

class CtBox : public Component {
 public:
  int width = 0;
  float speed = 0.f;
  bool locked = false;
  std::string label;
  glm::vec2 v2{0.f};
  glm::vec3 v3{0.f};
  glm::vec4 v4{0.f};
  glm::ivec2 cell{0};
  glm::ivec3 size{0};
  Color tint;
  // glm takes w first here, so this is the identity rotation.
  glm::quat tilt{1.f, 0.f, 0.f, 0.f};
  LayerMask mask;
  Mood mood = Mood::Calm;
  Ref<GameObject> holder;
  Ref<CtCell> firstCell;
  std::vector<Ref<CtCell>> cells;
  std::shared_ptr<const TestMaterial> material;
  MethodBinding onPress;
  std::vector<int> numbers;
  int count = 1;       // 1 to 16
  glm::ivec2 span{1};  // each 1 to 16

  // What the wake hook saw.
  int widthAtAwake = -1;
  size_t cellsAtAwake = 0;
  // Stays -1 both when Awake has not run and when it ran with firstCell unset; widthAtAwake helps
  // tell the two apart.
  int firstCellHeightAtAwake = -1;
  int presses = 0;

  // The AtAwake values and presses are left out, so they reflect what ran rather than what content
  // wrote. For span the range applies to both components.
  static void Reflect(TypeBuilder<CtBox>& t) {
    t.Field("width", &CtBox::width)
        .Field("speed", &CtBox::speed)
        .Field("locked", &CtBox::locked)
        .Field("label", &CtBox::label)
        .Field("v2", &CtBox::v2)
        .Field("v3", &CtBox::v3)
        .Field("v4", &CtBox::v4)
        .Field("cell", &CtBox::cell)
        .Field("size", &CtBox::size)
        .Field("tint", &CtBox::tint)
        .Field("tilt", &CtBox::tilt)
        .Field("mask", &CtBox::mask)
        .Field("mood", &CtBox::mood)
        .Field("holder", &CtBox::holder)
        .Field("firstCell", &CtBox::firstCell)
        .Field("cells", &CtBox::cells)
        .Field("material", &CtBox::material)
        .Field("onPress", &CtBox::onPress)
        .Field("numbers", &CtBox::numbers)
        .Field("count", &CtBox::count, IntRange{1, 16})
        .Field("span", &CtBox::span, IntRange{1, 16})
        .Method("Press", &CtBox::Press);
  }
  // Copies the fields at the moment of waking, so a test can tell whether values and references
  // were already filled in by then, not just after loading.
  void Awake() override {
    widthAtAwake = width;
    cellsAtAwake = cells.size();
    firstCellHeightAtAwake = firstCell ? firstCell->height : -1;
    g_hooks.push_back(gameObject().name() + ".Awake");
  }
  void Press() { ++presses; }
};

inline void RegisterTestTypes() {
  TypeRegistry::Global().Register<CtCell>("CtCell");
  TypeRegistry::Global().Register<CtBox>("CtBox");
}

inline std::string FixtureRoot() {
  return TIDYSHELF_SOURCE_DIR "/tests/engine/content/fixtures/content";
}

// A loader on the fixture folder with its layers and assets read.
inline std::unique_ptr<ContentLoader> MakeFixtureLoader() {
  RegisterTestTypes();
  auto loader = std::make_unique<ContentLoader>(FixtureRoot());
  loader->assets().RegisterKind<TestMaterial>(
      "materials", [](const nlohmann::json& props, const std::string& name, AssetCatalogue&) {
        glm::vec4 c(1.f);
        const std::string hex = props.at("color").get<std::string>();
        // Reads two hex digits per channel after the leading #. For #FF8000, i = 1 takes the
        // substring at 3, "80", giving 128 / 255. Alpha is not read and stays 1; std::stoi throws
        // if a pair does not start with a hex digit.
        for (int i = 0; i < 3; ++i)
          c[i] = static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) / 255.f;
        return std::make_shared<const TestMaterial>(name, Color{c.x, c.y, c.z, 1.f});
      });
  // Layers are read first, and a failure there skips the assets. The caller gets only null,
  // without the reason.
  if (!loader->LoadLayers() || !loader->LoadAssetFiles()) return nullptr;
  return loader;
}

}  // namespace engine::content_test
