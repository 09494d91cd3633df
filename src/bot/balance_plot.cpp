/*
 * Draws the results of balance runs as one picture: three panels stacked over a shared chapter
 * axis, with a line per skill in each. BalancePlotLayout turns the picture size and chapter range
 * into panel boxes and maps chapters and values to pixels. DrawBalancePlot uses that layout to
 * paint onto a PlotCanvas, where later strokes cover earlier ones, so backgrounds and grids come
 * before axes and lines.
 */
#include "src/bot/balance_plot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/core/format.h"
#include "src/bot/plot_canvas.h"

namespace game {
namespace {

using engine::Color32;

// The screens' deep navy, a lighter panel, white text, the gold of titles.
constexpr Color32 kBackground{0x1E, 0x26, 0x38, 255};
constexpr Color32 kPanel{0x27, 0x31, 0x4A, 255};
constexpr Color32 kGrid{0x3A, 0x45, 0x60, 255};
constexpr Color32 kAxis{0x9A, 0xA3, 0xB8, 255};
constexpr Color32 kText{255, 255, 255, 255};
constexpr Color32 kDim{0xB8, 0xC0, 0xD0, 255};
constexpr Color32 kTitle{0xF5, 0xC5, 0x42, 255};

// Indexed by panel number, so the order has to match the panels that ValueOf tells apart.
const char* const kPanelTitles[] = {"Win rate (%)", "Mean time per chapter (s)",
                                    "Health left in the wins (%)"};

// A step of 1, 2 or 5 times a power of ten that cuts `range` into at most `most` parts.
double NiceStep(double range, int most) {
    // Written as a negated test so that NaN is caught along with zero and negative ranges, before
    // the logarithm.
    if (!(range > 0)) return 1;
    const double raw = range / std::max(most, 1);
    // The power of ten at or below the raw step. A range of 100 in at most 5 parts gives raw 20
    // and power 10, so the step is 20; a range of 37 gives raw 7.4 and power 1, so the step is 10.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    // A backstop for rounding in the logarithm, should raw come out just above ten times the
    // power.
    return 10 * power;
}

// Values within 1e-9 of a whole number lose the decimal, which hides the rounding that repeated
// adding leaves in tick values: 20 prints as "20", 2.5 as "2.5".
std::string Number(double v) {
    return std::fabs(v - std::round(v)) < 1e-9
               ? std::to_string(static_cast<long long>(std::lround(v)))
               : engine::Format("{:.1f}", v);
}

// The win rate is a share and becomes a percentage here, 0.85 giving 85; the other two go out
// unscaled.
std::optional<double> ValueOf(const BalanceRow& r, int panel) {
    switch (panel) {
        case BalancePlotLayout::kWinRate:
            return 100.0 * r.winRate;
        case BalancePlotLayout::kTime:
            return r.meanSeconds;
        default:
            return r.meanHealthLeft;
    }
}

}  // namespace

// The two chapters may come in either order. A timeMax of zero or less becomes 1, which keeps the
// time axis from having no length.
BalancePlotLayout::BalancePlotLayout(const BalancePlotOptions& o, int firstChapter, int lastChapter)
    : first_(std::min(firstChapter, lastChapter)),
      last_(std::max(firstChapter, lastChapter)),
      timeMax_(o.timeMax > 0 ? o.timeMax : 1.0) {
    // Sizes are written for a picture of 1200 by 1500, and the tighter side sets the scale: 600 by
    // 1500 gives 0.5. The floor of 0.2 keeps text and margins from vanishing.
    scale_ = std::max(0.2f, std::min(o.width / 1200.0f, o.height / 1500.0f));
    const int left = static_cast<int>(std::lround(100 * scale_));
    const int right = static_cast<int>(std::lround(40 * scale_));
    const int top = static_cast<int>(std::lround(210 * scale_));
    const int bottom = static_cast<int>(std::lround(90 * scale_));
    const int gap = static_cast<int>(std::lround(90 * scale_));
    // At 1200 by 1500 this leaves 1500 - 210 - 90 - 180 = 1020, or 340 per panel, with tops at
    // 210, 640 and 1070. The lower bound of 1 keeps the boxes valid in a picture too small for the
    // margins.
    const int h = std::max(1, (o.height - top - bottom - 2 * gap) / kPanels);
    for (int i = 0; i < kPanels; ++i)
        boxes_[i] = {left, top + i * (h + gap), std::max(1, o.width - left - right), h};
}

// The axis reaches half a chapter past both ends, so end points stay off the panel's edges and a
// single chapter lands in the middle instead of dividing by zero. Box 0 serves every panel because
// they share left edge and width.
float BalancePlotLayout::X(double chapter) const {
    const Box& b = boxes_[0];
    const double from = first_ - 0.5, to = last_ + 0.5;
    return static_cast<float>(b.x + (chapter - from) / (to - from) * b.w);
}

// Pixel rows grow downward, so 0 sits on the bottom edge and the top value on the upper one.
// Values outside the axis are clamped to its edge: 150 on an axis ending at 100 is drawn at the
// top.
float BalancePlotLayout::Y(int panel, double value) const {
    const Box& b = boxes_[panel];
    const double t = std::clamp(value / top(panel), 0.0, 1.0);
    return static_cast<float>(b.y + b.h - t * b.h);
}

// A skill not in the table gets a light grey, so it still shows in the legend and panels.
Color32 SkillColour(const std::string& skill) {
    // The buttons' orange and blue, the lightning's violet, the fields' green.
    static const std::map<std::string, Color32> colours = {
        {"careless", {0xF7, 0xA5, 0x31, 255}},
        {"casual", {0xB9, 0xA6, 0xFF, 255}},
        {"steady", {0x3D, 0x8B, 0xF2, 255}},
        {"sharp", {0x6F, 0xC2, 0x4A, 255}},
    };
    auto it = colours.find(skill);
    return it != colours.end() ? it->second : Color32{0xE0, 0xE0, 0xE0, 255};
}

// Rows may come in any order. The skills list decides which lines are drawn and in what order; a
// row for a skill not in it still widens the chapter range.
engine::Bitmap DrawBalancePlot(const std::vector<BalanceRow>& rows,
                               const std::vector<std::string>& skills,
                               const BalancePlotOptions& o) {
    // With no rows the range stays at chapter 1, so the empty panels still get their axes.
    int first = 1, last = 1;
    if (!rows.empty()) {
        first = rows.front().chapter;
        last = rows.front().chapter;
        for (const BalanceRow& r : rows) {
            first = std::min(first, r.chapter);
            last = std::max(last, r.chapter);
        }
    }
    const BalancePlotLayout layout(o, first, last);
    const float s = layout.scale();
    const auto px = [s](double v) { return static_cast<int>(std::lround(v * s)); };
    PlotCanvas canvas(o.width, o.height, kBackground);

    canvas.Text(px(30), px(24), o.title, px(44), kTitle);
    if (!o.subtitle.empty()) {
        // A long subtitle gets a smaller font rather than running off the picture.
        int size = px(22);
        const int room = o.width - 2 * px(30);
        // Text width is taken to grow with font size. At size 22, a 1500 pixel subtitle in 1140
        // pixels of room drops to 22 * 1140 / 1500 = 16, rounded down; size 6 is the least.
        if (const int w = PlotCanvas::TextWidth(o.subtitle, size); w > room && w > 0)
            size = std::max(6, size * room / w);
        canvas.Text(px(30), px(82), o.subtitle, size, kDim);
    }
    // The legend: a swatch and the name of each skill.
    int legendX = px(30);
    for (const std::string& skill : skills) {
        canvas.FillRect(legendX, px(132), px(36), px(8), SkillColour(skill));
        legendX += px(46);
        // The width returned by Text moves the next entry along, so long names do not overlap.
        legendX += canvas.Text(legendX, px(120), skill, px(26), kText) + px(36);
    }

    const int tickSize = px(20);
    // Whole chapters only.
    const int xStep = std::max(1, static_cast<int>(NiceStep(std::max(last - first, 1), 10)));
    for (int p = 0; p < BalancePlotLayout::kPanels; ++p) {
        const auto& b = layout.box(p);
        canvas.Text(b.x, b.y - px(40), kPanelTitles[p], px(26), kText);
        canvas.FillRect(b.x, b.y, b.w, b.h, kPanel);
        // Value ticks and grid.
        const double yStep = NiceStep(layout.top(p), 5);
        // The small margin keeps the topmost tick when repeated adding overshoots it by a rounding
        // error.
        for (double v = 0; v <= layout.top(p) + 1e-9; v += yStep) {
            const int y = static_cast<int>(std::lround(layout.Y(p, v)));
            canvas.FillRect(b.x, y, b.w, 1, kGrid);
            canvas.FillRect(b.x - px(8), y, px(8), std::max(1, px(2)), kAxis);
            const std::string label = Number(v);
            canvas.Text(b.x - px(14) - PlotCanvas::TextWidth(label, tickSize), y - tickSize / 2,
                        label, tickSize, kDim);
        }
        // Chapter ticks: the first chapter and every step after it.
        std::vector<int> ticks = {first};
        // Starts at the first multiple of the step not below the first chapter and drops a tick
        // closer than half a step to the one before, whose label it would crowd. For chapters 3 to
        // 29 with step 5, the 5 is dropped and the ticks are 3, 10, 15, 20 and 25.
        for (int c = (first + xStep - 1) / xStep * xStep; c <= last; c += xStep)
            if (c > first && 2 * (c - ticks.back()) >= xStep) ticks.push_back(c);
        for (const int c : ticks) {
            const int x = static_cast<int>(std::lround(layout.X(c)));
            canvas.FillRect(x, b.y + b.h, std::max(1, px(2)), px(8), kAxis);
            const std::string label = std::to_string(c);
            canvas.Text(x - PlotCanvas::TextWidth(label, tickSize) / 2, b.y + b.h + px(10), label,
                        tickSize, kDim);
        }
        canvas.FillRect(b.x, b.y, std::max(1, px(2)), b.h, kAxis);
        canvas.FillRect(b.x, b.y + b.h - 1, b.w, std::max(1, px(2)), kAxis);
        if (rows.empty())
            canvas.Text(b.x + px(20), b.y + px(16), "no runs", px(24), kDim);
        else if (p == BalancePlotLayout::kHealth &&
                 std::none_of(rows.begin(), rows.end(),
                              [](const BalanceRow& r) { return r.wins > 0; }))
            canvas.Text(b.x + px(20), b.y + px(16), "no wins", px(24), kDim);

        // One line per skill, broken where a chapter has no value.
        for (size_t k = 0; k < skills.size(); ++k) {
            const std::string& skill = skills[k];
            const Color32 colour = SkillColour(skill);
            // Earlier skills draw wider, so a line lying on another still shows its edges.
            const float thickness = std::max(2.0f, 3.0f * s) *
                                    (1.0f + 0.6f * static_cast<float>(skills.size() - 1 - k));
            // The last chapter drawn, and its point; a gap starts the line again.
            int previousChapter = first - 2;
            // Never read before a point is set, because previousChapter starts two below the first
            // chapter and so cannot pass as its neighbour.
            float lastX = 0, lastY = 0;
            for (int c = first; c <= last; ++c) {
                // If a chapter and skill occur twice, the first row found is the one drawn.
                auto it = std::find_if(rows.begin(), rows.end(), [&](const BalanceRow& r) {
                    return r.chapter == c && r.skill == skill;
                });
                const std::optional<double> v =
                    it != rows.end() ? ValueOf(*it, p) : std::optional<double>();
                if (!v) continue;
                const float x = layout.X(c), y = layout.Y(p, *v);
                // Only neighbouring chapters are joined. With values at 1, 2 and 4, a line runs
                // from 1 to 2 and chapter 4 stands alone, visible through its dot.
                if (previousChapter == c - 1) canvas.Line(lastX, lastY, x, y, thickness, colour);
                canvas.Dot(x, y, thickness * 1.2f, colour);
                lastX = x;
                lastY = y;
                previousChapter = c;
            }
        }
    }
    // The axis title is drawn once, under the lowest panel, since all panels share the chapter
    // axis.
    const std::string xTitle = "chapter";
    const auto& lastBox = layout.box(BalancePlotLayout::kPanels - 1);
    canvas.Text(lastBox.x + (lastBox.w - PlotCanvas::TextWidth(xTitle, px(24))) / 2,
                lastBox.y + lastBox.h + px(40), xTitle, px(24), kText);
    return canvas.image();
}

}  // namespace game
