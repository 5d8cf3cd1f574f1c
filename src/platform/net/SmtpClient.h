#pragma once

#include "platform/net/TransferObserver.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace net
{

class MimeMessage;

struct SmtpSettings {
    QString host;
    int port = 25;
    QString username;
    QString password;
    long connectTimeoutMs = 5000;
    long replyTimeoutMs = 300000;  // longest wait for one reply of the server, and longest stall
    long totalTimeoutMs = 3600000; // the whole submission, attachments included
    long minimumRate = 1024;       // bytes a second below which sending counts as stalled
};

// Submits one message. Port 465 speaks TLS from the start; any other port must offer STARTTLS,
// which is done before the login: a server without it is refused, so the password never travels in
// the clear. The server's certificate is verified. The login must succeed (a server that offers no
// login, or refuses it, gets no message). Raises NetError with curl's text and the server's last
// error reply; TransferCancelled when the observer asks to stop (the data is never completed, so
// nothing is delivered).
void SendMail(const SmtpSettings &settings, MimeMessage &message, const TransferObserver &observer);

} // namespace net
