/*
 * Drives the category tree form and its editor as a user would, for product and customer
 * categories. Commands such as AddCategory open modal dialogs that block the caller, so a test
 * first queues the answers in a ModalScript and then runs the command. The tree loads
 * asynchronously and reports with TreeLoaded, which ManagedTree waits for before the tree is read.
 * Results are checked both in the tree widget and in the table behind it. DictionaryFixture comes
 * first in each test, before a form is made.
 */
#include "dictionaries/TreeEdit.h"
#include "dictionaries/TreeList.h"

#include <gtest/gtest.h>

#include "DictionaryFixture.h"
#include "ModalScript.h"
#include "QtPrinters.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

using testsupport::ModalScript;

// Names of the children of a node (of the top level for null), in order.
QStringList Names(const QTreeWidget &tree, const QTreeWidgetItem *parent = nullptr)
{
    const QTreeWidgetItem *node = parent != nullptr ? parent : tree.invisibleRootItem();
    QStringList names;
    for (int i = 0; i < node->childCount(); ++i)
        names << node->child(i)->text(0);
    return names;
}

QTreeWidgetItem *Find(QTreeWidget &tree, const QString &name)
{
    // Searches every level, not just the top one. If a name occurs twice the first match is taken,
    // so the tests keep names unique.
    const QList<QTreeWidgetItem *> found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

void Select(QTreeWidget &tree, const QString &name)
{
    // Clearing first means that an unknown name leaves nothing selected instead of the previous
    // node.
    tree.clearSelection();
    if (QTreeWidgetItem *item = Find(tree, name))
        item->setSelected(true);
}

// A step that fills the category editor and presses one of its buttons.
ModalScript::Step Editor(const QString &name, const QString &code, const char *button)
{
    // The step runs later, when the dialog is open and Editor has long returned, so it captures by
    // value. For the button only the pointer is copied, which is fine for the string literals
    // passed here.
    return [=](QWidget *widget) {
        auto *editor = qobject_cast<TFrm_Clt_TreeEdit1 *>(widget);
        ASSERT_NE(editor, nullptr);
        editor->Edit1->setText(name);
        editor->Edit2->setText(code);
        editor->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    };
}

// The manage-mode form over the product categories, loaded.
struct ManagedTree {
    ManagedTree()
    {
        form.Configure(0, QStringLiteral("aa_goodstype"), QStringLiteral("goodstypeid"),
                       QStringLiteral("产品分类"));
        Reload(true);
    }
    void Reload(bool show = false)
    {
        // The spy must exist before the load is started, or a quick TreeLoaded could be missed.
        // This is a void function of its own because ASSERT_TRUE cannot be used in a constructor.
        QSignalSpy loaded(&form, &TFrm_Clt_TreeList::TreeLoaded);
        if (show)
            form.show();
        else
            form.Reload();
        ASSERT_TRUE(loaded.wait(10000));
    }
    // Runs a command that opens modal dialogs answered by the script and waits for the reload it causes.
    void Run(ModalScript &script, const std::function<void()> &command, bool reloads = true)
    {
        // The command returns once its dialogs are closed. The wait then counts only a signal that
        // arrives after it begins, so it relies on the reload finishing in the event loop later.
        // Pass false for a command that causes no reload, or the wait runs into its ten seconds
        // and fails.
        QSignalSpy loaded(&form, &TFrm_Clt_TreeList::TreeLoaded);
        command();
        EXPECT_TRUE(script.Done());
        if (reloads) {
            EXPECT_TRUE(loaded.wait(10000));
        }
    }
    TFrm_Clt_TreeList form{nullptr};
};

TEST(CategoryTreeForm, GrowsRenamesAndPrunesTheTree)
{
    DictionaryFixture fixture;
    ManagedTree managed;
    TFrm_Clt_TreeList &form = managed.form;
    EXPECT_EQ(form.TreeView1->topLevelItemCount(), 0);

    {
        // Nothing selected: both add commands make top-level categories.
        ModalScript script;
        // The first save keeps the dialog open for the next name; the second closes it.
        script.Then([](QWidget *widget) {
            Editor(QStringLiteral("服装"), QString(), "BitBtn1")(widget);
            EXPECT_TRUE(widget->isVisible());
            Editor(QStringLiteral("鞋帽"), QString(), "BitBtn2")(widget);
        });
        managed.Run(script, [&] { form.AddCategory(false); });
    }
    EXPECT_EQ(Names(*form.TreeView1), (QStringList{QStringLiteral("服装"), QStringLiteral("鞋帽")}));
    {
        // The flag decides where the new category goes: true puts 男装 below the selected 服装, while
        // false puts 女装 beside the selected 男装, so both end up under 服装.
        Select(*form.TreeView1, QStringLiteral("服装"));
        ModalScript script;
        script.Then(Editor(QStringLiteral("男装"), QString(), "BitBtn2"));
        managed.Run(script, [&] { form.AddCategory(true); });
        Select(*form.TreeView1, QStringLiteral("男装"));
        script.Then(Editor(QStringLiteral("女装"), QString(), "BitBtn2"));
        managed.Run(script, [&] { form.AddCategory(false); });
    }
    QTreeWidgetItem *clothes = Find(*form.TreeView1, QStringLiteral("服装"));
    ASSERT_NE(clothes, nullptr);
    EXPECT_EQ(Names(*form.TreeView1, clothes), (QStringList{QStringLiteral("男装"), QStringLiteral("女装")}));
    // 服装 is the first top-level category, 01, and its second child adds 02 to that code.
    EXPECT_EQ(CategoryNodeOf(clothes->child(1)).levelCode, QStringLiteral("0102"));
    EXPECT_FALSE(clothes->isExpanded()); // manage mode shows the first level only

    {
        // 修改 fills the editor from the node and hides 保存新增.
        Select(*form.TreeView1, QStringLiteral("女装"));
        ModalScript script;
        script.Then([](QWidget *widget) {
            auto *editor = qobject_cast<TFrm_Clt_TreeEdit1 *>(widget);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->Edit1->text(), QStringLiteral("女装"));
            EXPECT_EQ(editor->Edit2->text(), QStringLiteral("0102"));
            EXPECT_TRUE(editor->BitBtn1->isHidden());
            editor->Edit1->setText(QStringLiteral("童装"));
            editor->BitBtn2->click();
        });
        managed.Run(script, [&] { form.EditCategory(); });
    }
    // The row is found by its unchanged number 0102. Its namecode now reads TZ, the initials of
    // the new name, so renaming has to refresh that column as well.
    EXPECT_EQ(testsupport::RowTexts(QStringLiteral("select name,namecode,levelcode from aa_goodstype where "
                                                   "tablecode='0102'")),
              QStringList{QStringLiteral("童装|TZ|0102")});

    {
        // The question comes first, then the refusal of a category with children.
        Select(*form.TreeView1, QStringLiteral("服装"));
        ModalScript script;
        script.ThenMessage(QMessageBox::Yes).ThenMessage(QMessageBox::Ok);
        managed.Run(
            script, [&] { form.DeleteCategory(); }, false);
        EXPECT_EQ(script.Messages(), (QStringList{QStringLiteral("是否确定删除数据？"),
                                                  QStringLiteral("该类别包含下级分类，请先删除下级分类！")}));
        // 男装 has no children, so the one Yes is enough and no refusal follows.
        Select(*form.TreeView1, QStringLiteral("男装"));
        script.ThenMessage(QMessageBox::Yes);
        managed.Run(
            script, [&] { form.DeleteCategory(); }, false);
    }
    // The deletes ran without waiting for a reload, so the node must have been taken out of the
    // tree directly.
    EXPECT_EQ(Names(*form.TreeView1, Find(*form.TreeView1, QStringLiteral("服装"))),
              QStringList{QStringLiteral("童装")});
    // 服装, 鞋帽 and 童装 are left; the refused delete removed nothing.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_goodstype")), 3);

    {
        ModalScript script;
        script.ThenMessage(QMessageBox::Yes);
        managed.Run(
            script, [&] { form.DeleteAllCategories(); }, false);
    }
    EXPECT_EQ(form.TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_goodstype")), 0);
}

TEST(CategoryTreeForm, EditorAsksBeforeDroppingChangesItCouldSave)
{
    DictionaryFixture fixture;
    TFrm_Clt_TreeEdit1 editor(nullptr);
    // The editor is used without the tree form here, so the test sets the mode, table and key
    // field itself, before showing it.
    editor.EditMode = 0;
    editor.TableName = QStringLiteral("aa_companytype");
    editor.KeyField = QStringLiteral("companytypeid");
    editor.show();

    // 保存新增 keeps the typed code, so the next name with it is refused.
    editor.Edit1->setText(QStringLiteral("批发"));
    editor.Edit2->setText(QStringLiteral("PF"));
    editor.BitBtn1->click();
    EXPECT_TRUE(editor.Saved);
    EXPECT_TRUE(editor.Edit1->text().isEmpty());
    EXPECT_EQ(editor.Edit2->text(), QStringLiteral("PF"));
    {
        ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        editor.Edit1->setText(QStringLiteral("零售"));
        editor.BitBtn1->click();
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("编号重复，请重新输入！")});
        // A name of blanks counts as empty. The code is still the taken PF, so the message also
        // shows that the name is checked before the code.
        editor.Edit1->setText(QStringLiteral("  "));
        script.ThenMessage(QMessageBox::Ok);
        editor.BitBtn1->click();
        EXPECT_EQ(script.Messages().value(1), QStringLiteral("名称不能为空！"));
    }
    {
        // Esc with a changed name asks; Cancel keeps the dialog open, No closes it unsaved.
        editor.Edit1->setText(QStringLiteral("零售"));
        ModalScript script;
        // The first reject meets Cancel and the second meets No. Each answer is queued just before
        // the call that needs it, because reject returns only after the question is answered.
        script.ThenMessage(QMessageBox::Cancel);
        editor.reject();
        EXPECT_TRUE(editor.isVisible());
        script.ThenMessage(QMessageBox::No);
        editor.reject();
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(script.Messages().value(0), QStringLiteral("当前数据已更改，是否保存？"));
    }
    // Only 批发 was stored: the duplicate code, the blank name and the change dropped with No added
    // no row.
    EXPECT_EQ(testsupport::CountRows(QStringLiteral("aa_companytype")), 1);

    // Without the right to save (a child under mode 1 needs 0100404), the change goes without a question.
    DictionaryFixture::LoginWithRights(QStringLiteral("0100402-0100403"));
    TFrm_Clt_TreeEdit1 child(nullptr);
    child.EditMode = 1;
    child.TableName = QStringLiteral("aa_companytype");
    child.KeyField = QStringLiteral("companytypeid");
    child.show();
    EXPECT_TRUE(child.BitBtn1->isEnabled());
    EXPECT_FALSE(child.BitBtn2->isEnabled());
    child.Edit1->setText(QStringLiteral("零售"));
    // An empty script: the assertion below holds only if closing raised no message.
    ModalScript none;
    child.reject();
    EXPECT_FALSE(child.isVisible());
    EXPECT_TRUE(none.Messages().isEmpty());
}

