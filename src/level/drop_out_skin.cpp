/*
 * Shows a skin dropped in a level and offers it for watching an ad. SetSkinKey fills in the skin,
 * PopupIcon flies its icon from one place to another, and PopupPanel opens the offer. Closing the
 * offer or earning the skin both end in Finish, which runs the caller's callback; offerOpen_ makes
 * that happen once per offer.
 */
#include "src/level/drop_out_skin.h"

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "src/app/popup_tips_panel.h"
#include "src/archive/goods_manager.h"
#include "src/config/skin_template.h"
#include "src/config/string_template.h"
#include "src/platform/ads_manager.h"
#include "src/shooting/sk_tools.h"
#include "src/ui/pool_manager.h"
#include "src/ui/ugui_atlas.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(DropOutSkin)

void DropOutSkin::SetSkinKey(const std::string& key) {
    str_key = key;
    // Marks the skin as still to be earned, so PopupPanel opens the offer instead of calling
    // straight through.
    b_lock = true;
    if (img_icon)
        img_icon->sprite = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Game, kIconPrefix + key);
    const auto skin = SkinTemplate::Tem(key);
    // An unknown key still sets the icon and the lock but leaves the texts as they were.
    if (!skin) return;
    if (tx_name) SKTools::SetTextFromTemp(tx_name.Get(), skin->SkinName, false);
    if (tx_property) SKTools::SetTextFromTemp(tx_property.Get(), skin->UnlockExplain, false);
}

void DropOutSkin::PopupIcon(engine::Transform* start, engine::Transform* end) {
    engine::Transform* data = tran_data.Get();
    if (!data || !start || !end) return;
    data->SetLocalScale({0, 0, 0});
    data->SetPosition(start->position());
    engine::Ref<engine::GameObject> fx;
    if (engine::GameObject* effect =
            PoolManager::Instance()->CreatePool(kEffect, PoolType::Effect, data)) {
        effect->transform()->SetAsFirstSibling();  // drawn behind the icon
        effect->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
        effect->transform()->SetPosition(start->position());
        fx.Reset(effect);
    }
    engine::Ref<engine::Transform> self(data), to(end);
    // The icon pops up in 0.2 s, then two tweens overlap: the shrink ends at 0.2 + 0.2 + 0.6 = 1.0
    // s and hands the effect back to the pool, the move ends at 0.2 + 0.3 + 0.6 = 1.1 s.
    engine::tweens::Scale(data, 1.3f, 0.2f)
        .SetEase(engine::Ease::InOutElastic)
        .SetId(this)
        .OnComplete([this, self, to, fx] {
            if (!self) return;
            engine::tweens::Scale(self.Get(), 0.6f, 0.6f)
                .SetDelay(0.2f)
                .SetId(this)
                .OnComplete([fx] {
                    if (fx) PoolManager::Instance()->RecycleObj(fx.Get());
                });
            if (to)
                engine::tweens::Move(self.Get(), to->position(), 0.6f).SetDelay(0.3f).SetId(this);
        });
}

void DropOutSkin::PopupPanel(ED_Void callback) {
    if (!b_lock) {
        callback();
        return;
    }
    // Stops the icon's flight, which would otherwise pull the same transform against the tweens
    // started below.
    if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(engine::TweenId(this), false);
    if (go_sp_mask) go_sp_mask->SetActive(true);
    ED_Callback = std::move(callback);
    offerOpen_ = true;
    if (tran_scale) engine::tweens::Scale(tran_scale.Get(), 1.0f, 0.3f).SetId(this);
    if (tran_data) {
        engine::tweens::Scale(tran_data.Get(), 1.0f, 0.3f).SetId(this);
        engine::tweens::LocalMove(tran_data.Get(), {0, 0, 0}, 0.3f).SetId(this);
    }
    if (btn_close) btn_close->onClick = [this] { Finish(); };
    if (btn_ads) btn_ads->onClick = [this] { OnClickGetSkin(); };
}

void DropOutSkin::OnClickGetSkin() {
    if (!offerOpen_) return;
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    engine::Ref<DropOutSkin> self(this);
    ads->PlayIncentivizedAd(kAdPlace, [self](bool b) {
        if (DropOutSkin* me = self.Get()) me->CallbackAdsGetSkin(b);
    });
}

void DropOutSkin::CallbackAdsGetSkin(bool b) {
    if (!offerOpen_) return;  // closed meanwhile: the skin was declined
    // A failed ad leaves the offer open, so the player can try again or close it.
    if (!b) {
        const auto rec = StringTemplate::Tem("@adsfail");
        PopupTipsPanel::PopupTips(rec ? rec->text : std::string("@adsfail"));
        return;
    }
    GoodsManager::AddGoods(GoodsType::Skin, str_key, "null");
    GoodsManager::UseGoods(GoodsType::Skin, str_key);
    ED_LoadSkin();
    Finish();
}

void DropOutSkin::Finish() {
    if (!offerOpen_) return;
    offerOpen_ = false;
    // The callback is moved out and the member cleared before the call, so a callback that opens a
    // new offer keeps the one it sets.
    ED_Void next = std::move(ED_Callback);
    ED_Callback = {};
    next();
}

void DropOutSkin::OnDestroy() {
    // The pop-up tween's completion uses this object directly, so it must not run after the object
    // is gone.
    if (auto* tweens = engine::TweenManager::Current()) tweens->Kill(engine::TweenId(this), false);
}

void DropOutSkin::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("btn_close", btn_close)("btn_ads", btn_ads)("img_icon", img_icon)("tx_name", tx_name)(
        "tx_property", tx_property)("go_sp_mask", go_sp_mask)("tran_data", tran_data)(
        "tran_scale", tran_scale)("str_key", str_key)("b_lock", b_lock);
}

}  // namespace game
