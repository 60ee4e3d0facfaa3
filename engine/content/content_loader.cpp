/*
 * Turns JSON content files into templates and world objects, and turns live objects back into
 * JSON. Text passes through ParseDocument, where a Parser first builds a flat list of nodes and
 * then resolves references between them; only the finished Template is ever instantiated in a
 * world. An instance inside a file asks the asset catalogue for its template, which can call back
 * into LoadTemplateFile and start a nested Parser, with loading_ stopping cycles. Internal steps
 * throw ContentError, and the public loading and dumping calls catch it, log it and return it as a
 * Result. For dumping, a Dumper must index the paths of the objects before it writes them.
 */
#include "engine/content/content_loader.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>

#include "engine/content/field_ops.h"
#include "engine/log/log.h"
#include "engine/storage/json_file.h"

namespace engine {

using content::Excerpt;
using content::Node;
using content::Value;
using nlohmann::json;

namespace {

// A content file's text; `found` is false when there is none. A file that
// cannot be taken in (a folder, a device, too large) is refused.
std::string ReadText(const std::string& path, const std::string& displayName, bool& found) {
  // A missing file is not an error at this level: LoadLayers accepts it, while the template, scene
  // and build list callers each throw their own message. An existing file that fails to read
  // throws here.
  FileText file = ReadFileText(path, kContentJson.maxBytes);
  found = !file.missing;
  if (!file.ok() && found) throw ContentError(displayName, {}, {}, file.error);
  return std::move(file.text);
}

// Gives syntax errors the same exception type as the content checks, so callers need one catch for
// both.
json ParseContentJson(const std::string& text, const std::string& displayName) {
  JsonRead read = ParseJson(text, kContentJson);
  if (!read.ok()) throw ContentError(displayName, {}, {}, "bad JSON: " + read.error);
  return std::move(read.value);
}

// Field values in a parsed value, list items and record fields included.
size_t CountValues(const Value& v) {
  // The value itself counts as one, so a list of three integers counts as 4 and an empty list as
  // 1.
  size_t n = 1;
  for (const Value& item : v.items) n += CountValues(item);
  return n;
}

// Names are joined to the root as plain text, so a leading slash, a backslash or two dots in a row
// are refused. The dots are looked for anywhere: "templates/item_duck" passes, but "a..b" does
// not.
bool ValidName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

// Falls back to the implementation's own type name when the type is not registered, so an error
// message can still be built.
std::string RefTypeName(const TypeRegistry& types, std::type_index t) {
  const TypeInfo* info = types.Find(t);
  return info ? info->name : std::string(t.name());
}

}  // namespace

// --- parsing -------------------------------------------------------------

class ContentLoader::Parser {
 public:
  Parser(ContentLoader& loader, std::string file) : L_(loader), file_(std::move(file)) {}

  // Nodes refer to each other by index, never by pointer, because the vector moves its elements as
  // it grows. A parent is added before its children and therefore has the lower index.
  std::vector<Node> nodes;

  // The `where` text is needed while the object has no node of its own: errors then show the
  // parent's path plus, for example, "children[2]". Once the node exists, errors use its own path.
  void ParseObject(const json& j, int parent, const std::string& where) {
    if (!j.is_object()) Fail(parent, where, "expected an object, got " + Excerpt(j));
    // An instance has its own set of allowed keys and takes its components and children from the
    // template, so it leaves before the checks for ordinary objects.
    if (j.contains("instance")) return ParseInstance(j, parent, where);
    static const std::set<std::string> keys = {"name",     "active", "layer",      "position",
                                               "rotation", "scale",  "components", "children"};
    Node n;
    n.parent = parent;
    if (j.contains("name")) {
      if (!j["name"].is_string())
        Fail(parent, where + "/name", "expected a string, got " + Excerpt(j["name"]));
      n.name = j["name"].get<std::string>();
    } else {
      n.name = "GameObject";
    }
    // The node goes in before its keys, components and children are read, since the children need
    // its index as their parent and errors need its name in the path.
    const int self = Add(std::move(n), true);
    for (const auto& [key, value] : j.items())
      if (!keys.count(key)) Fail(self, key, "unknown key");
    ParsePlacement(j, self);
    if (j.contains("components")) {
      const json& list = j["components"];
      if (!list.is_array()) Fail(self, "components", "expected a list, got " + Excerpt(list));
      for (size_t i = 0; i < list.size(); ++i) ParseComponent(list[i], self, i);
    }
    if (j.contains("children")) {
      const json& list = j["children"];
      if (!list.is_array()) Fail(self, "children", "expected a list, got " + Excerpt(list));
      for (size_t i = 0; i < list.size(); ++i)
        ParseObject(list[i], self, "children[" + std::to_string(i) + "]");
    }
  }

