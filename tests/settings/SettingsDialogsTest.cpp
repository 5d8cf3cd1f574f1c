/*
 * Drives the grid layout, system settings and personal settings dialogs as an operator would, with
 * cell edits, key presses and button clicks, and then compares the dialog, the session globals and
 * the database. Loads and saves run on the dialog's workers, so a test waits for them to end
 * before it looks at a result. Message boxes block the code that opens them, which is why their
 * answers are queued in a ModalScript before the click. The fixture is declared ahead of the
 * dialogs, so it is set up before them and destroyed after them.
 */
#include "SettingsFixture.h"

#include "platform/db/MemTableModel.h"
#include "platform/ui/Grid.h"
#include "settings/GridLayoutDialog.h"
#include "settings/GridLayoutStore.h"
#include "settings/PersonalSettingsDialog.h"
#include "settings/SystemSettingsDialog.h"
#include "startup/ContextMenu.h"

#include "KeyboardWalk.h"
#include "ModalScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace
{

// Waits until the dialog's workers have all ended.
template <class Dialog> bool WaitIdle(Dialog &dialog)
{
    // qWaitFor keeps handling events while it polls, so results that the workers send to the
    // dialog can arrive. It gives false after 10 seconds.
    return QTest::qWaitFor([&dialog] { return dialog.Workers.Idle(); }, 10000);
}

// Types a value into a cell as the grid does: the row is posted at once.
bool TypeInto(ui::GridView *view, int row, const QString &field, const QVariant &value)
{
    const int column = view->Table()->FindField(field);
    // The result is false when the model refuses the edit, which the tests use to check that a
    // column is read-only.
    return view->model()->setData(view->model()->index(row, column), value, Qt::EditRole);
}

// Gives the first row whose field has this text, or -1. Tests look rows up this way because a
// row's position can change with a reload.
int RowOf(const db::MemTable &table, QStringView field, const QString &value)
{
    const int column = table.FindField(field);
    for (int row = 0; row < table.RecordCount(); ++row)
        if (db::ValueAsString(table.Value(row, column)) == value)
            return row;
    return -1;
}

// The dialog as the operator sees it, in the build folder's screenshots.
void SaveScreenshot(QWidget &dialog, const QString &name)
{
    // The folder is made first because saving a picture does not create it. The result of the save
    // is not looked at, so a missing picture fails no test.
    const QString folder = qEnvironmentVariable("VORLA_BINARY_DIR") + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    dialog.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Takes one dialog through a full round: default layout, declined restore, save, accepted restore,
// and an edit dropped with Esc. The steps build on each other, so their order matters.
TEST(GridLayoutDialog, LoadEditSaveAndRestore)
{
    SettingsFixture fixture;
    TFrm_Clt_GridCfg dialog;
    dialog.GridName = CompanyGridName;
    dialog.show();
    ASSERT_TRUE(WaitIdle(dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("表格列配置(当前：默认配置)"));
    EXPECT_GE(dialog.width(), 835);
    EXPECT_GE(dialog.height(), 500);
    EXPECT_EQ(dialog.BitBtn1->parentWidget()->objectName(), QStringLiteral("Panel2"));
    EXPECT_EQ(dialog.SpeedButton7->parentWidget()->objectName(), QStringLiteral("Panel1"));
    // Kept for the check after the save: the operator's stored layout must have as many rows as
    // the grid, though just two of them were edited.
    const int rows = dialog.cxGDBTV_M->RowCount();
    ASSERT_GT(rows, 10);
    SaveScreenshot(dialog, QStringLiteral("settings_grid_layout"));

    // Only the four layout columns can be edited.
    const db::MemTable &shown = dialog.FDM_Master1;
    EXPECT_FALSE(TypeInto(dialog.cxGDBTV_M, 0, QStringLiteral("d_colcaption"), QStringLiteral("改不了")));
    ASSERT_TRUE(TypeInto(dialog.cxGDBTV_M, 0, QStringLiteral("m_colcaption"), QStringLiteral("编号")));
    ASSERT_TRUE(TypeInto(dialog.cxGDBTV_M, 1, QStringLiteral("m_showflag"), false));

    // Declining the restore changes nothing.
    testsupport::ModalScript script;
    // The answers are used in order: No goes to the restore question, Ok to the message that the
    // later save shows.
    script.ThenMessage(QMessageBox::No).ThenMessage(QMessageBox::Ok);
    dialog.SpeedButton7->click();
    EXPECT_EQ(dialog.LayoutChanged, 0);

    dialog.BitBtn1->click();
    // The message and the reload after it both belong to the save, so the test waits for the
    // script and for the workers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done() && dialog.Workers.Idle(); }, 10000));
    EXPECT_EQ(script.Messages(),
              (QStringList{QStringLiteral("是否确定恢复默认列配置？"), QStringLiteral("保存成功！")}));
    EXPECT_EQ(script.Captions(), (QStringList{QStringLiteral("询问"), QStringLiteral("提示")}));
    EXPECT_EQ(dialog.LayoutChanged, 1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("表格列配置(当前：自定义配置)"));
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_stafflvcfg"), QStringLiteral("staffid=1")), rows);
    EXPECT_EQ(testsupport::ScalarText(
                  QStringLiteral("select count(*) from aa_stafflvcfg where m_colcaption='编号'")),
              QStringLiteral("1"));
    // Reloaded in load order: the hidden row first.
    EXPECT_FALSE(db::ValueAsBoolean(shown.Value(0, shown.FindField(u"m_showflag"))));

    testsupport::ModalScript restore;
    restore.ThenMessage(QMessageBox::Yes);
    dialog.SpeedButton7->click();
    ASSERT_TRUE(WaitIdle(dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("表格列配置(当前：默认配置)"));
    // Having the default layout means having no rows in aa_stafflvcfg, so a restore deletes them
    // instead of storing default values.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_stafflvcfg")), 0);
    // The edited caption must be gone from the table in memory too, not just from the database.
    EXPECT_EQ(RowOf(shown, u"m_colcaption", QStringLiteral("编号")), -1);

    // Esc after an edit stores nothing.
    TypeInto(dialog.cxGDBTV_M, 0, QStringLiteral("m_colcaption"), QStringLiteral("不保存"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_stafflvcfg")), 0);
}

// The product grid's layout dialog, loaded, with a text typed into a cell's open editor.
struct GoodsLayoutDialog {
    GoodsLayoutDialog()
    {
        dialog.GridName = GoodsGridName;
        dialog.show();
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and so cannot
        // be used in a constructor.
        EXPECT_TRUE(WaitIdle(dialog));
    }
    QModelIndex Cell(int row, QStringView field) const
    {
        // A field's position in the table is also its column in the model, so columns are found by
        // name and do not depend on where the grid shows them.
        return dialog.cxGDBTV_M->model()->index(row, dialog.FDM_Master1.FindField(field));
    }
    // Leaves the editor open with the text in it: setText neither commits the value nor posts the
    // row. The result is null if no editor opened, so callers check it before going on.
    QLineEdit *TypeInEditor(int row, QStringView field, const QString &text)
    {
        dialog.cxGDBTV_M->setCurrentIndex(Cell(row, field));
        dialog.cxGDBTV_M->edit(Cell(row, field));
        // An item view makes its editors children of the viewport, not of the view itself.
        auto *editor = dialog.cxGDBTV_M->viewport()->findChild<QLineEdit *>();
        if (editor != nullptr)
            editor->setText(text);
        return editor;
    }
    TFrm_Clt_GridCfg dialog;
};

// One good edit in row 0 and one value that cannot be stored in row 2 go into the same save.
// Neither may reach the database, and both must still be in the grid for the operator to correct.
TEST(GridLayoutDialog, AFailedSaveKeepsTheEditsAndLayoutChangedAsItWas)
{
    SettingsFixture fixture;
    GoodsLayoutDialog layout;
    TFrm_Clt_GridCfg &dialog = layout.dialog;
    ASSERT_TRUE(TypeInto(dialog.cxGDBTV_M, 0, QStringLiteral("m_colcaption"), QStringLiteral("工号")));
    // A width cleared in its editor is an empty number cell, which no layout can hold.
    ASSERT_NE(layout.TypeInEditor(2, u"m_colwidth", QString()), nullptr);
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    dialog.BitBtn1->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done() && dialog.Workers.Idle(); }, 10000));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("保存失败！")});
    EXPECT_EQ(dialog.LayoutChanged, 0);
    // Still found in row 0, so the failed save did not reload the table over the edits.
    EXPECT_EQ(RowOf(dialog.FDM_Master1, u"m_colcaption", QStringLiteral("工号")), 0);
    // The null shows that the open editor was committed before the save failed; otherwise the old
    // width would still be here.
    EXPECT_TRUE(dialog.FDM_Master1.Value(2, dialog.FDM_Master1.FindField(u"m_colwidth")).isNull());
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_stafflvcfg")), 0);
}

// A click made by code does not move the focus, so the editor does not close by losing it. The
// save itself has to commit the text before it collects the rows.
TEST(GridLayoutDialog, ACellStillBeingEditedIsPartOfTheSave)
{
    SettingsFixture fixture;
    GoodsLayoutDialog layout;
    TFrm_Clt_GridCfg &dialog = layout.dialog;
    ASSERT_NE(layout.TypeInEditor(0, u"m_colcaption", QStringLiteral("还在编辑")), nullptr);
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    dialog.BitBtn1->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done() && dialog.Workers.Idle(); }, 10000));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(
        testsupport::CountRows(QStringLiteral("aa_stafflvcfg"), QStringLiteral("m_colcaption='还在编辑'")),
        1);
}

