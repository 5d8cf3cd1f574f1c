/*
 * Moves the choice made in a category tree into its popup box, keeping the box's Tag and text in
 * step.
 */
#include "dictionaries/CategoryBox.h"

#include "common/CategoryTree.h"
#include "dictionaries/PopupEdit.h"

#include <QTreeWidget>

void PickCategoryIntoBox(TPopupEdit *box, const QTreeWidget *tree)
{
    if (const QTreeWidgetItem *node = tree->currentItem()) {
        const CategoryNode category = CategoryNodeOf(node);
        // Keys below 1, the root's included, count as no category.
        const bool none = category.key < 1;
        box->Tag = none ? 0 : category.key;
        box->SetText(none ? QString() : category.name);
    }
    box->ClosePopup();
}

void ClearCategoryBox(TPopupEdit *box)
{
    box->Tag = 0;
    box->SetText(QString());
    box->ClosePopup();
    box->FocusAtEnd();
}
