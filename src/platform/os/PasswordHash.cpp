/*
 * Turns operator passwords into Argon2id strings and checks typed passwords against whatever is
 * stored. VerifyPassword sorts the stored text into three cases: empty, a hash recognised by its
 * prefix, or plain text. A hash must pass the cost check before libsodium computes anything,
 * because the stored string itself dictates how much memory and time verification takes.
 */
#include "platform/os/PasswordHash.h"

#include <sodium.h>

#include <QRegularExpression>

#include <mutex>
#include <stdexcept>

namespace os
{
namespace
{

const QString kHashPrefix = QStringLiteral("$argon2id$");

constexpr qint64 kMaxMemoryKiB = 256 * 1024;
constexpr qint64 kMaxPasses = 4;

void EnsureSodium()
{
    static std::once_flag once;
    // If the initialiser throws, call_once leaves the flag unset, so the next call tries again.
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium cannot be initialised");
    });
}

} // namespace

QString HashPassword(const QString &password)
{
    EnsureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hash failed (out of memory)");
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString &stored)
{
    return stored.startsWith(kHashPrefix);
}

bool PasswordHashWithinLimits(const QString &stored)
{
    // At most ten digits per number keeps toLongLong from overflowing. For example,
    // m=65536,t=2,p=1 passes, while m=524288 exceeds 262144 KiB and is refused.
    static const QRegularExpression parameters(
        QStringLiteral("^\\$argon2id\\$v=19\\$m=([0-9]{1,10}),t=([0-9]{1,10}),p=([0-9]{1,10})\\$"));
    const QRegularExpressionMatch match = parameters.match(stored);
    if (!match.hasMatch())
        return false;
    const qint64 memory = match.captured(1).toLongLong();
    const qint64 passes = match.captured(2).toLongLong();
    const qint64 lanes = match.captured(3).toLongLong();
    return memory >= 8 && memory <= kMaxMemoryKiB && passes >= 1 && passes <= kMaxPasses && lanes == 1;
}

bool VerifyPassword(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    EnsureSodium();
    const QByteArray typedUtf8 = typed.toUtf8();
    if (IsPasswordHash(stored)) {
        if (!PasswordHashWithinLimits(stored))
            return false;
        const QByteArray hash = stored.toLatin1();
        return crypto_pwhash_str_verify(hash.constData(), typedUtf8.constData(),
                                        static_cast<unsigned long long>(typedUtf8.size())) == 0;
    }
    const QByteArray storedUtf8 = stored.toUtf8();
    // The sizes are compared first because sodium_memcmp reads the same number of bytes from both
    // buffers. Its running time does not depend on where they differ.
    return storedUtf8.size() == typedUtf8.size() &&
           sodium_memcmp(storedUtf8.constData(), typedUtf8.constData(),
                         static_cast<size_t>(storedUtf8.size())) == 0;
}

} // namespace os
