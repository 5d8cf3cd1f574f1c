#pragma once
// A desktop without a working opener: while the object lives, PATH holds only a folder of its own, in which
// an xdg-open that fails as the real one does (no program for the target: exit status 3) can be put.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport
{

class DesktopOpenerStandIn
{
  public:
    DesktopOpenerStandIn() : savedPath_(qgetenv("PATH")) { qputenv("PATH", bin_.path().toUtf8()); }
    ~DesktopOpenerStandIn() { qputenv("PATH", savedPath_); }
    DesktopOpenerStandIn(const DesktopOpenerStandIn &) = delete;
    DesktopOpenerStandIn &operator=(const DesktopOpenerStandIn &) = delete;

    void InstallFailingXdgOpen()
    {
        QFile script(bin_.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        script.close();
        ASSERT_TRUE(
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

  private:
    QByteArray savedPath_;
    QTemporaryDir bin_;
};

} // namespace testsupport
