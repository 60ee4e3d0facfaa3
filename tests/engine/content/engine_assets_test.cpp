// The engine's asset readers: the shipped asset files load and serve the
// components that name them, entries are read as written, and bad entries are
// refused naming the entry and the property.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/log/log.h"
#include "engine/render/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/engine/ui/test_images.h"

namespace engine {
namespace {

// Checks asset reading from both ends: the shipped content folder must load and drive real
// components, and small hand-written entries must be read exactly or refused with a precise error.
// In the shipped and catalogue tests alike, asset kinds are registered before any text or file is
// read. Later tests build temporary folders of good and damaged files, then push meshes past their
// size limits. Refusals are checked through the error's field and message, and in places its file
// and entry path.
class ShippedAssetsTest : public ::testing::Test {
 protected:
  // Component types are needed for the scene text and asset kinds for the asset files, so both are
  // registered before anything loads. A failed load ends the set-up with the loader's own message,
  // and gtest then skips the test body.
  void SetUp() override {
    RegisterEngineTypes();
    RegisterEngineAssetKinds(loader.assets());
    Result<> layers = loader.LoadLayers();
    ASSERT_TRUE(layers) << layers.message();
    Result<> assets = loader.LoadAssetFiles();
    ASSERT_TRUE(assets) << assets.message();
  }
  ContentLoader loader{TIDYSHELF_SOURCE_DIR "/content"};
  World world;
};

TEST_F(ShippedAssetsTest, LayersAndEverySoundKindAreThere) {
  // The indices are pinned as well as the names, so renumbering a layer in the content folder
  // fails here.
  EXPECT_EQ(loader.layers().Find("UI"), 5);
  EXPECT_EQ(loader.layers().Find("Basket"), 8);
  EXPECT_EQ(loader.layers().Find("PlaceableObject"), 9);
  EXPECT_EQ(loader.layers().Find("Tray"), 10);
  for (const char* kind : {"button", "star", "open", "close", "cart", "sort", "bonus", "win"}) {
    auto clip = loader.assets().Find<AudioClip>(std::string("audio/") + kind);
    ASSERT_NE(clip, nullptr) << kind;
    EXPECT_GT(clip->length, 0.f) << kind;
  }
  auto font = loader.assets().Find<Font>("fonts/main");
  ASSERT_NE(font, nullptr);
  // The clips above are only checked for a length; for the font, the path it resolved to must also
  // exist on disk.
  EXPECT_TRUE(std::filesystem::exists(font->file())) << font->file();
}

// The lock decoration as a level would write it: three animators whose "Open"
// clips hide their objects, a padlock model and an audio source.
TEST_F(ShippedAssetsTest, ComponentsNamingShippedAssetsBuildAndPlay) {
  // Materials are matched to slots by their order in the list: the padlock's gold is slot 0 and
  // its keyhole slot 1. Shackle has no components and is there only as a child object.
  auto loaded = loader.LoadSceneText(world, R"({ "objects": [
    { "name": "Lock", "layer": "Basket", "children": [
      { "name": "Chain1", "components": [ { "type": "Animator", "controller": "animators/chain1" },
          { "type": "MeshRenderer", "mesh": "meshes/chain_4", "materials": ["materials/chain_steel"] } ] },
      { "name": "Chain2", "components": [ { "type": "Animator", "controller": "animators/chain2" } ] },
      { "name": "Padlock", "components": [ { "type": "Animator", "controller": "animators/padlock" },
          { "type": "MeshRenderer", "mesh": "meshes/padlock",
            "materials": ["materials/padlock_gold", "materials/keyhole_dark"] },
          { "type": "AudioSource", "clip": "audio/open" } ],
        "children": [ { "name": "Shackle" } ] } ] } ] })",
                                     "lock.json");
  ASSERT_TRUE(loaded) << loaded.message();
  // Runs one step with no time passing before the parameter is touched, so the animators are
  // stepped once with Open still unset.
  world.Step(0.f);
  std::vector<Animator*> animators;
  for (const char* path : {"Lock/Chain1", "Lock/Chain2", "Lock/Padlock"}) {
    GameObject* o = world.FindByPath(path);
    ASSERT_NE(o, nullptr) << path;
    animators.push_back(o->GetComponent<Animator>());
    ASSERT_NE(animators.back(), nullptr) << path;
    animators.back()->SetBool("Open", true);
  }
  auto* renderer = world.FindByPath("Lock/Padlock")->GetComponent<MeshRenderer>();
  // Fatal, because the next lines read through the mesh pointer.
  ASSERT_NE(renderer->mesh, nullptr);
  EXPECT_EQ(renderer->mesh->shape, MeshShape::Composite);
  EXPECT_EQ(renderer->material(1)->name(), "materials/keyhole_dark");
  for (int i = 0; i < 120; ++i) world.Step(1.f / 30.f);  // 4 s: every clip has ended
  for (Animator* a : animators) EXPECT_FALSE(a->gameObject().activeSelf()) << a->gameObject().name();
}