  // Second pass: references by path, now that every object of the file exists.
  void ResolveAll() {
    for (size_t i = 0; i < nodes.size(); ++i) {
      // Copied objects are skipped because their references were resolved when their template was
      // parsed, and ParseInstance has already shifted them to indices in this list.
      if (!own_[i]) continue;
      for (auto& spec : nodes[i].components)
        for (auto& f : spec.fields)
          Resolve(f.field->type, f.value, static_cast<int>(i), spec.type->name + "." + f.field->name);
    }
  }

 private:
  // A node of -1 stands for the top of the file and gives an empty path, which the error message
  // then leaves out.
  [[noreturn]] void Fail(int node, const std::string& field, const std::string& detail) const {
    throw ContentError(file_, PathOf(node), field, detail);
  }

  // Returns the index of the new node. Errors name the parent, because the refused node is not in
  // the list and has no path yet.
  int Add(Node n, bool own) {
    // Instances of instances multiply: a small file may not ask for millions.
    if (nodes.size() >= kMaxTemplateObjects)
      Fail(n.parent, {}, "more than " + std::to_string(kMaxTemplateObjects) + " objects, instances included");
    for (const auto& spec : n.components)
      for (const auto& f : spec.fields) values_ += CountValues(f.value);
    if (values_ > kMaxTemplateValues)
      Fail(n.parent, {},
           "more than " + std::to_string(kMaxTemplateValues) + " field values, instances included");
    nodes.push_back(std::move(n));
    // Must grow together with `nodes`, as ResolveAll reads both with the same index.
    own_.push_back(own);
    return static_cast<int>(nodes.size()) - 1;
  }

  // Walks up the parent links and puts each name in front, giving for example "Shelf/Basket2".
  // Siblings with the same name yield the same text, since no "[i]" is written here.
  std::string PathOf(int node) const {
    std::string path;
    for (int i = node; i >= 0; i = nodes[static_cast<size_t>(i)].parent)
      path = nodes[static_cast<size_t>(i)].name + (path.empty() ? "" : "/" + path);
    return path;
  }

  // "A/B[1]/C": names from a top object of the file; "[i]" picks the i-th
  // (from 0) of several siblings of that name.
  int FindPath(std::string_view path) const {
    // The search starts at -1, the parent value of top objects, and then goes down one level for
    // each part of the path.
    int current = -1;
    while (true) {
      const size_t slash = path.find('/');
      std::string_view part = path.substr(0, slash);
      int wanted = 0;
      if (!part.empty() && part.back() == ']') {
        const size_t open = part.rfind('[');
        if (open != std::string_view::npos) {
          // The brackets count as an index only if a number fills them completely. "Box[2]" looks
          // for the third "Box", while "Box[x]" and "Box[]" are looked up as whole names.
          auto [ptr, ec] = std::from_chars(part.data() + open + 1, part.data() + part.size() - 1, wanted);
          if (ec == std::errc() && ptr == part.data() + part.size() - 1)
            part = part.substr(0, open);
          else
            wanted = 0;
        }
      }
      int found = -1;
      // `wanted` drops only when both parent and name match, because the conditions before it
      // short-circuit. For "B[1]" the first B sees 1 and lowers it to 0, and the second B sees 0
      // and is taken.
      for (size_t i = 0; i < nodes.size() && found < 0; ++i)
        if (nodes[i].parent == current && nodes[i].name == part && wanted-- == 0) found = static_cast<int>(i);
      if (found < 0) return -1;
      current = found;
      if (slash == std::string_view::npos) return current;
      path = path.substr(slash + 1);
    }
  }

