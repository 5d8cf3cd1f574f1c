/*
 * Checks how flat category rows become a tree headed by a 全部 item, once through the background
 * fill of a form and once through a direct build from in-memory tables. The first test writes rows
 * to the database, starts the fill and waits for the worker before it reads any item. The second
 * passes tables that are empty, lack a column or were never loaded, and compares the error log as
 * well as the tree.
 */
#include "ListFixture.h"

#include "base/Workers.h"
#include "common/CategoryTree.h"

#include "ErrorLogLines.h"

#include <QLabel>
#include <QTreeWidget>

namespace
{

// Categories in tablecode order; 上海 hangs under 华北, which comes after it; 孤儿's parent is missing;
// 环A and 环B name each other as parent.
void AddCategories()
{
    // Parent -1 equals the key of the 全部 item, so 批发 and 零售 land directly beneath it.
    db::Connection(DbPoolName)
        .ExecSql(QStringLiteral(
            "insert into aa_companytype(companytypeid,parentid,name,tablecode,levelcode) values"
            "(1,-1,'批发','01','01'),(2,-1,'零售','02','02'),(3,1,'华东','0101','0101'),(4,6,'上海','010201',"
            "'010201'),"
            "(5,99,'孤儿','03','03'),(6,1,'华北','0102','0102'),(7,8,'环A','04','04'),(8,7,'环B','05','05'"
            ")"));
}

QStringList Names(const QTreeWidgetItem *parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(0);
    return names;
}

QStringList TopNames(const QTreeWidget &tree)
{
    return Names(tree.invisibleRootItem());
}

TEST(CategoryTree, FillsUnderTheRootWithLevelCodes)
{
    ListFixture fixture;
    AddCategories();
    QWidget form;
    auto *tree = new QTreeWidget(&form);
    auto *indicator = new QLabel(QStringLiteral("..."), &form);
    indicator->setObjectName(QStringLiteral("AID_Tree"));
    indicator->hide();
    form.show();

    StartCategoryTreeFill(&form, tree, QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"),
                          indicator);
    // The fill runs on a worker, so both conditions count: items have arrived and no worker is
    // left. After ten seconds the assertion ends the test before topLevelItem(0) is dereferenced.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return tree->topLevelItemCount() > 0 && RunningWorkerCount() == 0; }, 10000));
    EXPECT_TRUE(indicator->isHidden());

    // A row that cannot reach the root stays beside it instead of being dropped: 孤儿 names parent
    // 99. The loop 7, 8, 7 is cut once, with 环A under 环B and 环B at top level.
    EXPECT_EQ(TopNames(*tree),
              (QStringList{QStringLiteral("全部"), QStringLiteral("孤儿"), QStringLiteral("环B")}));
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(Names(root), (QStringList{QStringLiteral("批发"), QStringLiteral("零售")}));
    QTreeWidgetItem *wholesale = root->child(0);
    EXPECT_EQ(Names(wholesale), (QStringList{QStringLiteral("华东"), QStringLiteral("华北")}));
    EXPECT_EQ(Names(wholesale->child(1)), QStringList{QStringLiteral("上海")});
    EXPECT_EQ(Names(tree->topLevelItem(2)), QStringList{QStringLiteral("环A")});

    const CategoryNode all = CategoryNodeOf(root);
    EXPECT_EQ(all.key, -1);
    EXPECT_EQ(all.levelCode, QStringLiteral("-1"));
    EXPECT_EQ(all.number, QStringLiteral("-1"));
    const CategoryNode shanghai = CategoryNodeOf(wholesale->child(1)->child(0));
    EXPECT_EQ(shanghai.key, 4);
    EXPECT_EQ(shanghai.parentKey, 6);
    EXPECT_EQ(shanghai.levelCode, QStringLiteral("010201"));
    // Level codes nest by prefix (01, 0102, 010201), so a descendant can be recognised without
    // walking up the parents.
    EXPECT_TRUE(shanghai.levelCode.startsWith(CategoryNodeOf(wholesale).levelCode));

    // Only the root is open.
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(wholesale->isExpanded());
}

TEST(CategoryTree, EmptyOrUnreadableRowsLeaveTheRootAlone)
{
    ListFixture fixture;
    QTreeWidget tree;
    db::MemTable rows;
    rows.SetData({{"companytypeid", db::FieldType::Integer},
                  {"parentid", db::FieldType::Integer},
                  {"name", db::FieldType::String},
                  {"levelcode", db::FieldType::String},
                  {"tablecode", db::FieldType::String}},
                 {});
    // A loaded table with no rows is a normal result: the root appears and nothing is logged.
    BuildCategoryTree(&tree, QStringLiteral("companytypeid"), rows);
    EXPECT_EQ(TopNames(tree), QStringList{QStringLiteral("全部")});
    EXPECT_TRUE(testsupport::ErrorLogLines(fixture.folder.path()).isEmpty());

    // Rows without a level code, and rows that were never loaded: the root alone, the cause logged.
    rows.SetData({{"companytypeid", db::FieldType::Integer},
                  {"parentid", db::FieldType::Integer},
                  {"name", db::FieldType::String},
                  {"tablecode", db::FieldType::String}},
                 {{1, -1, "批发", "01"}});
    // The same tree is built again, and a single 全部 shows that the earlier items were replaced.
    BuildCategoryTree(&tree, QStringLiteral("companytypeid"), rows);
    EXPECT_EQ(TopNames(tree), QStringList{QStringLiteral("全部")});
    BuildCategoryTree(&tree, QStringLiteral("companytypeid"), db::MemTable());
    EXPECT_EQ(TopNames(tree), QStringList{QStringLiteral("全部")});
    // One line for the absent column and one for the unloaded table.
    EXPECT_EQ(testsupport::ErrorLogLines(fixture.folder.path()).size(), 2);
}

} // namespace
