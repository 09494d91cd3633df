/*
 * Lists the tasks that are due and pays their rewards. The panel picks one step from each task
 * chain by the number of steps claimed, and the scroll view asks it to make rows and fill them. A
 * row compares a stored counter with the task's condition, offers a claim or an ad accordingly,
 * and raises ED_OnGet after a change so that the panel builds the list again. Progress lives in
 * the goods store, not in the rows, so a row can be given another task at any refresh.
 */
#include "src/shop/task_panel.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/store/preferences.h"
#include "src/archive/game_archives.h"
#include "src/archive/goods_manager.h"
#include "src/archive/pending_gold.h"
#include "src/platform/ads_manager.h"
#include "src/shop/gold_flight.h"
#include "src/shop/shop_text.h"
#include "src/ui/panel_manager.h"
#include "src/ui/ugui_atlas.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(TaskItem)
RAILSHOT_REGISTER_COMPONENT(TaskPanel)

namespace {
// Steps in one chain; their Level runs from 0 to 4.
constexpr int kChainSteps = 5;

void SetShown(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
}  // namespace

// Progress is stored by UnclockType and not by task, so the steps of one chain share a counter.
// Claim spends it before the next step begins.
int TaskItem::Counter(const TaskTemplate& task) {
    return GoodsManager::GetCount(GoodsType::UnlockCondition, task.UnclockType);
}

bool TaskItem::Claimed(const TaskTemplate& task) {
    return GoodsManager::IsHaveGoods(GoodsType::TaskOver, task.key);
}

void TaskItem::ShowWeapon(const TaskTemplate::Ptr& task) {
    sTaskTemplate = task;
    // Rows are filled again with other tasks, so the handlers of the former task are dropped
    // first, even when no task follows.
    if (btn_get) btn_get->onClick.Clear();
    if (btn_ads) btn_ads->onClick.Clear();
    if (btn_x2) btn_x2->onClick.Clear();
    if (!task) return;
    // Level counts from 0, the shown number from 1.
    const std::string name = shop_text::Text(task->TaskName, task->Level + 1);
    const std::string explain = shop_text::Text(task->UnlockExplain, task->Condition);
    for (auto* t : {tx_name.Get(), tx_name_2.Get()})
        if (t) t->SetText(name);
    for (auto* t : {tx_description.Get(), tx_description_2.Get()})
        if (t) t->SetText(explain);
    if (tx_price) tx_price->SetText(std::to_string(task->RewardCount));
    auto paint = [this](const engine::Color& c) {
        if (img_bg_0) img_bg_0->color = c;
        if (img_bg_1) img_bg_1->color = c;
    };
    if (Claimed(*task)) {
        paint(color_end);
        SetShown(img_bg_0.Get(), false);
        SetShown(btn_get.Get(), false);
        SetShown(img_bg_1.Get(), true);
        if (go_over) go_over->SetActive(true);
        SetShown(btn_ads.Get(), false);
        SetShown(btn_x2.Get(), false);
        if (slider_progress) {
            // At least 1, so a task with a Condition of 0 does not give the bar an empty range.
            slider_progress->MaxValue = static_cast<float>(std::max(task->Condition, 1));
            // The bar is set full by hand, because the claim has spent the counter that would have
            // filled it.
            slider_progress->SetValue(slider_progress->MaxValue);
        }
        return;
    }
    SetShown(img_bg_0.Get(), true);
    SetShown(btn_get.Get(), true);
    SetShown(img_bg_1.Get(), false);
    if (go_over) go_over->SetActive(false);
    const int counter = Counter(*task);
    if (slider_progress) {
        slider_progress->MaxValue = static_cast<float>(std::max(task->Condition, 1));
        slider_progress->SetValue(static_cast<float>(counter));
    }
    // With a Condition of 10, a counter of 7 offers the ad and a get button that answers with a
    // tip; from 10 on, get claims the reward and btn_x2 offers the larger one.
    const bool complete = counter >= task->Condition;
    paint(complete ? color_have : color_no);
    SetShown(btn_ads.Get(), !complete);
    SetShown(btn_x2.Get(), complete);
    if (img_btn_get)
        img_btn_get->sprite = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::Game,
                                                   complete ? "btn_reward_on" : "btn_reward_off");
    if (complete) {
        if (btn_get) btn_get->onClick = [this] { OnClickGetOn(); };
        if (btn_x2) btn_x2->onClick = [this] { OnClickX2(); };
    } else {
        if (btn_get) btn_get->onClick = [this] { OnClickGetOff(); };
        if (btn_ads) btn_ads->onClick = [this] { OnClickAds(); };
    }
}

