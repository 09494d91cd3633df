/*
 * Records UI drawing as one vertex list, one index list and a list of batches, without calling the
 * GPU. Rectangles, slices and glyphs go through Quad, radial fans through DrawTriangles; both ask
 * Begin for a batch and then append to the shared lists. The alpha and clip stacks hold values
 * already combined with the levels below, so only the top entry is read. Reset empties all five
 * lists before the next recording.
 */
#include "engine/render/ui_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/font.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

void UiPainter::Reset() {
    alpha_.clear();
    clips_.clear();
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void UiPainter::PushAlpha(float a) {
    // Pushing 0.5 twice leaves 0.25 on top, and one pop brings back 0.5 without any division.
    alpha_.push_back(alpha() * Mathf::Clamp01(a));
}
void UiPainter::PopAlpha() {
    if (!alpha_.empty()) alpha_.pop_back();
}

void UiPainter::PushClip(const Rect& r) {
    clips_.push_back(clips_.empty() ? r : clips_.back().Intersect(r));
}
void UiPainter::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

Color32 UiPainter::Tint(const Color& c) const {
    return ToColor32(c.WithAlpha(c.a * alpha()));
}

// Only the last batch can be continued: joining an earlier one would change the paint order. The
// returned reference points into batches_, so it holds only until the next batch is added.
UiPainter::Batch& UiPainter::Begin(const Texture* texture, bool atlasPixels) {
    const bool clipped = !clips_.empty();
    const Rect clip = clipped ? clips_.back() : Rect();
    if (!batches_.empty()) {
        Batch& b = batches_.back();
        if (b.texture == texture && b.atlasPixels == atlasPixels && b.clipped == clipped &&
            (!clipped || b.clip == clip))
            return b;
    }
    Batch b;
    b.texture = texture;
    b.atlasPixels = atlasPixels;
    b.clipped = clipped;
    b.clip = clip;
    b.firstIndex = static_cast<uint32_t>(indices_.size());
    b.firstVertex = static_cast<uint32_t>(vertices_.size());
    batches_.push_back(b);
    return batches_.back();
}

void UiPainter::Quad(const Rect& r, const Rect& uv, Color32 c, const Texture* t, bool atlasPixels) {
    // Invisible or empty quads leave before Begin, so they neither open a batch nor split a run of
    // equal ones.
    if (c.a == 0 || r.width == 0.0f || r.height == 0.0f) return;
    Batch& b = Begin(t, atlasPixels);
    // Indices count from the start of the whole vertex list, not of the batch, so the drawing side
    // needs no vertex offset.
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    // Atlas rectangles count rows from the top.
    const float v0 = atlasPixels ? uv.yMax() : uv.y, v1 = atlasPixels ? uv.y : uv.yMax();
    // Corners run bottom-left, bottom-right, top-right, top-left; the two triangles share the
    // diagonal from the first to the third.
    vertices_.push_back({{r.x, r.y}, {uv.x, v0}, c});
    vertices_.push_back({{r.xMax(), r.y}, {uv.xMax(), v0}, c});
    vertices_.push_back({{r.xMax(), r.yMax()}, {uv.xMax(), v1}, c});
    vertices_.push_back({{r.x, r.yMax()}, {uv.x, v1}, c});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    b.indexCount += 6;
    b.vertexCount += 4;
}

void UiPainter::DrawRect(const Rect& r, const Color& tint, const Texture* texture, const Rect& uv) {
    Quad(r, uv, Tint(tint), texture);
}

void UiPainter::DrawSliced(const Rect& r, const Texture& texture, const Vector4& border,
                           const Color& tint, const Rect& uv, float borderScale) {
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    float l = std::max(0.0f, border.x) * borderScale, b = std::max(0.0f, border.y) * borderScale;
    float rr = std::max(0.0f, border.z) * borderScale, t = std::max(0.0f, border.w) * borderScale;
    // Borders wider than the rectangle shrink together.
    if (l + rr > r.width && l + rr > 0.0f) {
        // With borders of 30 and 10 in a width of 20, k is 0.5 and they become 15 and 5, which
        // leaves the middle column no width.
        const float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > r.height && b + t > 0.0f) {
        const float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
    const float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};
    // Borders are texels of the page, whatever share of it the sprite takes.
    const float us[4] = {uv.x, uv.x + border.x / tw, uv.xMax() - border.z / tw, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + border.y / th, uv.yMax() - border.w / th, uv.yMax()};
    const Color32 c = Tint(tint);
    // Quad drops cells without size, so with no borders only the stretched middle cell is drawn.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Quad(Rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]),
                 Rect(us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]), c, &texture);
}

