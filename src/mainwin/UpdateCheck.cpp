/*
 * Asks the update site for the manifest with one GET, has ReadUpdateManifest judge the body
 * against UpdateBuildNumber, and copies what was read into the global update values before
 * returning the state.
 */
#include "mainwin/UpdateCheck.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "platform/net/Http.h"

UpdateCheckState CheckForNewerBuild(const UpdateCheckRequest &request)
{
    net::HttpRequest http;
    http.url = request.url;
    http.userAgent = request.userAgent;
    http.caFile = request.caFile;
    http.connectTimeout = std::chrono::milliseconds(3000);
    http.responseTimeout = request.responseTimeout;
    http.followRedirects = true;
    http.replyLimit = ManifestLimit;
    http.stillWanted = request.stillWanted;
    http.headers = {QStringLiteral("Accept: application/json;"), QStringLiteral("Accept-Charset: UTF-8"),
                    QStringLiteral("Accept-Language: zh-CN"),
                    QStringLiteral("Content-Type: application/json;UTF-8;")};
    const net::HttpResponse response = net::HttpGet(http);
    // A request given up through stillWanted is not logged as an error. Failed or not, the body
    // still goes to ReadUpdateManifest, whose reading supplies the returned state.
    if (!response.transferred && !response.cancelled)
        WriteErrorLog(response.error, logcode::UpdateCheck, -1, -1);

    const ManifestReading reading = ReadUpdateManifest(response.body, UpdateBuildNumber);
    // A text absent from the manifest keeps its earlier value, whereas UpgraderSize is overwritten
    // on every check.
    if (reading.texts.version)
        UpdateVersionText = *reading.texts.version;
    if (reading.texts.title)
        UpdateTitle = *reading.texts.title;
    if (reading.texts.content)
        UpdateContent = *reading.texts.content;
    UpgraderSize = reading.upgraderSize;
    return reading.state;
}
