#pragma once
// The question to the update site: GET of UpdateIniUrl, the manifest judged against UpdateBuildNumber.
// The members read are stored in UpdateVersionText, UpdateTitle and UpdateContent (also those read before
// a failure). A failed transfer is the only failure written to the error log ("geturlinfo_10002").

#include "mainwin/UpdateManifest.h"

#include <QString>

#include <chrono>

struct UpdateCheckRequest {
    QString url;
    QString userAgent;
    QString caFile;
    std::chrono::milliseconds responseTimeout{10000};
};

// Runs on a worker thread; blocks at most about 13 s (3 s to connect, 10 s for the answer).
UpdateCheckState CheckForNewerBuild(const UpdateCheckRequest &request);
