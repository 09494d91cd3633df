/*
 * Turns the JSON of an animation controller into an AnimatorController and, at program start,
 * registers the loaders through which controllers and clips are read. FromJson goes in order of
 * dependence: parameters, clips, all state names, the contents of each state, then anyState and
 * the default, because each step looks names up in tables the earlier ones filled. Parameters and
 * states end up as indices, clips as shared pointers. Faults go to one ReadContext whose path is a
 * stack, so a message can say where in the document it arose. A bad entry is reported and left out
 * while the rest still loads; a root that is not an object gives null.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/anim/state_behaviour.h"
#include "engine/core/content_check.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

namespace {

// Pushes one path segment for its scope and pops it on every way out, including the many early
// returns and continues below. Guards must be named locals: an unnamed one would pop at once.
// Nested guards are destroyed in reverse order, so each removes its own segment.
struct PathGuard {
    ReadContext& ctx;
    PathGuard(ReadContext& c, std::string segment) : ctx(c) {
        ctx.path.push_back(std::move(segment));
    }
    ~PathGuard() { ctx.path.pop_back(); }
};

// The variable exists so that its initialiser runs with the program's static objects, before
// anyone has to call it. The order against statics of other source files is not fixed, so the
// registries used here must already work at that time.
bool registered = [] {
    Resources::RegisterLoader<AnimatorController>(
        {".json"},
        [](const std::filesystem::path& file,
           const std::string& path) -> std::shared_ptr<AnimatorController> {
            auto json = ReadJsonFile(file);
            if (!json) return nullptr;
            return AnimatorController::FromJson(*json, file.string(), path);
        });
    Resources::RegisterLoader<AnimationClip>(
        {".json"},
        [](const std::filesystem::path& file,
           const std::string& path) -> std::shared_ptr<AnimationClip> {
            auto json = ReadJsonFile(file);
            if (!json) return nullptr;
            ReadContext ctx;
            ctx.file = file.string();
            // The part after the last slash is passed on as the name: "anim/hero/run" gives "run",
            // and a path without a slash is used whole.
            const auto slash = path.find_last_of('/');
            return AnimationClip::FromJson(
                *json, ctx, slash == std::string::npos ? path : path.substr(slash + 1));
        });
    // The content check loads controllers (they have states) and clips the game's way.
    RegisterContentKind("Animation", [](const std::string& path, const Json& json) {
        // Both kinds are .json, so the content decides: a top-level "states" key means a
        // controller, and anything else, a non-object included, is tried as a clip. The loaded
        // object is dropped, since the load is done for what it reports.
        if (json.is_object() && json.contains("states"))
            Resources::Load<AnimatorController>(path);
        else
            Resources::Load<AnimationClip>(path);
    });
    return true;
}();

// Finds one field of a visited object by name and keeps its address and operations. The first
// match wins, and ptr stays null when no field has that name. The address points into the visited
// object, so it is good only while that object lives. Use a new probe for each name.
struct FieldProbe : FieldVisitor {
    explicit FieldProbe(std::string n) : name(std::move(n)) {}
    void Visit(const char* n, void* field, const FieldOps& o) override {
        if (!ptr && name == n) ptr = field, ops = &o;
    }
    std::string name;
    void* ptr = nullptr;
    const FieldOps* ops = nullptr;
};

// Answers null for a missing key and for a value that is not a string, so callers need one test
// for both. The pointer leads into the document itself and lasts as long as that is alive and
// unchanged. The key is checked first because reading an absent key of a const object is not
// allowed.
const std::string* StringAt(const Json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string()) return nullptr;
    return j[key].get_ptr<const std::string*>();
}

// An absent key counts as success and leaves `out` alone, so whatever default the caller put there
// stands. A value of the wrong type is reported and gives false, also without touching `out`.
// Whole numbers are accepted: 2 reads as 2.0.
bool ReadFloat(const Json& j, const char* key, float& out, ReadContext& ctx) {
    if (!j.contains(key)) return true;
    PathGuard g(ctx, key);
    if (!j[key].is_number()) {
        ctx.Error("expected a number");
        return false;
    }
    out = j[key].get<float>();
    return true;
}

// Keeps the same contract as ReadFloat. Numbers are not taken for flags, so 0 or 1 is an error
// here.
bool ReadBool(const Json& j, const char* key, bool& out, ReadContext& ctx) {
    if (!j.contains(key)) return true;
    PathGuard g(ctx, key);
    if (!j[key].is_boolean()) {
        ctx.Error("expected true or false");
        return false;
    }
    out = j[key].get<bool>();
    return true;
}

// Reports keys outside the known list, which catches misspelt optional ones that would otherwise
// silently keep their defaults. It does not stop the load. `j` must be an object, as array
// elements have no key to ask for; the callers make sure of that first.
void CheckKeys(const Json& j, ReadContext& ctx, std::initializer_list<const char*> known) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find_if(known.begin(), known.end(),
                         [&](const char* k) { return it.key() == k; }) != known.end())
            continue;
        PathGuard g(ctx, it.key());
        ctx.Error("unknown key");
    }
}

}  // namespace

// Worked out from the path at each call: "anim/hero" gives "hero".
std::string AnimatorController::name() const {
    const auto slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

// The result is the position in states_, the number transitions store as their destination, or -1
// for an unknown name. Names must match exactly, case included.
int AnimatorController::FindState(std::string_view name) const {
    auto it = stateIndex_.find(std::string(name));
    return it == stateIndex_.end() ? -1 : it->second;
}

// Gives the position in parameters_, which conditions, blends and speed parameters store instead
// of the name, or -1. Callers must test for -1 before indexing.
int AnimatorController::FindParameter(std::string_view name) const {
    auto it = parameterIndex_.find(std::string(name));
    return it == parameterIndex_.end() ? -1 : it->second;
}

// A plain scan in list order. FromJson refuses a second clip of the same name, so there is at most
// one match; null means none.
std::shared_ptr<AnimationClip> AnimatorController::FindClip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name() == name) return c;
    return nullptr;
}

// `file` only labels the errors, while `path` is stored and is what name() derives from. A
// non-null result may still lack entries that were refused, so success does not mean the document
// had no errors.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j,
                                                                 const std::string& file,
                                                                 const std::string& path) {
    ReadContext ctx;
    ctx.file = file;
    if (!j.is_object()) {
        ctx.Error("an animation controller is an object");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    c->path_ = path;
    CheckKeys(j, ctx, {"parameters", "clips", "states", "anyState", "defaultState"});

    // Parameters.
    if (j.contains("parameters")) {
        PathGuard g(ctx, "parameters");
        const Json& list = j["parameters"];
        // The is_array test belongs in the loop condition because an object also has a size but
        // cannot be indexed by number. Such a value skips the loop and is reported after it.
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            PathGuard gi(ctx, std::to_string(i));
            const Json& p = list[i];
            const std::string* name = p.is_object() ? StringAt(p, "name") : nullptr;
            const std::string* type = p.is_object() ? StringAt(p, "type") : nullptr;
            if (!name || name->empty() || !type) {
                ctx.Error("a parameter needs a \"name\" and a \"type\"");
                continue;
            }
            // The first declaration stays, so a repeated name can neither change the type nor
            // shift the index that later references resolve to.
            if (c->parameterIndex_.count(*name)) {
                ctx.Error("parameter \"" + *name + "\" is declared twice");
                continue;
            }
            AnimatorParameter param;
            param.name = *name;
            if (*type == "float")
                param.type = ParameterType::Float;
            else if (*type == "int")
                param.type = ParameterType::Int;
            else if (*type == "bool")
                param.type = ParameterType::Bool;
            else if (*type == "trigger")
                param.type = ParameterType::Trigger;
            else {
                PathGuard gt(ctx, "type");
                ctx.Error("unknown parameter type \"" + *type + "\" (float, int, bool, trigger)");
                continue;
            }
            // A default that does not fit is reported, but the parameter stays with its type's
            // built-in default, so conditions naming it still resolve. A float takes 1 as well as
            // 1.5, an int refuses 1.5, and a trigger has no default, so giving it one ends in the
            // error.
            if (p.contains("default")) {
                PathGuard gd(ctx, "default");
                const Json& d = p["default"];
                if (param.type == ParameterType::Float && d.is_number())
                    param.defaultFloat = d.get<float>();
                else if (param.type == ParameterType::Int && d.is_number_integer())
                    param.defaultInt = d.get<int>();
                else if (param.type == ParameterType::Bool && d.is_boolean())
                    param.defaultBool = d.get<bool>();
                else
                    ctx.Error("default does not fit the parameter's type");
            }
            // The size before the push is the index the parameter is about to get: the third
            // accepted one is stored as 2. Map and vector must grow together, and the name has to
            // be read before `param` is moved away.
            c->parameterIndex_[param.name] = static_cast<int>(c->parameters_.size());
            c->parameters_.push_back(std::move(param));
        }
        if (!list.is_array()) ctx.Error("expected a list");
    }

    // Clips: inline, paths of clip resources, or {"source": "<model>#<clip>", ...} (a
    // copy of that clip under its own name, loop and added events).
    if (j.contains("clips")) {
        PathGuard g(ctx, "clips");
        const Json& list = j["clips"];
        if (!list.is_array()) ctx.Error("expected a list");
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            PathGuard gi(ctx, std::to_string(i));
            std::shared_ptr<AnimationClip> clip;
            // The '#' tells the two string forms apart: "hero#run" names a clip inside a model,
            // "anim/run" a clip resource of its own.
            if (list[i].is_string() && list[i].get<std::string>().find('#') != std::string::npos) {
                std::string error;
                clip = LoadEmbeddedClip(list[i].get<std::string>(), error);
                if (!clip) ctx.Error("clip \"" + list[i].get<std::string>() + "\": " + error);
            } else if (list[i].is_string()) {
                clip = Resources::Load<AnimationClip>(list[i].get<std::string>());
                if (!clip)
                    ctx.Error("clip resource \"" + list[i].get<std::string>() +
                              "\" cannot be loaded");
            } else if (list[i].is_object() && list[i].contains("source")) {
                const Json& src = list[i]["source"];
                std::string error;
                std::shared_ptr<AnimationClip> base =
                    src.is_string() ? LoadEmbeddedClip(src.get<std::string>(), error) : nullptr;
                if (!base) {
                    PathGuard gs(ctx, "source");
                    ctx.Error(src.is_string() ? "clip \"" + src.get<std::string>() + "\": " + error
                                              : "expected \"<model>#<clip>\"");
                } else {
                    // "source" is used up here, and the document is const, so it is removed from a
                    // copy. FromJson gets the base clip as a raw pointer; `base` keeps it alive
                    // until the call has returned.
                    Json rest = list[i];
                    rest.erase("source");
                    clip = AnimationClip::FromJson(rest, ctx, base->name(), base.get());
                }
            } else {
                // The name handed over comes from the position in the list: the third entry gets
                // "clip2".
                clip = AnimationClip::FromJson(list[i], ctx, "clip" + std::to_string(i));
            }
            if (!clip) continue;
            // States refer to clips by name alone, so a second clip with the same name could never
            // be reached. The earlier entry stays, whichever form either was written in.
            if (c->FindClip(clip->name())) {
                ctx.Error("clip \"" + clip->name() + "\" is listed twice");
                continue;
            }
            c->clips_.push_back(std::move(clip));
        }
    }

    // States: names first, so transitions can point forward.
    const Json* states = j.contains("states") ? &j["states"] : nullptr;
    // Clearing the pointer lets the steps below treat a malformed list as no states at all.
    if (states && !states->is_array()) {
        PathGuard g(ctx, "states");
        ctx.Error("expected a list");
        states = nullptr;
    }
    // Runs parallel to states_: a refused entry goes into neither, so stateJson[n] is always the
    // source of states_[n]. With entries Idle, one without a name, and Run, Run becomes state 1
    // and stateJson[1] points at the third entry. The pointers lead into `j`, which outlives this
    // call's use of them.
    std::vector<const Json*> stateJson;
    for (size_t i = 0; states && i < states->size(); ++i) {
        PathGuard g(ctx, "states");
        PathGuard gi(ctx, std::to_string(i));
        const Json& s = (*states)[i];
        const std::string* name = s.is_object() ? StringAt(s, "name") : nullptr;
        if (!name || name->empty()) {
            ctx.Error("a state needs a \"name\"");
            continue;
        }
        if (c->stateIndex_.count(*name)) {
            ctx.Error("state \"" + *name + "\" is declared twice");
            continue;
        }
        c->stateIndex_[*name] = static_cast<int>(c->states_.size());
        AnimatorState st;
        st.name = *name;
        c->states_.push_back(std::move(st));
        stateJson.push_back(&s);
    }

    // Resolves a clip reference of a state or of a blend motion. The key must be present, which
    // both callers check; every failure is reported here, so they only have to test for null.
    auto findClip = [&](const Json& s, const char* key) -> std::shared_ptr<AnimationClip> {
        PathGuard g(ctx, key);
        if (!s[key].is_string()) {
            ctx.Error("expected a clip name");
            return nullptr;
        }
        auto clip = c->FindClip(s[key].get<std::string>());
        if (!clip) ctx.Error("no clip named \"" + s[key].get<std::string>() + "\"");
        return clip;
    };
    // Gives the index of a float parameter, or -1 after reporting a value that is not a string, an
    // unknown name or another type. The test for a negative index comes first, so parameters_ is
    // never indexed with -1.
    auto floatParam = [&](const Json& s, const char* key) -> int {
        PathGuard g(ctx, key);
        const int p = s[key].is_string() ? c->FindParameter(s[key].get<std::string>()) : -1;
        if (p < 0 || c->parameters_[p].type != ParameterType::Float) {
            ctx.Error("expected the name of a float parameter");
            return -1;
        }
        return p;
    };

    // Reads one transition completely or refuses it. On false, `out` may be half filled and must
    // be thrown away, as both callers do. It needs the parameters and every state name to be in
    // place, which is why it runs only in the second pass over the states.
    auto readTransition = [&](const Json& t, bool anyState, AnimatorTransition& out) -> bool {
        if (!t.is_object()) {
            ctx.Error("a transition is an object");
            return false;
        }
        CheckKeys(t, ctx,
                  {"to", "conditions", "hasExitTime", "exitTime", "duration", "offset",
                   "canTransitionToSelf"});
        const std::string* to = StringAt(t, "to");
        if (!to) {
            ctx.Error("a transition needs a destination \"to\"");
            return false;
        }
        // From a state, "Exit" is a reserved word and wins even over a state of that name. From
        // anyState it has no special meaning and is looked up like any other name.
        if (*to == "Exit" && !anyState) {
            out.destination = AnimatorTransition::kExit;
        } else {
            out.destination = c->FindState(*to);
            if (out.destination < 0) {
                PathGuard g(ctx, "to");
                ctx.Error("no state named \"" + *to + "\"");
                return false;
            }
        }
        // Each read stands to the left of `&& ok` so that it always runs and every wrong field is
        // reported in one go. With `ok` first, the reads after the first failure would be skipped.
        bool ok = ReadBool(t, "hasExitTime", out.hasExitTime, ctx);
        ok = ReadFloat(t, "exitTime", out.exitTime, ctx) && ok;
        ok = ReadFloat(t, "duration", out.duration, ctx) && ok;
        ok = ReadFloat(t, "offset", out.offset, ctx) && ok;
        ok = ReadBool(t, "canTransitionToSelf", out.canTransitionToSelf, ctx) && ok;
        if (!ok) return false;
        if (out.duration < 0.0f || out.exitTime < 0.0f || out.offset < 0.0f) {
            ctx.Error("duration, exitTime and offset cannot be negative");
            return false;
        }
        if (t.contains("conditions")) {
            PathGuard g(ctx, "conditions");
            const Json& list = t["conditions"];
            if (!list.is_array()) {
                ctx.Error("expected a list");
                return false;
            }
            for (size_t i = 0; i < list.size(); ++i) {
                PathGuard gi(ctx, std::to_string(i));
                const Json& cj = list[i];
                const std::string* pname = cj.is_object() ? StringAt(cj, "parameter") : nullptr;
                const std::string* mode = cj.is_object() ? StringAt(cj, "mode") : nullptr;
                const int p = pname ? c->FindParameter(*pname) : -1;
                if (p < 0 || !mode) {
                    // A transition missing a condition would fire on less than intended.
                    ctx.Error(pname ? "no parameter named \"" + *pname + "\"; transition dropped"
                                    : "a condition needs a \"parameter\" and a \"mode\"; "
                                      "transition dropped");
                    return false;
                }
                TransitionCondition cond;
                cond.parameter = p;
                const ParameterType type = c->parameters_[p].type;
                // Bools and triggers are tested as flags, with "if" and "ifNot"; floats and ints
                // are compared against a threshold.
                const bool flag = type == ParameterType::Bool || type == ParameterType::Trigger;
                if (*mode == "if")
                    cond.mode = ConditionMode::If;
                else if (*mode == "ifNot")
                    cond.mode = ConditionMode::IfNot;
                else if (*mode == "greater")
                    cond.mode = ConditionMode::Greater;
                else if (*mode == "less")
                    cond.mode = ConditionMode::Less;
                else if (*mode == "equals")
                    cond.mode = ConditionMode::Equals;
                else if (*mode == "notEqual")
                    cond.mode = ConditionMode::NotEqual;
                else {
                    ctx.Error("unknown condition mode \"" + *mode + "\"; transition dropped");
                    return false;
                }
                const bool flagMode =
                    cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
                // The mode must be of the parameter's kind. A bool with "greater" has flag true
                // and flagMode false, so it is refused; a float with "less" has both false and
                // passes. A trigger with "ifNot" agrees on both, so it needs the second test:
                // triggers accept "if" alone.
                if (flag != flagMode ||
                    (type == ParameterType::Trigger && cond.mode != ConditionMode::If)) {
                    ctx.Error("mode \"" + *mode + "\" does not fit parameter \"" + *pname +
                              "\"; transition dropped");
                    return false;
                }
                // Flag modes skip this, so a threshold given with them is ignored without a
                // message. Thresholds for int parameters are floats too, which hold whole numbers
                // exactly only up to 16777216.
                if (!flagMode) {
                    if (!cj.contains("threshold") || !cj["threshold"].is_number()) {
                        ctx.Error("a comparison needs a numeric \"threshold\"; transition dropped");
                        return false;
                    }
                    cond.threshold = cj["threshold"].get<float>();
                }
                out.conditions.push_back(cond);
            }
        }
        // An empty "conditions" list counts the same as a missing one. With no exit time either,
        // nothing would say when the transition may fire.
        if (out.conditions.empty() && !out.hasExitTime) {
            ctx.Error("a transition needs conditions or an exit time; transition dropped");
            return false;
        }
        return true;
    };

    // Second pass: every name a state can refer to is now known, including states listed after it.
    // No state is added any more, so the reference `st` stays valid. The error path uses the
    // state's name instead of its number, since refused entries make the two counts differ.
    for (size_t si = 0; si < stateJson.size(); ++si) {
        const Json& s = *stateJson[si];
        AnimatorState& st = c->states_[si];
        PathGuard g(ctx, "states");
        PathGuard gi(ctx, st.name);
        CheckKeys(
            s, ctx,
            {"name", "clip", "blend", "speed", "speedParameter", "behaviours", "transitions"});
        if (s.contains("clip")) st.clip = findClip(s, "clip");
        if (s.contains("blend")) {
            PathGuard gb(ctx, "blend");
            const Json& b = s["blend"];
            // Tests the clip that was found, not the key. If "clip" named nothing, st.clip is null
            // and the blend is still read.
            if (st.clip)
                ctx.Error("a state plays a clip or a blend, not both; blend ignored");
            else if (!b.is_object() || !b.contains("parameter") || !b.contains("motions") ||
                     !b["motions"].is_array())
                ctx.Error("a blend needs a \"parameter\" and a list of \"motions\"");
            else {
                st.blendParameter = floatParam(b, "parameter");
                PathGuard gm(ctx, "motions");
                for (size_t mi = 0; mi < b["motions"].size(); ++mi) {
                    PathGuard gmi(ctx, std::to_string(mi));
                    const Json& m = b["motions"][mi];
                    if (!m.is_object() || !m.contains("clip") || !m.contains("threshold") ||
                        !m["threshold"].is_number()) {
                        ctx.Error("a motion needs a \"clip\" and a numeric \"threshold\"");
                        continue;
                    }
                    if (auto clip = findClip(m, "clip"))
                        st.blend.push_back({clip, m["threshold"].get<float>()});
                }
                // Ascending order puts the motions on either side of a parameter value next to
                // each other: thresholds 6, 0, 2 become 0, 2, 6. Being stable, the sort keeps
                // equal thresholds in the order they were written.
                std::stable_sort(st.blend.begin(), st.blend.end(),
                                 [](const BlendMotion& x, const BlendMotion& y) {
                                     return x.threshold < y.threshold;
                                 });
                // Without a usable parameter nothing can choose between the motions, so only the
                // one with the lowest threshold stays; the sort has to come first for that. The
                // minimum matters for an empty list, where resizing to 1 would add a motion
                // without a clip.
                if (st.blendParameter < 0) st.blend.resize(std::min<size_t>(st.blend.size(), 1));
            }
        }
        // The result can be ignored: on a wrong type ReadFloat has reported it and left the
        // default speed.
        ReadFloat(s, "speed", st.speed, ctx);
        if (s.contains("speedParameter")) st.speedParameter = floatParam(s, "speedParameter");
        if (s.contains("behaviours")) {
            PathGuard gb(ctx, "behaviours");
            const Json& list = s["behaviours"];
            for (size_t bi = 0; list.is_array() && bi < list.size(); ++bi) {
                PathGuard gbi(ctx, std::to_string(bi));
                const std::string* type =
                    list[bi].is_object() ? StringAt(list[bi], "type") : nullptr;
                // A trial instance that shows which fields this type has and takes the values on
                // trial. It is not kept; the state stores just the type name and the accepted
                // JSON.
                auto probe = type ? StateBehaviourRegistry::Create(*type) : nullptr;
                if (!probe) {
                    ctx.Error(type ? "unknown state behaviour \"" + *type + "\""
                                   : "a behaviour needs a \"type\"");
                    continue;
                }
                // Checked once here and kept only where valid, so that every animator
                // reads them again without complaint.
                Json fields = Json::object();
                // Each key is looked up on the trial instance and its value read into it; the read
                // succeeding is the check. A field that fails is left out on its own, so the
                // behaviour is still added, with an empty object if none of its fields passed.
                for (auto it = list[bi].begin(); it != list[bi].end(); ++it) {
                    if (it.key() == "type") continue;
                    PathGuard gf(ctx, it.key());
                    FieldProbe field(it.key());
                    probe->Visit(field);
                    if (!field.ptr)
                        ctx.Error("unknown field");
                    else if (!field.ops->read(field.ptr, it.value(), ctx))
                        ctx.Error(std::string("expected ") + field.ops->kind);
                    else
                        fields[it.key()] = it.value();
                }
                st.behaviours.push_back({*type, std::move(fields)});
            }
            if (!list.is_array()) ctx.Error("expected a list");
        }
        if (s.contains("transitions")) {
            PathGuard gt(ctx, "transitions");
            const Json& list = s["transitions"];
            if (!list.is_array()) ctx.Error("expected a list");
            for (size_t ti = 0; list.is_array() && ti < list.size(); ++ti) {
                PathGuard gti(ctx, std::to_string(ti));
                // A new transition for each entry, so what a refused one left half filled cannot
                // leak into the next.
                AnimatorTransition t;
                if (readTransition(list[ti], false, t)) st.transitions.push_back(std::move(t));
            }
        }
    }

    // These follow the rules of a state's own transitions except for the meaning of "Exit". They
    // are kept on the controller, as they belong to no single state.
    if (j.contains("anyState")) {
        PathGuard g(ctx, "anyState");
        const Json& list = j["anyState"];
        if (!list.is_array()) ctx.Error("expected a list");
        for (size_t ti = 0; list.is_array() && ti < list.size(); ++ti) {
            PathGuard gti(ctx, std::to_string(ti));
            AnimatorTransition t;
            if (readTransition(list[ti], true, t)) c->anyState_.push_back(std::move(t));
        }
    }

    // Set before "defaultState" is looked at, so a missing, unknown or non-string value falls back
    // to the first accepted state, which need not be the first one listed.
    if (!c->states_.empty()) c->defaultState_ = 0;
    if (j.contains("defaultState")) {
        PathGuard g(ctx, "defaultState");
        const int d =
            j["defaultState"].is_string() ? c->FindState(j["defaultState"].get<std::string>()) : -1;
        if (d >= 0)
            c->defaultState_ = d;
        else
            ctx.Error("no such state; the first state is the default");
    }
    // Also reached when every listed state was refused. The controller is returned all the same,
    // so users of it must not take for granted that state 0 exists.
    if (c->states_.empty()) ctx.Error("the controller has no states");
    return c;
}

}  // namespace engine
