/*
 * Holds the settings of a linear barcode and builds its symbol on request. BuildPattern makes the
 * settings consistent, cleans numeric input in a local copy and hands it to the encoder; Width
 * builds in the same way before measuring.
 */
#include "barcode/LinearBarcode.h"

#include "barcode/BarcodeError.h"
#include "barcode/LinearSymbology.h"

namespace barcode
{

namespace
{

// The cast keeps bytes above 127 from comparing as negative and being trimmed as blanks.
std::string TrimBlanks(const std::string &text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return text.substr(first, last - first);
}

} // namespace

// The built symbol and width classes are not copied, so BuildPattern must run before they match
// the new settings.
void TrptBarcode::Assign(const TrptBarcode &source)
{
    FHeight = source.FHeight;
    FText = source.FText;
    FTextSup = source.FTextSup;
    FModul = source.FModul;
    FRatio = source.FRatio;
    FTyp = source.FTyp;
    FCheckSum = source.FCheckSum;
    FAngle = source.FAngle;
    FColor = source.FColor;
    FColorBar = source.FColorBar;
    FCheckSumMethod = source.FCheckSumMethod;
    FBarcodeText.Assign(source.FBarcodeText);
}

// This overwrites an earlier module width, so a custom one must be set after the type.
void TrptBarcode::SetTyp(TrptBarcodeType value)
{
    FTyp = value;
    FModul = value == bcCodeUSPSIntelligentMail ? 3 : 1;
}

const LinearSymbol &TrptBarcode::BuildPattern()
{
    if (FTyp < 0 || FTyp >= kLinearTypeCount)
        throw BarcodeError("TrptBarcode: wrong BarcodeType");
    // The ratio must be clamped first, because the module widths are derived from it.
    FRatio = ClampRatio(FTyp, FRatio);
    FModules = MakeModules(FTyp, FModul, FRatio);

    LinearInput input{FText, FCheckSum, FCheckSumMethod, FAddChecksumWhenEmpty};
    if (Symbology(FTyp).numeric) {
        input.text = TrimBlanks(input.text);
        if (FTyp != bcCode128C && FTyp != bcCodeEAN128C &&
            input.text.find_first_of("()") != std::string::npos)
            throw BarcodeError("Barcode must be numeric");
    }
    // If the encoder throws, the previous symbol stays in place while the ratio and module widths
    // are already updated.
    FSymbol = EncodeLinear(FTyp, input);
    return FSymbol;
}

bool TrptBarcode::HasNoData() const
{
    if (FTyp >= 0 && FTyp < kLinearTypeCount && Symbology(FTyp).numeric)
        return TrimBlanks(FText).empty();
    return FText.empty();
}

int TrptBarcode::Width()
{
    return PatternWidth(BuildPattern().pattern, FModules);
}

} // namespace barcode
