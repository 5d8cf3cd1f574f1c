/*
 * Lets the operator pick a backup file, tick what to restore and start the restore. Picking starts
 * a worker that checks and unpacks the file, then fills the list on the GUI thread; restoring
 * hands copies of the ticked rows to another worker, and success ends in a restart. In between,
 * the rows hold the entries and point into the work folder, so the folder must stay until the
 * restore is over or the dialog is left. The flag working_ is set before a worker starts and
 * cleared on the GUI thread with its result; meanwhile choosing, deleting, restoring and closing
 * do nothing.
 */
#include "backup/RestoreDialog.h"

#include "backup/BackupArchive.h"
#include "backup/BackupSettingsFile.h"
#include "backup/RestoreFiles.h"

#include "base/ErrorLog.h"
#include "base/FileErrorText.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "startup/ClearFolder.h"
#include "startup/DataModule.h"
#include "uikit/BusyState.h"
#include "uikit/EnterKey.h"
#include "uikit/Messages.h"
#include "uikit/WaitProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Column 0 of a row carries its whole RestoreEntry under these roles: FillRestoreList writes them
// and TickedEntries reads them back, so the two must change together.
constexpr int PathRole = Qt::UserRole;
constexpr int TypeRole = Qt::UserRole + 1;
constexpr int NameRole = Qt::UserRole + 2;

QPushButton *MakeButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(90, 36);
    // Enter in the list presses nothing (a restore only ever starts from its own button).
    PressOnlyWhenFocused(button);
    return button;
}

} // namespace

// Builds the widgets first and connects them last, because the list's model and selection signals
// need the finished list. Pool and RestartProgram are set here but used only by a restore.
TFrm_Clt_RestoreFile::TFrm_Clt_RestoreFile(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_Clt_RestoreFile"));
    setWindowTitle(QStringLiteral("数据恢复"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint); // only the close box
    setFixedSize(494, 641);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(80);
    panel1->setAutoFillBackground(true);
    panel1->setBackgroundRole(QPalette::Base);
    auto *top = new QHBoxLayout(panel1);
    LB_Msg =
        new QLabel(QStringLiteral("  1、选择备份文件；\n  2、勾选需要恢复的数据文件和打印样式。"), panel1);
    LB_Msg->setObjectName(QStringLiteral("LB_Msg"));
    QFont bold = LB_Msg->font();
    bold.setBold(true);
    LB_Msg->setFont(bold);
    LB_Msg->setWordWrap(true);
    top->addWidget(LB_Msg);
    layout->addWidget(panel1);

    auto *panel3 = new QWidget(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setFixedHeight(60);
    auto *tools = new QHBoxLayout(panel3);
    SpBtAdd = MakeButton("SpBtAdd", QStringLiteral("选择备份文件"), panel3);
    SpBtAdd->setMinimumWidth(125);
    SpeedButton2 = MakeButton("SpeedButton2", QStringLiteral("删除"), panel3);
    SpeedButton2->setMinimumWidth(80);
    tools->addWidget(SpBtAdd);
    tools->addWidget(SpeedButton2);
    tools->addStretch();
    layout->addWidget(panel3);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("备份文件"), QStringLiteral("说明")});
    ListView1->setColumnWidth(0, 380);
    ListView1->setRootIsDecorated(false);
    ListView1->setToolTip(QStringLiteral("请勾选您要恢复的文件"));
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(ListView1, 1);

    AutoResfreshPop1 = new QMenu(this);
    AutoResfreshPop1->setObjectName(QStringLiteral("AutoResfreshPop1"));
    const std::pair<const char *, const char *> menuItems[] = {
        {"N16", "全选"}, {"N18", "全清"}, {"N4", "反选"}};
    for (int mode = 0; mode < 3; ++mode) {
        QAction *action = AutoResfreshPop1->addAction(QString::fromUtf8(menuItems[mode].second));
        action->setObjectName(QString::fromLatin1(menuItems[mode].first));
        // Translates the menu's order into the modes of SetAllTicks: item 0 (全选) gives 1, item 1
        // (全清) gives 0 and item 2 (反选) gives 2.
        const int tickMode = mode == 0 ? 1 : mode == 1 ? 0 : 2;
        connect(action, &QAction::triggered, this, [this, tickMode] { SetAllTicks(tickMode); });
    }
    // The point arrives in the coordinates of the viewport, which begins below the header; mapped
    // from the list itself, the menu would open too high.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { AutoResfreshPop1->popup(ListView1->viewport()->mapToGlobal(at)); });

    auto *panel4 = new QWidget(this);
    panel4->setObjectName(QStringLiteral("Panel4"));
    panel4->setFixedHeight(60);
    auto *bottom = new QHBoxLayout(panel4);
    BitBtn4 = MakeButton("BitBtn4", QStringLiteral("恢复(&O)"), panel4);
    BitBtn1 = MakeButton("BitBtn1", QStringLiteral("退出(&C)"), panel4);
    bottom->addStretch();
    bottom->addWidget(BitBtn4);
    bottom->addWidget(BitBtn1);
    layout->addWidget(panel4);

    // The new instance waits for this one's instance lock, so it runs once this one has ended. The
    // program ends without the main window's exit question and exit backup.
    if (Clt_DM1 != nullptr)
        Pool = &Clt_DM1->FDMG_ConPool;
    RestartProgram = [] {
        // The new process is detached, so it survives the end of this one. The exit call only asks
        // the event loop to stop: the code that called it still runs to its end.
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {}, AppPath);
        QCoreApplication::exit(0);
    };

    // A tick or a selection shows at once in the colour of its row, and of that row alone.
    connect(ListView1->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last, const QList<int> &roles) {
                // Colouring a row changes its data as well and comes back here under the
                // background role; the test for the tick's role keeps that from going round in
                // circles.
                if (roles.contains(Qt::CheckStateRole))
                    ColourRows(first.row(), last.row());
            });
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                // Both sets are needed: newly selected rows turn aqua, and those just left go back
                // to their own colour unless they are ticked.
                for (const QItemSelection &rows : {selected, deselected})
                    for (const QItemSelectionRange &range : rows)
                        ColourRows(range.top(), range.bottom());
            });

    connect(SpBtAdd, &QPushButton::clicked, this, &TFrm_Clt_RestoreFile::ChooseFile);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_Clt_RestoreFile::DeleteTicked);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrm_Clt_RestoreFile::RestoreTicked);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