TEST(GridLayoutDialog, EscClosesTheDialogAlsoFromAnOpenEditorAndStoresNothing)
{
    SettingsFixture fixture;
    GoodsLayoutDialog layout;
    TFrm_Clt_GridCfg &dialog = layout.dialog;
    // Keyboard focus needs an active window; without this the setFocus call below would not give
    // the editor the focus yet.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit *editor = layout.TypeInEditor(0, u"m_colcaption", QStringLiteral("不保存"));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // In a plain Qt item view Esc in an editor just ends the edit. Here one press must close the
    // whole dialog, with the typed text dropped.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.LayoutChanged, 0);
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_stafflvcfg")), 0);
}

TEST(GridLayoutDialog, EnterMovesOnToTheNextCellAndRow)
{
    SettingsFixture fixture;
    GoodsLayoutDialog layout;
    ui::GridView *view = layout.dialog.cxGDBTV_M;
    // Enter in an open editor keeps the text and goes on to the next column.
    QLineEdit *editor = layout.TypeInEditor(0, u"m_colcaption", QStringLiteral("回车确认"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    // The move to the next cell may come later through the event loop, so it is awaited and not
    // checked straight after the key.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->currentIndex() == layout.Cell(0, u"m_colwidth"); }, 30000))
        << view->currentIndex().column();
    EXPECT_EQ(RowOf(layout.dialog.FDM_Master1, u"m_colcaption", QStringLiteral("回车确认")), 0);
    // From the last column of a row Enter goes on to the first column of the next row.
    view->setCurrentIndex(layout.Cell(0, u"m_showflag"));
    // No editor is open this time, so the key goes to the view itself: from m_showflag in row 0 to
    // d_colcaption in row 1.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return view->currentIndex() == layout.Cell(1, u"d_colcaption"); }, 30000))
        << view->currentIndex().row() << "," << view->currentIndex().column();
}

// Edits both pages and stores them with one click on the save button. The values are checked three
// times: in the grid, in the tables xt_accountset and xt_billconfig, and in the log.
TEST(SystemSettingsDialog, SwitchesAndNumberingRulesRoundTrip)
{
    SettingsFixture fixture; // 2026-03-07
    TFrm_Clt_SysCfg dialog;
    dialog.show();
    ASSERT_TRUE(WaitIdle(dialog));
    EXPECT_FALSE(dialog.AID_Tree->isVisible());
    EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.TabSheet1);
    EXPECT_EQ(dialog.BitBtn4->parentWidget()->objectName(), QStringLiteral("Panel2"));
    EXPECT_EQ(dialog.AID_Tree->parentWidget()->objectName(), QStringLiteral("Panel1"));
    // A cell grows with its text.
    const int remark = dialog.FDM_Master1.FindField(u"remark");
    // Measured before the remark is changed; 200 characters must then take more than twice this
    // height.
    const int oneLine = dialog.cxGDBTV_M1->rowHeight(0);
    dialog.FDM_Master1.MoveTo(0);
    dialog.FDM_Master1.Edit();
    dialog.FDM_Master1.Fields(remark).SetValue(QString(200, QChar(0x8BF4)));
    dialog.FDM_Master1.Post();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.cxGDBTV_M1->rowHeight(0) > 2 * oneLine; }, 30000))
        << dialog.cxGDBTV_M1->rowHeight(0) << " " << oneLine;
    // Drops the long remark again, or it would be stored with the real changes below.
    dialog.FDM_Master1.CancelUpdates();
    ASSERT_EQ(dialog.cxGDBTV_M1->RowCount(), 13);
    ASSERT_EQ(dialog.cxGDBTV_M2->RowCount(), 3);
    SaveScreenshot(dialog, QStringLiteral("settings_system_functions"));

    const int twoYear = RowOf(dialog.FDM_Master1, u"cfgkey", QStringLiteral("twoyear"));
    const int pageSize = RowOf(dialog.FDM_Master1, u"cfgkey", QStringLiteral("pagesize"));
    EXPECT_FALSE(TypeInto(dialog.cxGDBTV_M1, twoYear, QStringLiteral("name"), QStringLiteral("名称")));
    // The switch is entered as the word 是, while the table holds 1 for it, as the next check
    // shows.
    ASSERT_TRUE(TypeInto(dialog.cxGDBTV_M1, twoYear, QStringLiteral("cfgvalues"), QStringLiteral("是")));
    EXPECT_EQ(
        db::ValueAsString(dialog.FDM_Master1.Value(twoYear, dialog.FDM_Master1.FindField(u"cfgvalues"))),
        QStringLiteral("1"));
    ASSERT_TRUE(TypeInto(dialog.cxGDBTV_M1, pageSize, QStringLiteral("cfgvalues"), QStringLiteral("50")));

    dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
    // By the numbering rules 年-月 is posted as 自定义. Typing 年月 afterwards must still replace
    // whatever the first entry left.
    ASSERT_TRUE(TypeInto(dialog.cxGDBTV_M2, 1, QStringLiteral("codetype"), QStringLiteral("年-月")));
    ASSERT_TRUE(TypeInto(dialog.cxGDBTV_M2, 1, QStringLiteral("codetype"), QStringLiteral("年月")));
    ASSERT_TRUE(TypeInto(dialog.cxGDBTV_M2, 1, QStringLiteral("separator"), QStringLiteral("-")));
    // The 5 is not kept: the row is stored with 0001. With the mark KH, the separator - and the
    // fixture's date of 7 March 2026 the example becomes KH-202603-0001.
    ASSERT_TRUE(TypeInto(dialog.cxGDBTV_M2, 1, QStringLiteral("startno"), QStringLiteral("5")));
    EXPECT_FALSE(TypeInto(dialog.cxGDBTV_M2, 1, QStringLiteral("example"), QStringLiteral("X")));
    EXPECT_EQ(db::ValueAsString(dialog.FDM_Master2.Value(1, dialog.FDM_Master2.FindField(u"example"))),
              QStringLiteral("KH-202603-0001"));
    SaveScreenshot(dialog, QStringLiteral("settings_system_numbering"));

    // No answer is queued, because a successful save closes the dialog without a message.
    testsupport::ModalScript script;
    dialog.BitBtn4->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000));
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_EQ(dialog.SavedFlag, 1);
    EXPECT_EQ(
        testsupport::RowTexts(QStringLiteral("select cfgkey,cfgvalues from xt_accountset where cfgkey in "
                                             "('twoyear','pagesize') order by cfgkey")),
        (QStringList{QStringLiteral("pagesize|50"), QStringLiteral("twoyear|1")}));
    EXPECT_EQ(
        testsupport::RowTexts(QStringLiteral("select codetype,separator,startno,example from xt_billconfig "
                                             "where billconfigid=2")),
        QStringList{QStringLiteral("年月|-|0001|KH-202603-0001")});
    // Changes on both pages give one log row between them.
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select opcontent,logflag from xt_log")),
              QStringList{QStringLiteral("【修改】系统设置、编号设置|100")});
}

