/*
 * Runs a demonstration screen: Start connects the widgets, and clicks then step through the panel
 * animations. OnClickOpen creates a panel with the next opening type and keeps it in mPanel;
 * OnClickClose closes that panel and clears the reference, so the two take turns. Both advance
 * their own counter and write the type's name to the status text. The references filled through
 * Visit may be unset, and each is tested before use.
 */
#include "src/ui/ui_gallery.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "src/platform/sound_2d_key2audio_proxy.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(GalleryPanel)
RAILSHOT_REGISTER_COMPONENT(UIGallery)

namespace {
// This table and the next are indexed by the same number that is cast to the panel type, so their
// entries must stay in the order of those enums.
const char* kOpenNames[] = {"None",   "CutScreen", "MoveInForUp", "MoveInForDown",
                            "FadeIn", "Popup",     "Animator"};
const char* kCloseNames[] = {"None",
                             "BlankCutScreenDestroy",
                             "FadeOutAndDestroy",
                             "MoveOutToDownAndDestroy",
                             "MoveOutToUpAndDestroy",
                             "Animator"};
}  // namespace

void UIGallery::Start() {
    Sound2DKey2AudioProxy::Install();  // the gallery stands in for the game's start-up
    if (btn_Open) btn_Open->onClick.Add(this, &UIGallery::OnClickOpen);
    if (btn_Close) btn_Close->onClick.Add(this, &UIGallery::OnClickClose);
    if (sList && go_ListItem) {
        engine::Ref<engine::GameObject> model = go_ListItem;
        // Added before the list is built, so updates raised while it fills are not missed. `m`
        // picks the view and `d` the data row: a `d` of 0 reads "Row 1".
        sList->ED_UpdateItem.Add([this](int m, int d) {
            if (!sList || m >= static_cast<int>(sList->mlis_ModelData.size())) return;
            engine::Transform* view = sList->mlis_ModelData[static_cast<size_t>(m)].model.Get();
            engine::Transform* label = view ? view->Find("Label") : nullptr;
            if (auto* t = label ? label->gameObject()->GetComponent<engine::Text>() : nullptr)
                t->text = "Row " + std::to_string(d + 1);
        });
        sList->InitViewTran([model](int, int) -> engine::Transform* {
            engine::GameObject* g = model ? engine::Instantiate(model.Get(), nullptr) : nullptr;
            return g ? g->transform() : nullptr;
        });
        sList->ListViewTranCount(i_RowCount);
    }
    if (sProgress) sProgress->TweenAdd(0.75f);
    Status("Tap Open");
}

void UIGallery::Update() {
    // Scaled by the frame time, so at the default 40 degrees per second a full turn takes 9
    // seconds at any frame rate.
    if (go_Model)
        go_Model->transform()->Rotate({0, f_ModelSpin * engine::Time::deltaTime(), 0},
                                      engine::Space::World);
}

void UIGallery::Status(const std::string& s) {
    if (auto* t = tx_Status.Get()) t->text = s;
}

void UIGallery::OnClickOpen() {
    // One panel at a time: further clicks do nothing while it is open.
    if (mPanel) return;
    engine::GameObject* canvas = engine::GameObject::Find("UICanva/Canvas");
    if (!canvas) return;
    const auto type = static_cast<PanelManager::OpenType>(i_NextOpen);
    mPanel = PanelManager::Instance()->Create<GalleryPanel>(
        "UI/Prefabs/GalleryPanel", canvas->transform(), {}, type, 0.3f, Ease::InOutSine);
    ++i_Opened;
    Status(std::string("Opened: ") + kOpenNames[i_NextOpen]);
    // Steps through 1 to 6 and never returns to 0 ("None"): from 2 the types run 2, 3, 4, 5, 6, 1.
    i_NextOpen = i_NextOpen % 6 + 1;
}

void UIGallery::OnClickClose() {
    GalleryPanel* p = mPanel.Get();
    if (!p) return;
    const auto type = static_cast<PanelManager::CloseType>(i_NextClose);
    PanelManager::Instance()->ClosePanel(p, type, {}, 0.3f, Ease::InOutSine);
    ++i_Closed;
    Status(std::string("Closed: ") + kCloseNames[i_NextClose]);
    // A cycle of five: 2, 3, 4, 5, 1. In the first round the fifth close and the sixth opening
    // therefore both use type 1, the cut screens.
    i_NextClose = i_NextClose % 5 + 1;
    // Dropped at once instead of after the 0.3 second close, so the guard in OnClickOpen lets the
    // next panel through.
    mPanel.Reset();
}

void UIGallery::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("btn_Open", btn_Open)("btn_Close", btn_Close)("tx_Status", tx_Status)("sList", sList)(
        "go_ListItem", go_ListItem)("sProgress", sProgress)("i_RowCount", i_RowCount)(
        "go_Model", go_Model)("f_ModelSpin", f_ModelSpin);
}

}  // namespace game
