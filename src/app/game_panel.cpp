/*
 * Displays health and progress during play and passes the home button on. The owner sets
 * i_NodeCount before the panel starts, pushes changes in through the OnUpdate methods and listens
 * on ED_OnGamePanelClickOut. HUDFollow needs no panel; it maps a world point to the canvas.
 */
#include "src/app/game_panel.h"

#include <algorithm>
#include <cstdint>

#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "src/archive/game_archives.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(GamePanel)

void GamePanel::SuperOnAwake() {
    if (btn_home) btn_home->onClick.AddFor(this, [this] { OnClickHome(); });
    if (cg_group) cg_group->alpha = 0.0f;
}

void GamePanel::SuperOnStart() {
    if (slider_level) {
        // The count goes in first, as FitPieces divides the width by the number of pieces.
        slider_level->UpdateMaxValue(i_NodeCount);
        FitPieces();
    }
    const int chapter = GameArchives::ChapterIndex();
    if (tx_chapter_now) tx_chapter_now->SetText(std::to_string(chapter));
    if (tx_chapter_last) tx_chapter_last->SetText(std::to_string(chapter + 1));
    if (go_BossIcon_l) go_BossIcon_l->SetActive(false);
    if (go_BossIcon_r) go_BossIcon_r->SetActive(false);
}

void GamePanel::OnUpdatePlayerHp(int hp, int maxhp) {
    if (!slider_Hp) return;
    // The slider still holds the old health here, so only a drop flashes; this test must stay
    // ahead of SetValue.
    if (cg_group && slider_Hp->Value() > static_cast<float>(hp)) {
        engine::CanvasGroup* cg = cg_group.Get();
        // A hit during a flash restarts it from the current alpha instead of leaving two tweens on
        // one value.
        engine::tweens::KillTarget(cg);
        auto get = [cg] { return cg->alpha; };
        auto set = [cg](float a) { cg->alpha = a; };
        engine::tweens::To(cg, get, set, 1.0f, kFlashSeconds).OnComplete([cg, get, set] {
            engine::tweens::To(cg, get, set, 0.0f, kFlashSeconds);
        });
    }
    slider_Hp->MaxValue = static_cast<float>(maxhp);
    slider_Hp->SetValue(static_cast<float>(hp));
    if (engine::Image* fill = slider_Hp->FillRect.Get()) {
        // Kept before the fill is first turned red; read later, it could be the red itself and the
        // bar would never recover.
        if (!healthy_) healthy_ = fill->color;
        // Multiplying in 64 bits avoids both rounding and overflow. 29 of 100 compares 2900 with
        // 3000 and is low; 30 of 100 is not.
        const bool low = maxhp > 0 && int64_t{hp} * 100 < int64_t{kLowHpPercent} * maxhp;
        fill->color = low ? kLowHpColor : *healthy_;
    }
    const std::string label = HpText(hp, maxhp);
    if (tx_Hp) tx_Hp->SetText(label);
    if (tx_HpShadow) tx_HpShadow->SetText(label);
}

std::string GamePanel::HpText(int hp, int maxhp) {
    // std::clamp needs an upper bound no smaller than its lower one, so a negative maximum becomes
    // 0 first. -5 of 100 reads "0/100".
    maxhp = std::max(maxhp, 0);
    return std::to_string(std::clamp(hp, 0, maxhp)) + "/" + std::to_string(maxhp);
}

void GamePanel::FitPieces() {
    // Share the bar's width between the stops, so a long level still fits the bar.
    UGUIItemSlider* bar = slider_level.Get();
    const int n = static_cast<int>(bar->lis_FillRect.size());
    if (n <= 0) return;
    float spacing = 0.0f, pad = 0.0f;
    if (auto* layout = bar->gameObject()->GetComponent<engine::HorizontalLayoutGroup>()) {
        spacing = layout->spacing;
        pad = layout->padding.left + layout->padding.right;
    }
    const engine::Vector2 size = engine::RectTransformUtil::Size(bar->transform());
    // A 400 wide bar with 20 padding, 5 spacing and 5 pieces gives (400 - 20 - 20) / 5 = 72 each.
    // The floor of 4 keeps pieces visible in a very long level, even if they then overrun the bar.
    const float w = std::max(4.0f, (size.x - pad - spacing * static_cast<float>(n - 1)) / n);
    for (engine::Transform* child : bar->transform()->Children()) {
        if (child->gameObject() == bar->go_Model.Get()) continue;
        engine::RectData& r = child->EnsureRect();
        r.sizeDelta.x = w;
        engine::RectTransformUtil::Sync(child);
    }
}

void GamePanel::OnUpdateLevel(int node) {
    if (slider_level) slider_level->UpdateValue(node);
}

void GamePanel::OnClickHome() {
    ED_OnGamePanelClickOut();
}

std::optional<engine::Vector2> GamePanel::HUDFollow(const engine::Vector3& point) {
    engine::Camera* cam = engine::Camera::main();
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    if (!cam || !canvas) return std::nullopt;
    const engine::Vector3 vp = cam->WorldToViewportPoint(point);
    // Points behind the camera can still project to x and y inside the view, so the depth is
    // tested before those are used.
    if (vp.z <= 0) return std::nullopt;
    const engine::Vector2 size = engine::RectTransformUtil::Size(canvas->transform());
    // Viewport 0.5, 0.25 on a 540 by 960 canvas gives 270, 240.
    return engine::Vector2(vp.x * size.x, vp.y * size.y);
}

void GamePanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("i_NodeCount", i_NodeCount)("tx_chapter_now", tx_chapter_now)(
        "tx_chapter_last", tx_chapter_last)("btn_home", btn_home)("go_BossIcon_l", go_BossIcon_l)(
        "go_BossIcon_r", go_BossIcon_r)("go_top", go_top)("slider_Hp", slider_Hp)(
        "slider_level", slider_level)("cg_group", cg_group)("tran_start", tran_start)(
        "rect_end", rect_end)("tx_Hp", tx_Hp)("tx_HpShadow", tx_HpShadow);
}

}  // namespace game
