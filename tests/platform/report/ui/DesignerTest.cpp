#include "GuiApplication.h"
#include "ImageRecordingDevice.h"
#include "JpegFiles.h"
#include "LabelReports.h"
#include "ModalScript.h"

#include "barcode/objects/BarCodeCompositeView.h"
#include "barcode/objects/BarCodeView.h"
#include "barcode/objects/Barcode2DView.h"
#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/Band.h"
#include "platform/report/MemoView.h"
#include "platform/report/ObjectRegistry.h"
#include "platform/report/PictureView.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"
#include "platform/report/TemplateLimits.h"
#include "platform/report/ui/DesignScene.h"
#include "platform/report/ui/DesignerWindow.h"
#include "platform/report/ui/PageSetupDialog.h"
#include "platform/report/ui/PropertyInspector.h"
#include "platform/report/ui/QtTranslations.h"
#include "platform/report/ui/ReportWindows.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace
{

using report::DesignerWindow;
using report::MemoView;
using report::ReportComponent;

class DesignerTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { barcode::RegisterBarcodeObjects(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("aa_barcode1.lbt"));
        // A 60 x 40 mm label whose dataset has the label fields and no rows, as the print-style list opens
        // it.
        band = testsupport::MakeSingleLabelReport(
            report, 60, 40,
            {QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("销售价")}, {});
        ASSERT_EQ(report.SaveToFile(path), QString());
        report.LoadFromFile(path);
        band = report.Pages().front()->Bands().front();
        OpenDesigner();
    }

    // A designer over the report as it stands.
    void OpenDesigner()
    {
        window = std::make_unique<DesignerWindow>(report);
        window->resize(1100, 720);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->SetZoom(2);
    }

    // Sets the selection's property to a value the designer refuses: the one message it shows, or an empty
    // text (and a failure) when it took the value or said nothing.
    QString RefusalOf(const QString &property, const QVariant &value)
    {
        testsupport::ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        const bool taken = window->SetProperty(property, value);
        EXPECT_FALSE(taken) << property.toStdString();
        EXPECT_TRUE(script.Done()) << property.toStdString();
        return !taken && script.Messages().size() == 1 ? script.Messages().front() : QString();
    }

    // Undoes the last two steps and redoes them, twice: the template is saved each time as before them
    // (before) and after them (after), and shared() holds at each.
    void UndoAndRedoTwoStepsTwice(const QByteArray &before, const QByteArray &after,
                                  const std::function<bool()> &shared)
    {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            window->UndoStack().undo();
            window->UndoStack().undo();
            EXPECT_EQ(report.SaveToData(), before);
            EXPECT_TRUE(shared());
            window->UndoStack().redo();
            window->UndoStack().redo();
            EXPECT_EQ(report.SaveToData(), after);
            EXPECT_TRUE(shared());
        }
    }

    QPoint ViewPoint(const QPointF &scenePoint) const { return window->View()->mapFromScene(scenePoint); }
    QRectF BandRect() const { return window->Scene()->ContainerRect(band); }

    // The commands that make objects, each giving what it made, at the point; the clipboard holds an
    // object, and select() chooses the one to duplicate.
    std::vector<std::pair<const char *, std::function<std::vector<ReportComponent *>()>>>
    MakingCommands(const QPointF &point, const std::function<void()> &select)
    {
        const auto made = [](ReportComponent *object) {
            return object ? std::vector<ReportComponent *>{object} : std::vector<ReportComponent *>{};
        };
        return {
            {"InsertObject",
             [=, this] { return made(window->InsertObject(QStringLiteral("Memo"), 0, point)); }},
            {"InsertField",
             [=, this] { return made(window->InsertField(QStringLiteral("产品名称"), point)); }},
            {"Paste", [this] { return window->Paste(); }},
            {"DuplicateSelection",
             [=, this] {
                 select();
                 return window->DuplicateSelection();
             }},
            {"InsertBand", [=, this] { return made(window->InsertBand(report::BandKind::PageHeader)); }},
        };
    }

    QTemporaryDir dir;
    QString path;
    report::Report report;
    report::Band *band = nullptr;
    std::unique_ptr<DesignerWindow> window;
};

TEST_F(DesignerTest, PaletteListsEveryObjectKindByCategory)
{
    auto *palette = window->findChild<QTreeWidget *>(QStringLiteral("treeObjects"));
    ASSERT_NE(palette, nullptr);
    QStringList categories;
    int entries = 0;
    for (int i = 0; i < palette->topLevelItemCount(); ++i) {
        categories << palette->topLevelItem(i)->text(0);
        entries += palette->topLevelItem(i)->childCount();
    }
    EXPECT_TRUE(categories.contains(QStringLiteral("基本对象")));
    EXPECT_TRUE(categories.contains(QStringLiteral("条码")));
    EXPECT_EQ(entries, 4 + 33 + 8 + 1); // text, picture, line, rectangle; linear; 2D; composite
    // Double-clicking an entry puts the object into the label.
    const QList<QTreeWidgetItem *> found =
        palette->findItems(QStringLiteral("QRCode"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    emit palette->itemDoubleClicked(found.front(), 0);
    ASSERT_EQ(band->Children().size(), 1u);
    auto *qr = dynamic_cast<barcode::TrptBarcode2DView *>(band->Children().front().get());
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->BarType(), barcode::TrptBarcode2DType::bcCodeQR);
    EXPECT_EQ(window->Scene()->SelectedObjects(), std::vector<ReportComponent *>{qr});
}

TEST_F(DesignerTest, ObjectsAreAddedMovedAndResizedOnTheGrid)
{
    const QRectF bandRect = BandRect();
    ReportComponent *memo =
        window->InsertObject(QStringLiteral("Memo"), 0, bandRect.topLeft() + QPointF(20.3, 30.2));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->name, QStringLiteral("Memo1"));
    const double grid = report::MmToUnits(1);
    EXPECT_NEAR(memo->left, 5 * grid, 1e-9); // 20.3 units snap to 5 mm
    EXPECT_NEAR(memo->top, 8 * grid, 1e-9);

    // A drag with the mouse moves it by whole grid steps.
    report::ObjectItem *item = window->Scene()->ItemOf(memo);
    ASSERT_NE(item, nullptr);
    const QPointF grab = item->SceneRect().center();
    QWidget *viewport = window->View()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, ViewPoint(grab));
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(
            QEvent::MouseMove, ViewPoint(grab + QPointF(3.3 * grid * step / 4, 2.2 * grid * step / 4)),
            viewport->mapToGlobal(ViewPoint(grab)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, ViewPoint(grab + QPointF(3.3 * grid, 2.2 * grid)));
    EXPECT_NEAR(memo->left, 8 * grid, 1e-6);
    EXPECT_NEAR(memo->top, 10 * grid, 1e-6);
    EXPECT_EQ(window->UndoStack().count(), 2);

    // The bottom-right handle resizes it.
    const QRectF before = item->SceneRect();
    item->ResizeTo(report::ObjectItem::BottomRight, before.bottomRight() + QPointF(10.4 * grid, 5.1 * grid));
    window->Scene()->NotifyGeometryEdited();
    EXPECT_NEAR(memo->width, before.width() + 10 * grid, grid);
    EXPECT_NEAR(std::remainder(memo->left + memo->width, grid), 0, 1e-6); // the edge is on the grid
    EXPECT_NEAR(memo->height, before.height() + 5 * grid, grid);
    EXPECT_NEAR(memo->left, 8 * grid, 1e-6); // the other edges stay

    // Undo takes the steps back one by one, redo brings them again.
    window->UndoStack().undo();
    ReportComponent *again = report.FindObject(QStringLiteral("Memo1"));
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->width, before.width(), 1e-6);
    window->UndoStack().undo();
    EXPECT_NEAR(report.FindObject(QStringLiteral("Memo1"))->left, 5 * grid, 1e-6);
    window->UndoStack().undo();
    EXPECT_EQ(report.FindObject(QStringLiteral("Memo1")), nullptr);
    window->UndoStack().redo();
    window->UndoStack().redo();
    EXPECT_NEAR(report.FindObject(QStringLiteral("Memo1"))->left, 8 * grid, 1e-6);
}

