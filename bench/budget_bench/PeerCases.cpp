// budget_bench cases of what network peers send: the update site (a manifest nested without end or sent
// without end, release notes and titles that are long, an upgrader without end), the netdisk service (a
// reply without end, a long error page) and an FTP server (a listing without end). Each peer is a
// LoopbackPeer in the reading's own process; the release notes go straight into the update dialog.

#include "BudgetCase.h"
#include "LoopbackPeer.h"

#include "base/Globals.h"
#include "mainwin/UpdateCheck.h"
#include "mainwin/UpdateDialog.h"
#include "mainwin/UpgraderDownload.h"
#include "transports/FtpBackup.h"
#include "transports/NetdiskService.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTextBrowser>
#include <QTextDocument>

namespace
{

using budget::Outcome;

// What a peer without end offers before it gives up.
constexpr qint64 Endless = 1073741824;

// Without a length the header is left out, and only the closing of the connection marks the end of
// the body. The endless peers depend on that; a length of 0 is still announced.
QByteArray HttpHead(qint64 length = -1)
{
    // Announces what LoopbackPeer does: it closes the connection once the serve function returns,
    // so a further request needs a new one.
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
    if (length >= 0)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return head + "\r\n";
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the bytes written, which become the input size in the table, or -1 when the file cannot
// be opened.
qint64 WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) ? file.write(bytes) : -1;
}

// Answers every request with the bytes of a file.
std::function<void(int)> ServeBytes(const QByteArray &body)
{
    // The body is captured by value because the function runs later, on the peer's thread, once
    // for each connection.
    return [body](int connection) {
        // The request is read and dropped, so any path gets the same answer. It has to be read all
        // the same: closing a socket with unread input can reset the connection and lose the
        // reply.
        budget::ReadUntil(connection, "\r\n\r\n");
        budget::SendAll(connection, HttpHead(body.size()) + body);
    };
}

// Answers every request with `start` and then `fill` without end.
std::function<void(int)> ServeEndless(const QByteArray &start, char fill)
{
    return [start, fill](int connection) {
        budget::ReadUntil(connection, "\r\n\r\n");
        // One block of 64 KB is sent up to 16 384 times, so the peer adds little to the memory
        // measured in the process it shares with the reader. A client that hangs up ends the
        // sending early.
        if (budget::SendAll(connection, HttpHead() + start))
            budget::SendRepeated(connection, QByteArray(65536, fill), Endless);
    };
}

// An FTP server just able to log a client in and list a folder, whose listing has no end.
void ServeEndlessListing(int control)
{
    // In FTP the server speaks first; the client waits for this greeting before it sends a
    // command.
    budget::SendAll(control, "220 budget\r\n");
    // -1 while no data port is open. NLST is served only after an EPSV has opened one.
    int dataListener = -1;
    // ReadUntil returns nothing once the client has gone, which ends the loop.
    for (QByteArray line; !(line = budget::ReadUntil(control, "\r\n")).isEmpty();) {
        // Four characters cover both command lengths: "CWD /" gives "CWD " and "PWD\r\n" gives
        // "PWD\r", and trimming leaves three letters.
        const QByteArray command = line.left(4).trimmed().toUpper();
        // The answer to whatever is not matched below, PASV among them, so a data connection can
        // only come about through EPSV.
        QByteArray reply = "502 not here\r\n";
        if (command == "USER")
            reply = "331 password\r\n";
        else if (command == "PASS")
            reply = "230 in\r\n";
        else if (command == "PWD")
            reply = "257 \"/\"\r\n";
        else if (command == "CWD" || command == "TYPE")
            reply = "200 ok\r\n";
        else if (command == "EPSV") {
            int port = 0;
            // If no listener can be made, port stays 0 and dataListener -1, and a later NLST gets
            // the 502 reply.
            dataListener = budget::ListenOnLoopback(&port);
            reply = "229 (|||" + QByteArray::number(port) + "|)\r\n";
        } else if (command == "NLST" && dataListener >= 0) {
            budget::SendAll(control, "150 names\r\n");
            // The listener queues connections from EPSV on, so the client may connect before or
            // after its NLST.
            const int data = ::accept(dataListener, nullptr, nullptr);
            budget::SendRepeated(data, QByteArray("10.1_基准_退出备份_20260101120000.zip\r\n").repeated(1000),
                                 Endless);
            ::close(data);
            ::close(dataListener);
            // Forgets the closed descriptor: its number may be reused, and the close after the
            // loop must not hit another socket. A further NLST needs a new EPSV.
            dataListener = -1;
            reply = "226 done\r\n";
        } else if (command == "QUIT") {
            // Leaves the loop at once, since the reply has been sent here and the common send
            // below would add a second one.
            budget::SendAll(control, "221 bye\r\n");
            break;
        }
        if (!budget::SendAll(control, reply))
            break;
    }
    // Closes a data port that was opened by EPSV but never used by an NLST.
    if (dataListener >= 0)
        ::close(dataListener);
}

