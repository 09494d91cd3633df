/*
 * Runs the bonus round's result screen, from counting the score to paying the gold. SuperOnStart
 * turns i_score into i_gold and plays the counts; the next button, the back key and a completed ad
 * all end in OnClickNext, which stages the final amount and starts the coin flight. PayAndLeave
 * then pays what was staged, so Stage has to come before Pay. The b_Next flag lets only the first
 * way out through, and i_score has to be set before SuperOnStart runs.
 */
#include "src/award/award_win_panel.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "src/app/gold_fly_panel.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/game_archives.h"
#include "src/award/award_gold.h"
#include "src/award/award_scene.h"
#include "src/config/string_template.h"
#include "src/platform/ads_manager.h"
#include "src/ui/panel_manager.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(AwardWinPanel)

void AwardWinPanel::SuperOnAwake() {
    b_CloseOnBack = true;
    if (btn_adsgold) btn_adsgold->onClick.AddFor(this, [this] { OnClickGetDoubleGold(); });
    if (btn_next) btn_next->onClick.AddFor(this, [this] { OnClickNext(); });
    if (btn_ff) btn_ff->onClick.AddFor(this, [this] { OnClickFF(); });
    OnClickChangeSceneStyle();
}

// Despite its name this requests an interstitial ad. SuperOnAwake calls it, so the request is made
// as the panel opens, and only from chapter index 5 on.
void AwardWinPanel::OnClickChangeSceneStyle() {
    if (GameArchives::ChapterIndex() < 5) return;
    if (AdsManager* ads = AdsManager::Instance())
        ads->PlayInterstitialAd(AnalyticsParams{{"from", "award_end"}});
}

void AwardWinPanel::SuperOnStart() {
    const auto row = StringTemplate::Tem("@1044");
    score = row ? row->text : std::string();
    if (tx_gold) tx_gold->SetText("+0");
    if (tx_score) tx_score->SetText(score + "0");
    // The full amount is fixed before any counting, so leaving or skipping midway still pays all
    // of it; the tweens change only the texts.
    i_gold = AwardGold::Gold(i_score);
    // The score counts up after 0.4 s for 3 s, then gold and score run together after 0.2 s for
    // another 3 s, about 6.6 s in all. Each tween carries this panel as its id, which is how
    // OnClickFF stops whichever is running.
    engine::tweens::Value(0, i_score, kCountTime,
                          [this](int v) {
                              if (tx_score) tx_score->SetText(score + std::to_string(v));
                          })
        .SetDelay(kCountDelay)
        .SetTarget(this)
        .SetId(this)
        .OnComplete([this] {
            if (effect_gold) effect_gold->Play();
            engine::tweens::Value(0, i_gold, kCountTime,
                                  [this](int v) {
                                      if (tx_gold) tx_gold->SetText("+" + std::to_string(v));
                                  })
                .SetDelay(kGoldDelay)
                .SetTarget(this)
                .SetId(this);
            // The score drains as the gold fills: from the score itself down to 0.
            engine::tweens::Value(i_score, 0, kCountTime,
                                  [this](int v) {
                                      if (tx_score) tx_score->SetText(score + std::to_string(v));
                                  })
                .SetDelay(kGoldDelay)
                .SetTarget(this)
                .SetId(this)
                .OnComplete([this] {
                    // Nothing is left to skip once the last count ends.
                    if (btn_ff) btn_ff->gameObject()->SetActive(false);
                });
        });
}

void AwardWinPanel::OnClickFF() {
    engine::tweens::Kill(this);
    // The killed counts stop wherever they were, so their final values are written here.
    if (tx_gold) tx_gold->SetText("+" + std::to_string(i_gold));
    if (tx_score) tx_score->SetText(score + "0");
    if (btn_ff) btn_ff->gameObject()->SetActive(false);
}

void AwardWinPanel::OnClickGetDoubleGold() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    // An ad can outlast the panel, so the callback checks the reference before using it.
    engine::Ref<AwardWinPanel> self(this);
    ads->PlayIncentivizedAdForTag(kAdKey, kAdTag, [self](bool b) {
        if (self) self->CallbackAdsGetDoubleGold(b);
    });
}

void AwardWinPanel::CallbackAdsGetDoubleGold(bool b) {
    if (!b) {
        // A failed ad leaves the panel open with its buttons working; without a text row the key
        // itself is shown.
        const auto row = StringTemplate::Tem("@adsfail");
        PopupTipsPanel::PopupTips(row ? row->text : "@adsfail");
        return;
    }
    // The player may have moved on before the ad reported back; the amount is already staged by
    // then and must not change.
    if (b_Next) return;
    // Worked out from the score again, not from the present i_gold, so the multiple cannot be
    // applied on top of itself.
    i_gold = AwardGold::WithAd(AwardGold::Gold(i_score));
    OnClickNext();
}

void AwardWinPanel::OnClickNext() {
    if (b_Next) return;
    b_Next = true;
    if (btn_adsgold) btn_adsgold->onClick.Clear();
    if (btn_next) btn_next->onClick.Clear();
    // What this screen pays replaces what the round left pending (the ad's multiple).
    AwardGold::Stage(i_gold);
    const int coins = AwardGold::Coins(i_gold);
    GoldFlyPanel* fly = nullptr;
    engine::GameObject* top = engine::GameObject::Find("UICanva/Canvas_Top");
    if (coins > 0 && top && PanelManager::Instance()) {
        const engine::Vector3 start =
            tx_gold ? tx_gold->transform()->position() : transform()->position();
        engine::Ref<AwardWinPanel> self(this);
        // The setup lambda captures locals by reference, so it must run before this function
        // returns. The handler it adds plays later and therefore holds its own copy of self.
        fly = PanelManager::Instance()->Create<GoldFlyPanel>(
            "UI/Prefabs/GoldFlyPanel", top->transform(),
            ED_1Param<GoldFlyPanel*>([&](GoldFlyPanel* p) {
                p->StartPoint = start;
                p->GoldCount = coins;
                p->ED_OnPlayEnd.Add([self] {
                    if (self) {
                        self->PayAndLeave();
                    } else {
                        // The panel went away during the flight: the staged gold is still paid and
                        // the player still leaves, by the default route since ED_OnPaid went with
                        // the panel.
                        AwardGold::Pay(kPayReason);
                        AwardScene::ReturnToStyleScene();
                    }
                });
            }));
    }
    // Too little for a coin, or no flight to wait for: paid now.
    if (!fly) PayAndLeave();
}

// Paying comes first, because what follows may change the scene. The amount is not passed here; it
// is the one OnClickNext staged.
void AwardWinPanel::PayAndLeave() {
    AwardGold::Pay(kPayReason);
    if (ED_OnPaid != nullptr)
        ED_OnPaid();
    else
        AwardScene::ReturnToStyleScene();
}

void AwardWinPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("btn_next", btn_next)("btn_adsgold", btn_adsgold)("btn_ff", btn_ff)("tx_gold", tx_gold)(
        "tx_score", tx_score)("effect_gold", effect_gold)("i_score", i_score);
}

}  // namespace game
