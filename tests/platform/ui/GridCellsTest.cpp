/*
 * Checks the path of a value from the table to the screen, back through an editor, and out to an
 * exported sheet. Formatting and the checked test are free functions; text and editing go through
 * column delegates, which write to the table by way of the view's model. The tests that need a
 * grid build their own fixture, so a sort, selection or edit in one does not reach the next. Model
 * and delegate columns are counted by table field, while the exported columns are counted by
 * layout position.
 */
#include "GridFixture.h"

#include "platform/ui/GridCellDelegates.h"
#include "platform/ui/GridSheetData.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>

namespace
{

TEST(GridCells, NumberFormats)
{
    // In these cases places matters only where the format is empty: 12 with three places gives
    // "12.000", while 0.1 with zero places keeps its digit and is not rounded to "0".
    struct Case {
        double value;
        const char *format;
        int places;
        const char *shown;
    };
    // A "#" prints no needless zero, so 0.5 gives ".5" and 2 gives "2" without a trailing point.
    // Rounding comes before grouping and sign: 999.999 becomes "1,000", and -0.001 at one decimal
    // loses its minus.
    const Case cases[] = {
        {0.5, "#.##", 0, ".5"},
        {2, "#.##", 0, "2"},
        {2.456, "#.##", 0, "2.46"},
        {1234567.5, "#,##0.00", 0, "1,234,567.50"},
        {-1234.5, "#,##0.00", 0, "-1,234.50"},
        {0.004, "0.00", 0, "0.00"},
        {12, "", 3, "12.000"},
        {0.1, "", 0, "0.1"},
        {-0.001, "0.0", 0, "0.0"},
        {999.999, "#,##0", 0, "1,000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui::FormatGridNumber(c.value, QString::fromUtf8(c.format), c.places),
                  QString::fromUtf8(c.shown))
            << c.value << " " << c.format;
}

TEST(GridCells, CellTextByEditorKind)
{
    GridFixture grid;
    // The items are registered on the view under the field name, which is why the image combo
    // delegate below needs both the view and "useflag" to turn 1 into its caption.
    grid.view->SetImageComboItems(QStringLiteral("useflag"),
                                  {{0, QStringLiteral("在用"), {}}, {1, QStringLiteral("停用"), {}}});
    // A date cell drops the time part of a text value, and a null value shows as empty text.
    const ui::GridCellDelegate date({"pdate", "日期", 80, ui::GridEditorKind::Date}, grid.view.get());
    EXPECT_EQ(date.CellText(QStringLiteral("2024-01-02 13:14:15")), QStringLiteral("2024-01-02"));
    EXPECT_EQ(date.CellText(QDate(2024, 5, 6)), QStringLiteral("2024-05-06"));
    EXPECT_EQ(date.CellText(QVariant()), QString());
    const ui::GridCellDelegate status({"useflag", "状态", 80, ui::GridEditorKind::ImageCombo},
                                      grid.view.get());
    EXPECT_EQ(status.CellText(qint64(1)), QStringLiteral("停用"));
    EXPECT_EQ(status.CellText(qint64(7)), QString()); // no item, no text
    // A memo is shown on one line: "\r\n" counts as one break and gives one space, not two.
    const ui::GridCellDelegate memo({"remark", "备注", 80, ui::GridEditorKind::Memo}, grid.view.get());
    EXPECT_EQ(memo.CellText(QStringLiteral("a\r\nb\nc")), QStringLiteral("a b c"));
    // The field is the same as for the image combo above, but the editor kind decides: here 1
    // gives no text at all.
    const ui::GridCellDelegate check({"useflag", "停用", 80, ui::GridEditorKind::CheckBox}, grid.view.get());
    EXPECT_EQ(check.CellText(qint64(1)), QString());

    // Non-zero numbers, negative ones included, and the words "True" and "是" count as checked;
    // null and empty text do not.
    for (const QVariant &on : {QVariant(true), QVariant(qint64(1)), QVariant(-1),
                               QVariant(QStringLiteral("True")), QVariant(QStringLiteral("是"))})
        EXPECT_TRUE(ui::GridValueIsChecked(on)) << on.toString().toStdString();
    for (const QVariant &off : {QVariant(), QVariant(false), QVariant(qint64(0)),
                                QVariant(QStringLiteral("False")), QVariant(QString())})
        EXPECT_FALSE(ui::GridValueIsChecked(off)) << off.toString().toStdString();
}

TEST(GridCells, EditsGoBackIntoTheTable)
{
    GridFixture grid;
    ui::GridView &view = *grid.view;
    // The trailing true makes tablecode read-only, and goodsid is left out of the layout; the
    // refused edits at the end rest on both.
    view.SetColumns({{"tablecode", "编号", 80, ui::GridEditorKind::Text, {}, 0, true},
                     {"qty", "数量", 80, ui::GridEditorKind::Currency, "0.00", 2, false},
                     {"pdate", "日期", 90, ui::GridEditorKind::Date, {}, 0, false},
                     {"useflag", "停用", 50, ui::GridEditorKind::CheckBox, {}, 0, false}});
    view.SetEditable(true);
    QAbstractItemModel *model = view.model();

    // A check-box cell toggles on a click and keeps the field's number type.
    const QModelIndex flag = model->index(0, 5);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(flag).center());
    EXPECT_EQ(grid.table.Value(0, 5).toLongLong(), 1);

    // A currency cell through its editor.
    auto *delegate = view.ColumnDelegate(3);
    ASSERT_NE(delegate, nullptr);
    const QModelIndex qty = model->index(1, 3);
    // The editor is made directly, without opening one in the view. It has the viewport as parent
    // but is owned here, and being declared after the fixture it is destroyed before the view.
    std::unique_ptr<QWidget> editor(delegate->createEditor(view.viewport(), {}, qty));
    auto *spin = qobject_cast<QDoubleSpinBox *>(editor.get());
    ASSERT_NE(spin, nullptr);
    delegate->setEditorData(spin, qty);
    EXPECT_DOUBLE_EQ(spin->value(), 12.0);
    spin->setValue(99.75);
    delegate->setModelData(spin, model, qty);
    EXPECT_DOUBLE_EQ(grid.table.Value(1, 3).toDouble(), 99.75);

    const QModelIndex when = model->index(2, 4);
    // The reset deletes the spin box, so spin must not be used from here on. Row 2 has a null
    // date, so this edit fills an empty cell.
    editor.reset(view.ColumnDelegate(4)->createEditor(view.viewport(), {}, when));
    auto *dateEdit = qobject_cast<QDateEdit *>(editor.get());
    ASSERT_NE(dateEdit, nullptr);
    dateEdit->setDate(QDate(2025, 7, 8));
    view.ColumnDelegate(4)->setModelData(dateEdit, model, when);
    EXPECT_EQ(db::ValueAsString(grid.table.Value(2, 4)), QStringLiteral("2025-07-08"));

    // Read-only columns and fields without a layout column take no edit.
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(0, 1), QStringLiteral("X")));
    EXPECT_FALSE(model->setData(model->index(0, 0), 77));
    EXPECT_EQ(grid.table.Value(0, 1).toString(), QStringLiteral("0001"));
}

