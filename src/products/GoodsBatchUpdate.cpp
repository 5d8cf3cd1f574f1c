#include "products/GoodsBatchUpdate.h"

#include "base/SqlText.h"
#include "common/RecordSaves.h"
#include "records/FailureText.h"

const std::vector<GoodsBatchItem> &GoodsBatchItems()
{
    static const std::vector<GoodsBatchItem> items = {
        {"N20", "更新产品类别", -20, "goodstypeid"}, {"N4", "更新产品材质", 0, "textureid"},
        {"N3", "更新产品产地", 1, "pareaid"},        {"N9", "更新产品单位", 2, "unitid"},
        {"N23", "更新产品品牌", 3, "brandid"},       {"N14", "更新产品颜色", 4, "colorid"},
        {"N18", "更新产品客户", 5, "companyid"},     {"N11", "更新产品等级", 7, "gradeid"},
        {"N12", "更新产品尺寸", 8, "sizeid"},        {"N13", "更新产品成分", 9, "ingredientid"},
        {"N16", "更新产品标准", 10, "standardid"},   {"N15", "更新产品仓库", 6, "storeid"},
        {"N17", "更新打印份数", 100, "printcnt"},    {"N21", "更新产品标志", -10, "useflag"}};
    return items;
}

QString BuildBatchSetText(const GoodsBatchChoice &choice, const QDateTime &now, const QString &operatorName)
{
    const QString stamps = QStringLiteral(",updatetime='") +
                           now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                           QStringLiteral("',updateop='") + QuoteSqlText(operatorName) + QLatin1Char('\'');
    if (choice.kind >= 0 && choice.kind <= 10)
        return choice.nameField + QStringLiteral("='") + QuoteSqlText(choice.nameValue) + QLatin1Char('\'') +
               stamps;
    // The category "none" is stored one way: NULL, as the editor stores it.
    if (choice.kind == -20 && choice.chosenId == 0)
        return choice.idField + QStringLiteral("=NULL") + stamps;
    return choice.idField + QLatin1Char('=') + QString::number(choice.chosenId) + stamps;
}

QString BatchUpdateGoods(const std::vector<GoodsBatchRow> &rows, const QString &setText,
                         const std::function<void(int goodsId)> &updated)
{
    QString failures;
    try {
        for (const GoodsBatchRow &row : rows) {
            const QString key = QStringLiteral("goodsid=") + QString::number(row.goodsId);
            const Outcome result =
                UpdateRecordList(QStringLiteral("aa_goods"), setText, key, QStringLiteral("goodsid=0"), key,
                                 QStringLiteral("goodsid"), QString());
            if (!result) {
                failures +=
                    QStringLiteral("序号：%1：").arg(row.number) + result.error + QStringLiteral("\r\n");
                continue;
            }
            if (updated)
                updated(row.goodsId);
        }
    } catch (const std::exception &failure) {
        failures += QStringLiteral("更新失败：") + FailureText(failure) + QStringLiteral("！\r\n");
    }
    return failures;
}
