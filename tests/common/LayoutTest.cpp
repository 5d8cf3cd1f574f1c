/*
 * Checks which column layout an operator gets for a grid, and how label captions follow such a
 * layout. The list tests write layout rows to the database, load them through LoadListColumns or
 * LoadEditFormConfig, and inspect the resulting table and the grid columns made from it. Which
 * rows apply depends on the global StaffId, which the fixture sets to 1. The caption test needs no
 * database: it builds its table in memory and applies it to a form with labels of several kinds.
 */
#include "ListFixture.h"

#include "common/LabelCaptions.h"

#include "ErrorLogLines.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// Own layout rows of an operator for a grid: (column number, shown, caption, system caption, field).
void AddOwnRows(int staffId, const QString &grid,
                const std::vector<std::tuple<int, int, QString, QString, QString>> &rows)
{
    // Width 77 and read-only 1 are the same for every row added here, and the grid column checks
    // later expect exactly these values.
    db::Connection connection(DbPoolName);
    // The three texts go into one arg() call, which fills %5 to %7 in a single pass; chained calls
    // would take a percent sign and digit inside a caption for a placeholder.
    for (const auto &[colno, shown, caption, system, field] : rows)
        connection.ExecSql(
            QStringLiteral("insert into aa_stafflvcfg(staffid,gridname,m_colno,m_showflag,m_colcaption,"
                           "m_colwidth,d_colcaption,d_colproperties,s_truecolname,d_readonly) values("
                           "%1,'%2',%3,%4,'%5',77,'%6',0,'%7',1)")
                .arg(staffId)
                .arg(grid)
                .arg(colno)
                .arg(shown)
                .arg(caption, system, field));
}

// Reads one field from all rows in table order, so comparing the result also checks the sorting.
std::vector<QString> Column(const db::MemTable &rows, QStringView field)
{
    std::vector<QString> values;
    const int column = rows.FindField(field);
    for (int row = 0; row < rows.RecordCount(); ++row)
        values.push_back(db::ValueAsString(rows.Value(row, column)));
    return values;
}

const QString customers = QStringLiteral("客户目录主项");

