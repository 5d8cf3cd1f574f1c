/*
 * Drives the print preview window and its exports through real Qt widgets, finding actions and
 * fields by object name and checking what an operator would see. A shared fixture loads a label
 * template, feeds it 25 generated rows and prepares the report, so the tests built on it start
 * from 25 finished pages. Modal dialogs block the code that opens them, so their answers must be
 * arranged beforehand: a polling collector confirms message boxes, and a script steps through
 * dialogs in a fixed order. Exported files are then judged from outside, by command line tools, a
 * sheet reader and Qt's image reader.
 */
#include "GuiApplication.h"
#include "ModalScript.h"
#include "SheetReadBack.h"
#include "ToolRunner.h"

#include "barcode/objects/BarcodeObjects.h"
#include "platform/report/Report.h"
#include "platform/report/TableDataSource.h"
#include "platform/report/ui/PageView.h"
#include "platform/report/ui/PreviewWindow.h"
#include "platform/report/ui/QtTranslations.h"
#include "platform/report/ui/ReportWindows.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

using report::ExportFormat;
using report::PreviewWindow;

// Answers every message box with OK and keeps its text; other dialogs (the export's progress) are left
// to themselves.
class MessageCollector
{
  public:
    MessageCollector()
    {
        // The timer also fires inside the nested event loop of a modal dialog, which is how a box
        // gets answered while the code that opened it is still waiting. Capturing this is fine
        // because the timer is a member and its connection ends with it.
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                box && box->isVisible()) {
                // The text is taken before the click, since the click closes the box. Boxes met
                // here must have an OK button, as button() returns null for one that is absent.
                messages_ << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll_.start(5);
    }
    const QStringList &Messages() const { return messages_; }

  private:
    QTimer poll_;
    QStringList messages_;
};

// The sample template over 25 products, one label a page.
class PreviewTest : public ::testing::Test
{
  protected:
    // Runs once before the first test of the suite, so the barcode object types are registered by
    // the time SetUp loads a template.
    static void SetUpTestSuite() { barcode::RegisterBarcodeObjects(); }

    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a half-built
        // report.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(report.LoadFromFile(qEnvironmentVariable("VORLA_SOURCE_DIR") +
                                        QStringLiteral("/data/Print_bak/Sample_barcode.lbt")));
        auto products = std::make_shared<report::TableDataSource>(
            QStringList{QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("销售价"),
                        QStringLiteral("条码")});
        // Values follow from the row number, so a test can predict them: row 25 gives P000025
        // (padded with zeros to six digits) and a price of 1.5 * 25 = 37.5.
        for (int i = 1; i <= 25; ++i)
            products->AppendRow({QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')),
                                 QStringLiteral("产品%1").arg(i), 1.5 * i, QStringLiteral("6901234567892")});
        report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), products));
        ASSERT_TRUE(report.PrepareReport());
    }

    // Returns the tool's standard output, or an empty string on a non-zero exit code, so a failed
    // tool shows up as a failed expectation on the text.
    QString Tool(const QString &program, const QStringList &arguments)
    {
        const testsupport::ToolResult result = testsupport::RunTool(program, arguments);
        return result.exitCode == 0 ? QString::fromUtf8(result.standardOutput) : QString();
    }

    QTemporaryDir dir;
    report::Report report;
};

