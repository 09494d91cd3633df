#pragma once
// The task list: for each chain (one per counter kind) the step that is due, in a
// recycling list. A task completes when its counter reaches its target, or at once by
// an ad; a complete task is claimed for its gold, or five times its gold after an ad.
// Claiming resets the chain's counter and lists the next step; after the fifth claim the
// last step stays listed as claimed. Everything is in the goods store.
#include <map>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "src/config/task_template.h"
#include "src/ui/effect_widget.h"
#include "src/ui/list_scroll_rect.h"
#include "src/ui/ugui_slider.h"

namespace game {

class TaskItem : public engine::Behaviour {
    RAILSHOT_COMPONENT(TaskItem, engine::Behaviour)
  public:
    static constexpr int kAdTimes = 5;  // the claim-by-ad multiplier

    engine::Ref<engine::Button> btn_get;
    engine::Ref<engine::Button> btn_ads;
    engine::Ref<engine::Button> btn_x2;
    engine::Ref<engine::Image> img_btn_get;
    engine::Ref<engine::Image> img_bg_0;
    engine::Ref<engine::Image> img_bg_1;
    engine::Ref<engine::GameObject> go_over;
    engine::Ref<engine::Text> tx_name;
    engine::Ref<engine::Text> tx_name_2;
    engine::Ref<engine::Text> tx_description;
    engine::Ref<engine::Text> tx_description_2;
    engine::Ref<engine::Text> tx_price;
    engine::Ref<UGUISlider> slider_progress;
    engine::Color color_have{0.36f, 0.62f, 0.30f, 1.0f};  // complete
    engine::Color color_no{0.12f, 0.15f, 0.22f, 0.92f};   // incomplete
    engine::Color color_end{0.30f, 0.32f, 0.38f, 0.92f};  // claimed
    TaskTemplate::Ptr sTaskTemplate;
    ED_Void ED_OnGet;

    // The chain's counter and claimed steps (goods UnlockCondition / TaskLevel).
    static int Counter(const TaskTemplate& task);
    static bool Claimed(const TaskTemplate& task);

    void ShowWeapon(const TaskTemplate::Ptr& task);
    void OnClickGetOff();
    void OnClickGetOn();
    void OnClickAds();
    void CallbackAchieve(bool ok);
    void OnClickX2();
    void CallbackDouble(bool ok);
    void Visit(engine::FieldVisitor& v) override;

  private:
    // Marks the task claimed and promises its gold in one store commit, then flies it.
    void Claim(int reward, const char* from, bool refreshAgain);
};

class TaskPanel : public EffectWidget {
    RAILSHOT_COMPONENT(TaskPanel, EffectWidget)
  public:
    static constexpr const char* kPath = "UI/Prefabs/TaskPanel";

    engine::Ref<ListScrollRect> Scroll_Task;
    engine::Ref<engine::GameObject> sItem;  // template row
    engine::Ref<engine::Button> btn_Close;
    std::vector<TaskTemplate::Ptr> lis_TaskTemplate;
    std::map<int, engine::Ref<TaskItem>> mDic_TaskItem;

    // The tasks due, in table order: the step whose Level equals its chain's claimed
    // count, and a finished chain's last step.
    static std::vector<TaskTemplate::Ptr> DueTasks();

    void UpdateTask();
    engine::Transform* InstantiateWeaponItem(int modelIndex, int dataIndex);
    void UpdateWeaponItemInfo(int modelIndex, int dataIndex);
    void OnClickClose();
    void OnBack() override { OnClickClose(); }

    void SuperOnAwake() override;
    void SuperOnStart() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    bool closing_ = false;
};

}  // namespace game
