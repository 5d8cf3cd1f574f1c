#pragma once

#include "barcode/QRSymbol.h"

#include <memory>

namespace report
{
class Picture;
}

// A QR code's logo as the report engine holds a picture (report::Picture): the bytes as they were taken, in
// any format Qt reads, and the image last decoded from them, which every copy of the symbol, of its object
// and of its template shares. The symbol holds it as a picture it only places (TrptPicture).
namespace barcode
{

// The logo's picture; null for none.
std::shared_ptr<const report::Picture> LogoPicture(const TrptBarcodeLogo &logo);
// Gives the logo the picture; null for none.
void SetLogoPicture(TrptBarcodeLogo &logo, std::shared_ptr<const report::Picture> picture);
// The report picture a picture drawn over a symbol is; null for a picture made elsewhere.
const report::Picture *ReportPicture(const TrptPicture &picture);

} // namespace barcode