TEST(GridCells, ExportTakesSelectedRowsInDisplayOrderWithTypes)
{
    GridFixture grid;
    ui::GridView &view = *grid.view;
    view.SetImageComboItems(QStringLiteral("useflag"),
                            {{0, QStringLiteral("在用"), {}}, {1, QStringLiteral("停用"), {}}});
    view.SetColumns({{"tablecode", "编号", 80},
                     {"qty", "数量", 70, ui::GridEditorKind::Currency},
                     {"pdate", "日期", 90, ui::GridEditorKind::Date},
                     {"useflag", "状态", 60, ui::GridEditorKind::ImageCombo}});
    // Quantities descend as 12, 7, 5.5, -1.25, giving the codes 0002, 0004, 0001, 0003 that the
    // checks below expect.
    view.sortByColumn(3, Qt::DescendingOrder);

    sheet::SheetData all = ui::GridSheetData(view, QStringLiteral("产品目录"), true); // nothing selected: all
    ASSERT_EQ(all.columns.size(), 4u);
    EXPECT_EQ(all.columns[1].caption, QStringLiteral("数量"));
    EXPECT_EQ(all.columns[2].widthPixels, 90);
    ASSERT_EQ(all.rows.size(), 4u);
    EXPECT_EQ(all.rows[0][0].value.toString(), QStringLiteral("0002")); // highest quantity first
    EXPECT_EQ(all.rows[0][1].kind, sheet::CellKind::Number);
    EXPECT_EQ(all.rows[0][2].kind, sheet::CellKind::Date);
    // The fixture loads this date as text, yet the export hands it over as a date.
    EXPECT_EQ(all.rows[0][2].value.toDate(), QDate(2024, 3, 4));
    EXPECT_EQ(all.rows[0][3].value.toString(), QStringLiteral("停用"));
    EXPECT_EQ(all.rows[3][0].value.toString(), QStringLiteral("0003"));
    // A null value is exported as an empty cell even in a date column.
    EXPECT_EQ(all.rows[3][2].kind, sheet::CellKind::Empty);

    // The rows are selected as 3, then 1, but exported as 1, then 3: display order wins over the
    // order of selection.
    view.SetRowSelected(3, true);
    view.SetRowSelected(1, true);
    sheet::SheetData selected = ui::GridSheetData(view, QStringLiteral("产品目录"), true);
    ASSERT_EQ(selected.rows.size(), 2u);
    EXPECT_EQ(selected.rows[0][0].value.toString(), QStringLiteral("0004"));
    EXPECT_EQ(selected.rows[1][0].value.toString(), QStringLiteral("0003"));
    // With false the selection is ignored and the four rows come out again.
    EXPECT_EQ(ui::GridSheetData(view, QString(), false).rows.size(), 4u);
}

} // namespace
