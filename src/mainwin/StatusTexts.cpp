/*
 * Builds the main window's caption and status-bar texts from global values and a given day, and
 * divides a window width among the five panels; nothing is drawn or stored here.
 */
#include "mainwin/StatusTexts.h"

#include "base/Globals.h"
#include "base/Version.h"
#include "mainwin/LunarCalendar.h"

QString MainWindowCaption(const QString &softName)
{
    // Blanks and control characters around the name do not count; the name itself is kept untrimmed.
    bool onlyBlanks = true;
    for (QChar c : softName)
        if (c.unicode() > 0x20) {
            onlyBlanks = false;
            break;
        }
    return onlyBlanks ? ProductTitle + VersionText() : softName;
}

QString TodayPanelText(const QDate &today)
{
    QString text = QStringLiteral("今天是：") + today.toString(QStringLiteral("yyyy-MM-dd")) +
                   QLatin1Char(' ') + lunar::WeekdayName(today);
    const QString lunarText = lunar::LunarDateText(today);
    if (!lunarText.isEmpty())
        text += QLatin1Char(' ') + lunarText;
    return text;
}

StatusBarTexts MakeStatusBarTexts(const QDate &today)
{
    // The members are filled by position and all are QString, so a changed order would still
    // compile and swap the texts.
    return {MainWindowCaption(SoftName), QStringLiteral("安装目录：") + AppPath, TodayPanelText(today),
            OperatorName + QLatin1Char('[') + RightsLabel + QLatin1Char(']'),
            QStringLiteral("官方网站：") + UpdateSiteUrl};
}

std::array<int, 5> StatusPanelWidths(int windowWidth)
{
    static constexpr std::array<int, 5> tenths{1, 2, 3, 2, 2};
    std::array<int, 5> widths{};
    // Multiplying before dividing keeps the loss under one pixel per panel: 835 gives 83, 167,
    // 250, 167 and 167, together 834.
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = windowWidth * tenths[i] / 10;
    return widths;
}
