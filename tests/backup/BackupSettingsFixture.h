#pragma once

#include "base/Globals.h"
#include "platform/os/IniFile.h"
#include "startup/DataModule.h"

#include "TestProgramFolder.h"

#include <QTemporaryDir>

#include <memory>

// What the backup settings tests share: a program folder of its own with the clock pinned, a scratch folder
// that is also the key folder of the protected secrets (XDG_CONFIG_HOME), the company name the proposed
// remote folders end with, and a data module of its own when a test wants one.
struct BackupSettingsFixture {
    explicit BackupSettingsFixture(const QDateTime &now) : folder(now)
    {
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", scratch.path().toUtf8());
        CompanyName = QStringLiteral("华联超市");
    }
    ~BackupSettingsFixture()
    {
        module.reset();
        CompanyName.clear();
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
    }

    // The data module (again), reading the settings as config.ini holds them now.
    void StartDataModule()
    {
        module.reset();
        folder.pool().ClearConnectionDefs(); // the data module defines the pool itself
        module = std::make_unique<TClt_DM1>();
    }

    QString ConfigPath() const { return ConfigIniPath(); }
    // A key of config.ini as it stands in the file; "<none>" when it is missing.
    QString Stored(const char *section, const char *key) const
    {
        return os::IniFile(ConfigPath())
            .ReadString(QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
    }

    testsupport::TestProgramFolder folder;
    QTemporaryDir scratch;
    std::unique_ptr<TClt_DM1> module;

  private:
    QByteArray savedConfigHome_;
};
