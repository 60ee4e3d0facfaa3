// Reflection of component types: a name, a factory, the fields that a level
// designer sets in content files, and the argument-less methods that delayed
// calls and interface bindings reach by name.
//
// Each component type declares these once, in a static `Reflect` function:
//
//   static void Reflect(engine::TypeBuilder<Basket>& t) {
//     t.Field("width", &Basket::width).Field("_rewardedBox", &Basket::_rewardedBox)
//      .Method("DelayHide", &Basket::DelayHide);
//   }
//
// and is registered with TypeRegistry::Global().Register<Basket>("Basket").
#pragma once

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/object.h"
#include "engine/scene/types.h"

namespace engine {

class Component;
class GameObject;

enum class FieldKind {
  Int,
  Float,
  Bool,
  String,
  Vec2,
  Vec3,
  Vec4,
  IVec2,
  IVec3,
  Color,
  Rotation,  // glm::quat, written as Euler angles in degrees
  LayerMask,
  Enum,          // an enum with int storage; names by value
  ObjectRef,     // Ref<GameObject>
  ComponentRef,  // Ref<T> for a component type T
  AssetRef,      // std::shared_ptr<const T> for an asset type T
  Binding,       // MethodBinding: a registered method of a component on an object
  List,          // std::vector<E> of any kind above
  Record,        // a plain struct S declaring static Reflect(RecordBuilder<S>&)
};
// Content files read, write and dump each kind through its row in
// engine/content/field_ops.cpp; a new kind goes last and gets a row there.
inline constexpr size_t kFieldKindCount = static_cast<size_t>(FieldKind::Record) + 1;

// A call bound in content: the argument-less method `method` of the component
// registered as `component` on `target` (buttons' press listeners).
struct MethodBinding {
  Ref<GameObject> target;
  std::string component;
  std::string method;
  // Calls it; does nothing when the target is gone or lacks the method.
  void Invoke() const;
};

// The values an integer field accepts from content, both ends included:
//   t.Field("width", &Basket::width, engine::IntRange{1, Basket::kMaxCells});
struct IntRange {
  int min;
  int max;
};

struct RecordField;

// What a field holds, and how to reach into it without knowing its C++ type.
struct FieldType {
  static FieldType Of(FieldKind k) {
    FieldType t;
    t.kind = k;
    return t;
  }
  FieldKind kind = FieldKind::Int;
  std::vector<std::string> enumNames;  // Enum: name of value i
  // Int, IVec2, IVec3: the values content may give (each component of a
  // vector); narrower than int where the game relies on it.
  int min = std::numeric_limits<int>::min();
  int max = std::numeric_limits<int>::max();

  // ComponentRef: the component type's registered name (or C++ name until
  // registered), a finder of such a component on an object, and accessors.
  std::type_index refType = typeid(void);
  std::function<Component*(GameObject&)> findOn;
  std::function<void(void*, Component*)> setComponent;
  std::function<Component*(const void*)> getComponent;

  // AssetRef: the asset class and accessors.
  std::type_index assetType = typeid(void);
  std::function<bool(void*, std::shared_ptr<const Asset>)> setAsset;  // false: wrong asset class
  std::function<std::shared_ptr<const Asset>(const void*)> getAsset;

  // List: the element type and accessors.
  std::shared_ptr<FieldType> element;
  std::function<size_t(const void*)> listSize;
  std::function<void(void*, size_t)> listResize;
  std::function<void*(void*, size_t)> listAt;

  // Record: the struct's fields in declaration order, shared by every field
  // of that struct type.
  std::shared_ptr<const std::vector<RecordField>> recordFields;
};

// One field of a plain record: its address inside the record's storage.
struct RecordField {
  std::string name;
  FieldType type;
  std::function<void*(void*)> address;
};

struct FieldInfo {
  std::string name;
  FieldType type;
  std::function<void*(Component&)> address;
};

struct MethodInfo {
  std::string name;
  std::function<void(Component&)> call;
};

// Names of an enum's values, for enums used as fields:
//   template <> struct engine::EnumNames<LevelType> {
//     static std::vector<std::string> Get() { return {"Nomal", "Bonus", "Special"}; } };
template <typename E>
struct EnumNames;

template <typename F, typename = void>
struct FieldTraits;

#define ENGINE_SIMPLE_FIELD(CppType, Kind)                                 \
  template <>                                                              \
  struct FieldTraits<CppType> {                                            \
    static FieldType Describe() { return FieldType::Of(FieldKind::Kind); } \
  };
ENGINE_SIMPLE_FIELD(int, Int)
ENGINE_SIMPLE_FIELD(float, Float)
ENGINE_SIMPLE_FIELD(bool, Bool)
ENGINE_SIMPLE_FIELD(std::string, String)
ENGINE_SIMPLE_FIELD(glm::vec2, Vec2)
ENGINE_SIMPLE_FIELD(glm::vec3, Vec3)
ENGINE_SIMPLE_FIELD(glm::vec4, Vec4)
ENGINE_SIMPLE_FIELD(glm::ivec2, IVec2)
ENGINE_SIMPLE_FIELD(glm::ivec3, IVec3)
ENGINE_SIMPLE_FIELD(Color, Color)
ENGINE_SIMPLE_FIELD(glm::quat, Rotation)
ENGINE_SIMPLE_FIELD(LayerMask, LayerMask)
ENGINE_SIMPLE_FIELD(Ref<GameObject>, ObjectRef)
ENGINE_SIMPLE_FIELD(MethodBinding, Binding)
#undef ENGINE_SIMPLE_FIELD

template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(sizeof(E) == sizeof(int), "enum fields are stored as int");
  static FieldType Describe() {
    FieldType t = FieldType::Of(FieldKind::Enum);
    t.enumNames = EnumNames<E>::Get();
    return t;
  }
};

