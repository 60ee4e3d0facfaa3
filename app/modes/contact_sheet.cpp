/*
 * Draws models offscreen and writes them as PNG files, in two runs: one sheet of captioned tiles,
 * and a set of app icons. Both open a ModelStudio first, whose window is exactly as large as one
 * picture, because a picture is rendered into that window's framebuffer and read back from it.
 * Each picture gets a fresh world holding its models, a light and a camera, so nothing carries
 * over from one to the next except the loaded assets and the renderer. The sheet run lays out its
 * grid before it renders, then copies each tile into one large RGBA buffer. The icon run renders
 * twice at full size and derives the rounded and smaller pictures on the CPU. A failure in either
 * run gives exit code 1.
 */
#include "app/modes/contact_sheet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include "app/replay/replay_frame.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/model_icons.h"
#include "backends/sdl/sdl_window.h"
#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {
namespace {

// Side of a square tile in pixels. It is also the studio window's size, the world's screen size
// and the caption canvas's reference size, so these stay equal when it changes.
constexpr int kTile = 240;
constexpr int kColumns = 10;
constexpr glm::vec3 kBackground{0.98f, 0.91f, 0.83f};

// One tile to draw. The caption holds only the part known from the file name; RenderTile adds the
// cell size or the model's own name once the model is loaded.
struct Entry {
  std::string templateName;  // "templates/toy_3"
  std::string caption;
  bool shelfUnit = false;
};

// The models of the content folder, in sheet order.
std::vector<Entry> ListModels(const std::string& root) {
  std::vector<std::string> groceries, toys, units;
  // With an error code the iterator does not throw when the folder cannot be opened: the loop runs
  // zero times and the empty list is reported by RunContactSheet.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(root + "/templates", ec)) {
    if (e.path().extension() != ".json") continue;
    const std::string stem = e.path().stem().string();
    // rfind with position 0 can match only at the start, so this is a prefix test. A template with
    // none of the three prefixes is left off the sheet.
    if (stem.rfind("grocery_", 0) == 0) groceries.push_back(stem);
    if (stem.rfind("toy_", 0) == 0) toys.push_back(stem);
    if (stem.rfind("shelf_unit_", 0) == 0) units.push_back(stem);
  }
  // Numbered ones by their number, the rest by name.
  const auto byNumber = [](const std::string& prefix) {
    // Compares as integers, so toy_2 comes before toy_10, which a plain string sort would reverse.
    // What follows the prefix must begin with a number, since std::stoi throws otherwise.
    return [prefix](const std::string& a, const std::string& b) {
      return std::stoi(a.substr(prefix.size())) < std::stoi(b.substr(prefix.size()));
    };
  };
  std::sort(groceries.begin(), groceries.end());
  std::sort(toys.begin(), toys.end(), byNumber("toy_"));
  std::sort(units.begin(), units.end(), byNumber("shelf_unit_"));
  const auto words = [](std::string s) {
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
  };
  std::vector<Entry> out;
  // The substr offsets here and below are the prefix lengths: 8 for "grocery_", 4 for "toy_", 11
  // for "shelf_unit_". So grocery_milk_carton becomes "milk carton" and toy_3 becomes "toy 3:".
  for (const auto& g : groceries) out.push_back({"templates/" + g, words(g.substr(8)), false});
  for (const auto& t : toys) out.push_back({"templates/" + t, "toy " + t.substr(4) + ":", false});
  for (const auto& u : units) out.push_back({"templates/" + u, "unit " + u.substr(11) + ":", true});
  return out;
}