  // Keys that are absent leave the node as it was. An ordinary object thus keeps the Node
  // defaults, and an instance keeps what its template set.
  void ParsePlacement(const json& j, int self) {
    // This reference stays valid only while nothing is added to `nodes`, so no object may be
    // parsed within this method.
    Node& n = nodes[static_cast<size_t>(self)];
    if (j.contains("active")) {
      if (!j["active"].is_boolean())
        Fail(self, "active", "expected true or false, got " + Excerpt(j["active"]));
      n.active = j["active"].get<bool>();
    }
    if (j.contains("layer")) n.layer = ParseLayer(j["layer"], self, "layer");
    const Scope scope(*this, self);
    if (j.contains("position"))
      n.position = glm::vec3(content::ReadNumbers(j["position"], 3, scope, "position"));
    if (j.contains("rotation"))
      n.rotation =
          content::ReadValue(FieldType::Of(FieldKind::Rotation), j["rotation"], scope, "rotation").rotation;
    if (j.contains("scale")) n.scale = glm::vec3(content::ReadNumbers(j["scale"], 3, scope, "scale"));
  }

  // Numbers outside 0 to 31, fractions and other JSON types all reach the last error. An unknown
  // name gets a message of its own, which also mentions the layers file if none was read.
  int ParseLayer(const json& j, int self, const std::string& field) const {
    if (j.is_number_integer()) {
      if (auto layer = JsonInt(j, 0, 31)) return *layer;
    } else if (j.is_string()) {
      if (auto layer = L_.layers_.Find(j.get<std::string>())) return *layer;
      Fail(self, field,
           "unknown layer name " + Excerpt(j) +
               (L_.layersRead_ ? "" : " (there is no " + L_.DisplayOf("layers") + " naming layers)"));
    }
    Fail(self, field, "expected a layer number from 0 to 31 or a layer name, got " + Excerpt(j));
  }

  void ParseInstance(const json& j, int parent, const std::string& where) {
    static const std::set<std::string> keys = {"instance", "name",     "active", "layer",
                                               "position", "rotation", "scale"};
    const json& ref = j["instance"];
    if (!ref.is_string()) Fail(parent, where + "/instance", "expected a template name, got " + Excerpt(ref));
    const std::string name = ref.get<std::string>();
    std::shared_ptr<const Template> tmpl;
    try {
      // May read and parse another file before it returns. That file has its own Parser, so the
      // nodes here do not change, and the template arrives with its references resolved.
      tmpl = std::dynamic_pointer_cast<const Template>(L_.assets_.Require(typeid(Template), name));
    } catch (const ContentError& e) {
      // No node exists for the instance yet, so its path is put together by hand from the parent's
      // path and the name given in the file.
      std::string at = PathOf(parent);
      if (j.contains("name") && j["name"].is_string())
        at += (at.empty() ? "" : "/") + j["name"].get<std::string>();
      // The whole inner message becomes the detail, so the error names this file and the
      // template's file; with nested instances it shows the full chain.
      throw ContentError(file_, at, "instance \"" + name + "\"", e.what());
    }
    // A copy of the template's objects, re-indexed into this file.
    const int offset = static_cast<int>(nodes.size());
    int self = -1;
    for (const Node& src : tmpl->nodes()) {
      if (src.parent < 0 && self >= 0) break;  // a template has one top object
      Node n = src;
      // Add appends one node per source node, so a source index plus `offset` is the new index.
      // With offset 5, template nodes 0 and 1 become 5 and 6; node 0 gets the instance's parent,
      // and node 1, whose parent was 0, gets 5.
      n.parent = src.parent < 0 ? parent : src.parent + offset;
      for (auto& spec : n.components)
        for (auto& f : spec.fields) Offset(f.value, offset);
      const int idx = Add(std::move(n), false);
      if (self < 0) self = idx;
    }
    if (self < 0) Fail(parent, where + "/instance", "template \"" + name + "\" has no object");
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail(self, "name", "expected a string, got " + Excerpt(j["name"]));
      // Paths are looked up only after the whole file is read, so references in this file must use
      // this new name and not the template's.
      nodes[static_cast<size_t>(self)].name = j["name"].get<std::string>();
    }
    // "components" and "children" are refused here as well, so an instance cannot alter what is
    // inside its template.
    for (const auto& [key, value] : j.items())
      if (!keys.count(key))
        Fail(self, key, "unknown key (an instance takes only name, active, layer and placement)");
    ParsePlacement(j, self);
  }

