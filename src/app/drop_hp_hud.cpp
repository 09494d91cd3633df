/*
 * Shows floating damage numbers from a pool. Show binds a panel to its target and fills in the
 * text, then Play picks a free spot and starts the tweens, the last of which calls PlayEnd to give
 * the panel back. FixedUpdate keeps tracking the target in between. Numbers on one target find
 * each other as siblings under the same parent, so no separate list has to be kept in step.
 */
#include "src/app/drop_hp_hud.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scratch_lists.h"
#include "engine/render/camera.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/rect_transform.h"
#include "src/config/string_template.h"
#include "src/level/bullet_hit_data.h"
#include "src/ui/pool_manager.h"

namespace game {

using engine::RectTransformUtil;
using engine::Vector2;
using engine::Vector3;

RAILSHOT_REGISTER_COMPONENT(DropHpRandomPoint)
RAILSHOT_REGISTER_COMPONENT(DropHpHUD)

void DropHpRandomPoint::Pick() {
    RectTransformUtil::SetAnchoredPosition(transform(),
                                           {engine::Random::Range(-v2_Range.x, v2_Range.x),
                                            engine::Random::Range(-v2_Range.y, v2_Range.y)});
}

Vector2 DropHpRandomPoint::Place(Vector2 size, const std::vector<Box>& taken) const {
    // Above and below the centre first, then beside it, in the order a burst fills them.
    static constexpr float kSpots[][2] = {{0, 0},     {0, 1},    {0, -1},     {-1, 0.5f},
                                          {1, 0.5f},  {0, 2},    {-1, -0.5f}, {1, -0.5f},
                                          {-1, 1.5f}, {1, 1.5f}, {0, -2}};
    // The step leaves room for the nudges: two neighbours can each move 0.3 of the range towards
    // the other. With the default range, a 100 by 40 number gets steps of 142 by 58.
    const Vector2 step(size.x + v2_Range.x * 0.6f, size.y + v2_Range.y * 0.6f);
    // A lone number sits right on its target; a burst is nudged so it does not read as a grid.
    if (taken.empty()) return Vector2(0.0f);
    Vector2 at(0.0f);
    for (const auto& spot : kSpots) {
        at = Vector2(spot[0] * step.x + engine::Random::Range(-v2_Range.x, v2_Range.x) * 0.3f,
                     spot[1] * step.y + engine::Random::Range(-v2_Range.y, v2_Range.y) * 0.3f);
        // Boxes overlap only when their centres are nearer than half the summed sizes on both
        // axes. Widths of 100 and 80 need 90 units between centres; boxes that just touch are
        // clear.
        const bool clear = std::none_of(taken.begin(), taken.end(), [&](const Box& b) {
            return std::fabs(at.x - b.centre.x) < (size.x + b.size.x) * 0.5f &&
                   std::fabs(at.y - b.centre.y) < (size.y + b.size.y) * 0.5f;
        });
        if (clear) break;
    }
    return at;
}

void DropHpRandomPoint::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("v2_Range", v2_Range);
}

DropHpHUD* DropHpHUD::Show(const std::string& panel, engine::Transform* target, int amount,
                           int damageType) {
    engine::GameObject* canvas = engine::GameObject::Find(kCanvas);
    if (!canvas) {
        engine::Log::Error("damage number: no {} for {}", kCanvas, panel);
        return nullptr;
    }
    PoolManager* pool = PoolManager::Instance();
    engine::GameObject* go = pool ? pool->CreatePool(panel, canvas->transform()) : nullptr;
    DropHpHUD* hud = go ? go->GetComponent<DropHpHUD>() : nullptr;
    if (!hud) {
        engine::Log::Error("damage number: {} is no damage number panel", panel);
        // Hands back a panel of the wrong kind, since without the component nothing would return
        // it later.
        if (go) pool->RecycleObj(go);
        return nullptr;
    }
    // The target must be set before Kill or UpdateHp: both end in Play, which reads it to find
    // neighbours and to place the panel.
    hud->Tager.Reset(target);
    // The panel's name picks the marker; with "_Kill" in it, amount and damageType are not used.
    if (panel.find("_Kill") != std::string::npos)
        hud->Kill();
    else
        hud->UpdateHp(amount, damageType);
    return hud;
}

std::string DropHpHUD::TextOf(int dropHp, int damageType) {
    std::string text = std::to_string(dropHp);
    if (damageType == BulletHitData::kHead) {
        // Without the table row a head hit still shows its bare number.
        auto rec = StringTemplate::Tem("@1035");
        text = (rec ? rec->text : std::string()) + text;
    }
    return text;
}

engine::Color DropHpHUD::ColorOf(int damageType) {
    switch (damageType) {
        case BulletHitData::kHead:
            return kGold;
        case BulletHitData::kElement:
            return engine::Color::Hex(0x8FE3FF);
        case BulletHitData::kExplosion:
            return engine::Color::Hex(0xFF7A1A);
        default:
            return engine::Color(1, 1, 1, 1);
    }
}

void DropHpHUD::UpdateHp(int dropHp, int damageType) {
    const std::string text = TextOf(dropHp, damageType);
    if (tx_dropHp) {
        tx_dropHp->SetText(text);
        tx_dropHp->color = ColorOf(damageType);
    }
    if (tx_shadow) tx_shadow->SetText(text);
    // Play measures tx_dropHp, so the text has to be in place first.
    Play(damageType == BulletHitData::kHead ? kHeadScale : 1.0f);
}

