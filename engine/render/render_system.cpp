#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace engine {

RAILSHOT_REGISTER_SYSTEM(RenderSystem, 900);

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveItem(std::vector<T*>& list, T* item) {
    std::erase(list, item);
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {}
RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::AddCamera(Camera* camera) {
    AddOnce(cameras_, camera);
}
void RenderSystem::RemoveCamera(Camera* camera) {
    RemoveItem(cameras_, camera);
}

void RenderSystem::OnRender() {}

void RenderSystem::OnShutdown() {
    cameras_.clear();
}

}  // namespace engine