// "ShelfUnitRetroFridge" without `prefix`, in lower-case words: "retro fridge".
std::string Words(const std::string& name, const std::string& prefix) {
  // A name that lacks the prefix is kept whole.
  const std::string rest = name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
  std::string out;
  for (char c : rest) {
    // Each capital after the first character starts a new word, so a run of capitals is split
    // letter by letter: "ABCar" gives "a b car". The casts to unsigned char are needed because the
    // cctype functions are undefined for negative values.
    if (std::isupper(static_cast<unsigned char>(c)) && !out.empty()) out += ' ';
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Adds a one-line caption along the bottom of the picture. The reference resolution equals the
// tile, so the sizes below are in tile pixels.
void AddCaption(engine::World& world, const std::string& text) {
  engine::GameObject* root = world.CreateObject("Canvas");
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->referenceResolution = {static_cast<float>(kTile), static_cast<float>(kTile)};
  engine::GameObject* label = world.CreateObject("Caption", &root->transform());
  auto* rt = label->AddComponent<engine::RectTransform>();
  // Both anchors sit on the parent's bottom edge, at its left and right ends. The width therefore
  // follows the parent with nothing added, and the height is the fixed 34 of sizeDelta.
  rt->anchorMin = {0.f, 0.f};
  rt->anchorMax = {1.f, 0.f};
  rt->pivot = {0.5f, 0.f};
  rt->sizeDelta = {0.f, 34.f};
  label->transform().setLocalPosition({0.f, 4.f, 0.f});
  auto* t = label->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = 19;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = {0.35f, 0.24f, 0.17f, 1.f};
}

// Renders one model into the current framebuffer; false when it does not load.
bool RenderTile(engine::ContentLoader& content, backends::gl::GlRenderer& renderer, const Entry& entry,
                std::string& caption) {
  auto parsed = content.ParseTemplate(entry.templateName);
  if (!parsed.ok()) {
    engine::log::Error("{}", parsed.message());
    return false;
  }
  engine::World world;
  world.setScreenSize({kTile, kTile});
  engine::GameObject* model = parsed.value()->Instantiate(world);
  if (entry.shelfUnit) model->transform().setLocalScale({0.8f, 0.5f, 1.2f});
  if (entry.templateName.find("toy_") != std::string::npos) {
    // As the levels show a toy: on the plate of its item's cells, one here.
    const auto mesh = content.assets().Find<engine::Mesh>("meshes/toy_base");
    const auto material = content.assets().Find<engine::Material>("materials/toy_base");
    // The plate is optional: if either asset is missing the toy is drawn without it and the tile
    // still counts as rendered.
    if (mesh && material) {
      engine::GameObject* plate = world.CreateObject("Base", &model->transform());
      auto* r = plate->AddComponent<engine::MeshRenderer>();
      r->mesh = mesh;
      r->materials = {material};
      // Under the toy's foot, a little inside its one cell.
      plate->transform().setLocalScale({0.92f, 1.f, 0.92f});
      plate->transform().setLocalPosition({0.f, -0.14f, 0.f});
    }
  }
  engine::GameObject* sun = world.CreateObject("Light");
  sun->transform().setEulerAngles({45.f, 155.f, 0.f});  // as the game scene lights its models
  auto* light = sun->AddComponent<engine::Light>();
  light->color = {1.f, 0.965f, 0.91f, 1.f};
  light->ambientColor = {0.55f, 0.55f, 0.6f, 1.f};
  // Steps the world once, with the model and light in place; the caption and camera are added
  // afterwards.
  world.Step(app::kReplayFrameSeconds);

  glm::vec3 lo, hi;
  // A model without bounds is treated as a point at the origin, so the framing below still gets
  // defined values.
  if (!backends::gl::ModelBounds(*model, lo, hi)) lo = hi = glm::vec3(0.f);
  const glm::vec3 size = hi - lo;
  // Groceries are named with the cells they fill (width, height, depth), toys
  // and units with their shop number and their name.
  const auto cells = [](float v) { return std::max(1, static_cast<int>(std::ceil(v - 0.05f))); };
  if (entry.templateName.find("grocery_") != std::string::npos)
    caption = entry.caption + " " + std::to_string(cells(size.x)) + "x" + std::to_string(cells(size.y)) +
              "x" + std::to_string(cells(size.z));
  else
    caption = entry.caption + " " + Words(model->name(), entry.shelfUnit ? "ShelfUnit" : "Toy");
  AddCaption(world, caption);

  engine::GameObject* cam = world.CreateObject("Camera");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->backgroundColor = {kBackground.x, kBackground.y, kBackground.z, 1.f};
  // Frames the bounds measured from the model alone, so the caption canvas has no effect on the
  // camera.
  backends::gl::FrameModel(*camera, lo, hi, 0.85f);
  // A little room under the model for its caption.
  cam->transform().setPosition(cam->transform().position() -
                               cam->transform().up() * (0.06f * glm::length(size)));
  renderer.Render(world);
  return true;
}

// What pictures of models are drawn with: an offscreen window of `size`
// square pixels, the game's renderer and the content folder's assets.
struct ModelStudio {
  // Declared first and so destroyed last: the renderer goes while the window, with its GL context,
  // still exists.
  std::unique_ptr<backends::sdl::SdlWindow> window;
  backends::gl::GlRenderer renderer;
  std::unique_ptr<engine::ContentLoader> content;

  // False (logged under `what`) when any of them cannot be had.
  bool Open(const LaunchOptions& options, int size, const char* what) {
    // Must be set before the window is created, as SDL reads the variable when its video system
    // starts. The last argument overrides a value already in the environment.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window =
        backends::sdl::SdlWindow::Create({.size = {size, size}, .resizable = false, .vsync = false}, &error);
    if (!window) {
      engine::log::Error("{}: {}", what, error);
      return false;
    }
    if (!renderer.Init()) return false;
    engine::RegisterEngineTypes();
    content = std::make_unique<engine::ContentLoader>(options.runtime.contentDir);
    engine::RegisterEngineAssetKinds(content->assets());
    // The asset files are read only when the layers have loaded.
    return content->LoadLayers().ok() && content->LoadAssetFiles().ok();
  }
};

}  // namespace

// Returns 0 when the sheet is written, 1 otherwise. One model that fails to load ends the run
// before any file is written, so a sheet is never partial.
int RunContactSheet(const LaunchOptions& options, const std::string& file) {
  ModelStudio studio;
  if (!studio.Open(options, kTile, "Contact sheet")) return 1;
  const std::unique_ptr<backends::sdl::SdlWindow>& window = studio.window;
  backends::gl::GlRenderer& renderer = studio.renderer;
  engine::ContentLoader& content = *studio.content;

  const std::vector<Entry> entries = ListModels(content.root());
  if (entries.empty()) {
    engine::log::Error("Contact sheet: no grocery, toy or shelf-unit templates in {}/templates",
                       content.root());
    return 1;
  }
  // Each kind starts a row of its own.
  std::vector<std::pair<int, int>> cells;  // column, row per entry
  int row = 0, column = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const bool newKind =
        i > 0 && (entries[i].templateName.substr(0, 14) != entries[i - 1].templateName.substr(0, 14));
    // One test covers both reasons for a new row, so a kind that ends exactly on a full row leaves
    // no empty row behind it. With 12 groceries and 3 toys, the groceries fill row 0 and two
    // columns of row 1, and the toys start row 2.
    if (column == kColumns || (newKind && column > 0)) {
      ++row;
      column = 0;
    }
    cells.emplace_back(column++, row);
  }
  // row is the index of the last row used, hence the plus one. The 12 groceries and 3 toys above
  // give 2400 by 720 pixels.
  const int width = kTile * kColumns, height = kTile * (row + 1);
  // Filling with 255 makes every pixel opaque; the loop below then changes only the three colour
  // bytes.
  std::vector<uint8_t> sheet(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  for (size_t i = 0; i < sheet.size(); i += 4)  // the tiles' own background where a row ends early
    for (int c = 0; c < 3; ++c)
      sheet[i + static_cast<size_t>(c)] = static_cast<uint8_t>(kBackground[c] * 255.f);
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string caption;
    if (!RenderTile(content, renderer, entries[i], caption)) return 1;
    // Read before the swap, because the back buffer's contents are undefined after it.
    const std::vector<uint8_t> tile = renderer.ReadPixels(kTile, kTile);
    window->Swap();
    const auto [cx, cy] = cells[i];
    // Copies the tile one pixel row at a time, since its rows lie a whole sheet width apart in the
    // target. For column 2, row 1, the first row starts at pixel 240 * 2400 + 480 = 576480, times
    // 4 bytes.
    for (int y = 0; y < kTile; ++y)
      std::copy_n(tile.begin() + static_cast<std::ptrdiff_t>(y) * kTile * 4, kTile * 4,
                  sheet.begin() + (static_cast<std::ptrdiff_t>(cy * kTile + y) * width + cx * kTile) * 4);
  }
  if (!stbi_write_png(file.c_str(), width, height, 4, sheet.data(), width * 4)) {
    engine::log::Error("Contact sheet: cannot write {}", file);
    return 1;
  }
  engine::log::Info("Contact sheet: {} models in {}x{} pixels", entries.size(), width, height);
  std::printf("%s\n", file.c_str());
  return 0;
}

