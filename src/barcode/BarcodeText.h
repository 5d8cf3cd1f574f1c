#pragma once

#include "barcode/BarcodeColor.h"

#include <string>

// The human-readable text settings shared by every barcode object, linear and 2D: the font and side of
// the main line and of the supplementary line.
namespace barcode
{

// A font as the label layout describes it. Height follows the Windows convention: negative for a
// character height in pixels at PixelsPerInch.
struct TrptFont {
    std::string Name = "Arial";
    int Size = 8; // points
    int PixelsPerInch = 96;
    TColor Color = clBlack;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    int Height() const;
    void SetHeight(int height);

    bool operator==(const TrptFont &) const = default;
};

enum class TrptBarTextPos { btpTop = 0, btpBottom = 1 };

class TrptBarcodeText;

// One line of text: its font and on which side of the symbol it stands.
class TrptTextSettings
{
  public:
    TrptTextSettings(TrptBarcodeText *owner, int fontSize, TrptBarTextPos position);

    TrptFont Font;

    TrptBarTextPos BarTextPos() const { return barTextPos_; }
    // Also puts the partner line on the opposite side (unless the pair is locked).
    void SetBarTextPos(TrptBarTextPos position);
    void Assign(const TrptTextSettings &source);

  private:
    friend class TrptBarcodeText;
    TrptBarcodeText *owner_;
    TrptBarTextPos barTextPos_;
};

// The pair of lines: the main line (bottom, 9 pt) and the supplementary line (top, 7 pt). The two always
// stand on opposite sides.
class TrptBarcodeText
{
  public:
    TrptBarcodeText();
    TrptBarcodeText(const TrptBarcodeText &other);
    TrptBarcodeText &operator=(const TrptBarcodeText &other);

    TrptTextSettings TextSettings;
    TrptTextSettings SupSettings;

    void Lock() { locked_ = true; }
    void UnLock() { locked_ = false; }
    bool IsLock() const { return locked_; }
    void Assign(const TrptBarcodeText &source);

  private:
    friend class TrptTextSettings;
    TrptTextSettings &PartnerOf(const TrptTextSettings &settings);

    bool locked_ = false;
};

} // namespace barcode
