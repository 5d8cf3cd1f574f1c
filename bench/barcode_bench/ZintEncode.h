#pragma once

// The libzint side of every barcode bench pair: ZBarcode_Clear and ZBarcode_Encode of every text of the
// set in each iteration (the module matrix or pattern, no drawing).
#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>
#include <vector>

// option1 is zint's first symbology option (QR error-correction level ...); -1 leaves the default.
inline void EncodeZint(benchmark::State &state, int symbology, int inputMode, int option1,
                       const std::vector<std::string> &texts)
{
    zint_symbol *symbol = ZBarcode_Create();
    for (auto _ : state) {
        for (const std::string &text : texts) {
            ZBarcode_Clear(symbol);
            symbol->symbology = symbology;
            symbol->input_mode = inputMode;
            symbol->option_1 = option1;
            if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(text.data()),
                                static_cast<int>(text.size())) >= ZINT_ERROR) {
                state.SkipWithError(symbol->errtxt);
                ZBarcode_Delete(symbol);
                return;
            }
            benchmark::DoNotOptimize(symbol->width);
        }
    }
    ZBarcode_Delete(symbol);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(texts.size()));
}
