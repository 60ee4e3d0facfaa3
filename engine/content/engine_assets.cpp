/*
 * Turns the entries of JSON content files into the engine's constant, shared asset objects, and
 * registers the readers that do so with an AssetCatalogue. A reader gets an entry's JSON, its name
 * and the catalogue, and wraps the JSON in a Props, which refuses unknown properties at once and
 * names the offending one in each error it throws. Values are checked for form and range as they
 * are read, so a bad entry ends in a ContentError instead of an asset. The catalogue also carries
 * state between entries: meshes and audio clips draw on folder-wide budgets, and animators look up
 * animation clips loaded earlier.
 */
#include "engine/content/engine_assets.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_types.h"
#include "engine/content/field_ops.h"
#include "engine/physics/physics.h"
#include "engine/render/animation_clip.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_types.h"
#include "engine/storage/json_file.h"
#include "engine/ui/font.h"
#include "engine/ui/font_check.h"
#include "engine/ui/image_check.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_types.h"

namespace engine {

using nlohmann::json;

// Delegates to one function per engine module, so a new module with component types needs its own
// call here before content can use them.
void RegisterEngineTypes() {
  RegisterCameraType();
  RegisterPhysicsTypes();
  RegisterUiTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
}

namespace {

std::string Got(const json& j) {
  return ShortJson(j);
}

// The comparison is made in double, before any narrowing: 1e39 is a valid JSON number but lies
// above the largest float (about 3.4e38), so it is refused here instead of turning into infinity
// in get<float>().
bool FitsFloat(const json& j) {
  return j.is_number() && std::abs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// One JSON object of an asset entry (or of a part, track or key inside it).
// Every accessor names the property in its error, prefixed with where the
// object sits in the entry ("parts[2].").
class Props {
 public:
  // `j` is kept by reference and must outlive this object, while `keys` is read only during
  // construction. A property that a reader starts to use must also be added to its list, or
  // entries that give it fail here as unknown. The test covers names alone, so an unknown property
  // is refused even when its value is null.
  Props(const json& j, std::initializer_list<const char*> keys, std::string prefix = {})
      : j_(j), prefix_(std::move(prefix)) {
    // Must come before any lookup, since the accessors index j_ as an object. The error names the
    // object itself, not a property of it: the prefix "parts[2]." is reported as "parts[2]", and a
    // top-level entry as an empty field.
    if (!j.is_object()) {
      std::string where = prefix_;
      if (!where.empty()) where.pop_back();  // the trailing '.'
      throw ContentError({}, {}, where, "expected an object of properties, got " + content::Excerpt(j));
    }
    for (const auto& item : j.items())
      if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return item.key() == k; }) ==
          keys.end())
        Fail(item.key(), "unknown property");
  }

  // Throws in every case, and [[noreturn]] tells the compiler so: ReadShape relies on it to end
  // without a return value, and checks elsewhere rely on it to stop before a bad value is used.
  [[noreturn]] void Fail(const std::string& key, const std::string& detail) const {
    throw ContentError({}, {}, prefix_ + key, detail);
  }

  // A null value counts as absent, so "wall": null falls back to the default just as leaving it
  // out does. contains() has to run first, because operator[] on a const json with a key that is
  // not there is undefined behaviour.
  bool Has(const char* key) const { return j_.contains(key) && !j_[key].is_null(); }
  // The way to read a required property; optional ones are guarded by Has() first. The result
  // refers into the JSON passed to the constructor and is valid only as long as that is.
  const json& At(const char* key) const {
    if (!Has(key)) Fail(key, "missing");
    return j_[key];
  }
  std::string Where(const char* key) const { return prefix_ + key; }

  std::string String(const char* key) const {
    const json& v = At(key);
    if (!v.is_string()) Fail(key, "expected a string, got " + content::Excerpt(v));
    return v.get<std::string>();
  }
  std::string NonEmptyString(const char* key) const {
    std::string s = String(key);
    if (s.empty()) Fail(key, "expected a non-empty string");
    return s;
  }
  // A missing value gives an empty string, but one of the wrong type is still an error.
  std::string OptionalString(const char* key) const { return Has(key) ? String(key) : std::string(); }

  float Number(const char* key) const {
    const json& v = At(key);
    if (!FitsFloat(v)) Fail(key, "expected a number, got " + Got(v));
    return v.get<float>();
  }
  // Tested after the conversion to float, so a tiny value such as 1e-50, which becomes 0 as a
  // float, is refused too.
  float Positive(const char* key) const {
    const float f = Number(key);
    if (!(f > 0.f)) Fail(key, "expected a number above 0, got " + content::Excerpt(At(key)));
    return f;
  }
  bool Flag(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    const json& v = At(key);
    if (!v.is_boolean()) Fail(key, "expected true or false, got " + content::Excerpt(v));
    return v.get<bool>();
  }
  // The fallback stands in only for a missing or null value; anything JsonInt does not accept
  // within 0 to 1,000,000 is an error, never clamped.
  int NonNegativeInt(const char* key, int fallback) const {
    if (!Has(key)) return fallback;
    const json& v = At(key);
    const auto n = JsonInt(v, 0, 1'000'000);
    if (!n) Fail(key, "expected a whole number from 0, got " + Got(v));
    return *n;
  }

