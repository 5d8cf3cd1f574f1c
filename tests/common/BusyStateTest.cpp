#include "common/BusyState.h"
#include "common/DataStep.h"
#include "common/FormSteps.h"
#include "common/Messages.h"
#include "common/WaitOverlay.h"
#include "common/Workers.h"
#include "startup/Globals.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

const QString loading = QStringLiteral("正在加载数据，请稍候......");
const QString saving = QStringLiteral("正在保存数据，请稍候......");

struct Dialog {
    explicit Dialog(QSize size)
    {
        dialog = std::make_unique<QDialog>();
        button = new QPushButton(QStringLiteral("保存退出(&A)"), dialog.get());
        button->move(10, 10);
        dialog->resize(size);
        dialog->show();
    }
    std::unique_ptr<QDialog> dialog;
    QPushButton* button;
};

bool Covers(QWidget* host, QWidget* overlay, QPoint at)
{
    QWidget* hit = host->childAt(at);
    return hit == overlay || overlay->isAncestorOf(hit);
}

// Answers the next message box: records its caption and text and presses the given button.
struct MessageAnswer {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    explicit MessageAnswer(QMessageBox::StandardButton press)
    {
        QTimer::singleShot(0, [this, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(press)->click();
        });
    }
};

} // namespace

TEST(BusyState, CoversTheDialogAndTakesItsClicksUntilLeft)
{
    Dialog d(QSize(600, 400));
    const QPoint onButton = d.button->geometry().center();
    SetBusy(d.dialog.get(), true, loading);
    WaitOverlay* overlay = BusyOverlayFor(d.dialog.get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), d.dialog.get());
    EXPECT_EQ(overlay->geometry(), d.dialog->rect());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->Text(), loading);
    EXPECT_EQ(overlay->Panel()->size(), QSize(450, 180));
    EXPECT_TRUE(Covers(d.dialog.get(), overlay, onButton));
    EXPECT_EQ(WaitOverlayForm, overlay);
    EXPECT_EQ(WaitForm, overlay->Panel());

    // The layer follows the window's size.
    d.dialog->resize(700, 500);
    EXPECT_EQ(overlay->geometry(), d.dialog->rect());

    SetBusy(d.dialog.get(), false, QString());
    EXPECT_EQ(BusyOverlayFor(d.dialog.get()), nullptr);
    EXPECT_EQ(d.dialog->childAt(onButton), d.button);
    EXPECT_TRUE(WaitOverlayForm.isNull());
    EXPECT_TRUE(WaitForm.isNull());
    SetBusy(d.dialog.get(), false, QString()); // leaving twice does nothing
    EXPECT_EQ(d.dialog->findChildren<WaitOverlay*>().size(), 0);
}

TEST(BusyState, EntriesNestAndTheLatestTextShows)
{
    Dialog d(QSize(600, 400));
    SetBusy(d.dialog.get(), true, loading);
    SetBusy(d.dialog.get(), true, saving);
    EXPECT_EQ(d.dialog->findChildren<WaitOverlay*>().size(), 1);
    EXPECT_EQ(BusyOverlayFor(d.dialog.get())->Text(), saving);
    SetBusy(d.dialog.get(), false, QString());
    ASSERT_NE(BusyOverlayFor(d.dialog.get()), nullptr);
    EXPECT_EQ(BusyOverlayFor(d.dialog.get())->Text(), loading);
    SetBusy(d.dialog.get(), false, QString());
    EXPECT_EQ(BusyOverlayFor(d.dialog.get()), nullptr);
}

TEST(BusyState, FormInsideTheMainWindowCoversTheMainWindowAndItsDestructionUncoversIt)
{
    QMainWindow main;
    auto* tabs = new QTabWidget(&main);
    main.setCentralWidget(tabs);
    auto* list = new QWidget;
    tabs->addTab(list, QStringLiteral("客户目录"));
    main.resize(1000, 700);
    main.show();

    SetBusy(list, true, loading);
    WaitOverlay* overlay = BusyOverlayFor(list);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), &main);
    EXPECT_EQ(overlay->geometry(), main.rect());
    EXPECT_EQ(overlay->Panel()->size(), QSize(450, 180));

    // The tab is closed while its worker runs: the main window must not stay covered.
    QPointer<WaitOverlay> watch(overlay);
    delete list;
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(main.findChildren<WaitOverlay*>().isEmpty());
}