void DropHpHUD::Kill() {
    // The prefab's own word stays when the table has none.
    if (auto rec = StringTemplate::Tem("@kill")) {
        if (tx_dropHp) tx_dropHp->SetText(rec->text);
        if (tx_shadow) tx_shadow->SetText(rec->text);
    }
    Play(kHeadScale);
}

void DropHpHUD::Snap() {
    // Moves the panel now instead of at the next FixedUpdate, so a reused one does not linger at
    // its former place.
    UpdatePoint();
    if (Tager && Rect_HUDUI) RectTransformUtil::SetAnchoredPosition(Rect_HUDUI.Get(), ObjPos);
}

std::vector<DropHpRandomPoint::Box> DropHpHUD::Neighbours() const {
    std::vector<DropHpRandomPoint::Box> out;
    Neighbours(out);
    return out;
}

void DropHpHUD::Neighbours(std::vector<DropHpRandomPoint::Box>& out) const {
    out.clear();
    engine::Transform* parent = transform()->parent();
    // A finished number has a null Tager, so without this check a panel with no target would match
    // all of those.
    if (!parent || !Tager) return;
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::Transform* t = parent->GetChild(i);
        const DropHpHUD* o = t->gameObject()->GetComponent<DropHpHUD>();
        if (!o || o == this || !t->gameObject()->activeSelf() || o->Tager.Get() != Tager.Get())
            continue;
        if (o->tran_view && o->tx_dropHp) out.push_back(o->BoxOf());
    }
}

DropHpRandomPoint::Box DropHpHUD::BoxOf() const {
    if (!tran_view || !tx_dropHp) return {};
    // The local position includes the rise so far, so an older number that has moved up leaves the
    // centre free for a new one.
    const Vector3 lp = tran_view->localPosition();
    return {Vector2(lp.x, lp.y), tx_dropHp->PreferredSize() * f_Scale};
}

void DropHpHUD::Play(float scale) {
    // The numbers of one burst on one target take spots clear of each other.
    f_Scale = scale;
    Vector2 size(0.0f);
    if (tx_dropHp) size = tx_dropHp->PreferredSize() * scale;
    Vector2 start(0.0f);
    if (auto* rp = gameObject()->GetComponentInChildren<DropHpRandomPoint>()) {
        // Every hit shows a number: the list of its neighbours is reused.
        auto taken = engine::ScratchLists<DropHpRandomPoint::Box>::Shared().Take();
        Neighbours(*taken);
        start = rp->Place(size, *taken);
    }
    // Keep the whole number (after its spread and rise) on screen.
    v2_KeepInside = size * 0.5f + Vector2(std::fabs(start.x), std::fabs(start.y)) +
                    Vector2(kEdgeMargin, kEdgeMargin);
    v2_KeepInside.y += kRise / 2;
    Snap();
    engine::Transform* view = tran_view ? tran_view.Get() : transform();
    // A reused view may still have tweens running; they would pull against the new ones.
    engine::tweens::KillTarget(view);
    if (cg_view) {
        engine::tweens::KillTarget(cg_view.Get());
        // The previous use ended with a fade to 0.
        cg_view->alpha = 1.0f;
    }
    // Pop to full size, rise, and fade over the second half.
    view->SetLocalPosition({start.x, start.y, 0});
    // The pop starts at 1.6 times the final size: a head hit shrinks from 2.4 to 1.5.
    view->SetLocalScale(Vector3(scale * 1.6f));
    engine::tweens::Scale(view, scale, 0.15f).SetEase(engine::Ease::OutBack);
    // The rise spans the number's whole life, so its completion ends it. The panel may be
    // destroyed before that, hence the test of self.
    engine::tweens::LocalMoveY(view, start.y + kRise, kSeconds)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([self = engine::Ref<DropHpHUD>(this)] {
            if (self) self->PlayEnd();
        });
    if (cg_view) {
        engine::CanvasGroup* cg = cg_view.Get();
        // Waits 0.4 s and fades for 0.4 s, finishing together with the 0.8 s rise.
        engine::tweens::To(
            cg, [cg] { return cg->alpha; }, [cg](float a) { cg->alpha = a; }, 0.0f, kSeconds * 0.5f)
            .SetDelay(kSeconds * 0.5f);
    }
}

void DropHpHUD::PlayEnd() {
    // From here Neighbours of other numbers no longer counts this one, and FixedUpdate leaves its
    // view alone.
    Tager.Reset(nullptr);
    if (PoolManager* pool = PoolManager::Instance())
        pool->RecycleObj(gameObject());
    else
        gameObject()->SetActive(false);
}

void DropHpHUD::SuperOnAwake() {
    Super::SuperOnAwake();
    if (engine::GameObject* c = engine::GameObject::Find(kCanvas)) sCanvas.Reset(c->transform());
}

void DropHpHUD::FixedUpdate() {
    UpdatePoint();
    engine::Camera* cam = engine::Camera::main();
    if (!Tager || !cam || !tran_view) return;
    // A positive z means in front of the camera.
    const bool ahead = cam->WorldToViewportPoint(Tager->position()).z > 0;
    // Switches only on a change, not at each fixed step.
    if (tran_view->gameObject()->activeSelf() != ahead) tran_view->gameObject()->SetActive(ahead);
}

void DropHpHUD::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("tran_view", tran_view)("cg_view", cg_view)("tx_dropHp", tx_dropHp)("tx_shadow", tx_shadow);
}

}  // namespace game
