/*
 * Reads visited fields from JSON, writes them back and clones them, and keeps the registry of
 * types by name. These jobs share one shape: an object's Visit hands a name, a field pointer and a
 * FieldOps to a visitor, which calls the operation it needs. While reading, ReadContext carries
 * the JSON path used in errors and reference fixups, so a push onto it needs a matching pop. The
 * remainder turns loose message arguments into the numbers a method takes.
 */
#include "engine/core/reflect.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/printable.h"

namespace engine {

std::string ReadContext::PathText() const {
    std::string out;
    for (const auto& p : path) {
        out += '/';
        out += Printable(p);
    }
    return out.empty() ? "/" : out;
}

void ReadContext::Error(const std::string& message) {
    ++errors;
    Log::Error("{}: {}: {}", file, PathText(), message);
}

namespace {
// A function-local static, since RAILSHOT_REGISTER_COMPONENT calls in from static initialisers of
// other source files, whose order is not fixed. The unique_ptr keeps a TypeInfo at one address,
// which parent, lineage and StaticType() rely on.
std::map<std::string, std::unique_ptr<TypeInfo>>& Types() {
    static std::map<std::string, std::unique_ptr<TypeInfo>> types;
    return types;
}
}  // namespace

TypeInfo& TypeRegistry::Declare(const std::string& name) {
    auto& slot = Types()[name];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->name = name;
    }
    return *slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, t] : Types())
        out.push_back(t.get());
    return out;
}

// Searches from this type up through its parents, so a message on a derived type hides the base's
// message of the same name.
const MessageFn* TypeInfo::FindMessage(const std::string& method) const {
    for (const TypeInfo* t = this; t; t = t->parent) {
        auto it = t->messages.find(method);
        if (it != t->messages.end()) return &it->second;
    }
    return nullptr;
}

namespace detail {

// Checks the length and every element before it writes, so a false result leaves out untouched and
// callers can try another length.
bool ReadVec(float* out, int n, const Json& j) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i)
        if (!j[i].is_number()) return false;
    for (int i = 0; i < n; ++i)
        out[i] = j[i].get<float>();
    return true;
}

void WriteVec(const float* v, int n, Json& j) {
    j = Json::array();
    for (int i = 0; i < n; ++i)
        j.push_back(v[i]);
}

namespace {
class CopyVisitor final : public FieldVisitor {
  public:
    CopyVisitor(char* dst, const char* src, size_t size, CopyContext& ctx)
        : dst_(dst), src_(src), size_(size), ctx_(ctx) {}
    void Visit(const char* name, void* field, const FieldOps& ops) override {
        // Only the destination is visited. A field's distance from the start of the destination
        // finds its twin in the source: a field 24 bytes in is copied from src_ + 24. Both must
        // therefore have the same dynamic type.
        const std::ptrdiff_t offset = static_cast<char*>(field) - dst_;
        // A field reached through a pointer lies elsewhere, and its offset would lead to unrelated
        // memory in the source.
        if (offset < 0 || static_cast<size_t>(offset) >= size_) {
            Log::Error("field \"{}\" is not stored inside its object and cannot be copied", name);
            return;
        }
        ops.copy(field, src_ + offset, ctx_);
    }

  private:
    char* dst_;
    const char* src_;
    size_t size_;
    CopyContext& ctx_;
};

class ReadVisitor final : public FieldVisitor {
  public:
    ReadVisitor(const Json& j, ReadContext& ctx) : j_(j), ctx_(ctx) {}
    void Visit(const char* name, void* field, const FieldOps& ops) override {
        seen.insert(name);
        auto it = j_.find(name);
        // An absent key is no error: the field keeps the value it already had.
        if (it == j_.end()) return;
        // Pushed before the read so that errors and fixups from nested values carry this name.
        ctx_.path.push_back(name);
        if (!ops.read(field, *it, ctx_))
            ctx_.Error(std::string("expected a value of kind ") + ops.kind);
        ctx_.path.pop_back();
    }
    std::set<std::string> seen;