TEST(BusyState, SmallWindowsGetASmallerPanel)
{
    Dialog low(QSize(600, 100));
    SetBusy(low.dialog.get(), true, loading);
    EXPECT_EQ(BusyOverlayFor(low.dialog.get())->Panel()->size(), QSize(450, 50));
    SetBusy(low.dialog.get(), false, QString());

    Dialog narrow(QSize(300, 400));
    SetBusy(narrow.dialog.get(), true, QString());
    EXPECT_EQ(BusyOverlayFor(narrow.dialog.get())->Panel()->size(), QSize(240, 144));
    EXPECT_EQ(BusyOverlayFor(narrow.dialog.get())->Text(), QString());
    SetBusy(narrow.dialog.get(), false, QString());
}

TEST(BusyState, AFailingDataStepStillEndsTheBusyStateBeforeTheResultIsShown)
{
    Dialog d(QSize(600, 400));
    QPointer<QWidget> form(d.dialog.get());
    QString result;
    bool coveredDuringStep = false, coveredAtResult = true;
    StartLoaderThread([&] {
        {
            BusyScope busy(form, saving);
            result = RunDataStep(
                [&]() -> QString {
                    QueueSync([&] { coveredDuringStep = BusyOverlayFor(form) != nullptr; });
                    throw std::runtime_error("disk I/O error");
                },
                QStringLiteral("A_10001"), QStringLiteral("保存失败！"));
        }
        QueueSync([&] { coveredAtResult = BusyOverlayFor(form) != nullptr; });
    });
    ASSERT_TRUE(QTest::qWaitFor([] { return RunningWorkerCount() == 0; }, 5000));
    EXPECT_TRUE(coveredDuringStep);
    EXPECT_FALSE(coveredAtResult);
    EXPECT_EQ(result, QStringLiteral("保存失败！"));
}

TEST(Messages, CaptionsAndLineBreaks)
{
    MessageAnswer info(QMessageBox::Ok);
    ShowInfoMessage(nullptr, QStringLiteral("操作被阻止！\r\n原因：您没有此项权限！"));
    EXPECT_EQ(info.caption, QStringLiteral("提示"));
    EXPECT_EQ(info.text, QStringLiteral("操作被阻止！\n原因：您没有此项权限！"));
    EXPECT_EQ(info.icon, QMessageBox::Information);

    MessageAnswer yes(QMessageBox::Yes);
    EXPECT_TRUE(AskQuestion(nullptr, QStringLiteral("是否确定删除所有数据？")));
    EXPECT_EQ(yes.caption, QStringLiteral("询问"));
    MessageAnswer no(QMessageBox::No);
    EXPECT_FALSE(AskQuestion(nullptr, QStringLiteral("是否确定退出系统？")));
}

TEST(Messages, HintPutsTheCaretAfterTheNameWithNothingSelected)
{
    QDialog editor;
    auto* other = new QLineEdit(&editor);
    auto* name = new QLineEdit(QStringLiteral("深蓝色"), &editor);
    name->setObjectName(QStringLiteral("Edit1"));
    name->move(0, 40);
    editor.show();
    QApplication::setActiveWindow(&editor);
    other->setFocus();
    name->selectAll();

    MessageAnswer hint(QMessageBox::Ok);
    ShowHintAndRefocus(&editor, QStringLiteral("保存失败！名称重复！"));
    EXPECT_EQ(hint.text, QStringLiteral("保存失败！名称重复！"));
    EXPECT_EQ(editor.focusWidget(), name);
    EXPECT_EQ(name->cursorPosition(), 3);
    EXPECT_FALSE(name->hasSelectedText());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
