#include "engine/content/content_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

using content::Node;
using content::Value;
using nlohmann::json;

namespace {

std::string Got(const json& j) {
  std::string s = j.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

std::string ReadText(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  if (!found) return {};
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

json ParseJson(const std::string& text, const std::string& displayName) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    throw ContentError(displayName, {}, {}, std::string("bad JSON: ") + e.what());
  }
}

// Shortest decimal that reads back as the same float, so dumps stay readable.
double Tidy(float f) {
  // fmt's shortest form: libc++ before 14 has no floating-point to_chars.
  char buf[32];
  const auto written = fmt::format_to_n(buf, sizeof buf - 1, "{}", f);
  *written.out = '\0';
  return std::strtod(buf, nullptr);
}

json TidyArray(const float* v, int n) {
  json a = json::array();
  for (int i = 0; i < n; ++i) a.push_back(Tidy(v[i]));
  return a;
}

json EulerJson(const glm::quat& q) {
  glm::vec3 e = QuatToEuler(q);
  for (int i = 0; i < 3; ++i) {
    // Rounded so that a load-dump-load cycle settles instead of drifting.
    e[i] = std::round(e[i] * 1e4f) / 1e4f;
    if (e[i] >= 360.f) e[i] -= 360.f;
  }
  return TidyArray(&e.x, 3);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexColor(const std::string& s, glm::vec4& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {1.f, 1.f, 1.f, 1.f};
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

json ColorJson(const Color& c) {
  const float ch[4] = {c.r, c.g, c.b, c.a};
  std::string hex = "#";
  for (float f : ch) {
    const float scaled = std::round(f * 255.f);
    if (scaled < 0.f || scaled > 255.f || scaled / 255.f != f) return TidyArray(ch, 4);
    static const char* digits = "0123456789ABCDEF";
    const int v = static_cast<int>(scaled);
    hex += digits[v / 16];
    hex += digits[v % 16];
  }
  if (hex.size() == 9 && hex.substr(7) == "FF") hex.resize(7);
  return hex;
}

bool ValidName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

std::string RefTypeName(const TypeRegistry& types, std::type_index t) {
  const TypeInfo* info = types.Find(t);
  return info ? info->name : std::string(t.name());
}

}  // namespace

// --- parsing -------------------------------------------------------------

class ContentLoader::Parser {
 public:
  Parser(ContentLoader& loader, std::string file) : L_(loader), file_(std::move(file)) {}

  std::vector<Node> nodes;

  void ParseObject(const json& j, int parent, const std::string& where) {
    if (!j.is_object()) Fail(parent, where, "expected an object, got " + Got(j));
    if (j.contains("instance")) return ParseInstance(j, parent, where);
    static const std::set<std::string> keys = {"name",     "active", "layer",      "position",
                                               "rotation", "scale",  "components", "children"};
    Node n;
    n.parent = parent;
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail(parent, where + "name", "expected a string, got " + Got(j["name"]));
      n.name = j["name"].get<std::string>();
    } else {
      n.name = "GameObject";
    }
    const int self = Add(std::move(n), true);
    for (const auto& [key, value] : j.items())
      if (!keys.count(key)) Fail(self, key, "unknown key");
    ParsePlacement(j, self);
    if (j.contains("components")) {
      const json& list = j["components"];
      if (!list.is_array()) Fail(self, "components", "expected a list, got " + Got(list));
      for (size_t i = 0; i < list.size(); ++i) ParseComponent(list[i], self, i);
    }
    if (j.contains("children")) {
      const json& list = j["children"];
      if (!list.is_array()) Fail(self, "children", "expected a list, got " + Got(list));
      for (size_t i = 0; i < list.size(); ++i)
        ParseObject(list[i], self, "children[" + std::to_string(i) + "]");
    }
  }

  // Second pass: references by path, now that every object of the file exists.
  void ResolveAll() {
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (!own_[i]) continue;
      for (auto& spec : nodes[i].components)
        for (auto& f : spec.fields)
          Resolve(f.field->type, f.value, static_cast<int>(i), spec.type->name + "." + f.field->name);
    }
  }

