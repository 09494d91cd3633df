#pragma once
// A long list (or grid) in a scroll view shown with a small pool of item views: views
// that leave the visible band move to the other end and are bound to other data rows
// through ED_UpdateItem(modelIndex, dataIndex). The component sits on the scroll
// view's content; cell positions are measured from the content's top-left corner.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/ui/scroll_rect.h"

namespace game {

class ListScrollRect : public engine::Behaviour {
    RAILSHOT_COMPONENT(ListScrollRect, engine::Behaviour)
  public:
    struct ModelData {
        int modelIndex = 0;
        engine::Ref<engine::Transform> model;
        int dataIndex = 0;
    };
    using EventUpdateItem = engine::Delegate<int, int>;
    using ItemFactory = std::function<engine::Transform*(int modelIndex, int dataIndex)>;

    engine::Ref<engine::ScrollRect> mScrollRect;
    int columns = 1;
    engine::Vector2 CellSize{100.0f, 100.0f};
    engine::Vector2 GroupSize{0.0f, 0.0f};
    int mMaxNum = 0;
    bool isAdaptive = false;
    bool isCenter = false;
    bool isMagnify = false;
    bool isLoop = false;
    float offsetMaxDown = 70.0f;
    int mGroupItemNum = 0;
    float centerSpeed = 9.0f;
    float centerScale = 1.2f;
    int sliderCount = -1;
    float minDistance = 1.0f;
    engine::ScrollRect::MovementType setMovementType =
        engine::ScrollRect::MovementType::Unrestricted;
    engine::Ref<engine::Transform> mRectScrollRect, mRectSelf;
    engine::Vector3 UpdatePagePos{0.0f};
    int mMaxGroupNum = 0, mOneGroupMaxRow = 0, mGroupMaxItemNum = 0;
    int mModelCount = 0;
    ItemFactory mFun_InstantiateItem;
    std::function<engine::Transform*(int)> mFun_InstantiateGroup;
    std::vector<ModelData> mlis_ModelData;
    std::vector<engine::Ref<engine::Transform>> mlis_GroupTitle;
    std::array<engine::Vector3, 4> conners{};  // top-left, top-right, bottom-left, bottom-right
    engine::Vector3 ScrollRectStartPos{0.0f};
    bool _centering = false, _draging = false;
    engine::Vector2 _targetPos{0.0f};
    int NowCenterIndex = 0;
    int CenterDataIndex = -999;
    ED_Void ED_UpdatePage;
    EventUpdateItem ED_CenterItem;
    EventUpdateItem ED_UpdateItem;

    void InitViewTran(ItemFactory fun);
    void ListViewTranCount(int count, engine::Transform* tran = nullptr);
    void ListViewTranCount(int count, ItemFactory fun, int groupitemnum,
                           std::function<engine::Transform*(int)> groupfun);

    // Content-local cell centre of a data index (origin at the content's top-left).
    engine::Vector2 CellPosition(int dataIndex) const;
    // Content anchored positions that centre a data index, a content position or an item.
    engine::Vector2 GetAnchoredPositionByDataIndex(int dataIndex);
    engine::Vector2 GetAnchoredPositionByPos(engine::Vector2 pos);
    int GetAnchoredIndexByPos(engine::Vector2 pos);
    engine::Vector2 GetAnchoredPositionByItem(engine::Transform* item);
    void SetTargetPos(int dataIndex);
    void AddTargetIndex(int delta) { SetTargetPos(NowCenterIndex + delta); }

    bool vertical() const;
    // Half the band, along the scroll direction (UI units).
    float HalfSpan() const;
    void Wrap(bool refresh);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    void LayoutData();
    void TakeCorners();
    engine::Vector2 ViewCentreLocal() const;
    void Place(ModelData& m);
    void Bind(ModelData& m);
    int Wrapped(int dataIndex) const;
    void HookScroll();
    engine::Vector2 dragStart_{0.0f};
    bool hooked_ = false;
};

// Snaps a horizontal list so that one item stays centred.
class ListToCenter : public engine::Behaviour {
    RAILSHOT_COMPONENT(ListToCenter, engine::Behaviour)
  public:
    engine::Ref<ListScrollRect> sListScrollRect;
    float centerSpeed = 9.0f;
    float minDistance = 1.0f;
    engine::ScrollRect::MovementType setMovementType =
        engine::ScrollRect::MovementType::Unrestricted;
    engine::Ref<engine::ScrollRect> _scrollView;
    engine::Ref<engine::Transform> _container;
    engine::Vector2 _targetPos{0.0f};
    bool _centering = false;

    void SetTargetPos(int dataIndex);
    void Awake() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    bool wasDragging_ = false;
};

}  // namespace game
