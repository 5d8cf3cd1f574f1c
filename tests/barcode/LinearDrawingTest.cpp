#include "RecordingBarcodeCanvas.h"
#include "barcode/BarcodeError.h"
#include "barcode/LinearBarcodeDrawing.h"

#include <gtest/gtest.h>

#include <set>

// Geometry of the drawn symbol: bars, text bands, the supplement line and the four right angles.
// The symbols are drawn at 2 device pixels per unit and 50 units across (text band included).
namespace
{

using namespace barcode;
using testsupport::RecordingBarcodeCanvas;

constexpr int kLeft = 10;
constexpr int kTop = 20;
constexpr int kScale = 2;
constexpr int kAcross = 50;
constexpr int kBand = 14; // 2 + the 12-pixel character height of the 9-point main line

struct Drawn {
    RecordingBarcodeCanvas canvas;
    int width = 0; // symbol width in units
    std::vector<RecordingBarcodeCanvas::Fill> bars;
};

Drawn Draw(TrptBarcode &engine, bool showText = true)
{
    Drawn drawn;
    drawn.width = engine.Width();
    const int along = drawn.width * kScale;
    const int across = kAcross * kScale;
    const bool horizontal = engine.Angle() == 0 || engine.Angle() == 180;
    const TrptRect rect{kLeft, kTop, kLeft + (horizontal ? along : across),
                        kTop + (horizontal ? across : along)};
    DrawBarcode(engine, drawn.canvas, rect, showText);
    drawn.bars = drawn.canvas.FillsIn(engine.ColorBar());
    return drawn;
}

TrptBarcode Code39(const char *text = "AB")
{
    TrptBarcode engine;
    engine.SetTyp(bcCode39);
    engine.SetText(text);
    return engine;
}

TEST(LinearDrawing, TextBelowTheBars)
{
    TrptBarcode engine = Code39();
    const Drawn drawn = Draw(engine);
    const int barHeight = kAcross - kBand - 2;
    EXPECT_EQ(engine.Height(), barHeight);
    ASSERT_FALSE(drawn.bars.empty());
    EXPECT_EQ(drawn.bars.front().bounds.Left, kLeft + 1 * kScale); // one free unit before the first bar
    for (const auto &bar : drawn.bars) {
        EXPECT_EQ(bar.bounds.Top, kTop);
        EXPECT_EQ(bar.bounds.Bottom, kTop + barHeight * kScale);
    }
    ASSERT_EQ(drawn.canvas.texts.size(), 1u);
    const auto &text = drawn.canvas.texts.front();
    EXPECT_EQ(text.text, "AB");
    EXPECT_EQ(text.y, kTop + (kAcross - kBand) * kScale);
    EXPECT_EQ(text.x, kLeft + (drawn.width - 7) / 2 * kScale); // centred: 14 pixels are 7 units
    EXPECT_EQ(text.characterHeight, 12 * kScale);
    // the band under the text is cleared in the background colour
    const auto cleared = drawn.canvas.FillsIn(clWhite);
    ASSERT_FALSE(cleared.empty());
    EXPECT_EQ(cleared.back().bounds.Top, kTop + (kAcross - kBand - 2) * kScale);
    EXPECT_EQ(cleared.back().bounds.Bottom, kTop + kAcross * kScale);
}

TEST(LinearDrawing, TextAboveTheBars)
{
    TrptBarcode engine = Code39();
    engine.BarcodeText().TextSettings.SetBarTextPos(TrptBarTextPos::btpTop);
    const Drawn drawn = Draw(engine);
    for (const auto &bar : drawn.bars) {
        EXPECT_EQ(bar.bounds.Top, kTop + (kBand + 2) * kScale);
        EXPECT_EQ(bar.bounds.Bottom, kTop + kAcross * kScale);
    }
    ASSERT_EQ(drawn.canvas.texts.size(), 1u);
    EXPECT_EQ(drawn.canvas.texts.front().y, kTop);
}

TEST(LinearDrawing, NoTextMeansFullHeightBars)
{
    TrptBarcode engine = Code39();
    const Drawn drawn = Draw(engine, false);
    EXPECT_EQ(engine.Height(), kAcross);
    EXPECT_TRUE(drawn.canvas.texts.empty());
}

TEST(LinearDrawing, EanBarsRunIntoHalfTheTextBand)
{
    TrptBarcode engine;
    engine.SetTyp(bcCodeEAN13);
    engine.SetText("4006381333931");
    const Drawn drawn = Draw(engine);
    EXPECT_EQ(engine.Height(), kAcross - kBand / 2);
    std::vector<std::string> groups;
    for (const auto &text : drawn.canvas.texts)
        groups.push_back(text.text);
    EXPECT_EQ(groups, (std::vector<std::string>{"4", "006381", "333931"}));
    EXPECT_LT(drawn.canvas.texts.front().x, kLeft); // the first digit stands in the left margin
}

TEST(LinearDrawing, NoBackgroundPaintsOnlyTheBars)
{
    TrptBarcode engine = Code39();
    engine.SetColor(clNone);
    const Drawn drawn = Draw(engine);
    EXPECT_EQ(drawn.bars.size(), drawn.canvas.fills.size());
    EXPECT_EQ(drawn.bars.size(), 5u * 4); // start, A, B, stop: five bars each
    EXPECT_EQ(drawn.canvas.texts.size(), 1u);
}

TEST(LinearDrawing, SupplementLineOnTheOtherSideOnly)
{
    TrptBarcode engine = Code39();
    engine.SetTextSup("SUP");
    Drawn drawn = Draw(engine);
    ASSERT_EQ(drawn.canvas.texts.size(), 2u);
    EXPECT_EQ(drawn.canvas.texts[1].text, "SUP");
    EXPECT_EQ(drawn.canvas.texts[1].y, kTop);
    EXPECT_EQ(drawn.canvas.texts[1].characterHeight, 9 * kScale); // the 7-point supplement line

    engine.BarcodeText().Lock(); // both lines on one side: the supplement is not drawn
    engine.BarcodeText().SupSettings.SetBarTextPos(TrptBarTextPos::btpBottom);
    drawn = Draw(engine);
    ASSERT_EQ(drawn.canvas.texts.size(), 1u);
    EXPECT_EQ(drawn.canvas.texts[0].text, "AB");
}

TEST(LinearDrawing, RightAnglesTurnBarsAndText)
{
    const int barDepth = (kAcross - kBand - 2) * kScale; // extent of the bars across the symbol
    for (int angle : {90, 180, 270}) {
        TrptBarcode engine = Code39();
        engine.SetAngle(angle);
        const Drawn drawn = Draw(engine);
        const int along = drawn.width * kScale;
        const TrptRect first = drawn.bars.front().bounds;
        const auto &text = drawn.canvas.texts.front();
        EXPECT_EQ(text.angle, angle);
        switch (angle) {
        case 90: // the symbol reads upwards; the text band is on the right
            EXPECT_EQ(first.Bottom, kTop + along - kScale);
            EXPECT_EQ(first.Left, kLeft);
            EXPECT_EQ(first.Right, kLeft + barDepth);
            EXPECT_EQ(text.x, kLeft + (kAcross - kBand) * kScale);
            break;
        case 180: // upside down; the text band is at the top
            EXPECT_EQ(first.Right, kLeft + along - kScale);
            EXPECT_EQ(first.Top, kTop + kAcross * kScale - barDepth);
            EXPECT_EQ(text.y, kTop + kBand * kScale);
            break;
        case 270: // the symbol reads downwards; the text band is on the left
            EXPECT_EQ(first.Top, kTop + kScale);
            EXPECT_EQ(first.Right, kLeft + kAcross * kScale);
            EXPECT_EQ(first.Left, kLeft + kAcross * kScale - barDepth);
            EXPECT_EQ(text.x, kLeft + kBand * kScale);
            break;
        }
    }
}

TEST(LinearDrawing, IntelligentMailBarsFallOnThirds)
{
    TrptBarcode engine;
    engine.SetTyp(bcCodeUSPSIntelligentMail);
    engine.SetText("01234567094987654321");
    const Drawn drawn = Draw(engine, false);
    ASSERT_EQ(engine.Height(), 48); // 50 rounded down to a multiple of 3
    ASSERT_EQ(drawn.bars.size(), 65u);
    std::set<std::pair<int, int>> extents;
    for (const auto &bar : drawn.bars)
        extents.insert({(bar.bounds.Top - kTop) / kScale, (bar.bounds.Bottom - kTop) / kScale});
    // tracker, ascender, descender and full bar
    EXPECT_EQ(extents, (std::set<std::pair<int, int>>{{16, 32}, {0, 32}, {16, 48}, {0, 48}}));
}

TEST(LinearDrawing, NothingIsDrawnForBadTextOrAnEmptyRectangle)
{
    TrptBarcode engine = Code39("a");
    RecordingBarcodeCanvas canvas;
    EXPECT_THROW(DrawBarcode(engine, canvas, TrptRect{0, 0, 100, 50}, true), BarcodeError);
    engine.SetText("A");
    DrawBarcode(engine, canvas, TrptRect{0, 0, 0, 50}, true);
    DrawBarcode(engine, canvas, TrptRect{0, 0, 100, 0}, true);
    EXPECT_TRUE(canvas.fills.empty());
    EXPECT_TRUE(canvas.texts.empty());
}

} // namespace
