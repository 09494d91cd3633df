/*
 * Prepares stored progress for the chosen case and opens the matching end panel, with i_Gold
 * passed in through the creation callback. The goods have to be set up before the win panel opens,
 * because that panel picks its target weapon and checks the skin when it starts.
 */
#include "src/app/win_sample.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "src/app/lose_panel.h"
#include "src/app/win_panel.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/ui/panel_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(WinSample)

void WinSample::Start() {
    GameArchives::Inst();
    engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas");
    PanelManager* pm = PanelManager::Instance();
    if (!canvas || !pm) return;
    const int gold = i_Gold;
    if (s_Case == "lose") {
        pm->Create<LosePanel>(
            "UI/Prefabs/LosePanel", canvas->transform(),
            [gold](LosePanel* p) { p->i_GetGold = gold; }, PanelManager::OpenType::FadeIn);
        // The lose case ends here; f_AutoNext applies to the win panel alone.
        return;
    }
    if (s_Case == "reward") {
        // The first weapon already earned, the next one a fragment short.
        GoodsManager::AddGoods(GoodsType::Weapon, "m4a1", "null");
        GoodsManager::SignGoods(GoodsType::Weapon, SignActionType::WaitLevelUp, "uzi");
        const auto uzi = WeaponTemplate::Tem("uzi");
        const int short1 = uzi ? uzi->TextConditions - 1 : 0;
        const int have = GoodsManager::GetCount(GoodsType::WeaponDebris, "uzi");
        // Adds the difference, which may be negative: with 5 needed and 2 held it adds 2, with 7
        // held it takes away 3, and both end at 4.
        GoodsManager::AddGoodsCount(GoodsType::WeaponDebris, "uzi", short1 - have, "null");
    } else if (s_Case == "ge") {
        GoodsManager::AddGoods(GoodsType::Skin, "crown", "null");
        GoodsManager::UseGoods(GoodsType::Skin, "crown");
    } else if (s_Case != "fragment") {
        // An unknown case is logged, and the win panel still opens on the progress as it stands.
        engine::Log::Error("WinSample: unknown case \"{}\" (fragment, reward, ge or lose)", s_Case);
    }
    WinPanel* win = pm->Create<WinPanel>(
        "UI/Prefabs/WinPanel", canvas->transform(), [gold](WinPanel* p) { p->i_GetGold = gold; },
        PanelManager::OpenType::Animator);
    if (!win || f_AutoNext < 0) return;
    engine::Ref<WinPanel> panel(win);
    engine::tweens::DelayedCall(f_AutoNext, [panel] {
        // The panel may be closed by hand before the delay ends, so the Ref is asked first.
        if (WinPanel* p = panel.Get()) p->OnClickNext();
    }).SetTarget(win);
}

void WinSample::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("s_Case", s_Case)("i_Gold", i_Gold)("f_AutoNext", f_AutoNext);
}

}  // namespace game