TEST_F(DesignerTest, AFieldDraggedOntoTheLabelBecomesATextObjectPrintingIt)
{
    auto *fields = window->findChild<QListWidget *>(QStringLiteral("lstFields"));
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->count(), 3);
    EXPECT_EQ(fields->item(1)->text(), QStringLiteral("产品名称"));

    QMimeData mime;
    mime.setData(report::FieldMimeType, QStringLiteral("产品名称").toUtf8());
    QWidget *viewport = window->View()->viewport();
    const QPoint at = ViewPoint(BandRect().topLeft() + QPointF(40, 60));
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);

    ASSERT_EQ(band->Children().size(), 1u);
    auto *memo = dynamic_cast<MemoView *>(band->Children().front().get());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text, QStringLiteral("[<rptDBDataset1.\"产品名称\">]"));
    EXPECT_NEAR(memo->left, 40, report::MmToUnits(1));
    EXPECT_NEAR(memo->top, 60, report::MmToUnits(1));
    // The inspector shows the new object's text.
    QTreeWidgetItem *text = window->Inspector()->ItemOf(QStringLiteral("Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->data(1, Qt::EditRole).toString(), memo->text);
}

// A barcode is bound to a field without writing an expression: the field dropped on it, or picked from the
// lists the inspector offers for DataSet and DataField.
TEST_F(DesignerTest, ABarcodeIsBoundToAFieldByDropOrFromTheInspectorsLists)
{
    ReportComponent *ean = window->InsertObject(barcode::TrptBarCodeView::kClassName, barcode::bcCodeEAN13,
                                                BandRect().topLeft() + QPointF(10, 10));
    ASSERT_NE(ean, nullptr);
    const QString name = ean->name;
    QMimeData mime;
    mime.setData(report::FieldMimeType, QStringLiteral("产品编号").toUtf8());
    const QPoint at = ViewPoint(window->Scene()->ItemOf(ean)->SceneRect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->View()->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->View()->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->View()->viewport(), &drop);
    ASSERT_EQ(band->Children().size(), 1u); // no text object was added
    auto *bound = report.FindObjectAs<barcode::TrptBarCodeView>(name);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->dataSetName, QStringLiteral("rptDBDataset1"));
    EXPECT_EQ(bound->dataField, QStringLiteral("产品编号"));
    window->UndoStack().undo(); // the binding is one step
    EXPECT_EQ(report.FindObjectAs<barcode::TrptBarCodeView>(name)->dataField, QString());

    // The inspector's editors list the data sets and the chosen data set's fields.
    window->SelectObject(report.FindObject(name));
    report::PropertyInspector *inspector = window->Inspector();
    const auto choices = [&](const char *path) {
        QTreeWidgetItem *item = inspector->ItemOf(QLatin1String(path));
        EXPECT_NE(item, nullptr) << path;
        if (!item)
            return QStringList();
        std::unique_ptr<QWidget> editor(inspector->itemDelegateForColumn(1)->createEditor(
            inspector, {}, inspector->indexFromItem(item, 1)));
        auto *box = qobject_cast<QComboBox *>(editor.get());
        QStringList items;
        for (int i = 0; box && i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    };
    EXPECT_EQ(choices("DataSet"), (QStringList{QString(), QStringLiteral("rptDBDataset1")}));
    EXPECT_EQ(choices("DataField"), (QStringList{QString(), QStringLiteral("产品编号"),
                                                 QStringLiteral("产品名称"), QStringLiteral("销售价")}));
    ASSERT_TRUE(window->SetProperty(QStringLiteral("DataSet"), QStringLiteral("rptDBDataset1")));
    ASSERT_TRUE(window->SetProperty(QStringLiteral("DataField"), QStringLiteral("产品名称")));
    EXPECT_EQ(report.FindObjectAs<barcode::TrptBarCodeView>(name)->dataField, QStringLiteral("产品名称"));

    // The list opens on the bound field, so that the arrow keys move from it.
    QTreeWidgetItem *fieldItem = inspector->ItemOf(QStringLiteral("DataField"));
    ASSERT_NE(fieldItem, nullptr);
    const QModelIndex fieldIndex = inspector->indexFromItem(fieldItem, 1);
    std::unique_ptr<QWidget> editor(
        inspector->itemDelegateForColumn(1)->createEditor(inspector, {}, fieldIndex));
    inspector->itemDelegateForColumn(1)->setEditorData(editor.get(), fieldIndex);
    auto *box = qobject_cast<QComboBox *>(editor.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(box->currentText(), QStringLiteral("产品名称"));
}

// A value picked from one of the inspector's lists is the object's as soon as it is picked; the click on
// the page that follows, which ends the edit and chooses the page, neither loses it nor gives it to another
// object. A text typed and left by that click is taken the same way.
TEST_F(DesignerTest, AValuePickedFromAnInspectorListIsTakenWhenPicked)
{
    ReportComponent *created = window->InsertObject(
        barcode::TrptBarCodeView::kClassName, barcode::bcCodeEAN13, BandRect().topLeft() + QPointF(10, 10));
    ASSERT_NE(created, nullptr);
    const QString name = created->name;
    const int steps = window->UndoStack().count();
    report::PropertyInspector *inspector = window->Inspector();
    QWidget *viewport = window->View()->viewport();
    window->activateWindow(); // the focus moves as the operator's clicks move it
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto shown = [&](const QString &path) {
        const std::optional<report::Property> property =
            report::FindProperty(report.FindObject(name)->Properties(), path);
        return property ? report::PropertyDisplayText(property->kind, property->choices, property->Value())
                        : QStringLiteral("(none)");
    };
    // Opens the value's editor as the operator does: a click chooses the row, a double click edits it.
    const auto openEditor = [&](const QString &path) -> QWidget * {
        window->SelectObject(report.FindObject(name));
        QTreeWidgetItem *item = inspector->ItemOf(path);
        if (!item)
            return nullptr;
        inspector->scrollToItem(item);
        const QModelIndex index = inspector->indexFromItem(item, 1);
        QTest::mouseClick(inspector->viewport(), Qt::LeftButton, {}, inspector->visualRect(index).center());
        QTest::mouseDClick(inspector->viewport(), Qt::LeftButton, {}, inspector->visualRect(index).center());
        return QTest::qWaitFor([&] { return inspector->indexWidget(index) != nullptr; }, 10000)
                   ? inspector->indexWidget(index)
                   : nullptr;
    };
    // The click on the label away from every object.
    const QPointF onPage = BandRect().bottomRight() - QPointF(6, 6);
    ASSERT_EQ(window->Scene()->items(onPage).size(), 0);
    const auto clickPage = [&] {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, ViewPoint(onPage));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };

    auto *line = qobject_cast<QLineEdit *>(openEditor(QStringLiteral("TextSup")));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }, 10000));
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("12345"));
    clickPage();
    EXPECT_EQ(shown(QStringLiteral("TextSup")), QStringLiteral("12345"));

    const struct {
        const char *path;
        const char *picked;
    } lists[] = {
        {"DataSet", "rptDBDataset1"},
        {"DataField", "销售价"},
        {"HAlign", "haRight"},
    };
    for (const auto &c : lists) {
        SCOPED_TRACE(c.path);
        const QString path = QLatin1String(c.path), picked = QString::fromUtf8(c.picked);
        auto *box = qobject_cast<QComboBox *>(openEditor(path));
        ASSERT_NE(box, nullptr);
        const int at = box->findText(picked);
        ASSERT_GE(at, 0);
        ASSERT_NE(box->currentIndex(), at);
        box->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }, 10000));
        const QModelIndex entry = box->view()->model()->index(at, 0);
        box->view()->scrollTo(entry);
        const QPoint point = box->view()->visualRect(entry).center();
        QTest::mouseMove(box->view()->viewport(), point);
        QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, {}, point);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown(path) == picked; }, 10000)) << "when picked";
        clickPage();
        EXPECT_TRUE(window->Scene()->SelectedObjects().empty());
        EXPECT_EQ(shown(path), picked) << "after the click on the page";
        window->SelectObject(report.FindObject(name));
        ASSERT_NE(inspector->ItemOf(path), nullptr);
        EXPECT_EQ(inspector->ItemOf(path)->text(1), picked);
    }

    EXPECT_EQ(window->UndoStack().count(), steps + 4); // one step for each value, none for another object
}

