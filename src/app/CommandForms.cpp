#include "app/CommandForms.h"

#include "base/Globals.h"
#include "login/CompanyInfoDialog.h"
#include "login/PasswordChangeDialog.h"
#include "login/SystemLogForm.h"
#include "mainwin/Commands.h"

using mainwin::RegisterCommandForm;

void RegisterCommandForms()
{
    RegisterCommandForm(
        QStringLiteral("B_S_ConCfg"),
        [](QWidget *owner) { return new TFrm_Clt_UserInfo(UserInfoFirstShow ? nullptr : owner); },
        [](QWidget *form) { return static_cast<TFrm_Clt_UserInfo *>(form)->SavedFlag == 1; });
    RegisterCommandForm(QStringLiteral("B_S_EditMyPWD"),
                        [](QWidget *owner) { return new TFrm_Clt_UserChangePWD(owner); });
    RegisterCommandForm(QStringLiteral("B_S_SysLog"),
                        [](QWidget *owner) { return new TFrm_Clt_SysLog(owner); });
}