  // A list of `n` numbers.
  glm::vec4 Numbers(const char* key, size_t n) const {
    // `n` may be at most 4, the size of the vector returned. The length must match exactly, so
    // neither a short nor a long list is padded or cut.
    const json& v = At(key);
    if (!v.is_array() || v.size() != n || !std::all_of(v.begin(), v.end(), FitsFloat))
      Fail(key, "expected a list of " + std::to_string(n) + " numbers, got " + Got(v));
    // Components past `n` stay 0; callers that want fewer than four drop them by converting to
    // vec2 or vec3.
    glm::vec4 out(0.f);
    for (size_t i = 0; i < n; ++i) out[static_cast<int>(i)] = v[i].get<float>();
    return out;
  }
  glm::vec3 Vec3(const char* key, glm::vec3 fallback) const {
    return Has(key) ? glm::vec3(Numbers(key, 3)) : fallback;
  }

  // "#RRGGBB", "#RRGGBBAA", [r, g, b] or [r, g, b, a] with channels from 0 to 1.
  Color ColorValue(const char* key) const {
    const json& v = At(key);
    glm::vec4 c(1.f);
    // Only the numeric form needs the range check below, since hex digits cannot leave 0 to 1.
    if (v.is_string()) {
      if (!content::ParseHexColor(v.get<std::string>(), c))
        Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + content::Excerpt(v));
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      c = Numbers(key, v.size());
      // Numbers() leaves the fourth component at 0 for a list of three, which would make [1, 0, 0]
      // fully transparent; an opaque alpha is put in its place.
      if (v.size() == 3) c.w = 1.f;
      for (int i = 0; i < 4; ++i)
        if (!(c[i] >= 0.f && c[i] <= 1.f))
          Fail(key, "colour channels go from 0 to 1, got " + content::Excerpt(v));
    } else {
      Fail(key, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)], got " + content::Excerpt(v));
    }
    return Color{c.x, c.y, c.z, c.w};
  }

  const json& List(const char* key) const {
    const json& v = At(key);
    if (!v.is_array()) Fail(key, "expected a list, got " + content::Excerpt(v));
    return v;
  }

 private:
  const json& j_;
  std::string prefix_;
};

// A file that an asset names: a relative path inside the content folder,
// turned into the path it is read from. Absolute paths and ".." would let
// content reach any file of the machine.
std::string ContentFile(const Props& p, const char* key, const AssetCatalogue& catalogue) {
  // Being non-empty is what makes file.front() below valid.
  const std::string file = p.NonEmptyString(key);
  bool inside =
      file.front() != '/' && file.find('\\') == std::string::npos && file.find('\0') == std::string::npos;
  // Walks the path one segment at a time and refuses a segment that is exactly "..". For "ui/../x"
  // the segments are "ui", then "..", where the loop stops. A name that merely contains dots, such
  // as "a..b/c", passes. After the last segment `start` becomes size + 1, which ends the loop; a
  // trailing slash gives one empty segment, still within range for compare().
  for (size_t start = 0; inside && start <= file.size();) {
    const size_t slash = std::min(file.find('/', start), file.size());
    inside = file.compare(start, slash - start, "..") != 0;
    start = slash + 1;
  }
  if (!inside)
    p.Fail(key,
           "expected a file inside the content folder (no absolute path, no \"..\"), got " + Got(json(file)));
  // With no content root set, the path is left relative to the working directory.
  return catalogue.contentRoot().empty() ? file : catalogue.contentRoot() + "/" + file;
}

// An image file inside the content folder, checked now (a regular file, a
// PNG or JPEG of bounded dimensions) rather than when it is first drawn.
std::string ImageFile(const Props& p, const char* key, const AssetCatalogue& catalogue) {
  const std::string file = ContentFile(p, key, catalogue);
  // CheckImageFile answers with the reason for refusal, and an empty string means the image is
  // accepted.
  if (const std::string why = CheckImageFile(file); !why.empty()) p.Fail(key, file + " " + why);
  return file;
}

// Builds the prefix for the Props of a list element, with the trailing dot that Props expects:
// Index("parts", 2) gives "parts[2].", so a bad max is reported as "parts[2].max".
std::string Index(const std::string& where, size_t i) {
  return where + "[" + std::to_string(i) + "].";
}

// --- materials -----------------------------------------------------------

