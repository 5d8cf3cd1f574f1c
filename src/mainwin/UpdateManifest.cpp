#include "mainwin/UpdateManifest.h"

#include <rapidjson/document.h>

#include <charconv>
#include <climits>

namespace
{

// The text of a string or number value, the number exactly as written.
std::optional<QString> MemberText(const rapidjson::Value &object, const char *name)
{
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        if (std::string_view(member->name.GetString(), member->name.GetStringLength()) != name)
            continue;
        const rapidjson::Value &value = member->value;
        if (value.IsString())
            return QString::fromUtf8(value.GetString(), qsizetype(value.GetStringLength()));
        if (value.IsNumber())
            return value.IsInt64() ? QString::number(value.GetInt64())
                                   : QString::number(value.GetDouble(), 'g', 17);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> ToInt32(const QString &text)
{
    const QByteArray digits = text.toLatin1();
    long long value = 0;
    const char *end = digits.constData() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.constData(), end, value);
    if (digits.isEmpty() || ec != std::errc() || ptr != end || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

} // namespace

ManifestReading ReadUpdateManifest(const QByteArray &body, int ownBuildNumber)
{
    ManifestReading reading;
    if (!body.contains("version"))
        return reading;
    rapidjson::Document document;
    // Full precision keeps large numbers exact; a parse error or anything but an object is no manifest.
    document.Parse<rapidjson::kParseFullPrecisionFlag>(body.constData(), size_t(body.size()));
    if (document.HasParseError() || !document.IsObject())
        return reading;

    reading.texts.version = MemberText(document, "version");
    if (!reading.texts.version)
        return reading;
    reading.texts.title = MemberText(document, "title");
    if (!reading.texts.title)
        return reading;
    reading.texts.content = MemberText(document, "content");
    if (!reading.texts.content)
        return reading;
    const std::optional<int> published = ToInt32(*reading.texts.version);
    if (!published)
        return reading;
    reading.state = ownBuildNumber < *published ? NewerBuildAvailable : NoNewerBuild;
    return reading;
}
