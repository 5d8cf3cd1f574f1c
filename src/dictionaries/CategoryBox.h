#pragma once
// A category box of an edit form: a popup box whose drop-down is a category tree and whose Tag holds the
// picked category's key (0: none). UI thread only.

class QTreeWidget;
class TPopupEdit;

// Takes the tree's current node into the box (the root "全部" clears it; no current node leaves the box
// as it is) and closes the drop-down.
void PickCategoryIntoBox(TPopupEdit *box, const QTreeWidget *tree);

// Clears the box, closes its drop-down and leaves the caret in the box.
void ClearCategoryBox(TPopupEdit *box);