// The message of the error log's last entry (after its time, code and numbers).
QString LastLoggedMessage()
{
    QString last;
    // AppPath is the child's own program folder, so the entries come from this reading's process.
    // A missing folder lists no files and gives an empty result.
    const QDir folder(AppPath + QStringLiteral("/ErrorLog"));
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        const QByteArray bytes = FileBytes(folder.filePath(name));
        // The log is taken as UTF-16 in the machine's byte order, two bytes a unit; an odd last
        // byte is dropped.
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            last = line;
    }
    // Looks for "[0_" first and for the bracket that closes it after that. If "[0_" is missing,
    // the search starts at the last character, where two characters cannot match, and the whole
    // line is returned.
    const qsizetype message = last.indexOf(QStringLiteral("] "), last.indexOf(QStringLiteral("[0_")));
    return message < 0 ? last : last.mid(message + 2);
}

QString LocalUrl(int port, const QString &path)
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
}

// CheckFailed counts as a refusal and any other state as read. The log is consulted only on
// failure, to show the reason in the table.
Outcome CheckAgainst(budget::LoopbackPeer &site)
{
    UpdateCheckRequest request;
    request.url = LocalUrl(site.Port(), QStringLiteral("/clt.ini"));
    const UpdateCheckState state = CheckForNewerBuild(request);
    if (state != CheckFailed)
        return {false, QStringLiteral("CheckState %1").arg(int(state))};
    const QString logged = LastLoggedMessage();
    return {true,
            QStringLiteral("CheckState 0 ") + (logged.isEmpty() ? QStringLiteral("(no manifest)") : logged)};
}

// The update dialog showing a newer build with these notes and this title, laid out and drawn once.
Outcome ShowInDialog(const QString &content, const QString &title)
{
    TFrm_PC_UpdateVer dialog(nullptr);
    dialog.CheckState = NewerBuildAvailable;
    // The texts reach the dialog through these globals, so they are set before ShowCheckResult is
    // called.
    UpdateContent = content;
    UpdateTitle = title;
    dialog.ShowCheckResult();
    dialog.LB_Content->document()->size(); // the whole document laid out
    dialog.grab();
    // The dialog has no way to refuse, so this is always "read"; text that was cut shows as a
    // first number smaller than the second. Both count UTF-16 units of notes and title together.
    return {false, QStringLiteral("%1 of %2 characters shown")
                       .arg(dialog.LB_Content->toPlainText().size() + dialog.LB_Title->text().size())
                       .arg(content.size() + title.size())};
}

// One text comes from the file and the other is short, so the figures belong to the long one.
Outcome NotesFromFile(const QString &folder, bool asTitle)
{
    const QString text = QString::fromUtf8(FileBytes(folder + QStringLiteral("/notes.txt")));
    return asTitle ? ShowInDialog(QStringLiteral("增加：\n批量打印"), text)
                   : ShowInDialog(text, QStringLiteral("2026113001"));
}

transports::NetdiskAccount AccountAt(const budget::LoopbackPeer &service)
{
    transports::NetdiskAccount account;
    account.code = QStringLiteral("code");
    account.appKey = QStringLiteral("key");
    account.secretKey = QStringLiteral("secret");
    // An empty path leaves only scheme, host and port, so that the token request goes to the peer
    // in this process.
    account.oauthSite = LocalUrl(service.Port(), QString());
    return account;
}

Outcome TokenFrom(budget::LoopbackPeer &service)
{
    transports::NetdiskAccount account = AccountAt(service);
    transports::NetdiskClients clients(account);
    const QString result = transports::GetNetdiskToken(account, clients, 0);
    // The full length is given beside the first 40 characters, so a message that carries a whole
    // page of the reply shows up in the number.
    return {!result.isEmpty(), QStringLiteral("%1 characters: %2 | log: %3")
                                   .arg(result.size())
                                   .arg(result.left(40), LastLoggedMessage().left(40))};
}

// 11 bytes of JSON and 150 000 brackets, none of them closed: a parser that recurses for each
// bracket goes 150 000 levels deep.
const QByteArray DeepManifest = R"({"version":)" + QByteArray(150000, '[');

