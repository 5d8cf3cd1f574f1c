#pragma once

#include "platform/report/ReportComponent.h"
#include "platform/report/Style.h"

// A text object. Its text may hold [expressions] and field references, evaluated for every label row.
namespace report
{

// How the designer shows a memo text: a field reference as its field's name, so that the fields of a
// label can be told apart ("[<rptDBDataset1."产品名称">]" shows as "[产品名称]").
QString DesignText(const QString &text);

enum class HAlign { Left, Right, Center, Justify };
enum class VAlign { Top, Center, Bottom };

class MemoView : public ReportComponent
{
  public:
    static constexpr double GapX = 2; // text inset, report units
    static constexpr double GapY = 1;

    QString ClassName() const override { return QStringLiteral("Memo"); }
    void SaveAttributes(QXmlStreamWriter &writer) const override;
    void SaveContent(QXmlStreamWriter &writer) const override;
    void LoadProperties(const XmlNode &node) override;
    void Draw(DrawContext &context) const override;
    SheetContent Sheet(DrawContext &context) const override;
    PropertyList Properties() override;

    QString text;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool autoWidth = false; // the width follows the printed text
    bool wordWrap = true;
    bool parentFont = false;
    QColor fillColor; // invalid: transparent
    FrameSpec frame;
};

} // namespace report
