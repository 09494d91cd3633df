#pragma once
// Horizontal paging over the scroll view on the same object: pages sit at equal
// normalised positions; a drag ends on the next or previous page when it went far
// enough (m_dragNum tenths of a page) or was a flick (under 0.5 s).
#include "engine/core/callbacks.h"
#include "engine/ui/scroll_rect.h"

namespace game {

class PageView : public engine::Behaviour,
                 public engine::IBeginDragHandler,
                 public engine::IEndDragHandler {
    RAILSHOT_COMPONENT(PageView, engine::Behaviour)
  public:
    int itemConnect = 0;
    bool buttonPageEnable = false;
    int m_nowPage = 0;
    int m_pageCount = 0;
    int m_dragNum = 3;  // tenths of a page
    float m_pageAreaSize = 0.0f;
    float SCROLL_SMOOTH_TIME = 0.1f;
    float scrollMoveSpeed = 0.0f;
    bool scrollNeedMove = false;
    float scrollTargetValue = 0.0f;
    engine::Ref<engine::ScrollRect> scrollRect;
    bool isRegistEvent = false;
    ED_Void_I OnPageChange;
    float StartDragTime = 0.0f;

    void InitManager(int allItemNum, engine::Vector2 pageItemSize, bool isNeedChangeSize,
                     int pageNum, bool isShowAnim);
    void InitManager(int pageNum, int targetPage, bool isShowAnim);
    void ChangePage(int pageNum, bool isShowAnim);
    void Paging(int num);
    void AddTargetIndex(int add) { ChangePage(m_nowPage + add, true); }
    int GetPageNum() const { return m_nowPage; }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void Awake() override;
    void Update() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    engine::ScrollRect* Scroll();
};

}  // namespace game