// The grid takes the 0; it is the save that refuses it. The dialog then stays open, and Esc leaves
// the stored 30 as it was.
TEST(SystemSettingsDialog, ARefusedValueKeepsTheDialogOpenAndEscSavesNothing)
{
    SettingsFixture fixture;
    TFrm_Clt_SysCfg dialog;
    dialog.show();
    ASSERT_TRUE(WaitIdle(dialog));
    const int pageSize = RowOf(dialog.FDM_Master1, u"cfgkey", QStringLiteral("pagesize"));
    ASSERT_TRUE(TypeInto(dialog.cxGDBTV_M1, pageSize, QStringLiteral("cfgvalues"), QStringLiteral("0")));
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    dialog.BitBtn4->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done() && dialog.Workers.Idle(); }, 10000));
    EXPECT_EQ(script.Messages(),
              QStringList{QStringLiteral("保存失败！【每页显示记录数】的值必须是大于0的整数！")});
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.SavedFlag, 0);
    EXPECT_EQ(testsupport::ScalarText(
                  QStringLiteral("select cfgvalues from xt_accountset where cfgkey='pagesize'")),
              QStringLiteral("30"));
}

TEST(SystemSettingsDialog, TabLeavesTheGridsForTheButtonsWhereEnterPresses)
{
    SettingsFixture fixture;
    TFrm_Clt_SysCfg dialog;
    ASSERT_TRUE(testsupport::ActivateForKeys(&dialog));
    ASSERT_TRUE(WaitIdle(dialog));
    // From the last cell Tab goes on to 保存(&S), from the first cell Backtab back to the page tabs,
    // instead of going round the cells for good.
    const std::pair<QWidget *, ui::GridView *> tabs[] = {{dialog.TabSheet1, dialog.cxGDBTV_M1},
                                                         {dialog.TabSheet2, dialog.cxGDBTV_M2}};
    for (const auto &[tab, view] : tabs) {
        SCOPED_TRACE(view->objectName().toStdString());
        dialog.PageControl1->setCurrentWidget(tab);
        const QHeaderView *columns = view->horizontalHeader();
        // Counts in the order shown on screen, where columns can be moved or hidden: start at the
        // right end, step left past hidden columns, then turn the place into a model column with
        // logicalIndex.
        int last = columns->count() - 1;
        while (columns->isSectionHidden(columns->logicalIndex(last)))
            --last;
        const QModelIndex firstCell = view->model()->index(0, columns->logicalIndex(0));
        const QModelIndex lastCell =
            view->model()->index(view->model()->rowCount() - 1, columns->logicalIndex(last));
        view->setFocus();
        view->setCurrentIndex(lastCell);
        QTest::keyClick(view, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.BitBtn4);
        view->setFocus();
        view->setCurrentIndex(firstCell);
        QTest::keyClick(view, Qt::Key_Backtab);
        // It is enough that the focus has left the grid.
        EXPECT_NE(QApplication::focusWidget(), view);
        // Inside the grid Tab still moves on from cell to cell.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), view);
        // Backtab left the current cell at the first one, so a single Tab after coming back lands
        // on the second column of row 0.
        EXPECT_EQ(view->currentIndex(), view->model()->index(0, columns->logicalIndex(1)));
    }

    // Enter on the focused 退出(&C) closes without saving.
    dialog.BitBtn1->setFocus();
    QTest::keyClick(dialog.BitBtn1, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.SavedFlag, 0);
}

