/*
 * Checks which grid layout an operator gets, how it is saved and restored, and which select list
 * is built from it. An operator's own rows are in aa_stafflvcfg, the shipped defaults in
 * xt_gridcfg behind a connection pool of their own, and the name a load returns tells which of the
 * two applies. A MemTable carries the layout between the steps: a load fills it, a test edits its
 * cells, and a save writes it back. The operator is taken from the global StaffId, which the
 * expectations assume to be 1 at the start.
 */
#include "SettingsFixture.h"

#include "platform/db/MemTable.h"
#include "settings/GridLayoutStore.h"

#include "ErrorLogLines.h"

namespace
{

// Own layout rows of an operator for a grid: (column number, shown, caption, system caption, field).
void AddOwnRows(int staffId, const QString &grid,
                const std::vector<std::tuple<int, int, QString, QString, QString>> &rows)
{
    db::Connection connection(DbPoolName);
    // The width 77 and the read-only flag 1 are fixed values that a test can recognise later. The
    // last three texts are filled in by one arg call, so a percent sign followed by a digit in a
    // caption is not taken for a placeholder. Texts go in unescaped and must not contain a single
    // quote.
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

// Collects one field over all rows, in the order of the table, so a test can check sorting and
// filtering together. The result of FindField is used unchecked, so the field must exist.
std::vector<QString> Column(const db::MemTable &rows, QStringView field)
{
    std::vector<QString> values;
    const int column = rows.FindField(field);
    for (int row = 0; row < rows.RecordCount(); ++row)
        values.push_back(db::ValueAsString(rows.Value(row, column)));
    return values;
}

// The tests' SQL repeats this text literally, so both have to change together.
const QString customers = QStringLiteral("客户目录主项");

TEST(ListColumns, OwnLayoutOrShippedDefault)
{
    SettingsFixture fixture;
    db::MemTable layout;
    // No own rows: the default, in column order, hidden default columns left out.
    db::Connection(GridCfgPoolName)
        .ExecSql(QStringLiteral(
            "update xt_gridcfg set m_showflag=0 where gridname='客户目录主项' and s_truecolname='phone'"));
    EXPECT_EQ(LoadListColumns(customers, layout), QStringLiteral("默认配置"));
    // The key column shows where the rows came from: gridcfgid belongs to the defaults,
    // stafflvcfgid to the operator's own rows.
    EXPECT_GE(layout.FindField(u"gridcfgid"), 0);
    const std::vector<QString> fields = Column(layout, u"s_truecolname");
    // The grid has 17 default rows; hiding phone leaves 16.
    ASSERT_EQ(fields.size(), 16u);
    EXPECT_EQ(fields.front(), QStringLiteral("tablecode"));
    EXPECT_EQ(std::count(fields.begin(), fields.end(), QStringLiteral("phone")), 0);

    // Own rows all hidden, rows of another operator and of another grid: still the default.
    AddOwnRows(1, customers,
               {{1, 0, QStringLiteral("编号"), QStringLiteral("客户编号"), QStringLiteral("tablecode")}});
    AddOwnRows(2, customers,
               {{1, 1, QStringLiteral("别人的"), QStringLiteral("客户编号"), QStringLiteral("tablecode")}});
    AddOwnRows(1, QStringLiteral("产品目录主项"),
               {{1, 1, QStringLiteral("产品"), QStringLiteral("产品编号"), QStringLiteral("tablecode")}});
    EXPECT_EQ(LoadListColumns(customers, layout), QStringLiteral("默认配置"));

    // A shown own column: the operator's layout, his shown columns in order.
    AddOwnRows(1, customers,
               {{3, 1, QStringLiteral("名称"), QStringLiteral("客户名称"), QStringLiteral("name")},
                {2, 1, QStringLiteral("代码"), QStringLiteral("客户编号"), QStringLiteral("tablecode")}});
    EXPECT_EQ(LoadListColumns(customers, layout), QStringLiteral("自定义配置"));
    EXPECT_GE(layout.FindField(u"stafflvcfgid"), 0);
    // The rows were added as column 3 and then 2, so this order proves sorting by m_colno. The
    // hidden column 1 from before stays out.
    EXPECT_EQ(Column(layout, u"m_colcaption"),
              (std::vector<QString>{QStringLiteral("代码"), QStringLiteral("名称")}));

    const std::vector<ui::GridColumnSpec> columns = GridColumnsFromLayout(layout);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].fieldName, QStringLiteral("tablecode"));
    EXPECT_EQ(columns[0].caption, QStringLiteral("代码"));
    EXPECT_EQ(columns[0].width, 77);
    EXPECT_TRUE(columns[0].readOnly);