// An expression that does not parse is refused, with the parser's message, when it is entered: the text
// object's form "[产品名称]" among them. One that parses is taken.
TEST_F(DesignerTest, ABarcodeExpressionThatDoesNotParseIsRefusedWhenEntered)
{
    for (const auto &[className, flag] :
         {std::pair{barcode::TrptBarCodeView::kClassName, static_cast<int>(barcode::bcCodeEAN13)},
          std::pair{barcode::TrptBarcode2DView::kClassName,
                    static_cast<int>(barcode::TrptBarcode2DType::bcCodeQR)}}) {
        SCOPED_TRACE(className.toStdString());
        ReportComponent *object =
            window->InsertObject(className, flag, BandRect().topLeft() + QPointF(10, 10));
        ASSERT_NE(object, nullptr);
        const QString name = object->name;
        const auto expression = [&] {
            return report::FindProperty(report.FindObject(name)->Properties(), QStringLiteral("Expression"))
                ->Value()
                .toString();
        };
        for (const char *refused : {"[产品名称]", "<rptDBDataset1.\"产品名称\"", "1 +"}) {
            const QString refusal = RefusalOf(QStringLiteral("Expression"), QString::fromUtf8(refused));
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(refused))) << refused;
            EXPECT_EQ(expression(), QString());
        }
        const QString field = QStringLiteral("<rptDBDataset1.\"产品名称\">");
        ASSERT_TRUE(window->SetProperty(QStringLiteral("Expression"), field));
        EXPECT_EQ(expression(), field);
        ASSERT_TRUE(window->SetProperty(QStringLiteral("Expression"), QString())); // clearing is no error
        EXPECT_EQ(expression(), QString());
    }
}

TEST_F(DesignerTest, BarcodePropertiesAreEditedInTheInspector)
{
    ReportComponent *object =
        window->InsertObject(barcode::TrptBarcode2DView::kClassName,
                             static_cast<int>(barcode::TrptBarcode2DType::bcCodeQR), BandRect().topLeft());
    ASSERT_NE(object, nullptr);
    report::PropertyInspector *inspector = window->Inspector();
    // Every published property of the QR symbol is in the inspector, with the preset holder.
    for (const char *path :
         {"BarType", "BarProperties.ErrorLevels", "BarProperties.QuietZone", "BarProperties.Logo.Logo",
          "BarProperties.GraphicMarker.ShowGraphicMarker", "BarcodeText.TextSettings.Font.Size",
          "ExpressionPreset.PresetClass", "DataField", "Expression", "Zoom", "Rotation"})
        EXPECT_NE(inspector->ItemOf(QLatin1String(path)), nullptr) << path;
    EXPECT_EQ(inspector->ItemOf(QStringLiteral("HexData")), nullptr); // kept in the file, not shown

    ASSERT_TRUE(window->SetProperty(QStringLiteral("BarProperties.ErrorLevels"), 3));
    ASSERT_TRUE(
        window->SetProperty(QStringLiteral("ExpressionPreset.PresetClass"), 2)); // the Russian payment preset
    auto *qr = report.FindObjectAs<barcode::TrptBarcode2DView>(object->name);
    EXPECT_EQ(qr->ExpressionPreset().PresetClass(), QStringLiteral("TrptRuPayPaymentPreset"));
    EXPECT_NE(inspector->ItemOf(
                  QStringLiteral("ExpressionPreset.DataObject.RuPayData.RequiredBankingDetails.Payee.Name")),
              nullptr);
    ASSERT_TRUE(window->SetProperty(QStringLiteral("BarType"),
                                    static_cast<int>(barcode::TrptBarcode2DType::bcCodeDataMatrix)));
    EXPECT_NE(inspector->ItemOf(QStringLiteral("BarProperties.SymbolSize")), nullptr);
    EXPECT_EQ(inspector->ItemOf(QStringLiteral("BarProperties.ErrorLevels")), nullptr);

    // A value the encoder refuses is reported and changes nothing.
    ASSERT_TRUE(window->SetProperty(QStringLiteral("BarType"),
                                    static_cast<int>(barcode::TrptBarcode2DType::bcCodeAztec)));
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    EXPECT_FALSE(window->SetProperty(QStringLiteral("BarProperties.MinECCPercent"), -5));
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.Captions().size(), 1);
    EXPECT_EQ(script.Captions().front(), QStringLiteral("提示"));

    // A function chosen from the list goes into the selected text object.
    ReportComponent *memo =
        window->InsertObject(QStringLiteral("Memo"), 0, BandRect().topLeft() + QPointF(0, 100));
    window->InsertFunction(QStringLiteral("AmtToCN"));
    EXPECT_TRUE(static_cast<MemoView *>(memo)->text.endsWith(QStringLiteral("[AmtToCN()]")));
}

