/*
 * Keeps a process-wide table of preset factories by class name and lets a barcode object hold at
 * most one preset made from it. SetPresetClass swaps the held preset: the old one restores the
 * object, then the new one adjusts it. The text and drawing calls go on to the held preset;
 * without one the text is empty and nothing is drawn.
 */
#include "barcode/objects/ObjectDataPreset.h"

#include <mutex>
#include <vector>

namespace barcode
{

namespace
{

struct Entry {
    QString className;
    PresetRegistry::Factory factory;
};

std::mutex registryMutex;

// Built on first use, so a registration during static initialisation finds the list ready. Callers
// hold registryMutex while they use the reference.
std::vector<Entry> &Entries()
{
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

// Registering a known name swaps its factory in place, so the name keeps its position in
// ClassNames.
void PresetRegistry::Register(const QString &className, Factory factory)
{
    std::lock_guard lock(registryMutex);
    for (Entry &entry : Entries())
        if (entry.className == className) {
            entry.factory = std::move(factory);
            return;
        }
    Entries().push_back(Entry{className, std::move(factory)});
}

void PresetRegistry::Unregister(const QString &className)
{
    std::lock_guard lock(registryMutex);
    std::erase_if(Entries(), [&](const Entry &entry) { return entry.className == className; });
}

QStringList PresetRegistry::ClassNames()
{
    std::lock_guard lock(registryMutex);
    QStringList names{QString()};
    for (const Entry &entry : Entries())
        names << entry.className;
    return names;
}

std::unique_ptr<TrptCustomObjectPreset> PresetRegistry::Create(const QString &className)
{
    // The factory is copied under the lock and called after its release, so it may use the
    // registry itself without a deadlock on the non-recursive mutex.
    Factory factory;
    {
        std::lock_guard lock(registryMutex);
        for (const Entry &entry : Entries())
            if (entry.className == className)
                factory = entry.factory;
    }
    return factory ? factory() : nullptr;
}

QString TrptObjectDataPreset::PresetClass() const
{
    return FDataObject ? FDataObject->ClassName() : QString();
}

void TrptObjectDataPreset::SetPresetClass(const QString &className, bool loading)
{
    std::unique_ptr<TrptCustomObjectPreset> created;
    if (!className.isEmpty()) {
        created = PresetRegistry::Create(className);
        if (!created)
            return;
    }
    // The old preset gives back its changes before the new one saves, or the new one would keep
    // the old one's settings as the object's own.
    if (FDataObject) {
        FDataObject->RestoreComponentState(FOwner);
        FDataObject.reset();
    }
    if (!created)
        return;
    FDataObject = std::move(created);
    if (!loading)
        FDataObject->SaveComponentState(FOwner);
    FDataObject->ApplySettings(FOwner);
}

QString TrptObjectDataPreset::GetData(report::RowScope *scope) const
{
    return FDataObject ? FDataObject->GetData(scope) : QString();
}

void TrptObjectDataPreset::BeginDraw(QPainter &painter, double scaleX, double scaleY, const QRect &area) const
{
    if (FDataObject)
        FDataObject->BeginDraw(painter, scaleX, scaleY, area);
}

void TrptObjectDataPreset::EndDraw(QPainter &painter, double scaleX, double scaleY, const QRect &area) const
{
    if (FDataObject)
        FDataObject->EndDraw(painter, scaleX, scaleY, area);
}

} // namespace barcode
