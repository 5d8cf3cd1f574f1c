#pragma once
// The parts this subsystem's forms are made of: command buttons, dialog buttons, the right-click menu of
// a view, the frame of the small edit dialogs and the layout of the list dialogs. UI thread only.

#include <QDate>
#include <QStyle>

#include <initializer_list>

class QAbstractItemView;
class QAction;
class QDateEdit;
class QDialog;
class QFrame;
class QMenu;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// A button of a form's command bar: caption beside a standard icon, `width` × 36; Enter presses it while
// it has the focus.
QToolButton *MakeCommandButton(QWidget *parent, const char *name, const char *caption, int width,
                               QStyle::StandardPixmap icon);

// A date box of an edit dialog that may hold no date: "yyyy-MM-dd" with a calendar drop-down, blank while
// it holds none (1900-01-01, its minimum, stands for no date). Tab leaves it at once, as it leaves the
// other fields, instead of stepping through year, month and day.
QDateEdit *MakeOptionalDateEdit(QWidget *parent, const QString &name);
QDate OptionalDate(const QDateEdit *edit); // invalid when the box holds no date
void SetOptionalDate(QDateEdit *edit, const QDate &date);

// When a name field is left: empty initials (blanks are none) take the pinyin initials of the name.
void FillEmptyInitials(const QLineEdit *name, QLineEdit *initials);

// A button of an edit dialog, 90 × 36; Enter presses it while it has the focus, and only then.
QPushButton *MakeDialogButton(QWidget *parent, const char *name, const char *caption);

// The right-click menu "AutoResfreshPop1" of the view, owned by `owner`.
QMenu *MakeViewMenu(QWidget *owner, QAbstractItemView *view);
QAction *AddMenuCommand(QMenu *menu, const char *name, const char *caption);
// The menu's refresh command "N6", also on F5 anywhere inside `form`.
QAction *AddRefreshCommand(QWidget *form, QMenu *menu);

// A fixed-size edit dialog: the panel "Panel1" on the left, whose layout `fields` the dialog fills, and
// the buttons stacked on the right.
struct EditDialogFrame {
    QFrame *panel;
    QVBoxLayout *fields;
};
EditDialogFrame LayOutEditDialog(QDialog *dialog, int width, int height,
                                 std::initializer_list<QPushButton *> buttons);

// A list dialog: the command bar on top (60 high), the body below it.
void LayOutListDialog(QDialog *dialog, QWidget *commandBar, QWidget *body);
