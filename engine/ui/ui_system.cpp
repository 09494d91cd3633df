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
            spareItems_.clear();
            return;
        }
}

UISystem::Layer& UISystem::OpenLayer(Canvas* c, int sortingOrder, int sequence) {
    Layer l{c, sortingOrder, sequence, {}};
    // Draw lists keep their storage from pass to pass.
    if (!spareItems_.empty()) {
        l.items = std::move(spareItems_.back());
        spareItems_.pop_back();
        l.items.clear();
    }
    layers_.push_back(std::move(l));
    return layers_.back();
}

void UISystem::LayoutTree(Transform* t, size_t layer, UIRect clip, bool clipped, Vector2 parentSize,
                          Vector2 parentPivot) {
    GameObject* g = t->gameObject();
    if (!g->activeInHierarchy()) return;
    RectTransformUtil::Sync(t, parentSize, parentPivot);
    // One look at each component's type says which kinds the node has; most nodes have
    // a transform and one graphic, and the rarer kinds are only looked for when present.
    // The answer is kept until the component list changes (a destroyed component leaves
    // it only at the end of the frame, and is skipped by the loops below meanwhile).
    enum : unsigned { kCanvas = 1, kMask = 2, kFitter = 4, kGroup = 8, kGraphic = 16 };
    const auto& components = g->components();
    RectData* rd = t->rect();
    unsigned kinds = 0;
    if (rd && rd->uiKindsCount == components.size() && !components.empty() &&
        rd->uiKindsFirst == components.data() && rd->uiKindsLast == components.back().get()) {
        kinds = rd->uiKinds;
    } else {
        for (const auto& c : components) {
            if (c->IsDestroyed()) continue;
            const TypeInfo& type = c->GetType();
            if (type.IsA(Graphic::StaticType()))
                kinds |= kGraphic;
            else if (type.IsA(Canvas::StaticType()))
                kinds |= kCanvas;
            else if (type.IsA(RectMask2D::StaticType()))
                kinds |= kMask;
            else if (type.IsA(ContentSizeFitter::StaticType()))
                kinds |= kFitter;
            else if (type.IsA(LayoutGroup::StaticType()))
                kinds |= kGroup;
        }
        if (rd) {
            rd->uiKinds = static_cast<uint8_t>(kinds);
            rd->uiKindsCount = components.size();
            rd->uiKindsFirst = components.data();
            rd->uiKindsLast = components.empty() ? nullptr : components.back().get();
        }
    }
    // A nested canvas that sorts on its own starts a new layer.
    if (kinds & kCanvas) {
        bool opened = false;
        g->ForEachComponent<Canvas>([&](Canvas& c) {
            if (opened || !c.enabled() || !c.overrideSorting || c.isRootCanvas()) return;
            const int sequence = layers_[layer].sequence;
            OpenLayer(&c, c.sortingOrder, sequence);
            layer = layers_.size() - 1;
            opened = true;
        });
    }
    if (kinds & kMask)
        g->ForEachComponent<RectMask2D>([&](RectMask2D& m) {
            if (!m.enabled()) return;
            const UIRect r = RectTransformUtil::ScreenRect(t);
            clip = clipped ? clip.Intersect(r) : r;
            clipped = true;
        });
    if (kinds & kFitter)
        g->ForEachComponent<ContentSizeFitter>([](ContentSizeFitter& f) {
            if (f.enabled()) f.Fit();
        });
    if (kinds & kGroup)
        g->ForEachComponent<LayoutGroup>([](LayoutGroup& lg) {
            if (lg.enabled()) lg.SetLayout();
        });
    if (kinds & kGraphic)
        g->ForEachComponent<Graphic>([&](Graphic& gr) {
            if (!gr.enabled()) return;
            Layer& l = layers_[layer];
            l.items.push_back(DrawItem{&gr, clip, clipped, static_cast<int>(l.items.size())});
        });
    // The children's parent rectangle, as the fitter and layout group left it.
    Vector2 size(0.0f), pivot(0.0f);
    if (const RectData* r = t->rect()) {
        size = parentSize * (r->anchorMax - r->anchorMin) + r->sizeDelta;
        pivot = r->pivot;
    }
    // By index: layout hooks may add children, which are laid out in the same pass.
    const auto& children = g->children();
    for (size_t i = 0; i < children.size(); ++i)
        LayoutTree(children[i]->transform(), layer, clip, clipped, size, pivot);
}

void UISystem::UpdateLayout() {
    // Last layer first, so that each layer takes back its own list (the one already grown
    // to its size) when the layers open again in the same order.
    for (auto l = layers_.rbegin(); l != layers_.rend(); ++l)
        spareItems_.push_back(std::move(l->items));
    layers_.clear();
    const Vector2 screen = Input::screenSize();
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        if (!Alive(c) || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        c->FitScreen(screen);
        OpenLayer(c, c->sortingOrder, sequence_[i]);
        const Transform* parent = c->transform()->parent();
        const bool rectParent = parent && parent->isRect();
        LayoutTree(c->transform(), layers_.size() - 1, {}, false,
                   rectParent ? RectTransformUtil::Size(parent) : Vector2(0.0f),
                   rectParent ? parent->rect()->pivot : Vector2(0.0f));
    }
    // Stable insertion sort: a handful of layers, and no scratch buffer.
    const auto before = [](const Layer& a, const Layer& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.sequence < b.sequence;
    };
    for (size_t i = 1; i < layers_.size(); ++i)
        for (size_t j = i; j > 0 && before(layers_[j], layers_[j - 1]); --j)
            std::swap(layers_[j], layers_[j - 1]);
}

bool UISystem::IsWorldSpace(const Layer& l) {
    return Alive(l.canvas) && l.canvas->rootCanvas()->renderMode == RenderMode::WorldSpace;
}

std::vector<RaycastResult> UISystem::Raycast(Vector2 p) const {
    std::vector<RaycastResult> hits;
    RaycastInto(p, hits);
    return hits;
}

void UISystem::RaycastInto(Vector2 p, std::vector<RaycastResult>& hits) const {
    hits.clear();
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
    spareItems_.clear();
}

void UISystem::OnShutdown() {
    if (painting_)
        if (RenderSystem* r = RenderSystem::Current()) r->RemoveUiLayer(this);
    painting_ = false;
    layers_.clear();
    spareItems_.clear();
    canvases_.clear();
    sequence_.clear();
    events_.Reset();
}

}  // namespace engine