  private:
    const Json& j_;
    ReadContext& ctx_;
};

class WriteVisitor final : public FieldVisitor {
  public:
    WriteVisitor(Json& j, WriteContext& ctx) : j_(j), ctx_(ctx) {}
    void Visit(const char* name, void* field, const FieldOps& ops) override {
        Json v;
        ops.write(field, v, ctx_);
        j_[name] = std::move(v);
    }

  private:
    Json& j_;
    WriteContext& ctx_;
};
}  // namespace

void CopyVisited(void* dstBase, const void* srcBase, size_t size,
                 const std::function<void(FieldVisitor&)>& visitDst, CopyContext& ctx) {
    CopyVisitor v(static_cast<char*>(dstBase), static_cast<const char*>(srcBase), size, ctx);
    visitDst(v);
}

// j must be an object, as key() works only on object iterators. The visit runs first because it
// fills seen, against which the leftover keys are judged.
void ReadVisited(const Json& j, ReadContext& ctx, const std::function<void(FieldVisitor&)>& visit,
                 const std::vector<std::string>& reserved) {
    ReadVisitor v(j, ctx);
    visit(v);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // rfind at position 0 is a prefix test: an unclaimed "$x" is skipped, an unclaimed "x$" is
        // not.
        if (v.seen.count(key) || key.rfind("$", 0) == 0) continue;
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
        ctx.path.push_back(key);
        ctx.Error("unknown field");
        ctx.path.pop_back();
    }
}

void WriteVisited(Json& j, WriteContext& ctx, const std::function<void(FieldVisitor&)>& visit) {
    if (!j.is_object()) j = Json::object();
    WriteVisitor v(j, ctx);
    visit(v);
}

void AddRefFixup(ReadContext& ctx, const std::string& objectPath,
                 std::function<bool(GameObject*)> assign) {
    ctx.fixups.push_back(ReadContext::Fixup{std::move(assign), objectPath, ctx.PathText()});
}

// Builds the path by walking up from the target: Hand under Arm under the root gives "Hand", then
// "Arm/Hand". The root's own name is left out, so the root itself becomes "", the same form
// Fixup::objectPath uses.
void WriteRef(const GameObject* target, Json& j, WriteContext& ctx) {
    if (!target || !ctx.root) {
        j = nullptr;
        return;
    }
    std::string path;
    for (const GameObject* g = target; g; g = g->parentObject()) {
        if (g == ctx.root) {
            j = path;
            return;
        }
        path = path.empty() ? g->name() : g->name() + "/" + path;
    }
    j = nullptr;  // outside the written tree
}

}  // namespace detail

bool FieldTraits<Quaternion>::Read(void* f, const Json& j, ReadContext&) {
    float v[4];
    if (detail::ReadVec(v, 3, j)) {
        *static_cast<Quaternion*>(f) = QuatFromEuler({v[0], v[1], v[2]});
        return true;
    }
    // JSON holds w last while the constructor takes it first, hence v[3] in front. Normalising
    // gives the unit length a rotation needs.
    if (detail::ReadVec(v, 4, j)) {
        *static_cast<Quaternion*>(f) = glm::normalize(Quaternion(v[3], v[0], v[1], v[2]));
        return true;
    }
    return false;
}

void FieldTraits<Quaternion>::Write(const void* f, Json& j, WriteContext&) {
    const Vector3 e = EulerFromQuat(*static_cast<const Quaternion*>(f));
    detail::WriteVec(&e[0], 3, j);
}

