#pragma once

#include "platform/report/Property.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;

namespace report
{
class ReportComponent;
class RowScope;
} // namespace report

// Data presets of the 2D barcode object: generators that build the barcode's text from report
// expressions (payment slips), adjust the object when attached and may draw around it.
namespace barcode
{

// Raised by a preset whose values break its standard; the object shows the message in place of the
// symbol and the print goes on.
class PresetError : public std::runtime_error
{
  public:
    explicit PresetError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

class TrptCustomObjectPreset
{
  public:
    virtual ~TrptCustomObjectPreset() = default;

    virtual QString ClassName() const = 0;
    // The barcode text for the current label row; scope is null outside of a print (no report).
    // Throws report::ExpressionError or PresetError.
    virtual QString GetData(report::RowScope *scope) = 0;
    // Adjusts the barcode object the preset is attached to, keeps and gives back what it adjusts.
    virtual void ApplySettings(report::ReportComponent &) {}
    virtual void SaveComponentState(report::ReportComponent &) {}
    virtual void RestoreComponentState(report::ReportComponent &) {}
    // Drawing before and after the symbol; painter in device pixels, area the object's device rectangle.
    virtual void BeginDraw(QPainter &, double /*scaleX*/, double /*scaleY*/, const QRect & /*area*/) {}
    virtual void EndDraw(QPainter &, double /*scaleX*/, double /*scaleY*/, const QRect & /*area*/) {}
    // The published properties, stored with the object.
    virtual report::PropertyList Properties() = 0;
};

// The preset classes a template may name, in the order the designer offers them; the first entry, the
// empty name, means no preset.
class PresetRegistry
{
  public:
    using Factory = std::function<std::unique_ptr<TrptCustomObjectPreset>()>;
    static void Register(const QString &className, Factory factory);
    static void Unregister(const QString &className);
    static QStringList ClassNames();
    static std::unique_ptr<TrptCustomObjectPreset> Create(const QString &className); // null when unknown
};

// The preset holder of a 2D barcode object. The data object goes with the holder without giving anything
// back: its owner is going too.
class TrptObjectDataPreset
{
  public:
    explicit TrptObjectDataPreset(report::ReportComponent &owner) : FOwner(owner) {}
    TrptObjectDataPreset(const TrptObjectDataPreset &) = delete;
    TrptObjectDataPreset &operator=(const TrptObjectDataPreset &) = delete;

    QString PresetClass() const;
    // Replaces the data object: the old one gives back what it changed; a new one of a known class keeps
    // the owner's state (unless the owner is being loaded) and applies its settings. An unknown name
    // changes nothing.
    void SetPresetClass(const QString &className, bool loading = false);
    TrptCustomObjectPreset *DataObject() const { return FDataObject.get(); }
    bool IsHasPresetData() const { return FDataObject != nullptr; }

    QString GetData(report::RowScope *scope) const;
    void BeginDraw(QPainter &painter, double scaleX, double scaleY, const QRect &area) const;
    void EndDraw(QPainter &painter, double scaleX, double scaleY, const QRect &area) const;

  private:
    report::ReportComponent &FOwner;
    std::unique_ptr<TrptCustomObjectPreset> FDataObject;
};

} // namespace barcode
