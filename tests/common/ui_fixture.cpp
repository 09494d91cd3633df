/*
 * Builds the objects UI tests lay out and point at, from a scaled canvas down to images. An image
 * starts as a rectangle, whose size is written before its position and synced last, so the
 * transform is already up to date on return.
 */
#include "tests/common/ui_fixture.h"

namespace uitest {

using namespace engine;

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* g = GameObject::Create(name);
    g->transform()->EnsureRect();
    auto* c = g->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    g->AddComponent<CanvasScaler>();
    return g;
}

GameObject* MakeRect(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* g = GameObject::Create(name, parent);
    RectData& r = g->transform()->EnsureRect();
    r.sizeDelta = size;
    r.anchoredPosition = pos;
    RectTransformUtil::Sync(g->transform());
    return g;
}

GameObject* MakeImage(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* g = MakeRect(name, parent, pos, size);
    g->AddComponent<Image>();
    return g;
}

// (100, -200) from the centre gives (270 + 50, 480 - 100) = (320, 380).
Vector2 Screen(Vector2 ui) {
    return Vector2(270.0f, 480.0f) + ui * 0.5f;
}

}  // namespace uitest