TEST(CategoryTreeForm, PickModeHangsTheTreeUnderAll)
{
    DictionaryFixture fixture;
    DictionaryFixture::Exec(
        QStringLiteral("insert into aa_companytype(companytypeid,name,parentid,tablecode,levelcode) values"
                       "(1,'批发',-1,'01','01'),(2,'华东',1,'0101','0101'),(3,'孤儿',99,'09','09')"));
    TFrm_Clt_TreeList form(nullptr);
    form.Configure(1, QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"),
                   QStringLiteral("客户分类"));
    // Configure alone decides which buttons a mode offers. isHidden is asked because isVisible
    // would be false for every button until the form is shown.
    EXPECT_TRUE(form.SpBtAdd1->isHidden());
    EXPECT_FALSE(form.SpeedButton1->isHidden());
    QSignalSpy loaded(&form, &TFrm_Clt_TreeList::TreeLoaded);
    form.show();
    ASSERT_TRUE(loaded.wait(10000));

    // 孤儿 names a parent, 99, that does not exist. It is kept on the top level beside 全部 instead of
    // being lost, while true top-level categories hang below 全部.
    EXPECT_EQ(Names(*form.TreeView1), (QStringList{QStringLiteral("全部"), QStringLiteral("孤儿")}));
    QTreeWidgetItem *all = form.TreeView1->topLevelItem(0);
    EXPECT_TRUE(all->isExpanded());
    EXPECT_EQ(Names(*form.TreeView1, all), QStringList{QStringLiteral("批发")});

    {
        // A double click anywhere in the tree picks, also below the last node.
        ModalScript script;
        script.ThenMessage(QMessageBox::Ok);
        QWidget *viewport = form.TreeView1->viewport();
        // Five pixels above the lower edge lies below the last node, so the double click hits no
        // category and the form has to ask for one.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 5));
        EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("请先选择类别！")});
        EXPECT_FALSE(form.Picked);
    }
    Select(*form.TreeView1, QStringLiteral("华东"));
    form.SpeedButton1->click();
    EXPECT_TRUE(form.Picked);
    EXPECT_FALSE(form.isVisible());
    // Picking only closes the form; the object lives on, and the caller reads the chosen node from
    // it afterwards.
    const CategoryNode picked = CategoryNodeOf(form.SelectedNode());
    EXPECT_EQ(picked.key, 2);
    EXPECT_EQ(picked.name, QStringLiteral("华东"));
}

TEST(CategoryTreeForm, RefusedRightsNameTheCommand)
{
    DictionaryFixture fixture;
    // This right is enough to load the tree, which ManagedTree waits for, but covers neither
    // adding nor deleting.
    DictionaryFixture::LoginWithRights(QStringLiteral("0100702"));
    ManagedTree managed;
    ModalScript script;
    script.ThenMessage(QMessageBox::Ok).ThenMessage(QMessageBox::Ok);
    // Called directly and not through Run, since a refused command causes no reload. The script
    // holds only two message answers, so an editor or a delete question would not fit it.
    managed.form.AddCategory(true);
    managed.form.DeleteAllCategories();
    EXPECT_EQ(
        script.Messages(),
        (QStringList{
            QStringLiteral("操作被阻止！\n原因：您没有此项权限！\n建议：请联系管理员在员工目录->员工资料->"
                           "产品分类中添加【新增】权限！"),
            QStringLiteral("操作被阻止！\n原因：您没有此项权限！\n建议：请联系管理员在员工目录->员工资料->"
                           "产品分类中添加【删除】权限！")}));
}

} // namespace
