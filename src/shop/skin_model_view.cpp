/*
 * Puts a head model on the showcase and dresses it in the skin it is given. The wearer is built
 * once, on creation or on the first skin shown, whichever comes first.
 */
#include "src/shop/skin_model_view.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/model/model.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(SkinModelView)

void SkinModelView::Awake() {
    EnsureWearer();
}

void SkinModelView::EnsureWearer() {
    if (sWearer) return;
    if (!sShowcase) sShowcase.Reset(GetComponent<ModelShowcase>());
    if (!sShowcase) return;
    if (b_shopping) sShowcase->StopTurning();
    engine::GameObject* body = nullptr;
    if (engine::Resources::Exists(kHeadModel, {".glb"}))
        if (auto m = engine::Resources::Load<engine::Model>(kHeadModel))
            body = m->Instantiate(sShowcase->pivot());
    // Without a loadable model an empty object takes its place, so the skin still has something to
    // hang on.
    if (!body) body = engine::GameObject::Create("wearer");
    sShowcase->Place(body);
    // The head, not the body, fills the view: the model's head stands about 1.7 m up.
    body->transform()->SetLocalPosition({0.0f, -1.62f, 0.0f});
    // 180 + 25 gives a turn of 205 degrees about the vertical axis.
    body->transform()->SetLocalEulerAngles({0.0f, 180.0f + 25.0f, 0.0f});
    sWearer.Reset(body->AddComponent<SkinController>());
}

void SkinModelView::ShowSkin(const SkinTemplate::Ptr& row) {
    if (!row) return;
    EnsureWearer();
    if (sWearer) {
        sWearer->UpdateSkin(row);
        // Repeated after every change of skin, since the layer set here belongs to the skin object
        // now worn.
        if (sWearer->go_Skin) sWearer->go_Skin->SetLayerRecursively(ModelShowcase::kLayer);
    }
    Select_Weapon = row->key;
}

void SkinModelView::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("sShowcase", sShowcase)("b_shopping", b_shopping);
}

}  // namespace game
