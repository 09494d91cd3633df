#pragma once
// A floating damage number over the 3D view. Pooled under "UICanva/2DHUDCanvas", it
// sits on screen where its target is, pops, rises and fades, then goes back to the
// pool. A head hit is bigger and gold. Its text has a dark copy behind it, a little
// offset, which reads as an outline over any background.
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "src/ui/screen_adapt.h"

namespace game {

// Spreads the numbers of one burst over spots of their own instead of stacking them on
// one spot; v2_Range is how far each spot is nudged at random.
class DropHpRandomPoint : public engine::Behaviour {
    RAILSHOT_COMPONENT(DropHpRandomPoint, engine::Behaviour)
  public:
    engine::Vector2 v2_Range{70.0f, 30.0f};  // UI units either side of the centre
    // A box on screen: its centre and size, UI units.
    struct Box {
        engine::Vector2 centre, size;
    };
    void Pick();
    // Where a number of `size` starts, given the boxes of the numbers already up on the
    // same target: the centre when there are none, else the first of a few spots around
    // it (nudged at random within the range) that overlaps none of them, else the last.
    engine::Vector2 Place(engine::Vector2 size, const std::vector<Box>& taken) const;
    void Visit(engine::FieldVisitor& v) override;
};

class DropHpHUD : public UGUIHUD {
    RAILSHOT_COMPONENT(DropHpHUD, UGUIHUD)
  public:
    static constexpr const char* kCanvas = "UICanva/2DHUDCanvas";
    static constexpr float kSeconds = 0.8f;  // from the pop to the pool
    static constexpr float kRise = 150.0f;   // UI units
    static constexpr float kHeadScale = 1.5f;
    static constexpr float kEdgeMargin = 16.0f;  // UI units kept clear of the screen edge
    static constexpr engine::Color kGold = engine::Color::Hex(0xF5C542);

    engine::Ref<engine::Transform> tran_view;  // what rises and scales
    engine::Ref<engine::CanvasGroup> cg_view;
    engine::Ref<engine::Text> tx_dropHp;
    engine::Ref<engine::Text> tx_shadow;

    // A number from `panel` at `target` (none, logged, without the canvas or the panel).
    static DropHpHUD* Show(const std::string& panel, engine::Transform* target, int amount,
                           int damageType);
    // The text and colour of a number of a damage type (a head hit: prefixed, gold).
    static std::string TextOf(int dropHp, int damageType);
    static engine::Color ColorOf(int damageType);

    void UpdateHp(int dropHp, int damageType);
    // The instant-kill marker: its own text, the same motion.
    void Kill();
    void PlayEnd();

    void SuperOnAwake() override;
    // Follows, and is not drawn while its target is behind the camera.
    void FixedUpdate() override;
    void Visit(engine::FieldVisitor& v) override;

    // The boxes of the other numbers on screen now over the same target.
    std::vector<DropHpRandomPoint::Box> Neighbours() const;
    void Neighbours(std::vector<DropHpRandomPoint::Box>& out) const;  // the same, into `out`
    // Where this number is over its target, at its full size (not its pop).
    DropHpRandomPoint::Box BoxOf() const;

  private:
    float f_Scale = 1.0f;
    void Play(float scale);
    void Snap();
};

}  // namespace game
