#pragma once
// The balance report's picture: three panels against the chapter (win rate, mean time,
// health left in the wins), one coloured line per skill, with axes, ticks, a legend and
// a title. A chapter without a value (health where nothing was won) breaks the line.
#include <string>
#include <vector>

#include "engine/render/bitmap.h"
#include "src/bot/balance_table.h"

namespace game {

struct BalancePlotOptions {
    int width = 1200, height = 1500;
    std::string title = "Balance by chapter";
    std::string subtitle;    // a line under the title
    double timeMax = 300.0;  // top of the time panel, seconds (the cap)
};

// Where things go: the panels' boxes and the pixel of a value.
class BalancePlotLayout {
  public:
    enum Panel { kWinRate = 0, kTime = 1, kHealth = 2, kPanels = 3 };
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };

    BalancePlotLayout(const BalancePlotOptions& options, int firstChapter, int lastChapter);
    const Box& box(int panel) const { return boxes_[panel]; }
    // The top of the panel's value axis (100 for the percentages).
    double top(int panel) const { return panel == kTime ? timeMax_ : 100.0; }
    // The pixel (from the top-left corner) of `value` at `chapter` in `panel`.
    float X(double chapter) const;
    float Y(int panel, double value) const;
    int firstChapter() const { return first_; }
    int lastChapter() const { return last_; }
    float scale() const { return scale_; }

  private:
    Box boxes_[kPanels];
    int first_, last_;
    double timeMax_;
    float scale_;
};

engine::Color32 SkillColour(const std::string& skill);

engine::Bitmap DrawBalancePlot(const std::vector<BalanceRow>& rows,
                               const std::vector<std::string>& skills,
                               const BalancePlotOptions& options);

}  // namespace game