void UiPainter::DrawFilled(const Rect& r, const Texture* texture, FillMethod method, int origin,
                           float amount, bool clockwise, const Color& tint, const Rect& uv) {
    amount = Mathf::Clamp01(amount);
    if (amount <= 0.0f) return;
    const Color32 c = Tint(tint);
    if (c.a == 0) return;
    // Folds the origin into 0..3, since it indexes the tables below: -1 % 4 is -1 in C++, and
    // adding 4 gives 3.
    origin = ((origin % 4) + 4) % 4;
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        // The same part is cut from the rectangle and from the uv, so the image is uncovered
        // rather than squeezed. Horizontal with origin 1 and amount 0.25 keeps x from 0.75 to 1.
        const bool fromEnd = origin == 1;
        Rect part(0, 0, 1, 1);  // in the rectangle's 0..1 space
        if (method == FillMethod::Horizontal)
            part = fromEnd ? Rect(1 - amount, 0, amount, 1) : Rect(0, 0, amount, 1);
        else
            part = fromEnd ? Rect(0, 1 - amount, 1, amount) : Rect(0, 0, 1, amount);
        Quad(Rect(r.x + part.x * r.width, r.y + part.y * r.height, part.width * r.width,
                  part.height * r.height),
             Rect(uv.x + part.x * uv.width, uv.y + part.y * uv.height, part.width * uv.width,
                  part.height * uv.height),
             c, texture);
        return;
    }
    // Radial fills: a fan from the centre (in the rectangle's 0..1 space) over the
    // swept angle, through the square's corners inside the sweep.
    Vector2 center;
    // Angles are in degrees, 0 pointing right and growing counter-clockwise; lo is where the full
    // span begins.
    float lo = 0.0f, span = 360.0f;
    if (method == FillMethod::Radial360) {
        center = {0.5f, 0.5f};
        lo = std::array<float, 4>{-90.0f, 0.0f, 90.0f, 180.0f}[origin];
    } else if (method == FillMethod::Radial180) {
        span = 180.0f;
        center = std::array<Vector2, 4>{Vector2(0.5f, 0), Vector2(0, 0.5f), Vector2(0.5f, 1),
                                        Vector2(1, 0.5f)}[origin];
        lo = std::array<float, 4>{0.0f, -90.0f, 180.0f, 90.0f}[origin];
    } else {
        span = 90.0f;
        center = std::array<Vector2, 4>{Vector2(0, 0), Vector2(0, 1), Vector2(1, 1),
                                        Vector2(1, 0)}[origin];
        lo = std::array<float, 4>{0.0f, -90.0f, 180.0f, 90.0f}[origin];
    }
    // Clockwise starts at the far end and runs backwards: a Radial90 fill from origin 0 at amount
    // 0.5 goes from 90 to 45 degrees.
    const float start = clockwise ? lo + span : lo;
    const float sweep = (clockwise ? -span : span) * amount;
    // Follows a ray from the centre to the nearer side of the unit square. Components close to
    // zero are skipped: at 180 degrees the float sine leaves a tiny remainder, which would give t
    // = 0 for a centre lying on the bottom edge.
    auto edgePoint = [&](float degrees) {
        const Vector2 d(std::cos(degrees * Mathf::Deg2Rad), std::sin(degrees * Mathf::Deg2Rad));
        float t = 1e9f;
        for (int axis = 0; axis < 2; ++axis) {
            if (d[axis] > 1e-6f)
                t = std::min(t, (1.0f - center[axis]) / d[axis]);
            else if (d[axis] < -1e-6f)
                t = std::min(t, -center[axis] / d[axis]);
        }
        return center + d * t;
    };
    std::vector<std::pair<float, Vector2>> corners;
    for (const Vector2 k : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}) {
        const Vector2 d = k - center;
        // For Radial90 the centre is itself a corner and has no direction from itself.
        if (glm::length(d) < 1e-6f) continue;
        const float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // The corner's angle from the start, measured along the sweep. Going counter-clockwise
        // from -90, the top-left corner at 135 lies 225 degrees on, so a full-circle fill takes it
        // in above amount 0.625.
        const float rel =
            sweep > 0 ? Mathf::Repeat(a - start, 360.0f) : -Mathf::Repeat(start - a, 360.0f);
        if (rel != 0.0f && std::abs(rel) < std::abs(sweep)) corners.emplace_back(std::abs(rel), k);
    }
    // The ring must follow the border in sweep order, or the fan's triangles would overlap.
    std::sort(corners.begin(), corners.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vector2> ring{edgePoint(start)};
    for (const auto& [angle, k] : corners)
        ring.push_back(k);
    ring.push_back(edgePoint(start + sweep));
    std::vector<UiVertex> verts;
    const Color32 raw = ToColor32(tint);  // DrawTriangles applies the group alpha
    auto place = [&](Vector2 p) {
        return UiVertex{{r.x + p.x * r.width, r.y + p.y * r.height},
                        {uv.x + p.x * uv.width, uv.y + p.y * uv.height},
                        raw};
    };
    verts.push_back(place(center));
    for (const auto& p : ring)
        verts.push_back(place(p));
    std::vector<uint32_t> idx;
    for (uint32_t i = 1; i + 1 < verts.size(); ++i)
        idx.insert(idx.end(), {0u, i, i + 1});
    DrawTriangles(verts, idx, texture);
}

TextLayout UiPainter::DrawText(std::string_view text, const TextStyle& style, const Rect& box) {
    TextLayout layout = LayoutText(text, style, box);
    const Color32 c = Tint(style.color);
    const Texture* atlas = Font::Atlas().get();
    for (const GlyphQuad& q : layout.quads)
        Quad(q.rect, q.atlasRect, c, atlas, true);
    return layout;
}

void UiPainter::DrawTriangles(const std::vector<UiVertex>& verts, const std::vector<uint32_t>& idx,
                              const Texture* texture) {
    if (verts.empty() || idx.empty()) return;
    Batch& b = Begin(texture, false);
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    for (UiVertex v : verts) {
        v.color.a = static_cast<uint8_t>(std::lround(v.color.a * alpha()));
        vertices_.push_back(v);
    }
    for (uint32_t i : idx)
        if (i < verts.size()) indices_.push_back(base + i);
    // The batch is the last one, so its indices run to the end of the list. Counting from there
    // stays right when an index was left out above.
    b.indexCount = static_cast<uint32_t>(indices_.size()) - b.firstIndex;
    b.vertexCount += static_cast<uint32_t>(verts.size());
}

}  // namespace engine
