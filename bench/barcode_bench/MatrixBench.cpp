// Matrix symbols per second: our encoders (text in, module matrix out) beside libzint's
// ZBarcode_Encode on the same data and settings.
#include "barcode/DataMatrix.h"
#include "barcode/PDF417.h"
#include "barcode/QREncoder.h"

#include "ZintEncode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using namespace barcode;

constexpr const char *kQr60 = "https://shop.example.com/p/4006381333931?lot=ABC123&exp=2612";
constexpr const char *kDataMatrix40 = "Lot ABC123 / 4006381333931 / exp 2026-12";
constexpr const char *kPdf417100 =
    "Vorla label 4006381333931: Widget blue, 12 pcs, batch ABC-123, best before 2026-12-31, store 7 shelf";

void EncodeQROurs(benchmark::State &state, const char *text)
{
    const std::string data = text;
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeQR(data).Matrix.Width());
    state.SetItemsProcessed(state.iterations());
}

void EncodeDataMatrixOurs(benchmark::State &state, const char *text)
{
    const std::string data = text;
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeDataMatrix(data).Matrix.Columns());
    state.SetItemsProcessed(state.iterations());
}

void EncodePDF417Ours(benchmark::State &state, const char *text)
{
    const std::string data = text;
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodePDF417(data).Matrix.Columns());
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// QR at level L (zint's option 1), Data Matrix and PDF417 with automatic size and level on both sides.
BENCHMARK_CAPTURE(EncodeQROurs, QR_60bytes / vorla, kQr60);
BENCHMARK_CAPTURE(EncodeZint, QR_60bytes / zint, BARCODE_QRCODE, DATA_MODE, 1, kQr60);
BENCHMARK_CAPTURE(EncodeDataMatrixOurs, DataMatrix_40bytes / vorla, kDataMatrix40);
BENCHMARK_CAPTURE(EncodeZint, DataMatrix_40bytes / zint, BARCODE_DATAMATRIX, DATA_MODE, -1, kDataMatrix40);
BENCHMARK_CAPTURE(EncodePDF417Ours, PDF417_100bytes / vorla, kPdf417100);
BENCHMARK_CAPTURE(EncodeZint, PDF417_100bytes / zint, BARCODE_PDF417, DATA_MODE, -1, kPdf417100);
