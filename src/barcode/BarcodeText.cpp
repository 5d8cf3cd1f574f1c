/*
 * Converts font sizes between points and pixels, and keeps a barcode's two text lines on opposite
 * sides: moving one moves its partner through their common owner.
 */
#include "barcode/BarcodeText.h"

#include "barcode/BarcodeMath.h"

namespace barcode
{

int TrptFont::Height() const
{
    // At 96 pixels per inch, 9 points give -12, which SetHeight turns back into 9.
    return -MulDiv(Size, PixelsPerInch, 72);
}

void TrptFont::SetHeight(int height)
{
    Size = -MulDiv(height, 72, PixelsPerInch);
}

TrptTextSettings::TrptTextSettings(TrptBarcodeText *owner, int fontSize, TrptBarTextPos position)
    : owner_(owner), barTextPos_(position)
{
    Font.Size = fontSize;
}

void TrptTextSettings::SetBarTextPos(TrptBarTextPos position)
{
    barTextPos_ = position;
    if (owner_ == nullptr || owner_->IsLock())
        return;
    // The partner's setter calls back into this one; under the lock it only stores its position,
    // otherwise the two would recurse without end.
    owner_->Lock();
    owner_->PartnerOf(*this).SetBarTextPos(position == TrptBarTextPos::btpTop ? TrptBarTextPos::btpBottom
                                                                              : TrptBarTextPos::btpTop);
    owner_->UnLock();
}

void TrptTextSettings::Assign(const TrptTextSettings &source)
{
    Font = source.Font;
    SetBarTextPos(source.barTextPos_);
}

TrptBarcodeText::TrptBarcodeText()
    : TextSettings(this, 9, TrptBarTextPos::btpBottom), SupSettings(this, 7, TrptBarTextPos::btpTop)
{
}

TrptBarcodeText::TrptBarcodeText(const TrptBarcodeText &other) : TrptBarcodeText()
{
    // The delegated constructor has already tied both settings to this object; Assign copies fonts
    // and positions but leaves owner_ alone.
    Assign(other);
}

TrptBarcodeText &TrptBarcodeText::operator=(const TrptBarcodeText &other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void TrptBarcodeText::Assign(const TrptBarcodeText &source)
{
    TextSettings.Assign(source.TextSettings);
    SupSettings.Assign(source.SupSettings);
}

TrptTextSettings &TrptBarcodeText::PartnerOf(const TrptTextSettings &settings)
{
    return &settings == &TextSettings ? SupSettings : TextSettings;
}

} // namespace barcode
