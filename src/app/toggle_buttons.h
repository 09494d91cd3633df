#pragma once
// The music, sound-effect and vibration switches of the settings column. Each shows the
// label (a string-table key) and icon of its state and flips its switch on a tap.
#include <memory>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class BtnToggle : public engine::Behaviour {
    RAILSHOT_COMPONENT(BtnToggle, engine::Behaviour)
  public:
    engine::Ref<engine::Image> img_Image;
    engine::Ref<engine::Text> tx_Text;  // optional
    std::string s_Open;                 // label keys
    std::string s_Close;
    std::shared_ptr<engine::Sprite> sp_Open;
    std::shared_ptr<engine::Sprite> sp_Close;

    void OnClick();
    void UpdateState();
    void Start() override;
    void Visit(engine::FieldVisitor& v) override;

  protected:
    // Whether the "close" label and icon show now.
    virtual bool ShowsClose() const = 0;
    virtual void Flip() = 0;
};

// Close look while effects are muted.
class BtnSound : public BtnToggle {
    RAILSHOT_COMPONENT(BtnSound, BtnToggle)
  protected:
    bool ShowsClose() const override;
    void Flip() override;
};

// Close look while vibration is off.
class BtnVibrate : public BtnToggle {
    RAILSHOT_COMPONENT(BtnVibrate, BtnToggle)
  protected:
    bool ShowsClose() const override;
    void Flip() override;
};

// The opposite pairing: the close look while music plays (the label offers to turn it off).
class BtnMusic : public BtnToggle {
    RAILSHOT_COMPONENT(BtnMusic, BtnToggle)
  public:
    // Whether the music is muted.
    static bool IsOpenMusicEffect();
    static void SetIsOpenMusicEffect(bool muted);

  protected:
    bool ShowsClose() const override;
    void Flip() override;
};

}  // namespace game
