#pragma once
// Screenshots of what the operator sees, into <build>/screenshots: on a real X server (a test run under
// Xvfb) the screen itself as "<name>_xvfb.png"; offscreen the main window with the dialog (when given)
// drawn over it as "<name>.png".

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace testsupport
{

inline void SaveScreenshot(QWidget &main, QWidget *dialog, const QString &name)
{
    const QString folder = qEnvironmentVariable("VORLA_BINARY_DIR") + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTest::qWait(300); // let the windows paint
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name +
                                                             QStringLiteral("_xvfb.png"));
        return;
    }
    QPixmap screen = main.grab();
    if (dialog != nullptr) {
        QPainter painter(&screen);
        painter.drawPixmap(dialog->frameGeometry().topLeft() - main.frameGeometry().topLeft(),
                           dialog->grab());
    }
    screen.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace testsupport
