#pragma once
// Reflection: each component declares its fields once, in Visit(FieldVisitor&).
// The same declaration drives prefab/scene loading (JSON), cloning a live object
// (with references remapped into the copy) and debug dumps. Components register
// by type name with a factory and a table of messages callable by method name.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class GameObject;
class Transform;
using Json = nlohmann::json;

// ---- contexts -------------------------------------------------------------

// Loading: reports errors with the file and JSON path; collects reference
// fixups resolved once every object of the prefab or scene exists.
class ReadContext {
  public:
    std::string file;
    std::vector<std::string> path;  // JSON path segments, joined with '/'
    int errors = 0;

    std::string PathText() const;
    void Error(const std::string& message);

    struct Fixup {
        std::function<bool(GameObject*)> assign;  // false: no fitting target on that object
        std::string objectPath;                   // relative to the root ("" = root)
        std::string where;                        // JSON path, for the error
    };
    std::vector<Fixup> fixups;
};

class WriteContext {
  public:
    const GameObject* root = nullptr;  // references are written relative to it
};

// Cloning: maps objects and components of the original to their copies.
class CopyContext {
  public:
    std::unordered_map<const Object*, Object*> map;
    Object* Remap(Object* o) const {
        if (!o) return nullptr;
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

// ---- field operations -----------------------------------------------------

struct FieldOps {
    const char* kind;
    bool (*read)(void* field, const Json& j, ReadContext& ctx);
    void (*write)(const void* field, Json& j, WriteContext& ctx);
    void (*copy)(void* dst, const void* src, CopyContext& ctx);
};

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char* name, void* field, const FieldOps& ops) = 0;

    template <class F>
    FieldVisitor& operator()(const char* name, F& field);
};

template <class F, class Enable = void>
struct FieldTraits;  // specialised below for every supported kind

template <class F>
const FieldOps& OpsOf() {
    static const FieldOps ops{FieldTraits<F>::kKind, &FieldTraits<F>::Read, &FieldTraits<F>::Write,
                              &FieldTraits<F>::Copy};
    return ops;
}

template <class F>
FieldVisitor& FieldVisitor::operator()(const char* name, F& field) {
    Visit(name, &field, OpsOf<F>());
    return *this;
}

namespace detail {
template <class F>
bool ReadJson(F& out, const Json& j) {
    try {
        out = j.get<F>();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
bool ReadVec(float* out, int n, const Json& j);
void WriteVec(const float* v, int n, Json& j);
// Copies the fields a struct visits from src to dst (same dynamic type).
void CopyVisited(void* dstBase, const void* srcBase, size_t size,
                 const std::function<void(FieldVisitor&)>& visitDst, CopyContext& ctx);
// Reads the visited fields present in j; keys that no field claims are errors
// unless listed in `reserved`.
void ReadVisited(const Json& j, ReadContext& ctx, const std::function<void(FieldVisitor&)>& visit,
                 const std::vector<std::string>& reserved = {});
void WriteVisited(Json& j, WriteContext& ctx, const std::function<void(FieldVisitor&)>& visit);
void AddRefFixup(ReadContext& ctx, const std::string& objectPath,
                 std::function<bool(GameObject*)> assign);
// Writes the path of a referenced object relative to ctx.root (null when outside).
void WriteRef(const GameObject* target, Json& j, WriteContext& ctx);
}  // namespace detail

// Plain values: bool, integers, floats, text.
template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_arithmetic_v<F> || std::is_same_v<F, std::string>>> {
    static constexpr const char* kKind = std::is_same_v<F, bool>          ? "bool"
                                         : std::is_same_v<F, std::string> ? "string"
                                         : std::is_floating_point_v<F>    ? "float"
                                                                          : "int";
    static bool Read(void* f, const Json& j, ReadContext&) {
        if constexpr (std::is_same_v<F, bool>) {
            if (!j.is_boolean()) return false;
        } else if constexpr (std::is_same_v<F, std::string>) {
            if (!j.is_string()) return false;
        } else if constexpr (std::is_floating_point_v<F>) {
            if (!j.is_number()) return false;
        } else {
            if (!j.is_number_integer()) return false;
        }
        return detail::ReadJson(*static_cast<F*>(f), j);
    }
    static void Write(const void* f, Json& j, WriteContext&) { j = *static_cast<const F*>(f); }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<F*>(d) = *static_cast<const F*>(s);
    }
};

// Enumerations, stored as their number.
template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_enum_v<F>>> {
    static constexpr const char* kKind = "enum";
    static bool Read(void* f, const Json& j, ReadContext&) {
        if (!j.is_number_integer()) return false;
        *static_cast<F*>(f) = static_cast<F>(j.get<long long>());
        return true;
    }
    static void Write(const void* f, Json& j, WriteContext&) {
        j = static_cast<long long>(*static_cast<const F*>(f));
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<F*>(d) = *static_cast<const F*>(s);
    }
};

template <int N, class V>
struct VecTraits {
    static constexpr const char* kKind = N == 2 ? "vec2" : N == 3 ? "vec3" : "vec4";
    static bool Read(void* f, const Json& j, ReadContext&) {
        return detail::ReadVec(&(*static_cast<V*>(f))[0], N, j);
    }
    static void Write(const void* f, Json& j, WriteContext&) {
        detail::WriteVec(&(*static_cast<const V*>(f))[0], N, j);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<V*>(d) = *static_cast<const V*>(s);
    }
};
template <>
struct FieldTraits<Vector2> : VecTraits<2, Vector2> {};
template <>
struct FieldTraits<Vector3> : VecTraits<3, Vector3> {};
template <>
struct FieldTraits<Vector4> : VecTraits<4, Vector4> {};

// Rotations: [x, y, z] Euler degrees, or [x, y, z, w].
template <>
struct FieldTraits<Quaternion> {
    static constexpr const char* kKind = "rotation";
    static bool Read(void* f, const Json& j, ReadContext& ctx);
    static void Write(const void* f, Json& j, WriteContext& ctx);
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<Quaternion*>(d) = *static_cast<const Quaternion*>(s);
    }
};

