#pragma once
// The UI system (order 800): at every frame start it lays out the canvases (screen
// fit and scale, rectangle positions, layout groups), builds each canvas's draw list
// and runs the event system; after the late per-frame hooks it lays out again so the
// drawing sees the frame's final state.
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/render/ui_painter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;
class Graphic;
class Transform;

class UISystem final : public EngineSystem, public UiLayer {
  public:
    explicit UISystem(Engine& engine);
    ~UISystem() override;

    static UISystem* Current();

    struct DrawItem {
        Graphic* graphic = nullptr;
        UIRect clip;  // screen pixels
        bool clipped = false;
        int depth = 0;
    };
    // One sort order's worth of graphics, in drawing order.
    struct Layer {
        Canvas* canvas = nullptr;
        int sortingOrder = 0;
        int sequence = 0;  // ties by the order canvases were enabled
        std::vector<DrawItem> items;
    };

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    // Lays everything out now and rebuilds the draw lists.
    void UpdateLayout();
    // Layers bottom first (as last laid out).
    const std::vector<Layer>& layers() const { return layers_; }
    // Of a canvas standing in the world: drawn in the 3D pass, no pointer input.
    static bool IsWorldSpace(const Layer& layer);
    // Every element under a screen point, top first (on the last layout).
    std::vector<RaycastResult> Raycast(Vector2 screenPoint) const;
    // The same into a list the caller keeps (cleared first), so a frame makes none.
    void RaycastInto(Vector2 screenPoint, std::vector<RaycastResult>& hits) const;

    EventSystem& events() { return events_; }

    void OnFrameStart() override;
    void OnAfterLateUpdate() override;
    void OnSceneUnloading(Scene&) override;
    void OnShutdown() override;

    // Painted by the render system after the cameras, canvases in sort order.
    int uiSortOrder() const override { return 0; }
    void PaintUi(UiPainter& painter) override;
    void PaintWorldUi(std::vector<WorldUiPanel>& panels) override;

  private:
    void LayoutTree(Transform* t, size_t layer, UIRect clip, bool clipped, Vector2 parentSize,
                    Vector2 parentPivot);
    Layer& OpenLayer(Canvas* c, int sortingOrder, int sequence);

    Engine& engine_;
    EventSystem events_;
    std::vector<Canvas*> canvases_;
    std::vector<int> sequence_;
    int nextSequence_ = 0;
    std::vector<Layer> layers_;
    std::vector<std::vector<DrawItem>> spareItems_;
    bool painting_ = false;  // registered with the render system
};

}  // namespace engine
