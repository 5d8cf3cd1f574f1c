#include "ZintOracle.h"
#include "barcode/LinearBarcode.h"
#include "barcode/UspsIntelligentMail.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// The symbologies no decoder reads are compared module by module with the reference encoder zint
// (run as a program, `zint --dump`), and Intelligent Mail with the worked examples of USPS-B-3200.
namespace
{

using namespace barcode;

using Rows = std::vector<std::string>; // one string of '0'/'1' per row, one character per module

// Removes the columns that are light in every row at both ends.
Rows Trimmed(Rows rows)
{
    std::size_t width = 0;
    for (const std::string &row : rows)
        width = std::max(width, row.size());
    for (std::string &row : rows)
        row.resize(width, '0');
    const auto lightColumn = [&rows](std::size_t column) {
        return std::all_of(rows.begin(), rows.end(),
                           [column](const std::string &row) { return row[column] == '0'; });
    };
    std::size_t first = 0;
    while (first < width && lightColumn(first))
        ++first;
    std::size_t last = width;
    while (last > first && lightColumn(last - 1))
        --last;
    for (std::string &row : rows)
        row = row.substr(first, last - first);
    return rows;
}

// Our symbol as zint's rows: one row for plain bars; for the height-modulated symbologies the full
// bars' upper part and all bars (POSTNET), or the ascenders, the tracker band and the descenders
// (Intelligent Mail).
Rows OurRows(TrptBarcode &engine, int rowCount)
{
    engine.BuildPattern();
    Rows rows(rowCount);
    for (char c : engine.Symbol().pattern) {
        const Element element = ElementWidth(c, engine.Modules());
        const bool bar = element.kind != ElementKind::Space;
        const bool top = element.kind == ElementKind::Bar || element.kind == ElementKind::Ascender;
        const bool bottom = element.kind == ElementKind::Bar || element.kind == ElementKind::Descender;
        const int modules = element.width / engine.Modul();
        for (int r = 0; r < rowCount; ++r) {
            const bool dark = rowCount == 1                        ? bar
                              : r == 0                             ? top
                              : r == rowCount - 1 && rowCount == 3 ? bottom
                                                                   : bar;
            rows[r] += std::string(modules, dark ? '1' : '0');
        }
    }
    return Trimmed(rows);
}

struct ZintCase {
    const char *name;
    TrptBarcodeType type;
    const char *text;
    bool checksum;
    double ratio; // zint draws wide elements of these symbologies three modules wide
    int zintSymbology;
    std::vector<std::string> zintOptions;
    int rows = 1;
    const char *zintText = nullptr; // what zint is given, when not the text
};

class LinearZint : public testing::TestWithParam<ZintCase>
{
};

TEST_P(LinearZint, ModulesEqualTheReferenceEncoder)
{
    const ZintCase &c = GetParam();
    TrptBarcode engine;
    engine.SetTyp(c.type);
    engine.SetText(c.text);
    engine.SetChecksum(c.checksum);
    engine.SetRatio(c.ratio);
    const Rows reference =
        Trimmed(testsupport::ZintDump(c.zintSymbology, c.zintText ? c.zintText : c.text, c.zintOptions));
    ASSERT_FALSE(reference.empty()) << "zint did not run; it comes with scripts/install-deps.sh";
    EXPECT_EQ(OurRows(engine, c.rows), reference) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Symbologies, LinearZint,
    testing::Values(
        ZintCase{"Code11_C", bcCode11, "123-45", true, 2.0, 1, {"--vers=1"}},
        ZintCase{"Code11_CK", bcCode11, "0123456789-", true, 2.0, 1, {}},
        ZintCase{"Code11_long_CK", bcCode11, "98765432109876543210", true, 2.0, 1, {}},
        ZintCase{"Code11_plain", bcCode11, "8-1", false, 2.0, 1, {"--vers=2"}},
        ZintCase{"MSI_odd", bcCodeMSI, "1234567", true, 2.0, 47, {"--vers=1"}},
        ZintCase{"MSI_even", bcCodeMSI, "80523", true, 2.0, 47, {"--vers=1"}},
        ZintCase{"MSI_even_length", bcCodeMSI, "123456", true, 2.0, 47, {"--vers=1"}},
        ZintCase{"MSI_plain", bcCodeMSI, "2468", false, 2.0, 47, {}},
        // zint appends the check digit that our operator types; the ticked checksum adds none
        ZintCase{"PostNet", bcCodePostNet, "123455", true, 1.0, 40, {}, 2, "12345"},
        ZintCase{"PostNet_zip9", bcCodePostNet, "5555512372", true, 1.0, 40, {}, 2, "555551237"},
        ZintCase{"Plessey", bcCodePlessey, "12AB", true, 2.0, 86, {}},
        ZintCase{"Plessey_all", bcCodePlessey, "0123456789ABCDEF", true, 2.0, 86, {}},
        ZintCase{"Pharmacode", bcPharmacode, "123456", false, 2.0, 51, {}},
        ZintCase{"Pharmacode_min", bcPharmacode, "3", false, 2.0, 51, {}}, // zint starts at 3
        ZintCase{"Pharmacode_max", bcPharmacode, "131070", false, 2.0, 51, {}},
        ZintCase{"Industrial25", bcCode_2_5_industrial, "1234567890", false, 3.0, 7, {}},
        ZintCase{"Matrix25", bcCode_2_5_matrix, "1234567890", false, 3.0, 2, {}},
        ZintCase{"Identcode", bcDeutsche_Post_Identcode, "56310243031", false, 3.0, 22, {}},
        ZintCase{"Identcode_short", bcDeutsche_Post_Identcode, "4711", false, 3.0, 22, {}},
        ZintCase{"Leitcode", bcDeutsche_Post_Leitcode, "2134807501640", false, 3.0, 21, {}},
        ZintCase{"IMb_routing11",
                 bcCodeUSPSIntelligentMail,
                 "01234567094987654321-01234567891",
                 false,
                 2.0,
                 85,
                 {},
                 3},
        ZintCase{"IMb_tracking", bcCodeUSPSIntelligentMail, "00040123456200800001", false, 2.0, 85, {}, 3}),
    [](const testing::TestParamInfo<ZintCase> &info) { return std::string(info.param.name); });

TEST(UspsIntelligentMail, MatchesTheWorkedExamplesOfTheStandard)
{
    QFile file(qEnvironmentVariable("VORLA_SOURCE_DIR") + "/data/barcode-tables/usps_imb_tables.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray examples = QJsonDocument::fromJson(file.readAll()).object()["worked_examples"].toArray();
    ASSERT_EQ(examples.size(), 4);
    for (const QJsonValue &example : examples) {
        const QJsonObject o = example.toObject();
        EXPECT_EQ(UspsImbBars((o["tracking"].toString() + o["routing"].toString()).toStdString()),
                  o["bars"].toString().toStdString());
    }
}

} // namespace
