#pragma once

#include "platform/report/ReportComponent.h"
#include "platform/report/XmlNode.h"

// An object of a kind this program does not know (a kind that is not registered, or one from a newer
// version). It draws nothing but keeps its element, so saving the template loses nothing.
namespace report
{

class UnknownView : public ReportComponent
{
  public:
    explicit UnknownView(XmlNode element) : element_(std::move(element)) {}

    QString ClassName() const override { return element_.name; }
    void WriteXml(QXmlStreamWriter &writer) const override { element_.Write(writer); }

  private:
    XmlNode element_;
};

} // namespace report
