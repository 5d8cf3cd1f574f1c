/*
 * Drives the system dictionary list and its item editor as a user would and compares the screen
 * with the database. The editor and the messages are modal, so a test queues its answers in a
 * ModalScript first and then calls the list's click handler, which returns after the editor has
 * closed. Loads and deletes run in workers: a test waits for RowsLoaded, RowsDeleted or idle
 * workers before it looks at rows. DictionaryList holds the list under test and is built after the
 * fixture, so it loads from the fixture's database and is destroyed before it.
 */
#include "common/FailedRowsDialog.h"
#include "dictionaries/BaseEdit.h"
#include "dictionaries/BaseList.h"
#include "dictionaries/DictionaryKinds.h"
#include "platform/ui/GridView.h"

#include <gtest/gtest.h>

#include "DictionaryFixture.h"
#include "ModalScript.h"
#include "QtPrinters.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <optional>

namespace
{

using testsupport::ModalScript;

// Presses the button once the script's step has returned: a message the press shows is then the
// script's next dialog.
void Press(QAbstractButton *button)
{
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// An empty optional leaves the control as the editor loaded it, which differs from setting an
// empty text or an unticked box.
struct ItemInput {
    std::optional<QString> name;
    std::optional<bool> isDefault;
    std::optional<bool> stopped;
};

// A step that waits for the item editor's load, fills what is given and presses the button.
ModalScript::Step FillItem(ItemInput input, const char *button,
                           std::function<void(TFrm_AA_BaseEdit1 *)> check = {})
{
    // The lambda copies its arguments because it runs long after FillItem has returned. Whatever a
    // check captures by reference must live until the dialog has been handled.
    return [=](QWidget *widget) {
        auto *editor = qobject_cast<TFrm_AA_BaseEdit1 *>(widget);
        ASSERT_NE(editor, nullptr) << widget->metaObject()->className();
        // Filling the fields while the load still runs could let its result overwrite them.
        ASSERT_TRUE(WaitForIdleWorkers());
        // Runs before the fields are filled, so a check sees the editor as it was loaded.
        if (check)
            check(editor);
        if (input.name)
            editor->Edit1->setText(*input.name);
        if (input.isDefault)
            editor->CheckBox2->setChecked(*input.isDefault);
        if (input.stopped)
            editor->CheckBox1->setChecked(*input.stopped);
        // The button is found by its object name, such as BitBtn1 or BitBtn2.
        Press(editor->findChild<QPushButton *>(QString::fromLatin1(button)));
    };
}

// Saves the name with 保存新增, which leaves the editor open with empty fields, and cancels it.
void SaveNewThenCancel(TFrm_AA_BaseEdit1 *editor, const QString &name)
{
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitForIdleWorkers());
    editor->Edit1->setText(name);
    editor->Edit2->clear(); // initials of an earlier name stay until cleared
    // Clicked directly, not through Press: a successful save shows no message, and the lines below
    // need it to have started. Closing goes through Press, so the dialog ends after the script's
    // step has returned.
    editor->BitBtn1->click();
    ASSERT_TRUE(WaitForIdleWorkers());
    // Emptied fields tell that the save succeeded, since a refusal keeps the input.
    EXPECT_TRUE(editor->Edit1->text().isEmpty());
    EXPECT_TRUE(editor->isVisible());
    Press(editor->BitBtn3);
}

// The system dictionary, shown and loaded with its first kind.
struct DictionaryList {
    DictionaryList()
    {
        // The spy has to exist before show() starts the load. EXPECT is used because ASSERT
        // returns from its function, which a constructor does not allow.
        QSignalSpy loaded(&list, &TFrm_AA_BaseList::RowsLoaded);
        list.show();
        EXPECT_TRUE(loaded.wait(10000));
    }
    // The index is the kind's position in DictionaryKinds(), which the top level of the tree
    // follows.
    void ChooseKind(int index)
    {
        QSignalSpy loaded(&list, &TFrm_AA_BaseList::RowsLoaded);
        list.TreeView1->setCurrentItem(list.TreeView1->topLevelItem(index));
        // Setting the current item from code sends no click, so the handler is called by hand.
        list.TreeView1Click();
        ASSERT_TRUE(loaded.wait(10000));
    }
    // Gives the row as displayed, or -1 when no row has exactly this name. Rows move after loads,
    // edits and deletes, so a result should not be kept across them.
    int RowOf(const QString &name) const
    {
        for (int row = 0; row < list.cxGDBTV_M->RowCount(); ++row)
            if (list.cxGDBTV_M->Value(row, QStringLiteral("name")).toString() == name)
                return row;
        return -1;
    }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < list.cxGDBTV_M->RowCount(); ++row)
            names << list.cxGDBTV_M->Value(row, QStringLiteral("name")).toString();
        return names;
    }
    // Editing works on the focused row, so this comes before SpBtEditClick. A missing name fails
    // the test here instead of opening the wrong item.
    void Focus(const QString &name)
    {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        list.cxGDBTV_M->selectRow(row);
    }
    // Deleting works on the selected rows. The old selection is cleared first, as a load leaves
    // the first row selected. All names must be in the list, because the -1 of RowOf would be
    // passed on.
    void SelectOnly(const QStringList &names)
    {
        list.cxGDBTV_M->clearSelection();
        for (const QString &name : names)
            list.cxGDBTV_M->SetRowSelected(RowOf(name), true);
    }
    // Held by value without a parent widget, so it goes away together with this struct.
    TFrm_AA_BaseList list{nullptr};
};