void TaskItem::OnClickGetOff() {
    shop_text::Tip("@1083");
}

void TaskItem::OnClickGetOn() {
    if (!sTaskTemplate) return;
    Claim(sTaskTemplate->RewardCount, "task", false);
}

// Closes the task, promises the reward and starts the coin flight. With refreshAgain the list is
// also refreshed through the callback given to the flight, besides the refresh made at once.
void TaskItem::Claim(int reward, const char* from, bool refreshAgain) {
    const TaskTemplate::Ptr task = sTaskTemplate;
    // A row that is claimed already, or not complete (an ad answering after the list
    // moved on), pays nothing.
    if (!task || Claimed(*task) || Counter(*task) < task->Condition) return;
    std::string promise;
    {
        // The step count, the claimed mark, the spent counter and the promised gold are grouped,
        // so a stop in between does not leave a task claimed without its reward.
        engine::Preferences::Group group;
        // Moves the chain on: after step 0 is claimed the count is 1, and DueTasks lists the task
        // with Level 1.
        GoodsManager::AddGoodsCount(GoodsType::TaskLevel, task->UnclockType, 1, "null");
        GoodsManager::AddGoods(GoodsType::TaskOver, task->key, "null");
        // Spends the whole counter, surplus included: with 12 counted for a Condition of 10, all
        // 12 go and the next step starts from nothing.
        GoodsManager::ExpendGoods(GoodsType::UnlockCondition, task->UnclockType, Counter(*task),
                                  "null");
        promise = PendingGold::Promise(reward, from);
    }
    // Taken before ED_OnGet below, which may rearrange the rows; the coins start from where the
    // player clicked.
    const engine::Vector3 start =
        btn_get ? btn_get->transform()->position() : transform()->position();
    ED_Void again;
    if (refreshAgain) again = ED_OnGet;
    GoldFlight::Fly(promise, "UICanva/Canvas", start, reward, again);
    ED_OnGet();
}

void TaskItem::OnClickAds() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    engine::Ref<TaskItem> self(this);
    ads->PlayIncentivizedAd("TaskItem_achieve", [self](bool ok) {
        if (TaskItem* me = self.Get()) me->CallbackAchieve(ok);
    });
}

// A watched ad fills the counter up to the condition but pays nothing: at 7 of 10 it adds 3. The
// refresh then shows the row as complete, and the reward still has to be claimed.
void TaskItem::CallbackAchieve(bool ok) {
    if (!ok) {
        shop_text::Tip("@adsfail");
        return;
    }
    if (!sTaskTemplate || Claimed(*sTaskTemplate)) return;
    const int missing = sTaskTemplate->Condition - Counter(*sTaskTemplate);
    // Play may have completed the task in the meantime; a zero or negative amount is not added.
    if (missing > 0)
        GoodsManager::AddGoodsCount(GoodsType::UnlockCondition, sTaskTemplate->UnclockType, missing,
                                    "null");
    ED_OnGet();
}

void TaskItem::OnClickX2() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    engine::Ref<TaskItem> self(this);
    ads->PlayIncentivizedAd("TaskItem_achieve", [self](bool ok) {
        if (TaskItem* me = self.Get()) me->CallbackDouble(ok);
    });
}

void TaskItem::CallbackDouble(bool ok) {
    if (!ok) {
        shop_text::Tip("@adsfail");
        return;
    }
    if (!sTaskTemplate) return;
    // The reward is multiplied here, while Claim checks again that the task is complete and
    // unclaimed when the ad answers.
    Claim(sTaskTemplate->RewardCount * kAdTimes, "task", true);
}