TEST_F(DesignerTest, FunctionsAreListedByCategoryWithTheirDescriptions)
{
    // A designer over a report with a user function of its own.
    window.reset();
    report.AddFunction(QStringLiteral("function AmtToCN(dAmt: Double): String;"),
                       QStringLiteral("小写金额转大写"), QStringLiteral("小写金额转大写的函数"));
    window = std::make_unique<DesignerWindow>(report);
    auto *functions = window->findChild<QTreeWidget *>(QStringLiteral("treeFunctions"));
    ASSERT_NE(functions, nullptr);
    const QList<QTreeWidgetItem *> found =
        functions->findItems(QStringLiteral("AmtToCN"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front()->parent()->text(0), QStringLiteral("小写金额转大写"));
    functions->setCurrentItem(found.front());
    const QString help = window->findChild<QTextBrowser *>(QStringLiteral("txtFunctionHelp"))->toPlainText();
    EXPECT_TRUE(help.contains(QStringLiteral("function AmtToCN(dAmt: Double): String;")));
    EXPECT_TRUE(help.contains(QStringLiteral("小写金额转大写的函数")));
    EXPECT_FALSE(
        functions->findItems(QStringLiteral("FormatFloat"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

TEST_F(DesignerTest, PageSetupChangesTheLabelStockAndPrintOptions)
{
    testsupport::ModalScript script;
    script.Then([](QWidget *widget) {
        auto *dialog = qobject_cast<report::PageSetupDialog *>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QDoubleSpinBox *>(QStringLiteral("edtPaperWidth"))->setValue(210);
        dialog->findChild<QDoubleSpinBox *>(QStringLiteral("edtPaperHeight"))->setValue(297);
        dialog->findChild<QDoubleSpinBox *>(QStringLiteral("edtMarginLeft"))->setValue(15);
        dialog->findChild<QDoubleSpinBox *>(QStringLiteral("edtMarginTop"))->setValue(8.5);
        dialog->findChild<QSpinBox *>(QStringLiteral("edtColumns"))->setValue(3);
        dialog->findChild<QSpinBox *>(QStringLiteral("edtRows"))->setValue(7);
        dialog->findChild<QDoubleSpinBox *>(QStringLiteral("edtColumnGap"))->setValue(2);
        dialog->findChild<QCheckBox *>(QStringLiteral("chkShowDialog"))->setChecked(false);
        dialog->findChild<QSpinBox *>(QStringLiteral("edtCopies"))->setValue(2);
        dialog->accept();
    });
    window->findChild<QAction *>(QStringLiteral("actPageSetup"))->trigger();
    ASSERT_TRUE(script.Done());
    const report::Page &page = *report.Pages().front();
    EXPECT_EQ(page.paperWidth, 210);
    EXPECT_EQ(page.marginTop, 8.5);
    EXPECT_EQ(page.columnsAcross, 3);
    EXPECT_EQ(page.rowsDown, 7);
    EXPECT_EQ(page.columnGap, 2);
    EXPECT_FALSE(report.printOptions.showDialog);
    EXPECT_EQ(report.printOptions.copies, 2);
    // The master band is the first label of the sheet.
    EXPECT_EQ(BandRect(), QRectF(report::MmToUnits(15), report::MmToUnits(8.5), report::MmToUnits(60),
                                 report::MmToUnits(40)));
    window->UndoStack().undo();
    EXPECT_EQ(report.Pages().front()->paperWidth, 60);
    EXPECT_TRUE(report.printOptions.showDialog);
}

TEST_F(DesignerTest, BandsAreAddedAboveAndBelowTheLabels)
{
    window->findChild<QAction *>(QStringLiteral("actBandPageHeader"))->trigger();
    report::Band *footer = window->InsertBand(report::BandKind::PageFooter);
    ASSERT_NE(footer, nullptr);
    const auto bands = report.Pages().front()->Bands();
    ASSERT_EQ(bands.size(), 3u);
    const QRectF header = window->Scene()->ContainerRect(bands[1]);
    EXPECT_EQ(bands[1]->Kind(), report::BandKind::PageHeader);
    EXPECT_DOUBLE_EQ(header.top(), 0);
    EXPECT_DOUBLE_EQ(BandRect().top(), header.bottom()); // the labels start below the header
    EXPECT_DOUBLE_EQ(window->Scene()->ContainerRect(footer).bottom(), report::MmToUnits(40));
    // An object dropped on the header goes into it.
    ReportComponent *memo = window->InsertObject(QStringLiteral("Memo"), 0, header.center());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Parent(), bands[1]);
    window->UndoStack().undo();
    window->UndoStack().undo();
    window->UndoStack().undo();
    EXPECT_EQ(report.Pages().front()->Bands().size(), 1u);
}

TEST_F(DesignerTest, SaveWritesTheLoadedFileThatLoadsAgain)
{
    window->InsertField(QStringLiteral("产品编号"), BandRect().topLeft() + QPointF(10, 10));
    window->InsertObject(barcode::TrptBarcode2DView::kClassName,
                         static_cast<int>(barcode::TrptBarcode2DType::bcCodeQR),
                         BandRect().topLeft() + QPointF(120, 20));
    ASSERT_TRUE(
        window->SetProperty(QStringLiteral("Expression"), QStringLiteral("<rptDBDataset1.\"产品编号\">")));
    EXPECT_TRUE(window->IsModified());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("*")));
    ASSERT_TRUE(window->Save());
    EXPECT_FALSE(window->IsModified());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1); // no temporary file left

    report::Report loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    auto *memo = loaded.FindObjectAs<MemoView>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text, QStringLiteral("[<rptDBDataset1.\"产品编号\">]"));
    auto *qr = loaded.FindObjectAs<barcode::TrptBarcode2DView>(QStringLiteral("Barcode1"));
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->Expression(), QStringLiteral("<rptDBDataset1.\"产品编号\">"));
    EXPECT_EQ(loaded.SaveToData(), report.SaveToData());
}

// Every object kind, with a long text where it takes one: moving it and taking the steps back and forth
// never loses the template, and a step whose saved copy would not read back is refused when it is taken.
TEST_F(DesignerTest, UndoNeverLosesTheTemplateWithAnyObjectKind)
{
    const QString longText = QString(100, QLatin1Char('A'));
    std::vector<QString> names;
    for (const report::ObjectKindInfo &kind : report::ObjectRegistry::Instance().Kinds()) {
        if (kind.caption.isEmpty())
            continue;
        SCOPED_TRACE(kind.caption.toStdString());
        ReportComponent *object =
            window->InsertObject(kind.className, kind.creationFlag, BandRect().topLeft() + QPointF(20, 20));
        ASSERT_NE(object, nullptr);
        const QString name = object->name;
        names.push_back(name);
        {
            testsupport::ModalScript script; // the object may refuse the text, or the step may be refused
            script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
            for (const char *property : {"Text", "Expression"})
                if (report::FindProperty(object->Properties(), QLatin1String(property)))
                    window->SetProperty(QLatin1String(property), longText);
        }
        const QByteArray edited = report.SaveToData();
        const double left = report.FindObject(name)->left;
        window->SelectObject(report.FindObject(name));
        window->MoveSelection(10, 0);
        ASSERT_NE(report.FindObject(name), nullptr);
        EXPECT_DOUBLE_EQ(report.FindObject(name)->left, left + 10);
        window->UndoStack().undo();
        ASSERT_EQ(report.Pages().size(), 1u);
        ASSERT_NE(report.FindObject(name), nullptr);
        EXPECT_DOUBLE_EQ(report.FindObject(name)->left, left);
        EXPECT_EQ(report.SaveToData(), edited);
        window->UndoStack().redo();
        ASSERT_NE(report.FindObject(name), nullptr);
        EXPECT_DOUBLE_EQ(report.FindObject(name)->left, left + 10);
    }
    // All the way back and forth again: every object comes back.
    while (window->UndoStack().canUndo())
        window->UndoStack().undo();
    ASSERT_EQ(report.Pages().size(), 1u);
    EXPECT_EQ(report.Pages().front()->Bands().size(), 1u);
    while (window->UndoStack().canRedo())
        window->UndoStack().redo();
    for (const QString &name : names)
        EXPECT_NE(report.FindObject(name), nullptr) << name.toStdString();

    // A text the template file cannot hold: the step is refused with a message, the template stays.
    ASSERT_NE(window->InsertObject(QStringLiteral("Memo"), 0, BandRect().topLeft()), nullptr);
    const QByteArray before = report.SaveToData();
    const int steps = window->UndoStack().count();
    const QString refusal = RefusalOf(QStringLiteral("Text"), QStringLiteral("A") + QChar(0x07));
    EXPECT_TRUE(refusal.contains(QStringLiteral("Text"))) << refusal.toStdString();
    EXPECT_EQ(report.SaveToData(), before);
    EXPECT_EQ(window->UndoStack().count(), steps);
}