  // Shifts object references, nested ones included, by the same amount as the nodes: with offset 5
  // a reference to node 1 becomes 6. Negative values refer to no object and stay as they are.
  static void Offset(Value& v, int offset) {
    if (v.node >= 0) v.node += offset;
    for (auto& item : v.items) Offset(item, offset);
  }

  void ParseComponent(const json& j, int self, size_t index) {
    const std::string where = "components[" + std::to_string(index) + "]";
    if (!j.is_object()) Fail(self, where, "expected an object, got " + Excerpt(j));
    // The type is fetched ahead of the loop because each other key is looked up in that type's
    // fields, and the loop may meet those keys before "type".
    if (!j.contains("type") || !j["type"].is_string()) Fail(self, where, "expected a \"type\" name");
    const std::string typeName = j["type"].get<std::string>();
    content::ComponentSpec spec;
    spec.type = L_.types_.Find(typeName);
    if (!spec.type) Fail(self, typeName, "unknown component type");
    for (const auto& [key, value] : j.items()) {
      if (key == "type") continue;
      if (key == "enabled") {
        if (!value.is_boolean())
          Fail(self, typeName + ".enabled", "expected true or false, got " + Excerpt(value));
        spec.enabled = value.get<bool>();
        continue;
      }
      const FieldInfo* field = spec.type->FindField(key);
      const std::string label = typeName + "." + key;
      if (!field) Fail(self, label, "unknown field");
      // Only fields present in the file are recorded. A reference may still hold just its path at
      // this point, as its target can come later in the file; ResolveAll completes it.
      spec.fields.push_back({field, content::ReadValue(field->type, value, Scope(*this, self), label)});
    }
    nodes[static_cast<size_t>(self)].components.push_back(std::move(spec));
  }

  // What the field rows need from this file, for the object `self`.
  class Scope : public content::ParseScope {
   public:
    Scope(const Parser& parser, int self) : parser_(parser), self_(self) {}
    // Builds the error without throwing it, filling in the file and object path that the field
    // readers do not know.
    ContentError Error(const std::string& label, const std::string& detail) const override {
      return ContentError(parser_.file_, parser_.PathOf(self_), label, detail);
    }
    int Layer(const json& j, const std::string& label) const override {
      return parser_.ParseLayer(j, self_, label);
    }
    std::shared_ptr<const Asset> RequireAsset(std::type_index type, const std::string& name,
                                              const std::string& label) const override {
      // A failed asset load is reported again at the field that asked for it, with the original
      // message as the detail.
      try {
        return parser_.L_.assets_.Require(type, name);
      } catch (const ContentError& e) {
        Fail(label, e.what());
      }
    }
    const TypeInfo* FindType(std::string_view name) const override { return parser_.L_.types_.Find(name); }

   private:
    const Parser& parser_;
    int self_;
  };

  // With `exact`, only the component's own type is compared. Otherwise the loop also climbs its
  // base types, so a component of a derived type satisfies a request for its base.
  bool Carries(int node, std::type_index type, bool exact) const {
    for (const auto& spec : nodes[static_cast<size_t>(node)].components)
      for (const TypeInfo* t = spec.type; t; t = exact ? nullptr : t->base)
        if (t->type == type) return true;
    return false;
  }