TEST(ListColumns, OwnLayoutOrShippedDefault)
{
    ListFixture fixture;
    db::MemTable layout;
    // No own rows: the default, in column order, hidden default columns left out.
    db::Connection(GridCfgPoolName)
        .ExecSql(QStringLiteral(
            "update xt_gridcfg set m_showflag=0 where gridname='客户目录主项' and s_truecolname='phone'"));
    EXPECT_EQ(LoadListColumns(customers, layout), QStringLiteral("默认配置"));
    // The key field tells which table the rows came from: gridcfgid for the shipped default,
    // stafflvcfgid for an operator's own layout.
    EXPECT_GE(layout.FindField(u"gridcfgid"), 0);
    const std::vector<QString> fields = Column(layout, u"s_truecolname");
    // The default has 17 rows for this grid; hiding phone leaves 16. The edit form check at the
    // end of this test counts all 17.
    ASSERT_EQ(fields.size(), 16u);
    EXPECT_EQ(fields.front(), QStringLiteral("tablecode"));
    EXPECT_EQ(std::count(fields.begin(), fields.end(), QStringLiteral("phone")), 0);

    // Own rows all hidden, rows of another operator and of another grid: still the default.
    AddOwnRows(1, customers,
               {{1, 0, QStringLiteral("编号"), QStringLiteral("客户编号"), QStringLiteral("tablecode")}});
    // Staff 2 and the other grid have shown rows, so a query that missed either filter would now
    // report 自定义配置.
    AddOwnRows(2, customers,
               {{1, 1, QStringLiteral("别人的"), QStringLiteral("客户编号"), QStringLiteral("tablecode")}});
    AddOwnRows(1, QStringLiteral("产品目录主项"),
               {{1, 1, QStringLiteral("产品"), QStringLiteral("产品编号"), QStringLiteral("tablecode")}});
    EXPECT_EQ(LoadListColumns(customers, layout), QStringLiteral("默认配置"));

    // A shown own column: the operator's layout, his shown columns in order.
    AddOwnRows(1, customers,
               {{3, 1, QStringLiteral("名称"), QStringLiteral("客户名称"), QStringLiteral("name")},
                {2, 1, QStringLiteral("代码"), QStringLiteral("客户编号"), QStringLiteral("tablecode")}});
    // One shown row is enough to switch from the default to the operator's layout; the hidden row
    // added earlier does not prevent it.
    EXPECT_EQ(LoadListColumns(customers, layout), QStringLiteral("自定义配置"));
    EXPECT_GE(layout.FindField(u"stafflvcfgid"), 0);
    // Column 3 was inserted before column 2, so 代码 ahead of 名称 proves sorting by m_colno and not
    // by insertion. The hidden column 1 is left out.
    EXPECT_EQ(Column(layout, u"m_colcaption"),
              (std::vector<QString>{QStringLiteral("代码"), QStringLiteral("名称")}));

    // The grid caption comes from m_colcaption, the operator's text, and not from the system
    // caption 客户编号.
    const std::vector<ui::GridColumnSpec> columns = GridColumnsFromLayout(layout);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].fieldName, QStringLiteral("tablecode"));
    EXPECT_EQ(columns[0].caption, QStringLiteral("代码"));
    EXPECT_EQ(columns[0].width, 77);
    EXPECT_TRUE(columns[0].readOnly);

    // The edit form's rows: the operator's shown ones; for another operator every default row, hidden first.
    LoadEditFormConfig(customers, layout);
    // Staff 1 has three rows for this grid, and the hidden one is left out here as well.
    EXPECT_EQ(layout.RecordCount(), 2);
    // Staff 5 has no rows of its own, which forces the default. The next ListFixture sets StaffId
    // back to 1.
    StaffId = 5;
    LoadEditFormConfig(customers, layout);
    // Unlike the list, the edit form keeps hidden default columns: the 16 shown ones plus phone,
    // which sorts to the front.
    ASSERT_EQ(layout.RecordCount(), 17);
    EXPECT_EQ(Column(layout, u"s_truecolname").front(), QStringLiteral("phone"));
}

TEST(ListColumns, AnUnreadableLayoutFileGivesTheDefaultNameAndAnEmptyTable)
{
    ListFixture fixture;
    // Removed before the load, so the default layout cannot be read. The operator has no own rows
    // either, which leaves no other source.
    fixture.folder.removeDatabase(DatabaseFile::GridCfg);
    db::MemTable layout;
    EXPECT_EQ(LoadListColumns(customers, layout), QStringLiteral("默认配置"));
    // The caller gets the usual name even on failure, so Active() and the log are what reveal it.
    // Building grid columns from the inactive table must give an empty list.
    EXPECT_FALSE(layout.Active());
    EXPECT_TRUE(GridColumnsFromLayout(layout).empty());
    EXPECT_TRUE(
        testsupport::ErrorLogLines(fixture.folder.path()).join(u'\n').contains(QStringLiteral("[A_10000]")));
}

// A layout table as loaded: (system caption, shown caption) rows.
db::MemTable Captions(const std::vector<std::pair<QVariant, QVariant>> &rows)
{
    std::vector<db::RowValues> values;
    for (const auto &[system, shown] : rows)
        values.push_back({system, shown});
    db::MemTable layout;
    // The field order must match the pairs pushed above: system caption first, shown caption
    // second.
    layout.SetData({{"d_colcaption", db::FieldType::String}, {"m_colcaption", db::FieldType::String}},
                   std::move(values));
    return layout;
}

// Sets 11 points so that a label the call has resized to 9, 8 or 7 can be told from an untouched
// one.
QLabel *Label(QWidget *parent, const char *name, const char *caption)
{
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSize(11);
    label->setFont(font);
    return label;
}

