#include "platform/ui/ShellOpen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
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

// Runs xdg-open on the argument and calls failed when it cannot start or ends with a failure. The
// program it starts shares the program's output channels: no pipe of ours ends its life when we end.
void RunXdgOpen(const QString &xdgOpen, const QString &argument, const std::function<void()> &failed)
{
    // Owned by the application; it deletes itself when xdg-open has answered.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(xdgOpen);
    process->setArguments({argument});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return; // the end of the run is told by finished
                         failed();
                         process->deleteLater();
                     });
    process->start();
}

} // namespace

bool IsWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

void ShellOpen(const QString &target, QObject *context, std::function<void()> failed)
{
    if (target.trimmed().isEmpty())
        return;
    if (Opener()) {
        Opener()(target);
        return;
    }
    const bool web = IsWebAddress(target);
    if (!web && target.contains(QLatin1String("://")))
        return;
    const QUrl url = web ? QUrl(target.trimmed()) : QUrl::fromLocalFile(target);
    const std::function<void()> report = [guard = QPointer<QObject>(context), failed] {
        if (guard && failed)
            failed();
    };
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty())
        RunXdgOpen(xdgOpen, url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded), report);
    else if (!QDesktopServices::openUrl(url))
        // As xdg-open answers: after the command that asked has returned.
        QTimer::singleShot(0, QCoreApplication::instance(), report);
}

void SetShellOpener(std::function<void(const QString &target)> opener)
{
    Opener() = std::move(opener);
}

} // namespace ui
