/*
 * Resets both first-show flags before the login dialog opens, and runs the company prompt only
 * after a successful login.
 */
#include "login/StartupLogin.h"

#include "base/Globals.h"
#include "login/CompanyInfo.h"
#include "login/CompanyInfoDialog.h"
#include "login/LoginDialog.h"

bool RunStartupLoginSteps()
{
    LoginFirstShow = true;
    UserInfoFirstShow = true;
    if (!RunLoginDialog(LoginModeStartup))
        return false;
    RunStartupCompanyPrompt(LoadStartupCompanyName());
    return true;
}