 private:
  [[noreturn]] void Fail(int node, const std::string& field, const std::string& detail) const {
    throw ContentError(file_, PathOf(node), field, detail);
  }

  int Add(Node n, bool own) {
    nodes.push_back(std::move(n));
    own_.push_back(own);
    return static_cast<int>(nodes.size()) - 1;
  }

  std::string PathOf(int node) const {
    std::string path;
    for (int i = node; i >= 0; i = nodes[static_cast<size_t>(i)].parent)
      path = nodes[static_cast<size_t>(i)].name + (path.empty() ? "" : "/" + path);
    return path;
  }

  // "A/B[1]/C": names from a top object of the file; "[i]" picks the i-th
  // (from 0) of several siblings of that name.
  int FindPath(std::string_view path) const {
    int current = -1;
    while (true) {
      const size_t slash = path.find('/');
      std::string_view part = path.substr(0, slash);
      int wanted = 0;
      if (!part.empty() && part.back() == ']') {
        const size_t open = part.rfind('[');
        if (open != std::string_view::npos) {
          auto [ptr, ec] = std::from_chars(part.data() + open + 1, part.data() + part.size() - 1, wanted);
          if (ec == std::errc() && ptr == part.data() + part.size() - 1)
            part = part.substr(0, open);
          else
            wanted = 0;
        }
      }
      int found = -1;
      for (size_t i = 0; i < nodes.size() && found < 0; ++i)
        if (nodes[i].parent == current && nodes[i].name == part && wanted-- == 0) found = static_cast<int>(i);
      if (found < 0) return -1;
      current = found;
      if (slash == std::string_view::npos) return current;
      path = path.substr(slash + 1);
    }
  }