QStringList ItemRow(const QString &table, const QString &name)
{
    // Adding 0 makes the flags read as plain numbers, so a row looks like CSX|0|0: initials,
    // default, stopped. Apostrophes are doubled because one test saves a name that holds one.
    return testsupport::RowTexts(
        QStringLiteral("select namecode,defaultflag+0,useflag+0 from %1 where name='%2'")
            .arg(table, QString(name).replace(u'\'', QStringLiteral("''"))));
}

TEST(SystemDictionary, EveryKindAddsChangesFlagsAndDeletes)
{
    DictionaryFixture fixture;
    DictionaryList dictionary;
    TFrm_AA_BaseList &list = dictionary.list;
    const auto &kinds = DictionaryKinds();
    // Every kind runs through the same cycle of add, edit and delete, so a wrong table or field in
    // one entry of DictionaryKinds() shows up under its caption in the trace.
    for (int index = 0; index < int(kinds.size()); ++index) {
        const DictionaryKind &kind = kinds[size_t(index)];
        SCOPED_TRACE(kind.caption.toStdString());
        dictionary.ChooseKind(index);
        EXPECT_EQ(list.TableName, kind.table);
        EXPECT_EQ(list.KindName, kind.kindName);
        const int rows = list.cxGDBTV_M->RowCount();
        // The list shows stopped items too, so its row count equals that of the whole table.
        EXPECT_EQ(rows, testsupport::CountRows(kind.table));

        ModalScript script;
        // Queued before the click handler, which does not return until the editor has closed.
        script.Then(
            FillItem({QStringLiteral("  测试项 "), {}, {}}, "BitBtn2", [&](TFrm_AA_BaseEdit1 *editor) {
                EXPECT_EQ(editor->windowTitle(), kind.kindName);
                EXPECT_EQ(editor->Label4->text(), kind.kindName + QStringLiteral("："));
            }));
        list.SpBtAddClick();
        // Saved trimmed, with its initials, and shown at once without a reload.
        EXPECT_EQ(ItemRow(kind.table, QStringLiteral("测试项")), QStringList{QStringLiteral("CSX|0|0")});
        EXPECT_EQ(list.cxGDBTV_M->RowCount(), rows + 1);

        dictionary.Focus(QStringLiteral("测试项"));
        // The name stays untouched and both flags are set, so the initials remain CSX and the row
        // ends in 1|1.
        script.Then(FillItem({{}, true, true}, "BitBtn2"));
        list.SpBtEditClick();
        EXPECT_EQ(ItemRow(kind.table, QStringLiteral("测试项")), QStringList{QStringLiteral("CSX|1|1")});
        // Looked up again after the edit instead of relying on the row's earlier position.
        const int row = dictionary.RowOf(QStringLiteral("测试项"));
        EXPECT_TRUE(list.cxGDBTV_M->Value(row, QStringLiteral("defaultflag")).toBool());
        EXPECT_EQ(list.cxGDBTV_M->RowCount(), rows + 1); // changed in place

        dictionary.SelectOnly({QStringLiteral("测试项")});
        // The delete ends in a worker after the handler has returned. The spy is created first so
        // that the signal cannot be missed.
        QSignalSpy deleted(&list, &TFrm_AA_BaseList::RowsDeleted);
        script.ThenMessage(QMessageBox::Yes);
        list.SpBtDeleteClick();
        ASSERT_TRUE(deleted.wait(10000));
        EXPECT_EQ(testsupport::CountRows(kind.table, QStringLiteral("name='测试项'")), 0);
        EXPECT_EQ(dictionary.RowOf(QStringLiteral("测试项")), -1);
        // Confirms that both editors and the question really appeared; an unused step would
        // otherwise go unnoticed.
        EXPECT_TRUE(script.Done());
    }
}

