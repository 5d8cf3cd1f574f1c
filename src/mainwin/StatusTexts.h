#pragma once
// The texts of the main window's caption and status bar, from the program's values and a day.

#include <QDate>
#include <QString>

#include <array>

// SoftName when it holds more than blanks (kept as it is), else the product title and the version.
QString MainWindowCaption(const QString &softName);

// "今天是：2024-02-10 星期六 甲辰年(龙) 正月初一"; outside the lunar table the Gregorian part alone.
QString TodayPanelText(const QDate &today);

struct StatusBarTexts {
    QString caption;
    QString folder;    // panel 1 "安装目录：..."
    QString today;     // panel 2
    QString operator_; // panel 3 "<name>[<rights label>]"
    QString site;      // panel 4 "官方网站：..."
};
// From AppPath, SoftName, OperatorName, RightsLabel, UpdateSiteUrl and the day.
StatusBarTexts MakeStatusBarTexts(const QDate &today);

// The smallest size the main window keeps.
inline constexpr int MainMinimumWidth = 835;
inline constexpr int MainMinimumHeight = 500;
// The panel widths for a window width: 10 %, 20 %, 30 %, 20 %, 20 %, each cut toward zero.
std::array<int, 5> StatusPanelWidths(int windowWidth);
