#pragma once

#include "platform/report/ReportComponent.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The object kinds a template can hold. The engine registers text, picture, line and rectangle itself;
// other kinds (the barcode objects) register at program start. The designer lists the entries by
// category with their captions; the template loader creates objects by class name.
namespace report
{

struct ObjectKindInfo {
    QString className;    // element name in the template file, e.g. "Memo"
    QString caption;      // what the designer's object list shows
    QString category;     // group in the designer's object list
    int creationFlag = 0; // handed to the factory: one class can appear as several entries (barcode types)
    std::function<std::unique_ptr<ReportComponent>(int creationFlag)> create;
    // Its objects encode a barcode symbol from their data as they load: counted against the template's
    // limits on barcode objects.
    bool encodesSymbol = false;
};

class ObjectRegistry
{
  public:
    static ObjectRegistry &Instance();

    // Adds an entry; several entries may share a class name (the first one is used when loading).
    void Register(ObjectKindInfo info);
    // Removes every entry of a class name (at shut-down of a plug-in).
    void Unregister(const QString &className);
    std::vector<ObjectKindInfo> Kinds() const;
    bool Has(const QString &className) const;
    // The class names of the kinds that encode a symbol.
    QSet<QString> SymbolClassNames() const;
    // A new object of the class with the flag of its first entry; null for an unknown class.
    std::unique_ptr<ReportComponent> Create(const QString &className) const;
    // A new object for one entry of the designer's list.
    std::unique_ptr<ReportComponent> Create(const QString &className, int creationFlag) const;

  private:
    ObjectRegistry();
    mutable std::mutex mutex_;
    std::vector<ObjectKindInfo> kinds_;
};

} // namespace report
