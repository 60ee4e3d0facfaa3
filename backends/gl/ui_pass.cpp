/*
 * Draws the interface as textured quads over whatever the frame already holds. Draw walks the
 * layers in order, and DrawImage and DrawText turn each entry into quads in screen pixels, which
 * Quad gathers into one batch until the texture changes and Flush sends it. Sprite and font
 * textures are made on first use and kept in maps until destruction. All colours reach the blender
 * premultiplied, so texture uploads, the shader and the blend function have to agree on that. Init
 * must succeed before anything is drawn, and a GL context must be current for every call, the
 * destructor included.
 */
#include "backends/gl/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>

#include <stb/stb_image.h>

#include "backends/gl/model_icons.h"
#include "backends/gl/sprite_factory.h"
#include "engine/content/content_loader.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "engine/storage/json_file.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/image_check.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace backends::gl {
namespace {

// Positions arrive in screen pixels with the origin at the bottom left and become clip coordinates
// here: on a screen 1000 wide, x = 250 gives 250 / 1000 * 2 - 1 = -0.5. The attribute locations
// must match those Init sets up.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aFill;
layout(location = 4) in float aAlphaOnly;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vFill;
out float vAlphaOnly;
void main() {
  vUv = aUv;
  vColor = aColor;
  vFill = aFill;
  vAlphaOnly = aAlphaOnly;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fill: the uv square is cut along x, along y or around its centre; the
// radial origins are bottom, right, top, left.
constexpr const char* kFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vFill;
in float vAlphaOnly;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  int method = int(vFill.x + 0.5);
  float amount = vFill.y;
  int origin = int(vFill.z + 0.5);
  if (method == 1) {
    float t = origin == 1 ? 1.0 - vUv.x : vUv.x;
    if (t > amount) discard;
  } else if (method == 2) {
    float t = origin == 1 ? 1.0 - vUv.y : vUv.y;
    if (t > amount) discard;
  } else if (method == 3) {
    vec2 d = vUv - 0.5;
    float start = origin == 0 ? -1.5707963 : origin == 1 ? 0.0 : origin == 2 ? 1.5707963 : 3.1415927;
    float a = atan(d.y, d.x);
    float swept = vFill.w > 0.5 ? start - a : a - start;
    swept = mod(swept, 6.2831853);
    if (swept > amount * 6.2831853) discard;
  }
  vec4 t = texture(uTexture, vUv);
  if (vAlphaOnly > 0.5) t = vec4(t.r);
  // Premultiplied: the texture is, and the tint is applied as such.
  fragColor = vec4(t.rgb * vColor.rgb * vColor.a, t.a * vColor.a);
}
)";

glm::vec4 Rgba(const engine::Color& c) {
  return {c.r, c.g, c.b, c.a};
}

