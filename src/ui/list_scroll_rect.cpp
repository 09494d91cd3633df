/*
 * Lays out a long list over a fixed pool of views and snaps it to rows. InitViewTran builds the
 * pool from the view and cell sizes; ListViewTranCount then sets the row count, sizes the content,
 * and binds and places the views. After that, scroll events run Wrap, which shifts a view's
 * dataIndex by whole pool lengths and rebinds it, while Update follows the drag state and eases
 * the content toward _targetPos. Centre calculations rest on the corners cached by TakeCorners, so
 * those must be current first. ListToCenter runs its own horizontal easing and asks the list for
 * the nearest cell position.
 */
#include "src/ui/list_scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace game {

using engine::RectTransformUtil;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

RAILSHOT_REGISTER_COMPONENT(ListScrollRect)
RAILSHOT_REGISTER_COMPONENT(ListToCenter)

bool ListScrollRect::vertical() const {
    // Without a scroll rect the list counts as vertical.
    return !mScrollRect || mScrollRect->vertical;
}

// The pool always holds whole lines, so the division is exact once LayoutData has run: 14 views in
// 2 columns of 100-unit cells give 7 * 100 / 2 = 350.
float ListScrollRect::HalfSpan() const {
    const float cell = vertical() ? CellSize.y : CellSize.x;
    return cell * static_cast<float>(mModelCount / std::max(1, columns)) / 2.0f;
}

void ListScrollRect::Awake() {
    mRectSelf.Reset(transform());
    HookScroll();
}

// Called from Awake and again from every LayoutData, so a scroll rect assigned after Awake still
// gets its listener; hooked_ keeps it to one. The listener holds a Ref and checks it before
// calling Wrap.
void ListScrollRect::HookScroll() {
    if (hooked_ || !mScrollRect) return;
    mRectScrollRect.Reset(mScrollRect->transform());
    engine::Ref<ListScrollRect> self(this);
    mScrollRect->onValueChanged.Add([self](Vector2) {
        if (auto* s = self.Get()) s->Wrap(false);
    });
    hooked_ = true;
}

void ListScrollRect::OnDestroy() {
    if (mScrollRect) mScrollRect->onValueChanged.RemoveObject(this);
}

// Caches the view's corners in world space, which stay put while the content scrolls. The position
// saved with them lets Update notice that the view itself has moved and take them again.
void ListScrollRect::TakeCorners() {
    Transform* view = mScrollRect ? mScrollRect->viewRect() : transform()->parent();
    if (!view) return;
    const engine::UIRect r = RectTransformUtil::LocalRect(view);
    const Vector2 c = r.center(), h = r.size() * 0.5f;
    conners = {view->TransformPoint({c.x - h.x, c.y + h.y, 0}),
               view->TransformPoint({c.x + h.x, c.y + h.y, 0}),
               view->TransformPoint({c.x - h.x, c.y - h.y, 0}),
               view->TransformPoint({c.x + h.x, c.y - h.y, 0})};
    ScrollRectStartPos = view->position();
}

Vector2 ListScrollRect::ViewCentreLocal() const {
    // Opposite corners, so their midpoint is the view's centre. It is converted through the
    // content's current transform, so the result changes as the content scrolls; y is negative
    // below the content's top.
    const Vector3 mid = (conners[0] + conners[3]) * 0.5f;
    const Vector3 l = transform()->InverseTransformPoint(mid);
    const engine::UIRect r = RectTransformUtil::LocalRect(transform());
    return {l.x - r.x, l.y - r.yMax()};  // from the top-left corner
}

