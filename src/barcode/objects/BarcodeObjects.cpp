/*
 * Connects the barcode views and the payment presets to the registries that build them by class
 * name. Registration goes through the linear types, the 2D types, the composite with its two part
 * classes, and last the presets; removal works by class name. Both entry points share a mutex and
 * a flag, so repeating either call has no effect until the other has run.
 */
#include "barcode/objects/BarcodeObjects.h"

#include "barcode/objects/BarCodeCompositeView.h"
#include "barcode/objects/BarCodeView.h"
#include "barcode/objects/Barcode2DView.h"
#include "barcode/objects/EPCPaymentPreset.h"
#include "barcode/objects/RuPayPaymentPreset.h"
#include "barcode/objects/SwissPaymentPreset.h"
#include "platform/report/ObjectRegistry.h"

#include <mutex>

namespace barcode
{

namespace
{

// Held for the whole of a registration or removal, so a second caller waits until the work is
// complete instead of returning on a half-filled registry.
std::mutex registrationMutex;
bool registered = false;

// Preset must offer a static kClassName and a default constructor. The registry receives a
// factory, not an instance, so each call of it builds a separate preset.
template <typename Preset> void RegisterPreset()
{
    PresetRegistry::Register(Preset::kClassName, [] { return std::make_unique<Preset>(); });
}

} // namespace

void RegisterBarcodeObjects()
{
    std::lock_guard lock(registrationMutex);
    if (registered)
        return;
    registered = true;
    report::ObjectRegistry &registry = report::ObjectRegistry::Instance();
    // The linear types share one class name and differ by creationFlag, which create hands to
    // DesignCreate. The caption table must follow the same numbering and have an entry for each
    // index below kLinearTypeCount.
    for (int type = 0; type < kLinearTypeCount; ++type) {
        report::ObjectKindInfo info;
        info.className = TrptBarCodeView::kClassName;
        info.caption = LinearTypeCaptions()[type];
        info.category = BarcodeCategory;
        info.creationFlag = type;
        info.encodesSymbol = true;
        info.create = [](int flag) {
            auto view = std::make_unique<TrptBarCodeView>();
            view->DesignCreate(flag);
            return view;
        };
        registry.Register(std::move(info));
    }
    for (int type = 0; type < kBarcode2DTypeCount; ++type) {
        report::ObjectKindInfo info;
        info.className = TrptBarcode2DView::kClassName;
        info.caption = Barcode2DTypeCaptions()[type];
        info.category = BarcodeCategory;
        info.creationFlag = type;
        info.encodesSymbol = true;
        // The type arrives as the argument, so the factory captures nothing from the loop and
        // stays valid after it.
        info.create = [](int flag) {
            auto view = std::make_unique<TrptBarcode2DView>();
            view->DesignCreate(flag);
            return view;
        };
        registry.Register(std::move(info));
    }
    // creationFlag and encodesSymbol are left at their defaults here, and create ignores its
    // argument because the composite has a single kind.
    report::ObjectKindInfo composite;
    composite.className = TrptBarCodeCompositeView::kClassName;
    composite.caption = CompositeCaption;
    composite.category = BarcodeCategory;
    composite.create = [](int) { return std::make_unique<TrptBarCodeCompositeView>(); };
    registry.Register(std::move(composite));
    // The composite's parts load by class name too; without a caption the designer does not offer them.
    report::ObjectKindInfo linearPart;
    linearPart.className = TrptBarCodeInternalView::kClassName;
    linearPart.creationFlag = InternalPartFlag;
    linearPart.encodesSymbol = true;
    linearPart.create = [](int) { return std::make_unique<TrptBarCodeInternalView>(); };
    registry.Register(std::move(linearPart));
    report::ObjectKindInfo matrixPart;
    matrixPart.className = TrptBarCodeInternal2DView::kClassName;
    matrixPart.creationFlag = InternalPartFlag;
    matrixPart.encodesSymbol = true;
    matrixPart.create = [](int) { return std::make_unique<TrptBarCodeInternal2DView>(); };
    registry.Register(std::move(matrixPart));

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
    report::ObjectRegistry::Instance().Unregister(TrptBarCodeView::kClassName);
    // These names mirror the registrations above; a class or preset added there needs its entry
    // here too.
    for (const QString &name : {TrptBarcode2DView::kClassName, TrptBarCodeCompositeView::kClassName,
                                TrptBarCodeInternalView::kClassName, TrptBarCodeInternal2DView::kClassName})
        report::ObjectRegistry::Instance().Unregister(name);
    for (const QString &name : {TrptSwissPaymentPreset::kClassName, TrptRuPayPaymentPreset::kClassName,
                                TrptEPCPaymentPreset::kClassName})
        PresetRegistry::Unregister(name);
}

} // namespace barcode