TEST_F(DesignerTest, KeysAndTheWheelWorkWhereTheOperatorIs)
{
    ReportComponent *memo = window->InsertObject(QStringLiteral("Memo"), 0, BandRect().topLeft());
    ASSERT_NE(memo, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    const double grid = report::MmToUnits(1);
    const double left = memo->left, top = memo->top;
    QTest::keyClick(focus, Qt::Key_Right);
    QTest::keyClick(focus, Qt::Key_Down);
    EXPECT_NEAR(report.FindObject(QStringLiteral("Memo1"))->left, left + grid, 1e-6);
    EXPECT_NEAR(report.FindObject(QStringLiteral("Memo1"))->top, top + grid, 1e-6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(report.FindObject(QStringLiteral("Memo1"))->top, top, 1e-6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NEAR(report.FindObject(QStringLiteral("Memo1"))->top, top + grid, 1e-6);

    // The zoom box tells the zoom, also one between its entries; Ctrl+wheel zooms.
    auto *zoomBox = window->findChild<QComboBox *>(QStringLiteral("cmbZoom"));
    EXPECT_EQ(zoomBox->currentText(), QStringLiteral("200%"));
    QWidget *viewport = window->View()->viewport();
    QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_NEAR(window->View()->transform().m11(), 2.5, 1e-9);
    EXPECT_EQ(zoomBox->currentText(), QStringLiteral("250%"));
}

// A selected object's handle is grabbed before the neighbour lying under it, and an object that is not
// selected is grabbed on itself only.
TEST_F(DesignerTest, HandlesOfTheSelectionComeBeforeTheNeighbours)
{
    const QPointF origin = BandRect().topLeft();
    ReportComponent *memo = window->InsertObject(QStringLiteral("Memo"), 0, origin);
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(window->SetProperty(QStringLiteral("Width"), report::MmToUnits(30)));
    memo = report.FindObject(memo->name);
    ReportComponent *qr = window->InsertObject(barcode::TrptBarcode2DView::kClassName,
                                               static_cast<int>(barcode::TrptBarcode2DType::bcCodeQR),
                                               origin + QPointF(memo->width, 0));
    ASSERT_NE(qr, nullptr);
    ASSERT_NEAR(qr->left, memo->left + memo->width, 1e-6); // touching
    const double qrLeft = qr->left, memoWidth = memo->width;
    window->SelectObject(memo);
    const QPointF handle =
        window->Scene()->ItemOf(memo)->SceneRect().topLeft() + QPointF(memo->width, memo->height / 2);
    const double grid = report::MmToUnits(1);
    QWidget *viewport = window->View()->viewport();
    const QPoint press = ViewPoint(handle) + QPoint(2, 0); // inside the handle, over the QR symbol
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    QMouseEvent move(QEvent::MouseMove, ViewPoint(handle + QPointF(5 * grid, 0)),
                     viewport->mapToGlobal(press), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, ViewPoint(handle + QPointF(5 * grid, 0)));
    EXPECT_NEAR(report.FindObject(memo->name)->width, memoWidth + 5 * grid, grid);
    EXPECT_NEAR(report.FindObject(qr->name)->left, qrLeft, 1e-6);
}

// Lengths in the inspector are in millimetres, as in the page setup and the status bar; text objects show
// the names of the fields they print.
TEST_F(DesignerTest, TheInspectorShowsMillimetresAndTextsShowTheirFields)
{
    ReportComponent *memo = window->InsertField(QStringLiteral("产品名称"), BandRect().topLeft());
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(window->SetProperty(QStringLiteral("Width"), report::MmToUnits(38.5)));
    QTreeWidgetItem *width = window->Inspector()->ItemOf(QStringLiteral("Width"));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->text(0), QStringLiteral("Width (mm)"));
    EXPECT_EQ(width->text(1), QStringLiteral("38.5"));
    // An edit in millimetres reaches the object in report units.
    QSignalSpy edited(window->Inspector(), &report::PropertyInspector::ValueEdited);
    QWidget *editor = window->Inspector()->itemDelegateForColumn(1)->createEditor(
        window->Inspector(), {}, window->Inspector()->indexFromItem(width, 1));
    auto *spin = qobject_cast<QDoubleSpinBox *>(editor);
    ASSERT_NE(spin, nullptr);
    spin->setValue(40);
    window->Inspector()->itemDelegateForColumn(1)->setModelData(spin, window->Inspector()->model(),
                                                                window->Inspector()->indexFromItem(width, 1));
    delete editor;
    EXPECT_EQ(edited.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(report.FindObject(memo->name)->width - report::MmToUnits(40)) < 1e-9; },
        30000));

    const struct {
        const char *text;
        const char *shown;
    } cases[] = {
        {"[<rptDBDataset1.\"产品名称\">]", "[产品名称]"},
        {"品名：[<rptDBDataset1.\"产品名称\">] [< rptDBDataset1 . 规格 >]", "品名：[产品名称] [规格]"},
        {"￥[FormatFloat('0.00', <rptDBDataset1.\"销售价\">)]", "￥[FormatFloat('0.00', 销售价)]"},
        {"[IIF(1<2, 'a', 'b')]", "[IIF(1<2, 'a', 'b')]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(report::DesignText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST_F(DesignerTest, EveryPageOfTheTemplateIsEdited)
{
    window.reset(); // a second page, then the designer over both
    report::Page *second = report.AddPage();
    report.CreateBand(second, report::BandKind::MasterData)->height = report::MmToUnits(20);
    window = std::make_unique<DesignerWindow>(report);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *pages = window->findChild<QComboBox *>(QStringLiteral("cmbPage"));
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->itemText(1), QStringLiteral("第 2 页"));
    window->ShowPage(1);
    EXPECT_EQ(window->Scene()->CurrentPage(), second);
    ReportComponent *memo = window->InsertObject(
        QStringLiteral("Memo"), 0, window->Scene()->ContainerRect(second->Bands().front()).topLeft());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Parent(), second->Bands().front());
    // Undo and redo stay on the page.
    window->UndoStack().undo();
    EXPECT_EQ(window->PageIndex(), 1);
    EXPECT_TRUE(report.Pages()[1]->Bands().front()->Children().empty());
    window->UndoStack().redo();
    EXPECT_EQ(report.Pages()[1]->Bands().front()->Children().size(), 1u);
    EXPECT_EQ(pages->currentIndex(), 1);
}

TEST_F(DesignerTest, CopyPasteDuplicateArrangeAndTheOutsideWarning)
{
    ReportComponent *memo = window->InsertField(QStringLiteral("产品名称"), BandRect().topLeft());
    ASSERT_NE(memo, nullptr);
    const QString text = static_cast<MemoView *>(memo)->text;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(band->Children().size(), 2u);
    auto *copy = static_cast<MemoView *>(band->Children().back().get());
    EXPECT_EQ(copy->name, QStringLiteral("Memo2"));
    EXPECT_EQ(copy->text, text);
    EXPECT_NEAR(copy->left - report.FindObject(QStringLiteral("Memo1"))->left, report::MmToUnits(2), 1e-9);
    EXPECT_EQ(window->Scene()->SelectedObjects(), std::vector<ReportComponent *>{copy});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(band->Children().size(), 3u);
    EXPECT_EQ(band->Children().back()->name, QStringLiteral("Memo3"));

    // Aligning is one step of undo.
    window->Scene()->SelectObjects(
        {band->Children()[0].get(), band->Children()[1].get(), band->Children()[2].get()});
    const int steps = window->UndoStack().count();
    window->findChild<QAction *>(QStringLiteral("actAlignLeft"))->trigger();
    for (const auto &child : band->Children())
        EXPECT_DOUBLE_EQ(child->left, band->Children().front()->left);
    EXPECT_EQ(window->UndoStack().count(), steps + 1);
    window->findChild<QAction *>(QStringLiteral("actSendToBack"))->trigger();

    // An object moved off the label is named in the status line.
    EXPECT_FALSE(window->StatusText().contains(QStringLiteral("超出标签范围")));
    window->SelectObject(report.FindObject(QStringLiteral("Memo3")));
    window->MoveSelection(report::MmToUnits(50), 0);
    EXPECT_TRUE(window->StatusText().contains(QStringLiteral("超出标签范围：Memo3")))
        << window->StatusText().toStdString();
}

// At a bound of the template a change is taken back whole: the commands that make objects return none,
// for what they made is gone with it.
TEST_F(DesignerTest, ACommandRefusedAtATemplateBoundReturnsNothingAndChangesNothing)
{
    // The page holds the most objects a page may: itself, its band and lines.
    window.reset();
    const qsizetype room = report::MaxObjectsPerPage - qsizetype(report.AllObjects().size());
    for (qsizetype i = 1; i <= room; ++i) {
        std::unique_ptr<ReportComponent> line =
            report::ObjectRegistry::Instance().Create(QStringLiteral("Line"), 0);
        line->name = QStringLiteral("Line%1").arg(i);
        band->AddChild(std::move(line));
    }
    ASSERT_EQ(report.SaveToFile(path), QString()) << "the page must still be within the bound";
    OpenDesigner();
    const auto selectFirstLine = [this] { window->SelectObject(report.FindObject(QStringLiteral("Line1"))); };
    selectFirstLine();
    window->CopySelection();
    // Taken before any refusal: the restore that takes a change back replaces every object, the band too.
    const QPointF point = BandRect().topLeft() + QPointF(10, 10);
    const QByteArray saved = report.SaveToData();
    const int steps = window->UndoStack().count();
    const qsizetype items = window->Scene()->items().size();

    for (const auto &[name, command] : MakingCommands(point, selectFirstLine)) {
        SCOPED_TRACE(name);
        testsupport::ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        EXPECT_TRUE(command().empty());
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(script.Messages().size(), 1);
        EXPECT_TRUE(script.Messages().front().contains(QStringLiteral("已撤消")))
            << script.Messages().front().toStdString();
        EXPECT_EQ(report.SaveToData(), saved);
        EXPECT_EQ(window->UndoStack().count(), steps);
        EXPECT_EQ(window->Scene()->items().size(), items);
    }
}

// A template holding what its file cannot (made by a program, not loaded) has no sound copy to go back to:
// a command's change stays, with a message, and the command returns what it made.
TEST_F(DesignerTest, ACommandOnATemplateWithoutASoundCopyReturnsWhatItMade)
{
    window.reset();
    report.CreateObject<MemoView>(band)->text = QStringLiteral("A") + QChar(0x07);
    const QString line = report.CreateObject(band, QStringLiteral("Line"))->name;
    OpenDesigner();
    const auto selectLine = [&] { window->SelectObject(report.FindObject(line)); };
    selectLine();
    window->CopySelection();
    for (const auto &[name, command] : MakingCommands(BandRect().topLeft() + QPointF(10, 10), selectLine)) {
        SCOPED_TRACE(name);
        testsupport::ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        const std::vector<ReportComponent *> made = command();
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(script.Messages().size(), 1);
        EXPECT_TRUE(script.Messages().front().contains(QStringLiteral("无法保存的内容")))
            << script.Messages().front().toStdString();
        ASSERT_EQ(made.size(), 1u);
        const std::vector<ReportComponent *> all = report.AllObjects();
        EXPECT_NE(std::ranges::find(all, made.front()), all.end());
    }
}

// The undo steps of a label with a photo share the photo's bytes and its decoded image with the template,
// and undo and redo bring back the template's saved form exactly without decoding the photo again while its
// box stays.
TEST_F(DesignerTest, UndoStepsShareThePhotoAndItsDecodedImageWithTheTemplate)
{
    window.reset();
    auto *photo = report.CreateObject<report::PictureView>(band);
    photo->width = report::MmToUnits(30);
    photo->height = report::MmToUnits(20);
    photo->SetPicture(testsupport::PhotoJpeg(3000, 2000, QColor(200, 40, 40)));
    const QString name = photo->name;
    const QSizeF box(photo->width, photo->height);
    const char *bytes = photo->Data().constData();
    const qint64 decoded = photo->DecodedFor(box).cacheKey();
    OpenDesigner();
    const auto sharedWithTheTemplate = [&] {
        const auto *live = report.FindObjectAs<report::PictureView>(name);
        return live && live->Data().constData() == bytes && live->DecodedFor(box).cacheKey() == decoded;
    };

    const QByteArray unedited = report.SaveToData();
    ASSERT_NE(window->InsertField(QStringLiteral("产品名称"), BandRect().topLeft() + QPointF(0, 100)),
              nullptr);
    window->SelectObject(report.FindObject(name));
    window->MoveSelection(report::MmToUnits(1), 0); // the photo's place, not its box
    ASSERT_EQ(window->UndoStack().count(), 2);
    const QByteArray edited = report.SaveToData();
    EXPECT_TRUE(sharedWithTheTemplate());
    UndoAndRedoTwoStepsTwice(unedited, edited, sharedWithTheTemplate);
}

// The logo property of a QR code.
report::Property LogoProperty(ReportComponent &qr)
{
    return *report::FindProperty(qr.Properties(), QStringLiteral("BarProperties.Logo.Logo"));
}

// The undo steps of a label with a QR code's logo share the logo's bytes and its decoded image with the
// template, as they share a picture box's photo: a paint draws the image decoded before while the logo's
// drawn size stays, when a text moves and after undo and redo.
TEST_F(DesignerTest, UndoStepsShareTheLogoAndItsDecodedImageWithTheTemplate)
{
    window.reset();
    auto *memo = report.CreateObject<MemoView>(band);
    memo->text = QStringLiteral("产品");
    memo->width = report::MmToUnits(20);
    memo->height = report::MmToUnits(5);
    auto *qr = report.CreateObject<barcode::TrptBarcode2DView>(band);
    qr->SetBarType(barcode::TrptBarcode2DType::bcCodeQR);
    qr->SetText(QStringLiteral("https://example.com/p?id=4012345678901"));
    qr->top = report::MmToUnits(10);
    LogoProperty(*qr).SetValue(testsupport::PhotoJpeg(600, 400, QColor(200, 40, 40)));
    const QString memoName = memo->name, qrName = qr->name;
    const char *bytes = LogoProperty(*qr).Value().toByteArray().constData();
    OpenDesigner();
    // The key of the one image a paint of the band draws, the logo; 0 for another count.
    const auto drawnLogo = [&] {
        testsupport::ImageRecordingDevice device;
        QPainter painter(&device);
        window->Scene()->render(&painter, QRectF(QPointF(0, 0), BandRect().size() * 2), BandRect());
        painter.end();
        return device.Images().size() == 1 ? device.Images().front().cacheKey : 0;
    };
    const qint64 decoded = drawnLogo();
    ASSERT_NE(decoded, 0);
    const auto sharedWithTheTemplate = [&] {
        ReportComponent *live = report.FindObject(qrName);
        return live && LogoProperty(*live).Value().toByteArray().constData() == bytes &&
               drawnLogo() == decoded;
    };
    EXPECT_TRUE(sharedWithTheTemplate());

    const QByteArray unedited = report.SaveToData();
    window->SelectObject(report.FindObject(memoName));
    window->MoveSelection(report::MmToUnits(1), 0);
    EXPECT_TRUE(sharedWithTheTemplate());
    window->MoveSelection(0, report::MmToUnits(1));
    ASSERT_EQ(window->UndoStack().count(), 2);
    const QByteArray edited = report.SaveToData();
    UndoAndRedoTwoStepsTwice(unedited, edited, sharedWithTheTemplate);
}

// A small JPEG whose frame header declares 32 768 x 16 385 pixels, more than a picture may have.
QByteArray JpegOverThePictureBound()
{
    return testsupport::DeclaringSize(testsupport::PhotoJpeg(16, 16, Qt::gray), QSize(32768, 16385));
}

// A logo the template cannot hold is refused with its reason, and the logo stays.
TEST_F(DesignerTest, ALogoTheTemplateCannotHoldIsRefusedWithItsReason)
{
    ReportComponent *object =
        window->InsertObject(barcode::TrptBarcode2DView::kClassName,
                             static_cast<int>(barcode::TrptBarcode2DType::bcCodeQR), BandRect().topLeft());
    ASSERT_NE(object, nullptr);
    const QString name = object->name;
    const QByteArray logo = testsupport::PhotoJpeg(60, 40, QColor(200, 40, 40));
    ASSERT_TRUE(window->SetProperty(QStringLiteral("BarProperties.Logo.Logo"), logo));
    // Its text in the file (base64) alone is more than the characters the barcodes of a template may hold.
    QImage wide(600, 600, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(wide.save(&buffer, "BMP"));
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"more pixels than a picture may have", JpegOverThePictureBound(), "超过 536870912 像素"},
        {"no picture", QByteArray("\x89PNG fake"), "图片数据无效"},
        {"over the barcodes' share of text", bitmap, "条码的数据和设置超过 1048576 个字符"},
        // Counted from its markers: a decision of the arithmetic decoder for each coefficient, and restarts.
        {"an arithmetic-coded JPEG restarting at every MCU",
         testsupport::DeclaringSize(testsupport::LibjpegFile(QSize(16, 16),
                                                             testsupport::JpegLayout::Baseline444, Qt::gray,
                                                             {true, 1}),
                                    QSize(23170, 23170)),
         "为算术编码"},
        {"a picture drawn from instructions",
         QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"),
         "不支持 SVG 格式的图片"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString refusal = RefusalOf(QStringLiteral("BarProperties.Logo.Logo"), c.bytes);
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.reason))) << refusal.toStdString();
        EXPECT_EQ(LogoProperty(*report.FindObject(name)).Value().toByteArray(), logo);
    }
}