// Derives columns, pool size and content size from the view. For a 400 x 500 vertical view with
// 100-unit cells, isAdaptive gives 4 columns and the pool is 4 * (5 + 2) = 28 views; 10 rows of
// data then fill 3 lines and the content is 70 + 300 = 370 high.
void ListScrollRect::LayoutData() {
    HookScroll();
    TakeCorners();
    Transform* view = mScrollRect ? mScrollRect->viewRect() : transform()->parent();
    const Vector2 viewSize = view ? RectTransformUtil::Size(view) : Vector2(0.0f);
    const bool v = vertical();
    if (isAdaptive && CellSize.x > 0 && CellSize.y > 0)
        columns = std::max(
            1, static_cast<int>(std::floor(v ? viewSize.x / CellSize.x : viewSize.y / CellSize.y)));
    columns = std::max(1, columns);
    const int rowsOfData = (mMaxNum + columns - 1) / columns;
    Vector2 contentSize;
    if (v) {
        // Two lines beyond the whole ones that fit keep the view covered while a line is partly
        // scrolled out. The count must stay a multiple of columns, or a view moved by Wrap would
        // change column.
        mModelCount = columns * (static_cast<int>(std::floor(viewSize.y / CellSize.y)) + 2);
        contentSize = {CellSize.x * columns, offsetMaxDown + CellSize.y * rowsOfData};
    } else {
        mModelCount = columns * (static_cast<int>(std::floor(viewSize.x / CellSize.x)) + 2);
        contentSize = {CellSize.x * rowsOfData, CellSize.y * columns};
    }
    RectTransformUtil::SetSize(transform(), contentSize);
    // A loop scrolls past the ends of the content, so the scroll view must use the movement type
    // chosen for it here.
    if (isLoop && mScrollRect) mScrollRect->movementType = setMovementType;
    // Only the cross axis is changed; the scroll position is written back as it was, so a new
    // count does not jump the list.
    Vector2 anchored = RectTransformUtil::GetAnchoredPosition(transform());
    if (v)
        anchored.x = (viewSize.x - contentSize.x) / 2.0f;
    else
        anchored.y = (viewSize.y - contentSize.y) / 2.0f;
    RectTransformUtil::SetAnchoredPosition(transform(), anchored);
    // Starting point for the 50-unit test in Wrap, taken afresh on each layout.
    const Vector2 centre = ViewCentreLocal();
    UpdatePagePos = {centre.x, centre.y, 0};
}

Vector2 ListScrollRect::CellPosition(int d) const {
    int c, r;
    if (vertical()) {
        // The double modulo keeps the column in range for the negative indices a loop reaches:
        // with 3 columns, index -1 gives column 2 and line -1, just above the first line.
        c = ((d % columns) + columns) % columns;
        r = (d - c) / columns;
    } else {
        r = ((d % columns) + columns) % columns;
        c = (d - r) / columns;
    }
    return {CellSize.x * (c + 0.5f), -CellSize.y * (r + 0.5f)};
}

// Uses the raw dataIndex, not the wrapped one, so a loop keeps laying cells out beyond the content
// while its data repeats. Adding r.x and r.yMax turns top-left coordinates into the content's
// local ones.
void ListScrollRect::Place(ModelData& m) {
    Transform* t = m.model.Get();
    if (!t) return;
    const engine::UIRect r = RectTransformUtil::LocalRect(transform());
    const Vector2 p = CellPosition(m.dataIndex);
    t->SetLocalPosition({r.x + p.x, r.yMax() + p.y, t->localPosition().z});
    RectTransformUtil::Sync(t);
}

// Maps a loop's unbounded index onto a data row: with 10 rows, -1 becomes 9 and 12 becomes 2. A
// list that does not loop passes the index through unchanged.
int ListScrollRect::Wrapped(int d) const {
    if (!isLoop || mMaxNum <= 0) return d;
    return ((d % mMaxNum) + mMaxNum) % mMaxNum;
}

void ListScrollRect::Bind(ModelData& m) {
    ED_UpdateItem(m.modelIndex, Wrapped(m.dataIndex));
}

// Rebuilds the pool but binds nothing; ListViewTranCount must follow. The pool size depends on the
// view and cells, not on the row count, so laying out with zero rows is enough here.
void ListScrollRect::InitViewTran(ItemFactory fun) {
    mMaxNum = 0;
    mFun_InstantiateItem = std::move(fun);
    LayoutData();
    // Old views go at once, so they never share the content with the new ones.
    for (auto& m : mlis_ModelData)
        if (Transform* t = m.model.Get()) engine::DestroyImmediate(t->gameObject());
    mlis_ModelData.clear();
    if (!mFun_InstantiateItem) return;
    for (int i = 0; i < mModelCount; ++i) {
        Transform* view = mFun_InstantiateItem(i, i);
        // A factory may return null; that slot is left out and the later views keep their own
        // modelIndex.
        if (!view) continue;
        view->gameObject()->SetName(std::to_string(i));
        view->SetParent(transform(), false);
        view->SetLocalScale(engine::Vec3::one);
        view->gameObject()->SetActive(true);
        const Vector2 s = RectTransformUtil::Size(view);
        // Parks the view far outside the visible area until it is placed.
        view->SetLocalPosition({-9999.0f - s.x / 2, -9999.0f - s.y / 2, 0});
        RectTransformUtil::Sync(view);
        mlis_ModelData.push_back({i, engine::Ref<Transform>(view), i});
    }
}