// Puts known values into the session and shows the dialog with them. The dialog is a member, so it
// is already constructed when the globals are set; the values get into its boxes because it reads
// them when shown.
struct ShownPersonalSettings {
    ShownPersonalSettings()
    {
        IdleMinutes = 5;
        PrintPreviewFlag = true;
        DefaultPrintFlag = false;
        dialog.show();
    }
    // Waits for the workers only. A test that expects a message must also wait for its script to
    // end.
    void Save()
    {
        dialog.BitBtn1->click();
        EXPECT_TRUE(QTest::qWaitFor([this] { return dialog.Workers.Idle(); }, 10000));
    }
    TFrm_Clt_MyCfg dialog;
};

TEST(PersonalSettingsDialog, ShowsTheSessionAndASaveChangesIt)
{
    SettingsFixture fixture;
    ShownPersonalSettings shown;
    TFrm_Clt_MyCfg &dialog = shown.dialog;
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("5"));
    EXPECT_TRUE(dialog.CheckBox1->isChecked());
    EXPECT_FALSE(dialog.CheckBox2->isChecked());
    EXPECT_TRUE(dialog.CB_RightMemu->isChecked()); // no key in config.ini
    SaveScreenshot(dialog, QStringLiteral("settings_personal"));

    // 007 is valid text for the box, and the save turns it into the number 7, both in the session
    // and in the row.
    dialog.Edit1->setText(QStringLiteral("007"));
    dialog.CheckBox1->setChecked(false);
    dialog.CheckBox2->setChecked(true);
    dialog.CB_RightMemu->setChecked(false);
    testsupport::ModalScript script;
    shown.Save();
    EXPECT_TRUE(script.Messages().isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(IdleMinutes, 7);
    EXPECT_FALSE(PrintPreviewFlag);
    EXPECT_TRUE(DefaultPrintFlag);
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select idlemin,printpreview,defaultprint from aa_staff "
                                                   "where staffid=1")),
              QStringList{QStringLiteral("7|False|True")});

    // Letters become 0 when the box is left; a save by Enter sees the same.
    TFrm_Clt_MyCfg again;
    again.show();
    EXPECT_EQ(again.Edit1->text(), QStringLiteral("7"));
    EXPECT_FALSE(again.CB_RightMemu->isChecked());
    again.Edit1->setText(QStringLiteral("abc"));
    // Enter goes to the edit box itself, so the text must be turned into 0 although the box was
    // never left.
    QTest::keyClick(again.Edit1, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.Workers.Idle() && !again.isVisible(); }, 10000));
    EXPECT_EQ(IdleMinutes, 0);
}