// A barcode whose text is wider than its symbol is selected and handled by the box it paints, and the
// designer shows the text whole.
TEST_F(DesignerTest, ABarcodeIsHandledByTheBoxItPaints)
{
    ReportComponent *object = window->InsertObject(QStringLiteral("TrptBarCodeView"), barcode::bcCodeEAN8,
                                                   BandRect().topLeft() + QPointF(60, 40));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(window->SetProperty(QStringLiteral("TextSup"), QStringLiteral("ISBN 000-0-01234-567-8")));
    object = report.FindObject(object->name);
    const QMarginsF painted = object->PaintedMargins();
    ASSERT_GT(painted.left(), 5);
    report::ObjectItem *item = window->Scene()->ItemOf(object);
    ASSERT_NE(item, nullptr);
    const QRectF rect = item->SceneRect();
    EXPECT_EQ(item->PaintedRect(), QRectF(QPointF(0, 0), rect.size()).marginsAdded(painted));
    EXPECT_EQ(item->HandleAt(item->PaintedRect().topLeft()), report::ObjectItem::TopLeft);

    // The text beside the symbol is drawn, not cut at the symbol's edge.
    window->Scene()->clearSelection();
    const QRectF beside(rect.left() - painted.left(), rect.top(), painted.left() - 1, rect.height());
    QImage image(beside.size().toSize() * 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        window->Scene()->render(&painter, QRectF(), beside);
    }
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(ink, 4);

    // A click on the text selects the object.
    QTest::mouseClick(window->View()->viewport(), Qt::LeftButton, {},
                      ViewPoint(QPointF(rect.left() - painted.left() / 2, rect.bottom() - 2)));
    EXPECT_EQ(window->Scene()->SelectedObjects(), std::vector<ReportComponent *>{object});
}

