#pragma once
// Every command of the main window (ribbon, application menu "系统"), with the check it makes before it
// runs and the form it opens. Later subsystems make a command open their form by registering a factory
// under the command's id, one line each (see RegisterCommandForm). A command whose form is not registered
// yet is still shown and checked, and tells the operator that the function is not available yet.

#include "common/RightCodes.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace mainwin
{

enum class RightCheck {
    None,         // any logged-in operator
    Code,         // the right code (administrators pass)
    Administrator // administrators only
};

enum class CommandKind {
    Tab,     // a list form shown as a tab of the main window, one per caption
    Modal,   // a dialog shown modally and freed when it returns
    Action,  // something registered that is not a form (for example the manual backup)
    Built_in // handled by the main window itself (window, tool, help and exit commands)
};

// What the main window does after a modal dialog has returned.
enum class AfterClose {
    Nothing,
    LoadDefaultNames,     // reload the dictionary defaults, always
    ReloadBackupIfSaved,  // reload the backup settings when the dialog saved
    ReloadSettingsIfSaved // re-run the settings worker when the dialog saved
};

struct CommandEntry {
    QString id;       // object name of the ribbon or menu item: "B_B_GoodsList"
    QString caption;  // "产品目录"; also the tab caption of a Tab command
    QString menuPath; // where it sits: "基础数据/产品目录", "系统/系统设置"
    RightCheck check = RightCheck::None;
    QString rightCode; // with RightCheck::Code
    CommandKind kind = CommandKind::Built_in;
    QString formClass; // the form it opens, for the record ("TFrm_AA_GoodsList")
    bool idleLockOffWhileOpen = false;
    AfterClose after = AfterClose::Nothing;
};

// All commands in ribbon order, then the application menu.
const std::vector<CommandEntry> &CommandTable();
// The command with the id; null when there is none.
const CommandEntry *FindCommand(const QString &id);

// Whether the session may run the command.
bool CommandAllowed(const RightsSession &session, const CommandEntry &command);
// The message of a refused command (caption "提示").
QString CommandRefusalText(const CommandEntry &command);
// The message of a command whose form is not there yet.
QString NotAvailableText(const CommandEntry &command);

// ---- Registration of forms ------------------------------------------------------------------------

// Makes the form, owned by (or shown over) `owner`. A Tab form is a QWidget child form; a Modal form a
// QDialog. The factory sets whatever the command hands to the form (import kind, tree table ...).
using FormFactory = std::function<QWidget *(QWidget *owner)>;
// Whether the dialog completed a save (read after it returned, before it is freed).
using SavedFlag = std::function<bool(QWidget *form)>;
// A command that opens no form.
using CommandAction = std::function<void(QWidget *mainWindow)>;

struct CommandRegistration {
    FormFactory create;
    SavedFlag saved;
    CommandAction action;
};

// One line per command, usually at program start (app/):
//   mainwin::RegisterCommandForm("B_B_GoodsList", [](QWidget *owner) { return new TFrm_AA_GoodsList(owner);
//   });
// A later registration replaces an earlier one. UI thread only.
void RegisterCommandForm(const QString &commandId, FormFactory create, SavedFlag saved = {});
void RegisterCommandAction(const QString &commandId, CommandAction action);
// Null when nothing is registered for the command.
const CommandRegistration *FindRegistration(const QString &commandId);
// Forgets every registration (tests).
void ClearRegistrations();

} // namespace mainwin
