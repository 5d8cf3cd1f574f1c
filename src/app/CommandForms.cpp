/*
 * Ties the main window's command names to the code that answers them. Each registration pairs a
 * name with a function that builds the form for a given owner, so registering creates no form
 * itself. Two of them add a test of the form's own saved flag, and one command runs a function
 * instead of opening a form. Editors that add missing entries from a lookup are registered along
 * the way. main calls this once, after the login steps and before it creates the main window.
 */
#include "app/CommandForms.h"

#include "backup/BackupLogDialog.h"
#include "backup/BackupSettingsDialog.h"
#include "backup/ManualBackupCommand.h"
#include "backup/RestoreDialog.h"
#include "base/Globals.h"
#include "customers/CompanyEdit.h"
#include "customers/CompanyList.h"
#include "dictionaries/BaseList.h"
#include "dictionaries/LookupEditors.h"
#include "dictionaries/TreeList.h"
#include "import/ImportWizard.h"
#include "login/CompanyInfoDialog.h"
#include "login/PasswordChangeDialog.h"
#include "login/SystemLogForm.h"
#include "mainwin/Commands.h"
#include "printing/forms/GoodsLabelPrinting.h"
#include "printing/forms/PrintStyleListForm.h"
#include "products/GoodsEditForm.h"
#include "products/GoodsListForm.h"
#include "settings/SettingsCommands.h"
#include "staff/DepartmentList.h"
#include "staff/StaffList.h"
#include "staff/StaffLookupEditors.h"

#include <QMenu>
#include <QToolButton>

#include <algorithm>

using mainwin::RegisterCommandAction;
using mainwin::RegisterCommandForm;

namespace
{

// The product list's print button: the style menu under the button, then the selected products' labels;
// each recorded output raises the shown print counts as it raised the stored ones.
void ConnectGoodsListPrinting(TFrm_AA_GoodsList *list)
{
    // The list is also the connection's context object, so the connection ends with it and the
    // captured pointer is not used by this slot afterwards.
    QObject::connect(list, &TFrm_AA_GoodsList::PrintRequested, list, [list] {
        // Captures the pointer by value, because popup returns at once and a style is picked after
        // this slot has ended. The selection is therefore read at the pick, not when the menu
        // opens.
        const auto chosen = [list](int styleId) {
            printing::GoodsLabelPrintRequest request;
            request.goodsIds = list->SelectedGoodsIds();
            std::reverse(request.goodsIds.begin(), request.goodsIds.end()); // the last selected first
            request.styleId = styleId;
            // Copied before the request is moved away on the next line; the result callback needs
            // the same products to raise their counts.
            const std::vector<int> ids = request.goodsIds;
            printing::PrintSelectedGoods(list, std::move(request),
                                         [list, ids](const printing::GoodsLabelPrintResult &result) {
                                             list->CountPrintedGoods(ids, result.recordedOutputs);
                                         });
        };
        // The menu opens only if the fill reports success. Its corner is the point (0, height) of
        // the button in screen coordinates, so it hangs from the button's lower left edge.
        if (printing::FillPrintStyleMenu(list, list->PM_Print, chosen))
            list->PM_Print->popup(list->SpeedButton19->mapToGlobal(QPoint(0, list->SpeedButton19->height())));
    });
}

} // namespace