// A composite's parts are chosen with a click and shown in sky blue; a part keeps its place when dragged;
// the handle over the composite's corner moves the whole composite.
TEST_F(DesignerTest, CompositePartsAreChosenAndTheHandleMovesTheWhole)
{
    using barcode::TrptBarCodeCompositeView;
    ReportComponent *created =
        window->InsertObject(TrptBarCodeCompositeView::kClassName, 0, BandRect().topLeft() + QPointF(30, 40));
    ASSERT_NE(created, nullptr);
    ASSERT_TRUE(window->SetProperty(QStringLiteral("BarPreset"), 4)); // EAN13 + UPC_Supp5
    auto *composite = report.FindObjectAs<TrptBarCodeCompositeView>(created->name);
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->BarCount(), 2);
    ReportComponent *supplement = &composite->Parts()[1]->Component();
    report::ObjectItem *item = window->Scene()->ItemOf(composite);
    ASSERT_NE(item, nullptr);
    const QRectF rect = item->SceneRect();
    const QRectF supplementRect = supplement->BoundsIn(rect);
    QWidget *viewport = window->View()->viewport();
    const double grid = report::MmToUnits(1);
    const int steps = window->UndoStack().count();

    // A click on the supplement chooses it: the inspector edits it, and it is shown in sky blue.
    const QPointF onSupplement = supplementRect.center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, ViewPoint(onSupplement));
    QMouseEvent drag(QEvent::MouseMove, ViewPoint(onSupplement + QPointF(6 * grid, 3 * grid)),
                     viewport->mapToGlobal(ViewPoint(onSupplement)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &drag);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, ViewPoint(onSupplement + QPointF(6 * grid, 3 * grid)));
    EXPECT_EQ(window->Scene()->SelectedObjects(), std::vector<ReportComponent *>{supplement});
    EXPECT_EQ(window->UndoStack().count(), steps); // the drag moved nothing
    EXPECT_EQ(item->SceneRect(), rect);
    ASSERT_TRUE(window->SetProperty(QStringLiteral("Text"), QStringLiteral("90000")));
    EXPECT_EQ(composite->Parts()[1]->View().GetText(), QStringLiteral("90000"));
    EXPECT_EQ(window->Scene()->SelectedObjects(), std::vector<ReportComponent *>{supplement});
    item = window->Scene()->ItemOf(composite); // a property change lays the scene out afresh
    ASSERT_NE(item, nullptr);
    const auto skyBlue = [&](const QRectF &area) {
        const QImage shot =
            window->View()->grab(QRect(ViewPoint(area.topLeft()), ViewPoint(area.bottomRight()))).toImage();
        int pixels = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                pixels += c.blue() > c.red() + 30 && c.green() > c.red() + 10;
            }
        return pixels * 1.0 / std::max(1, shot.width() * shot.height());
    };
    const QRectF mainRect = composite->Parts()[0]->Component().BoundsIn(rect);
    EXPECT_GT(skyBlue(supplementRect.adjusted(2, 2, -2, -2)), 0.3);
    EXPECT_LT(skyBlue(mainRect.adjusted(2, 2, -2, -2)), 0.01);

    // With the mouse over the composite its move handle shows above the corner; dragging it moves the
    // whole composite and chooses it.
    QMouseEvent hover(QEvent::MouseMove, ViewPoint(rect.center()),
                      viewport->mapToGlobal(ViewPoint(rect.center())), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &hover);
    ASSERT_TRUE(item->MoveHandleShown());
    const QString folder = qEnvironmentVariable("VORLA_BINARY_DIR") + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    window->View()->grab().save(folder + QStringLiteral("/designer_composite.png"));
    const QPointF handle = item->mapToScene(item->MoveHandleRect().center());
    EXPECT_LT(handle.y(), rect.top());
    const double left = composite->left;
    QTest::mousePress(viewport, Qt::LeftButton, {}, ViewPoint(handle));
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, ViewPoint(handle + QPointF(5 * grid * step / 4, 0)),
                         viewport->mapToGlobal(ViewPoint(handle)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, ViewPoint(handle + QPointF(5 * grid, 0)));
    composite = report.FindObjectAs<TrptBarCodeCompositeView>(created->name);
    EXPECT_NEAR(composite->left, left + 5 * grid, 1e-6);
    EXPECT_EQ(window->Scene()->SelectedObjects(), std::vector<ReportComponent *>{composite});

    // A chosen part is deleted alone; the composite closes up around the rest.
    window->Scene()->SelectObjects({supplement});
    window->DeleteSelection();
    composite = report.FindObjectAs<TrptBarCodeCompositeView>(created->name);
    ASSERT_EQ(composite->BarCount(), 1);
    EXPECT_DOUBLE_EQ(composite->width, composite->Parts()[0]->Component().width);
    EXPECT_EQ(window->UndoStack().count(), steps + 3);
}