std::shared_ptr<const Material> ReadMaterial(const json& j, const std::string& name,
                                             AssetCatalogue& catalogue) {
  // Only "color" is required. It is read last, so a material with several mistakes reports those
  // in its optional properties first.
  Props p(j, {"color", "texture", "secondColor", "gloss"});
  // Left empty when the property is missing, so that Material can tell "no second colour" from any
  // real colour.
  std::optional<Color> second;
  if (p.Has("secondColor")) second = p.ColorValue("secondColor");
  const std::string texture = p.Has("texture") ? ImageFile(p, "texture", catalogue) : std::string();
  float gloss = Material::kDefaultGloss;
  if (p.Has("gloss")) {
    gloss = p.Number("gloss");
    if (!(gloss >= 0.f && gloss <= 1.f))
      p.Fail("gloss", "expected a number from 0 to 1, got " + Got(p.At("gloss")));
  }
  return std::make_shared<const Material>(name, p.ColorValue("color"), texture, second, gloss);
}

// --- meshes --------------------------------------------------------------

struct ShapeName {
  const char* name;
  MeshShape shape;
};
// Names are matched exactly, including case. A new shape needs a row here, its name in ReadShape's
// message, and a decision in IsPrimitive and ReadPart on how it is built and which values it
// takes.
constexpr ShapeName kShapes[] = {
    {"Box", MeshShape::Box},
    {"Basket", MeshShape::Basket},
    {"Tray", MeshShape::Tray},
    {"ShelfFrame", MeshShape::ShelfFrame},
    {"Sphere", MeshShape::Sphere},
    {"Cylinder", MeshShape::Cylinder},
    {"Composite", MeshShape::Composite},
    {"RoundedBox", MeshShape::RoundedBox},
    {"Lathe", MeshShape::Lathe},
    {"Torus", MeshShape::Torus},
    {"Tube", MeshShape::Tube},
};

struct PatternName {
  const char* name;
  SurfacePattern pattern;
};
// ReadPart's error message repeats these names and must be kept in step with them.
constexpr PatternName kPatterns[] = {
    {"None", SurfacePattern::None},       {"Cells", SurfacePattern::Cells},
    {"Weave", SurfacePattern::Weave},     {"Tiles", SurfacePattern::Tiles},
    {"Stripes", SurfacePattern::Stripes}, {"Planks", SurfacePattern::Planks},
};

MeshShape ReadShape(const Props& p) {
  const std::string s = p.String("shape");
  for (const ShapeName& n : kShapes)
    if (s == n.name) return n.shape;
  p.Fail("shape", "unknown shape \"" + s +
                      "\" (Box, Basket, Tray, ShelfFrame, Sphere, Cylinder, Composite, RoundedBox, Lathe, "
                      "Torus or Tube)");
}

// min and max, checked to enclose a box (a flat one is allowed: backgrounds).
void ReadBounds(const Props& p, glm::vec3& min, glm::vec3& max) {
  // The defaults make a unit cube centred on the origin. They apply to each corner separately, so
  // giving only a min of [0.7, 0, 0] fails against the default max of 0.5 on x, and the error then
  // names "max".
  min = p.Vec3("min", glm::vec3(-0.5f));
  max = p.Vec3("max", glm::vec3(0.5f));
  for (int i = 0; i < 3; ++i)
    if (min[i] > max[i]) p.Fail("max", "each coordinate must be at least that of min");
}

// A list of points of `n` numbers each, at least `least` of them.
template <int N>
std::vector<glm::vec<N, float>> ReadPoints(const Props& p, const char* key, size_t least) {
  // The count is checked before any point is converted, so an oversized list costs no conversion
  // work.
  const json& list = p.List(key);
  if (list.size() < least) p.Fail(key, "expected at least " + std::to_string(least) + " points");
  if (list.size() > Mesh::kMaxPoints)
    p.Fail(key,
           "at most " + std::to_string(Mesh::kMaxPoints) + " points, got " + std::to_string(list.size()));
  std::vector<glm::vec<N, float>> out;
  for (const json& e : list) {
    // Numbers past a float's range would read as infinity.
    if (!e.is_array() || e.size() != N || !std::all_of(e.begin(), e.end(), FitsFloat))
      p.Fail(key, "each point is a list of " + std::to_string(N) + " numbers, got " + Got(e));
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) v[i] = e[static_cast<size_t>(i)].get<float>();
    out.push_back(v);
  }
  return out;
}

// Properties that describe a single primitive. ReadMesh uses the list twice: to refuse them at the
// top level of a Composite, and to notice that a plain shape such as a Box has to be built as a
// one-part composite because, say, it has a rotation.
constexpr const char* kPartKeys[] = {"rotation", "radius", "arc", "profile", "path", "pattern"};