void RegisterCommandForms()
{
    // The first-show flag is read when the form is built, not at registration: while it is set,
    // the form gets no owner. The cast in the test holds only as long as the builder beside it
    // makes that same class, so the two change together.
    RegisterCommandForm(
        QStringLiteral("B_S_ConCfg"),
        [](QWidget *owner) { return new TFrm_Clt_UserInfo(UserInfoFirstShow ? nullptr : owner); },
        [](QWidget *form) { return static_cast<TFrm_Clt_UserInfo *>(form)->SavedFlag == 1; });
    RegisterCommandForm(QStringLiteral("B_S_EditMyPWD"),
                        [](QWidget *owner) { return new TFrm_Clt_UserChangePWD(owner); });
    RegisterCommandForm(QStringLiteral("B_S_SysLog"),
                        [](QWidget *owner) { return new TFrm_Clt_SysLog(owner); });

    RegisterCommandForm(QStringLiteral("B_B_GoodsList"), [](QWidget *owner) {
        auto *list = new TFrm_AA_GoodsList(owner);
        // Connected before the list is handed over, so that its print button works from the first
        // showing.
        ConnectGoodsListPrinting(list);
        return list;
    });
    // A product lookup adds a missing product through the product editor.
    RegisterLookupEditor(QStringLiteral("aa_goods"), QStringLiteral("0100803"),
                         [](QWidget *owner, ui::GridView *view, const QString &initialName) -> QDialog * {
                             // The editor gets its mode, the grid it was called for and the name
                             // to start with through these fields, so they are set before the
                             // dialog is returned to the lookup.
                             auto *editor = new TFrm_AA_GoodsEdit1(owner);
                             editor->EditMode = 0;
                             editor->TargetGridView = view;
                             editor->PresetName = initialName;
                             return editor;
                         });

    RegisterCommandForm(QStringLiteral("B_B_BaseList"),
                        [](QWidget *owner) { return new TFrm_AA_BaseList(owner); });
    RegisterCommandForm(QStringLiteral("B_B_CustomerType"), [](QWidget *owner) {
        // One tree form serves both the customer and the product types. Configure gives it the
        // table, the key column and the Chinese text for the kind, and has to run before the form
        // is returned.
        auto *tree = new TFrm_Clt_TreeList(owner);
        tree->Configure(0, QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"),
                        QStringLiteral("客户分类"));
        return tree;
    });
    RegisterCommandForm(QStringLiteral("B_B_CustomerList"),
                        [](QWidget *owner) { return new TFrm_AA_CompanyList(owner); });
    RegisterCustomerLookupEditor();
    RegisterCommandForm(QStringLiteral("B_B_GoodsType"), [](QWidget *owner) {
        auto *tree = new TFrm_Clt_TreeList(owner);
        tree->Configure(0, QStringLiteral("aa_goodstype"), QStringLiteral("goodstypeid"),
                        QStringLiteral("产品分类"));
        return tree;
    });
    // Both imports share one wizard; the kind passed here is all that sets the product command
    // apart from the customer one.
    RegisterCommandForm(QStringLiteral("B_B_Input_GoodsInfo"),
                        [](QWidget *owner) { return MakeImportWizard(owner, ImportKind::Products); });
    RegisterCommandForm(QStringLiteral("B_B_CustomerInput"),
                        [](QWidget *owner) { return MakeImportWizard(owner, ImportKind::Customers); });

    RegisterSettingsCommandForms();
    RegisterCommandForm(QStringLiteral("B_T_Dypz"),
                        [](QWidget *owner) { return new TFrm_PR_PrintCfgList(owner); });

    RegisterCommandForm(QStringLiteral("B_B_DepartmentList"),
                        [](QWidget *owner) { return new TFrm_Clt_DepartmentList(owner); });
    RegisterCommandForm(QStringLiteral("B_B_StaffList"),
                        [](QWidget *owner) { return new TFrm_Clt_StaffList(owner); });
    RegisterStaffLookupEditors();
    // Any non-zero ConfigSaved passes this test, whereas the company form above passes only with a
    // SavedFlag of exactly 1.
    RegisterCommandForm(
        QStringLiteral("B_T_Bfpz"), [](QWidget *owner) { return new TFrm_Clt_BakCfg(owner); },
        [](QWidget *form) { return static_cast<TFrm_Clt_BakCfg *>(form)->ConfigSaved != 0; });
    // An action has no form to build or test: it gets the main window and runs the backup
    // directly.
    RegisterCommandAction(QStringLiteral("B_T_Sdbf"), [](QWidget *mainWindow) { ManualBackup(mainWindow); });
    RegisterCommandForm(QStringLiteral("B_T_Bfrz"),
                        [](QWidget *owner) { return new TFrm_Clt_BakLog(owner); });
    RegisterCommandForm(QStringLiteral("B_T_Hfsj"),
                        [](QWidget *owner) { return new TFrm_Clt_RestoreFile(owner); });
}
