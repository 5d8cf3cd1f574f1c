/*
 * Stands in for a real drawing surface in tests: drawing calls are stored in public lists in call
 * order, and brush, font height and angle are remembered and attached to what is drawn next. Tests
 * can set dpi and printer beforehand. Nothing clears the lists, so a second drawing adds to them.
 */
#pragma once

#include "barcode/Barcode2DCanvas.h"

#include <string>
#include <vector>

// A drawing surface that records what a barcode object draws: filled rectangles (as their first and
// third corner), text lines and pictures. Text is 7 pixels a character wide.
class RecordingCanvas : public barcode::TrptBarcodeCanvas
{
  public:
    struct Text {
        int x, y;
        std::string text;
        int characterHeight;
        double angle;
    };

    void SetBrushColor(barcode::TColor color) override { brush = color; }
    barcode::TColor BrushColor() const override { return brush; }
    void FillPolygon(std::span<const barcode::TrptPoint> corners) override
    {
        // Needs at least three corners, listed around the rectangle: (0,0), (10,0), (10,5), (0,5)
        // is stored as 0, 0, 10, 5.
        polygons.push_back(barcode::TrptRect{corners[0].X, corners[0].Y, corners[2].X, corners[2].Y});
        polygonBrushes.push_back(brush);
    }
    void SelectFont(const barcode::TrptFont &, int height, double angle) override
    {
        characterHeight = height;
        fontAngle = angle;
    }
    // Counts bytes, so a two-byte UTF-8 character measures 14.
    int TextWidth(const std::string &text) override { return 7 * static_cast<int>(text.size()); }
    void TextOut(int x, int y, const std::string &text) override
    {
        texts.push_back(Text{x, y, text, characterHeight, fontAngle});
    }
    int DeviceDpiY() const override { return dpi; }
    bool IsPrinterCanvas() const override { return printer; }
    void StretchDrawPicture(const barcode::TrptRect &rect, const std::vector<std::uint8_t> &picture) override
    {
        if (!picture.empty())
            pictures.push_back(rect);
    }

    barcode::TColor brush = barcode::clNone;
    int characterHeight = 0;
    double fontAngle = 0;
    int dpi = 96;
    bool printer = false;
    std::vector<barcode::TrptRect> polygons;
    std::vector<barcode::TColor> polygonBrushes;
    std::vector<Text> texts;
    std::vector<barcode::TrptRect> pictures;
};