// The primitive described by `p` (a part of a composite, or a whole mesh of
// one primitive). Each shape takes only the values it uses.
MeshPart ReadPart(const Props& p, MeshShape shape) {
  MeshPart mp;
  mp.shape = shape;
  // Refuses a property that the shape would ignore, so that a "radius" on a Box is reported
  // instead of having no effect. It does not make anything required; that happens where the values
  // are read below.
  const auto only = [&](const char* key, bool allowed, const char* who) {
    if (p.Has(key) && !allowed) p.Fail(key, std::string("only ") + who);
  };
  only("radius", shape == MeshShape::RoundedBox || shape == MeshShape::Torus,
       "a RoundedBox or a Torus has a radius");
  only("arc", shape == MeshShape::Torus, "a Torus has an arc");
  only("profile", shape == MeshShape::Lathe, "a Lathe has a profile");
  only("path", shape == MeshShape::Tube, "a Tube has a path");
  // A path point is [x, y, z, radius]. The bounds enclose a cube of half-width radius around each
  // point: [0, 0, 0, 0.1] and [0, 1, 0, 0.2] give a min of (-0.2, -0.1, -0.2) and a max of (0.2,
  // 1.2, 0.2). Since they are derived, a given min or max would contradict them and is refused.
  if (shape == MeshShape::Tube) {
    if (p.Has("min")) p.Fail("min", "a Tube takes its bounds from its path");
    if (p.Has("max")) p.Fail("max", "a Tube takes its bounds from its path");
    mp.path = ReadPoints<4>(p, "path", 2);
    // An inverted box, so that the first point replaces both corners; ReadPoints has made sure
    // there are at least two points.
    mp.min = glm::vec3(1e30f);
    mp.max = glm::vec3(-1e30f);
    for (const glm::vec4& q : mp.path) {
      if (!(q.w >= 0.f)) p.Fail("path", "a radius cannot be negative, got " + std::to_string(q.w));
      mp.min = glm::min(mp.min, glm::vec3(q) - glm::vec3(q.w));
      mp.max = glm::max(mp.max, glm::vec3(q) + glm::vec3(q.w));
    }
  } else {
    ReadBounds(p, mp.min, mp.max);
  }
  // Optional for a RoundedBox, where 0 is allowed and a missing value keeps the default of
  // MeshPart. A Torus, below, must give one above 0.
  if (shape == MeshShape::RoundedBox && p.Has("radius")) {
    mp.radius = p.Number("radius");
    if (!(mp.radius >= 0.f)) p.Fail("radius", "expected a number from 0, got " + Got(p.At("radius")));
  }
  if (shape == MeshShape::Torus) {
    mp.radius = p.Positive("radius");
    // The ring lies across x and z, so the smaller of those two sizes limits the tube's thickness.
    // In the default unit bounds a radius of 0.5 is the largest accepted, as 2 x 0.5 equals the
    // size of 1. The height along y is not compared.
    const glm::vec3 size = mp.max - mp.min;
    if (2.f * mp.radius > std::min(size.x, size.z))
      p.Fail("radius", "the tube must fit inside the bounds across x and z");
    // Without an arc, MeshPart's own default stays.
    if (p.Has("arc")) {
      mp.arc = p.Number("arc");
      if (!(mp.arc > 0.f && mp.arc <= 360.f)) p.Fail("arc", "expected degrees above 0, at most 360");
    }
  }
  // A profile point is [radius, height], both as fractions and not in content units, so changing
  // min and max rescales the shape without touching its profile.
  if (shape == MeshShape::Lathe) {
    mp.profile = ReadPoints<2>(p, "profile", 2);
    for (const glm::vec2& q : mp.profile)
      if (!(q.x >= 0.f && q.x <= 1.f && q.y >= 0.f && q.y <= 1.f))
        p.Fail("profile", "radius and height are fractions from 0 to 1, got [" + std::to_string(q.x) + ", " +
                              std::to_string(q.y) + "]");
  }
  mp.rotation = p.Vec3("rotation", glm::vec3(0.f));
  // A missing pattern keeps the default of MeshPart, while an unknown name is an error and does
  // not fall back to it.
  if (p.Has("pattern")) {
    const std::string s = p.String("pattern");
    const auto* known = std::find_if(std::begin(kPatterns), std::end(kPatterns),
                                     [&](const PatternName& n) { return s == n.name; });
    if (known == std::end(kPatterns))
      p.Fail("pattern", "unknown pattern \"" + s + "\" (None, Cells, Weave, Tiles, Stripes or Planks)");
    mp.pattern = known->pattern;
  }
  return mp;
}

// Shapes that ReadMesh builds only through Mesh::Composite, as one part. The other shapes go to
// the plain Mesh constructor unless one of kPartKeys is present.
bool IsPrimitive(MeshShape shape) {
  return shape == MeshShape::RoundedBox || shape == MeshShape::Lathe || shape == MeshShape::Torus ||
         shape == MeshShape::Tube;
}