  void ParsePlacement(const json& j, int self) {
    Node& n = nodes[static_cast<size_t>(self)];
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) Fail(self, "active", "expected true or false, got " + Got(j["active"]));
      n.active = j["active"].get<bool>();
    }
    if (j.contains("layer")) n.layer = ParseLayer(j["layer"], self, "layer");
    if (j.contains("position")) n.position = Vec3(j["position"], self, "position");
    if (j.contains("rotation")) n.rotation = EulerToQuat(Vec3(j["rotation"], self, "rotation"));
    if (j.contains("scale")) n.scale = Vec3(j["scale"], self, "scale");
  }

  glm::vec3 Vec3(const json& j, int self, const std::string& field) const {
    glm::vec4 v = Numbers(j, 3, self, field);
    return glm::vec3(v);
  }

  glm::vec4 Numbers(const json& j, size_t n, int self, const std::string& field) const {
    if (!j.is_array() || j.size() != n ||
        !std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); }))
      Fail(self, field, "expected a list of " + std::to_string(n) + " numbers, got " + Got(j));
    glm::vec4 v(0.f);
    for (size_t i = 0; i < n; ++i) v[static_cast<int>(i)] = j[i].get<float>();
    return v;
  }

  int ParseLayer(const json& j, int self, const std::string& field) const {
    if (j.is_number_integer()) {
      const int layer = j.get<int>();
      if (layer >= 0 && layer < 32) return layer;
    } else if (j.is_string()) {
      if (auto layer = L_.layers_.Find(j.get<std::string>())) return *layer;
      Fail(self, field, "unknown layer name " + Got(j));
    }
    Fail(self, field, "expected a layer number from 0 to 31 or a layer name, got " + Got(j));
  }

  void ParseInstance(const json& j, int parent, const std::string& where) {
    static const std::set<std::string> keys = {"instance", "name",     "active", "layer",
                                               "position", "rotation", "scale"};
    const json& ref = j["instance"];
    if (!ref.is_string()) Fail(parent, where + "instance", "expected a template name, got " + Got(ref));
    const std::string name = ref.get<std::string>();
    std::shared_ptr<const Template> tmpl;
    try {
      tmpl = std::dynamic_pointer_cast<const Template>(L_.assets_.Require(typeid(Template), name));
    } catch (const ContentError& e) {
      std::string at = PathOf(parent);
      if (j.contains("name") && j["name"].is_string())
        at += (at.empty() ? "" : "/") + j["name"].get<std::string>();
      throw ContentError(file_, at, "instance \"" + name + "\"", e.what());
    }
    // A copy of the template's objects, re-indexed into this file.
    const int offset = static_cast<int>(nodes.size());
    int self = -1;
    for (const Node& src : tmpl->nodes()) {
      if (src.parent < 0 && self >= 0) break;  // a template has one top object
      Node n = src;
      n.parent = src.parent < 0 ? parent : src.parent + offset;
      for (auto& spec : n.components)
        for (auto& f : spec.fields) Offset(f.value, offset);
      const int idx = Add(std::move(n), false);
      if (self < 0) self = idx;
    }
    if (self < 0) Fail(parent, where + "instance", "template \"" + name + "\" has no object");
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail(self, "name", "expected a string, got " + Got(j["name"]));
      nodes[static_cast<size_t>(self)].name = j["name"].get<std::string>();
    }
    for (const auto& [key, value] : j.items())
      if (!keys.count(key))
        Fail(self, key, "unknown key (an instance takes only name, active, layer and placement)");
    ParsePlacement(j, self);
  }

  static void Offset(Value& v, int offset) {
    if (v.node >= 0) v.node += offset;
    for (auto& item : v.items) Offset(item, offset);
  }

  void ParseComponent(const json& j, int self, size_t index) {
    const std::string where = "components[" + std::to_string(index) + "]";
    if (!j.is_object()) Fail(self, where, "expected an object, got " + Got(j));
    if (!j.contains("type") || !j["type"].is_string()) Fail(self, where, "expected a \"type\" name");
    const std::string typeName = j["type"].get<std::string>();
    content::ComponentSpec spec;
    spec.type = L_.types_.Find(typeName);
    if (!spec.type) Fail(self, typeName, "unknown component type");
    for (const auto& [key, value] : j.items()) {
      if (key == "type") continue;
      if (key == "enabled") {
        if (!value.is_boolean())
          Fail(self, typeName + ".enabled", "expected true or false, got " + Got(value));
        spec.enabled = value.get<bool>();
        continue;
      }
      const FieldInfo* field = spec.type->FindField(key);
      const std::string label = typeName + "." + key;
      if (!field) Fail(self, label, "unknown field");
      spec.fields.push_back({field, ParseValue(field->type, value, self, label)});
    }
    nodes[static_cast<size_t>(self)].components.push_back(std::move(spec));
  }

  Value ParseValue(const FieldType& type, const json& j, int self, const std::string& label) {
    Value v;
    auto expect = [&](const std::string& what) { Fail(self, label, "expected " + what + ", got " + Got(j)); };
    auto integer = [&](const json& e) {
      return e.is_number_integer() || (e.is_number_float() && std::floor(e.get<double>()) == e.get<double>());
    };
    switch (type.kind) {
      case FieldKind::Int:
        if (!integer(j)) expect("an integer");
        v.number = j.get<double>();
        break;
      case FieldKind::Float:
        if (!j.is_number()) expect("a number");
        v.number = j.get<double>();
        break;
      case FieldKind::Bool:
        if (!j.is_boolean()) expect("true or false");
        v.flag = j.get<bool>();
        break;
      case FieldKind::String:
        if (!j.is_string()) expect("a string");
        v.text = j.get<std::string>();
        break;
      case FieldKind::Vec2:
        v.vec = Numbers(j, 2, self, label);
        break;
      case FieldKind::Vec3:
        v.vec = Numbers(j, 3, self, label);
        break;
      case FieldKind::Vec4:
        v.vec = Numbers(j, 4, self, label);
        break;
      case FieldKind::IVec2:
      case FieldKind::IVec3: {
        const size_t n = type.kind == FieldKind::IVec2 ? 2 : 3;
        if (!j.is_array() || j.size() != n || !std::all_of(j.begin(), j.end(), integer))
          expect("a list of " + std::to_string(n) + " integers");
        for (size_t i = 0; i < n; ++i) v.ivec[static_cast<int>(i)] = j[i].get<int>();
        break;
      }
      case FieldKind::Color:
        if (j.is_string()) {
          if (!ParseHexColor(j.get<std::string>(), v.vec)) expect("a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
          v.vec = Numbers(j, j.size(), self, label);
          if (j.size() == 3) v.vec.w = 1.f;
        } else {
          expect("a colour \"#RRGGBB(AA)\" or [r, g, b(, a)]");
        }
        break;
      case FieldKind::Rotation:
        v.rotation = EulerToQuat(glm::vec3(Numbers(j, 3, self, label)));
        break;
      case FieldKind::LayerMask:
        if (!j.is_array()) expect("a list of layer numbers or names");
        for (const json& e : j) v.mask |= 1u << ParseLayer(e, self, label);
        break;
      case FieldKind::Enum: {
        if (!j.is_string()) expect("one of " + json(type.enumNames).dump());
        auto it = std::find(type.enumNames.begin(), type.enumNames.end(), j.get<std::string>());
        if (it == type.enumNames.end())
          Fail(self, label, "unknown name " + Got(j) + ", expected one of " + json(type.enumNames).dump());
        v.number = static_cast<double>(it - type.enumNames.begin());
        break;
      }
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef:
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) break;
        if (!j.is_string()) expect("an object path");
        v.path = j.get<std::string>();
        v.unresolved = true;
        break;
      case FieldKind::AssetRef:
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) break;
        if (!j.is_string()) expect("an asset name");
        try {
          v.asset = L_.assets_.Require(type.assetType, j.get<std::string>());
        } catch (const ContentError& e) {
          Fail(self, label, e.what());
        }
        break;
      case FieldKind::Binding: {
        if (j.is_null()) break;
        static const std::set<std::string> keys = {"target", "component", "method"};
        if (!j.is_object()) expect("{\"target\": path, \"component\": type, \"method\": name}");
        for (const auto& [key, value] : j.items())
          if (!keys.count(key)) Fail(self, label, "unknown key \"" + key + "\" in a method binding");
        if (!j.contains("component") || !j["component"].is_string() || !j.contains("method") ||
            !j["method"].is_string())
          expect("{\"target\": path, \"component\": type, \"method\": name}");
        v.text = j["component"].get<std::string>();
        v.method = j["method"].get<std::string>();
        const TypeInfo* target = L_.types_.Find(v.text);
        if (!target) Fail(self, label, "unknown component type \"" + v.text + "\" in a method binding");
        if (!target->FindMethod(v.method)) Fail(self, label, v.text + " has no method \"" + v.method + "\"");
        const json t = j.value("target", json());
        if (!t.is_null() && !t.is_string())
          Fail(self, label, "expected an object path as target, got " + Got(t));
        if (t.is_string() && !t.get<std::string>().empty()) {
          v.path = t.get<std::string>();
          v.unresolved = true;
        }
        break;
      }
      case FieldKind::List:
        if (!j.is_array()) expect("a list");
        for (size_t i = 0; i < j.size(); ++i)
          v.items.push_back(ParseValue(*type.element, j[i], self, label + "[" + std::to_string(i) + "]"));
        break;
      case FieldKind::Record: {
        if (!j.is_object()) expect("an object of fields");
        const auto& fields = *type.recordFields;
        for (const auto& [key, value] : j.items()) {
          const std::string& name = key;  // lambdas may not capture a structured binding in clang 14
          auto it = std::find_if(fields.begin(), fields.end(),
                                 [&](const RecordField& f) { return f.name == name; });
          if (it == fields.end()) Fail(self, label + "." + key, "unknown field");
          v.items.push_back(ParseValue(it->type, value, self, label + "." + key));
          v.fields.push_back(static_cast<size_t>(it - fields.begin()));
        }
        break;
      }
    }
    return v;
  }

  bool Carries(int node, std::type_index type, bool exact) const {
    for (const auto& spec : nodes[static_cast<size_t>(node)].components)
      for (const TypeInfo* t = spec.type; t; t = exact ? nullptr : t->base)
        if (t->type == type) return true;
    return false;
  }

  void Resolve(const FieldType& type, Value& v, int self, const std::string& label) {
    if (type.kind == FieldKind::List) {
      for (size_t i = 0; i < v.items.size(); ++i)
        Resolve(*type.element, v.items[i], self, label + "[" + std::to_string(i) + "]");
      return;
    }
    if (type.kind == FieldKind::Record) {
      for (size_t i = 0; i < v.items.size(); ++i) {
        const RecordField& f = (*type.recordFields)[v.fields[i]];
        Resolve(f.type, v.items[i], self, label + "." + f.name);
      }
      return;
    }
    if (!v.unresolved) return;
    const std::string path = v.path;
    const int target = FindPath(path);
    if (target < 0) Fail(self, label, "no object at \"" + path + "\" in this file");
    if (type.kind == FieldKind::ComponentRef && !Carries(target, type.refType, false))
      Fail(self, label, "\"" + path + "\" has no " + RefTypeName(L_.types_, type.refType));
    if (type.kind == FieldKind::Binding) {
      const TypeInfo* comp = L_.types_.Find(v.text);
      if (!Carries(target, comp->type, true)) Fail(self, label, "\"" + path + "\" has no " + v.text);
    }
    v.path.clear();
    v.node = target;
    v.unresolved = false;
  }

  ContentLoader& L_;
  std::string file_;
  std::vector<bool> own_;  // objects written in this file, not copied from an instance
};