// One catalogue with only the engine kinds, for hand-written entries.
// Image files are checked when they load: the entries' relative files are
// read from a private working folder.
class EngineAssetKindsTest : public ::testing::Test {
 protected:
  // No content root is set on this catalogue, so the relative name card.png is looked up in the
  // working folder. The image has to be written before an entry naming it is loaded.
  void SetUp() override {
    RegisterEngineAssetKinds(cat);
    folder.Write("card.png", testing::TinyPng());
    std::filesystem::current_path(folder.path());
  }
  // The working folder belongs to the whole process. Without this, later tests would run in a
  // temporary folder that is gone once the fixture is destroyed.
  void TearDown() override { std::filesystem::current_path(cwd); }
  AssetCatalogue cat;
  testing::TempFolder folder;
  // Initialised when the fixture is constructed, before SetUp moves to the temporary folder, so it
  // holds the folder to return to.
  std::filesystem::path cwd = std::filesystem::current_path();
};

TEST_F(EngineAssetKindsTest, EntriesAreReadAsWritten) {
  // A single text covers six kinds, and the animator names a clip defined beside it, so references
  // within one file have to resolve.
  Result<> r = cat.LoadText(R"({
    "materials": { "glass": { "color": "#FF800040", "secondColor": [0, 0.5, 1] } },
    "meshes": {
      "tub": { "shape": "Basket", "min": [-1, 0, -2], "max": [1, 1, 2], "wall": 0.2 },
      "toy": { "shape": "Composite", "parts": [
        { "shape": "Box", "min": [-1, 0, 0], "max": [0, 1, 1] },
        { "shape": "Sphere", "min": [0, 0, -3], "max": [2, 0.5, 0], "materialSlot": 2 } ] } },
    "sprites": { "card": { "nativeSize": [300, 200], "border": [10, 20, 30, 40], "file": "card.png" } },
    "clips": { "ping": { "length": 0.25, "synth": { "wave": "sine" } } },
    "animations": { "blink": { "length": 1, "loop": true, "tracks": [
      { "path": "Eye", "property": "Active", "keys": [ { "time": 0, "value": false }, { "time": 0.5, "value": true } ] } ] } },
    "animators": { "eye": { "bindings": { "Open": { "whenTrue": "animations/blink", "whenFalse": null } } } }
  })",
                            "assets/test.json");
  ASSERT_TRUE(r) << r.message();

  auto glass = cat.Find<Material>("materials/glass");
  ASSERT_NE(glass, nullptr);
  // Eight hex digits carry alpha last: #FF800040 is 255, 128, 0 and 64, each divided by 255.
  EXPECT_EQ(glass->color, (Color{1.f, 128.f / 255.f, 0.f, 64.f / 255.f}));
  // An array of three numbers leaves alpha at 1.
  EXPECT_EQ(glass->secondColor, (Color{0.f, 0.5f, 1.f, 1.f}));
  EXPECT_TRUE(glass->texture.empty());

  auto tub = cat.Find<Mesh>("meshes/tub");
  ASSERT_NE(tub, nullptr);
  // A Basket keeps its own shape, unlike the lone Lathe further down, which turns into a
  // Composite.
  EXPECT_EQ(tub->shape, MeshShape::Basket);
  EXPECT_EQ(tub->boundsMin, glm::vec3(-1, 0, -2));
  EXPECT_FLOAT_EQ(tub->wall, 0.2f);
  auto toy = cat.Find<Mesh>("meshes/toy");
  ASSERT_NE(toy, nullptr);
  // Fatal, since the next lines index the second part.
  ASSERT_EQ(toy->parts.size(), 2u);
  EXPECT_EQ(toy->parts[1].shape, MeshShape::Sphere);
  EXPECT_EQ(toy->parts[1].materialSlot, 2);
  EXPECT_EQ(toy->boundsMin, glm::vec3(-1, 0, -3));  // enclosing both parts
  // Taken per axis from both parts: x is the larger of 0 and 2, y of 1 and 0.5, z of 1 and 0.
  EXPECT_EQ(toy->boundsMax, glm::vec3(2, 1, 1));

  // Primitives, turned parts and patterns; one primitive alone is a composite of it.
  ASSERT_TRUE(cat.LoadText(R"({
    "materials": { "tin": { "color": "#CCCCCC", "gloss": 0.9 } },
    "meshes": {
      "can": { "shape": "Lathe", "min": [-1, 0, -1], "max": [1, 2, 1], "profile": [[0, 0], [1, 0], [1, 1], [1, 1], [0, 1]] },
      "pin": { "shape": "Composite", "parts": [
        { "shape": "RoundedBox", "min": [-1, 0, -0.5], "max": [1, 1, 0.5], "radius": 0.2, "rotation": [0, 90, 0], "pattern": "Planks" },
        { "shape": "Torus", "min": [-0.3, 2, -0.3], "max": [0.3, 2.2, 0.3], "radius": 0.1, "arc": 180, "materialSlot": 1 },
        { "shape": "Tube", "path": [[0, 3, 0, 0.5], [0, 5, 0, 0.25]] } ] } } })",
                           "assets/more.json"));
  EXPECT_FLOAT_EQ(cat.Find<Material>("materials/tin")->gloss, 0.9f);
  auto can = cat.Find<Mesh>("meshes/can");
  ASSERT_NE(can, nullptr);
  // Code reading such a mesh must look in parts for the shape and the profile; the mesh itself
  // only says Composite.
  ASSERT_EQ(can->shape, MeshShape::Composite);
  ASSERT_EQ(can->parts.size(), 1u);
  EXPECT_EQ(can->parts[0].shape, MeshShape::Lathe);
  // The profile lists [1, 1] twice and both copies are kept, so repeated points are not merged on
  // reading.
  EXPECT_EQ(can->parts[0].profile.size(), 5u);
  auto pin = cat.Find<Mesh>("meshes/pin");
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->parts[0].pattern, SurfacePattern::Planks);
  EXPECT_FLOAT_EQ(pin->parts[1].arc, 180.f);
  // The fourth number of a path point is its radius. The lowest y is 3 - 0.5 = 2.5, and x and z
  // reach 0.5 either side of the path; the narrower end at y = 5 does not widen that.
  EXPECT_EQ(pin->parts[2].min, glm::vec3(-0.5f, 2.5f, -0.5f));  // a tube's bounds from its path
  // The box turned a quarter round about y: 1 deep across x, 2 wide across z.
  EXPECT_NEAR(pin->boundsMin.x, -0.5f, 1e-5f);
  // The box ran from -1 to 1 along x before the turn, and that width now lies along z. The
  // comparison allows a small error because the corners go through a rotation.
  EXPECT_NEAR(pin->boundsMax.z, 1.f, 1e-5f);
  // The top comes from the tube's last point, 5 + 0.25, well above the torus at 2.2.
  EXPECT_NEAR(pin->boundsMax.y, 5.25f, 1e-5f);

  auto card = cat.Find<Sprite>("sprites/card");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->nativeSize(), glm::vec2(300, 200));
  EXPECT_EQ(card->border(), glm::vec4(10, 20, 30, 40));
  EXPECT_EQ(card->file(), "card.png");

  auto ping = cat.Find<AudioClip>("clips/ping");
  ASSERT_NE(ping, nullptr);
  EXPECT_TRUE(ping->file.empty());
  // The synth description is held as text. Parsing it before comparing keeps the test independent
  // of spacing and key order.
  EXPECT_EQ(nlohmann::json::parse(ping->synth), nlohmann::json({{"wave", "sine"}}));

  auto blink = cat.Find<AnimationClip>("animations/blink");
  ASSERT_NE(blink, nullptr);
  EXPECT_TRUE(blink->loop);
  ASSERT_EQ(blink->tracks.size(), 1u);
  EXPECT_EQ(blink->tracks[0].path, "Eye");
  EXPECT_EQ(blink->tracks[0].property, AnimatedProperty::Active);
  // A true or false track is sampled as 1 or 0 in x. At 0.7 the last key, at 0.5, has passed, so
  // its true value holds until the clip's end at 1.
  EXPECT_EQ(blink->tracks[0].Sample(0.7f).x, 1.f);

  auto eye = cat.Find<AnimatorController>("animators/eye");
  ASSERT_NE(eye, nullptr);
  const AnimatorBinding* open = eye->Find("Open");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->whenTrue, blink);  // the catalogue's own clip, not a copy
  // An explicit null means no clip for that state, whereas leaving out whenTrue is refused in the
  // table below.
  EXPECT_EQ(open->whenFalse, nullptr);
}

