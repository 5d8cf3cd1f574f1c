/*
 * Turns GS1 text into filled rectangles for a one-row or a stacked symbol. RebuildSymbol clears
 * the figures, has the subclass's Encode fill base when asked to re-encode, then lets its
 * AddRectangles draw from base and set FWidth. A BarcodeError leaves base empty and its reason in
 * FErrorText, and nothing is drawn.
 */
#include "barcode/DatabarSymbol.h"

#include "barcode/BarcodeError.h"

#include <algorithm>
#include <numeric>

namespace barcode
{

TrptGS1Databar::TrptGS1Databar()
{
    FPixelWidth = 1;
    FPixelHeight = 1;
    FQuietZone = 0;
    FHeight = 0;
}

void TrptGS1Databar::Assign(const TrptBarcode2DBase &source)
{
    TrptBarcode2DBaseWithUnion::Assign(source);
    if (const auto *databar = dynamic_cast<const TrptGS1Databar *>(&source)) {
        FHeight = databar->FHeight;
        FQuietZone = databar->FQuietZone;
    }
    // Comes after the copies above because AddRectangles reads FHeight.
    RebuildSymbol(FText, true);
}

void TrptGS1Databar::RebuildSymbol(const std::string &text, bool reencode)
{
    ClearFigures();
    if (reencode) {
        base.reset();
        try {
            base = Encode(text);
        } catch (const BarcodeError &error) {
            FErrorText = error.what();
        }
    }
    // Without re-encoding after a failure, base is still empty and the earlier reason stays in
    // FErrorText.
    if (!base) {
        if (FErrorText.empty())
            FErrorText = "base = nil";
        return;
    }
    FErrorText.clear();
    AddRectangles();
}

TrptGS1DatabarE::TrptGS1DatabarE()
{
    SetText(kDefaultText);
}

TBaseDatabar TrptGS1DatabarE::Encode(const std::string &text) const
{
    return EncodeDatabar(text, false, 2);
}

void TrptGS1DatabarE::AddRectangles()
{
    const int count = base->ElementCount();
    int left = 0;
    for (int i = 0; i < count; ++i) {
        const int width = base->elements[i];
        // Element 0 is a space, so the odd elements are the bars.
        if (i % 2 == 1)
            FVectorPrimitivesAdd(left, 0, width, std::max(FHeight, 0));
        left += width;
    }
    FWidth = left;
}

TrptGS1DatabarES::TrptGS1DatabarES()
{
    SetText(kDefaultText);
}

void TrptGS1DatabarES::SetColumns(int value)
{
    FColumns = value;
    RebuildSymbol(FText, true);
}

TBaseDatabar TrptGS1DatabarES::Encode(const std::string &text) const
{
    return EncodeDatabar(text, true, FColumns);
}

void TrptGS1DatabarES::AddRectangles()
{
    const int dataRows = (base->rows + 3) / 4;
    const int separatorRows = std::accumulate(base->row_height.begin(), base->row_height.end(), 0);
    // Separator rows stay one unit high and the data rows share the rest, rounded down: height 50
    // with 9 rows gives (50 - 6) / 3 = 14, so 48 is drawn.
    int dataRowHeight = (FHeight - separatorRows) / dataRows;
    if (dataRowHeight <= 0)
        dataRowHeight = 1;
    int top = 0;
    for (int row = 0; row < base->rows; ++row) {
        const int height = base->row_height[row] == 1 ? 1 : dataRowHeight;
        const std::vector<bool> &modules = base->symbol[row];
        // Each run of adjacent dark modules becomes one rectangle; m advances inside the body.
        for (int m = 0; m < base->width;) {
            if (!modules[m]) {
                ++m;
                continue;
            }
            const int start = m;
            while (m < base->width && modules[m])
                ++m;
            FVectorPrimitivesAdd(start, top, m - start, height);
        }
        top += height;
    }
    FWidth = base->width;
}

} // namespace barcode
