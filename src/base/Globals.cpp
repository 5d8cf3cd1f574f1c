/*
 * Defines the program-wide values that the headers behind Globals.h declare, with a few helpers
 * for paths, colours and query counts. The changing values sit in group objects, and headers such
 * as OperatorSession.h bind plain names to their fields by reference. PublishQueryCounts sets the
 * three counters together, and ResetProgramGlobals goes through it while giving the other groups
 * fresh values.
 */
#include "base/Globals.h"

#include <QFileInfo>

QString AppPath;

QString ConfigIniPath()
{
    return AppPath + QStringLiteral("/config.ini");
}

QString UserManualPath()
{
    // The order is the preference: the first name that is a file wins, and an empty text means
    // none was found.
    for (const QString &name :
         {QStringLiteral("使用说明.doc"), QStringLiteral("使用说明.CHM"), QStringLiteral("使用说明.html")}) {
        const QString path = AppPath + QLatin1Char('/') + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

const QString ProductTitle = QStringLiteral("Vorla条码标签打印软件");

ProgramSettingsValues ProgramSettings;

QString DbPoolName;
QString GridCfgPoolName;
QString UpdateCfgPoolName;

const QString WaitLoadingText = QStringLiteral("正在加载数据，请稍候......");
const QString WaitSavingText = QStringLiteral("正在保存数据，请稍候......");
const QString WaitDeletingText = QStringLiteral("正在删除数据，请稍候......");
const QString WaitGridCfgText = QStringLiteral("正在配置表格，请稍候......");
const QString WaitBackupText = QStringLiteral("正在备份数据，请稍候......");
const QString NoDataText = QStringLiteral("提示：当前没有可显示的数据！");

const QString CompanyJoinFrom =
    QStringLiteral("(aa_company a left join aa_companytype b on a.companytypeid=b.companytypeid)");
const QString CompanyJoinFields = QStringLiteral("a.*,b.levelcode,b.name as by_companytype");
const QString GoodsJoinFrom =
    QStringLiteral("(aa_goods a left join aa_goodstype b on a.goodstypeid=b.goodstypeid)");
const QString GoodsJoinFields = QStringLiteral("a.*,b.levelcode,b.name as by_goodstype");

// Red sits in the lowest byte: 0xFF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor ColorFromBgr(int bgr)
{
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

QColor UiColor(int entry)
{
    // Entries count from 1, so entry 1 reads UiColors[0]; a number outside the table gives an
    // invalid QColor.
    if (entry < 1 || entry > static_cast<int>(UiColors.size()))
        return {};
    return ColorFromBgr(UiColors[static_cast<size_t>(entry - 1)]);
}

SystemSettingsValues SystemSettings;
OperatorSessionValues OperatorSession;

std::atomic<int> LastQueryRecordCount{0};
std::atomic<int> LastQueryHadRows{0};
std::atomic<int> LastQueryPageCount{0};

QueryCounts PublishQueryCounts(const QueryCounts &counts)
{
    LastQueryRecordCount = counts.recordCount;
    LastQueryHadRows = counts.hadRows;
    LastQueryPageCount = counts.pageCount;
    return counts;
}

UiStateValues UiState;
OnlineUpdateValues OnlineUpdate;
WorkScratchValues WorkScratch;

void ResetProgramGlobals()
{
    // Assigning into the existing objects keeps the references bound to their fields valid.
    ProgramSettings = ProgramSettingsValues{};
    SystemSettings = SystemSettingsValues{};
    OperatorSession = OperatorSessionValues{};
    PublishQueryCounts({});
    UiState = UiStateValues{};
    OnlineUpdate = OnlineUpdateValues{};
    WorkScratch = WorkScratchValues{};
}