// Charges `mesh` to the bounds of one mesh and of the content folder.
std::shared_ptr<const Mesh> Charged(const Props& p, const char* key, Mesh mesh, AssetCatalogue& catalogue) {
  // The cost is taken from the mesh before it is moved into shared ownership at the end. `key` is
  // the property that the errors blame: "parts" for a Composite, "shape" for the rest.
  const MeshCost cost = mesh.Cost();
  const auto over = [&](const char* what, std::uint64_t n, std::uint64_t most, const char* scope) {
    p.Fail(key, "would take " + std::to_string(n) + " " + what + "; at most " + std::to_string(most) + " " +
                    scope);
  };
  // The limits of a single mesh come first, so one that is too large by itself is refused before
  // it draws on the folder's budget. over() always throws, so each line is reached only if the
  // ones before it passed.
  if (cost.vertices > Mesh::kMaxVertices) over("vertices", cost.vertices, Mesh::kMaxVertices, "a mesh");
  if (cost.triangles > Mesh::kMaxTriangles) over("triangles", cost.triangles, Mesh::kMaxTriangles, "a mesh");
  // The catalogue keeps the running totals across calls, so whether a mesh fits here depends on
  // the meshes loaded before it.
  if (!catalogue.Spend("mesh vertices", cost.vertices, Mesh::kMaxFolderVertices))
    over("more vertices", cost.vertices, Mesh::kMaxFolderVertices, "for all the meshes of a content folder");
  if (!catalogue.Spend("mesh triangles", cost.triangles, Mesh::kMaxFolderTriangles))
    over("more triangles", cost.triangles, Mesh::kMaxFolderTriangles,
         "for all the meshes of a content folder");
  return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> ReadMesh(const json& j, const std::string& name, AssetCatalogue& catalogue) {
  Props p(j, {"shape", "min", "max", "wall", "parts", "rotation", "radius", "arc", "profile", "path",
              "pattern", "castsShadows"});
  const bool casts = p.Flag("castsShadows", true);
  // Applied to the finished mesh on each of the three ways out below, because castsShadows belongs
  // to the whole mesh and not to a part.
  const auto shadowed = [casts](Mesh mesh) {
    mesh.castsShadows = casts;
    return mesh;
  };
  const MeshShape shape = ReadShape(p);
  if (shape == MeshShape::Composite) {
    // The bounds of a composite are those of its parts.
    if (p.Has("min")) p.Fail("min", "a Composite takes its bounds from its parts");
    if (p.Has("max")) p.Fail("max", "a Composite takes its bounds from its parts");
    if (p.Has("wall")) p.Fail("wall", "a Composite has no wall");
    for (const char* key : kPartKeys)
      if (p.Has(key)) p.Fail(key, "a Composite's parts carry their own");
    const json& list = p.List("parts");
    if (list.empty()) p.Fail("parts", "a Composite needs at least one part");
    if (list.size() > Mesh::kMaxParts)
      p.Fail("parts",
             "at most " + std::to_string(Mesh::kMaxParts) + " parts, got " + std::to_string(list.size()));
    std::vector<MeshPart> parts;
    for (size_t i = 0; i < list.size(); ++i) {
      // A part has its own list of properties: it accepts materialSlot, which the mesh itself does
      // not, and refuses wall, parts and castsShadows. The index in the prefix makes errors read
      // like "parts[1].max".
      Props part(
          list[i],
          {"shape", "min", "max", "materialSlot", "rotation", "radius", "arc", "profile", "path", "pattern"},
          Index("parts", i));
      const MeshShape partShape = ReadShape(part);
      // Keeps composites one level deep, so ReadPart never has to handle nested parts.
      if (partShape == MeshShape::Composite) part.Fail("shape", "a part cannot be a Composite");
      MeshPart mp = ReadPart(part, partShape);
      mp.materialSlot = part.NonNegativeInt("materialSlot", 0);
      parts.push_back(std::move(mp));
    }
    return Charged(p, "parts", shadowed(Mesh::Composite(name, std::move(parts))), catalogue);
  }
  if (p.Has("parts")) p.Fail("parts", "only a Composite has parts");
  // Open shapes have walls around a hollow. They cannot be turned into a composite part, and their
  // wall thickness is checked against their bounds.
  const bool open = shape == MeshShape::Basket || shape == MeshShape::Tray || shape == MeshShape::ShelfFrame;
  const auto partKey =
      std::find_if(std::begin(kPartKeys), std::end(kPartKeys), [&](const char* k) { return p.Has(k); });
  // A Box with a rotation takes this route, and so does a Box with a radius, which ReadPart then
  // refuses. When `open` is true the shape is not a primitive, so partKey must have been found and
  // can be dereferenced.
  if (IsPrimitive(shape) || partKey != std::end(kPartKeys)) {
    // One primitive on its own: a composite of that one part.
    if (open) p.Fail(*partKey, "a " + p.String("shape") + " draws its own surfaces");
    if (p.Has("wall")) p.Fail("wall", "only a Basket, a Tray or a ShelfFrame has a wall");
    return Charged(p, "shape", shadowed(Mesh::Composite(name, {ReadPart(p, shape)})), catalogue);
  }
  glm::vec3 min, max;
  ReadBounds(p, min, max);
  float wall = 0.05f;
  if (p.Has("wall")) {
    wall = p.Positive("wall");
    // In bounds 1 wide, a wall of 0.4 leaves a hollow of 0.2, while 0.5 leaves none and is
    // refused. Shapes that are not open skip this comparison.
    const glm::vec3 size = max - min;
    // Open shapes keep a hollow inside: two walls must fit across x and z.
    if (open && (2.f * wall >= size.x || 2.f * wall >= size.z))
      p.Fail("wall", "two walls must fit inside the bounds across x and z");
  }
  return Charged(p, "shape", shadowed(Mesh(name, shape, min, max, wall)), catalogue);
}

// --- sprites and fonts -----------------------------------------------------

std::shared_ptr<const Sprite> ReadSprite(const json& j, const std::string& name, AssetCatalogue& catalogue) {
  Props p(j, {"nativeSize", "border", "file", "model", "modelScale"});
  // Required, and also the limit for the border below, so it has to be read and checked first.
  const glm::vec2 size(p.Numbers("nativeSize", 2));
  if (!(size.x > 0.f && size.y > 0.f)) p.Fail("nativeSize", "width and height must be above 0");
  if (size.x > Sprite::kMaxSize || size.y > Sprite::kMaxSize)
    p.Fail("nativeSize",
           "width and height are at most " + std::to_string(static_cast<int>(Sprite::kMaxSize)));
  glm::vec4 border(0.f);
  if (p.Has("border")) {
    border = p.Numbers("border", 4);
    if (!(border.x >= 0.f && border.y >= 0.f && border.z >= 0.f && border.w >= 0.f))
      p.Fail("border", "borders cannot be negative");
    // x and z are the horizontal pair, y and w the vertical one. For a 64 x 32 sprite, [10, 4, 10,
    // 4] takes 20 of 64 and 8 of 32. Borders that use up the whole size are still accepted,
    // leaving no middle.
    if (border.x + border.z > size.x || border.y + border.w > size.y)
      p.Fail("border", "left + right and bottom + top must fit in the native size");
  }
  // A sprite may have neither: both strings are then empty and it is built all the same.
  if (p.Has("file") && p.Has("model"))
    p.Fail("model", "a sprite comes from a file or from a model, not both");
  if (p.Has("modelScale") && !p.Has("model"))
    p.Fail("modelScale", "only a sprite of a model has a modelScale");
  // The default of 1 passes the check below, so sprites without a model need no special case.
  const glm::vec3 modelScale = p.Vec3("modelScale", glm::vec3(1.f));
  if (!(modelScale.x > 0.f && modelScale.y > 0.f && modelScale.z > 0.f))
    p.Fail("modelScale", "each scale must be above 0");
  const std::string file = p.Has("file") ? ImageFile(p, "file", catalogue) : std::string();
  // The model is stored by name and is not looked up here, so a name that matches nothing is not
  // noticed at this point.
  return std::make_shared<const Sprite>(name, size, border, file, p.OptionalString("model"), modelScale);
}

// A font file in the content folder, or the platform's own typeface; either is
// checked whole now, so that no renderer ever meets a file it cannot read.
std::shared_ptr<const Font> ReadFont(const json& j, const std::string& name, AssetCatalogue& catalogue) {
  Props p(j, {"file", "system"});
  std::string file;
  // The property that later errors name, so that a font that cannot be read is blamed on "file" or
  // "system", whichever the entry gave.
  const char* key = "file";
  if (p.Has("system")) {
    key = "system";
    if (p.Has("file")) p.Fail("system", "give one of file and system");
    if (p.String("system") != Font::kSystemName)
      p.Fail("system",
             std::string("the system font is \"") + Font::kSystemName + "\", got " + Got(p.At("system")));
    file = Font::kSystemFile;
  } else {
    if (!p.Has("file"))
      p.Fail("file", std::string("missing (a font file in the content folder, or \"system\": \"") +
                         Font::kSystemName + "\")");
    file = ContentFile(p, "file", catalogue);
  }
  // The bytes are read, up to kMaxFontBytes, only for the check and are dropped on return; the
  // Font keeps just the path.
  const FileText data = ReadFileText(file, kMaxFontBytes);
  if (!data.ok()) p.Fail(key, file + " " + data.error);
  const std::string why =
      CheckTrueType(std::span(reinterpret_cast<const unsigned char*>(data.text.data()), data.text.size()));
  if (!why.empty()) p.Fail(key, file + " is not a usable font: " + why);
  return std::make_shared<const Font>(name, file);
}

// --- audio clips -----------------------------------------------------------

constexpr const char* kWaves = "sine, triangle, square or noise";
// Prints limits the short way for messages: 0.5 comes out as "0.5", where std::to_string would
// give "0.500000".
std::string SynthNumber(float f) {
  std::ostringstream out;
  out << f;
  return out.str();
}
// Must agree with kWaves, which error messages quote as the full list.
bool KnownWave(const std::string& w) {
  return w == "sine" || w == "triangle" || w == "square" || w == "noise";
}

// A synthesiser's description, refused at load like any other field: the
// synthesiser would play an unknown wave as a sine and a frequency it cannot
// read as the default, and its work grows with notes times length.
void CheckSynth(const Props& p, float length) {
  // Every property of the description is optional, so each check here applies only to what is
  // present.
  if (p.Has("wave") && !KnownWave(p.String("wave")))
    p.Fail("wave", "unknown wave " + Got(p.At("wave")) + " (" + kWaves + ")");
  // `above` makes the lower limit exclusive: a frequency of 0 is refused, while a sweep or a decay
  // of 0 is allowed. The upper limit is always inclusive.
  const auto within = [&](const char* key, float lo, float hi, bool above) {
    if (!p.Has(key)) return;
    const float v = p.Number(key);
    if (!((above ? v > lo : v >= lo) && v <= hi))
      p.Fail(key, std::string("expected a number ") + (above ? "above " : "from ") + SynthNumber(lo) +
                      " to " + SynthNumber(hi) + ", got " + Got(p.At(key)));
  };
  within("frequency", 0.f, AudioClip::kMaxFrequency, true);
  within("sweep", 0.f, AudioClip::kMaxFrequency, false);
  within("decay", 0.f, AudioClip::kMaxLength, false);
  within("tempo", AudioClip::kMinTempo, AudioClip::kMaxTempo, false);
  within("volume", 0.f, 1.f, false);
  if (p.Has("notes")) {
    const json& notes = p.List("notes");
    if (notes.empty() || notes.size() > AudioClip::kMaxNotes)
      p.Fail("notes", "expected 1 to " + std::to_string(AudioClip::kMaxNotes) + " notes, got " +
                          std::to_string(notes.size()));
    // FitsFloat comes first in the condition, so get<float>() only ever meets numbers in range.
    for (const json& n : notes)
      if (!FitsFloat(n) || !(n.get<float>() > 0.f && n.get<float>() <= AudioClip::kMaxFrequency))
        p.Fail("notes", "each note is a frequency above 0 to " + SynthNumber(AudioClip::kMaxFrequency) +
                            ", got " + Got(n));
    // A chord's notes each ring to the clip's end; a pad (with a tempo)
    // plays one at a time.
    if (!p.Has("tempo") && static_cast<float>(notes.size()) * length > AudioClip::kMaxChordNoteSeconds)
      p.Fail("notes", "a chord's notes times its length are at most " +
                          SynthNumber(AudioClip::kMaxChordNoteSeconds) + " seconds, got " +
                          std::to_string(notes.size()) + " x " + SynthNumber(length));
  }
}

std::shared_ptr<const AudioClip> ReadClip(const json& j, const std::string& name, AssetCatalogue& catalogue) {
  Props p(j, {"length", "file", "synth"});
  const float length = p.Positive("length");
  // Checked before the synth is read, because CheckSynth multiplies this length by the number of
  // notes.
  if (length > AudioClip::kMaxLength)
    p.Fail("length", "at most " + std::to_string(static_cast<int>(AudioClip::kMaxLength)) + " seconds, got " +
                         Got(p.At("length")));
  // Equal answers mean that both or neither were given, so one comparison catches the two
  // mistakes.
  if (p.Has("file") == p.Has("synth")) p.Fail("file", "give exactly one of file and synth");
  std::string file, synth;
  if (p.Has("file")) {
    file = ContentFile(p, "file", catalogue);
  } else {
    // The backend reads the description; an object is kept as its JSON text.
    const json& s = p.At("synth");
    // The short form is just the name of a wave, such as "sine". An empty string or an empty
    // object falls through to the error at the end.
    if (s.is_string() && !s.get<std::string>().empty()) {
      synth = s.get<std::string>();
      if (!KnownWave(synth)) p.Fail("synth", "unknown wave " + Got(s) + " (" + kWaves + ")");
    } else if (s.is_object() && !s.empty()) {
      CheckSynth(Props(s, {"wave", "frequency", "sweep", "decay", "notes", "tempo", "volume"}, "synth."),
                 length);
      synth = s.dump();
    } else {
      p.Fail("synth", "expected a description (a string or an object), got " + content::Excerpt(s));
    }
  }
  // A mixer holds every clip's samples whole.
  const auto centiseconds = static_cast<std::uint64_t>(std::ceil(length * 100.f));
  if (!catalogue.Spend("clip centiseconds", centiseconds, AudioClip::kMaxFolderSeconds * 100))
    p.Fail("length", "the clips of a content folder last at most " +
                         std::to_string(AudioClip::kMaxFolderSeconds) + " seconds in all");
  return std::make_shared<const AudioClip>(name, length, std::move(file), std::move(synth));
}

// --- animation clips and controllers ---------------------------------------

struct PropertyName {
  const char* name;
  AnimatedProperty property;
};
constexpr PropertyName kProperties[] = {
    {"LocalPosition", AnimatedProperty::LocalPosition},
    {"LocalEulerAngles", AnimatedProperty::LocalEulerAngles},
    {"LocalScale", AnimatedProperty::LocalScale},
    {"Active", AnimatedProperty::Active},
};

// The catalogue parameter is unused but keeps the same signature as the other readers, which
// RegisterKind is given.
std::shared_ptr<const AnimationClip> ReadAnimation(const json& j, const std::string& name, AssetCatalogue&) {
  Props p(j, {"length", "loop", "tracks"});
  const float length = p.Positive("length");
  const bool loop = p.Flag("loop", false);
  const json& list = p.List("tracks");
  std::vector<AnimationTrack> tracks;
  for (size_t i = 0; i < list.size(); ++i) {
    Props t(list[i], {"path", "property", "keys"}, Index("tracks", i));
    AnimationTrack track;
    // A missing path becomes an empty string and is not an error.
    track.path = t.Has("path") ? t.String("path") : std::string();
    const std::string prop = t.String("property");
    const auto* known = std::find_if(std::begin(kProperties), std::end(kProperties),
                                     [&](const PropertyName& n) { return prop == n.name; });
    if (known == std::end(kProperties))
      t.Fail("property",
             "unknown property \"" + prop + "\" (LocalPosition, LocalEulerAngles, LocalScale or Active)");
    // Has to be known before the keys are read, since it decides whether their values are booleans
    // or lists of three numbers.
    track.property = known->property;
    const json& keys = t.List("keys");
    if (keys.empty()) t.Fail("keys", "a track needs at least one key");
    // Carries the track's place into that of its keys: "tracks[0].keys" becomes
    // "tracks[0].keys[2]." for the third one.
    const std::string keysWhere = t.Where("keys");
    for (size_t k = 0; k < keys.size(); ++k) {
      Props key(keys[k], {"time", "value"}, Index(keysWhere, k));
      Keyframe frame;
      frame.time = key.Number("time");
      // Both ends are allowed, so a clip of length 2 may have keys at 0 and at 2.
      if (frame.time < 0.f || frame.time > length)
        key.Fail("time", "keys lie between 0 and the clip's length");
      // Strictly increasing: times 0, 1, 1 are refused at the third key. No two keys of a track
      // therefore share a time, and the gap between neighbours is never zero.
      if (!track.keys.empty() && !(frame.time > track.keys.back().time))
        key.Fail("time", "keys must come in increasing time");
      if (track.property == AnimatedProperty::Active) {
        const json& v = key.At("value");
        if (!v.is_boolean()) key.Fail("value", "an Active key is true or false, got " + content::Excerpt(v));
        // Active shares the vector type of the other properties, with true stored as 1 and false
        // as 0 in all three components.
        frame.value = glm::vec3(v.get<bool>() ? 1.f : 0.f);
      } else {
        frame.value = glm::vec3(key.Numbers("value", 3));
      }
      track.keys.push_back(frame);
    }
    tracks.push_back(std::move(track));
  }
  return std::make_shared<const AnimationClip>(name, length, loop, std::move(tracks));
}

std::shared_ptr<const AnimatorController> ReadAnimator(const json& j, const std::string& name,
                                                       AssetCatalogue& catalogue) {
  Props p(j, {"bindings"});
  const json& map = p.At("bindings");
  if (!map.is_object() || map.empty())
    p.Fail("bindings", "expected an object of parameters, each with its clips, got " + content::Excerpt(map));
  std::vector<AnimatorBinding> bindings;
  // nlohmann::json keeps object keys sorted, so the bindings are ordered by parameter name and not
  // as written in the file.
  for (const auto& [parameter, clips] : map.items()) {
    Props b(clips, {"whenTrue", "whenFalse"}, "bindings." + parameter + ".");
    // Finds a clip by name in the catalogue, which works only if the animations were loaded before
    // this entry. A failed lookup is thrown again through b.Fail, so the error points at the
    // binding, such as "bindings.open.whenTrue", with the catalogue's message as its detail.
    auto clip = [&](const char* key) -> std::shared_ptr<const AnimationClip> {
      const std::string clipName = b.String(key);
      try {
        return std::dynamic_pointer_cast<const AnimationClip>(
            catalogue.Require(typeid(AnimationClip), clipName));
      } catch (const ContentError& e) {
        b.Fail(key, e.what());
      }
    };
    AnimatorBinding binding;
    binding.parameter = parameter;
    binding.whenTrue = clip("whenTrue");
    // Optional: without it the pointer stays null, so code that uses a binding must allow for a
    // missing whenFalse clip.
    if (b.Has("whenFalse")) binding.whenFalse = clip("whenFalse");
    bindings.push_back(std::move(binding));
  }
  return std::make_shared<const AnimatorController>(name, std::move(bindings));
}

}  // namespace

// Ties each section name to the reader for its entries. The order of these calls does not make
// animations load before the animators that refer to them; that depends on the order in which the
// content is read.
void RegisterEngineAssetKinds(AssetCatalogue& catalogue) {
  catalogue.RegisterKind<Material>("materials", ReadMaterial);
  catalogue.RegisterKind<Mesh>("meshes", ReadMesh);
  catalogue.RegisterKind<Sprite>("sprites", ReadSprite);
  catalogue.RegisterKind<Font>("fonts", ReadFont);
  // Both section names read clips; "audio" is the one messages use.
  catalogue.RegisterKind<AudioClip>("clips", ReadClip);
  catalogue.RegisterKind<AudioClip>("audio", ReadClip);
  catalogue.RegisterKind<AnimationClip>("animations", ReadAnimation);
  catalogue.RegisterKind<AnimatorController>("animators", ReadAnimator);
}

}  // namespace engine
