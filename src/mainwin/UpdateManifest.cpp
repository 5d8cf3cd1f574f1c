#include "mainwin/UpdateManifest.h"

#include "platform/json/OrderedJson.h"

#include <charconv>
#include <climits>
#include <limits>

namespace
{

// The text of a string or number value (the number as written); nothing for a missing member or another
// kind of value.
std::optional<QString> MemberText(const json::Value &object, const QString &name)
{
    const json::Value *value = object.Find(name);
    if (value == nullptr || !(value->IsString() || value->IsNumber()))
        return std::nullopt;
    return value->Text();
}

std::optional<qint64> ToInteger(const QString &text, qint64 lowest, qint64 highest)
{
    const QByteArray digits = text.toLatin1();
    long long value = 0;
    const char *end = digits.constData() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.constData(), end, value);
    if (digits.isEmpty() || ec != std::errc() || ptr != end || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

ManifestReading ReadUpdateManifest(const QByteArray &body, int ownBuildNumber)
{
    ManifestReading reading;
    if (!body.contains("version"))
        return reading;
    // The body is taken as UTF-8 text whatever it holds (what does not decode becomes U+FFFD); the reader
    // nests no deeper than its limit, so no body can run the worker's stack out.
    const std::optional<json::Value> document = json::Parse(QString::fromUtf8(body).toUtf8());
    if (!document || !document->IsObject())
        return reading;

    reading.texts.version = MemberText(*document, QStringLiteral("version"));
    if (!reading.texts.version)
        return reading;
    reading.texts.title = MemberText(*document, QStringLiteral("title"));
    if (!reading.texts.title)
        return reading;
    reading.texts.content = MemberText(*document, QStringLiteral("content"));
    if (!reading.texts.content)
        return reading;
    const std::optional<qint64> published = ToInteger(*reading.texts.version, INT_MIN, INT_MAX);
    if (!published)
        return reading;
    reading.state = ownBuildNumber < *published ? NewerBuildAvailable : NoNewerBuild;
    if (const std::optional<QString> size = MemberText(*document, QStringLiteral("size")))
        reading.upgraderSize = ToInteger(*size, 1, std::numeric_limits<qint64>::max()).value_or(0);
    return reading;
}