// "ui/star_on" gives "star_on"; a name without a slash comes back whole.
std::string ShortName(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// Expects tightly packed rows, bottom row first, premultiplied. The new texture stays bound to the
// active unit, which is harmless to a pending batch because Flush binds its own texture again.
GLuint UploadTexture(int width, int height, const uint8_t* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The minifying filter reads mip levels, so without this call the texture would be incomplete
  // and sample as black.
  glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

UiPass::~UiPass() {
  for (auto& [key, entry] : sprites_) glDeleteTextures(1, &entry.second);
  // A font that could not be read has no entry.
  for (auto& [key, font] : fonts_)
    if (font) glDeleteTextures(1, &font->texture);
  // These names are still zero if Init failed early or never ran.
  if (white_) glDeleteTextures(1, &white_);
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiPass::Init() {
  if (!program_.Build("interface", kVertex, kFragment)) return false;
  screenAt_ = program_.Location("uScreen");
  textureAt_ = program_.Location("uTexture");
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = UploadTexture(1, 1, white);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  // The vertex array records the buffer bound at the time of each attribute call, so this binding
  // has to come first. Flush later refills the same buffer, which keeps the recorded pointers
  // valid.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto attrib = [](GLuint index, int size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
  };
  attrib(0, 2, offsetof(Vertex, position));
  attrib(1, 2, offsetof(Vertex, uv));
  attrib(2, 4, offsetof(Vertex, color));
  attrib(3, 4, offsetof(Vertex, fill));
  attrib(4, 1, offsetof(Vertex, alphaOnly));
  glBindVertexArray(0);
  // The default font is baked now, so the first frame with text does not stall.
  return FontFor(nullptr) != nullptr;
}

int UiPass::ResolutionOf(const engine::Sprite& sprite, float pixelsPerUnit) {
  // Files are what they are; generated pictures follow the screen, in steps.
  const bool generated = sprite.file().empty();
  // The steps limit how many versions of one picture are made while the scale changes: 1.25 still
  // gives 1, 2.0 gives 2, and anything above 2.25 gives 3.
  return !generated ? 1 : pixelsPerUnit > 2.25f ? 3 : pixelsPerUnit > 1.25f ? 2 : 1;
}

// Makes a picture ahead of its first drawing, at the scale of the image drawn last, and returns
// true only if this call had to make it. A caller can use the result to spread the work over
// several frames.
bool UiPass::Warm(const std::shared_ptr<const engine::Sprite>& sprite) {
  if (!sprite || sprites_.contains({sprite.get(), ResolutionOf(*sprite, lastPixelsPerUnit_)})) return false;
  SpriteTexture(sprite, lastPixelsPerUnit_);
  return true;
}

// Tries the sources in turn: the image file, the model icon, then the picture generated from the
// name. Each is attempted only while there is no texture yet, and the outcome is cached under the
// sprite's address and resolution. A file that cannot be read is therefore not tried or logged
// again for that sprite.
GLuint UiPass::SpriteTexture(const std::shared_ptr<const engine::Sprite>& sprite, float pixelsPerUnit) {
  const int resolution = ResolutionOf(*sprite, pixelsPerUnit);
  auto it = sprites_.find({sprite.get(), resolution});
  if (it != sprites_.end()) return it->second.second;
  GLuint texture = 0;
  if (!sprite->file().empty()) {
    std::string path = sprite->file();
    // The path is tried as given first, relative to the working directory, and then under the
    // content root.
    if (!std::filesystem::exists(path)) path = engine::ContentLoader::DefaultRoot() + "/" + sprite->file();
    int w = 0, h = 0, n = 0;
    // The loader checked the file; it is read again through the bounded
    // reader (a regular file) and its dimensions checked before decoding.
    const engine::FileText file = engine::ReadFileText(path, engine::kMaxImageBytes);
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.text.data());
    const int length = static_cast<int>(file.text.size());
    stbi_uc* data = nullptr;
    if (file.ok() && stbi_info_from_memory(bytes, length, &w, &h, &n) && w > 0 && h > 0 &&
        w <= engine::kMaxImageSide && h <= engine::kMaxImageSide)
      data = stbi_load_from_memory(bytes, length, &w, &h, &n, 4);
    if (data) {
      std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      const size_t stride = static_cast<size_t>(w) * 4;
      // The decoder returns the top row first with straight alpha, so rows are flipped and colours
      // multiplied here. A red of 200 with alpha 128 becomes 200 * 128 / 255 = 100. Filtering
      // premultiplied texels keeps the hidden colour of transparent pixels from bleeding into the
      // edges.
      for (int y = 0; y < h; ++y) {  // bottom row first, alpha premultiplied
        const stbi_uc* src = data + stride * static_cast<size_t>(h - 1 - y);
        uint8_t* dst = rows.data() + stride * static_cast<size_t>(y);
        for (size_t x = 0; x < stride; x += 4) {
          const unsigned a = src[x + 3];
          for (int c = 0; c < 3; ++c) dst[x + c] = static_cast<uint8_t>(src[x + c] * a / 255);
          dst[x + 3] = static_cast<uint8_t>(a);
        }
      }
      stbi_image_free(data);
      texture = UploadTexture(w, h, rows.data());
    } else {
      engine::log::Error("renderer: cannot read sprite image {} of {}; drawing it by name", path,
                         sprite->name());
    }
  }
  // A native size of 64 by 32 at resolution 2 gives 128 by 64 pixels. The lower bound of 1 keeps a
  // sprite without a size from asking for an empty bitmap.
  const glm::ivec2 size =
      glm::max(glm::ivec2(glm::round(sprite->nativeSize() * static_cast<float>(resolution))), glm::ivec2(1));
  if (!texture && !sprite->model().empty() && icons_) {
    // Rendering a model uses the same GL context, so the quads gathered so far are drawn first,
    // under this pass's state, and BeginDrawing sets that state again afterwards.
    Flush();
    const Bitmap b = icons_->Render(sprite->model(), size, sprite->modelScale());
    BeginDrawing();
    if (!b.rgba.empty()) texture = UploadTexture(b.width, b.height, b.rgba.data());
  }
  if (!texture) {
    const Bitmap b = GenerateSprite(ShortName(sprite->name()), size);
    texture = UploadTexture(b.width, b.height, b.rgba.data());
  }
  sprites_.emplace(SpriteKey{sprite.get(), resolution}, std::make_pair(sprite, texture));
  // The counter exists only while Draw runs, so pictures made by Warm outside it are not counted.
  if (stats_) ++stats_->picturesMade;
  return texture;
}

// Returns the baked font for the given file, the default font if that file fails, or null if the
// default fails too. Failures are stored as null entries, so a bad file is loaded only once. The
// recursion ends because the default file never falls back further.
UiPass::FontTexture* UiPass::FontFor(const engine::Font* font) {
  const std::string file = font && !font->file().empty() ? font->file() : FontAtlas::kDefaultFile;
  auto it = fonts_.find(file);
  if (it != fonts_.end()) {
    if (it->second || file == FontAtlas::kDefaultFile) return it->second.get();
    return FontFor(nullptr);
  }
  auto entry = std::make_unique<FontTexture>();
  if (!entry->atlas.Load(file)) {
    fonts_.emplace(file, nullptr);  // logged once; fall back to the system font
    return file == FontAtlas::kDefaultFile ? nullptr : FontFor(nullptr);
  }
  const int n = entry->atlas.atlasSize();
  glGenTextures(1, &entry->texture);
  glBindTexture(GL_TEXTURE_2D, entry->texture);
  // The atlas has one byte per pixel, so its rows need not be a multiple of four bytes long, which
  // is the alignment GL assumes by default.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE, entry->atlas.coverage().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenerateMipmap(GL_TEXTURE_2D);
  return fonts_.emplace(file, std::move(entry)).first->second.get();
}

// With no draw order or no layers it returns before touching GL state or the statistics. There is
// no depth test, so later entries cover earlier ones, and an entry's text lies over its own image.
void UiPass::Draw(const engine::World& world, glm::ivec2 size, RenderStats& stats) {
  const engine::UiDrawOrder* order = engine::UiDrawOrder::Of(world);
  if (!order) return;
  const std::span<const engine::UiDrawOrder::Layer> layers = order->Layers();
  if (layers.empty()) return;

  stats_ = &stats;
  screen_ = size;
  BeginDrawing();
  for (const engine::UiDrawOrder::Layer& layer : layers)
    for (const engine::UiDrawOrder::Entry& e : layer.entries) {
      if (e.image) DrawImage(*e.image);
      if (e.text) DrawText(*e.text);
    }
  // The last batch has no texture change to trigger it. This must come before stats_ is cleared,
  // or its draw call would go uncounted.
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  stats_ = nullptr;
}

// Sets all the state Flush relies on, and is called again whenever other rendering has interrupted
// the pass. It reads screen_, so Draw stores the size first.
void UiPass::BeginDrawing() {
  glViewport(0, 0, screen_.x, screen_.y);
  glDisable(GL_DEPTH_TEST);
  // A mirrored transform reverses a quad's winding, so culling would make such elements vanish.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The source factor is one because the shader's output is already multiplied by its alpha.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  GlProgram::Set(screenAt_, glm::vec2(screen_));
  GlProgram::Set(textureAt_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
}

void UiPass::DrawImage(const engine::Image& image) {
  if (image.color.a <= 0.f) return;
  const engine::RectTransform::Frame frame = engine::RectTransform::FrameOf(image.gameObject());
  engine::Rect r = frame.rect;
  if (r.width == 0.f || r.height == 0.f) return;
  // Screen pixels per canvas unit (one sprite pixel), as scaled and turned.
  const float pixelsPerUnit = std::sqrt(std::abs(glm::determinant(frame.toScreen.linear)));
  // Remembered for Warm, which has no image to take a scale from.
  lastPixelsPerUnit_ = pixelsPerUnit;
  // An image without a sprite samples the single white texel, so its colour shows as a plain
  // rectangle.
  const GLuint texture = image.sprite ? SpriteTexture(image.sprite, pixelsPerUnit) : white_;
  const glm::vec4 color = Rgba(image.color);
  const auto place = [&](glm::vec2 local) { return frame.toScreen(local); };

  if (image.preserveAspect && image.sprite && image.type != engine::Image::Type::Sliced) {
    const glm::vec2 native = image.sprite->nativeSize();
    if (native.x > 0.f && native.y > 0.f) {
      // The smaller ratio makes the picture fit both ways. A 100 by 50 sprite in a 200 by 200
      // rectangle gets k = min(2, 4) = 2, so it is drawn 200 by 100 with 50 units free above and
      // below.
      const float k = std::min(r.width / native.x, r.height / native.y);
      const glm::vec2 fit = native * k, c = r.center();
      r = {c.x - fit.x * 0.5f, c.y - fit.y * 0.5f, fit.x, fit.y};
    }
  }

  if (image.type == engine::Image::Type::Sliced && image.sprite && image.sprite->hasBorder()) {
    // Nine pieces: the corners keep the sprite's border (one canvas unit per
    // sprite pixel), shrunk alike in both directions when the rectangle is
    // smaller than the borders, so round corners stay round.
    const glm::vec2 native = glm::max(image.sprite->nativeSize(), glm::vec2(1.f));
    const glm::vec4 border = image.sprite->border();  // left, bottom, right, top
    // Borders of 20 and 20 in a rectangle 30 wide and 100 high give k = min(1, 0.75, 2.5) = 0.75:
    // each corner becomes 15 by 15 and the middle column has no width. The small lower bound
    // avoids dividing by zero when opposite borders are both zero.
    const float k = std::min({1.f, r.width / std::max(border.x + border.z, 1e-3f),
                              r.height / std::max(border.y + border.w, 1e-3f)});
    const float kx = k, ky = k;
    const float xs[4] = {r.xMin(), r.xMin() + border.x * kx, r.xMax() - border.z * kx, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + border.y * ky, r.yMax() - border.w * ky, r.yMax()};
    // The texture cuts use the unshrunk border, so a smaller corner shows its whole picture scaled
    // down and not a cropped part. A border of 16 on a sprite 64 wide cuts at 0.25 and 0.75.
    const float us[4] = {0.f, border.x / native.x, 1.f - border.z / native.x, 1.f};
    const float vs[4] = {0.f, border.y / native.y, 1.f - border.w / native.y, 1.f};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Skips pieces without area, as when a side has no border or the borders use up the whole
        // rectangle.
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        const glm::vec2 corners[4] = {place({xs[i], ys[j]}), place({xs[i], ys[j + 1]}),
                                      place({xs[i + 1], ys[j + 1]}), place({xs[i + 1], ys[j]})};
        const glm::vec2 uv[4] = {
            {us[i], vs[j]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j + 1]}, {us[i + 1], vs[j]}};
        Quad(texture, corners, uv, color, glm::vec4(0.f), 0.f);
      }
    return;
  }

  // Zero means no cut. The method is sent one higher so that the first one differs from that, and
  // a full amount leaves the zeros in place. In the radial case, origin 0 clockwise starts at the
  // bottom: the left side lies at start - a = -90 - 180 degrees, which wraps to 90, so an amount
  // of 0.25 reaches exactly there.
  glm::vec4 fill(0.f);
  if (image.type == engine::Image::Type::Filled) {
    const float amount = image.fillAmount();
    if (amount <= 0.f) return;
    if (amount < 1.f)
      fill = {static_cast<float>(image.fillMethod) + 1.f, amount, static_cast<float>(image.fillOrigin),
              image.fillClockwise ? 1.f : 0.f};
  }
  const glm::vec2 corners[4] = {place(r.min()), place({r.xMin(), r.yMax()}), place(r.max()),
                                place({r.xMax(), r.yMin()})};
  // The shader measures the fill in these coordinates, so the quad has to span the full 0 to 1
  // range even when partly filled.
  const glm::vec2 uv[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
  Quad(texture, corners, uv, color, fill, 0.f);
}

void UiPass::DrawText(const engine::Text& text) {
  if (text.text.empty() || text.color.a <= 0.f || text.fontSize <= 0) return;
  FontTexture* font = FontFor(text.font.get());
  if (!font) return;
  const engine::RectTransform::Frame frame = engine::RectTransform::FrameOf(text.gameObject());
  const engine::Rect r = frame.rect;
  const FontAtlas& atlas = font->atlas;
  float size = static_cast<float>(text.fontSize);

  std::vector<float> widths;
  std::vector<int> lineOf;
  // Quads are placed relative to the start of the first baseline, with the drop of later lines
  // already included. The widths are per line, and lineOf tells which line each quad belongs to.
  std::vector<FontAtlas::Quad> quads = atlas.Layout(text.text, size, &widths, &lineOf);
  // A text wider than its rectangle (a level number of ten digits) shrinks
  // to fit rather than run over its plate.
  const float widest = widths.empty() ? 0.f : *std::max_element(widths.begin(), widths.end());
  if (r.width > 0.f && widest > r.width) {
    // A widest line of 300 in a rectangle 200 wide takes size 30 down to 20. The text is laid out
    // again so that quads and widths both match the new size. Only the width is fitted, not the
    // height.
    size *= r.width / widest;
    quads = atlas.Layout(text.text, size, &widths, &lineOf);
  }
  // The alignments count row by row, so 5 means column 2 and row 1: right, middle.
  const int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
  // Three lines take one ascent-to-descent span plus two line heights.
  const float block = atlas.ascent(size) - atlas.descent(size) +
                      static_cast<float>(widths.size() - 1) * atlas.lineHeight(size);
  const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + block * 0.5f : r.yMin() + block;
  const float baseline = top - atlas.ascent(size);

  const glm::vec4 color = Rgba(text.color);
  for (size_t i = 0; i < quads.size(); ++i) {
    const FontAtlas::Quad& q = quads[i];
    const float w = widths[static_cast<size_t>(lineOf[i])];
    // Each line is aligned by its own width, so lines of different lengths are centred or
    // right-aligned separately.
    const float x = column == 0 ? r.xMin() : column == 1 ? r.center().x - w * 0.5f : r.xMax() - w;
    const glm::vec2 o(x, baseline);
    const glm::vec2 corners[4] = {frame.toScreen(o + q.min), frame.toScreen(o + glm::vec2(q.min.x, q.max.y)),
                                  frame.toScreen(o + q.max), frame.toScreen(o + glm::vec2(q.max.x, q.min.y))};
    // The atlas has its top row first, unlike the sprite textures, so the lower corners take the
    // larger v.
    const glm::vec2 uv[4] = {
        {q.uvMin.x, q.uvMax.y}, {q.uvMin.x, q.uvMin.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMax.x, q.uvMax.y}};
    // The final 1 makes the shader spread the atlas's single red channel over colour and alpha,
    // giving premultiplied white for the text colour to tint.
    Quad(font->texture, corners, uv, color, glm::vec4(0.f), 1.f);
  }
}

void UiPass::Quad(GLuint texture, const glm::vec2 corners[4], const glm::vec2 uv[4], const glm::vec4& color,
                  const glm::vec4& fill, float alphaOnly) {
  // Flush binds batchTexture_, so it must run before the new texture is stored. Colour and fill
  // travel with each vertex and so never split a batch.
  if (texture != batchTexture_) Flush();
  batchTexture_ = texture;
  // Corners go around the quad, and the two triangles share the diagonal from 0 to 2, giving six
  // vertices per quad.
  for (int i : {0, 1, 2, 0, 2, 3}) batch_.push_back({corners[i], uv[i], color, fill, alphaOnly});
}

// Needs the program and vertex array that BeginDrawing binds. An empty batch costs no draw call,
// which covers the first quad of a frame.
void UiPass::Flush() {
  if (batch_.empty()) return;
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  if (stats_) {
    ++stats_->drawCalls;
    stats_->triangles += static_cast<int>(batch_.size() / 3);
  }
  batch_.clear();
}

}  // namespace backends::gl
