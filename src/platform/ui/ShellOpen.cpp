#include "platform/ui/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui
{

namespace
{

std::function<void(const QString &)> &Opener()
{
    static std::function<void(const QString &)> opener;
    return opener;
}

} // namespace

bool IsWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

void ShellOpen(const QString &target)
{
    if (target.trimmed().isEmpty())
        return;
    if (Opener()) {
        Opener()(target);
        return;
    }
    if (IsWebAddress(target))
        QDesktopServices::openUrl(QUrl(target.trimmed()));
    else if (!target.contains(QLatin1String("://")))
        QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

void SetShellOpener(std::function<void(const QString &target)> opener)
{
    Opener() = std::move(opener);
}

} // namespace ui
