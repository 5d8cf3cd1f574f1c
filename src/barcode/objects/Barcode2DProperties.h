#pragma once

#include "barcode/Barcode2DBase.h"
#include "platform/report/Property.h"

#include <memory>

// The symbology settings of a 2D barcode object (its published BarProperties): a thin facade over the
// current encoder. A set holds no values of its own; every property reads the encoder and writes through
// the encoder's setter, so the symbol is encoded again.
namespace barcode
{

enum class TrptBarcode2DType {
    bcCodePDF417,
    bcCodeDataMatrix,
    bcCodeQR,
    bcCodeAztec,
    bcCodeMaxiCode,
    bcGS1DatabarE,
    bcGS1DatabarES,
    bcPharmacodeTT,
};
inline constexpr int kBarcode2DTypeCount = 8;

const QStringList &Barcode2DTypeNames();    // "bcCodePDF417" ...
const QStringList &Barcode2DTypeCaptions(); // "PDF417", "DataMatrix", "QRCode" ...

// A new encoder of the type with its defaults.
std::unique_ptr<TrptBarcode2DBase> CreateEncoder2D(TrptBarcode2DType type);

class TrptBarcode2DProperties
{
  public:
    virtual ~TrptBarcode2DProperties() = default;
    // Copies the settings from a set of the same class (another class is ignored).
    virtual void Assign(const TrptBarcode2DProperties &source) = 0;
    virtual report::PropertyList Properties() = 0;
    void SetWhose(TrptBarcode2DBase *whose) { FWhose = whose; }
    TrptBarcode2DBase *Whose() const { return FWhose; }

  protected:
    TrptBarcode2DBase *FWhose = nullptr;
};

// The set of the type, pointed at the encoder.
std::unique_ptr<TrptBarcode2DProperties> CreateProperties2D(TrptBarcode2DType type, TrptBarcode2DBase *whose);

// A copy of an encoder with every setting (symbology settings, logo and marker included) and its text.
std::unique_ptr<TrptBarcode2DBase> CloneEncoder2D(TrptBarcode2DType type, const TrptBarcode2DBase &source);

} // namespace barcode
