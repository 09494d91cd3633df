/*
 * Builds the pages of a scrolling view and the strip of toggles that goes with them. A caller adds
 * the pages first and then sizes them together, because the content width depends on how many
 * there are. Toggles are matched to pages by their position in the list.
 */
#include "src/shop/shop_pager.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace game {

using engine::RectTransformUtil;

namespace {
// Uses the view's own scroll reference, then a ScrollRect on the same object. When that has no
// viewport set, its own transform serves as the visible area.
engine::Transform* Viewport(PageView* view) {
    engine::ScrollRect* s = view ? view->scrollRect.Get() : nullptr;
    if (!s && view) s = view->GetComponent<engine::ScrollRect>();
    if (!s) return nullptr;
    return s->viewport ? s->viewport.Get() : s->transform();
}
engine::Transform* Content(PageView* view) {
    engine::ScrollRect* s = view ? view->scrollRect.Get() : nullptr;
    if (!s && view) s = view->GetComponent<engine::ScrollRect>();
    return s ? s->content.Get() : nullptr;
}
}  // namespace

// The index only names the copy. A page's place comes from its position in the list given to
// SizePages. Returns null without content or a template.
engine::GameObject* ShopPager::AddPage(PageView* view, engine::GameObject* pageTemplate,
                                       int index) {
    engine::Transform* content = Content(view);
    if (!content || !pageTemplate) return nullptr;
    engine::GameObject* page = engine::Instantiate(pageTemplate, content);
    page->SetName("page_" + std::to_string(index));
    page->SetActive(true);
    return page;
}

// The list must hold no null pages, since each is used unchecked, so a null result from AddPage
// has to be left out. The viewport must already have its final size, as the widths are computed
// once here.
void ShopPager::SizePages(PageView* view, const std::vector<engine::GameObject*>& pages) {
    engine::Transform* viewport = Viewport(view);
    engine::Transform* content = Content(view);
    if (!viewport || !content) return;
    const engine::Vector2 size = RectTransformUtil::Size(viewport);
    if (auto* r = content->rect()) {
        // Anchoring to a single point at the left middle makes positions count from the content's
        // left edge: three pages in an 800 wide viewport give a content 2400 wide.
        r->anchorMin = r->anchorMax = {0.0f, 0.5f};
        r->pivot = {0.0f, 0.5f};
    }
    RectTransformUtil::SetSize(content, {size.x * static_cast<float>(pages.size()), size.y});
    RectTransformUtil::SetAnchoredPosition(content, {0.0f, 0.0f});
    for (size_t i = 0; i < pages.size(); ++i) {
        engine::Transform* t = pages[i]->transform();
        if (auto* r = t->rect()) {
            r->anchorMin = r->anchorMax = {0.0f, 0.5f};
            r->pivot = {0.5f, 0.5f};
        }
        RectTransformUtil::SetSize(t, size);
        // The pivot is the page's centre, hence the half: with a width of 800 the pages sit at
        // 400, 1200 and 2000.
        RectTransformUtil::SetAnchoredPosition(t, {size.x * (static_cast<float>(i) + 0.5f), 0.0f});
    }
}

std::vector<engine::Ref<engine::Toggle>> ShopPager::MakeToggles(engine::Transform* strip,
                                                                engine::GameObject* toggleTemplate,
                                                                int pages) {
    std::vector<engine::Ref<engine::Toggle>> out;
    if (!strip || !toggleTemplate) return out;
    // The template is hidden so that only its copies show, and each copy is switched on explicitly
    // below.
    toggleTemplate->SetActive(false);
    for (int i = 0; i < pages; ++i) {
        engine::GameObject* t = engine::Instantiate(toggleTemplate, strip);
        t->SetName(std::to_string(i));
        t->SetActive(true);
        // A copy without a Toggle still takes an entry, an empty one, so list positions keep
        // matching page numbers.
        out.emplace_back(t->GetComponent<engine::Toggle>());
    }
    return out;
}

// A page outside the list turns every toggle off. Handlers are not notified, so marking the
// current page does not set off another page change.
void ShopPager::SetToggle(const std::vector<engine::Ref<engine::Toggle>>& toggles, int page) {
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i]) toggles[i]->SetIsOnWithoutNotify(static_cast<int>(i) == page);
}

}  // namespace game