TEST(SystemDictionary, ItemsShowDefaultsLastAndStoppedFirst)
{
    DictionaryFixture fixture;
    // The flags are set before the list is built, because it loads while being constructed. The
    // stopped key 2 then leads the list and the default key 1 closes it.
    DictionaryFixture::Exec(QStringLiteral("update aa_texture set defaultflag=1 where textureid=1;"
                                           "update aa_texture set useflag=1 where textureid=2"));
    DictionaryList dictionary;
    EXPECT_EQ(dictionary.Names(),
              (QStringList{QStringLiteral("涤纶"), QStringLiteral("纸质"), QStringLiteral("玻璃"),
                           QStringLiteral("实木"), QStringLiteral("不锈钢"), QStringLiteral("塑料"),
                           QStringLiteral("纯棉")}));
    // After a load the first row is focused and selected.
    EXPECT_EQ(dictionary.list.cxGDBTV_M->SelectedDisplayRows(), std::vector<int>{0});
}

TEST(SystemDictionary, EditorRefusesBlankAndDuplicateNames)
{
    DictionaryFixture fixture;
    DictionaryList dictionary;
    TFrm_AA_BaseList &list = dictionary.list;

    // One editor serves all five steps. Each refusal shows a message and returns to the same open
    // dialog, so editor steps and message steps alternate. The blanks of the first input are
    // trimmed to nothing and count as empty.
    ModalScript script;
    script.Then(FillItem({QStringLiteral("   "), {}, {}}, "BitBtn1"))
        .ThenMessage(QMessageBox::Ok)
        .Then(FillItem({QStringLiteral("纯棉"), {}, {}}, "BitBtn1"))
        .ThenMessage(QMessageBox::Ok)
        .Then([](QWidget *widget) {
            auto *editor = qobject_cast<TFrm_AA_BaseEdit1 *>(widget);
            EXPECT_EQ(editor->Edit1->text(), QStringLiteral("纯棉")); // the input stays after a refusal
            SaveNewThenCancel(editor, QStringLiteral("棉'布"));
        });
    // After each message the editor is the next dialog of the script again.
    list.SpBtAddClick();
    EXPECT_EQ(script.Messages(),
              (QStringList{QStringLiteral("材质不能为空，请重新输入！"), QStringLiteral("材质重复！")}));
    // The apostrophe passes into the initials unchanged and is stored as part of the name.
    EXPECT_EQ(ItemRow(QStringLiteral("aa_texture"), QStringLiteral("棉'布")),
              QStringList{QStringLiteral("M'B|0|0")});
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_texture"), QStringLiteral("name='纯棉'")), 1);

    // Renaming onto another item is refused; 保存新增 in a changing dialog adds and leaves the item alone.
    dictionary.Focus(QStringLiteral("涤纶"));
    script.Then(FillItem({QStringLiteral("纯棉"), {}, {}}, "BitBtn2"))
        .ThenMessage(QMessageBox::Ok)
        .Then([](QWidget *widget) {
            SaveNewThenCancel(qobject_cast<TFrm_AA_BaseEdit1 *>(widget), QStringLiteral("涤纶二"));
        });
    list.SpBtEditClick();
    // The script keeps the messages of the first part, so the third one is at index 2.
    EXPECT_EQ(script.Messages().value(2), QStringLiteral("保存失败！名称重复！"));
    // Two rows mean that 涤纶 kept its name and 涤纶二 was added beside it.
    EXPECT_EQ(
        testsupport::CountRows(QStringLiteral("aa_texture"), QStringLiteral("name in ('涤纶','涤纶二')")), 2);
    EXPECT_GE(dictionary.RowOf(QStringLiteral("涤纶二")), 0);
}

