#include "common/RightPrompts.h"

#include "common/RightCodes.h"
#include "uikit/Messages.h"

bool CheckRight(QWidget *parent, const QString &code)
{
    if (HasRight(code))
        return true;
    // Rights without a message of their own (the rights page of the staff editor) are refused silently.
    const QString refusal = RightRefusalText(code);
    if (!refusal.isEmpty())
        ShowInfoMessage(parent, refusal);
    return false;
}

bool CheckAdministrator(QWidget *parent)
{
    if (IsAdministrator())
        return true;
    ShowInfoMessage(parent, AdministratorRefusalText());
    return false;
}