// --- the loader ------------------------------------------------------------

ContentLoader::ContentLoader(std::string root, const TypeRegistry& types)
    : root_(root.empty() ? DefaultRoot() : std::move(root)), types_(types) {
  assets_.SetLazySource<Template>("templates",
                                  [this](const std::string& name) { return LoadTemplateFile(name); });
}

std::string ContentLoader::DefaultRoot() {
  if (const char* env = std::getenv("TIDYSHELF_CONTENT_DIR"); env && *env) return env;
  return TIDYSHELF_SOURCE_DIR "/content";
}

std::string ContentLoader::PathOf(const std::string& name) const {
  return root_ + "/" + name + ".json";
}

std::string ContentLoader::DisplayOf(const std::string& name) const {
  std::string folder = std::filesystem::path(root_).filename().string();
  if (folder.empty()) folder = std::filesystem::path(root_).parent_path().filename().string();
  return folder + "/" + name + ".json";
}

Result<> ContentLoader::LoadLayers() {
  const std::string display = DisplayOf("layers");
  bool found = false;
  const std::string text = ReadText(PathOf("layers"), found);
  if (!found) return {};
  try {
    layers_.Read(ParseJson(text, display), display);
    return {};
  } catch (const ContentError& e) {
    log::Error("{}", e.what());
    return e;
  }
}

