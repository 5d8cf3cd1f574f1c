#pragma once
// Preselecting a sheet column for each system field: by the naming rules on the column headers, or by
// the captions of the operator's column layout. Comparisons are exact and case-sensitive; nothing is
// trimmed.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One row of a column layout: the system caption and the caption shown to the operator.
struct LayoutCaption {
    QString systemCaption; // d_colcaption
    QString ownCaption;    // m_colcaption
};

// The first column (0-based, sheet order) that a naming rule gives to the caption: the column equals
// the caption or "*" + column does, or the column contains the caption or the inner caption (the caption
// without its first character) in (), （）, [] or 【】.
std::optional<int> MatchByNamingRules(const QString &caption, const QStringList &columns);

// The last column in sheet order whose header is the own caption (or "*" + it) of a layout row whose
// system caption is the caption (or the caption is "*" + it).
std::optional<int> MatchByLayout(const QString &caption, const QStringList &columns,
                                 const std::vector<LayoutCaption> &layout);

// The header text that the naming rules accept for a caption: caption + "【" + caption + "】".
QString RuleExampleHeader(const QString &caption);

// The explanation of the rules page.
extern const QString NamingRulesText;
