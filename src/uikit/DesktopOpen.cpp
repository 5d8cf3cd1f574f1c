/*
 * Hands a folder, manual or web address to the desktop's opener and, on failure, shows a message
 * ending in that target.
 */
#include "uikit/DesktopOpen.h"

#include "platform/ui/ShellOpen.h"
#include "uikit/Messages.h"

#include <QWidget>

namespace
{

void OpenOrTell(QWidget *parent, const QString &target, const QString &failure)
{
    // The callback holds its own copy of the text, so it does not depend on this call's arguments
    // still existing.
    ui::ShellOpen(target, parent, [parent, failure] { ShowInfoMessage(parent, failure); });
}

} // namespace

void OpenFolderForOperator(QWidget *parent, const QString &folder)
{
    OpenOrTell(parent, folder, QStringLiteral("无法打开文件夹：\r\n") + folder);
}

void OpenManualForOperator(QWidget *parent, const QString &manual)
{
    OpenOrTell(parent, manual, QStringLiteral("无法打开使用说明，请直接打开文件：\r\n") + manual);
}

void OpenWebAddressForOperator(QWidget *parent, const QString &address)
{
    OpenOrTell(parent, address, QStringLiteral("无法打开网址，请在浏览器中打开：\r\n") + address);
}
