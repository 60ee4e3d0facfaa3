// The renderer's frame on the machine's GL (llvmpipe on CI, through SDL's
// offscreen driver): a shipped level (the first, the smallest, the eighth,
// the largest basket, and the thirtieth, the widest shelf) seen by a portrait
// camera in front of the room's wall (when the content has one), with a
// small interface over it (a bar, stars, buttons, two labels). Each iteration renders one frame and waits
// for the GL to finish it. Counters: draw calls and triangles per frame, and
// the mesh renderers drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "backends/gl/gl_renderer.h"
#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component_list.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/game_setup.h"

namespace {

struct Offscreen {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  Offscreen(int w, int h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("render bench", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) gl = SDL_GL_CreateContext(window);
  }
  ~Offscreen() {
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

void AddHud(engine::World& world) {
  engine::GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<engine::Canvas>();
  auto widget = [&](const char* sprite, glm::vec2 anchor, glm::vec2 size) {
    engine::GameObject* o = world.CreateObject(sprite, &root->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    return o;
  };
  auto sprite = [](const std::string& name, glm::vec2 size, glm::vec4 border = glm::vec4(0.f)) {
    return std::make_shared<const engine::Sprite>("sprites/" + name, size, border);
  };
  auto* back = widget("progress_back", {0.5f, 0.93f}, {600.f, 48.f})->AddComponent<engine::Image>();
  back->sprite = sprite("progress_back", {600.f, 48.f}, glm::vec4(24.f));
  auto* bar = widget("progress_fill", {0.5f, 0.93f}, {600.f, 48.f})->AddComponent<engine::Image>();
  bar->sprite = sprite("progress_fill", {600.f, 48.f});
  bar->type = engine::Image::Type::Filled;
  bar->fillMethod = engine::Image::FillMethod::Horizontal;
  bar->setFillAmount(0.4f);
  bar->color = {0.42f, 0.8f, 0.47f, 1.f};
  for (int i = 0; i < 3; ++i)
    widget("star", {0.35f + 0.15f * static_cast<float>(i), 0.88f}, {96.f, 92.f})
        ->AddComponent<engine::Image>()
        ->sprite = sprite(i ? "star_off" : "star_on", {128.f, 122.f});
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* b = widget("button", {0.3f + 0.4f * static_cast<float>(i), 0.06f}, {360.f, 140.f});
    auto* image = b->AddComponent<engine::Image>();
    image->sprite = sprite("button_wide", {360.f, 140.f}, {60.f, 50.f, 60.f, 50.f});
    image->type = engine::Image::Type::Sliced;
    image->color = i ? engine::Color{1.f, 0.66f, 0.3f, 1.f} : engine::Color{0.3f, 0.6f, 1.f, 1.f};
    engine::GameObject* label = world.CreateObject("Label", &b->transform());
    auto* fit = label->AddComponent<engine::RectTransform>();  // stretched over the button
    fit->anchorMin = {0.f, 0.f};
    fit->anchorMax = {1.f, 1.f};
    fit->sizeDelta = {0.f, 0.f};
    auto* text = label->AddComponent<engine::Text>();
    text->text = i ? "Validate" : "Remove";
    text->fontSize = 56;
    text->alignment = engine::TextAnchor::MiddleCenter;
  }
  auto* title = widget("Level", {0.5f, 0.97f}, {600.f, 80.f})->AddComponent<engine::Text>();
  title->text = "Level 1";
  title->fontSize = 60;
  title->alignment = engine::TextAnchor::MiddleCenter;
  title->color = {0.2f, 0.25f, 0.35f, 1.f};
}

// A level's frame at a size. With `moving` 1 an object shifts a little every
// frame, so the shadow map is drawn again each time (a frame of play); with 0
// the scene is still (the lobby, a pause) and the map is kept.
void BM_RenderLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  const bool moving = state.range(3) != 0;
  const engine::log::QuietConsole quiet;
  Offscreen context(w, h);
  if (!context.gl) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  engine::World world;
  world.setScreenSize({w, h});
  game::RegisterGameTypes();
  engine::ContentLoader content;
  engine::RegisterEngineAssetKinds(content.assets());
  const bool assets = content.LoadLayers().ok() && content.LoadAssetFiles().ok();
  const std::string name = std::string("levels/level_") + (level < 10 ? "0" : "") + std::to_string(level);
  auto parsed = content.ParseTemplate(name);
  if (!assets || !parsed.ok()) {
    state.SkipWithError((name + " does not load").c_str());
    return;
  }
  engine::GameObject* cam = world.CreateObject("Main Camera");
  // The game scene's camera and light for normal levels.
  cam->transform().setPosition({0.f, 23.973f, 21.197f});
  cam->transform().setEulerAngles({50.f, 180.f, 0.f});
  cam->AddComponent<engine::Camera>()->backgroundColor = {0.74f, 0.88f, 0.99f, 1.f};
  engine::GameObject* sun = world.CreateObject("Light");
  sun->transform().setEulerAngles({45.f, 155.f, 0.f});
  sun->AddComponent<engine::Light>();
  parsed.value()->Instantiate(world);
  // The room behind, as the game scene has it.
  engine::GameObject* wall = world.CreateObject("Wall");
  wall->transform().setPosition({0.f, 0.f, -4.5f});
  wall->transform().setEulerAngles({0.f, 180.f, 0.f});
  auto* wallRenderer = wall->AddComponent<engine::MeshRenderer>();
  wallRenderer->mesh = content.assets().Find<engine::Mesh>("meshes/wall_tiles");
  wallRenderer->materials = {content.assets().Find<engine::Material>("materials/wall_peach")};
  if (!wallRenderer->mesh) wall->SetActive(false);  // content without the room
  AddHud(world);
  world.Step(1.f / 60.f);

  backends::gl::GlRenderer renderer;
  if (!renderer.Init()) {
    state.SkipWithError("renderer does not start");
    return;
  }
  renderer.Render(world);  // meshes, sprites and glyphs are built on first use
  glFinish();
  // Any renderer will do: every caster that moves makes the map be drawn again.
  engine::Transform* mover = nullptr;
  if (const auto* renderers = engine::ComponentList<engine::MeshRenderer>::Of(world); moving && renderers)
    for (engine::MeshRenderer* r : renderers->items())
      if (r->mesh && r != wallRenderer) {
        mover = &r->transform();
        break;
      }
  float nudge = 0.001f;
  for (auto _ : state) {
    if (mover) {
      mover->setPosition(mover->position() + glm::vec3(nudge, 0.f, 0.f));
      nudge = -nudge;
    }
    renderer.Render(world);
    glFinish();
  }
  const backends::gl::RenderStats s = renderer.stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["scene_draw_calls"] = s.sceneDrawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["mesh_renderers"] = s.meshInstances;
}
BENCHMARK(BM_RenderLevel)
    ->ArgNames({"level", "w", "h", "moving"})
    ->Args({1, 540, 960, 0})
    ->Args({1, 540, 960, 1})
    ->Args({8, 540, 960, 0})
    ->Args({8, 540, 960, 1})
    ->Args({30, 540, 960, 0})
    ->Args({30, 540, 960, 1})
    ->Args({1, 1080, 1920, 0})
    ->Unit(benchmark::kMillisecond);

// The first frame that shows a shop screen, from a renderer that has drawn
// nothing of it before: cold, it pictures the screen's sprites and its nine
// models in that frame; warmed (what the loading card's frames do), it only
// draws. Each iteration times that one frame with a renderer of its own.
void BM_FirstShopFrame(benchmark::State& state) {
  const char* screens[] = {"templates/ui_shop_toy", "templates/ui_shop_fridge"};
  const std::string name = screens[state.range(0)];
  const bool warmed = state.range(1) != 0;
  constexpr int w = 540, h = 960;
  const engine::log::QuietConsole quiet;
  Offscreen context(w, h);
  if (!context.gl) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  game::RegisterGameTypes();
  engine::ContentLoader content;
  engine::RegisterEngineAssetKinds(content.assets());
  const bool assets = content.LoadLayers().ok() && content.LoadAssetFiles().ok();
  auto parsed = content.ParseTemplate(name);
  if (!assets || !parsed.ok()) {
    state.SkipWithError((name + " does not load").c_str());
    return;
  }
  engine::World world;
  world.setScreenSize({w, h});
  engine::GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<engine::Canvas>();
  engine::GameObject* screen = parsed.value()->Instantiate(world, &root->transform());
  screen->SetActive(true);
  world.Step(1.f / 60.f);
  for (auto _ : state) {
    state.PauseTiming();
    backends::gl::GlRenderer renderer;
    if (!renderer.Init()) {
      state.SkipWithError("renderer does not start");
      return;
    }
    renderer.SetContentRoot(content.root());
    if (warmed) {
      // The loading card: an interface at the game's scale, drawn first.
      engine::World card;
      card.setScreenSize({w, h});
      AddHud(card);
      card.Step(1.f / 60.f);
      renderer.Render(card);
      while (!renderer.Warm(content.assets(), 1.0)) {
      }
    }
    glFinish();
    state.ResumeTiming();
    renderer.Render(world);
    glFinish();
    state.counters["pictures_made"] = renderer.stats().picturesMade;
  }
}
BENCHMARK(BM_FirstShopFrame)
    ->ArgNames({"fridges", "warmed"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