TEST(SystemDictionary, EditorButtonsFollowTheRights)
{
    DictionaryFixture fixture;
    // Replaces the administrator's login before the list is built. This user may add items but not
    // change them.
    DictionaryFixture::LoginWithRights(QStringLiteral("0100102-0100103"));
    DictionaryList dictionary;
    ModalScript script;
    script.Then([](QWidget *widget) {
        auto *editor = qobject_cast<TFrm_AA_BaseEdit1 *>(widget);
        ASSERT_TRUE(WaitForIdleWorkers());
        EXPECT_TRUE(editor->BitBtn1->isEnabled());
        // Even in an adding dialog BitBtn2 stays disabled without the right to change, while
        // BitBtn1 can be used.
        EXPECT_FALSE(editor->BitBtn2->isEnabled());
        Press(editor->BitBtn3);
    });
    dictionary.list.SpBtAddClick();
    script.ThenMessage(QMessageBox::Ok);
    // Refused before any editor opens, so the script expects just a message.
    dictionary.list.SpBtEditClick();
    EXPECT_EQ(script.Messages(),
              QStringList{QStringLiteral(
                  "操作被阻止！\n原因：您没有此项权限！\n建议：请联系管理员在基础数据->员工资料->"
                  "系统字典中添加【修改】权限！")});
}

TEST(SystemDictionary, EditorTakesLongerTextsForTheReceiptKinds)
{
    DictionaryFixture fixture;
    // All three editors work on aa_texture and differ only in the caption, which shows that the
    // caption decides the length: 255 for the two receipt kinds, 50 otherwise.
    const std::pair<const char *, int> kinds[] = {{"收据备注", 255}, {"收据说明", 255}, {"材质列表", 50}};
    for (const auto &[caption, longest] : kinds) {
        // Built without the list, so the test fills in the fields that describe the kind, and does
        // so before show().
        TFrm_AA_BaseEdit1 editor(nullptr);
        editor.KindCaption = QString::fromUtf8(caption);
        editor.KindName = QStringLiteral("材质");
        editor.TableName = QStringLiteral("aa_texture");
        editor.NameField = QStringLiteral("name");
        editor.KeyField = QStringLiteral("textureid");
        editor.show();
        ASSERT_TRUE(WaitForIdleWorkers());
        EXPECT_EQ(editor.Edit1->maxLength(), longest) << caption;
        EXPECT_EQ(editor.Edit2->maxLength(), longest) << caption;
    }
}

TEST(SystemDictionary, DeleteListsTheRowsThatFailed)
{
    DictionaryFixture fixture;
    // A row the database refuses to delete.
    DictionaryFixture::Exec(QStringLiteral("create trigger keep_plastic before delete on aa_texture when "
                                           "old.name='塑料' begin select raise(abort, 'kept'); end"));
    DictionaryList dictionary;
    TFrm_AA_BaseList &list = dictionary.list;

    // Nothing ticked: the question comes, and then nothing is deleted and no dialog shows.
    ModalScript script;
    // Needed because the first row is selected after a load and would be deleted.
    list.cxGDBTV_M->clearSelection();
    script.ThenMessage(QMessageBox::Yes);
    QSignalSpy deleted(&list, &TFrm_AA_BaseList::RowsDeleted);
    list.SpBtDeleteClick();
    // RowsDeleted comes even when nothing was selected, so code waiting for it does not hang.
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("是否确定删除？")});
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_texture")), 7);

    dictionary.SelectOnly(
        {QStringLiteral("实木"), QStringLiteral("不锈钢"), QStringLiteral("塑料"), QStringLiteral("涤纶")});
    // Read before the delete, since rows above this one disappear. The message counts from 1 and
    // the grid from 0, hence the added 1.
    const int plasticNumber = dictionary.RowOf(QStringLiteral("塑料")) + 1;
    QString failures;
    // The question comes first; the dialog with the failed rows follows once the worker has tried
    // every selected row. Its text is copied out because the dialog is closed in the same step.
    script.ThenMessage(QMessageBox::Yes).Then([&failures](QWidget *widget) {
        auto *dialog = qobject_cast<TFrm_Clt_ShowBillInfo *>(widget);
        ASSERT_NE(dialog, nullptr);
        failures = dialog->Memo1->toPlainText();
        Press(dialog->BitBtn3);
    });
    list.SpBtDeleteClick();
    ASSERT_TRUE(deleted.wait(10000));
    EXPECT_EQ(failures.trimmed(), QStringLiteral("序号%1：删除失败！").arg(plasticNumber));
    EXPECT_EQ(dictionary.Names(), (QStringList{QStringLiteral("纸质"), QStringLiteral("玻璃"),
                                               QStringLiteral("塑料"), QStringLiteral("纯棉")}));
    // The failed row remains selected, so the user sees which one it was.
    EXPECT_EQ(list.cxGDBTV_M->SelectedDisplayRows(),
              std::vector<int>{dictionary.RowOf(QStringLiteral("塑料"))});
    // Seven rows less the three that could be deleted: one failure does not undo the others.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_texture")), 4);
}

} // namespace
