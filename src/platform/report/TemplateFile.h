#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The label template file (.lbt): our own XML, described in TemplateFormat.txt beside this file.
namespace report
{

class Picture;
class Report;
class ReportComponent;

inline constexpr const char *TemplateRootElement = "VorlaLabelTemplate";
inline constexpr const char *TemplateFormatId = "vorla-lbt";
inline constexpr int TemplateFormatVersion = 1;

enum class TemplateReadResult { Ok, Foreign, Malformed };

// Fills an empty report from file data. Foreign: not a template of ours; Malformed: ours but unreadable
// (error says why). The report may hold a partial template after Malformed; the caller clears it.
TemplateReadResult ReadTemplate(const QByteArray &data, Report &report, QString &error);
QByteArray WriteTemplate(const Report &report);
// Empty when data (written from the report) reads back as the same template: every page, band and object
// with every property. Else what does not come back, for the operator: a text with a character a template
// file cannot hold, or a value the object refuses when it is read.
QString CheckWrittenTemplate(const Report &report, const QByteArray &data);

// A state of a template as the designer's undo keeps it: the template's XML with every picture written as a
// reference to the picture itself, which the copy shares with the template and with every other copy. A copy
// is made and read back at the cost of the template without its pictures: none is encoded, decoded or held
// twice.
struct TemplateCopy {
    QByteArray xml;
    std::vector<std::shared_ptr<const Picture>> pictures; // as the references number them

    // The same template: the same XML, and pictures shared or of the same bytes.
    bool operator==(const TemplateCopy &other) const;
};

TemplateCopy CopyTemplate(const Report &report);
// ReadTemplate and CheckWrittenTemplate for a copy. The check holds the copy to the limits of the file it
// stands for, its pictures at their size there.
TemplateReadResult ReadTemplate(const TemplateCopy &copy, Report &report, QString &error);
QString CheckWrittenTemplate(const Report &report, const TemplateCopy &copy);

// Objects as a fragment of a template (the designer's clipboard), and read back: null entries never; an
// empty list with the reason in error when the data is not such a fragment.
QByteArray WriteObjects(const std::vector<const ReportComponent *> &objects);
std::vector<std::unique_ptr<ReportComponent>> ReadObjects(const QByteArray &data, QString &error);

// False when the path is not an existing regular file. A file that exists but cannot be read or is too
// large for a template gives true with the reason in error.
bool ReadTemplateFile(const QString &path, QByteArray &data, QString &error);
// Writes through a temporary file and a rename. Empty text on success, else the reason.
QString WriteTemplateFile(const QString &path, const QByteArray &data);

} // namespace report
