/*
 * Builds animation clips from JSON and keeps each clip's events in time order. FromJson copies a
 * base clip if it is given one, then has ReadCurve and ReadEvent turn the lists into tracks and
 * events, settles the length, and only then passes the events to AddEvent, which clamps against
 * that length. Errors go to the ReadContext, whose path PathGuard keeps in step with the nesting,
 * and a bad piece is left out while the rest is still read. Clips held inside other resources come
 * through one process-wide source function that must be registered first.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {

// Floor for the length FromJson gives a clip. A clip whose only key is at 0 would otherwise have
// length 0, and the animator divides event times by the length.
constexpr float kMinLength = 1.0f / 60.0f;

// Holds one segment of the JSON path for the length of a scope. The destructor pops it, so early
// returns restore the path too; guards must nest like the JSON, for example curves, 2, keys, 0.
struct PathGuard {
    ReadContext& ctx;
    PathGuard(ReadContext& c, std::string segment) : ctx(c) {
        ctx.path.push_back(std::move(segment));
    }
    ~PathGuard() { ctx.path.pop_back(); }
};

// Both spellings share one numbering, so "y" and "g" are channel 1. Anything but a single known
// letter, an empty segment included, gives -1.
int ChannelOf(const std::string& s) {
    static const std::string xyzw = "xyzw", rgba = "rgba";
    if (s.size() != 1) return -1;
    if (auto i = xyzw.find(s[0]); i != std::string::npos) return static_cast<int>(i);
    if (auto i = rgba.find(s[0]); i != std::string::npos) return static_cast<int>(i);
    return -1;
}

// A property name as one track template per channel. `channels`: values per key
// (0: a scalar, or a list of any length for a whole component field).
bool ParseProperty(const std::string& name, std::vector<ClipTrack>& out, int& channels) {
    // Split at every dot, keeping empty pieces: "localPosition." becomes "localPosition" and an
    // empty part, which ChannelOf then refuses.
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t dot = name.find('.', start);
        parts.push_back(name.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // A transform property that covers `count` consecutive TrackProperty values from `first`.
    // Channels are reached by adding to `first`, so reordering the enum breaks this table.
    struct Group {
        const char* name;
        TrackProperty first;
        int count;
    };
    static const Group groups[] = {
        {"localPosition", TrackProperty::PositionX, 3},
        {"localEulerAngles", TrackProperty::EulerX, 3},
        {"localRotation", TrackProperty::EulerX, 3},
        {"localScale", TrackProperty::ScaleX, 3},
        {"localQuaternion", TrackProperty::QuatX, 4},
        {"anchoredPosition", TrackProperty::AnchoredX, 2},
        {"sizeDelta", TrackProperty::SizeX, 2},
    };
    for (const Group& g : groups) {
        // These names win over component fields: once the first part matches, a bad channel fails
        // the whole property instead of falling through to the field case below.
        if (parts[0] != g.name) continue;
        if (parts.size() == 1) {
            for (int i = 0; i < g.count; ++i) {
                ClipTrack t;
                t.property = static_cast<TrackProperty>(static_cast<int>(g.first) + i);
                out.push_back(std::move(t));
            }
            channels = g.count;
            return true;
        }
        // The count check refuses channels the property lacks: "anchoredPosition.z" gives channel
        // 2 of a group of 2. More than two parts give -1.
        const int c = parts.size() == 2 ? ChannelOf(parts[1]) : -1;
        if (c < 0 || c >= g.count) return false;
        ClipTrack t;
        t.property = static_cast<TrackProperty>(static_cast<int>(g.first) + c);
        out.push_back(std::move(t));
        channels = 1;
        return true;
    }
    if (parts.size() == 1 && parts[0] == "active") {
        ClipTrack t;
        t.property = TrackProperty::Active;
        out.push_back(std::move(t));
        channels = 1;
        return true;
    }
    // What remains is read as component, field and optional channel: "Light.color.g" gives type
    // "Light", field "color", channel 1. Whether such a component or field exists is not checked
    // here.
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty() || parts[1].empty()) return false;
    ClipTrack t;
    t.property = TrackProperty::Field;
    t.componentType = parts[0];
    t.field = parts[1];
    if (parts.size() == 3) {
        t.channel = ChannelOf(parts[2]);
        if (t.channel < 0) return false;
        channels = 1;
    } else {
        // The number of values is not known from the name alone; ReadCurve takes it from the first
        // key and splits the track if needed.
        channels = 0;
    }
    out.push_back(std::move(t));
    return true;
}

// Accepts bools as 1 and 0, so "active" and bool fields can be keyed with true and false.
bool ReadNumber(const Json& j, float& out) {
    if (j.is_number()) {
        out = j.get<float>();
        return true;
    }
    if (j.is_boolean()) {
        out = j.get<bool>() ? 1.0f : 0.0f;
        return true;
    }
    return false;
}

// One key as written, before ReadCurve splits it into channels: `values` has an entry per channel,
// and `slopes` tells given slopes from the zero defaults.
struct RawKey {
    float time = 0;
    std::vector<float> values;
    float in = 0, out = 0;
    bool slopes = false;
};

// Finds the parts of either key form first, then checks them in one place. On false the error has
// been reported and `key` may be half filled, so the caller must drop it.
bool ReadKey(const Json& k, RawKey& key, ReadContext& ctx) {
    const Json* time = nullptr;
    const Json* value = nullptr;
    const Json* in = nullptr;
    const Json* out = nullptr;
    // An array of three is refused, since a lone slope there would not say which side it belongs
    // to.
    if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
        time = &k[0];
        value = &k[1];
        if (k.size() == 4) in = &k[2], out = &k[3];
    } else if (k.is_object() && k.contains("time") && k.contains("value")) {
        time = &k["time"];
        value = &k["value"];
        if (k.contains("in")) in = &k["in"];
        if (k.contains("out")) out = &k["out"];
    } else {
        ctx.Error("a key is [time, value], [time, value, in, out] or {\"time\", \"value\"}");
        return false;
    }
    if (!time->is_number()) {
        ctx.Error("key time must be a number");
        return false;
    }
    key.time = time->get<float>();
    if (value->is_array()) {
        for (const auto& v : *value) {
            float f = 0;
            if (!ReadNumber(v, f)) {
                ctx.Error("key values must be numbers");
                return false;
            }
            key.values.push_back(f);
        }
    } else {
        float f = 0;
        if (!ReadNumber(*value, f)) {
            ctx.Error("key value must be a number, a bool or a list of numbers");
            return false;
        }
        key.values.push_back(f);
    }
    // A slope is one number, so it fits only a key with one value. With only "in" given the
    // outgoing slope copies it; with only "out" given the incoming slope is 0.
    if (in || out) {
        if (key.values.size() != 1 || (in && !in->is_number()) || (out && !out->is_number())) {
            ctx.Error("slopes are numbers, on scalar keys only");
            return false;
        }
        key.in = in ? in->get<float>() : 0.0f;
        key.out = out ? out->get<float>() : key.in;
        key.slopes = true;
    }
    return true;
}

// Reads one curve and adds a track per channel. Tracks reach the clip only in the last loop, after
// every check, so a refused curve leaves the clip as it was.
void ReadCurve(const Json& c, ReadContext& ctx, AnimationClip& clip) {
    if (!c.is_object()) {
        ctx.Error("a curve is an object");
        return;
    }
    std::string path;
    if (c.contains("path")) {
        PathGuard g(ctx, "path");
        if (!c["path"].is_string()) return ctx.Error("expected a string");
        path = c["path"].get<std::string>();
    }
    if (!c.contains("property") || !c["property"].is_string()) {
        PathGuard g(ctx, "property");
        return ctx.Error("missing or not a string");
    }
    const std::string property = c["property"].get<std::string>();
    std::vector<ClipTrack> tracks;
    int channels = 0;
    if (!ParseProperty(property, tracks, channels)) {
        PathGuard g(ctx, "property");
        return ctx.Error("unknown property \"" + property + "\"");
    }
    CurveInterpolation interp = CurveInterpolation::Linear;
    // A bad interpolation is reported but does not drop the curve: ParseInterpolation leaves
    // `interp` alone on failure, so it stays linear.
    if (c.contains("interp")) {
        PathGuard g(ctx, "interp");
        if (!ParseInterpolation(c["interp"], interp))
            ctx.Error("expected linear, smooth or constant");
    }
    // An on/off flag has no values in between, so it holds each key whatever "interp" says.
    // ParseProperty yields tracks of one kind, so looking at the first is enough.
    if (tracks[0].property == TrackProperty::Active) interp = CurveInterpolation::Constant;
    // Unlike the guards above, this one lives to the end of the function, so later errors are
    // placed under "keys".
    PathGuard keysGuard(ctx, "keys");
    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
        return ctx.Error("a curve needs a non-empty list of keys");
    std::vector<RawKey> raw;
    size_t arity = 0;
    bool slopes = false;
    for (size_t i = 0; i < c["keys"].size(); ++i) {
        PathGuard g(ctx, std::to_string(i));
        RawKey k;
        if (!ReadKey(c["keys"][i], k, ctx)) return;
        // The first key sets the number of values and the others must match it. A known property
        // also fixes that number: "localPosition" wants 3, so a key [0, 1] is refused.
        if (i == 0) arity = k.values.size();
        if (k.values.size() != arity || (channels > 0 && static_cast<int>(arity) != channels))
            return ctx.Error("every key of \"" + property + "\" needs " +
                             std::to_string(channels > 0 ? channels : static_cast<int>(arity)) +
                             " value(s)");
        // One key with slopes makes the whole curve use stated slopes. Keys without any then keep
        // 0 on both sides and are flat there.
        slopes = slopes || k.slopes;
        raw.push_back(std::move(k));
    }
    // Only a whole component field gets here. With one value per key the track keeps channel -1,
    // the scalar field itself; with three, the template is copied to channels 0, 1 and 2.
    if (channels == 0 && arity > 1) {
        // A whole vector or colour field: one track per channel.
        ClipTrack base = tracks[0];
        tracks.clear();
        for (size_t ch = 0; ch < arity && ch < 4; ++ch) {
            ClipTrack t = base;
            t.channel = static_cast<int>(ch);
            tracks.push_back(std::move(t));
        }
        if (arity > 4) return ctx.Error("at most 4 values per key");
    }
    // Each track takes its own column of the keys and shares their times. Keys [0, [0, 0, 0]] and
    // [0.25, [0, 0.1, 0]] on "localPosition" make three curves, the y one going from 0 to 0.1.
    // Slopes occur only with one value per key, so they never spread over several channels.
    for (size_t ch = 0; ch < tracks.size(); ++ch) {
        std::vector<Keyframe> keys;
        for (const RawKey& k : raw)
            keys.push_back({k.time, k.values[ch], k.in, k.out});
        tracks[ch].path = path;
        tracks[ch].curve = AnimationCurve(std::move(keys), interp, slopes);
        clip.AddTrack(std::move(tracks[ch]));
    }
}

// Only the function name is required; a missing time means the clip start. A bad name or time
// drops the event, while a bad parameter is reported and the event is kept without one.
bool ReadEvent(const Json& e, ReadContext& ctx, AnimationEvent& out) {
    if (!e.is_object() || !e.contains("function") || !e["function"].is_string() ||
        e["function"].get<std::string>().empty()) {
        ctx.Error("an event needs a \"function\" name");
        return false;
    }
    out.function = e["function"].get<std::string>();
    if (e.contains("time")) {
        if (!e["time"].is_number()) {
            PathGuard g(ctx, "time");
            ctx.Error("expected a number");
            return false;
        }
        out.time = e["time"].get<float>();
    }
    // The integer test must come before the general number test, which is true for integers too: 3
    // stays an int and 3.5 becomes a float. Null counts as no parameter.
    if (e.contains("parameter")) {
        const Json& p = e["parameter"];
        if (p.is_string())
            out.parameter = p.get<std::string>();
        else if (p.is_number_integer())
            out.parameter = p.get<int>();
        else if (p.is_number())
            out.parameter = p.get<float>();
        else if (!p.is_null()) {
            PathGuard g(ctx, "parameter");
            ctx.Error("expected text or a number");
        }
    }
    return true;
}

}  // namespace

std::string AnimationEvent::text() const {
    const std::string* s = std::get_if<std::string>(&parameter);
    return s ? *s : std::string();
}

std::string ClipTrack::Describe() const {
    // Indexed by TrackProperty, so the entries must follow the enum's order. The slot of Field is
    // there to keep the quaternion names in place; fields are described in the branch below.
    static const char* names[] = {"localPosition.x",
                                  "localPosition.y",
                                  "localPosition.z",
                                  "localEulerAngles.x",
                                  "localEulerAngles.y",
                                  "localEulerAngles.z",
                                  "localScale.x",
                                  "localScale.y",
                                  "localScale.z",
                                  "anchoredPosition.x",
                                  "anchoredPosition.y",
                                  "sizeDelta.x",
                                  "sizeDelta.y",
                                  "active",
                                  "",
                                  "localQuaternion.x",
                                  "localQuaternion.y",
                                  "localQuaternion.z",
                                  "localQuaternion.w"};
    std::string prop;
    if (property == TrackProperty::Field) {
        prop = componentType + "." + field;
        if (channel >= 0) prop += std::string(".") + "xyzw"[channel];
    } else {
        prop = names[static_cast<int>(property)];
    }
    // The animated object itself shows as ".", as in ".:localScale.x".
    return (path.empty() ? std::string(".") : path) + ":" + prop;
}

namespace {
// A function-local static is built on first use, so a source can be registered from another file's
// static initialiser whatever the order.
EmbeddedClipSource& EmbeddedSource() {
    static EmbeddedClipSource source;
    return source;
}
}  // namespace

// There is one slot: a new source replaces the previous one, and an empty function unregisters it.
void SetEmbeddedClipSource(EmbeddedClipSource source) {
    EmbeddedSource() = std::move(source);
}

std::shared_ptr<AnimationClip> LoadEmbeddedClip(const std::string& name, std::string& error) {
    // Splits at the first '#', so any later one belongs to the clip name. Both sides must be
    // non-empty: "#walk" and "model#" are refused.
    const size_t hash = name.find('#');
    if (hash == std::string::npos || hash == 0 || hash + 1 == name.size()) {
        error = "\"" + name + "\" is not of the form \"<resource>#<clip>\"";
        return nullptr;
    }
    // Calling an empty std::function throws, so a missing source is turned into an ordinary error
    // here.
    if (!EmbeddedSource()) {
        error = "nothing provides clips inside resources";
        return nullptr;
    }
    return EmbeddedSource()(name.substr(0, hash), name.substr(hash + 1), error);
}

void AnimationClip::AddTrack(ClipTrack track) {
    tracks_.push_back(std::move(track));
}

// Clamps against the present length, so the length has to be final before events are added.
// Inserting moves the elements of `events_`, so references into events() do not survive the call.
uint64_t AnimationClip::AddEvent(AnimationEvent event) {
    if (event.time < 0.0f || event.time > length_) {
        Log::Warning(
            "animation event \"{}\" at {} s lies outside clip \"{}\" (0 to {} s); kept at the edge",
            event.function, event.time, name_, length_);
        event.time = std::clamp(event.time, 0.0f, length_);
    }
    // Overwrites whatever id the event carried. Ids rise from 1 and are not reused within a clip,
    // but two clips can both have an event 1.
    const uint64_t id = nextEventId_++;
    event.id = id;
    // upper_bound gives the place after events of equal time, which keeps them in the order they
    // were added. The animator stops its scan at the first late event and depends on this sorting.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
    return id;
}

// remove_if keeps the order of the remaining events, so the list stays sorted by time.
int AnimationClip::RemoveEvents(const std::function<bool(const AnimationEvent&)>& match) {
    const auto before = events_.size();
    events_.erase(std::remove_if(events_.begin(), events_.end(), match), events_.end());
    return static_cast<int>(before - events_.size());
}

// Events with a number or no parameter never match, not even when `text` is empty.
int AnimationClip::RemoveEventsWithParameter(const std::string& text) {
    return RemoveEvents([&](const AnimationEvent& e) {
        const std::string* s = std::get_if<std::string>(&e.parameter);
        return s && *s == text;
    });
}

// A plain scan, because the list is sorted by time and not by id.
bool AnimationClip::HasEvent(uint64_t id) const {
    for (const auto& e : events_)
        if (e.id == id) return true;
    return false;
}

// Returns null only when `j` is not an object; other errors are reported and a clip still comes
// back.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, ReadContext& ctx,
                                                       const std::string& fallbackName,
                                                       const AnimationClip* base) {
    if (!j.is_object()) {
        ctx.Error("a clip is an object");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name_ = fallbackName;
    // Copied by value, so the base stays untouched. Curves in `j` are appended to these tracks and
    // do not replace one on the same property. The base's name is not taken over.
    if (base) {
        clip->tracks_ = base->tracks_;
        clip->loop_ = base->loop_;
    }
    if (j.contains("name")) {
        PathGuard g(ctx, "name");
        if (j["name"].is_string() && !j["name"].get<std::string>().empty())
            clip->name_ = j["name"].get<std::string>();
        else
            ctx.Error("expected a non-empty string");
    }
    if (j.contains("loop")) {
        PathGuard g(ctx, "loop");
        if (j["loop"].is_boolean())
            clip->loop_ = j["loop"].get<bool>();
        else
            ctx.Error("expected true or false");
    }
    if (j.contains("curves")) {
        PathGuard g(ctx, "curves");
        if (!j["curves"].is_array()) {
            ctx.Error("expected a list");
        } else {
            for (size_t i = 0; i < j["curves"].size(); ++i) {
                PathGuard gi(ctx, std::to_string(i));
                ReadCurve(j["curves"][i], ctx, *clip);
            }
        }
    }
    // Events wait in a local list because AddEvent needs the final length, which depends on them.
    // The base's come first, so at equal times they stay ahead of those in `j`.
    std::vector<AnimationEvent> events;
    if (base) events = base->events_;
    if (j.contains("events")) {
        PathGuard g(ctx, "events");
        if (!j["events"].is_array()) {
            ctx.Error("expected a list");
        } else {
            for (size_t i = 0; i < j["events"].size(); ++i) {
                PathGuard gi(ctx, std::to_string(i));
                AnimationEvent e;
                if (ReadEvent(j["events"][i], ctx, e)) events.push_back(std::move(e));
            }
        }
    }
    // Without a stated length the clip ends at its last key or event.
    float derived = base ? base->length_ : 0.0f;
    // With keys up to 0.25 and an event at 0.4 the length becomes 0.4. With a base of 1 s the same
    // data leaves it at 1 s.
    for (const auto& t : clip->tracks_)
        derived = std::max(derived, t.curve.lastTime());
    for (const auto& e : events)
        derived = std::max(derived, e.time);
    clip->length_ = derived;
    // A stated length wins even when it is shorter than the last key or the base; a refused one
    // leaves the derived length in force.
    if (j.contains("length")) {
        PathGuard g(ctx, "length");
        if (j["length"].is_number() && j["length"].get<float>() > 0.0f)
            clip->length_ = j["length"].get<float>();
        else
            ctx.Error("expected a positive number of seconds");
    }
    clip->length_ = std::max(clip->length_, kMinLength);
    // Clamping here reports the stray event with its JSON path. AddEvent then finds the time in
    // range and does not log a second warning.
    for (auto& e : events) {
        if (e.time < 0.0f || e.time > clip->length_) {
            ctx.Error("event \"" + e.function + "\" at " + std::to_string(e.time) +
                      " s lies outside the clip; kept at the edge");
            e.time = std::clamp(e.time, 0.0f, clip->length_);
        }
        clip->AddEvent(std::move(e));
    }
    return clip;
}

}  // namespace engine
