#pragma once
// The question to the update site: GET of UpdateIniUrl, the manifest judged against UpdateBuildNumber.
// The members read are stored in UpdateVersionText, UpdateTitle and UpdateContent (also those read before
// a failure), the announced size of the upgrader in UpgraderSize. A failed transfer is the only failure
// written to the error log ("geturlinfo_10002"); a body past ManifestLimit is such a failure.

#include "mainwin/UpdateManifest.h"

#include <QString>

#include <chrono>
#include <functional>

// Most bytes of a manifest: the build number, its title and change notes.
inline constexpr qint64 ManifestLimit = 1048576;

struct UpdateCheckRequest {
    QString url;
    QString userAgent;
    QString caFile;
    std::chrono::milliseconds responseTimeout{10000};
    // Asked about once a second while the site is waited for; false ends the check as failed.
    std::function<bool()> stillWanted;
};

// Runs on a worker thread; blocks at most about 10 s (3 s of them to connect).
UpdateCheckState CheckForNewerBuild(const UpdateCheckRequest &request);
