/*
 * Swaps the headwear and the element property of a character when its skin row changes. The key
 * overload looks the row up and passes it to the row overload, which stores the property, removes
 * the old hat and then asks MakeHeadwear for a new one. The property is set first, so it stays
 * when no hat can be made.
 */
#include "src/level/skin_controller.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/model/model.h"
#include "src/ui/pool_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(SkinController)

void SkinController::UpdateSkin(const std::string& key) {
    if (auto temp = SkinTemplate::Tem(key)) UpdateSkin(temp);
}

void SkinController::UpdateSkin(const SkinTemplate::Ptr& temp) {
    // The row is remembered even if its hat failed, so asking again for the same key does not
    // retry. A null row gets past this test and clears the skin.
    if (temp && temp_Skin && temp_Skin->key == temp->key) return;
    temp_Skin = temp;
    i_Range = temp ? temp->Rate : 0;
    en_PropertyType = temp ? temp->en_PropertyType : PropertyType::None;
    if (go_Skin) engine::Destroy(go_Skin.Get());
    // Cleared at once, because the returns below would otherwise leave go_Skin naming the hat
    // being destroyed.
    go_Skin.Reset();
    if (!temp) return;
    engine::Transform* attach = transform()->FindDeep(temp->Parent);
    if (!attach) {
        engine::Log::Error(
            "SkinController \"{}\": skin \"{}\" needs the attach point \"{}\"; "
            "worn without its headwear",
            gameObject()->name(), temp->key, temp->Parent);
        return;
    }
    engine::GameObject* hat = MakeHeadwear(*temp, attach);
    if (!hat) return;
    hat->SetLayerRecursively(kHeadwearLayer);
    go_Skin.Reset(hat);
}

engine::GameObject* SkinController::MakeHeadwear(const SkinTemplate& skin,
                                                 engine::Transform* attach) {
    const std::string prefab = kHeadwearPrefabs + skin.Prefab;
    // With an empty Prefab the path would be just the folder, so the name is tested before the
    // lookup and the model is tried instead.
    if (!skin.Prefab.empty() && engine::Resources::Exists(prefab, {".json"}))
        return PoolManager::Instance()->CreatePool(prefab, PoolType::None, attach);
    const std::string modelPath = kHeadwearModels + skin.key;
    if (auto model = engine::Resources::Exists(modelPath, {".glb"})
                         ? engine::Resources::Load<engine::Model>(modelPath)
                         : nullptr) {
        engine::GameObject* hat = model->Instantiate(attach);
        if (hat) {
            // A model is placed at the attach point's origin here, while a prefab hat is returned
            // just as the pool delivers it.
            hat->transform()->SetLocalPosition({0, 0, 0});
            hat->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        }
        return hat;
    }
    engine::Log::Error("SkinController: skin \"{}\" has no headwear ({} or {}); worn without it",
                       skin.key, prefab, modelPath);
    return nullptr;
}

void SkinController::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("go_Skin", go_Skin)("i_Range", i_Range)("en_PropertyType", en_PropertyType);
}

}  // namespace game