// Colours: [r, g, b(, a)] floats or "#RRGGBB(AA)".
template <>
struct FieldTraits<Color> {
    static constexpr const char* kKind = "color";
    static bool Read(void* f, const Json& j, ReadContext& ctx);
    static void Write(const void* f, Json& j, WriteContext& ctx);
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<Color*>(d) = *static_cast<const Color*>(s);
    }
};

// Lists of any supported kind.
template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr const char* kKind = "list";
    static bool Read(void* f, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) return false;
        auto& v = *static_cast<std::vector<E>*>(f);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.path.push_back(std::to_string(i));
            if (!OpsOf<E>().read(&v[i], j[i], ctx))
                ctx.Error(std::string("expected ") + OpsOf<E>().kind);
            ctx.path.pop_back();
        }
        // Fixups may point into elements: the list must not reallocate after this.
        return true;
    }
    static void Write(const void* f, Json& j, WriteContext& ctx) {
        const auto& v = *static_cast<const std::vector<E>*>(f);
        j = Json::array();
        for (const auto& e : v) {
            Json item;
            OpsOf<E>().write(&e, item, ctx);
            j.push_back(std::move(item));
        }
    }
    static void Copy(void* d, const void* s, CopyContext& ctx) {
        auto& dst = *static_cast<std::vector<E>*>(d);
        const auto& src = *static_cast<const std::vector<E>*>(s);
        dst.clear();
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            OpsOf<E>().copy(&dst[i], &src[i], ctx);
    }
};

// Structs that declare their own fields with `void Visit(FieldVisitor&)`.
template <class S>
concept VisitableStruct = !std::is_base_of_v<Object, S> && requires(S & s, FieldVisitor& v) {
    s.Visit(v);
};

template <VisitableStruct S>
struct FieldTraits<S> {
    static constexpr const char* kKind = "object";
    static bool Read(void* f, const Json& j, ReadContext& ctx) {
        if (!j.is_object()) return false;
        auto* s = static_cast<S*>(f);
        detail::ReadVisited(j, ctx, [s](FieldVisitor& v) { s->Visit(v); });
        return true;
    }
    static void Write(const void* f, Json& j, WriteContext& ctx) {
        auto* s = const_cast<S*>(static_cast<const S*>(f));
        detail::WriteVisited(j, ctx, [s](FieldVisitor& v) { s->Visit(v); });
    }
    static void Copy(void* d, const void* src, CopyContext& ctx) {
        auto* dst = static_cast<S*>(d);
        detail::CopyVisited(
            d, src, sizeof(S), [dst](FieldVisitor& v) { dst->Visit(v); }, ctx);
    }
};

// ---- component types --------------------------------------------------------

using MessageArg = std::variant<std::monostate, std::string, int, float, Object*>;
using MessageFn = std::function<void(Component&, const MessageArg&)>;

struct TypeInfo {
    std::string name;
    const TypeInfo* parent = nullptr;
    std::function<std::unique_ptr<Component>()> factory;  // empty for abstract types
    std::unordered_map<std::string, MessageFn> messages;
    std::function<bool(const Component*)> isInstance;
    size_t size = 0;  // sizeof the class: fields must lie inside it to be cloned
    // The chain of types from Component down to this one, so that a type test is one
    // comparison (component lookups run per node per frame in the UI).
    std::vector<const TypeInfo*> lineage;
    // The attached components of this type and its kinds, kept for types below the two
    // roots' children (Indexed()), so that the only one of a kind is found without a
    // walk of every object.
    mutable std::vector<Component*> attached;
    bool Indexed() const { return lineage.size() > 2; }

