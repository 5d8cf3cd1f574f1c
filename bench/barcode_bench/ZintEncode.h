#pragma once

// The libzint side of every barcode bench pair: encodes the same text again and again.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstring>

// option1 is zint's first symbology option (QR error-correction level ...); -1 leaves the default.
inline void EncodeZint(benchmark::State &state, int symbology, int inputMode, int option1, const char *text)
{
    zint_symbol *symbol = ZBarcode_Create();
    const int length = static_cast<int>(std::strlen(text));
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        symbol->symbology = symbology;
        symbol->input_mode = inputMode;
        symbol->option_1 = option1;
        if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(text), length) >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
            break;
        }
        benchmark::DoNotOptimize(symbol->width);
    }
    ZBarcode_Delete(symbol);
    state.SetItemsProcessed(state.iterations());
}