TFrm_Clt_RestoreFile::~TFrm_Clt_RestoreFile() = default;

void TFrm_Clt_RestoreFile::ChooseFile()
{
    if (working_)
        return;
    // Emptied before the file dialog opens, so a cancel leaves an empty list rather than the
    // entries of the file chosen before.
    ListView1->clear();
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("备份文件 (*.zip *.ZIP *.bak *.BAK)"));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QString exitFolder = DefaultBackupFolder();
    // If the default backup folder does not exist, the dialog keeps its own starting folder.
    if (QFileInfo(exitFolder).isDir())
        dialog.setDirectory(exitFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    CheckFile(dialog.selectedFiles().constFirst());
}

// Returns at once; the outcome arrives later through the queued calls. It sets working_ without
// testing it, so the caller must have made sure that no worker is running, as ChooseFile does.
void TFrm_Clt_RestoreFile::CheckFile(const QString &backupFile)
{
    ListView1->clear();
    working_ = true;
    const QPointer<TFrm_Clt_RestoreFile> dialog(this);
    StartLoaderThread([dialog, backupFile] {
        QList<RestoreEntry> entries;
        QString result;
        {
            const QString waitText = QStringLiteral("正在验证备份文件，请稍候......");
            // The busy state spans the check and the filling of the list, and ends with this
            // block, before the result is queued and a message box can open.
            BusyScope busy(QPointer<QWidget>(dialog.data()), waitText);
            result = CheckBackupFile(backupFile, &entries, WaitTextProgress(dialog.data(), waitText));
            // The queued function works on references to this thread's locals, so QueueSync must
            // not return before it has run; a refusal from FillRestoreList thereby replaces the
            // empty result and is shown below.
            if (result.isEmpty() && !entries.isEmpty())
                QueueSync(dialog, [&entries, &result](TFrm_Clt_RestoreFile *form) {
                    result = form->FillRestoreList(entries);
                });
        }
        QueueSync(dialog, [result](TFrm_Clt_RestoreFile *form) {
            form->working_ = false;
            if (!result.isEmpty())
                ShowInfoMessage(form, result);
        });
    });
}