// One file that must be refused, with the error it must give. An empty field means the entry as a
// whole is at fault, as when a material is a string instead of an object. Nested properties are
// written as paths, such as parts[1].shape or tracks[0].keys[1].time.
struct BadEntry {
  const char* text;    // one asset file
  const char* entry;   // the asset named in the error
  const char* field;   // the property named in the error
  const char* detail;  // a part of the message
};

// clang-format off
const BadEntry kBadEntries[] = {
  {R"({"materials": {"m": {}}})", "materials/m", "color", "missing"},
  {R"({"materials": {"m": {"color": "#12345"}}})", "materials/m", "color", "#RRGGBB"},
  {R"({"materials": {"m": {"color": "#GG0000"}}})", "materials/m", "color", "#RRGGBB"},
  {R"({"materials": {"m": {"color": [1, 0.5]}}})", "materials/m", "color", "[r, g, b(, a)]"},
  {R"({"materials": {"m": {"color": [1, 2, 0]}}})", "materials/m", "color", "from 0 to 1"},
  {R"({"materials": {"m": {"color": "#FFFFFF", "secondColor": "red"}}})", "materials/m", "secondColor", "colour"},
  {R"({"materials": {"m": {"color": "#FFFFFF", "texture": 3}}})", "materials/m", "texture", "string"},
  {R"({"materials": {"m": {"color": "#FFFFFF", "colour": "#000000"}}})", "materials/m", "colour", "unknown property"},
  {R"({"materials": {"m": "#FFFFFF"}})", "materials/m", "", "expected an object"},
  {R"({"meshes": {"b": {"shape": "Cube"}}})", "meshes/b", "shape", "unknown shape \"Cube\""},
  {R"({"meshes": {"b": {"min": [0, 0, 0]}}})", "meshes/b", "shape", "missing"},
  {R"({"meshes": {"b": {"shape": "Box", "min": [0, 0], "max": [1, 1, 1]}}})", "meshes/b", "min", "3 numbers"},
  {R"({"meshes": {"b": {"shape": "Box", "min": [0, 2, 0], "max": [1, 1, 1]}}})", "meshes/b", "max", "at least"},
  {R"({"meshes": {"b": {"shape": "Basket", "wall": 0}}})", "meshes/b", "wall", "above 0"},
  {R"({"meshes": {"b": {"shape": "Tray", "wall": 0.5}}})", "meshes/b", "wall", "two walls"},
  {R"({"meshes": {"b": {"shape": "Box", "parts": []}}})", "meshes/b", "parts", "only a Composite"},
  {R"({"meshes": {"c": {"shape": "Composite", "parts": []}}})", "meshes/c", "parts", "at least one part"},
  {R"({"meshes": {"c": {"shape": "Composite", "min": [0, 0, 0], "parts": [{"shape": "Box"}]}}})", "meshes/c", "min", "from its parts"},
  {R"({"meshes": {"c": {"shape": "Composite", "parts": [{"shape": "Box"}, {"shape": "Composite"}]}}})", "meshes/c", "parts[1].shape", "cannot be a Composite"},
  {R"({"meshes": {"c": {"shape": "Composite", "parts": [{"shape": "Box", "materialSlot": -1}]}}})", "meshes/c", "parts[0].materialSlot", "whole number"},
  {R"({"meshes": {"c": {"shape": "Composite", "parts": [{"shape": "Box", "material": 1}]}}})", "meshes/c", "parts[0].material", "unknown property"},
  {R"({"materials": {"m": {"color": "#FFFFFF", "gloss": 1.5}}})", "materials/m", "gloss", "from 0 to 1"},
  {R"({"meshes": {"r": {"shape": "RoundedBox", "radius": -0.1}}})", "meshes/r", "radius", "from 0"},
  {R"({"meshes": {"b": {"shape": "Box", "radius": 0.1}}})", "meshes/b", "radius", "only a RoundedBox or a Torus"},
  {R"({"meshes": {"l": {"shape": "Lathe"}}})", "meshes/l", "profile", "missing"},
  {R"({"meshes": {"l": {"shape": "Lathe", "profile": [[0, 0]]}}})", "meshes/l", "profile", "at least 2 points"},
  {R"({"meshes": {"l": {"shape": "Lathe", "profile": [[0, 0], [1.5, 1]]}}})", "meshes/l", "profile", "fractions from 0 to 1"},
  {R"({"meshes": {"t": {"shape": "Torus", "radius": 0.6}}})", "meshes/t", "radius", "must fit"},
  {R"({"meshes": {"t": {"shape": "Torus", "radius": 0.1, "arc": 400}}})", "meshes/t", "arc", "at most 360"},
  {R"({"meshes": {"p": {"shape": "Tube", "min": [0, 0, 0], "path": [[0, 0, 0, 1], [1, 0, 0, 1]]}}})", "meshes/p", "min", "from its path"},
  {R"({"meshes": {"p": {"shape": "Tube", "path": [[0, 0, 0, 1], [1, 0, 0]]}}})", "meshes/p", "path", "4 numbers"},
  {R"({"meshes": {"p": {"shape": "Tube", "path": [[0, 0, 0, 1], [1, 0, 0, -1]]}}})", "meshes/p", "path", "negative"},
  {R"({"meshes": {"b": {"shape": "Box", "pattern": "Dots"}}})", "meshes/b", "pattern", "unknown pattern \"Dots\""},
  {R"({"meshes": {"b": {"shape": "Basket", "pattern": "Weave"}}})", "meshes/b", "pattern", "draws its own"},
  {R"({"meshes": {"c": {"shape": "Composite", "rotation": [0, 90, 0], "parts": [{"shape": "Box"}]}}})", "meshes/c", "rotation", "parts carry their own"},
  {R"({"meshes": {"c": {"shape": "Composite", "parts": [{"shape": "Box", "rotation": [0, 90]}]}}})", "meshes/c", "parts[0].rotation", "3 numbers"},
  {R"({"sprites": {"s": {"nativeSize": [8, 8], "file": "a.png", "model": "templates/toy_0"}}})", "sprites/s", "model", "not both"},
  {R"({"sprites": {"s": {"nativeSize": [8, 8], "modelScale": [1, 1, 1]}}})", "sprites/s", "modelScale", "only a sprite of a model"},
  {R"({"sprites": {"s": {"nativeSize": [8, 8], "model": "templates/t", "modelScale": [1, 0, 1]}}})", "sprites/s", "modelScale", "above 0"},
  {R"({"sprites": {"s": {}}})", "sprites/s", "nativeSize", "missing"},
  {R"({"sprites": {"s": {"nativeSize": [0, 64]}}})", "sprites/s", "nativeSize", "above 0"},
  {R"({"sprites": {"s": {"nativeSize": [64, 64], "border": [40, 0, 40, 0]}}})", "sprites/s", "border", "must fit"},
  {R"({"sprites": {"s": {"nativeSize": [64, 64], "border": [-1, 0, 0, 0]}}})", "sprites/s", "border", "negative"},
  {R"({"fonts": {"f": {}}})", "fonts/f", "file", "missing"},
  {R"({"fonts": {"f": {"file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}}})", "fonts/f", "file", "inside the content folder"},
  {R"({"fonts": {"f": {"file": "no_such.ttf"}}})", "fonts/f", "file", "no_such.ttf not found"},
  {R"({"fonts": {"f": {"system": "Comic Sans"}}})", "fonts/f", "system", "the system font is \"DejaVu Sans\""},
  {R"({"fonts": {"f": {"system": "DejaVu Sans", "file": "f.ttf"}}})", "fonts/f", "system", "one of file and system"},
  {R"({"sprites": {"s": {"nativeSize": [64, 64], "file": "/etc/passwd"}}})", "sprites/s", "file", "no absolute path"},
  {R"({"sprites": {"s": {"nativeSize": [1e30, 64]}}})", "sprites/s", "nativeSize", "at most 8192"},
  {R"({"audio": {"a": {"length": 1, "file": "../outside.ogg"}}})", "audio/a", "file", "no \"..\""},
  {R"({"audio": {"a": {"length": 1, "file": "music/../../outside.ogg"}}})", "audio/a", "file", "inside the content folder"},
  {R"({"audio": {"a": {"length": 1e9, "synth": "sine"}}})", "audio/a", "length", "at most 300 seconds"},
  {R"({"materials": {"m": {"color": "#FFFFFF", "texture": "/tmp/x.png"}}})", "materials/m", "texture", "inside the content folder"},
  {R"({"materials": {"m": {"color": [1e39, 0, 0]}}})", "materials/m", "color", "3 numbers"},
  {R"({"meshes": {"c": {"shape": "Composite", "parts": [{"shape": "Box", "materialSlot": 4294967297}]}}})", "meshes/c", "parts[0].materialSlot", "whole number"},
  {R"({"fonts": {"f": {"file": ""}}})", "fonts/f", "file", "non-empty"},
  {R"({"audio": {"a": {"file": "a.wav"}}})", "audio/a", "length", "missing"},
  {R"({"audio": {"a": {"length": -1, "file": "a.wav"}}})", "audio/a", "length", "above 0"},
  {R"({"audio": {"a": {"length": 1}}})", "audio/a", "file", "exactly one of file and synth"},
  {R"({"clips": {"a": {"length": 1, "file": "a.wav", "synth": "sine"}}})", "clips/a", "file", "exactly one"},
  {R"({"audio": {"a": {"length": 1, "synth": 440}}})", "audio/a", "synth", "description"},
  {R"({"audio": {"a": {"length": 1, "synth": "sawtooth"}}})", "audio/a", "synth", "unknown wave \"sawtooth\""},
  {R"({"audio": {"a": {"length": 1, "synth": {"wave": "saw"}}}})", "audio/a", "synth.wave", "unknown wave"},
  {R"({"audio": {"a": {"length": 1, "synth": {"frequency": "high"}}}})", "audio/a", "synth.frequency", "expected a number"},
  {R"({"audio": {"a": {"length": 1, "synth": {"frequency": 0}}}})", "audio/a", "synth.frequency", "above 0 to 20000"},
  {R"({"audio": {"a": {"length": 1, "synth": {"frequency": 1e39}}}})", "audio/a", "synth.frequency", "expected a number"},
  {R"({"audio": {"a": {"length": 1, "synth": {"volume": 2}}}})", "audio/a", "synth.volume", "from 0 to 1"},
  {R"({"audio": {"a": {"length": 1, "synth": {"tempo": 5, "notes": [440]}}}})", "audio/a", "synth.tempo", "from 10 to 1000"},
  {R"({"audio": {"a": {"length": 1, "synth": {"notes": []}}}})", "audio/a", "synth.notes", "1 to 16 notes"},
  {R"({"audio": {"a": {"length": 1, "synth": {"notes": [440, "C"]}}}})", "audio/a", "synth.notes", "each note"},
  {R"({"audio": {"a": {"length": 30, "synth": {"notes": [262, 330, 392]}}}})", "audio/a", "synth.notes", "a chord's notes times its length"},
  {R"({"audio": {"a": {"length": 1, "synth": {"wave": "sine", "pitch": 440}}}})", "audio/a", "synth.pitch", "unknown property"},
  {R"({"meshes": {"p": {"shape": "Tube", "path": [[1e39, 0, 0, 1], [1, 0, 0, 1]]}}})", "meshes/p", "path", "4 numbers"},
  {R"({"sprites": {"s": {"nativeSize": [8, 8], "file": "no_such.png"}}})", "sprites/s", "file", "no_such.png not found"},
  {R"({"materials": {"m": {"color": "#FFFFFF", "texture": "no_such.png"}}})", "materials/m", "texture", "no_such.png not found"},
  {R"({"animations": {"c": {"length": 1}}})", "animations/c", "tracks", "missing"},
  {R"({"animations": {"c": {"length": 1, "loop": 1, "tracks": []}}})", "animations/c", "loop", "true or false"},
  {R"({"animations": {"c": {"length": 1, "tracks": [{"property": "Position", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}}})", "animations/c", "tracks[0].property", "unknown property \"Position\""},
  {R"({"animations": {"c": {"length": 1, "tracks": [{"property": "LocalScale", "keys": []}]}}})", "animations/c", "tracks[0].keys", "at least one key"},
  {R"({"animations": {"c": {"length": 1, "tracks": [{"property": "LocalScale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [1, 1, 1]}]}]}}})", "animations/c", "tracks[0].keys[1].time", "length"},
  {R"({"animations": {"c": {"length": 1, "tracks": [{"property": "LocalScale", "keys": [{"time": 0.5, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 2]}]}]}}})", "animations/c", "tracks[0].keys[1].time", "increasing"},
  {R"({"animations": {"c": {"length": 1, "tracks": [{"property": "Active", "keys": [{"time": 0, "value": 1}]}]}}})", "animations/c", "tracks[0].keys[0].value", "true or false"},
  {R"({"animations": {"c": {"length": 1, "tracks": [{"property": "LocalPosition", "keys": [{"time": 0, "value": [1, 1]}]}]}}})", "animations/c", "tracks[0].keys[0].value", "3 numbers"},
  {R"({"animators": {"a": {"bindings": {}}}})", "animators/a", "bindings", "expected an object of parameters"},
  {R"({"animators": {"a": {"bindings": {"Open": {}}}}})", "animators/a", "bindings.Open.whenTrue", "missing"},
  {R"({"animators": {"a": {"bindings": {"Open": {"whenTrue": "animations/nope"}}}}})", "animators/a", "bindings.Open.whenTrue", "no animations asset named \"animations/nope\""},
};
// clang-format on

