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
    db::Connection connection(DbPoolName);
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
    EXPECT_GE(layout.FindField(u"gridcfgid"), 0);
    const std::vector<QString> fields = Column(layout, u"s_truecolname");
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
    StaffId = 5;
    LoadEditFormConfig(customers, layout);
    ASSERT_EQ(layout.RecordCount(), 17);
    EXPECT_EQ(Column(layout, u"s_truecolname").front(), QStringLiteral("phone"));
}

TEST(ListColumns, AnUnreadableLayoutFileGivesTheDefaultNameAndAnEmptyTable)
{
    ListFixture fixture;
    fixture.folder.removeDatabase(DatabaseFile::GridCfg);
    db::MemTable layout;
    EXPECT_EQ(LoadListColumns(customers, layout), QStringLiteral("默认配置"));
    EXPECT_FALSE(layout.Active());
    EXPECT_TRUE(GridColumnsFromLayout(layout).empty());
    EXPECT_TRUE(
        testsupport::ErrorLogLines(fixture.folder.path()).join(u'\n').contains(QStringLiteral("[A_10000]")));
}

} // namespace