bool FieldTraits<Color>::Read(void* f, const Json& j, ReadContext&) {
    auto* c = static_cast<Color*>(f);
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned v = 0;
        if (std::sscanf(s.c_str() + 1, "%x", &v) != 1) return false;
        *c = Color::Hex(v, s.size() == 9);
        return true;
    }
    float v[4] = {1, 1, 1, 1};
    // ReadVec wants an exact length, so four is tried and then three; with three numbers alpha
    // becomes 1.
    if (detail::ReadVec(v, 4, j) || detail::ReadVec(v, 3, j)) {
        *c = Color(v[0], v[1], v[2], j.size() == 4 ? v[3] : 1.0f);
        return true;
    }
    return false;
}

void FieldTraits<Color>::Write(const void* f, Json& j, WriteContext&) {
    const auto* c = static_cast<const Color*>(f);
    const float v[4] = {c->r, c->g, c->b, c->a};
    detail::WriteVec(v, 4, j);
}

namespace {
// Texts from the other side may be anything: show a short, printable cut of them.
std::string Shorten(std::string_view text) {
    constexpr size_t kShown = 40;
    std::string out;
    for (const char c : text.substr(0, kShown))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return text.size() > kShown ? out + "..." : out;
}

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Takes a double, which holds both int limits exactly. In float, 2147483647 rounds to 2147483648,
// so that value would pass the range test and overflow the cast.
int ClampToInt(const std::string& method, double v, std::string_view shown) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    if (std::isnan(v)) {
        Log::Warning("message {}: \"{}\" is not a number; 0 is used", method, shown);
        return 0;
    }
    if (v < kMin || v > kMax) {
        const int clamped = v < 0 ? kMin : kMax;
        Log::Warning("message {}: {} is out of range; {} is used", method, shown, clamped);
        return clamped;
    }
    return static_cast<int>(v);
}
}  // namespace

// An int passes unchanged, a float is clamped and loses its fraction, and text must be a whole
// number from end to end: " 12 " gives 12, while "3.5" and "12a" give 0 with a warning. An empty
// argument or an object gives 0 silently.
int MessageArgToInt(const std::string& method, const MessageArg& arg) {
    if (const int* i = std::get_if<int>(&arg)) return *i;
    if (const float* f = std::get_if<float>(&arg))
        return ClampToInt(method, *f, std::to_string(*f));
    const std::string* s = std::get_if<std::string>(&arg);
    if (!s) return 0;
    std::string_view text = Trimmed(*s);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stores no value when out of range, so the sign picks an infinity and ClampToInt
    // clamps and warns: "-99999999999" gives -2147483648.
    if (ec == std::errc::result_out_of_range)
        return ClampToInt(method, text.front() == '-' ? -INFINITY : INFINITY, Shorten(*s));
    if (ec != std::errc() || end != text.data() + text.size()) {
        Log::Warning("message {}: \"{}\" is not a whole number; 0 is used", method, Shorten(*s));
        return 0;
    }
    return v;
}

float MessageArgToFloat(const std::string& method, const MessageArg& arg) {
    if (const float* f = std::get_if<float>(&arg)) return *f;
    if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    const std::string* s = std::get_if<std::string>(&arg);
    if (!s) return 0.0f;
    const std::string text(Trimmed(*s));
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so an end short of the text's end means
    // trailing characters, as in "1.5x". Empty text needs its own test, since there both ends are
    // equal.
    if (text.empty() || end != text.c_str() + text.size() || std::isnan(v)) {
        Log::Warning("message {}: \"{}\" is not a number; 0 is used", method, Shorten(*s));
        return 0.0f;
    }
    constexpr double kMax = std::numeric_limits<float>::max();
    // Compared in double before narrowing: "1e39" fits a double but not a float and is clamped
    // here; "1e999" comes back as infinity and ends the same way.
    if (std::abs(v) > kMax) {
        const float clamped = static_cast<float>(v < 0 ? -kMax : kMax);
        Log::Warning("message {}: {} is out of range; {} is used", method, Shorten(*s), clamped);
        return clamped;
    }
    return static_cast<float>(v);
}

}  // namespace engine