// --- the browser build's home-screen icons ---

namespace {

// Side of the studio window and of each rendered icon; smaller icons are scaled down from this
// size.
constexpr int kIconSize = 512;
// The page's theme colour (app/web/index.html), behind the model.
constexpr glm::vec3 kIconBackground{0.125f, 0.157f, 0.227f};

// The shelf unit with groceries on its floor, as the levels show them, filling
// `fill` of a square picture on the theme colour.
std::vector<uint8_t> RenderIcon(engine::ContentLoader& content, backends::gl::GlRenderer& renderer,
                                float fill) {
  struct Placed {
    const char* templateName;
    glm::vec3 position;
    glm::vec3 scale;
  };
  // The shelf unit has the same scale as in the contact sheet; the groceries are enlarged to about
  // twice their size.
  const Placed models[] = {
      {"templates/shelf_unit_0", {0.f, 0.f, 0.f}, {0.8f, 0.5f, 1.2f}},
      {"templates/grocery_milk_carton", {1.1f, 0.f, -0.6f}, glm::vec3(2.f)},
      {"templates/grocery_apple", {0.f, 0.f, -1.4f}, glm::vec3(2.2f)},
      {"templates/grocery_orange", {-1.1f, 0.f, -0.8f}, glm::vec3(2.2f)},
  };
  engine::World world;
  world.setScreenSize({kIconSize, kIconSize});
  for (const Placed& m : models) {
    auto parsed = content.ParseTemplate(m.templateName);
    if (!parsed.ok()) {
      engine::log::Error("{}", parsed.message());
      // An empty vector is the failure signal, which RunAppIcons tests for after each render.
      return {};
    }
    engine::GameObject* model = parsed.value()->Instantiate(world);
    model->transform().setLocalScale(m.scale);
    model->transform().setLocalPosition(m.position);
  }
  engine::GameObject* sun = world.CreateObject("Light");
  sun->transform().setEulerAngles({45.f, 155.f, 0.f});
  auto* light = sun->AddComponent<engine::Light>();
  light->color = {1.f, 0.965f, 0.91f, 1.f};
  light->ambientColor = {0.6f, 0.6f, 0.66f, 1.f};
  world.Step(app::kReplayFrameSeconds);

  // Starts inside out, so the first bounds found replace both corners. Roots without bounds are
  // skipped, and the camera is created only after this loop.
  glm::vec3 lo{1e9f}, hi{-1e9f};
  for (const auto& root : world.roots()) {
    glm::vec3 a, b;
    if (!backends::gl::ModelBounds(*root, a, b)) continue;
    lo = glm::min(lo, a);
    hi = glm::max(hi, b);
  }
  engine::GameObject* cam = world.CreateObject("Camera");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->backgroundColor = {kIconBackground.x, kIconBackground.y, kIconBackground.z, 1.f};
  backends::gl::FrameModel(*camera, lo, hi, fill);
  renderer.Render(world);
  return renderer.ReadPixels(kIconSize, kIconSize);
}

// Clears the corners outside a square of rounded corners (radius `radius` of
// the side), with a one-pixel soft edge.
void RoundCorners(std::vector<uint8_t>& rgba, int size, float radius) {
  // The radius must be at most half the side, or the clamps below would get a lower limit above
  // the upper one, which std::clamp does not allow.
  const float r = radius * static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // The nearest point of the inner square whose corners are the arcs' centres. Along the
      // straight sides only one coordinate differs, so the distance is at most r - 0.5 and the
      // pixel stays fully opaque.
      const float cx = std::clamp(px, r, static_cast<float>(size) - r);
      const float cy = std::clamp(py, r, static_cast<float>(size) - r);
      const float outside = std::hypot(px - cx, py - cy) - r;
      // Turns the distance past the arc into coverage: 1 from half a pixel inside, 0.5 on the arc,
      // 0 from half a pixel outside. At size 512 and radius 0.18, r is 92.16, and the corner pixel
      // lies about 37 pixels outside, so it is cleared.
      const float keep = std::clamp(0.5f - outside, 0.f, 1.f);
      uint8_t& alpha =
          rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + 3];
      // Only alpha is scaled. The colour stays under cleared pixels, so shrinking the picture
      // later does not blend black into the rounded edge.
      alpha = static_cast<uint8_t>(std::lround(static_cast<float>(alpha) * keep));
    }
}

