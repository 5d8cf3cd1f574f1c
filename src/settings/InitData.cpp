/*
 * Runs the chosen wipes one after the other and judges them by their texts alone: an empty text
 * counts as success, and any other text ends the run before the follow-up steps.
 */
#include "settings/InitData.h"

namespace
{

constexpr unsigned refreshKeysMode = 0;
constexpr unsigned baseDataMode = 3;
constexpr unsigned businessDataMode = 4;

} // namespace

InitDataResult RunInitData(bool baseData, bool businessData, const InitDataRoutines &routines)
{
    InitDataResult result;
    const QString baseResult = baseData ? routines.maintainData(baseDataMode) : QString();
    const QString businessResult = businessData ? routines.maintainData(businessDataMode) : QString();
    result.message = baseResult + businessResult;
    // With neither kind chosen both texts are empty too, which would count as success; the dialog
    // refuses that choice beforehand.
    if (!result.message.isEmpty())
        return result;
    result.succeeded = true;
    result.message = InitDataSuccessText;
    if (routines.maintainData(refreshKeysMode) != QStringLiteral("刷新成功！"))
        result.message += QStringLiteral("\r\n主键值刷新失败，请使用“刷新主键值”工具重试！");
    if (routines.compactDatabase() != QStringLiteral("压缩成功！"))
        result.message += QStringLiteral("\r\n数据库压缩失败！");
    return result;
}
