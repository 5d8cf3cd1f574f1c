#include "GuiApplication.h"
#include "LabelReports.h"

#include "barcode/objects/BarCodeCompositeView.h"
#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/Band.h"
#include "platform/report/ObjectRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/RowScope.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

using namespace barcode;

bool AllWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 250)
                return false;
    return true;
}

void SetProperty(report::ReportComponent &object, const char *name, const QVariant &value)
{
    const std::optional<report::Property> property =
        report::FindProperty(object.Properties(), QLatin1String(name));
    ASSERT_TRUE(property.has_value()) << name;
    property->SetValue(value);
}

// The objects that print a symbol of their own data: the object itself, or the parts of a composite.
std::vector<report::ReportComponent *> DataObjects(report::ReportComponent &object)
{
    if (auto *composite = dynamic_cast<TrptBarCodeCompositeView *>(&object)) {
        std::vector<report::ReportComponent *> parts;
        for (IrptBarCodeInternal *part : composite->Parts())
            parts.push_back(&part->Component());
        return parts;
    }
    return {&object};
}

// A product without a barcode is normal: every barcode kind bound to an empty or null code prints
// nothing at all in its area (no zero-filled or start-and-stop-only symbol a scanner would read, no
// message), in the preview and image exports, in a PDF and in the designer.
TEST(EmptyBarcodeData, EveryKindLeavesItsAreaBlank)
{
    testsupport::EnsureGuiApplication();
    RegisterBarcodeObjects();
    int kinds = 0;
    for (const report::ObjectKindInfo &kind : report::ObjectRegistry::Instance().Kinds()) {
        if (kind.caption.isEmpty())
            continue;
        std::unique_ptr<report::ReportComponent> created =
            report::ObjectRegistry::Instance().Create(kind.className, kind.creationFlag);
        ASSERT_NE(created, nullptr);
        auto *linear = dynamic_cast<TrptBarCodeView *>(created.get());
        if (!linear && !dynamic_cast<TrptBarcode2DView *>(created.get()) &&
            !dynamic_cast<TrptBarCodeCompositeView *>(created.get()))
            continue; // the engine's own kinds
        ++kinds;
        SCOPED_TRACE(kind.caption.toStdString());
        if (auto *composite = dynamic_cast<TrptBarCodeCompositeView *>(created.get())) {
            composite->AddLinearBarcode(bcCodeEAN13);
            composite->AddLinearBarcode(bcCodeUPC_Supp5);
            composite->Add2DBarcode(TrptBarcode2DType::bcCodeQR);
        }
        for (report::ReportComponent *object : DataObjects(*created)) {
            SetProperty(*object, "DataSet", QStringLiteral("rptDBDataset1"));
            SetProperty(*object, "DataField", QStringLiteral("条码"));
        }

        report::Report report;
        report::Band *band = testsupport::MakeSingleLabelReport(
            report, 80, 40, {QStringLiteral("条码")}, {{QString()}, {QVariant()}, {QStringLiteral("   ")}});
        created->left = 10;
        created->top = 10;
        report::ReportComponent *object = band->AddChild(std::move(created));
        ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
        ASSERT_EQ(report.Prepared().PageCount(), 3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        ASSERT_EQ(report::ExportReport(report, report::ExportFormat::Pdf, pdf), QString());
        const std::vector<QImage> printed = testsupport::PdfPageImages(pdf, 150);
        ASSERT_EQ(printed.size(), 3u);
        // Blanks are data to the other kinds; the numeric ones trim them.
        const int blankPages = linear && Symbology(linear->BarType()).numeric ? 3 : 2;
        for (int page = 0; page < blankPages; ++page) {
            EXPECT_TRUE(AllWhite(report::RenderPageImage(report, page, 150))) << page;
            EXPECT_TRUE(AllWhite(printed[static_cast<size_t>(page)])) << page;
        }

        // The designer shows the object's own text: an empty one draws nothing either.
        for (report::ReportComponent *part : DataObjects(*object))
            SetProperty(*part, "Text", QString());
        QImage design(400, 300, QImage::Format_RGB32);
        design.fill(Qt::white);
        {
            QPainter painter(&design);
            report::RowScope scope(report);
            report::DrawContext context{painter, scope, QRectF(0, 0, 400, 300), 96, true};
            object->Draw(context);
        }
        EXPECT_TRUE(AllWhite(design));
    }
    EXPECT_EQ(kinds, 33 + 8 + 1);
}

} // namespace
