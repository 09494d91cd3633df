#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RAILSHOT_REGISTER_SYSTEM(UISystem, 800);

UISystem::UISystem(Engine& engine) : engine_(engine), events_(*this) {}
UISystem::~UISystem() = default;

UISystem* UISystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<UISystem>() : nullptr;
}

void UISystem::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) return;
    canvases_.push_back(c);
    sequence_.push_back(nextSequence_++);
}

void UISystem::RemoveCanvas(Canvas* c) {
    for (size_t i = 0; i < canvases_.size(); ++i)
        if (canvases_[i] == c) {
            canvases_.erase(canvases_.begin() + static_cast<long>(i));
            sequence_.erase(sequence_.begin() + static_cast<long>(i));
            layers_.clear();
            return;
        }
}

void UISystem::LayoutTree(Transform* t, size_t layer, std::vector<Layer>& out, UIRect clip,
                          bool clipped) {
    GameObject* g = t->gameObject();
    if (!g->activeInHierarchy()) return;
    RectTransformUtil::Sync(t);
    // A nested canvas that sorts on its own starts a new layer.
    for (auto* c : g->GetComponents<Canvas>()) {
        if (!c->enabled() || c->isRootCanvas() || !c->overrideSorting) continue;
        const int sequence = out[layer].sequence;
        out.push_back(Layer{c, c->sortingOrder, sequence, {}});
        layer = out.size() - 1;
        break;
    }
    for (auto* m : g->GetComponents<RectMask2D>())
        if (m->enabled()) {
            const UIRect r = RectTransformUtil::ScreenRect(t);
            clip = clipped ? clip.Intersect(r) : r;
            clipped = true;
        }
    for (auto* f : g->GetComponents<ContentSizeFitter>())
        if (f->enabled()) f->Fit();
    for (auto* lg : g->GetComponents<LayoutGroup>())
        if (lg->enabled()) lg->SetLayout();
    for (auto* gr : g->GetComponents<Graphic>())
        if (gr->enabled()) {
            Layer& l = out[layer];
            l.items.push_back(DrawItem{gr, clip, clipped, static_cast<int>(l.items.size())});
        }
    // Children may be added by layout hooks; walk a snapshot.
    std::vector<Transform*> children = t->Children();
    for (Transform* child : children)
        LayoutTree(child, layer, out, clip, clipped);
}

void UISystem::UpdateLayout() {
    std::vector<Layer> out;
    const Vector2 screen = Input::screenSize();
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        if (!Alive(c) || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        c->FitScreen(screen);
        out.push_back(Layer{c, c->sortingOrder, sequence_[i], {}});
        LayoutTree(c->transform(), out.size() - 1, out, {}, false);
    }
    std::stable_sort(out.begin(), out.end(), [](const Layer& a, const Layer& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.sequence < b.sequence;
    });
    layers_ = std::move(out);
}

bool UISystem::IsWorldSpace(const Layer& l) {
    return Alive(l.canvas) && l.canvas->rootCanvas()->renderMode == RenderMode::WorldSpace;
}

std::vector<RaycastResult> UISystem::Raycast(Vector2 p) const {
    std::vector<RaycastResult> hits;
    for (auto l = layers_.rbegin(); l != layers_.rend(); ++l) {
        if (IsWorldSpace(*l)) continue;
        for (auto it = l->items.rbegin(); it != l->items.rend(); ++it) {
            Graphic* g = it->graphic;
            if (!Alive(g) || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
            if (it->clipped && !it->clip.Contains(p)) continue;
            if (!g->Raycast(p)) continue;
            if (!CanvasGroup::AllowsRaycasts(g->gameObject())) continue;
            hits.push_back(RaycastResult{g->gameObject(), l->sortingOrder, it->depth, p});
        }
    }
    return hits;
}

void UISystem::OnFrameStart() {
    if (!painting_)
        if (RenderSystem* r = RenderSystem::Current()) {
            r->AddUiLayer(this);
            painting_ = true;
        }
    UpdateLayout();
    events_.Process();
}

void UISystem::OnAfterLateUpdate() {
    UpdateLayout();
}

void UISystem::OnSceneUnloading(Scene&) {
    layers_.clear();
}

void UISystem::OnShutdown() {
    if (painting_)
        if (RenderSystem* r = RenderSystem::Current()) r->RemoveUiLayer(this);
    painting_ = false;
    layers_.clear();
    canvases_.clear();
    sequence_.clear();
    events_.Reset();
}

}  // namespace engine
