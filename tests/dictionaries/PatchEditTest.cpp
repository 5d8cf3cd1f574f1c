/*
 * Drives the batch-update dialog through its own widgets against a fixture database and checks
 * what it leaves for its caller: Confirmed, ChosenId, ChosenText and GoodsNameField. PatchDialog
 * sets the kind, shows the dialog and waits for its choices, so a test body starts with a filled
 * box. Expected names and keys are queried from the table and fields that PatchKindOf gives, which
 * compares the dialog with the database and not with a fixed list. Flags and print counts, whose
 * values are fixed or typed, have a test of their own, along with the keyboard and a failed load.
 */
#include "dictionaries/PatchEdit.h"
#include "dictionaries/PatchKinds.h"

#include <gtest/gtest.h>

#include "DictionaryFixture.h"
#include "QtPrinters.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace
{

QStringList Entries(const QComboBox &box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    return entries;
}

// The dialog of a kind, shown (and loaded for the kinds with choices).
struct PatchDialog {
    explicit PatchDialog(int kind)
    {
        // The kind has to be set before show(), and the spy has to exist by then, or a signal sent
        // early would go unrecorded.
        dialog.PatchKind = kind;
        QSignalSpy loaded(&dialog, &TFrm_AA_PatchEdit1::ChoicesLoaded);
        dialog.show();
        // QSignalSpy::wait() counts only signals that arrive while it waits, so ChoicesLoaded must
        // come through the event loop after show() has returned. Kinds without a table skip the
        // wait.
        if (!PatchKindOf(kind).table.isEmpty()) {
            EXPECT_TRUE(loaded.wait(10000));
        }
    }
    TFrm_AA_PatchEdit1 dialog{nullptr};
};

TEST(BatchUpdate, EveryKindOffersItsChoicesInUseByName)
{
    DictionaryFixture fixture;
    // A useflag of 0 means in use and 1 means stopped, so 箱 and 丙公司 must be missing from the
    // choices below.
    DictionaryFixture::Exec(QStringLiteral("update aa_unit set useflag=1 where name='箱';"
                                           "insert into aa_company(companyid,tablecode,name,useflag) values"
                                           "(1,'KH1','乙公司',0),(2,'KH2','甲公司',0),(3,'KH3','丙公司',1)"));
    for (int kind = 0; kind <= 10; ++kind) {
        const PatchKindInfo info = PatchKindOf(kind);
        SCOPED_TRACE(info.prompt.toStdString());
        PatchDialog patch(kind);
        TFrm_AA_PatchEdit1 &dialog = patch.dialog;
        EXPECT_EQ(dialog.Label4->text(), info.prompt);
        // The blank entry comes first, so index 0 is the blank and index 1 the first name in use.
        const QStringList expected =
            QStringList{QString()} +
            testsupport::RowTexts(
                QStringLiteral("select name from %1 where useflag=0 order by name").arg(info.table));
        EXPECT_EQ(Entries(*dialog.BoxGoodsFlag), expected);
        EXPECT_EQ(dialog.BoxGoodsFlag->currentIndex(), 0);
        EXPECT_EQ(dialog.focusWidget(), dialog.BoxGoodsFlag); // also once the wait form is gone

        dialog.BoxGoodsFlag->setCurrentIndex(1);
        dialog.BitBtn2->click();
        EXPECT_TRUE(dialog.Confirmed);
        EXPECT_EQ(dialog.ChosenText, expected.value(1));
        // The key is looked up again by name and compared as text, because ScalarText returns the
        // database value as a string.
        EXPECT_EQ(QString::number(dialog.ChosenId),
                  testsupport::ScalarText(QStringLiteral("select %1 from %2 where name='%3'")
                                              .arg(info.keyField, info.table, expected.value(1))));
        EXPECT_EQ(dialog.GoodsNameField, info.goodsField);
    }
    // Stopped items and customers are not offered.
    EXPECT_FALSE(Entries(*PatchDialog(2).dialog.BoxGoodsFlag).contains(QStringLiteral("箱")));
    // The temporary dialog lives until the end of the full expression, long enough for Entries to
    // copy its texts.
    EXPECT_EQ(Entries(*PatchDialog(PatchGoodsCompany).dialog.BoxGoodsFlag),
              (QStringList{QString(), QStringLiteral("乙公司"), QStringLiteral("甲公司")}));
}

TEST(BatchUpdate, BlankChoiceFlagsAndPrintCounts)
{
    DictionaryFixture fixture;
    {
        // Confirming the blank entry gives key 0 and an empty name.
        PatchDialog patch(3);
        patch.dialog.BitBtn2->click();
        EXPECT_TRUE(patch.dialog.Confirmed);
        EXPECT_EQ(patch.dialog.ChosenId, 0);
        EXPECT_TRUE(patch.dialog.ChosenText.isEmpty());
    }
    for (const int kind : {PatchGoodsFlag, PatchCustomerFlag}) {
        PatchDialog patch(kind);
        EXPECT_EQ(Entries(*patch.dialog.BoxGoodsFlag),
                  (QStringList{QStringLiteral("启用"), QStringLiteral("停用")}));
        // OK is pressed without touching the box, so this also pins the preselection: 停用, the
        // second entry, with value 1.
        patch.dialog.BitBtn2->click();
        EXPECT_EQ(patch.dialog.ChosenId, 1);
        EXPECT_EQ(patch.dialog.ChosenText, QStringLiteral("停用"));
    }
    // Anything below 1 or not a number becomes 1: "-2", "abc" and the empty text all give one
    // copy, while "12" stays 12.
    const std::pair<const char *, int> counts[] = {{"0", 1}, {"-2", 1}, {"abc", 1}, {"", 1}, {"12", 12}};
    for (const auto &[typed, count] : counts) {
        PatchDialog patch(PatchPrintCount);
        EXPECT_EQ(patch.dialog.Label4->text(), QStringLiteral("更新产品打印份数为："));
        patch.dialog.BoxGoodsFlag->setEditText(QString::fromUtf8(typed));
        patch.dialog.BitBtn2->click();
        EXPECT_EQ(patch.dialog.ChosenId, count) << typed;
        EXPECT_EQ(patch.dialog.ChosenText, QString::number(count)) << typed;
        // The corrected count is also written back into the box, so "abc" leaves "1" there.
        EXPECT_EQ(patch.dialog.BoxGoodsFlag->currentText(), QString::number(count));
        EXPECT_TRUE(patch.dialog.GoodsNameField.isEmpty());
    }
    {
        // The dialog opens in the choice box; Enter there moves to OK without confirming, a second
        // Enter confirms.
        PatchDialog patch(PatchGoodsFlag);
        // Focus must start in the box, or finding it on BitBtn2 later would not show that Enter
        // moved it.
        ASSERT_EQ(patch.dialog.focusWidget(), patch.dialog.BoxGoodsFlag);
        QTest::keyClick(patch.dialog.BoxGoodsFlag, Qt::Key_Return);
        EXPECT_FALSE(patch.dialog.Confirmed);
        EXPECT_EQ(patch.dialog.focusWidget(), patch.dialog.BitBtn2);
        QTest::keyClick(patch.dialog.BitBtn2, Qt::Key_Return);
        EXPECT_TRUE(patch.dialog.Confirmed);
    }
    {
        // Esc leaves it unconfirmed.
        PatchDialog patch(PatchGoodsFlag);
        QTest::keyClick(&patch.dialog, Qt::Key_Escape);
        EXPECT_FALSE(patch.dialog.Confirmed);
        EXPECT_FALSE(patch.dialog.isVisible());
    }
    {
        // Choices that cannot be read: the blank entry alone, none chosen, and OK confirms nothing, so
        // the caller blanks no product.
        DictionaryFixture::Exec(QStringLiteral("drop table aa_brand"));
        // The constructor still expects ChoicesLoaded here, so the dialog must send it after a
        // failed read too.
        PatchDialog patch(3);
        EXPECT_EQ(Entries(*patch.dialog.BoxGoodsFlag), QStringList{QString()});
        // Index -1 tells a failed load from a blank chosen on purpose, which is index 0 and
        // confirms key 0 in the first block.
        EXPECT_EQ(patch.dialog.BoxGoodsFlag->currentIndex(), -1);
        patch.dialog.BitBtn2->click();
        EXPECT_FALSE(patch.dialog.Confirmed);
        EXPECT_FALSE(patch.dialog.isVisible());
    }
}

} // namespace
