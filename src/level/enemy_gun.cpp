/*
 * Turns an enemy's weapon record into a bullet in flight. The bullet is taken from the pool first,
 * then the character works out the shot, and the flash and sound follow once the bullet is away. A
 * missing flash or sound doesn't stop the shot.
 */
#include "src/level/enemy_gun.h"

#include "engine/core/log.h"
#include "src/config/sound_template.h"
#include "src/shooting/bullet_controller.h"
#include "src/shooting/sound_3d.h"
#include "src/ui/pool_manager.h"

namespace game::EnemyGun {

BulletController* Fire(CharacterEnemy& enemy) {
    const WeaponTemplate::Ptr& weapon = enemy.temp_Weapon;
    if (!weapon || weapon->EnemyBullet.empty() || enemy.b_IsDie) return nullptr;
    auto* pool = PoolManager::Instance();
    engine::GameObject* go = pool->CreatePool(weapon->EnemyBullet, PoolType::Bullet, nullptr);
    if (!go) return nullptr;
    auto* bullet = go->GetComponent<BulletController>();
    if (!bullet) {
        engine::Log::Error("bullet \"{}\" has no BulletController", weapon->EnemyBullet);
        // Handed back, since nobody else would return it to the pool.
        pool->RecycleObj(go);
        return nullptr;
    }
    const EnemyShot shot = enemy.DoShoting();
    go->SetActive(true);
    // A pooled bullet may still carry its last shot, so it is reset before the new values go in;
    // resetting later could wipe them.
    bullet->ResetShot();
    bullet->SetHit(shot.hit);
    bullet->b_IsBoss = shot.isBoss;
    go->transform()->SetPosition(shot.position);
    go->transform()->SetRotation(shot.rotation);
    // A speed of 0 or less leaves the bullet's own speed in place.
    if (shot.speed > 0.0f) bullet->f_Speed = shot.speed;
    bullet->Fire(shot.direction);
    if (!weapon->ShotEffect.empty() && enemy.tran_BulletStartPos)
        if (engine::GameObject* fx = pool->CreatePool(weapon->ShotEffect, PoolType::Effect,
                                                      enemy.tran_BulletStartPos.Get())) {
            fx->transform()->SetLocalPosition(engine::Vector3(0.0f));
            fx->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
            pool->TimingRecycleObj(kMuzzleFlashSeconds, fx, true);
        }
    if (!weapon->ShotSound.empty())
        if (auto sound = SoundTemplate::Tem(weapon->ShotSound))
            Sound3D::PlayEffect(shot.position, sound->ClipPath, 5.0f, false, sound->Delay,
                                sound->volume);
    return bullet;
}

}  // namespace game::EnemyGun
