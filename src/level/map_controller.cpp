/*
 * Gathers a map's stops from its object tree, hands them out by index and swaps the scenery's
 * materials for those of another look. Awake fills the route only when it arrives empty, and Start
 * applies the theme if one is set by then. The look worn now is kept in applied_, so a later swap
 * starts from it and not from the look the map was made in.
 */
#include "src/level/map_controller.h"

#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "src/platform/orlo_utils.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(MapController)

void MapController::Awake() {
    if (lis_NodeData.empty()) UpdateModule();
}

void MapController::Start() {
    if (!s_Theme.empty()) ApplyTheme(s_Theme);
}

namespace {
constexpr std::array<std::string_view, 3> kLandThemes = {"field", "desert", "snow"};
constexpr std::string_view kMaterialDir = "Entities/Materials/map/";

bool IsLandTheme(std::string_view theme) {
    for (std::string_view t : kLandThemes)
        if (t == theme) return true;
    return false;
}
}  // namespace

void MapController::ApplyTheme(const std::string& theme) {
    const std::string from = applied_.empty() ? s_MapTheme : applied_;
    const std::string to = theme.empty() ? s_MapTheme : theme;
    s_Theme = theme;
    // A map made in "air" stops here, because its own look is not a land look.
    if (to == from || !IsLandTheme(s_MapTheme)) return;
    if (!IsLandTheme(to)) {
        engine::Log::Error("MapController \"{}\": no scenery look \"{}\"; keeping \"{}\"",
                           gameObject()->name(), to, from);
        return;
    }
    const std::string prefix = std::string(kMaterialDir) + from + "_";
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true))
        for (auto& m : r->materials) {
            // Matches only at position 0, so materials from elsewhere, or of another look, are
            // left alone.
            if (!m || m->source.rfind(prefix, 0) != 0) continue;
            // From "field" to "snow", "field_rock" gives the part "rock" and loads "snow_rock"; if
            // that does not load, the renderer keeps its present material.
            const std::string part = m->source.substr(prefix.size());
            if (auto swapped = engine::Resources::TryLoad<engine::Material>(
                    std::string(kMaterialDir) + to + "_" + part))
                m = swapped;
        }
    applied_ = to;
}

void MapController::UpdateModule() {
    lis_NodeData.clear();
    for (int i = 0;; ++i) {
        engine::GameObject* go =
            OrloUtils::FindGameObjectByNameInAllChildren(gameObject(), "node_" + std::to_string(i));
        if (!go) break;
        NodeData* node = go->GetComponent<NodeData>();
        if (!node) node = go->AddComponent<NodeData>();
        node->i_NodeIndex = i;
        // Cleared on each stop so that gathering again leaves no earlier last stop flagged.
        node->b_LastNode = false;
        node->UpdateModule();
        lis_NodeData.emplace_back(node);
    }
    if (!lis_NodeData.empty()) lis_NodeData.back()->b_LastNode = true;
    i_TargetCount = static_cast<int>(lis_NodeData.size());
}

NodeData* MapController::GetNodeData(int node) const {
    if (node < 0 || node >= static_cast<int>(lis_NodeData.size())) return nullptr;
    return lis_NodeData[static_cast<size_t>(node)].Get();
}

void MapController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("i_TargetCount", i_TargetCount)("lis_NodeData", lis_NodeData)("s_MapTheme", s_MapTheme)(
        "s_Theme", s_Theme);
}

}  // namespace game
