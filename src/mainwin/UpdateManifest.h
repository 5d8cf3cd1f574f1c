#pragma once
// The update manifest clt.ini of the update site: one UTF-8 JSON object with "version" (the update build
// number, a string or number holding a decimal integer), "title" and "content". Names compare exactly;
// of two members with one name the first counts; other members are ignored.

#include <QByteArray>
#include <QString>

#include <optional>

struct UpdateManifestTexts {
    // Each member read before a failure; a member not reached keeps no value.
    std::optional<QString> version;
    std::optional<QString> title;
    std::optional<QString> content;
};

// The result of a check: 0 failed (no answer, no manifest, unreadable manifest), 1 no newer build,
// 2 a newer build is available.
enum UpdateCheckState { CheckFailed = 0, NoNewerBuild = 1, NewerBuildAvailable = 2 };

struct ManifestReading {
    UpdateCheckState state = CheckFailed;
    UpdateManifestTexts texts;
};

// Judges the body of the manifest request against the program's own update build number. A body without
// the text "version" is no manifest; members are read in the order version, title, content and the
// reading stops at the first one that is missing or not a string or number.
ManifestReading ReadUpdateManifest(const QByteArray &body, int ownBuildNumber);
