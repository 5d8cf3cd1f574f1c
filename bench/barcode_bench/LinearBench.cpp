// Linear symbols per second: our engine (text in, element pattern and width out, as a label object
// asks for it) beside libzint's ZBarcode_Encode on the same data.
#include "barcode/LinearBarcode.h"

#include "ZintEncode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using namespace barcode;

void EncodeOurs(benchmark::State &state, TrptBarcodeType type, const char *text, bool checksum)
{
    TrptBarcode engine;
    engine.SetTyp(type);
    engine.SetChecksum(checksum);
    const std::string data = text;
    for (auto _ : state) {
        engine.SetText(data);
        benchmark::DoNotOptimize(engine.Width());
    }
    state.SetItemsProcessed(state.iterations());
}

constexpr const char *kDigits12 = "400638133393";
constexpr const char *kGs1 = "(01)04006381333931(10)ABC123(21)S-1";

} // namespace

BENCHMARK_CAPTURE(EncodeOurs, Code128_12digits / vorla, bcCode128, kDigits12, false);
BENCHMARK_CAPTURE(EncodeZint, Code128_12digits / zint, BARCODE_CODE128, DATA_MODE, -1, kDigits12);
BENCHMARK_CAPTURE(EncodeOurs, EAN13 / vorla, bcCodeEAN13, kDigits12, true);
BENCHMARK_CAPTURE(EncodeZint, EAN13 / zint, BARCODE_EANX, DATA_MODE, -1, kDigits12);
BENCHMARK_CAPTURE(EncodeOurs, GS1_128 / vorla, bcGS1Code128, kGs1, false);
BENCHMARK_CAPTURE(EncodeZint, GS1_128 / zint, BARCODE_GS1_128, GS1_MODE | GS1PARENS_MODE, -1, kGs1);
