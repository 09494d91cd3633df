/*
 * Switches the showcase to the model of a weapon row, loading it on the first request and keeping
 * it for later ones. Entries are found by key, and showing one switches the others off.
 */
#include "src/shop/weapon_model_view.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/model/model.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(WeaponModelView)

void WeaponModelView::Awake() {
    if (!sShowcase) sShowcase.Reset(GetComponent<ModelShowcase>());
}

void WeaponModelView::ShowWeapon(const WeaponTemplate::Ptr& row) {
    if (!row) return;
    if (!sShowcase) sShowcase.Reset(GetComponent<ModelShowcase>());
    SkinData* shown = nullptr;
    for (SkinData& d : lis_WeaponData)
        if (d.str_Key == row->key) shown = &d;
    // Without a showcase no entry is made, so a later call tries again.
    if (!shown && sShowcase) {
        const std::string path = kModelPrefix + row->Prefab;
        engine::GameObject* model = nullptr;
        if (engine::Resources::Exists(path, {".glb"})) {
            if (auto m = engine::Resources::Load<engine::Model>(path))
                model = m->Instantiate(sShowcase->pivot());
        } else {
            engine::Log::Error("WeaponModelView: weapon \"{}\" has no model {}; shown empty",
                               row->key, path);
        }
        if (model) {
            sShowcase->Place(model);
            // Lie the barrel across the view.
            model->transform()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        }
        // Stored even when no model was made: the next request for this key finds the entry, so
        // the load and its error are not repeated. The pointer is taken after the push, which may
        // move the entries.
        lis_WeaponData.push_back({row->key, engine::Ref<engine::GameObject>(model)});
        shown = &lis_WeaponData.back();
    }
    for (SkinData& d : lis_WeaponData)
        if (d.tl_Select) d.tl_Select->SetActive(&d == shown);
    Select_Weapon = row->key;
}

void WeaponModelView::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("sShowcase", sShowcase);
}

}  // namespace game