// Starts each view again at its first row, then lets Wrap carry it to the current scroll position.
// A live view is bound at least twice on the way, so ED_UpdateItem handlers must bear repeated
// calls. When the list is shorter than the pool they also receive indices at or past count, before
// Wrap hides those views.
void ListScrollRect::ListViewTranCount(int count, Transform*) {
    mMaxNum = count;
    LayoutData();
    for (auto& m : mlis_ModelData) {
        m.dataIndex = m.modelIndex;
        Bind(m);
        Place(m);
    }
    Wrap(true);
}

void ListScrollRect::ListViewTranCount(int count, ItemFactory fun, int groupitemnum,
                                       std::function<Transform*(int)> groupfun) {
    // Grouped lists lay out like plain ones; the titles are built and kept.
    mGroupItemNum = groupitemnum;
    mFun_InstantiateGroup = std::move(groupfun);
    InitViewTran(std::move(fun));
    // Old titles are removed even when no new ones are wanted, so a group size of 0 leaves none.
    for (auto& t : mlis_GroupTitle)
        if (Transform* x = t.Get()) engine::DestroyImmediate(x->gameObject());
    mlis_GroupTitle.clear();
    if (mGroupItemNum > 0 && mFun_InstantiateGroup) {
        // Rounds up so a partial last group gets a title: 25 items in groups of 10 make 3.
        mMaxGroupNum = (count + mGroupItemNum - 1) / mGroupItemNum;
        for (int g = 0; g < mMaxGroupNum; ++g)
            if (Transform* t = mFun_InstantiateGroup(g)) {
                t->SetParent(transform(), false);
                mlis_GroupTitle.emplace_back(t);
            }
    }
    // Must come last: InitViewTran set the row count to zero, and this call sets the real one and
    // fills the views.
    ListViewTranCount(count);
}

// Brings each view back within HalfSpan of the view centre. Scroll events pass false, so only
// views that changed row are rebound; true also rebinds those that stayed. Does nothing until a
// pool exists.
void ListScrollRect::Wrap(bool refresh) {
    if (mlis_ModelData.empty() || mModelCount <= 0) return;
    const bool v = vertical();
    const Vector2 centre = ViewCentreLocal();
    const float e = HalfSpan();
    const engine::UIRect r = RectTransformUtil::LocalRect(transform());
    auto along = [&](const ModelData& m) {
        const Vector2 p = CellPosition(m.dataIndex);
        return v ? p.y - centre.y : p.x - centre.x;
    };
    (void)r;
    float best = 1e30f;
    int bestIndex = CenterDataIndex;
    for (auto& m : mlis_ModelData) {
        Transform* t = m.model.Get();
        if (!t) continue;
        bool moved = false;
        // Vertically y falls as the index grows, so a view below the band steps back and one above
        // it steps forward; horizontally the two tests swap. Without a loop, a step that would
        // leave the range 0 to mMaxNum - 1 is refused.
        if (v) {
            while (along(m) < -e && (m.dataIndex - mModelCount >= 0 || isLoop)) {
                m.dataIndex -= mModelCount;
                moved = true;
            }
            // Loops because one jump can cross several pool lengths. With 7 views of 100 units in
            // one column and the centre at -1000, row 0 lies 950 above, beyond 350; row 7 lies 250
            // above and stays.
            while (along(m) > e && (m.dataIndex + mModelCount < mMaxNum || isLoop)) {
                m.dataIndex += mModelCount;
                moved = true;
            }
        } else {
            while (along(m) < -e && (m.dataIndex + mModelCount < mMaxNum || isLoop)) {
                m.dataIndex += mModelCount;
                moved = true;
            }
            while (along(m) > e && (m.dataIndex - mModelCount >= 0 || isLoop)) {
                m.dataIndex -= mModelCount;
                moved = true;
            }
        }
        if (moved) {
            Place(m);
            Bind(m);
        } else if (refresh) {
            Bind(m);
        }
        if (!isLoop) {
            // With 3 rows and a pool of 7, the views for rows 3 to 6 are hidden.
            if (m.dataIndex >= mMaxNum) t->gameObject()->SetActive(false);
        } else {
            t->gameObject()->SetActive(true);
        }
        if (isMagnify) {
            const float cell = v ? CellSize.y : CellSize.x;
            const float d = std::fabs(along(m));
            // Scale falls linearly from centerScale at the centre to 1 one cell away: with 1.2 and
            // 100-unit cells, a view 50 units off gets 1.1.
            const float s = centerScale + (1.0f - centerScale) *
                                              std::clamp(cell > 0 ? d / cell : 1.0f, 0.0f, 1.0f);
            t->SetLocalScale({s, s, 1});
            if (d < best) {
                best = d;
                bestIndex = Wrapped(m.dataIndex);
            }
        }
    }
    // Reported only when the centred row changes. CenterDataIndex starts at -999, which matches no
    // row, so the first pass reports too.
    if (isMagnify && bestIndex != CenterDataIndex) {
        CenterDataIndex = bestIndex;
        ED_CenterItem(0, CenterDataIndex);
    }
    if (ED_UpdatePage) {
        const float moved = v ? centre.y - UpdatePagePos.y : centre.x - UpdatePagePos.x;
        if (std::fabs(moved) > 50.0f) {
            // Fires once per assignment. The member is cleared before the call so that the handler
            // can install a new callback without losing it.
            ED_Void once = ED_UpdatePage;
            ED_UpdatePage = nullptr;
            once();
        }
    }
}