Result<> ContentLoader::LoadAssetFiles() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root_ + "/assets", ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    Result<> r = assets_.LoadFile(f.string(), DisplayOf("assets/" + f.stem().string()));
    if (!r) return r;
  }
  return {};
}

std::shared_ptr<const Template> ContentLoader::ParseDocument(const std::string& text,
                                                             const std::string& displayName,
                                                             const std::string& assetName, bool scene) {
  const json doc = ParseJson(text, displayName);
  const char* key = scene ? "objects" : "template";
  if (!doc.is_object() || doc.size() != 1 || !doc.contains(key))
    throw ContentError(displayName, {}, {},
                       scene ? "expected a scene file { \"objects\": [ ... ] }"
                             : "expected a template file { \"template\": { ... } }");
  Parser parser(*this, displayName);
  if (scene) {
    if (!doc[key].is_array()) throw ContentError(displayName, {}, key, "expected a list of objects");
    for (size_t i = 0; i < doc[key].size(); ++i)
      parser.ParseObject(doc[key][i], -1, "objects[" + std::to_string(i) + "]");
  } else {
    parser.ParseObject(doc[key], -1, "template");
  }
  parser.ResolveAll();
  return std::make_shared<const Template>(assetName, std::move(parser.nodes));
}

std::shared_ptr<const Template> ContentLoader::LoadTemplateFile(const std::string& name) {
  if (!ValidName(name)) throw ContentError("bad template name \"" + name + "\"");
  if (loading_.count(name)) throw ContentError("template \"" + name + "\" contains an instance of itself");
  bool found = false;
  const std::string text = ReadText(PathOf(name), found);
  if (!found) throw ContentError("no template \"" + name + "\" (" + DisplayOf(name) + " not found)");
  loading_.insert(name);
  struct Done {
    std::set<std::string>& set;
    const std::string& name;
    ~Done() { set.erase(name); }
  } done{loading_, name};
  return ParseDocument(text, DisplayOf(name), name, false);
}