// Called on the spot during static initialisation; the returned true only gives the constant a
// value.
const bool registered = [] {
    budget::Register(
        {QStringLiteral("peer"), QStringLiteral("manifest-deep"),
         QStringLiteral("update manifest {\"version\": and 150 000 '['"),
         [](const QString &folder) { return WriteFile(folder + QStringLiteral("/clt.ini"), DeepManifest); },
         [](const QString &folder) {
             // The peer lives until the outcome has been built. Its destructor then joins the
             // thread, which waits for a serve function still running.
             budget::LoopbackPeer site(ServeBytes(FileBytes(folder + QStringLiteral("/clt.ini"))));
             return CheckAgainst(site);
         }});
    // Nothing is written for an endless case: make returns the bytes the peer will offer, and the
    // table shows those as the input.
    budget::Register({QStringLiteral("peer"), QStringLiteral("manifest-endless"),
                      QStringLiteral("update manifest whose content never ends (1 GB offered)"),
                      [](const QString &) { return Endless; },
                      [](const QString &) {
                          budget::LoopbackPeer site(
                              ServeEndless(R"({"version":"39","title":"t","content":")", 'x'));
                          return CheckAgainst(site);
                      }});
    const auto notes = [](const char *name, const char *description, QByteArray text, bool asTitle) {
        budget::Register(
            {QStringLiteral("notes"), QLatin1String(name), QLatin1String(description),
             [text](const QString &folder) { return WriteFile(folder + QStringLiteral("/notes.txt"), text); },
             [asTitle](const QString &folder) { return NotesFromFile(folder, asTitle); }});
    };
    // The texts of the notes cases are built in every process of the bench, the child included, so
    // their few megabytes are part of the baseline row too.
    QByteArray headings;
    for (int i = 0; i < 15000; ++i)
        headings += "V10.1." + QByteArray::number(i) + "正式版发布！\n增加：\n批量打印\n";
    notes("notes-15000-headings", "release notes of 15 000 headings marked bold (45 000 lines)", headings,
          false);
    notes("notes-170000-lines", "release notes of 170 000 short lines", QByteArray("a\n").repeated(170000),
          false);
    // No spaces or line breaks: the layout gets one paragraph with no word boundary to wrap at.
    notes("notes-1.9MB-line", "release notes of one line of 1.9 MB", QByteArray(1900000, 'x'), false);
    notes("title-1.9MB", "a manifest title of 1.9 MB", QByteArray(1900000, '9'), true);

    budget::Register({QStringLiteral("peer"), QStringLiteral("netdisk-endless"),
                      QStringLiteral("netdisk token reply without end (1 GB offered)"),
                      [](const QString &) { return Endless; },
                      [](const QString &) {
                          budget::LoopbackPeer service(ServeEndless("<html>", 'e'));
                          return TokenFrom(service);
                      }});
    budget::Register({QStringLiteral("peer"), QStringLiteral("netdisk-page-200KB"),
                      QStringLiteral("netdisk token failure: an error page of 200 KB"),
                      [](const QString &folder) {
                          // 200 013 bytes with the tags. ServeBytes announces that length, unlike
                          // the endless reply of the case before.
                          return WriteFile(folder + QStringLiteral("/page.html"),
                                           "<html>" + QByteArray(200000, 'e') + "</html>");
                      },
                      [](const QString &folder) {
                          budget::LoopbackPeer service(
                              ServeBytes(FileBytes(folder + QStringLiteral("/page.html"))));
                          return TokenFrom(service);
                      }});
    budget::Register({QStringLiteral("peer"), QStringLiteral("upgrader-endless"),
                      QStringLiteral("upgrader download without end (1 GB offered), no size announced"),
                      [](const QString &) { return Endless; },
                      [](const QString &) {
                          // "MZ" is how a Windows program starts, so the first bytes look right;
                          // without a Content-Length the size shows only as the data arrives.
                          budget::LoopbackPeer site(ServeEndless("MZ", 'u'));
                          UpgraderDownloadRequest request;
                          request.exeUrl = LocalUrl(site.Port(), QStringLiteral("/cltupdate.exe"));
                          request.targetPath = AppPath + QStringLiteral("/VlqUpgrader.exe");
                          const QString result = DownloadUpgrader(request);
                          return Outcome{!result.isEmpty(), result};
                      }});
    budget::Register({QStringLiteral("peer"), QStringLiteral("ftp-listing-endless"),
                      QStringLiteral("FTP folder listing without end (1 GB offered)"),
                      [](const QString &) { return Endless; },
                      [](const QString &) {
                          // Declared before the session, so destroyed after it.
                          // ServeEndlessListing returns only on QUIT or a lost connection, and the
                          // peer's destructor waits for that.
                          budget::LoopbackPeer server(ServeEndlessListing);
                          net::FtpSettings settings;
                          settings.host = QStringLiteral("127.0.0.1");
                          settings.port = server.Port();
                          settings.username = QStringLiteral("u");
                          settings.password = QStringLiteral("p");
                          // The limit the program itself defines, so that the case measures the
                          // reading with that bound in place.
                          settings.listingLimit = transports::FtpListingLimit;
                          net::FtpSession session(settings);
                          session.Connect();
                          transports::FtpTransferState state;
                          // The name asked for differs from the one the listing repeats, so no
                          // line of it can end the search with an exact match.
                          const QString result = transports::FtpFileExists(session, net::FtpFolder(), false,
                                                                           QStringLiteral("10.1.zip"), state);
                          return Outcome{!result.isEmpty(),
                                         result.left(40) + QStringLiteral(" | log: ") + LastLoggedMessage()};
                      }});
    return true;
}();

} // namespace
