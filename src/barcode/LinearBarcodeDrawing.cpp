/*
 * Draws a linear barcode and its text lines into a device rectangle, turned by the engine's angle.
 * Layout is done in unturned symbol units, and SymbolFrame converts each point to device pixels at
 * the end. DrawBarcode builds the symbol, derives its height in units from the rectangle, paints
 * the elements and then puts text over them. HumanTextSpan works out the horizontal extent of the
 * same text without painting. Text is measured through functions that depend on the font selected
 * on the canvas, so the order of font selection matters.
 */
#include "barcode/LinearBarcodeDrawing.h"

#include "barcode/BarcodeMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace barcode
{

namespace
{

// For these types the bars reach into the text band, so DrawBarcode reserves only half of it.
bool IsEanUpc(TrptBarcodeType type)
{
    return type == bcCodeEAN8 || type == bcCodeEAN13 || type == bcCodeUPC_A || type == bcCodeUPC_E0 ||
           type == bcCodeUPC_E1;
}

// Maps the unturned symbol (W units along the bars' row, H units across, y down) onto the device
// rectangle: turned counter-clockwise by the angle and stretched over the rectangle.
class SymbolFrame
{
  public:
    // Turns the four corners of the symbol, takes their bounding box and scales it to the
    // rectangle. At 90 degrees a 100 by 50 symbol covers 0 to 50 in x and -100 to 0 in y, so its
    // length runs along the rectangle's height. Width and height must be positive, or the box
    // could be empty and the division fail.
    SymbolFrame(const TrptRect &rect, int width, int height, double angleDegrees) : rect_(rect)
    {
        const double radians = angleDegrees / 180.0 * std::numbers::pi;
        // The cosine of 90 degrees comes out as a tiny non-zero number; snapping it to 0 keeps
        // right-angle turns exact.
        cos_ = Snap(std::cos(radians));
        sin_ = Snap(std::sin(radians));
        minX_ = minY_ = 1e300;
        double maxX = -1e300, maxY = -1e300;
        for (const auto &[x, y] : {std::pair{0, 0}, {width, 0}, {0, height}, {width, height}}) {
            const double tx = x * cos_ + y * sin_;
            const double ty = -x * sin_ + y * cos_;
            minX_ = std::min(minX_, tx);
            minY_ = std::min(minY_, ty);
            maxX = std::max(maxX, tx);
            maxY = std::max(maxY, ty);
        }
        scaleX_ = (rect.Right - rect.Left) / (maxX - minX_);
        scaleY_ = (rect.Bottom - rect.Top) / (maxY - minY_);
    }

    // Subtracting the minimum moves the turned box to the origin before scaling. Neighbouring
    // elements pass the same shared edge through the same rounding, so no gap or overlap arises
    // between them.
    TrptPoint Map(double x, double y) const
    {
        const double px = x * cos_ + y * sin_ - minX_;
        const double py = -x * sin_ + y * cos_ - minY_;
        return {RoundHalfEven(rect_.Left + px * scaleX_), RoundHalfEven(rect_.Top + py * scaleY_)};
    }

    void Fill(TrptBarcodeCanvas &canvas, TColor color, double x0, double y0, double x1, double y1) const
    {
        if (color == clNone)
            return;
        canvas.SetBrushColor(color);
        // The corners follow the outline in order, so the shape stays a proper quadrilateral when
        // the symbol is turned.
        const std::array<TrptPoint, 4> corners{Map(x0, y0), Map(x0, y1), Map(x1, y1), Map(x1, y0)};
        canvas.FillPolygon(corners);
    }

    // Device pixels per unit along the symbol and across it.
    double AlongScale() const { return std::hypot(cos_ * scaleX_, sin_ * scaleY_); }
    // At 0 degrees this is the vertical scale of the rectangle, at 90 degrees the horizontal one.
    double AcrossScale() const { return std::hypot(sin_ * scaleX_, cos_ * scaleY_); }

  private:
    static double Snap(double value) { return std::abs(value) < 1e-12 ? 0.0 : value; }

    TrptRect rect_;
    double cos_ = 1.0;
    double sin_ = 0.0;
    double minX_ = 0.0;
    double minY_ = 0.0;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
};

// Paints the pattern from left to right, each element over its own vertical range below barTop.
// Spaces are painted too, in the background colour, unless that is clNone.
void DrawElements(const TrptBarcode &engine, const SymbolFrame &frame, TrptBarcodeCanvas &canvas, int barTop,
                  int height)
{
    // With a height of 30 a tracker covers 10 to 20, an ascender 0 to 20 and a descender 10 to 30,
    // so all three share the middle third.
    const int third = RoundHalfEven(height / 3.0);
    const int twoThirds = RoundHalfEven(2.0 * height / 3.0);
    // Starting at 1 leaves one unit free on the left; the total width includes 2 extra units, so
    // one is left on the right as well.
    double x = 1;
    for (char c : engine.Symbol().pattern) {
        const Element element = ElementWidth(c, engine.Modules());
        int top = 0;
        int bottom = height;
        switch (element.kind) {
        case ElementKind::Space:
        case ElementKind::Bar:
            break;
        case ElementKind::HalfBar:
            // Integer arithmetic keeps the lower two fifths: for a height of 30 the bar runs from
            // 18 to 30.
            top = height - 2 * height / 5;
            break;
        case ElementKind::Tracker:
            top = height - 2 * third;
            bottom = height - third;
            break;
        case ElementKind::Ascender:
            bottom = twoThirds;
            break;
        case ElementKind::Descender:
            top = height - twoThirds;
            break;
        }
        const TColor color = element.kind == ElementKind::Space ? engine.Color() : engine.ColorBar();
        frame.Fill(canvas, color, x, barTop + top, x + element.width, barTop + bottom);
        x += element.width;
    }
}

// Selects the line's font scaled with the symbol and returns the text width measure in units.
TextWidthFunction SelectLineFont(TrptBarcodeCanvas &canvas, const TrptFont &font, const SymbolFrame &frame,
                                 double angle)
{
    // The font height is given in symbol units, so it is scaled across the bars, while text widths
    // are converted back to units along them. The returned function keeps a reference to the
    // canvas and measures with whatever font is selected when it is called, so it must be used
    // before another font is selected.
    canvas.SelectFont(font, RoundHalfEven(std::abs(font.Height()) * frame.AcrossScale()), angle);
    const double along = frame.AlongScale();
    return
        [&canvas, along](const std::string &text) { return RoundHalfEven(canvas.TextWidth(text) / along); };
}

// The supplement line stands on the side away from the main line, centred over the whole width.
bool HasSupplementLine(const TrptBarcode &engine)
{
    // If both lines are set to the same side, the supplement is left out altogether.
    const TrptBarcodeText &text = engine.BarcodeText();
    return !engine.TextSup().empty() && text.SupSettings.BarTextPos() != text.TextSettings.BarTextPos();
}

// The result is negative when the text is wider than the symbol, so the text then sticks out on
// both sides.
int SupplementX(int width, int textWidth)
{
    return (width - textWidth) / 2;
}

} // namespace

// Builds the symbol and returns the smallest range, in symbol units, that covers each non-empty
// text group and the supplement line. The range can extend beyond 0 to width when text sticks out.
// The two width functions must measure in symbol units, each for its own line's font.
TextSpan HumanTextSpan(TrptBarcode &engine, const TextWidthFunction &mainWidth,
                       const TextWidthFunction &supWidth)
{
    const int width = PatternWidth(engine.BuildPattern().pattern, engine.Modules());
    bool any = false;
    TextSpan span;
    const auto cover = [&](int from, int to) {
        // The first range replaces the default span; later ones only widen it. Otherwise the
        // default values would be counted as covered.
        span.from = any ? std::min(span.from, from) : from;
        span.to = any ? std::max(span.to, to) : to;
        any = true;
    };
    for (const TextGroup &group :
         HumanTextGroups(engine.Typ(), engine.Symbol().humanText, width, engine.Modul(), mainWidth))
        if (!group.text.empty())
            cover(group.x, group.x + mainWidth(group.text));
    if (HasSupplementLine(engine)) {
        const int supTextWidth = supWidth(engine.TextSup());
        const int x = SupplementX(width, supTextWidth);
        cover(x, x + supTextWidth);
    }
    return span;
}

// Encoding comes first, so an encoder error is thrown before anything is painted. An empty
// rectangle or a height that rounds to 0 draws nothing.
void DrawBarcode(TrptBarcode &engine, TrptBarcodeCanvas &canvas, const TrptRect &rect, bool showText)
{
    const int width = PatternWidth(engine.BuildPattern().pattern, engine.Modules());
    const TrptTextSettings &mainLine = engine.BarcodeText().TextSettings;
    const TrptTextSettings &supLine = engine.BarcodeText().SupSettings;
    // Font heights are expected as negative numbers here: a height of -10 gives a band of 12
    // units.
    const int band = 2 - mainLine.Font.Height();
    const int supBand = 2 - supLine.Font.Height();
    const bool mainOnTop = mainLine.BarTextPos() == TrptBarTextPos::btpTop;

    // The remainder keeps the sign of the angle, so 360 is added before the second one: -90
    // becomes 270.
    const int angle = ((RoundHalfEven(engine.Angle()) % 360) + 360) % 360;
    const bool horizontal = angle == 0 || angle == 180;
    const int rectWidth = rect.Right - rect.Left;
    const int rectHeight = rect.Bottom - rect.Top;
    if (rectWidth <= 0 || rectHeight <= 0)
        return;
    // The side along the symbol fixes the scale, and the other side then gives the height in
    // units. A 200 by 100 rectangle at 0 degrees and a width of 100 units give a scale of 2 and a
    // height of 50.
    const double scale = (horizontal ? rectWidth : rectHeight) / static_cast<double>(width);
    const int height = RoundHalfEven((horizontal ? rectHeight : rectWidth) / scale);
    if (height <= 0)
        return;

    // The bars leave the text band free; EAN/UPC bars run into half of it, between the digit groups.
    int barTop = 0;
    int barHeight = height;
    if (showText) {
        if (IsEanUpc(engine.Typ())) {
            // With a height of 50 and a band of 12 the bars get 44 units here, against 36 for the
            // other symbologies.
            barHeight = height - band / 2;
            barTop = mainOnTop ? (band + 2) / 2 : 0;
        } else {
            barHeight = height - band - 2;
            barTop = mainOnTop ? band + 2 : 0;
        }
    }
    if (engine.Typ() == bcCodeUSPSIntelligentMail)
        barHeight -= barHeight % 3; // trackers, ascenders and descenders fall on whole units
    // With the text on top, the EAN/UPC example above starts at 7, and 7 + 44 would pass the
    // height of 50, so the bars are cut to 43.
    barHeight = std::clamp(barHeight, 0, height - barTop);
    engine.SetHeight(barHeight);

    const SymbolFrame frame(rect, width, height, engine.Angle());
    // The bars must be painted before the text, because the fills below clear parts of them to
    // make room for the characters.
    DrawElements(engine, frame, canvas, barTop, barHeight);
    if (!showText)
        return;

    const TColor background = engine.Color();
    // The selected font serves both the measuring inside HumanTextGroups and the TextOut calls of
    // the loop, so it must stay selected until the loop ends.
    const TextWidthFunction mainWidth = SelectLineFont(canvas, mainLine.Font, frame, engine.Angle());
    const int textY = mainOnTop ? 0 : height - band;
    for (const TextGroup &group :
         HumanTextGroups(engine.Typ(), engine.Symbol().humanText, width, engine.Modul(), mainWidth)) {
        if (group.fill) {
            if (mainOnTop)
                frame.Fill(canvas, background, group.fillFrom, 0, group.fillTo, band);
            else
                frame.Fill(canvas, background, group.fillFrom, height - band - 2, group.fillTo, height);
        }
        // The start point goes through the frame like the bars do, and the font was selected with
        // the same angle, so the text turns with the symbol.
        const TrptPoint at = frame.Map(group.x, textY);
        canvas.TextOut(at.X, at.Y, group.text);
    }

    // The supplement line stands on the other side over the whole width, covering the bars' far end.
    if (!HasSupplementLine(engine))
        return;
    // This replaces the main line's font; mainWidth would give wrong widths from here on.
    const TextWidthFunction supWidth = SelectLineFont(canvas, supLine.Font, frame, engine.Angle());
    const bool supOnTop = supLine.BarTextPos() == TrptBarTextPos::btpTop;
    if (supOnTop)
        frame.Fill(canvas, background, 0, 0, width, supBand);
    else
        frame.Fill(canvas, background, 0, height - supBand - 2, width, height);
    const TrptPoint at =
        frame.Map(SupplementX(width, supWidth(engine.TextSup())), supOnTop ? 0 : height - supBand);
    canvas.TextOut(at.X, at.Y, engine.TextSup());
}

} // namespace barcode
