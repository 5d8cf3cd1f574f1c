// Matrix symbols per second: our encoders (text in, module matrix out) beside libzint's
// ZBarcode_Encode on the same texts and settings.
#include "barcode/DataMatrix.h"
#include "barcode/PDF417.h"
#include "barcode/QREncoder.h"

#include "BenchTexts.h"
#include "ZintEncode.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

using namespace barcode;

const std::vector<std::string> kQr60 =
    NumberedTexts("https://shop.example.com/p/%lld?lot=ABC123&exp=2612", 4006381333931LL, 104729);
const std::vector<std::string> kDataMatrix40 =
    NumberedTexts("Lot ABC123 / %lld / exp 2026-12", 4006381333931LL, 104729);
const std::vector<std::string> kPdf417100 = NumberedTexts(
    "Vorla label %lld: Widget blue, 12 pcs, batch ABC-123, best before 2026-12-31, store 7 shelf",
    4006381333931LL, 104729);

template <typename Encode>
void EncodeMatrixOurs(benchmark::State &state, Encode encode, const std::vector<std::string> &texts)
{
    for (auto _ : state)
        for (const std::string &text : texts)
            benchmark::DoNotOptimize(encode(text));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(texts.size()));
}

int QRWidth(const std::string &text)
{
    return EncodeQR(text).Matrix.Width();
}
int DataMatrixColumns(const std::string &text)
{
    return EncodeDataMatrix(text).Matrix.Columns();
}
int PDF417Columns(const std::string &text)
{
    return EncodePDF417(text).Matrix.Columns();
}

} // namespace

// QR at level L (zint's option 1), Data Matrix and PDF417 with automatic size and level on both sides.
BENCHMARK_CAPTURE(EncodeMatrixOurs, QR_60bytes / vorla, QRWidth, kQr60);
BENCHMARK_CAPTURE(EncodeZint, QR_60bytes / zint, BARCODE_QRCODE, DATA_MODE, 1, kQr60);
BENCHMARK_CAPTURE(EncodeMatrixOurs, DataMatrix_40bytes / vorla, DataMatrixColumns, kDataMatrix40);
BENCHMARK_CAPTURE(EncodeZint, DataMatrix_40bytes / zint, BARCODE_DATAMATRIX, DATA_MODE, -1, kDataMatrix40);
BENCHMARK_CAPTURE(EncodeMatrixOurs, PDF417_100bytes / vorla, PDF417Columns, kPdf417100);
BENCHMARK_CAPTURE(EncodeZint, PDF417_100bytes / zint, BARCODE_PDF417, DATA_MODE, -1, kPdf417100);