TEST_F(EngineAssetKindsTest, BadEntriesAreRefusedNamingEntryAndProperty) {
  LogCapture quiet;
  // Some rows sit at the edge of number types. 1e39 is finite as a double but too large for a
  // float, so it is refused as not being a number; 1e30 fits a float and meets the size limit
  // instead. 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits. Borders of 40 and 40 add
  // up to 80, more than the sprite's 64.
  for (const BadEntry& c : kBadEntries) {
    SCOPED_TRACE(c.text);
    Result<> r = cat.LoadText(c.text, "assets/bad.json");
    // Stops at the first row that is accepted, because the checks after it read the error. Later
    // rows are then not tried.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().file(), "assets/bad.json");
    // File, entry and field are compared whole, while the detail needs only to occur in the
    // message, so wording around it may change.
    EXPECT_EQ(r.error().path(), c.entry);
    EXPECT_EQ(r.error().field(), c.field);
    EXPECT_NE(r.message().find(c.detail), std::string::npos) << r.message();
    // The same catalogue serves all rows, so anything left by one refusal would also show up here
    // for the rows after it.
    EXPECT_EQ(cat.size(), 0u);  // nothing of a refused file is kept
  }
}

// Files that assets name are read from the content folder; a font is read
// whole and checked before any renderer bakes it.
TEST(AssetFilesTest, NamedFilesAreReadFromTheContentFolderAndFontsAreChecked) {
  testing::TempFolder folder;
  const std::filesystem::path system = Font::kSystemFile;
  std::filesystem::create_directories(folder.path() / "fonts");
  // The good font is a copy of the system font, so that font must be installed where the test
  // runs; copy_file throws if it is missing.
  std::filesystem::copy_file(system, folder.path() / "fonts" / "good.ttf");
  const std::string font = folder.Read("fonts/good.ttf");
  // Keeps the first third, so the font begins correctly but the data its tables point to is cut
  // off.
  folder.Write("fonts/cut.ttf", font.substr(0, font.size() / 3));
  std::string scrambled = font;
  // Changes every seventh byte from 12 to 397, 56 bytes in all. The first 12 bytes, a TrueType
  // file's opening header, stay intact, so the file still starts like a font and the damage falls
  // in the table directory and what follows.
  for (size_t i = 12; i < 400; i += 7) scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
  folder.Write("fonts/scrambled.ttf", scrambled);
  folder.Write("fonts/text.ttf", "not a font at all");
  std::filesystem::create_directories(folder.path() / "ui");
  folder.Write("ui/card.png", testing::TinyPng());

  AssetCatalogue cat;
  RegisterEngineAssetKinds(cat);
  // Set before loading, because the paths expected below are the written names joined to this
  // folder.
  cat.SetContentRoot(folder.path().string());
  LogCapture quiet;
  // No music/tune.ogg is written, yet the load must succeed: an audio file's existence is not
  // checked here, unlike that of fonts and images.
  ASSERT_TRUE(cat.LoadText(R"({
    "fonts": { "good": { "file": "fonts/good.ttf" }, "platform": { "system": "DejaVu Sans" } },
    "sprites": { "card": { "nativeSize": [30, 20], "file": "ui/card.png" } },
    "audio": { "tune": { "length": 3, "file": "music/tune.ogg" } } })",
                           "assets/files.json"));
  EXPECT_EQ(cat.Find<Font>("fonts/good")->file(), (folder.path() / "fonts/good.ttf").string());
  // A system font resolves to the platform's file and is not joined to the content root.
  EXPECT_EQ(cat.Find<Font>("fonts/platform")->file(), system.string());
  EXPECT_EQ(cat.Find<Sprite>("sprites/card")->file(), (folder.path() / "ui/card.png").string());
  EXPECT_EQ(cat.Find<AudioClip>("audio/tune")->file, (folder.path() / "music/tune.ogg").string());

  for (const char* bad : {"cut", "scrambled", "text"}) {
    SCOPED_TRACE(bad);
    // For cut this gives {"fonts": {"cut": {"file": "fonts/cut.ttf"}}}.
    const std::string entry =
        std::string(R"({"fonts": {")") + bad + R"(": {"file": "fonts/)" + bad + R"(.ttf"}}})";
    Result<> r = cat.LoadText(entry, "assets/bad.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().field(), "file");
    // Only the shared opening is checked, since the three files are broken in different ways and
    // the reason after the colon may differ.
    EXPECT_NE(r.message().find("is not a usable font: "), std::string::npos) << r.message();
  }
}

// Image files are refused when the content loads, not when first drawn:
// only regular files, only PNG and JPEG, and the header's dimensions checked
// before anything is decoded.
TEST(AssetFilesTest, ImageFilesAreCheckedWhenTheContentLoads) {
  testing::TempFolder folder;
  folder.Write("tiny.png", testing::TinyPng());
  folder.Write("photo.jpg", testing::JpegHeader(640, 480));
  folder.Write("huge.png", testing::PngHeader(16384, 16384));
  // One side over the limit is enough: the height of 10 does not make up for a width of 5000.
  folder.Write("wide.jpg", testing::JpegHeader(5000, 10));
  folder.Write("empty.png", testing::PngHeader(0, 10));
  // Twenty bytes hold the PNG signature, the length and type of the first chunk and the width, and
  // end just before the height.
  folder.Write("cut.png", testing::PngHeader(8, 8).substr(0, 20));
  folder.Write("garbage.png", "GIF89a, or whatever this is");
  std::filesystem::create_directories(folder.path() / "folder.png");
  // Opening a pipe for reading normally blocks until something writes to it. The reader has to
  // look at the file type first, or this test would hang rather than fail.
  ASSERT_EQ(::mkfifo((folder.path() / "pipe.png").c_str(), 0600), 0);
  // The link's own name looks like an image, but its target is a device that never ends. The type
  // that counts is the target's, so it gets the same refusal as the pipe.
  std::filesystem::create_symlink("/dev/zero", folder.path() / "zero.png");
  struct Case {
    const char* file;
    const char* detail;  // empty: accepted
  };
  for (const Case& c :
       {Case{"tiny.png", ""}, Case{"photo.jpg", ""}, Case{"huge.png", "16384x16384 pixels; at most 4096"},
        Case{"wide.jpg", "5000x10 pixels"}, Case{"empty.png", "no pixels"},
        Case{"cut.png", "PNG without its header"}, Case{"garbage.png", "not a PNG or JPEG"},
        Case{"missing.png", "not found"}, Case{"folder.png", "is a folder"},
        Case{"pipe.png", "not a regular file"}, Case{"zero.png", "not a regular file"}}) {
    SCOPED_TRACE(c.file);
    // A new catalogue per case, because the cases share the entry name s and an accepted one would
    // remain for the next.
    AssetCatalogue cat;
    RegisterEngineAssetKinds(cat);
    cat.SetContentRoot(folder.path().string());
    LogCapture quiet;
    // Held as a std::string so that the raw literals around it can be joined with +.
    const std::string file = c.file;
    Result<> r = cat.LoadText(R"({"sprites": {"s": {"nativeSize": [8, 8], "file": ")" + file + R"("}}})",
                              "assets/images.json");
    if (*c.detail == 0) {
      EXPECT_TRUE(r) << r.message();
      continue;
    }
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().field(), "file");
    EXPECT_NE(r.message().find(c.detail), std::string::npos) << r.message();
  }
}