// Must run on the GUI thread, as it builds and changes the list. Returns "" or the message that
// CheckFile then shows as the result of the check.
QString TFrm_Clt_RestoreFile::FillRestoreList(const QList<RestoreEntry> &entries)
{
    // The restore copies from the work folder: without it the entries name nothing.
    if (!QFileInfo(BackupWorkFolder()).isDir())
        return QStringLiteral("加装备份目录失败");
    ListView1->clear();
    // The items are made whole and added at once, so that the list changes once, not once an entry.
    const QIcon dataFileIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon styleIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem *> items;
    items.reserve(entries.size());
    for (const RestoreEntry &entry : entries) {
        auto *item = new QTreeWidgetItem({entry.name, entry.TypeText()});
        // Every entry starts ticked, so a restore without further clicks takes the whole backup.
        item->setCheckState(0, Qt::Checked);
        item->setData(0, PathRole, entry.path);
        item->setData(0, TypeRole, entry.typeCode);
        item->setData(0, NameRole, entry.name);
        item->setIcon(0, entry.typeCode == 0 ? dataFileIcon : styleIcon);
        items << item;
    }
    // From here on the list owns the items.
    ListView1->addTopLevelItems(items);
    // The ticks were set before the items belonged to the list, so no change signal coloured them;
    // this does it once for all rows.
    ColourRows(0, ListView1->topLevelItemCount() - 1);
    return QString();
}

// Both ends are included and must be existing rows. An empty list is passed as 0 to -1, for which
// the loop does not run.
void TFrm_Clt_RestoreFile::ColourRows(int first, int last)
{
    // Ticked or selected rows in aqua, every second row in the tooltip colour, the others plain.
    for (int row = first; row <= last; ++row) {
        QTreeWidgetItem *item = ListView1->topLevelItem(row);
        // A default brush paints nothing, which gives a row that lost its tick or selection its
        // plain look back. Unticked and unselected, row 1 takes the tooltip colour and row 2 stays
        // plain; ticked, both are aqua.
        QBrush background;
        if (item->checkState(0) == Qt::Checked || item->isSelected())
            background = QColor(0, 255, 255);
        else if (row % 2 == 1)
            background = palette().toolTipBase();
        for (int column = 0; column < ListView1->columnCount(); ++column)
            item->setBackground(column, background);
    }
}

// Rebuilds the entries from the rows' data, in the order of the list. They are copies, so the
// restore's worker can use them without touching a widget.
QList<RestoreEntry> TFrm_Clt_RestoreFile::TickedEntries() const
{
    QList<RestoreEntry> ticked;
    for (int row = 0; row < ListView1->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(row);
        if (item->checkState(0) == Qt::Checked)
            ticked.append({item->data(0, NameRole).toString(), item->data(0, TypeRole).toInt(),
                           item->data(0, PathRole).toString()});
    }
    return ticked;
}

void TFrm_Clt_RestoreFile::DeleteTicked()
{
    if (working_)
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定删除？")))
        return;
    // Runs from the bottom up, because taking out row 2 moves row 3 to its place, where a rising
    // index would pass over it. A taken item no longer belongs to the list and has to be deleted
    // here. Only the row goes: the unpacked file stays in the work folder.
    for (int row = ListView1->topLevelItemCount() - 1; row >= 0; --row) {
        if (ListView1->topLevelItem(row)->checkState(0) == Qt::Checked)
            delete ListView1->takeTopLevelItem(row);
    }
    ColourRows(0, ListView1->topLevelItemCount() - 1); // the rows after a deleted one moved up
}

// Mode 1 ticks all rows, 0 clears them and 2 turns each one round. The colours follow by
// themselves, since each changed tick raises the signal that recolours its row.
void TFrm_Clt_RestoreFile::SetAllTicks(int mode)
{
    for (int row = 0; row < ListView1->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = ListView1->topLevelItem(row);
        const bool tick = mode == 2 ? item->checkState(0) != Qt::Checked : mode == 1;
        item->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
    }
}

