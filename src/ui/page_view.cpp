/*
 * Turns a horizontal scroll view into discrete pages. InitManager sets the page count and the
 * normalised distance between pages, and must run before paging makes sense. Page changes go
 * through ChangePage, which clamps the page, sets or animates the scroll position and raises
 * OnPageChange; Update carries the animation, and a drag interrupts it.
 */
#include "src/ui/page_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(PageView)

engine::ScrollRect* PageView::Scroll() {
    if (!scrollRect) scrollRect.Reset(GetComponent<engine::ScrollRect>());
    return scrollRect.Get();
}

void PageView::Awake() {
    Scroll();
}

void PageView::InitManager(int allItemNum, engine::Vector2 pageItemSize, bool, int pageNum,
                           bool isShowAnim) {
    const int perPage = std::max(1, static_cast<int>(pageItemSize.x * pageItemSize.y));
    // Rounds up: 25 items on 4 x 3 pages make 3 pages, which lie 0.5 apart.
    m_pageCount = (allItemNum + perPage - 1) / perPage;
    m_pageAreaSize = m_pageCount > 1 ? 1.0f / static_cast<float>(m_pageCount - 1) : 0.0f;
    ChangePage(pageNum, isShowAnim);
}

// Here pageNum is the page count, whereas in the other overload it is the page to show.
void PageView::InitManager(int pageNum, int targetPage, bool isShowAnim) {
    m_pageCount = pageNum;
    m_pageAreaSize = pageNum > 1 ? 1.0f / static_cast<float>(pageNum - 1) : 0.0f;
    ChangePage(targetPage, isShowAnim);
}

// Raises OnPageChange even when the page stays the same, and before an animated scroll has
// arrived.
void PageView::ChangePage(int pageNum, bool isShowAnim) {
    m_nowPage = std::clamp(pageNum, 0, std::max(0, m_pageCount - 1));
    engine::ScrollRect* s = Scroll();
    if (s) s->SetEnabled(m_pageCount > 1);
    const float target = m_pageAreaSize * static_cast<float>(m_nowPage);
    if (isShowAnim) {
        scrollTargetValue = target;
        scrollNeedMove = true;
        scrollMoveSpeed = 0;
    } else if (s) {
        scrollNeedMove = false;
        s->SetHorizontalNormalizedPosition(target);
    }
    OnPageChange(m_nowPage);
}

// Only the sign of num counts, and at either end no event is raised.
void PageView::Paging(int num) {
    const int step = num > 0 ? 1 : num < 0 ? -1 : 0;
    const int page = std::clamp(m_nowPage + step, 0, std::max(0, m_pageCount - 1));
    if (page != m_nowPage) ChangePage(page, true);
}

void PageView::Update() {
    engine::ScrollRect* s = Scroll();
    if (!scrollNeedMove || !s) return;
    const float pos = s->horizontalNormalizedPosition();
    // SmoothDamp only creeps up on its target, so the last 0.001 is set directly to end the
    // animation.
    if (std::fabs(pos - scrollTargetValue) < 0.001f) {
        s->SetHorizontalNormalizedPosition(scrollTargetValue);
        scrollNeedMove = false;
        return;
    }
    s->SetHorizontalNormalizedPosition(engine::Mathf::SmoothDamp(
        pos, scrollTargetValue, scrollMoveSpeed, SCROLL_SMOOTH_TIME, engine::Time::deltaTime()));
}

void PageView::OnBeginDrag(engine::PointerEventData&) {
    scrollNeedMove = false;
    StartDragTime = engine::Time::realtimeSinceStartup();
}

void PageView::OnEndDrag(engine::PointerEventData&) {
    engine::ScrollRect* s = Scroll();
    if (!s) return;
    const float pos = s->horizontalNormalizedPosition();
    const float current = m_pageAreaSize * static_cast<float>(m_nowPage);
    int page = pos >= current ? m_nowPage + 1 : m_nowPage - 1;
    // With 3 pages and m_dragNum 3 the threshold is 0.15: a slow drag from 0.5 to 0.62 returns,
    // one to 0.66 turns the page. Under half a second, distance is ignored.
    if (std::fabs(pos - current) < m_pageAreaSize / 10.0f * static_cast<float>(m_dragNum) &&
        engine::Time::realtimeSinceStartup() - StartDragTime >= 0.5f)
        page = m_nowPage;
    ChangePage(page, true);
}

void PageView::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("m_dragNum", m_dragNum)("scrollRect", scrollRect);
}

}  // namespace game
