#pragma once
// The update manifest clt.ini of the update site: one UTF-8 JSON object with "version" (the update build
// number, a string or number holding a decimal integer), "title" and "content", and optionally "size"
// (the upgrader's bytes, a decimal integer; the download takes no more). Names compare exactly; of two
// members with one name the first counts; other members are ignored. Nested deeper than the JSON reader
// allows (OrderedJson.h), a body is no manifest.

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
    qint64 upgraderSize = 0; // "size" of a manifest that was compared; 0 when it names none
};

// Judges the body of the manifest request against the program's own update build number. A body without
// the text "version" is no manifest; members are read in the order version, title, content and the
// reading stops at the first one that is missing or not a string or number. The body is at most the
// check's reply limit (UpdateCheck.h).
ManifestReading ReadUpdateManifest(const QByteArray &body, int ownBuildNumber);
