#pragma once
// The UI gallery scene's controller: every widget on one screen, and a button that
// opens a panel with the next open type (and one that closes it with the next close
// type), for people to look at and for tests to drive.
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/ui/list_scroll_rect.h"
#include "src/ui/panel_manager.h"
#include "src/ui/ugui_slider.h"

namespace game {

class GalleryPanel : public EffectWidget {
    RAILSHOT_COMPONENT(GalleryPanel, EffectWidget)
  public:
    int starts = 0;
    void SuperOnAwake() override {}
    void SuperOnStart() override { ++starts; }
};

class UIGallery : public engine::Behaviour {
    RAILSHOT_COMPONENT(UIGallery, engine::Behaviour)
  public:
    engine::Ref<engine::Button> btn_Open;
    engine::Ref<engine::Button> btn_Close;
    engine::Ref<engine::Text> tx_Status;
    engine::Ref<ListScrollRect> sList;
    engine::Ref<engine::GameObject> go_ListItem;
    engine::Ref<UGUISlider> sProgress;
    int i_RowCount = 30;
    // The model a camera shows inside the gallery's model panel, turned about the
    // vertical at this speed (degrees per second).
    engine::Ref<engine::GameObject> go_Model;
    float f_ModelSpin = 40.0f;

    // Next types to use, cycling through all of them; the cut-screen close comes right
    // before the cut-screen opening, which clears the opaque layer it leaves.
    int i_NextOpen = 2;
    int i_NextClose = 2;
    int i_Opened = 0;
    int i_Closed = 0;
    engine::Ref<GalleryPanel> mPanel;

    void OnClickOpen();
    void OnClickClose();

    void Start() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void Status(const std::string& s);
};

}  // namespace game
