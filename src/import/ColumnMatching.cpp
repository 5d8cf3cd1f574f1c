/*
 * Turns a field caption into a 0-based sheet column, or into nothing when no header fits. Both
 * matchers walk the headers in sheet order and keep no state between calls, but the naming rules
 * settle on the first hit while a layout settles on the last.
 */
#include "import/ColumnMatching.h"

#include <array>
#include <utility>

const QString NamingRulesText =
    QStringLiteral("如Excel中文件字段与系统字段名称不一致时，可以通过以下规则方式设置文件字段：\r\n"
                   "*文件字段 或 文件字段(系统字段) 或 文件字段（系统字段）或 文件字段[系统字段] 或 "
                   "文件字段【系统字段】，\r\n这样在导入数据时，系统会自动匹配相应的字段！");

namespace
{

bool ColumnSatisfiesRules(const QString &column, const QString &caption)
{
    if (column == caption || QLatin1Char('*') + column == caption)
        return true;
    // For "*产品编号" the inner caption is "产品编号", so the header "编码【产品编号】" matches although it lacks
    // the star.
    const QString inner = caption.mid(1);
    static const std::array<std::pair<QString, QString>, 4> brackets{{
        {QStringLiteral("("), QStringLiteral(")")},
        {QStringLiteral("（"), QStringLiteral("）")},
        {QStringLiteral("["), QStringLiteral("]")},
        {QStringLiteral("【"), QStringLiteral("】")},
    }};
    for (const auto &[open, close] : brackets) {
        if (column.contains(open + caption + close) || column.contains(open + inner + close))
            return true;
    }
    return false;
}

bool EqualsOrStarred(const QString &text, const QString &name)
{
    return text == name || text == QLatin1Char('*') + name;
}

} // namespace

std::optional<int> MatchByNamingRules(const QString &caption, const QStringList &columns)
{
    for (int column = 0; column < columns.size(); ++column) {
        if (ColumnSatisfiesRules(columns[column], caption))
            return column;
    }
    return std::nullopt;
}

std::optional<int> MatchByLayout(const QString &caption, const QStringList &columns,
                                 const std::vector<LayoutCaption> &layout)
{
    std::optional<int> match;
    for (int column = 0; column < columns.size(); ++column) {
        for (const LayoutCaption &row : layout) {
            // The star is accepted on the field caption and on the sheet header, not on the
            // layout's side: "*单位" fits a systemCaption "单位", but not the reverse.
            if (EqualsOrStarred(caption, row.systemCaption) &&
                EqualsOrStarred(columns[column], row.ownCaption)) {
                match = column;
                // Leaves only the loop over the layout rows; the column loop goes on, so a later
                // matching header replaces this one.
                break;
            }
        }
    }
    return match;
}

QString RuleExampleHeader(const QString &caption)
{
    return caption + QStringLiteral("【") + caption + QStringLiteral("】");
}
