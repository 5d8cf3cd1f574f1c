#pragma once
// The label print fixture with the program's data module and an administrator logged in, for tests
// that drive the printing windows.

#include "base/Globals.h"
#include "platform/db/ConnectionManager.h"
#include "printing/LabelReportSetUp.h"
#include "startup/DataModule.h"

#include "../LabelPrintFixture.h"
#include "BarcodeDecoder.h"
#include "LabelReports.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace printingtest
{

struct PrintFormsFixture : LabelPrintFixture {
    PrintFormsFixture()
    {
        qputenv("XDG_CONFIG_HOME", keys.path().toUtf8());
        folder.pool().ClearConnectionDefs(); // the data module defines the pool itself
        module = std::make_unique<TClt_DM1>();
        printing::SetUpLabelReport(module->rptReport1, module->FDM_PrintData1, module->FDM_PrintData2);
        LoggedIn = true;
        RightsLabel = QStringLiteral("管理员权限");
        RightsList.clear();
        PrintPreviewFlag = false;
    }
    ~PrintFormsFixture()
    {
        module.reset();
        LoggedIn = false;
        RightsLabel.clear();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Runs the event loop until the condition holds or the time is up.
    static bool WaitFor(const std::function<bool()> &condition, int milliseconds = 30000)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // The products and style the printing windows' tests print: three products with 条码 (print counts 3, 0
    // and 1) and the style "货架" on aa_barcode1.lbt.
    void AddThreeProductsAndTheShelfStyle()
    {
        AddProduct(1, QStringLiteral("P001"), 3, QString(), QStringLiteral("6901234567892"));
        AddProduct(2, QStringLiteral("P002"), 0, QString(), QStringLiteral("4006381333931"));
        AddProduct(3, QStringLiteral("P003"), 1, QString(), QStringLiteral("5901234123457"));
        AddStyle(1, QStringLiteral("货架"), QStringLiteral("aa_barcode1.lbt"));
    }

    // The EAN-13 symbol of each page of a PDF, page by page: the sample's labels, one a page. One symbol is
    // read a page: zxing-cpp 1.4 aborts when it compares two reads of a symbol turned on a large page.
    static QStringList PageBarcodes(const QString &pdf)
    {
        testsupport::DecodeOptions oneSymbol;
        oneSymbol.maxSymbols = 1;
        QStringList codes;
        for (const QImage &page : testsupport::PdfPageImages(pdf, 300)) {
            QStringList onPage;
            for (const auto &symbol : testsupport::DecodeAll(page, oneSymbol))
                if (symbol.format == "EAN-13")
                    onPage << QString::fromStdString(symbol.text);
            codes << onPage.join(QLatin1Char(' '));
        }
        return codes;
    }

    QTemporaryDir keys;
    std::unique_ptr<TClt_DM1> module;
};

} // namespace printingtest