// EAN-8 with a two-digit add-on, 33 mm high, moved: a change taken back because it cannot be saved, and undo
// and redo, bring back the parts as the step recorded them.
TEST_F(DesignerTest, CompositePartsComeBackAsTheStepRecordedThem)
{
    using barcode::TrptBarCodeCompositeView;
    ReportComponent *created =
        window->InsertObject(TrptBarCodeCompositeView::kClassName, 0, BandRect().topLeft() + QPointF(30, 40));
    ASSERT_NE(created, nullptr);
    const QString name = created->name;
    ASSERT_TRUE(window->SetProperty(QStringLiteral("BarPreset"), 1)); // EAN8 + UPC_Supp2
    ASSERT_TRUE(window->SetProperty(QStringLiteral("Height"), report::MmToUnits(33)));
    window->MoveSelection(report::MmToUnits(1), 0);
    const auto partHeights = [&] {
        std::vector<double> heights;
        for (barcode::IrptBarCodeInternal *part :
             report.FindObjectAs<TrptBarCodeCompositeView>(name)->Parts())
            heights.push_back(part->Component().height);
        return heights;
    };
    const std::vector<double> recorded = partHeights();
    ASSERT_EQ(recorded.size(), 2u);
    const QByteArray moved = report.SaveToData();
    const int steps = window->UndoStack().count();

    const QString refusal = RefusalOf(QStringLiteral("DataDelimiter"), QStringLiteral("A") + QChar(0x07));
    EXPECT_TRUE(refusal.contains(QStringLiteral("已撤消"))) << refusal.toStdString();
    EXPECT_EQ(window->UndoStack().count(), steps);
    EXPECT_EQ(partHeights(), recorded);
    EXPECT_EQ(report.SaveToData().toStdString(), moved.toStdString());

    window->UndoStack().undo();
    window->UndoStack().redo();
    EXPECT_EQ(partHeights(), recorded);
    EXPECT_EQ(report.SaveToData().toStdString(), moved.toStdString());
}

TEST_F(DesignerTest, ClosingAChangedTemplateAsksWhetherToSave)
{
    window->InsertObject(QStringLiteral("Rectangle"), 0, BandRect().topLeft());
    const QByteArray onDisk = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Cancel).ThenMessage(QMessageBox::No);
    window->reject(); // cancelled: the designer stays
    EXPECT_TRUE(window->isVisible());
    window->reject(); // not saved: the file keeps its content
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(script.Messages(), (QStringList{QStringLiteral("模板已修改，是否保存？"),
                                              QStringLiteral("模板已修改，是否保存？")}));
    EXPECT_EQ(script.Captions().front(), QStringLiteral("询问"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), onDisk);
}

// The designer with the shipped sample template as the operator first sees it: shown the way DesignReport
// shows it, with no help from the test. The label fills the view; the screenshot goes to the build folder.
TEST(DesignerFirstOpen, TheLabelFillsTheViewAndTheScreenshotIsWritten)
{
    barcode::RegisterBarcodeObjects();
    ASSERT_TRUE(report::LoadQtChineseTranslations()); // as the program does at its start
    report::Report report;
    ASSERT_TRUE(report.LoadFromFile(qEnvironmentVariable("VORLA_SOURCE_DIR") +
                                    QStringLiteral("/data/Print_bak/Sample_barcode.lbt")));
    auto fields = std::make_shared<report::TableDataSource>(
        QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("规格型号"),
                    QStringLiteral("销售价"), QStringLiteral("条码"), QStringLiteral("打印序号")});
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), fields));
    DesignerWindow window(report);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    const report::Page &page = *report.Pages().front();
    const QRect paper = window.View()
                            ->mapFromScene(QRectF(0, 0, report::MmToUnits(page.paperWidth),
                                                  report::MmToUnits(page.paperHeight)))
                            .boundingRect();
    const QSize room = window.View()->viewport()->size();
    EXPECT_GT(std::max(double(paper.width()) / room.width(), double(paper.height()) / room.height()), 0.6)
        << paper.width() << "x" << paper.height() << " in " << room.width() << "x" << room.height();
    EXPECT_TRUE(window.View()->viewport()->rect().contains(paper));
    EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbZoom"))->currentText(),
              QStringLiteral("整页"));

    const QString folder = qEnvironmentVariable("VORLA_BINARY_DIR") + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    ASSERT_TRUE(window.grab().save(folder + QStringLiteral("/designer.png")));

    // A larger window: the fit follows.
    window.resize(window.width() + 300, window.height() + 200);
    QApplication::processEvents();
    const QRect larger = window.View()
                             ->mapFromScene(QRectF(0, 0, report::MmToUnits(page.paperWidth),
                                                   report::MmToUnits(page.paperHeight)))
                             .boundingRect();
    EXPECT_GT(larger.width(), paper.width());
}

} // namespace
