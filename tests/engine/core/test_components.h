/*
 * Recorder shows which lifecycle hooks ran and in what order; Holder carries data and references
 * for loading, copying and message tests. Visit names the fields the engine can reach, so a name
 * there must match the key used in prefab and scene data.
 */
#pragma once
// Small components the core tests build scenes from.
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace coretest {

// Appends "<name>:<hook>" to a shared journal for every lifecycle hook.
class Recorder : public engine::Behaviour {
    RAILSHOT_COMPONENT(Recorder, engine::Behaviour)
  public:
    // One journal serves all Recorders and outlives scenes, so a test clears it before it looks
    // for entries.
    static std::vector<std::string>& Journal();
    std::string tag = "r";
    int updates = 0;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Only tag is visited; updates is a plain counter for tests to read.
    void Visit(engine::FieldVisitor& v) override {
        Super::Visit(v);
        v("tag", tag);
    }

  private:
    void Note(const char* hook) { Journal().push_back(tag + ":" + hook); }
};

// Fields of several kinds and references within its prefab.
class Holder : public engine::Behaviour {
    RAILSHOT_COMPONENT(Holder, engine::Behaviour)
  public:
    // Tests rely on these defaults: a field that is absent or has a bad value in the data keeps
    // them, such as count 3 and speed 1.5.
    int count = 3;
    float speed = 1.5f;
    std::string label = "x";
    engine::Vector3 offset{0.0f};
    engine::Ref<engine::GameObject> target;
    engine::Ref<Holder> other;
    std::vector<engine::Ref<engine::Transform>> points;
    int pings = 0;
    std::string lastMessage;
    // Maps message names to methods that take no argument, a string, an int and a float.
    static void Messages(engine::MessageTable<Holder>& m) {
        m.Add("Ping", &Holder::Ping)
            .Add("Say", &Holder::Say)
            .Add("SetCount", &Holder::SetCount)
            .Add("SetSpeed", &Holder::SetSpeed);
    }
    void Ping() { ++pings; }
    void SetCount(int n) { count = n; }
    void SetSpeed(float s) { speed = s; }
    void Say(const std::string& s) { lastMessage = s; }
    // pings and lastMessage are left out, since they record what happened and are not set from
    // data.
    void Visit(engine::FieldVisitor& v) override {
        Super::Visit(v);
        v("count", count)("speed", speed)("label", label)("offset", offset)("target", target)(
            "other", other)("points", points);
    }
};

}  // namespace coretest
