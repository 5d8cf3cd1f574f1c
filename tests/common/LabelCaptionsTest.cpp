/*
 * Checks that ApplyLabelCaptions renames a form's labels from a layout table and can undo it. A
 * label is matched by its designed text without the trailing full-width colon, takes the shown
 * caption with the colon put back, and gets a font size that depends on the new length. The test
 * applies one layout twice, then an empty one, to the same form, so the later steps depend on the
 * state left by the earlier ones.
 */
#include "common/LabelCaptions.h"
#include "platform/db/MemTable.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

#include <gtest/gtest.h>

namespace
{

// A layout table as loaded: (system caption, shown caption) rows.
db::MemTable Captions(const std::vector<std::pair<QVariant, QVariant>> &rows)
{
    std::vector<db::RowValues> values;
    for (const auto &[system, shown] : rows)
        values.push_back({system, shown});
    db::MemTable layout;
    layout.SetData({{"d_colcaption", db::FieldType::String}, {"m_colcaption", db::FieldType::String}},
                   std::move(values));
    return layout;
}

// The 11 point font differs from the sizes 9, 8 and 7 expected later, so both a change and a
// restore show up.
QLabel *Label(QWidget *parent, const char *name, const char *caption)
{
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSize(11);
    label->setFont(font);
    return label;
}

TEST(LabelCaptions, LabelsTakeTheirColumnsCaptions)
{
    // Without Q_OBJECT this class shares QLabel's meta-object, so a class name check there cannot
    // tell it from a plain label.
    class DerivedLabel : public QLabel
    {
        using QLabel::QLabel;
    };
    QWidget form;
    auto *panel = new QFrame(&form);
    auto *inner = new QFrame(new QFrame(panel));
    QLabel *code = Label(panel, "Label1", "客户编号：");
    QLabel *nested = Label(inner, "Label2", "客户名称：");
    QLabel *same = Label(panel, "Label3", "联系电话：");
    QLabel *seven = Label(panel, "Label4", "地址：");
    QLabel *twelve = Label(panel, "Label5", "邮编：");
    QLabel *thirteen = Label(panel, "Label6", "网址：");
    QLabel *unmatched = Label(panel, "Label7", "没有的列：");
    QLabel *hidden = Label(panel, "Label8", "客户编号：");
    // The form is never shown, so isVisible() is false for every label; only an explicit hide()
    // sets this one apart.
    hidden->hide();
    QLabel *fixed = Label(panel, "LB_FixedFlag_Like", "客户编号：");
    QLabel *updateLog = Label(panel, "LB_UpdateLog", "客户编号：");
    auto *derived = new DerivedLabel(QStringLiteral("客户编号："), panel);
    auto *check = new QCheckBox(QStringLiteral("客户编号："), panel);

    const db::MemTable layout =
        Captions({{QStringLiteral("客户编号"), QStringLiteral("编号")},
                  {QStringLiteral("客户编号"), QStringLiteral("第二行")},
                  {QStringLiteral("客户名称"), QStringLiteral("名称")},
                  {QStringLiteral("联系电话"), QStringLiteral("联系电话")},
                  {QStringLiteral("地址"), QStringLiteral("客户的地址")},
                  {QStringLiteral("邮编"), QStringLiteral("邮政编码邮政编码邮政编")},
                  {QStringLiteral("网址"), QStringLiteral("网站地址网站地址网站地址")},
                  {QVariant(), QStringLiteral("空")}});
    // This label was not made by Label(), so it has the default size and not 11.
    const int derivedPointSize = derived->font().pointSize();
    // After the first pass the text is 编号：, which is no system caption. Matching on the current
    // text would blank it, so the designed caption has to be remembered.
    for (int pass = 0; pass < 2; ++pass) { // a second pass changes nothing
        SCOPED_TRACE(pass);
        ApplyLabelCaptions(&form, layout);
        EXPECT_EQ(code->text(), QStringLiteral("编号：")); // the first row of a system caption wins
        EXPECT_EQ(code->font().pointSize(), 9);
        EXPECT_EQ(nested->text(), QStringLiteral("名称："));
        EXPECT_EQ(same->text(), QStringLiteral("联系电话："));
        // The text stays the same, yet the size changes: a match is enough to set the font.
        EXPECT_EQ(same->font().pointSize(), 9);
        EXPECT_EQ(seven->text(), QStringLiteral("客户的地址："));
        EXPECT_EQ(seven->font().pointSize(), 9);    // 6 characters
        // The colon counts: 11 characters plus 1 make 12 and give 8 points, while 网址 gets 12 plus
        // 1 and drops to 7.
        EXPECT_EQ(twelve->font().pointSize(), 8);   // 12
        EXPECT_EQ(thirteen->font().pointSize(), 7); // 13
        EXPECT_EQ(unmatched->text(), QString());    // a column the operator hid
        EXPECT_EQ(unmatched->font().pointSize(), 9);
        for (QLabel *untouched : {hidden, fixed, updateLog, static_cast<QLabel *>(derived)}) {
            EXPECT_EQ(untouched->text(), QStringLiteral("客户编号："))
                << untouched->objectName().toStdString();
            EXPECT_EQ(untouched->font().pointSize(), untouched == derived ? derivedPointSize : 11);
        }
        EXPECT_EQ(check->text(), QStringLiteral("客户编号："));
    }
    // A layout without rows (a failed load) puts every label back as designed, its font included.
    ApplyLabelCaptions(&form, db::MemTable());
    // Blanked and shrunken labels come back too, so the designed text and font must outlive both
    // passes.
    EXPECT_EQ(code->text(), QStringLiteral("客户编号："));
    EXPECT_EQ(unmatched->text(), QStringLiteral("没有的列："));
    EXPECT_EQ(thirteen->text(), QStringLiteral("网址："));
    for (QLabel *label : {code, nested, thirteen})
        EXPECT_EQ(label->font().pointSize(), 11) << label->objectName().toStdString();
}

} // namespace
