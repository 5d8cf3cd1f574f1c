// Times of the list grid over a large memory table, printed in milliseconds.
#include "platform/db/MemTable.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridSheetData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>
#include <functional>

namespace
{

constexpr int rowCount = 100000;

// Builds the same rows on every call, so the first and the second load of the grid are alike. The
// values of a row must follow the order of the fields.
db::MemTable ProductRows()
{
    std::vector<db::FieldDef> fields{
        {"goodsid", db::FieldType::Integer},   {"tablecode", db::FieldType::String},
        {"name", db::FieldType::String},       {"namecode", db::FieldType::String},
        {"goodsmodal", db::FieldType::String}, {"unit_name", db::FieldType::String},
        {"inprice", db::FieldType::Float},     {"outprice", db::FieldType::Float},
        {"qty", db::FieldType::Float},         {"pdate", db::FieldType::Date},
        {"printqty", db::FieldType::Integer},  {"remark", db::FieldType::String}};
    std::vector<db::RowValues> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        // The code is padded to six digits: P000001 for i = 0, P100000 for the last row. 7919
        // shares no factor with 100000, so the name numbers are all different but scattered (0,
        // 7919, 15838, ...), which leaves the sort real work. Days stop at 28 so that every month
        // has them: i = 30 gives 2024-07-03.
        rows.push_back({qint64(i + 1), QStringLiteral("P%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                        QStringLiteral("产品名称%1").arg((i * 7919) % rowCount),
                        QStringLiteral("CPMC%1").arg(i), QStringLiteral("规格-%1").arg(i % 97),
                        QStringLiteral("个"), 1.5 + i % 1000, 2.75 + i % 1300, double(i % 50),
                        QStringLiteral("2024-%1-%2")
                            .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                            .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                        qint64(i % 4), QString()});
    }
    db::MemTable table;
    table.SetData(std::move(fields), std::move(rows));
    return table;
}

// Wall-clock time of a single run. Work that the step only posts to the event loop is counted only
// if the step also processes events.
double Time(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

void Print(const char *what, double milliseconds)
{
    std::printf("%-48s %10.1f ms\n", what, milliseconds);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this must come first.
    // Offscreen lets the bench run without a display; a value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The view is given a pointer to this table, so it is declared before the grid and thus
    // destroyed after it.
    db::MemTable shown;
    ui::Grid grid;
    ui::GridView *view = grid.View();
    view->SetTable(&shown);
    view->SetKeyFieldNames(QStringLiteral("goodsid"));
    view->SetCheckBoxSelection(true);
    // The key field goodsid is in the table but gets no column here.
    view->SetColumns({{"tablecode", "产品编号", 100},
                      {"name", "产品名称", 160},
                      {"namecode", "助记码", 80},
                      {"goodsmodal", "规格型号", 100},
                      {"unit_name", "单位", 60},
                      {"inprice", "进货价", 80, ui::GridEditorKind::Currency, "#,##0.00"},
                      {"outprice", "销售价", 80, ui::GridEditorKind::Currency, "#,##0.00"},
                      {"qty", "数量", 80, ui::GridEditorKind::Currency, "#.##"},
                      {"pdate", "生产日期", 90, ui::GridEditorKind::Date},
                      {"printqty", "打印状态", 90, ui::GridEditorKind::ImageCombo},
                      {"remark", "备注", 150}});
    // The size sets how many rows a screen holds, and so what the paint times mean; compare
    // results only at the same size.
    grid.resize(1280, 800);
    grid.show();
    // Handles the events of the first show now, so they do not fall into the first measured
    // install.
    app.processEvents();

    db::MemTable filled;
    Print("make 100000 rows (the bench's own data)", Time([&] { filled = ProductRows(); }));
    // Processing events inside the step makes the updates posted by the swap part of its time.
    Print("install the table into the grid (swap)", Time([&] {
              view->SwapTable(filled);
              app.processEvents();
          }));
    std::printf("rows shown: %d\n", view->RowCount());

    // Grabbing renders the viewport at once into a pixmap, which is dropped; a mere update request
    // would return before painting.
    const auto paintScreen = [&] { view->viewport()->grab(); };
    Print("paint a screen of rows at the top", Time(paintScreen));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    Print("paint a screen of rows in the middle", Time(paintScreen));
    view->scrollToBottom();
    Print("paint a screen of rows at the end", Time(paintScreen));
    Print("scroll page by page through 100 screens", Time([&] {
              view->scrollToTop();
              for (int i = 0; i < 100; ++i) {
                  // Each step moves by one page and paints before the next, so no screen is merged
                  // with another.
                  view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
                  view->viewport()->grab();
              }
          }));
    Print("sort by name", Time([&] { view->sortByColumn(2, Qt::AscendingOrder); }));
    Print("paint a screen of sorted rows", Time(paintScreen));
    // Puts the rows back in their own order, so the selection steps below do not run on sorted
    // rows.
    Print("reset the order", Time([&] { view->ResetSorting(); }));
    // The two steps after this one read this selection, so it has to stay ahead of them.
    Print("select every row", Time([&] { view->selectAll(); }));
    Print("read the selected rows", Time([&] { view->SelectedDisplayRows(); }));
    Print("collect the selected rows for an export",
          Time([&] { ui::GridSheetData(*view, QStringLiteral("产品目录"), true); }));
    // Made outside the timing, so that only the install is measured. This time the grid already
    // holds rows and a full selection, unlike at the first install.
    db::MemTable next = ProductRows();
    Print("install the next load over the shown rows", Time([&] {
              view->SwapTable(next);
              app.processEvents();
          }));
    return 0;
}
