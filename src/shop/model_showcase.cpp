/*
 * Builds a small private stage for showing a 3D model inside the interface. EnsureStage does the
 * work once, on whichever comes first of Awake, pivot() or Place: it makes the stage, pivot,
 * camera and texture, and starts the turning tween. The stage stands apart from the showcase's own
 * object, so OnDestroy has to take it down.
 */
#include "src/shop/model_showcase.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(ModelShowcase)

namespace {
// Each stage its own spot, so two showcases never see each other's models.
int sStageCount = 0;
}  // namespace

void ModelShowcase::Awake() {
    EnsureStage();
}

engine::Transform* ModelShowcase::pivot() {
    EnsureStage();
    return pivot_.Get();
}

void ModelShowcase::EnsureStage() {
    if (stage_) return;
    // The slot runs from 0 to 63 at 20 units each, so slot 3 stands at x = 60 and x never passes
    // 1260.
    const int n = sStageCount++ % 64;
    engine::GameObject* stage = engine::GameObject::Create("ShowcaseStage");
    stage->transform()->SetPosition({20.0f * static_cast<float>(n), -5000.0f, 0.0f});
    stage_.Reset(stage);
    engine::GameObject* pivot = engine::GameObject::Create("pivot");
    pivot->transform()->SetParent(stage->transform(), false);
    pivot_.Reset(pivot->transform());

    engine::GameObject* eye = engine::GameObject::Create("camera");
    eye->transform()->SetParent(stage->transform(), false);
    eye->transform()->SetLocalPosition({0.0f, f_Height, -f_Distance});
    // Aimed after the position is set, since the direction depends on where the camera stands;
    // with f_Height above 0 it looks down at the pivot.
    eye->transform()->LookAt(pivot->transform()->position());
    engine::Camera* cam = eye->AddComponent<engine::Camera>();
    // A bit mask with only layer 5 set, which is 32. A model parented straight to pivot() must be
    // put on that layer by the caller, as Place does, or it is not drawn.
    cam->cullingMask = 1u << kLayer;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    // Alpha 0 leaves the texture transparent wherever no model is drawn.
    cam->backgroundColor = {0, 0, 0, 0};
    cam->fieldOfView = f_FieldOfView;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 20.0f;
    cam->depth = -10.0f;
    texture_ = engine::RenderTexture::Create(i_TextureSize, i_TextureSize, "ShowcaseTexture");
    cam->targetTexture = texture_;
    camera_.Reset(cam);
    if (auto* raw = GetComponent<engine::RawImage>()) {
        raw->runtimeTexture = texture_;
        raw->camera.Reset(cam);
    }
    if (b_Turn) {
        // The tween holds a reference to the pivot and checks it at each step, so a step after the
        // pivot is gone does nothing. The id set below lets StopTurning and OnDestroy find this
        // tween.
        engine::Ref<engine::Transform> turning = pivot_;
        engine::tweens::Value(0.0f, 360.0f, kTurnSeconds,
                              [turning](float angle) {
                                  if (turning) turning->SetLocalEulerAngles({0.0f, angle, 0.0f});
                              })
            .SetLoops(-1)
            .SetEase(engine::Ease::Linear)
            .SetId(this);
    }
}

void ModelShowcase::Place(engine::GameObject* model) {
    EnsureStage();
    if (!model || !pivot_) return;
    model->transform()->SetParent(pivot_.Get(), false);
    model->transform()->SetLocalPosition({0, 0, 0});
    model->SetLayerRecursively(kLayer);
}

void ModelShowcase::StopTurning() {
    // Clearing the flag also covers a call made before the stage exists: EnsureStage then starts
    // no tween.
    b_Turn = false;
    // Killed before the angle is reset, otherwise the next tween step would overwrite the
    // front-facing pose.
    if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(engine::TweenId(this), false);
    if (pivot_) pivot_->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
}

void ModelShowcase::OnDestroy() {
    if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(engine::TweenId(this), false);
    if (stage_) engine::Destroy(stage_.Get());
    if (texture_) texture_->Release();
}

void ModelShowcase::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("i_TextureSize", i_TextureSize)("f_Distance", f_Distance)("f_Height", f_Height)(
        "f_FieldOfView", f_FieldOfView)("b_Turn", b_Turn);
}

}  // namespace game
