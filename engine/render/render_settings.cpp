#include "engine/render/render_settings.h"

#include "engine/render/render_system.h"

namespace engine {

RAILSHOT_REGISTER_COMPONENT(RenderSettings);

LightingEnvironment RenderSettings::Current() {
    auto* rs = RenderSystem::Current();
    if (rs && !rs->settings().empty()) return rs->settings().front()->environment;
    return {};
}

void RenderSettings::Visit(FieldVisitor& v) {
    Super::Visit(v);
    environment.Visit(v);
}

void RenderSettings::OnEnable() {
    if (auto* rs = RenderSystem::Current()) rs->AddSettings(this);
}

void RenderSettings::OnDisable() {
    if (auto* rs = RenderSystem::Current()) rs->RemoveSettings(this);
}

}  // namespace engine