  // Lists and records hold references at any depth, so both recurse and extend the label, giving
  // errors such as "Type.field[2].part".
  void Resolve(const FieldType& type, Value& v, int self, const std::string& label) {
    if (type.kind == FieldKind::List) {
      for (size_t i = 0; i < v.items.size(); ++i)
        Resolve(*type.element, v.items[i], self, label + "[" + std::to_string(i) + "]");
      return;
    }
    if (type.kind == FieldKind::Record) {
      for (size_t i = 0; i < v.items.size(); ++i) {
        // `fields` runs parallel to `items`: entry i says which record field item i belongs to, so
        // a record may leave out fields.
        const RecordField& f = (*type.recordFields)[v.fields[i]];
        Resolve(f.type, v.items[i], self, label + "." + f.name);
      }
      return;
    }
    // Plain values and references that are already resolved need nothing more.
    if (!v.unresolved) return;
    const std::string path = v.path;
    const int target = FindPath(path);
    if (target < 0) Fail(self, label, "no object at \"" + path + "\" in this file");
    // A component reference accepts derived types, whereas the binding below needs exactly the
    // component type named in its text.
    if (type.kind == FieldKind::ComponentRef && !Carries(target, type.refType, false))
      Fail(self, label, "\"" + path + "\" has no " + RefTypeName(L_.types_, type.refType));
    if (type.kind == FieldKind::Binding) {
      const TypeInfo* comp = L_.types_.Find(v.text);
      if (!Carries(target, comp->type, true)) Fail(self, label, "\"" + path + "\" has no " + v.text);
    }
    // From here on the index alone identifies the target, which is what lets Offset move the value
    // when this template is instanced elsewhere.
    v.path.clear();
    v.node = target;
    v.unresolved = false;
  }

  ContentLoader& L_;
  std::string file_;
  std::vector<bool> own_;  // objects written in this file, not copied from an instance
  size_t values_ = 0;      // field values of every object so far
};

// --- the loader ------------------------------------------------------------

ContentLoader::ContentLoader(std::string root, const TypeRegistry& types)
    : root_(root.empty() ? DefaultRoot() : std::move(root)), types_(types) {
  assets_.SetContentRoot(root_);
  // Templates are read when first asked for, not at startup. The callback keeps `this`, so the
  // loader has to stay at one address, which its deleted copy operations ensure.
  assets_.SetLazySource<Template>("templates",
                                  [this](const std::string& name) { return LoadTemplateFile(name); });
}

std::string ContentLoader::DefaultRoot() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("TIDYSHELF_CONTENT_DIR"); env && *env) return env;
  return TIDYSHELF_SOURCE_DIR "/content";
}

// Only joins text and checks nothing; names taken from content files go through ValidName before
// they are opened.
std::string ContentLoader::PathOf(const std::string& name) const {
  return root_ + "/" + name + ".json";
}

std::string ContentLoader::DisplayOf(const std::string& name) const {
  std::string folder = std::filesystem::path(root_).filename().string();
  // A root ending in a slash has an empty last part, so the part before it is used:
  // "/data/content" and "/data/content/" both display as "content/...".
  if (folder.empty()) folder = std::filesystem::path(root_).parent_path().filename().string();
  return folder + "/" + name + ".json";
}

Result<> ContentLoader::LoadLayers() {
  const std::string display = DisplayOf("layers");
  try {
    bool found = false;
    const std::string text = ReadText(PathOf("layers"), display, found);
    // Having no layers file is a success. Layers can then still be given as numbers.
    if (!found) return {};
    layers_.Read(ParseContentJson(text, display), display);
    // Set only after the table was read without an error; ParseLayer uses it to choose its hint
    // for unknown names.
    layersRead_ = true;
    return {};
  } catch (const ContentError& e) {
    log::Error("{}", e.what());
    return e;
  }
}

Result<> ContentLoader::LoadAssetFiles() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
  // an exception, so a missing assets folder counts as having no files.
  for (const auto& entry : std::filesystem::directory_iterator(root_ + "/assets", ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified. Sorting makes the load order, and thus which bad file is
  // reported first, the same on every machine.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    Result<> r = assets_.LoadFile(f.string(), DisplayOf("assets/" + f.stem().string()));
    // Stops at the first refused file, leaving the later ones unread.
    if (!r) return r;
  }
  return {};
}

std::shared_ptr<const Template> ContentLoader::ParseDocument(const std::string& text,
                                                             const std::string& displayName,
                                                             const std::string& assetName, bool scene) {
  const json doc = ParseContentJson(text, displayName);
  const char* key = scene ? "objects" : "template";
  // Exactly one top-level key is allowed, so a scene given as a template, or a file with extra
  // keys, is refused before any object is parsed.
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
  // Has to follow the parsing of all objects, since a reference may point to one further down. The
  // nodes are moved out afterwards, so the parser is not used again.
  parser.ResolveAll();
  return std::make_shared<const Template>(assetName, std::move(parser.nodes));
}