    // The edit form's rows: the operator's shown ones; for another operator every default row, hidden first.
    LoadEditFormConfig(customers, layout);
    EXPECT_EQ(layout.RecordCount(), 2);
    // Operator 5 has no rows of his own, so the form falls back to the defaults. Unlike the list
    // it keeps hidden rows: the 16 shown ones and phone make 17.
    StaffId = 5;
    LoadEditFormConfig(customers, layout);
    ASSERT_EQ(layout.RecordCount(), 17);
    EXPECT_EQ(Column(layout, u"s_truecolname").front(), QStringLiteral("phone"));
}

TEST(ListColumns, AnUnreadableLayoutFileGivesTheDefaultNameAndAnEmptyTable)
{
    SettingsFixture fixture;
    // Takes away the file with the defaults, so the load fails at its source. The caller gets no
    // exception, just the default name and a table that was not opened, and the cause goes to the
    // error log.
    fixture.folder.removeDatabase(DatabaseFile::GridCfg);
    db::MemTable layout;
    EXPECT_EQ(LoadListColumns(customers, layout), QStringLiteral("默认配置"));
    EXPECT_FALSE(layout.Active());
    // The conversion has to accept a table that is not active and yield no columns.
    EXPECT_TRUE(GridColumnsFromLayout(layout).empty());
    EXPECT_TRUE(
        testsupport::ErrorLogLines(fixture.folder.path()).join(u'\n').contains(QStringLiteral("[A_10000]")));
}

// Counts hidden rows too, which shows whether a save copied the full layout.
int OwnRows(int staffId, const QString &grid)
{
    return int(testsupport::CountRows(QStringLiteral("aa_stafflvcfg"),
                                      QStringLiteral("staffid=%1 and gridname='%2'").arg(staffId).arg(grid)));
}

// Changes the layout in memory alone; the database sees the new value when SaveGridLayout runs. A
// null QVariant empties the cell.
void SetCell(db::MemTable &rows, int row, QStringView field, const QVariant &value)
{
    rows.MoveTo(row);
    rows.Edit();
    rows.FieldByName(field).SetValue(value);
    rows.Post();
}

TEST(GridLayout, AFirstSaveCopiesTheEffectiveLayoutAndARestoreGoesBackToTheDefaults)
{
    SettingsFixture fixture;
    AddOwnRows(2, customers,
               {{1, 1, QStringLiteral("别人的"), QStringLiteral("客户编号"), QStringLiteral("tablecode")}});
    AddOwnRows(1, QStringLiteral("产品目录主项"),
               {{1, 1, QStringLiteral("产品"), QStringLiteral("产品编号"), QStringLiteral("tablecode")}});
    db::MemTable layout;
    ASSERT_EQ(LoadGridLayout(customers, layout), QStringLiteral("默认配置"));
    // Kept as the yardstick: a full copy has exactly this many rows, and a second save that added
    // instead of replacing would double it.
    const int defaultRows = layout.RecordCount();
    ASSERT_GT(defaultRows, 10);
    EXPECT_GE(layout.FindField(u"gridcfgid"), 0);

    // Saved unchanged: the operator now has a full copy, hidden rows included.
    SetCell(layout, 0, u"m_showflag", false);
    // An empty text means success; a failed save returns the message for the operator.
    EXPECT_EQ(SaveGridLayout(customers, layout), QString());
    EXPECT_EQ(OwnRows(1, customers), defaultRows);
    ASSERT_EQ(LoadGridLayout(customers, layout), QStringLiteral("自定义配置"));
    EXPECT_EQ(layout.RecordCount(), defaultRows);
    EXPECT_FALSE(layout.FieldByName(u"m_showflag").AsBoolean()); // hidden rows first

    // Saved again from the own rows: replaced, not added to.
    EXPECT_EQ(SaveGridLayout(customers, layout), QString());
    EXPECT_EQ(OwnRows(1, customers), defaultRows);

    EXPECT_EQ(RestoreDefaultGridLayout(customers), QString());
    EXPECT_EQ(OwnRows(1, customers), 0);
    EXPECT_EQ(LoadGridLayout(customers, layout), QStringLiteral("默认配置"));
    // Restoring again, with the defaults already in force, is no failure.
    EXPECT_EQ(RestoreDefaultGridLayout(customers), QString());
    // Other operators and other grids were never touched.
    EXPECT_EQ(OwnRows(2, customers), 1);
    EXPECT_EQ(OwnRows(1, QStringLiteral("产品目录主项")), 1);

    // Without default rows for the grid, the defaults are an empty layout.
    SettingsFixture::Exec(QStringLiteral("delete from xt_gridcfg where gridname='客户目录主项'"),
                          GridCfgPoolName);
    EXPECT_EQ(LoadGridLayout(customers, layout), QStringLiteral("默认配置"));
    // The name alone does not tell whether any defaults exist, so a caller has to look at the row
    // count.
    EXPECT_EQ(layout.RecordCount(), 0);
}