TEST_F(PreviewTest, PagesAreWalkedThroughAndZoomed)
{
    PreviewWindow window(report);
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.PageCount(), 25);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblPageCount"))->text(), QStringLiteral("/ 25 页"));
    EXPECT_FALSE(window.findChild<QAction *>(QStringLiteral("actPrior"))->isEnabled());
    window.findChild<QAction *>(QStringLiteral("actNext"))->trigger();
    EXPECT_EQ(window.PageIndex(), 1);
    window.findChild<QAction *>(QStringLiteral("actLast"))->trigger();
    EXPECT_EQ(window.PageIndex(), 24);
    EXPECT_FALSE(window.findChild<QAction *>(QStringLiteral("actNext"))->isEnabled());
    // The spin box counts pages from 1 while PageIndex counts from 0, so 7 selects index 6.
    window.findChild<QSpinBox *>(QStringLiteral("edtPage"))->setValue(7);
    EXPECT_EQ(window.PageIndex(), 6);
    // The page keys work where the focus is, also in the scroll area that would scroll with them.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.findChild<QScrollArea *>()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(window.PageIndex(), 7);
    // From index 7, two steps back give 5.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_EQ(window.PageIndex(), 5);

    // The page shown is the row's label, at the zoom chosen.
    window.SetZoom(1);
    const QImage atOne = window.findChild<report::PageView *>()->PageImage();
    window.SetZoom(2);
    const QImage atTwo = window.findChild<report::PageView *>()->PageImage();
    // The width in pixels is rounded at each zoom, so doubling the zoom may miss an exact doubling
    // by a pixel or two.
    EXPECT_NEAR(atTwo.width(), 2 * atOne.width(), 2);
    // Dividing by the device pixel ratio gives logical units, so the check against the 60 mm label
    // width also holds on a scaled screen.
    EXPECT_NEAR(atOne.width() / atOne.devicePixelRatio(), report::MmToUnits(60), 2);
    // The fitted zoom depends on the window size, so the box is compared with the window's own
    // zoom and not with a fixed percentage.
    window.FitWidth();
    window.findChild<QAction *>(QStringLiteral("actZoomOut"))->trigger();
    EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbZoom"))->currentText(),
              QStringLiteral("%1%").arg(qRound(window.Zoom() * 100)));
    window.SetZoom(2);
    window.findChild<QAction *>(QStringLiteral("actZoomOut"))->trigger();
    // One step out divides the zoom by 1.25: 2 / 1.25 = 1.6, shown as 160%.
    EXPECT_DOUBLE_EQ(window.Zoom(), 2 / 1.25);
    EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbZoom"))->currentText(),
              QStringLiteral("160%"));
    window.FitPage();
    EXPECT_GT(window.Zoom(), 1.5); // a small label fills the window
}

TEST_F(PreviewTest, EveryExportFormatWritesFilesThatOpen)
{
    PreviewWindow window(report);
    // Must exist before the first export, whose success message would otherwise wait for an
    // answer.
    MessageCollector messages;
    for (ExportFormat format : report::AllExportFormats()) {
        const QString extension = report::ExportExtension(format);
        SCOPED_TRACE(extension.toStdString());
        const QString path = dir.filePath(QStringLiteral("labels.") + extension);
        ASSERT_EQ(window.ExportTo(format, path), QString());
        // Document formats put all pages into the one path; image formats write a file per page,
        // so the first of the 25 names stands for the set.
        const QString first =
            format == ExportFormat::Pdf || format == ExportFormat::Xlsx || format == ExportFormat::Xls
                ? path
                : report::ImageFileNames(path, 25).front();
        const QString type = Tool(QStringLiteral("file"), {QStringLiteral("-b"), first});
        switch (format) {
        case ExportFormat::Pdf: {
            EXPECT_TRUE(type.startsWith(QLatin1String("PDF document"))) << type.toStdString();
            EXPECT_TRUE(Tool(QStringLiteral("pdfinfo"), {path})
                            .contains(QRegularExpression(QStringLiteral("Pages:\\s+25\\n"))));
            break;
        }
        case ExportFormat::Xlsx:
        case ExportFormat::Xls: {
            const testsupport::ReadSheet sheet = testsupport::ReadBackSheet(extension, path);
            ASSERT_EQ(sheet.error, QString());
            QStringList texts;
            for (const auto &row : sheet.rows)
                for (const auto &cell : row)
                    texts << cell.value.toString();
            // Looks for the last row's values, which shows that the sheet reaches the end of the
            // data.
            EXPECT_TRUE(texts.contains(QStringLiteral("编号：P000025")))
                << texts.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(texts.contains(QStringLiteral("售价：￥37.50")));
            break;
        }
        default: {
            EXPECT_EQ(report::ImageFileNames(path, 25).size(), 25);
            const QImage image = QImageReader(first).read();
            ASSERT_FALSE(image.isNull());
            // 60 / 25.4 * 300 = 708.7 and 40 / 25.4 * 300 = 472.4; both are expected rounded up.
            EXPECT_EQ(image.size(), QSize(709, 473)); // 60 x 40 mm at 300 dpi
            EXPECT_FALSE(type.isEmpty());
            break;
        }
        }
    }
    // One message per exported format, so adding a format to AllExportFormats means raising this
    // number.
    ASSERT_EQ(messages.Messages().size(), 8);
    for (const QString &message : messages.Messages())
        EXPECT_TRUE(message.startsWith(QStringLiteral("导出成功！已保存到本机电脑上：")))
            << message.toStdString();
}