Result<std::shared_ptr<const Template>> ContentLoader::ParseTemplate(const std::string& name) {
  try {
    return std::dynamic_pointer_cast<const Template>(assets_.Require(typeid(Template), name));
  } catch (const ContentError& e) {
    log::Error("{}", e.what());
    return e;
  }
}

Result<std::shared_ptr<const Template>> ContentLoader::ParseTemplateText(const std::string& text,
                                                                         const std::string& displayName) {
  try {
    return ParseDocument(text, displayName, displayName, false);
  } catch (const ContentError& e) {
    log::Error("{}", e.what());
    return e;
  }
}

Result<std::shared_ptr<const Template>> ContentLoader::ParseSceneText(const std::string& text,
                                                                      const std::string& displayName) {
  try {
    return ParseDocument(text, displayName, displayName, true);
  } catch (const ContentError& e) {
    log::Error("{}", e.what());
    return e;
  }
}

Result<std::vector<GameObject*>> ContentLoader::LoadSceneText(World& world, const std::string& text,
                                                              const std::string& displayName) {
  Result<std::shared_ptr<const Template>> scene = ParseSceneText(text, displayName);
  if (!scene) return scene.error();
  return scene.value()->InstantiateAll(world);
}

Result<std::vector<GameObject*>> ContentLoader::LoadScene(World& world, const std::string& name) {
  const std::string display = DisplayOf(name);
  bool found = false;
  const std::string text = ReadText(PathOf(name), found);
  if (!found || !ValidName(name)) {
    ContentError e(display, {}, {}, "scene file not found");
    log::Error("{}", e.what());
    return e;
  }
  return LoadSceneText(world, text, display);
}

Result<std::vector<World::SceneBuilder>> ContentLoader::BuildList(const std::string& name) {
  const std::string display = DisplayOf(name);
  try {
    bool found = false;
    const std::string text = ReadText(PathOf(name), found);
    if (!found) throw ContentError(display, {}, {}, "build list not found");
    const json doc = ParseJson(text, display);
    if (!doc.is_array()) throw ContentError(display, {}, {}, "expected a list of scene names");
    std::vector<World::SceneBuilder> builders;
    for (size_t i = 0; i < doc.size(); ++i) {
      const std::string where = "[" + std::to_string(i) + "]";
      if (!doc[i].is_string())
        throw ContentError(display, {}, where, "expected a scene name, got " + Got(doc[i]));
      const std::string scene = doc[i].get<std::string>();
      if (!ValidName(scene) || !std::filesystem::exists(PathOf(scene)))
        throw ContentError(display, {}, where, "no scene file " + DisplayOf(scene));
      builders.push_back([this, scene](World& w) { (void)LoadScene(w, scene); });
    }
    return builders;
  } catch (const ContentError& e) {
    log::Error("{}", e.what());
    return e;
  }
}