// The content must move by the gap between the view centre and the cell. With the centre at -300
// and the cell at -550, anchored y rises by 250. The cross axis is kept.
Vector2 ListScrollRect::GetAnchoredPositionByDataIndex(int dataIndex) {
    const Vector2 anchored = RectTransformUtil::GetAnchoredPosition(transform());
    const Vector2 delta = ViewCentreLocal() - CellPosition(dataIndex);
    return vertical() ? Vector2(anchored.x, anchored.y + delta.y)
                      : Vector2(anchored.x + delta.x, anchored.y);
}

int ListScrollRect::GetAnchoredIndexByPos(Vector2 pos) {
    // The cell whose centring position lies nearest to `pos`.
    const Vector2 anchored = RectTransformUtil::GetAnchoredPosition(transform());
    const bool v = vertical();
    const Vector2 centre =
        ViewCentreLocal() + (v ? Vector2(0, anchored.y - pos.y) : Vector2(anchored.x - pos.x, 0));
    const int along = v ? static_cast<int>(std::floor(-centre.y / CellSize.y))
                        : static_cast<int>(std::floor(centre.x / CellSize.x));
    int index = along * columns;
    if (!isLoop) index = std::clamp(index, 0, std::max(0, mMaxNum - 1));
    return index;
}

Vector2 ListScrollRect::GetAnchoredPositionByPos(Vector2 pos) {
    return GetAnchoredPositionByDataIndex(GetAnchoredIndexByPos(pos));
}

Vector2 ListScrollRect::GetAnchoredPositionByItem(Transform* item) {
    // Uses the row the view shows now, unwrapped, so a loop goes to this copy of the row. An item
    // outside the pool yields the current position, meaning no movement.
    for (auto& m : mlis_ModelData)
        if (m.model.Get() == item) return GetAnchoredPositionByDataIndex(m.dataIndex);
    return RectTransformUtil::GetAnchoredPosition(transform());
}

// The target is an absolute anchored position computed once, so it needs a finished layout; Update
// moves toward it only when isCenter is set.
void ListScrollRect::SetTargetPos(int dataIndex) {
    NowCenterIndex = dataIndex;
    _targetPos = GetAnchoredPositionByDataIndex(dataIndex);
    _centering = true;
}

