/*
 * Seals settings secrets with a key kept in a private file and opens them again. Protect reads the
 * key, creating the file first when there is none, and returns the marker followed by the Base64
 * of nonce, authentication tag and ciphertext. Unprotect takes that apart in the same order. The
 * two fail differently: sealing throws, so a secret is not stored unprotected by accident, while
 * opening yields an empty text. The ini helpers at the end combine both with the default key path.
 */
#include "platform/os/ProtectedValue.h"

#include "platform/os/FileDescriptor.h"

#include "platform/os/IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace os
{

namespace
{

using SecretKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory when it goes out of scope.
struct KeyHolder {
    SecretKey key{};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

// sodium_init returns 1 when the library is already initialised, so only a negative result is a
// failure and repeated calls are fine.
void InitSodium()
{
    if (sodium_init() < 0)
        throw ProtectionError("libsodium could not be initialised");
}

// Only Missing lets Protect make a key. Damaged and Exposed stop it instead, because replacing an
// existing key would make every value sealed with it unreadable.
enum class KeyRead { Read, Missing, Damaged, Exposed };

// The key, unless the file is missing, is not a key, or another user can read or change it (a key that
// others could read protects nothing; one they could change would seal the secrets for them).
KeyRead ReadKey(const QString &path, SecretKey &key)
{
    // With O_NOFOLLOW a symbolic link in place of the key file fails to open and counts as
    // Damaged, not Missing.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return errno == ENOENT ? KeyRead::Missing : KeyRead::Damaged;
    struct stat info {
    };
    // The checks use the open descriptor, not the path, so the file examined is the one that is
    // read even if the path changes meanwhile.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return KeyRead::Damaged;
    // Any group or other permission bit is enough to refuse the key: 0600 and 0400 pass, 0640 does
    // not.
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return KeyRead::Exposed;
    unsigned char extra = 0;
    // The file must hold exactly the key: 31 bytes fail the first read's length test, and with 33
    // the second read finds an extra byte.
    return ::read(fd.get(), key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                   ::read(fd.get(), &extra, 1) == 0
               ? KeyRead::Read
               : KeyRead::Damaged;
}

// Takes the reason from errno, so it must be called before anything else can change it.
std::string SystemError(const char *what, const QString &path)
{
    return std::string(what) + " " + path.toStdString() + ": " + std::strerror(errno);
}

// A new random key, written to a private temporary file and linked into place, so that two
// processes that create it at once end up with the same key and nobody reads half a key.
void CreateKey(const QString &path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw ProtectionError("Unable to create the folder of " + path.toStdString());
    ::chmod(QFile::encodeName(info.absolutePath()).constData(), 0700);

    KeyHolder fresh;
    randombytes_buf(fresh.key.data(), fresh.key.size());
    // mkstemp fills in the X characters in place, so temp afterwards holds the real name for link
    // and unlink. It lies in the key's own folder because a hard link cannot cross file systems.
    QByteArray temp = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    FileDescriptor fd(::mkstemp(temp.data()));
    if (fd.get() < 0)
        throw ProtectionError(SystemError("Unable to create", path));
    const bool written =
        ::fchmod(fd.get(), 0600) == 0 &&
        ::write(fd.get(), fresh.key.data(), fresh.key.size()) == static_cast<ssize_t>(fresh.key.size()) &&
        ::fsync(fd.get()) == 0;
    // Unlike rename, link does not replace an existing file. EEXIST means another process got
    // there first; that counts as success, and this key is dropped in favour of the one already in
    // place.
    const bool linked =
        written && (::link(temp.constData(), QFile::encodeName(path).constData()) == 0 || errno == EEXIST);
    // Saved because unlink may overwrite errno before the message is built.
    const int linkError = errno;
    ::unlink(temp.constData());
    if (!linked) {
        errno = linkError;
        throw ProtectionError(SystemError("Unable to write", path));
    }
}

} // namespace

QString DefaultProtectionKeyPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative folder is treated like an unset one; otherwise the key's location would depend on
    // the working directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/vorla-label/protect.key");
}

ValueProtector::ValueProtector(QString keyFilePath) : keyPath_(std::move(keyFilePath)) {}

bool ValueProtector::IsProtected(const QString &stored)
{
    return stored.startsWith(QLatin1String(ProtectedValueMarker));
}

// Does not look for the marker: a value that is already sealed is sealed again, and one Unprotect
// then gives back the inner sealed text.
QString ValueProtector::Protect(const QString &plain) const
{
    if (plain.isEmpty())
        return plain;
    InitSodium();
    KeyHolder holder;
    KeyRead read = ReadKey(keyPath_, holder.key);
    if (read == KeyRead::Missing) {
        CreateKey(keyPath_);
        // Read back from the file instead of using the key just generated, since another process
        // may have put its own key in place first.
        read = ReadKey(keyPath_, holder.key);
    }
    if (read == KeyRead::Exposed)
        throw ProtectionError("The key file " + keyPath_.toStdString() +
                              " can be read or changed by other users; make it private (mode 0600)");
    if (read != KeyRead::Read)
        throw ProtectionError("The key file " + keyPath_.toStdString() + " is damaged or cannot be read");
    // toUtf8 would substitute another character for the lone surrogate, and Unprotect would then
    // return a different text.
    if (!plain.isValidUtf16())
        throw ProtectionError("The value holds an unpaired surrogate, which has no UTF-8 form to seal");
    const QByteArray message = plain.toUtf8();
    // The nonce takes 24 bytes and the tag 16, so a 5-byte message gives 45 bytes, or 60 Base64
    // characters after the marker.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // A nonce must not repeat under the same key. It is not secret and is stored in front of the
    // ciphertext, where Unprotect finds it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), message.size(), nonce,
                          holder.key.data());
    return QLatin1String(ProtectedValueMarker) + QString::fromLatin1(sealed.toBase64());
}

QString ValueProtector::Unprotect(const QString &stored) const
{
    if (!IsProtected(stored))
        return stored;
    // Invalid Base64 decodes to an empty array, which the size check below turns into an empty
    // result.
    const QByteArray sealed = QByteArray::fromBase64(
        stored.mid(static_cast<qsizetype>(std::strlen(ProtectedValueMarker))).toLatin1(),
        QByteArray::AbortOnBase64DecodingErrors);
    // Anything shorter than nonce plus tag would make the lengths computed below negative.
    if (sealed.size() < static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return QString();
    if (sodium_init() < 0)
        return QString();
    KeyHolder holder;
    if (ReadKey(keyPath_, holder.key) != KeyRead::Read)
        return QString();
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const qsizetype sealedLength = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray message(sealedLength - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified before any text is returned, so a wrong key or a changed byte ends here.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, sealedLength, nonce,
                                   holder.key.data()) != 0)
        return QString();
    // Decoded as it was sealed: a leading U+FEFF is part of the secret, not a byte-order mark to drop.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decode(message);
}

QString ReadProtectedString(const IniFile &ini, const QString &section, const QString &key)
{
    return ValueProtector().Unprotect(ini.ReadString(section, key, QString()));
}

void WriteProtectedString(IniFile &ini, const QString &section, const QString &key, const QString &plain)
{
    // Protect runs before WriteString is entered, so when it throws the ini file is untouched.
    ini.WriteString(section, key, ValueProtector().Protect(plain));
}

} // namespace os