template <typename T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static FieldType Describe();  // defined in component.h, which knows GameObject
};

template <typename T>
struct FieldTraits<std::shared_ptr<const T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static FieldType Describe() {
    FieldType t = FieldType::Of(FieldKind::AssetRef);
    t.assetType = typeid(T);
    t.setAsset = [](void* p, std::shared_ptr<const Asset> a) {
      auto typed = std::dynamic_pointer_cast<const T>(a);
      if (a && !typed) return false;
      *static_cast<std::shared_ptr<const T>*>(p) = std::move(typed);
      return true;
    };
    t.getAsset = [](const void* p) -> std::shared_ptr<const Asset> {
      return *static_cast<const std::shared_ptr<const T>*>(p);
    };
    return t;
  }
};

// Declares the fields of a plain struct used inside component fields or lists:
//
//   struct Sound {
//     int num = 1;
//     std::shared_ptr<const AudioClip> clip;
//     static void Reflect(engine::RecordBuilder<Sound>& r) {
//       r.Field("num", &Sound::num).Field("clip", &Sound::clip); }
//   };
template <typename S>
class RecordBuilder {
 public:
  explicit RecordBuilder(std::vector<RecordField>& fields) : fields_(fields) {}

  template <typename F>
  RecordBuilder& Field(std::string name, F S::*member) {
    RecordField f;
    f.name = std::move(name);
    f.type = FieldTraits<F>::Describe();
    f.address = [member](void* p) -> void* { return &(static_cast<S*>(p)->*member); };
    fields_.push_back(std::move(f));
    return *this;
  }
  template <typename F>
  RecordBuilder& Field(std::string name, F S::*member, IntRange range) {
    Field(std::move(name), member);
    fields_.back().type.min = range.min;
    fields_.back().type.max = range.max;
    return *this;
  }

 private:
  std::vector<RecordField>& fields_;
};

template <typename S>
concept ReflectableRecord = std::is_class_v<S> && std::is_default_constructible_v<S> &&
    requires(RecordBuilder<S>& b) {
  S::Reflect(b);
};

template <typename S>
struct FieldTraits<S, std::enable_if_t<ReflectableRecord<S>>> {
  static FieldType Describe() {
    // Built once per struct type; every field of that type shares it.
    static const std::shared_ptr<const std::vector<RecordField>> fields = [] {
      auto f = std::make_shared<std::vector<RecordField>>();
      RecordBuilder<S> b(*f);
      S::Reflect(b);
      return f;
    }();
    FieldType t = FieldType::Of(FieldKind::Record);
    t.recordFields = fields;
    return t;
  }
};

template <typename E>
struct FieldTraits<std::vector<E>> {
  static FieldType Describe() {
    FieldType t = FieldType::Of(FieldKind::List);
    t.element = std::make_shared<FieldType>(FieldTraits<E>::Describe());
    t.listSize = [](const void* p) { return static_cast<const std::vector<E>*>(p)->size(); };
    t.listResize = [](void* p, size_t n) { static_cast<std::vector<E>*>(p)->resize(n); };
    t.listAt = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(p))[i]; };
    return t;
  }
};

class TypeInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::function<Component*(GameObject&)> create;  // adds a new component to the object
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  const TypeInfo* base = nullptr;  // a registered base type whose fields come first

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  // Fields of the base types first, then this type's own.
  std::vector<const FieldInfo*> AllFields() const;
};

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <typename F>
  TypeBuilder& Field(std::string name, F T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTraits<F>::Describe();
    f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // An int or integer-vector field (or a list of them) limited to `range`.
  template <typename F>
  TypeBuilder& Field(std::string name, F T::*member, IntRange range) {
    Field(std::move(name), member);
    FieldType* t = &info_.fields.back().type;
    while (t->kind == FieldKind::List) t = t->element.get();
    t->min = range.min;
    t->max = range.max;
    return *this;
  }

  TypeBuilder& Method(std::string name, void (T::*method)()) {
    info_.methods.push_back({std::move(name), [method](Component& c) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  static TypeRegistry& Global();

  // Registers T under `name` (idempotent). T needs a default constructor and
  // may declare `static void Reflect(TypeBuilder<T>&)`. `Base` names a
  // registered base class whose fields and methods T inherits.
  template <typename T, typename Base = void>
  TypeInfo& Register(std::string name);

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

// True when T declares Reflect(TypeBuilder<T>&) itself.
template <typename T>
concept Reflectable = requires(TypeBuilder<T>& b) {
  T::Reflect(b);
};

}  // namespace engine
