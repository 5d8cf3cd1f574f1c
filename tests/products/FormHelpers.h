#pragma once
// Opening the product list and the editor in tests.

#include "dictionaries/PopupEdit.h"
#include "platform/ui/GridView.h"
#include "products/GoodsEditForm.h"
#include "products/GoodsListForm.h"

#include "ModalScript.h"
#include "ProductFixture.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

// A shown product list whose first page has loaded.
struct ShownList {
    ShownList()
    {
        QSignalSpy loaded(&list, &TListForm::PageLoaded);
        list.resize(1200, 700);
        list.show();
        ok = loaded.wait(15000) &&
             QTest::qWaitFor([this] { return list.TreeView1->topLevelItemCount() > 0; }, 30000);
    }
    bool Load(void (TFrm_AA_GoodsList::*command)())
    {
        QSignalSpy loaded(&list, &TListForm::PageLoaded);
        (list.*command)();
        return loaded.wait(15000);
    }
    QStringList Codes() const
    {
        QStringList codes;
        for (int row = 0; row < list.cxGDBTV_M->RowCount(); ++row)
            codes << list.cxGDBTV_M->Value(row, QStringLiteral("tablecode")).toString();
        return codes;
    }
    QTreeWidgetItem *Node(const QString &name) const
    {
        const auto found = list.TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    TFrm_AA_GoodsList list;
    bool ok = false;
};

// Runs `inside` with the editor a command opens, once it has loaded its record.
inline testsupport::ModalScript::Step WithEditor(std::function<void(TFrm_AA_GoodsEdit1 *)> inside)
{
    return [inside](QWidget *widget) {
        auto *editor = qobject_cast<TFrm_AA_GoodsEdit1 *>(widget);
        ASSERT_NE(editor, nullptr) << widget->metaObject()->className();
        // Its load, tree and captions workers have ended (the record may have shown before this step).
        if (!WaitForIdleWorkers()) {
            ADD_FAILURE() << "the editor's record did not load";
            editor->reject();
            return;
        }
        inside(editor);
    };
}

// Shows the editor in `editMode` (1: the current product of `target`) and waits until its record has loaded.
inline bool ShowLoadedEditor(TFrm_AA_GoodsEdit1 &editor, int editMode, ui::GridView *target = nullptr)
{
    editor.EditMode = editMode;
    editor.TargetGridView = target;
    QSignalSpy loaded(&editor, &TFrm_AA_GoodsEdit1::RecordShown);
    editor.show();
    return loaded.wait(10000);
}

// Clicks a save button of the editor and waits until the save has ended.
inline void SaveWith(TFrm_AA_GoodsEdit1 *editor, QPushButton *button)
{
    QPointer<TFrm_AA_GoodsEdit1> guard(editor);
    QSignalSpy ended(editor, &TFrm_AA_GoodsEdit1::SaveEnded);
    button->click();
    if (guard)
        ended.wait(10000);
}
