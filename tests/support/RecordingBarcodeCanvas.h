#pragma once

#include "barcode/Barcode2DCanvas.h"

#include <algorithm>
#include <string>
#include <vector>

// A barcode canvas that records what is drawn on it (fills, text lines, pictures), for tests of the
// drawing geometry. Text is measured as a fixed width per character.
namespace testsupport
{

class RecordingBarcodeCanvas : public barcode::TrptBarcodeCanvas
{
  public:
    struct Fill {
        barcode::TrptRect bounds;   // bounding box of the polygon
        barcode::TrptRect diagonal; // its first and third corner, in drawing order (shows a rotation)
        barcode::TColor color;
    };
    struct Text {
        int x, y;
        std::string text;
        int characterHeight;
        double angle;
    };

    std::vector<Fill> fills;
    std::vector<Text> texts;
    std::vector<barcode::TrptRect> pictures; // where pictures were drawn
    int characterWidth = 7;
    int dpi = 96;
    bool printer = false;

    void SetBrushColor(barcode::TColor color) override { brush_ = color; }
    barcode::TColor BrushColor() const override { return brush_; }
    void FillPolygon(std::span<const barcode::TrptPoint> corners) override
    {
        barcode::TrptRect box{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
        for (const barcode::TrptPoint &p : corners) {
            box.Left = std::min(box.Left, p.X);
            box.Top = std::min(box.Top, p.Y);
            box.Right = std::max(box.Right, p.X);
            box.Bottom = std::max(box.Bottom, p.Y);
        }
        const barcode::TrptRect diagonal{corners[0].X, corners[0].Y, corners[2].X, corners[2].Y};
        fills.push_back({box, diagonal, brush_});
    }
    void SelectFont(const barcode::TrptFont &, int characterHeight, double angle) override
    {
        characterHeight_ = characterHeight;
        angle_ = angle;
    }
    int TextWidth(const std::string &text) override { return characterWidth * static_cast<int>(text.size()); }
    void TextOut(int x, int y, const std::string &text) override
    {
        texts.push_back({x, y, text, characterHeight_, angle_});
    }
    int DeviceDpiY() const override { return dpi; }
    bool IsPrinterCanvas() const override { return printer; }
    void StretchDrawPicture(const barcode::TrptRect &rect, const barcode::TrptPicture &) override
    {
        pictures.push_back(rect);
    }

    std::vector<Fill> FillsIn(barcode::TColor color) const
    {
        std::vector<Fill> result;
        std::copy_if(fills.begin(), fills.end(), std::back_inserter(result),
                     [color](const Fill &fill) { return fill.color == color; });
        return result;
    }

  private:
    barcode::TColor brush_ = barcode::clBlack;
    int characterHeight_ = 0;
    double angle_ = 0.0;
};

} // namespace testsupport