Result<> ContentLoader::InstallBuildList(World& world, const std::string& name) {
  auto list = BuildList(name);
  if (!list) return list.error();
  world.SetBuildList(std::move(list.value()));
  return {};
}

// --- dumping ---------------------------------------------------------------

namespace {

class Dumper {
 public:
  Dumper(const TypeRegistry& types, const LayerTable& layers) : types_(types), layers_(layers) {}

  void Index(std::span<GameObject* const> roots) {
    std::vector<const GameObject*> top(roots.begin(), roots.end());
    IndexSiblings(top, "");
  }

  json Object(const GameObject& o) const {
    json j;
    j["name"] = o.name();
    if (!o.activeSelf()) j["active"] = false;
    if (o.layer() != 0) j["layer"] = LayerJson(o.layer());
    const Transform& t = o.transform();
    if (t.localPosition() != glm::vec3(0.f)) j["position"] = TidyArray(&t.localPosition().x, 3);
    if (t.localRotation() != glm::quat(1.f, 0.f, 0.f, 0.f)) j["rotation"] = EulerJson(t.localRotation());
    if (t.localScale() != glm::vec3(1.f)) j["scale"] = TidyArray(&t.localScale().x, 3);
    json comps = json::array();
    for (const auto& c : o.components()) {
      const Component& component = *c;  // typeid of a plain reference: no side effect to warn about
      const TypeInfo* type = types_.Find(std::type_index(typeid(component)));
      if (!type) throw ContentError({}, paths_.at(&o), {}, "a component of an unregistered type");
      json cj;
      cj["type"] = type->name;
      if (!c->enabled()) cj["enabled"] = false;
      for (const FieldInfo* f : type->AllFields()) {
        try {
          cj[f->name] = Read(f->type, f->address(*c));
        } catch (const ContentError& e) {
          throw ContentError({}, paths_.at(&o), type->name + "." + f->name, e.detail());
        }
      }
      comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    if (t.childCount() > 0) {
      json children = json::array();
      for (int i = 0; i < t.childCount(); ++i) children.push_back(Object(t.GetChild(i)->gameObject()));
      j["children"] = std::move(children);
    }
    return j;
  }

 private:
  void IndexSiblings(const std::vector<const GameObject*>& siblings, const std::string& prefix) {
    std::map<std::string, int> seen;
    for (const GameObject* o : siblings) {
      const int k = seen[o->name()]++;
      const std::string path = prefix + o->name() + (k ? "[" + std::to_string(k) + "]" : "");
      paths_[o] = path;
      std::vector<const GameObject*> children;
      for (int i = 0; i < o->transform().childCount(); ++i)
        children.push_back(&o->transform().GetChild(i)->gameObject());
      IndexSiblings(children, path + "/");
    }
  }

  json LayerJson(int layer) const {
    const std::string& name = layers_.NameOf(layer);
    return name.empty() ? json(layer) : json(name);
  }

  json PathJson(const GameObject* o) const {
    if (!o) return nullptr;
    auto it = paths_.find(o);
    if (it == paths_.end()) throw ContentError("refers to \"" + o->name() + "\", outside the dumped objects");
    return it->second;
  }

  json Read(const FieldType& type, void* p) const {
    switch (type.kind) {
      case FieldKind::Int:
        return *static_cast<const int*>(p);
      case FieldKind::Float:
        return Tidy(*static_cast<const float*>(p));
      case FieldKind::Bool:
        return *static_cast<const bool*>(p);
      case FieldKind::String:
        return *static_cast<const std::string*>(p);
      case FieldKind::Vec2:
        return TidyArray(&static_cast<const glm::vec2*>(p)->x, 2);
      case FieldKind::Vec3:
        return TidyArray(&static_cast<const glm::vec3*>(p)->x, 3);
      case FieldKind::Vec4:
        return TidyArray(&static_cast<const glm::vec4*>(p)->x, 4);
      case FieldKind::IVec2: {
        const auto& v = *static_cast<const glm::ivec2*>(p);
        return json::array({v.x, v.y});
      }
      case FieldKind::IVec3: {
        const auto& v = *static_cast<const glm::ivec3*>(p);
        return json::array({v.x, v.y, v.z});
      }
      case FieldKind::Color:
        return ColorJson(*static_cast<const Color*>(p));
      case FieldKind::Rotation:
        return EulerJson(*static_cast<const glm::quat*>(p));
      case FieldKind::LayerMask: {
        json a = json::array();
        const LayerMask m = *static_cast<const LayerMask*>(p);
        for (int i = 0; i < 32; ++i)
          if (m.Contains(i)) a.push_back(LayerJson(i));
        return a;
      }
      case FieldKind::Enum: {
        int i = 0;
        std::memcpy(&i, p, sizeof i);
        if (i < 0 || static_cast<size_t>(i) >= type.enumNames.size())
          throw ContentError("value " + std::to_string(i) + " has no name");
        return type.enumNames[static_cast<size_t>(i)];
      }
      case FieldKind::ObjectRef:
        return PathJson(static_cast<const Ref<GameObject>*>(p)->get());
      case FieldKind::ComponentRef: {
        Component* c = type.getComponent(p);
        return PathJson(c ? &c->gameObject() : nullptr);
      }
      case FieldKind::AssetRef: {
        auto a = type.getAsset(p);
        return a ? json(a->name()) : json(nullptr);
      }
      case FieldKind::Binding: {
        const auto& b = *static_cast<const MethodBinding*>(p);
        if (b.component.empty() && b.method.empty() && !b.target) return nullptr;
        return json{{"target", PathJson(b.target.get())}, {"component", b.component}, {"method", b.method}};
      }
      case FieldKind::List: {
        json a = json::array();
        for (size_t i = 0; i < type.listSize(p); ++i) a.push_back(Read(*type.element, type.listAt(p, i)));
        return a;
      }
      case FieldKind::Record: {
        json o = json::object();
        for (const RecordField& f : *type.recordFields) {
          try {
            o[f.name] = Read(f.type, f.address(p));
          } catch (const ContentError& e) {
            throw ContentError(f.name + ": " + e.detail());
          }
        }
        return o;
      }
    }
    return nullptr;
  }

  const TypeRegistry& types_;
  const LayerTable& layers_;
  std::map<const GameObject*, std::string> paths_;
};

}  // namespace

Result<json> ContentLoader::Dump(std::span<GameObject* const> roots, bool scene) const {
  try {
    Dumper d(types_, layers_);
    d.Index(roots);
    if (!scene) return json{{"template", d.Object(*roots.front())}};
    json objects = json::array();
    for (GameObject* r : roots) objects.push_back(d.Object(*r));
    return json{{"objects", std::move(objects)}};
  } catch (const ContentError& e) {
    ContentError named("dump", e.path(), e.field(), e.detail());
    log::Error("{}", named.what());
    return named;
  }
}

Result<json> ContentLoader::DumpTemplate(const GameObject& root) const {
  GameObject* one[] = {const_cast<GameObject*>(&root)};
  return Dump(one, false);
}

Result<json> ContentLoader::DumpScene(std::span<GameObject* const> roots) const {
  return Dump(roots, true);
}

Result<json> ContentLoader::DumpScene(const World& world) const {
  std::vector<GameObject*> roots;
  for (const auto& r : world.roots())
    if (!r->persistent()) roots.push_back(r.get());
  return Dump(roots, true);
}

}  // namespace engine
