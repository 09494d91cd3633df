/*
 * Builds a 3D stage outside the canvas, hangs the weapon's model on its turning node and points
 * the raw image at the stage's camera. UpdateWeapon drives it all: it sets the name, makes the
 * stage on first use and swaps the model. Closing goes through the panel manager, and OnDestroy
 * removes the stage.
 */
#include "src/app/get_weapon_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "src/config/string_template.h"
#include "src/ui/panel_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(GetWeaponPanel)

namespace {

constexpr const char* kStagePrefab = "Prefabs/WeaponShowStage";

// A key without a row comes back as its own text.
std::string Text(const std::string& key) {
    const auto row = StringTemplate::Tem(key);
    return row ? row->text : key;
}

}  // namespace

void GetWeaponPanel::SuperOnAwake() {
    // The button starts hidden, and nothing in this class shows it again.
    if (btn_ok) {
        btn_ok->gameObject()->SetActive(false);
        btn_ok->onClick.AddFor(this, [this] { OnClickClose(); });
    }
}

void GetWeaponPanel::SuperOnStart() {}

// Runs once per panel; after a failed load stage_ stays empty, so the next UpdateWeapon tries
// again.
void GetWeaponPanel::MakeStage() {
    if (stage_) return;
    const auto prefab = engine::Prefab::Load(kStagePrefab);
    if (!prefab) {
        engine::Log::Error("GetWeaponPanel: no stage prefab \"{}\"; the model is not shown",
                           kStagePrefab);
        return;
    }
    engine::GameObject* stage = engine::Instantiate(*prefab, nullptr);
    if (!stage) return;
    stage_.Reset(stage);
    engine::Transform* turn = stage->transform()->FindDeep("Turn");
    if (!turn) turn = stage->transform();
    turn_.Reset(turn);
    if (engine::Transform* cam = stage->transform()->FindDeep("Camera"); cam && raw_Model)
        raw_Model->camera.Reset(cam->gameObject()->GetComponent<engine::Camera>());
    engine::Ref<engine::Transform> t = turn_;
    // Linear easing keeps the speed even: 1.25 s into a turn the angle is 90. 360 matches 0, so
    // the loop shows no jump.
    engine::tweens::Value(0.0f, 360.0f, kTurnSeconds,
                          [t](float a) {
                              if (engine::Transform* tr = t.Get())
                                  tr->SetLocalEulerAngles({0, a, 0});
                          })
        .SetEase(Ease::Linear)
        .SetLoops(-1)
        .SetTarget(turn);
}

void GetWeaponPanel::UpdateWeapon(WeaponTemplate::Ptr weapon) {
    if (!weapon) return;
    if (tx_name) tx_name->SetText(Text("@1039") + "\n" + Text(weapon->WeaponName));
    MakeStage();
    if (!turn_) return;
    // The old model goes before the new one loads, so a failed load leaves the stage empty under
    // the new name.
    if (model_) engine::Destroy(model_.Get());
    model_.Reset(nullptr);
    const std::string path = "Entities/Prefabs/Weapon/" + weapon->Prefab;
    const auto prefab = engine::Prefab::Load(path);
    if (!prefab) {
        engine::Log::Error("GetWeaponPanel: weapon \"{}\" has no model \"{}\"", weapon->key, path);
        return;
    }
    engine::GameObject* m = engine::Instantiate(*prefab, turn_.Get());
    if (!m) return;
    m->SetLayerRecursively(kStageLayer);
    model_.Reset(m);
}

void GetWeaponPanel::OnClickClose() {
    // Cleared first, so a second click during the closing animation cannot close the panel twice.
    if (btn_ok) btn_ok->onClick.Clear();
    if (PanelManager* pm = PanelManager::Instance())
        pm->ClosePanel(this, PanelManager::CloseType::Animator, ED_OnClose, 1.0f, Ease::Linear);
}

void GetWeaponPanel::OnDestroy() {
    // The stage has no parent, so it would outlive the panel; the model hangs under it and goes
    // too.
    if (stage_) engine::Destroy(stage_.Get());
}

void GetWeaponPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("btn_ok", btn_ok)("tx_name", tx_name)("raw_Model", raw_Model);
}

}  // namespace game