void TaskItem::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("btn_get", btn_get)("btn_ads", btn_ads)("btn_x2", btn_x2)("img_btn_get", img_btn_get)(
        "img_bg_0", img_bg_0)("img_bg_1", img_bg_1)("go_over", go_over)("tx_name", tx_name)(
        "tx_name_2", tx_name_2)("tx_description", tx_description)(
        "tx_description_2", tx_description_2)("tx_price", tx_price)(
        "slider_progress", slider_progress)("color_have", color_have)("color_no", color_no)(
        "color_end", color_end);
}

// Picks the step of each chain whose Level equals the number of steps claimed: with 2 claimed, the
// task with Level 2. Once 5 or more are claimed no Level matches, so the last step, Level 4, stays
// listed and is drawn as claimed.
std::vector<TaskTemplate::Ptr> TaskPanel::DueTasks() {
    std::vector<TaskTemplate::Ptr> out;
    for (const auto& task : GameArchives::TaskTemp()) {
        const int claimed = GoodsManager::GetCount(GoodsType::TaskLevel, task->UnclockType);
        if (claimed == task->Level || (claimed >= kChainSteps && task->Level == kChainSteps - 1))
            out.push_back(task);
    }
    return out;
}

void TaskPanel::SuperOnAwake() {
    b_CloseOnBack = true;
    // sItem is the pattern the rows are copied from, so it stays hidden itself and each copy is
    // switched on.
    if (sItem) sItem->SetActive(false);
    if (Scroll_Task) Scroll_Task->ED_UpdateItem.Add(this, &TaskPanel::UpdateWeaponItemInfo);
    if (btn_Close) btn_Close->onClick = [this] { OnClickClose(); };
}

void TaskPanel::SuperOnStart() {
    // The scroll view gets its row maker before UpdateTask tells it how many rows to show.
    if (Scroll_Task)
        Scroll_Task->InitViewTran([this](int modelIndex, int dataIndex) {
            return InstantiateWeaponItem(modelIndex, dataIndex);
        });
    UpdateTask();
}

void TaskPanel::UpdateTask() {
    // The list is replaced before the count is announced, because filling a row looks its task up
    // in this list.
    lis_TaskTemplate = DueTasks();
    if (Scroll_Task) Scroll_Task->ListViewTranCount(static_cast<int>(lis_TaskTemplate.size()));
}

// Makes one row for the scroll view and files it under modelIndex. The data index is ignored,
// since UpdateWeaponItemInfo decides which task the row shows.
engine::Transform* TaskPanel::InstantiateWeaponItem(int modelIndex, int) {
    if (!sItem || !Scroll_Task) return nullptr;
    engine::GameObject* row = engine::Instantiate(sItem.Get(), Scroll_Task->transform());
    row->SetActive(true);
    auto* item = row->GetComponent<TaskItem>();
    if (item) {
        engine::Ref<TaskPanel> self(this);
        item->ED_OnGet.Add([self] {
            if (TaskPanel* me = self.Get()) me->UpdateTask();
        });
    }
    mDic_TaskItem[modelIndex].Reset(item);
    return row->transform();
}

// modelIndex names the row object and dataIndex the task it is to show. An unknown row or an index
// outside the current list is ignored.
void TaskPanel::UpdateWeaponItemInfo(int modelIndex, int dataIndex) {
    const auto it = mDic_TaskItem.find(modelIndex);
    if (it == mDic_TaskItem.end() || !it->second) return;
    if (dataIndex < 0 || dataIndex >= static_cast<int>(lis_TaskTemplate.size())) return;
    it->second->ShowWeapon(lis_TaskTemplate[static_cast<size_t>(dataIndex)]);
}

void TaskPanel::OnClickClose() {
    // A second click while the closing effect runs must not close the panel again.
    if (closing_) return;
    closing_ = true;
    PanelManager* pm = PanelManager::Instance();
    // A panel with an animator closes by its animation; one without fades out over 0.2 and is
    // destroyed.
    if (!pm) return;
    if (mAnimator)
        pm->ClosePanel(this, PanelManager::CloseType::Animator, {}, 1.0f, Ease::Linear);
    else
        pm->ClosePanel(this, PanelManager::CloseType::FadeOutAndDestroy, {}, 0.2f, Ease::Linear);
}

void TaskPanel::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("Scroll_Task", Scroll_Task)("sItem", sItem)("btn_Close", btn_Close);
}

}  // namespace game