    bool IsA(const TypeInfo& other) const {
        const size_t depth = other.lineage.size();
        if (depth != 0 && !lineage.empty())
            return lineage.size() >= depth && lineage[depth - 1] == &other;
        for (const TypeInfo* t = this; t; t = t->parent)
            if (t == &other) return true;
        return false;
    }
    // Sets the parent and the lineage that follows from it.
    void SetParent(const TypeInfo* p) {
        parent = p;
        lineage = p ? p->lineage : std::vector<const TypeInfo*>{};
        lineage.push_back(this);
    }
    const MessageFn* FindMessage(const std::string& method) const;
};

class TypeRegistry {
  public:
    static TypeInfo& Declare(const std::string& name);
    static const TypeInfo* Find(const std::string& name);
    static std::vector<const TypeInfo*> All();
};

// A message argument as the number a method takes. Texts are read as numbers; what does
// not fit (out of range, NaN, not a number) is clamped or 0, with a warning naming the
// method and the value.
int MessageArgToInt(const std::string& method, const MessageArg& arg);
float MessageArgToFloat(const std::string& method, const MessageArg& arg);

// Builds a type's message table: m.Add("DoShoting", &Weapon::DoShoting).
template <class T>
class MessageTable {
  public:
    explicit MessageTable(TypeInfo& info) : info_(info) {}
    MessageTable& Add(const std::string& name, void (T::*method)()) {
        info_.messages[name] = [method](Component& c, const MessageArg&) {
            (static_cast<T&>(c).*method)();
        };
        return *this;
    }
    MessageTable& Add(const std::string& name, void (T::*method)(const std::string&)) {
        info_.messages[name] = [method](Component& c, const MessageArg& a) {
            const std::string* s = std::get_if<std::string>(&a);
            (static_cast<T&>(c).*method)(s ? *s : std::string());
        };
        return *this;
    }
    MessageTable& Add(const std::string& name, void (T::*method)(std::string)) {
        info_.messages[name] = [method](Component& c, const MessageArg& a) {
            const std::string* s = std::get_if<std::string>(&a);
            (static_cast<T&>(c).*method)(s ? *s : std::string());
        };
        return *this;
    }
    MessageTable& Add(const std::string& name, void (T::*method)(int)) {
        info_.messages[name] = [method, name](Component& c, const MessageArg& a) {
            (static_cast<T&>(c).*method)(MessageArgToInt(name, a));
        };
        return *this;
    }
    MessageTable& Add(const std::string& name, void (T::*method)(float)) {
        info_.messages[name] = [method, name](Component& c, const MessageArg& a) {
            (static_cast<T&>(c).*method)(MessageArgToFloat(name, a));
        };
        return *this;
    }

  private:
    TypeInfo& info_;
};

namespace detail {
template <class T>
TypeInfo& DeclareType(const char* name, const TypeInfo* parent, bool concrete) {
    TypeInfo& info = TypeRegistry::Declare(name);
    info.SetParent(parent);
    info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    info.size = sizeof(T);
    if (concrete) {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    if constexpr (requires(MessageTable<T> & m) { T::Messages(m); }) {
        MessageTable<T> table(info);
        T::Messages(table);
    }
    return info;
}
}  // namespace detail

}  // namespace engine

// Inside a component class: declares its type info and base.
#define RAILSHOT_COMPONENT(Type, Base)                   \
  public:                                                \
    using Super = Base;                                  \
    using ThisComponent = Type;                          \
    static const ::engine::TypeInfo& StaticType();       \
    const ::engine::TypeInfo& GetType() const override { \
        return StaticType();                             \
    }                                                    \
                                                         \
  private:

// In exactly one source file: registers the type by name (concrete types get a factory).
#define RAILSHOT_REGISTER_COMPONENT(Type)                                           \
    const ::engine::TypeInfo& Type::StaticType() {                                  \
        static const ::engine::TypeInfo& info =                                     \
            ::engine::detail::DeclareType<Type>(#Type, &Super::StaticType(), true); \
        return info;                                                                \
    }                                                                               \
    [[maybe_unused]] static const ::engine::TypeInfo& railshot_registered_##Type =  \
        Type::StaticType();

#define RAILSHOT_REGISTER_ABSTRACT_COMPONENT(Type)                                   \
    const ::engine::TypeInfo& Type::StaticType() {                                   \
        static const ::engine::TypeInfo& info =                                      \
            ::engine::detail::DeclareType<Type>(#Type, &Super::StaticType(), false); \
        return info;                                                                 \
    }                                                                                \
    [[maybe_unused]] static const ::engine::TypeInfo& railshot_registered_##Type =   \
        Type::StaticType();
