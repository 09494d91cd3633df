#pragma once
// Screen adaptation and small display helpers.
#include <memory>
#include <string>

#include "engine/ui/image.h"
#include "src/ui/effect_widget.h"

namespace game {

// Lowers the top edge of its rectangle below a phone's notch on its first frame.
class SafeArea : public engine::Behaviour {
    RAILSHOT_COMPONENT(SafeArea, engine::Behaviour)
  public:
    // The safe area's height in pixels; below 0: the whole screen (desktop).
    static inline float safeAreaHeight = -1.0f;
    void Start() override;
};

// Fits an orthographic UI camera (on the object, else the main one) to a minimum size.
class CanvasScalerAdjust : public engine::Behaviour {
    RAILSHOT_COMPONENT(CanvasScalerAdjust, engine::Behaviour)
  public:
    float Scale = 1.0f;
    float MinWidth = 10.8f;   // world units
    float MinHeight = 19.2f;  // world units
    void Awake() override;
    void Visit(engine::FieldVisitor& v) override;
};

// Scrolls a raw image's texture coordinates (moving backgrounds).
class RawImageMove : public engine::Behaviour {
    RAILSHOT_COMPONENT(RawImageMove, engine::Behaviour)
  public:
    bool NeedSelfAdaption = false;
    bool NeedMoveUV = true;
    float VerticalSpeed = 5.0f;
    float HorizontalSpeed = 0.0f;
    float width = 1.0f, heigth = 1.0f;
    void Start() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    bool first_ = true;
};

// Textures by name under the UI texture folders, as whole-picture sprites.
class UGUITexture {
  public:
    static std::shared_ptr<engine::Sprite> Getexture(const std::string& name);
    static std::shared_ptr<engine::Sprite> GetFlagTexture(const std::string& name);
    static std::shared_ptr<engine::Sprite> GetLineTexture(const std::string& name);
    static std::shared_ptr<engine::Sprite> GetPenTexture(const std::string& name);
};

// A blocking overlay that fades in and out on real time (no game code shows it).
class WaittingDialog : public engine::Behaviour {
    RAILSHOT_COMPONENT(WaittingDialog, engine::Behaviour)
  public:
    static WaittingDialog* instance() { return sInstance.Get(); }
    engine::Ref<engine::CanvasGroup> mCanvasGroup;
    static void Show();
    static void Hide();
    void Awake() override;
    void OnDestroy() override;

  private:
    void Fade(float to, bool destroyAfter);
    static inline engine::Ref<WaittingDialog> sInstance;
};

// A panel that keeps a 2D element over a 3D object, on the physics step.
class UGUIHUD : public EffectWidget {
    RAILSHOT_COMPONENT(UGUIHUD, EffectWidget)
  public:
    engine::Ref<engine::Transform> Tager;
    engine::Ref<engine::Transform> Rect_HUDUI;
    engine::Ref<engine::Transform> sCanvas;
    engine::Vector2 ObjPos{0.0f};
    // Half the extent that must stay on the canvas (0: may leave it), so an element over
    // a target near the edge is pushed in rather than cut.
    engine::Vector2 v2_KeepInside{0.0f};
    void SuperOnAwake() override;
    void SuperOnStart() override {}
    void UpdatePoint();
    void FixedUpdate() override { UpdatePoint(); }
};

}  // namespace game