void TFrm_Clt_RestoreFile::RestoreTicked()
{
    // The buttons' keys (恢复(&O)) reach them under the wait layer: a running check or restore is let be.
    if (working_)
        return;
    if (ListView1->topLevelItemCount() == 0) {
        ShowInfoMessage(this, QStringLiteral("请先选择备份文件！"));
        return;
    }
    // Taken before the question, and the same copy is checked for its places and later handed to
    // the worker, so what was checked is what gets restored.
    const QList<RestoreEntry> ticked = TickedEntries();
    if (ticked.isEmpty()) {
        ShowInfoMessage(this, QStringLiteral("请勾选您需要恢复的备份文件！"));
        return;
    }
    // Told while the list can still be mended, by unticking the style refused (or one of two that share a
    // place).
    const QString placesRefusal = RestorePlacesRefusal(ticked);
    if (!placesRefusal.isEmpty()) {
        ShowInfoMessage(this, placesRefusal);
        return;
    }
    QMessageBox question(
        QMessageBox::NoIcon, QStringLiteral("提示"),
        QStringLiteral("只能用于同一个版本的数据恢复，不同版本的数据不能恢复\n\n★★特别提醒：该功能不可用于"
                       "数据升级★★\n\n数据更新将会覆盖现有所有数据，确定继续吗？"),
        QMessageBox::Ok | QMessageBox::Cancel, this);
    question.setObjectName(QStringLiteral("RestoreQuestion"));
    // Leaving the box with Escape or its close button counts as Cancel.
    if (question.exec() != QMessageBox::Ok || Pool == nullptr)
        return;

    working_ = true;
    const QPointer<TFrm_Clt_RestoreFile> dialog(this);
    // Copied into a local so that the worker need not reach through the dialog, which may be gone
    // by the time it runs.
    db::ConnectionManager *pool = Pool;
    StartLoaderThread([dialog, ticked, pool] {
        QString result;
        {
            const QString waitText = QStringLiteral("正在恢复备份文件，请稍候......");
            BusyScope busy(QPointer<QWidget>(dialog.data()), waitText);
            try {
                result = RestoreBackupFiles(ticked, *pool, {}, WaitTextProgress(dialog.data(), waitText));
            } catch (const HandBackClosed &) {
                // Handed on rather than made into a result, so no failure message is queued for
                // it.
                throw;
            } catch (const std::exception &error) {
                result = QStringLiteral("恢复备份文件失败！详细信息：") + FailureCause(error);
            }
        }
        QueueSync(dialog, [result](TFrm_Clt_RestoreFile *form) {
            // This has to come before Restart: its close() would be ignored by closeEvent while
            // working_ is still set.
            form->working_ = false;
            if (!result.isEmpty()) {
                form->ListView1->clear(); // the restore removed what the entries named
                ShowInfoMessage(form, result);
                return;
            }
            ShowInfoMessage(form, QStringLiteral("恢复成功！系统将重启！"));
            form->Restart();
        });
    });
}

// Closes the dialog first, which empties the work folder through reject(), then writes the restart
// flag and only then starts the program anew. If the flag cannot be written, the restart is left
// out and the operator is asked to do it by hand; the restored data stays.
void TFrm_Clt_RestoreFile::Restart()
{
    close();
    try {
        WriteRestartFlag();
    } catch (const std::exception &error) {
        // The system's words go to the error log; the operator reads what to do.
        WriteErrorLog(QString::fromUtf8(error.what()), logcode::Restore);
        // No parent is given, because the dialog is already closed.
        ShowInfoMessage(nullptr, QStringLiteral("数据已恢复，但无法写入配置文件config.ini，无法自动重启。"
                                                "\r\n请手动重新启动本软件。"));
        return;
    }
    // An empty RestartProgram is allowed and simply leaves the program running.
    if (RestartProgram)
        RestartProgram();
}

// Reached by the close box and by close(). A visible dialog passes from here into reject(), so the
// clearing of the work folder is written only there.
void TFrm_Clt_RestoreFile::closeEvent(QCloseEvent *event)
{
    if (working_) { // the worker still uses the work folder and the list
        event->ignore();
        return;
    }
    QDialog::closeEvent(event); // through reject()
}

// The common way out for the exit button, Escape and the close event. Escape arrives here without
// a close event, so the test of working_ is needed here too.
void TFrm_Clt_RestoreFile::reject()
{
    if (working_)
        return;
    // The unpacked copies are of no use once the list is gone, so they do not outlast the dialog;
    // a folder that was never created is passed over.
    const QString work = BackupWorkFolder();
    if (QFileInfo(work).isDir())
        ClearFolder(work);
    QDialog::reject();
}
