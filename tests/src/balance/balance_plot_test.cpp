// The balance plot on a tiny picture: the lines are where the figures put them, a chapter
// without a value breaks its line, and empty or all-lost figures still give a picture.
#include <gtest/gtest.h>

#include "src/bot/balance_plot.h"

namespace game {
namespace {

using Layout = BalancePlotLayout;

// Draws the balance plot from a few made-up rows and checks single pixels of the picture. Row
// makes the figures of one chapter for one skill, and Draw renders them and builds the matching
// layout. The layout turns a chapter and a value into a pixel, and the tests ask whether that
// pixel has the skill's colour. A missing health is an empty optional, which must leave a gap
// rather than count as zero.
BalanceRow Row(int chapter, double winRate, double seconds, std::optional<double> health) {
    BalanceRow r;
    r.chapter = chapter;
    r.skill = "steady";
    r.runs = 2;
    // Fits rates in halves, as there are two runs: 1.0 gives 2 wins and 0.0 gives none.
    r.wins = static_cast<int>(winRate * 2);
    r.winRate = winRate;
    r.meanSeconds = seconds;
    r.meanHealthLeft = health;
    return r;
}

class BalancePlot : public ::testing::Test {
  protected:
    BalancePlot() {
        options.width = 240;
        options.height = 300;
        options.timeMax = 300;
    }
    // The first and last chapter must match the rows. The drawing gets only the rows, so a
    // different range here would make the checks look at the wrong pixels.
    void Draw(const std::vector<BalanceRow>& rows, int first, int last) {
        image = DrawBalancePlot(rows, {"steady"}, options);
        layout.emplace(options, first, last);
    }
    // Needs a Draw before it, since the layout is empty until then. Chapters may be fractions, to
    // look at a line between two points. The colour must match exactly, so a blended pixel does
    // not count.
    bool Coloured(int panel, double chapter, double value) const {
        const int x = static_cast<int>(layout->X(chapter));
        const int y = static_cast<int>(layout->Y(panel, value));
        const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        return engine::Color32{p[0], p[1], p[2], p[3]} == SkillColour("steady");
    }
    // Any pixel of the skill's colour inside the panel's box.
    bool AnyColoured(int panel) const {
        const auto& b = layout->box(panel);
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) {
                const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
                if (engine::Color32{p[0], p[1], p[2], p[3]} == SkillColour("steady")) return true;
            }
        return false;
    }

    BalancePlotOptions options;
    engine::Bitmap image;
    std::optional<Layout> layout;
};

TEST_F(BalancePlot, LinesRunThroughTheFiguresAndBreakWhereOneIsMissing) {
    // Won, lost, won: the health of chapter 2 is missing.
    Draw({Row(1, 1.0, 60, 80.0), Row(2, 0.0, 300, std::nullopt), Row(3, 1.0, 120, 40.0)}, 1, 3);
    ASSERT_EQ(image.width, 240);
    ASSERT_EQ(image.height, 300);
    EXPECT_TRUE(Coloured(Layout::kWinRate, 1, 100));
    EXPECT_TRUE(Coloured(Layout::kWinRate, 2, 0));
    // Halfway between 100 and 0.
    EXPECT_TRUE(Coloured(Layout::kWinRate, 1.5, 50)) << "the segment between them";
    EXPECT_FALSE(Coloured(Layout::kWinRate, 1, 0));
    EXPECT_FALSE(Coloured(Layout::kWinRate, 2, 100));
    EXPECT_TRUE(Coloured(Layout::kTime, 1, 60));
    EXPECT_TRUE(Coloured(Layout::kTime, 2, 300));
    // Halfway between 300 and 120 seconds.
    EXPECT_TRUE(Coloured(Layout::kTime, 2.5, 210));
    EXPECT_FALSE(Coloured(Layout::kTime, 1, 200));
    EXPECT_TRUE(Coloured(Layout::kHealth, 1, 80));
    EXPECT_TRUE(Coloured(Layout::kHealth, 3, 40));
    // 60 is where a line drawn straight from 80 to 40 would cross chapter 2.
    EXPECT_FALSE(Coloured(Layout::kHealth, 2, 60)) << "no line over the chapter without wins";
}

TEST_F(BalancePlot, EmptyAndAllLostFiguresStillDrawThePanels) {
    Draw({}, 1, 1);
    ASSERT_EQ(image.width * image.height * 4, static_cast<int>(image.rgba.size()));
    for (int p = 0; p < Layout::kPanels; ++p)
        EXPECT_FALSE(AnyColoured(p)) << "panel " << p;
    // The panels are drawn: their inside differs from the background of the corner.
    const auto& b = layout->box(Layout::kTime);
    // Compares four bytes each, one RGBA pixel: the picture's first one and the one in the middle
    // of the time panel.
    EXPECT_NE(std::vector<uint8_t>(image.rgba.begin(), image.rgba.begin() + 4),
              std::vector<uint8_t>(
                  image.rgba.begin() + ((b.y + b.h / 2) * image.width + b.x + b.w / 2) * 4,
                  image.rgba.begin() + ((b.y + b.h / 2) * image.width + b.x + b.w / 2) * 4 + 4));

    Draw({Row(1, 0.0, 300, std::nullopt), Row(2, 0.0, 300, std::nullopt)}, 1, 2);
    // Values on the very edge of a panel, 0 percent and the full 300 seconds, must still show
    // their line.
    EXPECT_TRUE(Coloured(Layout::kWinRate, 1.5, 0));
    EXPECT_TRUE(Coloured(Layout::kTime, 1.5, 300));
    EXPECT_FALSE(AnyColoured(Layout::kHealth));
}

}  // namespace
}  // namespace game
