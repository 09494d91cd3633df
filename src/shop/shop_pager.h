#pragma once
// The paging both shops share: page objects copied into the page view's content and
// laid side by side one viewport wide, and the strip of page toggles (one on).
#include <vector>

#include "engine/ui/toggle.h"
#include "src/ui/page_view.h"

namespace game {

class ShopPager {
  public:
    static constexpr int kPageSize = 6;

    // Rows in pages of six consecutive rows; `keep` drops rows from their page (so a page
    // may hold fewer), the `front` row goes to the front of its page.
    template <class Row, class Keep, class Front>
    static std::vector<std::vector<Row>> Pages(const std::vector<Row>& rows, Keep keep,
                                               Front front) {
        std::vector<std::vector<Row>> pages;
        for (size_t at = 0; at < rows.size(); at += kPageSize) {
            std::vector<Row> page;
            for (size_t i = at; i < rows.size() && i < at + kPageSize; ++i) {
                if (!keep(rows[i])) continue;
                if (front(rows[i]))
                    page.insert(page.begin(), rows[i]);
                else
                    page.push_back(rows[i]);
            }
            pages.push_back(std::move(page));
        }
        return pages;
    }

    // A shown copy of `pageTemplate` in the content of `view`, at page `index`.
    static engine::GameObject* AddPage(PageView* view, engine::GameObject* pageTemplate, int index);
    // Content `pages` viewports wide; every page one viewport in size.
    static void SizePages(PageView* view, const std::vector<engine::GameObject*>& pages);
    // One copy of `toggleTemplate` per page under `strip`, named by the page index.
    static std::vector<engine::Ref<engine::Toggle>> MakeToggles(engine::Transform* strip,
                                                                engine::GameObject* toggleTemplate,
                                                                int pages);
    // Turns on the toggle of `page` and the others off, without notifying.
    static void SetToggle(const std::vector<engine::Ref<engine::Toggle>>& toggles, int page);
};

}  // namespace game
