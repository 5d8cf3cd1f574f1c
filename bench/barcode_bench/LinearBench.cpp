// Linear symbols per second: our engine (text in, element pattern and width out, as a label object
// asks for it) beside libzint's ZBarcode_Encode on the same texts.
#include "barcode/LinearBarcode.h"

#include "BenchTexts.h"
#include "ZintEncode.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

using namespace barcode;

void EncodeOurs(benchmark::State &state, TrptBarcodeType type, const std::vector<std::string> &texts,
                bool checksum)
{
    TrptBarcode engine;
    engine.SetTyp(type);
    engine.SetChecksum(checksum);
    for (auto _ : state) {
        for (const std::string &text : texts) {
            engine.SetText(text);
            benchmark::DoNotOptimize(engine.Width());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(texts.size()));
}

const std::vector<std::string> kDigits12 = NumberedTexts("%012lld", 400638133393LL, 7919);
// The GTIN (with its check digit) stays; batch and serial change.
const std::vector<std::string> kGs1 = NumberedTexts("(01)04006381333931(10)ABC%lld(21)S-1", 120, 13);

} // namespace

BENCHMARK_CAPTURE(EncodeOurs, Code128_12digits / vorla, bcCode128, kDigits12, false);
BENCHMARK_CAPTURE(EncodeZint, Code128_12digits / zint, BARCODE_CODE128, DATA_MODE, -1, kDigits12);
BENCHMARK_CAPTURE(EncodeOurs, EAN13 / vorla, bcCodeEAN13, kDigits12, true);
BENCHMARK_CAPTURE(EncodeZint, EAN13 / zint, BARCODE_EANX, DATA_MODE, -1, kDigits12);
BENCHMARK_CAPTURE(EncodeOurs, GS1_128 / vorla, bcGS1Code128, kGs1, false);
BENCHMARK_CAPTURE(EncodeZint, GS1_128 / zint, BARCODE_GS1_128, GS1_MODE | GS1PARENS_MODE, -1, kGs1);