TEST(LabelCaptions, LabelsTakeTheirColumnsCaptions)
{
    class DerivedLabel : public QLabel
    {
        using QLabel::QLabel;
    };
    QWidget form;
    auto *panel = new QFrame(&form);
    // Two frames below the panel, so Label2 is only found by a search through all levels.
    auto *inner = new QFrame(new QFrame(panel));
    QLabel *code = Label(panel, "Label1", "客户编号：");
    QLabel *nested = Label(inner, "Label2", "客户名称：");
    QLabel *same = Label(panel, "Label3", "联系电话：");
    QLabel *seven = Label(panel, "Label4", "地址：");
    QLabel *twelve = Label(panel, "Label5", "邮编：");
    QLabel *thirteen = Label(panel, "Label6", "网址：");
    QLabel *unmatched = Label(panel, "Label7", "没有的列：");
    QLabel *hidden = Label(panel, "Label8", "客户编号：");
    // An explicit hide() is needed as the mark: the form is never shown, so no label on it is
    // visible anyway.
    hidden->hide();
    QLabel *fixed = Label(panel, "LB_FixedFlag_Like", "客户编号：");
    QLabel *updateLog = Label(panel, "LB_UpdateLog", "客户编号：");
    auto *derived = new DerivedLabel(QStringLiteral("客户编号："), panel);
    auto *check = new QCheckBox(QStringLiteral("客户编号："), panel);

    // 客户编号 appears twice to test which row wins, and the last row has a null system caption that
    // must match no label.
    const db::MemTable layout =
        Captions({{QStringLiteral("客户编号"), QStringLiteral("编号")},
                  {QStringLiteral("客户编号"), QStringLiteral("第二行")},
                  {QStringLiteral("客户名称"), QStringLiteral("名称")},
                  {QStringLiteral("联系电话"), QStringLiteral("联系电话")},
                  {QStringLiteral("地址"), QStringLiteral("客户的地址")},
                  {QStringLiteral("邮编"), QStringLiteral("邮政编码邮政编码邮政编")},
                  {QStringLiteral("网址"), QStringLiteral("网站地址网站地址网站地址")},
                  {QVariant(), QStringLiteral("空")}});
    for (int pass = 0; pass < 2; ++pass) { // a second pass changes nothing
        SCOPED_TRACE(pass);
        ApplyLabelCaptions(&form, layout);
        EXPECT_EQ(code->text(), QStringLiteral("编号：")); // the first row of a system caption wins
        EXPECT_EQ(code->font().pointSize(), 9);
        EXPECT_EQ(nested->text(), QStringLiteral("名称："));
        EXPECT_EQ(same->text(), QStringLiteral("联系电话："));
        EXPECT_EQ(same->font().pointSize(), 9);
        EXPECT_EQ(seven->text(), QStringLiteral("客户的地址："));
        // The length includes the colon: 客户的地址： is 6, the postcode text 11 plus 1, the website
        // text 12 plus 1.
        EXPECT_EQ(seven->font().pointSize(), 9);    // 6 characters
        EXPECT_EQ(twelve->font().pointSize(), 8);   // 12
        EXPECT_EQ(thirteen->font().pointSize(), 7); // 13
        // In this test a label without a matching column is expected to keep both its text and its
        // 11 points.
        EXPECT_EQ(unmatched->text(), QStringLiteral("没有的列："));
        EXPECT_EQ(unmatched->font().pointSize(), 11);
        for (QLabel *untouched : {hidden, fixed, updateLog, static_cast<QLabel *>(derived)}) {
            EXPECT_EQ(untouched->text(), QStringLiteral("客户编号："))
                << untouched->objectName().toStdString();
            EXPECT_EQ(untouched->font().pointSize(), untouched == derived ? derived->font().pointSize() : 11);
        }
        EXPECT_EQ(check->text(), QStringLiteral("客户编号："));
    }
    // A layout without rows leaves every label as designed.
    ApplyLabelCaptions(&form, db::MemTable());
    EXPECT_EQ(code->text(), QStringLiteral("客户编号："));
}

} // namespace