void ListScrollRect::Update() {
    Transform* view = mScrollRect ? mScrollRect->viewRect() : nullptr;
    if (view && view->position() != ScrollRectStartPos) TakeCorners();
    const bool dragging = mScrollRect && mScrollRect->dragging();
    // _draging still holds last frame's state, so this is the start of a drag: it cancels any
    // easing and records where the drag began.
    if (dragging && !_draging) {
        _centering = false;
        dragStart_ = RectTransformUtil::GetAnchoredPosition(transform());
    }
    if (!dragging && _draging && isCenter) {
        const Vector2 now = RectTransformUtil::GetAnchoredPosition(transform());
        const bool v = vertical();
        // Positive means toward higher indices: the content moves up in a vertical list and left
        // in a horizontal one.
        const float moved = v ? now.y - dragStart_.y : dragStart_.x - now.x;
        const float cell = v ? CellSize.y : CellSize.x;
        int step;
        // Below 1, sliderCount lets a drag cross several lines: 260 units over 100-unit cells
        // rounds to 3. From 1 up, a drag moves one line whatever its length.
        if (sliderCount < 1)
            step = static_cast<int>(std::lround(cell > 0 ? moved / cell : 0));
        else
            step = moved > 0 ? 1 : moved < 0 ? -1 : 0;
        SetTargetPos(NowCenterIndex + step * columns);
    }
    _draging = dragging;
    if (isCenter && _centering) {
        const Vector2 cur = RectTransformUtil::GetAnchoredPosition(transform());
        // Covers a share of the remaining distance per frame, 9 * 0.016 = 0.144 at the default
        // speed. The cap at 1 stops a long frame from overshooting, and the minDistance test below
        // ends the approach.
        const float k = std::min(centerSpeed * engine::Time::deltaTime(), 1.0f);
        Vector2 next = cur + (_targetPos - cur) * k;
        if (glm::length(_targetPos - next) < minDistance) {
            next = _targetPos;
            _centering = false;
        }
        RectTransformUtil::SetAnchoredPosition(transform(), next);
        // Leftover scroll inertia would otherwise pull against the position just set.
        if (mScrollRect) mScrollRect->StopMovement();
    }
}

void ListScrollRect::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("mScrollRect", mScrollRect)("columns", columns)("CellSize", CellSize)("GroupSize", GroupSize)(
        "isAdaptive", isAdaptive)("isCenter", isCenter)("isMagnify", isMagnify)("isLoop", isLoop)(
        "offsetMaxDown", offsetMaxDown)("centerSpeed", centerSpeed)("centerScale", centerScale)(
        "sliderCount", sliderCount)("minDistance", minDistance)("setMovementType", setMovementType);
}

// The content is read once here, so replacing it on the scroll rect later does not reach this
// component.
void ListToCenter::Awake() {
    _scrollView.Reset(GetComponent<engine::ScrollRect>());
    if (_scrollView) {
        _container = _scrollView->content;
        _scrollView->movementType = setMovementType;
    }
}

// Counts cells from anchored x 0: index 3 with 100-unit cells targets -300. Without a list the
// width is 0 and so is the target.
void ListToCenter::SetTargetPos(int dataIndex) {
    const float w = sListScrollRect ? sListScrollRect->CellSize.x : 0.0f;
    _targetPos = {-w * static_cast<float>(dataIndex), 0};
    _centering = true;
}

void ListToCenter::Update() {
    engine::ScrollRect* s = _scrollView.Get();
    Transform* c = _container.Get();
    if (!s || !c) return;
    const bool dragging = s->dragging();
    if (dragging) _centering = false;
    // On release, the list picks the cell nearest to a point pushed on by the scroll speed: at 500
    // units per second the push is 40. Its direction comes from the side of the old target the
    // content is on, not from the velocity's sign.
    if (!dragging && wasDragging_ && sListScrollRect) {
        const Vector2 pos = RectTransformUtil::GetAnchoredPosition(c);
        const float push = 0.08f * std::fabs(s->velocity().x);
        const float dir = pos.x < _targetPos.x ? -1.0f : 1.0f;
        _targetPos = sListScrollRect->GetAnchoredPositionByPos({pos.x + dir * push, pos.y});
        _centering = true;
    }
    wasDragging_ = dragging;
    // While nothing is being centred the scroll view moves freely; past this point its inertia is
    // stopped every frame.
    if (!_centering) return;
    const Vector2 cur = RectTransformUtil::GetAnchoredPosition(c);
    const float k = std::min(centerSpeed * engine::Time::deltaTime(), 1.0f);
    Vector2 next{cur.x + (_targetPos.x - cur.x) * k, cur.y};
    if (std::fabs(next.x - _targetPos.x) < minDistance) {
        next.x = _targetPos.x;
        _centering = false;
    }
    RectTransformUtil::SetAnchoredPosition(c, next);
    s->StopMovement();
}

void ListToCenter::Visit(engine::FieldVisitor& v) {
    Super::Visit(v);
    v("sListScrollRect", sListScrollRect)("centerSpeed", centerSpeed)("minDistance", minDistance)(
        "setMovementType", setMovementType);
}

}  // namespace game