TEST_F(PreviewTest, ExportAsksForTheFileAndACancelWritesNothing)
{
    PreviewWindow window(report);
    const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
    // The two file dialogs are scripted; the outcome's message box is answered on its own, since on a slow
    // machine the export's progress dialog shows between them.
    testsupport::ModalScript script;
    // Steps are used up in order: the first trigger below meets the cancel, the second meets the
    // choice of a file.
    script.Then([](QWidget *widget) { qobject_cast<QDialog *>(widget)->reject(); })
        .Then([&](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(path);
            // QFileDialog::accept is protected, so the call goes through QDialog, where it is
            // public; being virtual, it still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();
        });
    MessageCollector messages;
    window.findChild<QAction *>(QStringLiteral("actExport_pdf"))->trigger();
    // The temporary folder is new for each test, so a file found here could only come from the
    // cancelled export.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(messages.Messages().isEmpty());
    window.findChild<QAction *>(QStringLiteral("actExport_pdf"))->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(messages.Messages(), QStringList{QStringLiteral("导出成功！已保存到本机电脑上：") + path});
}

// Qt's own dialogs and buttons speak Chinese with the rest of the program.
TEST(QtTranslations, StandardButtonsAndDialogsAreChinese)
{
    ASSERT_TRUE(report::LoadQtChineseTranslations());
    QMessageBox box(QMessageBox::Question, QStringLiteral("询问"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_NE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    QFileDialog dialog;
    // Keeps to Qt's own widget dialog, whose labels come from the loaded translation and not from
    // the platform.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_NE(dialog.labelText(QFileDialog::FileName), QStringLiteral("File &name:"));
}

TEST_F(PreviewTest, ShowReportIsModalAndAFailedPreparationIsReported)
{
    testsupport::ModalScript script;
    // Stays at -1 if the scripted step never reaches the window, so the check for 25 also proves
    // that the preview opened.
    int pages = -1;
    script.Then([&](QWidget *widget) {
        auto *window = qobject_cast<PreviewWindow *>(widget);
        ASSERT_NE(window, nullptr);
        pages = window->PageCount();
        window->accept();
    });
    EXPECT_TRUE(report::ShowReport(report));
    EXPECT_EQ(pages, 25);

    // SetUp has already prepared the report, so the failure expected below requires ShowReport to
    // prepare it again, running this start code with its unknown function.
    report.startList << QStringLiteral("NoSuchFunction(1)");
    script.ThenMessage(QMessageBox::Ok);
    EXPECT_FALSE(report::ShowReport(report));
    ASSERT_TRUE(script.Done());
    // value(0) yields an empty string when no message was recorded, so the check fails without
    // reading out of range.
    EXPECT_TRUE(script.Messages().value(0).startsWith(QStringLiteral("预览失败！详细信息：")));
}

// The preview of the sample template as the operator first sees it: the label fills the window; the
// screenshot goes to the build folder.
TEST_F(PreviewTest, FirstOpenFitsTheLabelAndTheScreenshotIsWritten)
{
    ASSERT_TRUE(report::LoadQtChineseTranslations()); // as the program does at its start
    PreviewWindow window(report);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Lets pending layout and resize events finish before the page and viewport are measured.
    QApplication::processEvents();
    const QImage page = window.findChild<report::PageView *>()->PageImage();
    const QSize room = window.findChild<QScrollArea *>()->viewport()->size();
    const QSizeF shown = page.size() / page.devicePixelRatio();
    // Fitting a whole page fills only the tighter direction, so the larger ratio counts. A 60 x 40
    // label in an 800 x 700 viewport could be 800 x 533, giving 1.0 across but 0.76 down.
    EXPECT_GT(std::max(shown.width() / room.width(), shown.height() / room.height()), 0.8)
        << shown.width() << "x" << shown.height() << " in " << room.width() << "x" << room.height();
    EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cmbZoom"))->currentText(),
              QStringLiteral("整页"));
    const QString folder = qEnvironmentVariable("VORLA_BINARY_DIR") + QStringLiteral("/screenshots");
    // The folder has to exist first, because save() does not create it.
    QDir().mkpath(folder);
    ASSERT_TRUE(window.grab().save(folder + QStringLiteral("/preview.png")));
}

} // namespace