std::shared_ptr<const Template> ContentLoader::LoadTemplateFile(const std::string& name) {
  if (!ValidName(name)) throw ContentError("bad template name \"" + name + "\"");
  // Catches indirect cycles too: if A holds B and B holds A, both names are in the set when A is
  // asked for again. Without this check the nested parsing would never end.
  if (loading_.count(name)) throw ContentError("template \"" + name + "\" contains an instance of itself");
  bool found = false;
  const std::string text = ReadText(PathOf(name), DisplayOf(name), found);
  if (!found) throw ContentError("no template \"" + name + "\" (" + DisplayOf(name) + " not found)");
  loading_.insert(name);
  // Removes the name on every way out, exceptions included. Otherwise a template that failed once
  // would be reported as containing itself at the next attempt.
  struct Done {
    std::set<std::string>& set;
    const std::string& name;
    ~Done() { set.erase(name); }
  } done{loading_, name};
  return ParseDocument(text, DisplayOf(name), name, false);
}

Result<std::shared_ptr<const Template>> ContentLoader::ParseTemplate(const std::string& name) {
  try {
    // Goes through the catalogue and not straight to LoadTemplateFile, so a template already held
    // there is shared with the instances that use it.
    return std::dynamic_pointer_cast<const Template>(assets_.Require(typeid(Template), name));
  } catch (const ContentError& e) {
    log::Error("{}", e.what());
    return e;
  }
}

