#pragma once
// Settings of the main window's tools in config.ini of the program folder:
//   [Other]  TimeServerHost (SNTP server, default ntp.aliyun.com), TimeServerPort (default 123)
//   [Update] PublicKey (base64 Ed25519 key the upgrader's signature must check against; without one no
//            upgrader is accepted), CaFile (PEM file of trusted certificates for the update site; empty
//            for the system's), UserAgent (sent with the update check)
// Contact data of the help dialogs are settings too ([Contact] Phones, QQ, WeChat, WangWang, QQChat,
// WangWangChat).

#include <QString>

struct ToolSettingsValues {
    QString timeServerHost = QStringLiteral("ntp.aliyun.com");
    quint16 timeServerPort = 123;
    QString upgraderPublicKey;
    QString updateCaFile;
    QString updateUserAgent = QStringLiteral("VorlaLabelClient/10.1");
    QString contactPhones = QStringLiteral("400-000-0000");
    QString contactQQ = QStringLiteral("10000");
    QString contactWeChat = QStringLiteral("vorla_label");
    QString contactWangWang = QStringLiteral("vorla标签");
    QString qqChatAddress = QStringLiteral("https://wpa.qq.com/msgrd?v=3&uin=10000&site=qq&menu=yes");
    QString wangWangChatAddress = QStringLiteral("https://amos.alicdn.com/getcid.aw?v=3&uid=vorla");
};

// Reads AppPath/config.ini; a missing file or key keeps the default.
ToolSettingsValues LoadToolSettings();