TEST(PersonalSettingsDialog, TabWalksToTheButtonsAndEnterThereSaves)
{
    SettingsFixture fixture;
    ShownPersonalSettings shown;
    TFrm_Clt_MyCfg &dialog = shown.dialog;
    ASSERT_TRUE(testsupport::ActivateForKeys(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.Edit1);
    // The list ends with Edit1 because the walk goes round to where it began.
    EXPECT_EQ(testsupport::TabStops(dialog.Edit1),
              (QList<QWidget *>{dialog.CheckBox1, dialog.CheckBox2, dialog.CB_RightMemu, dialog.BitBtn1,
                                dialog.BitBtn2, dialog.Edit1}));

    // Enter in a check box saves nothing; on the focused 保存(&S) it saves.
    dialog.Edit1->setText(QStringLiteral("12"));
    dialog.CheckBox2->setFocus();
    QTest::keyClick(dialog.CheckBox2, Qt::Key_Return);
    // Nothing is expected to happen, so there is no condition to wait for; the short pause gives
    // an unwanted save time to show itself.
    QTest::qWait(20);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(IdleMinutes, 5);
    dialog.BitBtn1->setFocus();
    QTest::keyClick(dialog.BitBtn1, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Workers.Idle() && !dialog.isVisible(); }, 10000));
    EXPECT_EQ(IdleMinutes, 12);
}

// The session may take over the new values only once the row is stored. Here the update finds no
// row, so IdleMinutes keeps the 5 from before while the box keeps the typed 15.
TEST(PersonalSettingsDialog, AFailedSaveKeepsTheDialogOpenAndTheSessionAsItWas)
{
    SettingsFixture fixture;
    StaffId = 42; // the row has gone
    ShownPersonalSettings shown;
    TFrm_Clt_MyCfg &dialog = shown.dialog;
    dialog.Edit1->setText(QStringLiteral("15"));
    testsupport::ModalScript script;
    script.ThenMessage(QMessageBox::Ok);
    shown.Save();
    // The workers can be idle before the message has been answered, so the script is awaited
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 10000));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("保存失败！该资料不存在！")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("15"));
    EXPECT_EQ(IdleMinutes, 5);
    for (const os::ContextMenuPlace place : os::ContextMenuPlaces)
        EXPECT_FALSE(fixture.menuFiles.Exists(place, ContextMenuKeyName()));
}

} // namespace
