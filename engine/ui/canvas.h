#pragma once
// A canvas: the root of a tree of UI elements drawn over the cameras. Root canvases
// cover the screen: their world units are screen pixels (origin bottom-left) divided
// by the scale factor of a CanvasScaler on the same object. Canvases draw, and take
// pointer input, in increasing sort order (ties: scene order); a nested canvas with
// `overrideSorting` starts its own sort order, otherwise it belongs to its parent's.
//
// A root canvas in world space stands in the world instead (health bars over
// characters): its rectangle keeps its own size in UI units, its transform's scale
// gives metres per unit (0.01: 100 units a metre), and the cameras whose culling
// mask holds its layer draw it in their 3D pass, hidden by what stands in front.
// It takes no pointer input and its masks do not clip.
#include "engine/core/component.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };

class Canvas : public Behaviour {
    RAILSHOT_COMPONENT(Canvas, Behaviour)
  public:
    int sortingOrder = 0;
    bool overrideSorting = false;                            // nested canvases only
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;  // root canvases only
    // World space: turned to face each camera that draws it (billboard).
    bool faceCamera = false;

    // No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The canvas whose sort order this one draws with.
    Canvas* sortingCanvas();
    // UI units to screen pixels (root: the scaler's factor, 1 without a scaler or in
    // world space).
    float scaleFactor();
    // Size of the canvas rectangle in UI units (the screen divided by the scale).
    Vector2 size();

    // Fits a root canvas to the screen (the UI system does it every frame); one in
    // world space keeps the place and size its transform and rectangle give it.
    void FitScreen(Vector2 screenPixels);

    // The nearest enabled canvas at or above an object, or none.
    static Canvas* Of(const GameObject* g);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Visit(FieldVisitor& v) override;
};

// Scales a root canvas so a reference resolution fits the screen, matching its width
// (match 0), its height (1) or a blend (logarithmic, as usual for UI scalers).
enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler : public Behaviour {
    RAILSHOT_COMPONENT(CanvasScaler, Behaviour)
  public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};  // UI units
    float matchWidthOrHeight = 0.0f;                // 0 width .. 1 height
    float scaleFactor = 1.0f;                       // ConstantPixelSize only

    float ComputeScale(Vector2 screenPixels) const;
    void Visit(FieldVisitor& v) override;

  private:
    mutable Vector2 cachedScreen_{0.0f}, cachedReference_{0.0f};
    mutable float cachedMatch_ = 0.0f, cachedScale_ = 1.0f;
    mutable bool cached_ = false;
};

}  // namespace engine
