#include "barcode/objects/BarcodeObjects.h"

#include "barcode/objects/Barcode2DView.h"
#include "barcode/objects/EPCPaymentPreset.h"
#include "barcode/objects/RuPayPaymentPreset.h"
#include "barcode/objects/SwissPaymentPreset.h"
#include "platform/report/ObjectRegistry.h"

#include <mutex>

namespace barcode {

namespace {

std::mutex registrationMutex;
bool registered = false;

template <typename Preset>
void RegisterPreset()
{
    PresetRegistry::Register(Preset::kClassName, [] { return std::make_unique<Preset>(); });
}

}  // namespace

void RegisterBarcodeObjects()
{
    std::lock_guard lock(registrationMutex);
    if (registered)
        return;
    registered = true;
    report::ObjectRegistry &registry = report::ObjectRegistry::Instance();
    for (int type = 0; type < kBarcode2DTypeCount; ++type) {
        if (!CreateEncoder2D(static_cast<TrptBarcode2DType>(type)))
            continue;
        report::ObjectKindInfo info;
        info.className = TrptBarcode2DView::kClassName;
        info.caption = Barcode2DTypeCaptions()[type];
        info.category = BarcodeCategory;
        info.creationFlag = type;
        info.create = [](int flag) {
            auto view = std::make_unique<TrptBarcode2DView>();
            view->DesignCreate(flag);
            return view;
        };
        registry.Register(std::move(info));
    }
    RegisterPreset<TrptSwissPaymentPreset>();
    RegisterPreset<TrptRuPayPaymentPreset>();
    RegisterPreset<TrptEPCPaymentPreset>();
}

void UnregisterBarcodeObjects()
{
    std::lock_guard lock(registrationMutex);
    if (!registered)
        return;
    registered = false;
    report::ObjectRegistry::Instance().Unregister(TrptBarcode2DView::kClassName);
    for (const QString &name : {TrptSwissPaymentPreset::kClassName, TrptRuPayPaymentPreset::kClassName,
                                TrptEPCPaymentPreset::kClassName})
        PresetRegistry::Unregister(name);
}

}  // namespace barcode