Result<std::shared_ptr<const Template>> ContentLoader::ParseTemplateText(const std::string& text,
                                                                         const std::string& displayName) {
  try {
    // The result is not put into the catalogue here, and the display name doubles as the
    // template's name.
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
  // The error was already logged by ParseSceneText. Nothing has touched the world yet, so a
  // refused scene adds no objects.
  if (!scene) return scene.error();
  return scene.value()->InstantiateAll(world);
}

Result<std::vector<GameObject*>> ContentLoader::LoadScene(World& world, const std::string& name) {
  const std::string display = DisplayOf(name);
  std::string text;
  try {
    bool found = false;
    // A name that fails the check leaves `found` false and is reported as a missing file, without
    // the disk being touched.
    if (ValidName(name)) text = ReadText(PathOf(name), display, found);
    if (!found) throw ContentError(display, {}, {}, "scene file not found");
  } catch (const ContentError& e) {
    log::Error("{}", e.what());
    return e;
  }
  return LoadSceneText(world, text, display);
}

Result<std::vector<World::SceneBuilder>> ContentLoader::BuildList(const std::string& name) {
  const std::string display = DisplayOf(name);
  try {
    bool found = false;
    const std::string text = ReadText(PathOf(name), display, found);
    if (!found) throw ContentError(display, {}, {}, "build list not found");
    const json doc = ParseContentJson(text, display);
    if (!doc.is_array()) throw ContentError(display, {}, {}, "expected a list of scene names");
    std::vector<World::SceneBuilder> builders;
    for (size_t i = 0; i < doc.size(); ++i) {
      std::string where = "[";  // appended: GCC 12 -O3 warns falsely on "[" + ...
      where += std::to_string(i);
      where += "]";
      if (!doc[i].is_string())
        throw ContentError(display, {}, where, "expected a scene name, got " + Excerpt(doc[i]));
      const std::string scene = doc[i].get<std::string>();
      // Only the file's existence is checked now; its content is parsed each time the builder
      // runs, so a listed scene can still be refused later.
      if (!ValidName(scene) || !std::filesystem::exists(PathOf(scene)))
        throw ContentError(display, {}, where, "no scene file " + DisplayOf(scene));
      // A refused scene leaves the world empty; the game's modes read the
      // refusal and stop with it.
      builders.push_back([this, scene](World& w) {
        // A builder returns nothing, so the refusal is kept in the loader for refusedScene(). A
        // later load that succeeds does not clear it.
        if (auto loaded = LoadScene(w, scene); !loaded) refusedScene_ = loaded.error();
      });
    }
    return builders;
  } catch (const ContentError& e) {
    log::Error("{}", e.what());
    return e;
  }
}

Result<> ContentLoader::InstallBuildList(World& world, const std::string& name) {
  auto list = BuildList(name);
  // On a refusal the world keeps the build list it had.
  if (!list) return list.error();
  world.SetBuildList(std::move(list.value()));
  return {};
}

// --- dumping ---------------------------------------------------------------

namespace {

class Dumper : public content::DumpScope {
 public:
  Dumper(const TypeRegistry& types, const LayerTable& layers) : types_(types), layers_(layers) {}

  // Has to run before Object, which takes reference targets and the paths in its errors from this
  // index. All roots go in together so that references between them can be written.
  void Index(std::span<GameObject* const> roots) {
    std::vector<const GameObject*> top(roots.begin(), roots.end());
    IndexSiblings(top, "");
  }

  // Name and component fields are written in full, but active, layer, placement and enabled only
  // where they differ from the defaults.
  json Object(const GameObject& o) const {
    json j;
    j["name"] = o.name();
    if (!o.activeSelf()) j["active"] = false;
    if (o.layer() != 0) j["layer"] = Layer(o.layer());
    const Transform& t = o.transform();
    static const FieldType vec3 = FieldType::Of(FieldKind::Vec3),
                           rotation = FieldType::Of(FieldKind::Rotation);
    if (t.localPosition() != glm::vec3(0.f))
      j["position"] = content::DumpValue(vec3, &t.localPosition(), *this);
    if (t.localRotation() != glm::quat(1.f, 0.f, 0.f, 0.f))
      j["rotation"] = content::DumpValue(rotation, &t.localRotation(), *this);
    if (t.localScale() != glm::vec3(1.f)) j["scale"] = content::DumpValue(vec3, &t.localScale(), *this);
    json comps = json::array();
    for (const auto& c : o.components()) {
      const Component& component = *c;
      // typeid on a reference to a polymorphic object gives its actual class, so the component is
      // looked up under its derived type and not as Component.
      const TypeInfo* type = types_.Find(std::type_index(typeid(component)));
      if (!type) throw ContentError({}, paths_.at(&o), {}, "a component of an unregistered type");
      json cj;
      cj["type"] = type->name;
      if (!c->enabled()) cj["enabled"] = false;
      for (const FieldInfo* f : type->AllFields()) {
        try {
          cj[f->name] = content::DumpValue(f->type, f->address(*c), *this);
        } catch (const ContentError& e) {
          // The inner error knows neither object nor field, so both are added here and only its
          // detail is kept. Dump fills in the file part.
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
      // Counts per name among the siblings, from 0, in the form FindPath reads back: three
      // children named "Box" become "Box", "Box[1]" and "Box[2]".
      const int k = seen[o->name()]++;
      const std::string path = prefix + o->name() + (k ? "[" + std::to_string(k) + "]" : "");
      paths_[o] = path;
      std::vector<const GameObject*> children;
      for (int i = 0; i < o->transform().childCount(); ++i)
        children.push_back(&o->transform().GetChild(i)->gameObject());
      IndexSiblings(children, path + "/");
    }
  }

  // Prefers the name, and writes the number for a layer that has none; ParseLayer reads both
  // forms.
  json Layer(int layer) const override {
    const std::string& name = layers_.NameOf(layer);
    return name.empty() ? json(layer) : json(name);
  }

  json Path(const GameObject* o) const override {
    if (!o) return nullptr;
    auto it = paths_.find(o);
    // A file can only refer to objects within itself, so a reference that leaves the dumped set
    // fails the whole dump.
    if (it == paths_.end()) throw ContentError("refers to \"" + o->name() + "\", outside the dumped objects");
    return it->second;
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
    // Needs at least one root, which DumpTemplate provides; a scene may have none and gives an
    // empty list. The doubled braces make the JSON library build an object with one key, not an
    // array.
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
  // The cast only fits the pointer type of the span; Dumper handles the objects as const and
  // changes nothing.
  GameObject* one[] = {const_cast<GameObject*>(&root)};
  return Dump(one, false);
}

Result<json> ContentLoader::DumpScene(std::span<GameObject* const> roots) const {
  return Dump(roots, true);
}

Result<json> ContentLoader::DumpScene(const World& world) const {
  std::vector<GameObject*> roots;
  // Persistent roots are left out of the index too, so a dumped object that refers to one makes
  // the dump fail.
  for (const auto& r : world.roots())
    if (!r->persistent()) roots.push_back(r.get());
  return Dump(roots, true);
}

}  // namespace engine