// Writes the picture as a square PNG of the given side. The input must be kIconSize square with
// four bytes per pixel; at that size it is copied without resampling.
bool WriteIcon(const std::string& file, const std::vector<uint8_t>& rgba512, int size) {
  std::vector<uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  if (size == kIconSize) {
    out = rgba512;
  } else if (!stbir_resize_uint8(rgba512.data(), kIconSize, kIconSize, 0, out.data(), size, size, 0, 4)) {
    engine::log::Error("App icons: cannot shrink the picture to {} pixels", size);
    return false;
  }
  if (!stbi_write_png(file.c_str(), size, size, 4, out.data(), size * 4)) {
    engine::log::Error("App icons: cannot write {}", file);
    return false;
  }
  std::printf("%s\n", file.c_str());
  return true;
}

}  // namespace

// Returns 0 only when all three icons are written. A failed write stops the ones after it, and
// files already written stay.
int RunAppIcons(const LaunchOptions& options, const std::string& dir) {
  ModelStudio studio;
  if (!studio.Open(options, kIconSize, "App icons")) return 1;
  const std::unique_ptr<backends::sdl::SdlWindow>& window = studio.window;
  backends::gl::GlRenderer& renderer = studio.renderer;
  engine::ContentLoader& content = *studio.content;
  std::error_code ec;
  // A folder that already exists is no error. If it cannot be made, the first icon write fails and
  // reports it.
  std::filesystem::create_directories(dir, ec);

  // The plain icons are round-cornered tiles; the maskable one is full-bleed
  // with the model inside the middle circle that every mask shape keeps.
  std::vector<uint8_t> plain = RenderIcon(content, renderer, 0.8f);
  if (plain.empty()) return 1;
  RoundCorners(plain, kIconSize, 0.18f);
  // Rendered afresh rather than reused, because the rounded corners are already cut into the plain
  // picture. A square of side 0.56 has a diagonal of about 0.79, which fits the circle of diameter
  // 0.8 that maskable icons keep visible.
  const std::vector<uint8_t> maskable = RenderIcon(content, renderer, 0.56f);
  if (maskable.empty()) return 1;
  window->Swap();
  const bool ok = WriteIcon(dir + "/icon-192.png", plain, 192) &&
                  WriteIcon(dir + "/icon-512.png", plain, 512) &&
                  WriteIcon(dir + "/icon-maskable-512.png", maskable, 512);
  return ok ? 0 : 1;
}

}  // namespace app