// Meshes are bounded in parts, points and the geometry they ask of the
// renderer, one by one and for a content folder in all; a refused file gives
// its share back.
TEST(MeshLimitsTest, PartsPointsAndGeometryAreBounded) {
  // Builds a composite of n identical parts that give nothing but their shape, so their size is
  // the reader's default. With "Box" and 2 the list is {"shape": "Box"},{"shape": "Box"}.
  const auto parts = [](const char* shape, int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"shape": ")" + shape + R"("})";
    return R"({"shape": "Composite", "parts": [)" + list + "]}";
  };
  const auto file = [](const std::string& meshes) { return R"({"meshes": {)" + meshes + "}}"; };
  LogCapture quiet;
  struct Case {
    std::string text;
    const char* field;
    const char* detail;
  };
  std::string path;
  // Points one unit apart along x with radius 0.1. There are 257, one more than allowed, so the
  // count alone is what gets refused.
  for (int i = 0; i < 257; ++i) path += std::string(i ? "," : "") + "[" + std::to_string(i) + ", 0, 0, 0.1]";
  // Forty baskets are far below the limit of 256 parts, so the second case reaches the vertex
  // limit: 77760 / 40 is 1944 vertices a basket, and 33 of them would still fit within 65536.
  const Case cases[] = {
      {file(R"("m": )" + parts("Box", 257)), "parts", "at most 256 parts, got 257"},
      {file(R"("m": )" + parts("Basket", 40)), "parts", "would take 77760 vertices; at most 65536 a mesh"},
      {file(R"("m": {"shape": "Tube", "path": [)" + path + "]}"), "path", "at most 256 points, got 257"},
  };
  for (const Case& c : cases) {
    AssetCatalogue cat;
    RegisterEngineAssetKinds(cat);
    Result<> r = cat.LoadText(c.text, "assets/m.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().field(), c.field);
    EXPECT_NE(r.message().find(c.detail), std::string::npos) << r.message();
  }

  // 200 spheres a mesh: 64,000 triangles, within a mesh's bound; 33 of them
  // pass the folder's two million (meshes are read in name order).
  AssetCatalogue cat;
  // From here one catalogue is used for several files, because the folder's total is carried from
  // one load to the next.
  RegisterEngineAssetKinds(cat);
  std::string many, few;
  // The names are padded to two digits so that name order equals number order; unpadded, m10 would
  // come before m2. The totals are 32 * 64,000 = 2,048,000 triangles, which fits, and 2,112,000
  // with the 33rd, which does not.
  for (int i = 0; i < 33; ++i)
    many += std::string(i ? "," : "") + "\"m" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
            "\": " + parts("Sphere", 200);
  for (int i = 0; i < 30; ++i)
    few += std::string(i ? "," : "") + "\"f" + std::to_string(i) + "\": " + parts("Sphere", 200);
  Result<> r = cat.LoadText(file(many), "assets/many.json");
  ASSERT_FALSE(r);
  // Pins the limit between 32 and 33 such meshes: m32 is the 33rd in name order.
  EXPECT_EQ(r.error().path(), "meshes/m32");
  EXPECT_NE(r.message().find("for all the meshes of a content folder"), std::string::npos) << r.message();
  // Thirty meshes take 1,920,000 triangles. If the refused file had kept the share of the 32
  // meshes counted before its failure, there would be no room for them.
  EXPECT_TRUE(cat.LoadText(file(few), "assets/few.json")) << "the refused file took nothing";
  std::string three;
  // Adds two meshes, whatever the variable's name suggests, bringing the total from 30 to 32.
  for (int i = 0; i < 2; ++i)
    three += std::string(i ? "," : "") + "\"t" + std::to_string(i) + "\": " + parts("Sphere", 200);
  EXPECT_TRUE(cat.LoadText(file(three), "assets/three.json"));  // 32 in all
  // This mesh is within its own bound and alone in its file, so only the total built up by the two
  // accepted files can refuse it.
  EXPECT_FALSE(cat.LoadText(file(R"("last": )" + parts("Sphere", 200)), "assets/last.json"));
}

}  // namespace
}  // namespace engine
