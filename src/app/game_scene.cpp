#include "src/app/game_scene.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(GameScene)

void GameScene::Awake() {
    Super::Awake();
    sInstance.Reset(this);
}

void GameScene::Initialize() {}
void GameScene::LoadWeapon() {}
void GameScene::LoadSkin() {}
void GameScene::LoadHomeUI() {}
void GameScene::OnDropOutSkin(const std::string&, const engine::Vector3&) {}
void GameScene::CloseDropOutSkin(ED_Void callback) {
    callback();
}

void GameScene::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
}

}  // namespace game