TEST(GridLayout, CellsAreStoredAsTheyStandAndAnEmptyNumberRefusesTheWholeSave)
{
    SettingsFixture fixture;
    db::MemTable layout;
    LoadGridLayout(customers, layout);
    // A first save gives the operator rows of his own; their number must stay the same through the
    // later saves, failed ones included.
    ASSERT_EQ(SaveGridLayout(customers, layout), QString());
    const int rows = OwnRows(1, customers);

    SetCell(layout, 0, u"m_colcaption", QStringLiteral("客户'名称"));
    SetCell(layout, 1, u"m_showflag", QVariant()); // an empty flag is stored as 0
    SetCell(layout, 2, u"m_colwidth", 1234);
    ASSERT_EQ(SaveGridLayout(customers, layout), QString());
    // Layout rows are stored in order, so row 0 has the smallest id and row 1 the id after it. The
    // minimum is taken over the whole table, so this test must not add rows of other operators or
    // grids.
    const QString firstId = QStringLiteral("(select min(stafflvcfgid) from aa_stafflvcfg)");
    EXPECT_EQ(testsupport::ScalarText(
                  QStringLiteral("select m_colcaption from aa_stafflvcfg where stafflvcfgid=") + firstId),
              QStringLiteral("客户'名称"));
    EXPECT_EQ(
        testsupport::ScalarText(QStringLiteral("select m_showflag from aa_stafflvcfg where stafflvcfgid=") +
                                firstId + "+1"),
        QStringLiteral("False"));
    EXPECT_EQ(
        testsupport::ScalarText(QStringLiteral("select count(*) from aa_stafflvcfg where m_colwidth=1234")),
        QStringLiteral("1"));

    // Row 3 loses its number and row 4 gets a recognisable caption. If the save stopped halfway
    // without undoing its work, that caption or a changed row count would show it.
    SetCell(layout, 3, u"m_colno", QVariant());
    SetCell(layout, 4, u"m_colcaption", QStringLiteral("不会保存"));
    EXPECT_EQ(SaveGridLayout(customers, layout), QStringLiteral("保存失败！"));
    EXPECT_EQ(OwnRows(1, customers), rows);
    EXPECT_EQ(
        testsupport::CountRows(QStringLiteral("aa_stafflvcfg"), QStringLiteral("m_colcaption='不会保存'")),
        0);

    // A column the operator's table lacks is refused too.
    db::MemTable odd;
    // A column name, unlike a cell value, cannot be bound as a parameter, so a name that the table
    // does not have must refuse the save before it counts as SQL.
    odd.SetData({{"gridcfgid", db::FieldType::Integer},
                 {"m_colno", db::FieldType::Integer},
                 {"m_colcaption;drop table aa_staff", db::FieldType::String}},
                {{1, 1, QStringLiteral("x")}});
    EXPECT_EQ(SaveGridLayout(customers, odd), QStringLiteral("保存失败！"));
    EXPECT_EQ(OwnRows(1, customers), rows);
}

TEST(GridLayout, TheSelectListTakesOnlyItemsOfTheListsColumns)
{
    SettingsFixture fixture;
    db::MemTable layout;
    layout.SetData(
        {{"s_truecolname", db::FieldType::String}, {"s_bycolname", db::FieldType::String}},
        {{QStringLiteral("tablecode"), QString()},
         {QStringLiteral("NAME"), QStringLiteral("b.levelcode as by_level")},
         {QStringLiteral("name from aa_staff --"), QStringLiteral("(select loginpwd from aa_staff)")},
         {QStringLiteral("nosuchcolumn"), QStringLiteral("levelcode")}});
    const QStringList columns = SourceColumnNames(CompanyJoinFrom);
    ASSERT_TRUE(columns.contains(QStringLiteral("levelcode")));
    // Each cell is judged by itself. Row 1 gives tablecode and its empty second cell nothing; NAME
    // matches regardless of case; b.levelcode passes with its prefix and alias; both cells of row
    // 3 are dropped; row 4 loses nosuchcolumn but keeps levelcode.
    EXPECT_EQ(LayoutSelectList(QStringLiteral("a.companyid"), layout, columns),
              QStringLiteral("a.companyid,tablecode,NAME,b.levelcode as by_level,levelcode"));
    // Dropped items are logged in the order they were met, joined by commas.
    EXPECT_TRUE(
        testsupport::ErrorLogLines(fixture.folder.path())
            .join(u'\n')
            .contains(QStringLiteral("name from aa_staff --,(select loginpwd from aa_staff),nosuchcolumn")));
    EXPECT_TRUE(SourceColumnNames(QStringLiteral("no_such_table")).isEmpty());
}

} // namespace
