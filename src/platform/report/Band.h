#pragma once

#include "platform/report/ReportComponent.h"

// A horizontal strip of a page that holds objects. The master data band is one label: it is printed once
// per row of its dataset, laid out across and down the label stock.
namespace report
{

enum class BandKind { ReportTitle, PageHeader, MasterData, PageFooter };

class Band : public ReportComponent
{
  public:
    explicit Band(BandKind kind) : kind_(kind) {}

    static QString KindName(BandKind kind);
    // The band kind for an element name; false when it names no band.
    static bool KindFromName(const QString &name, BandKind &kind);

    BandKind Kind() const { return kind_; }
    QString ClassName() const override { return KindName(kind_); }
    bool IsContainer() const override { return true; }
    void SaveAttributes(QXmlStreamWriter &writer) const override;
    void LoadProperties(const XmlNode &node) override;
    PropertyList Properties() override;

    // Master data: the dataset it iterates ("rptDBDataset1"); empty prints the band once.
    QString datasetName;

  private:
    BandKind kind_;
};

} // namespace report
