#pragma once

#include <QString>

#include <stdexcept>

namespace os
{

class IniFile;

// Raised when a value cannot be protected (the key file cannot be made or read).
class ProtectionError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Secrets in settings are stored as ProtectedValueMarker followed by the Base64 text of a
// libsodium secretbox (24-byte nonce, then the sealed bytes), sealed with a random 32-byte key
// that lives in a file of mode 0600 in the user's configuration folder. A value without the
// marker is plain text from an older file and is returned unchanged.
inline constexpr char ProtectedValueMarker[] = "{VLQ-SB1}";

// $XDG_CONFIG_HOME/vorla-label/protect.key ($HOME/.config when XDG_CONFIG_HOME is not set),
// looked up at every call.
QString DefaultProtectionKeyPath();

class ValueProtector
{
  public:
    explicit ValueProtector(QString keyFilePath = DefaultProtectionKeyPath());

    // The protected form of a value; the empty text stays empty, and Unprotect gives back every other
    // text exactly. Makes the key file when it is missing. Raises ProtectionError when no key can be had
    // or the text holds an unpaired surrogate (it has no UTF-8 form).
    QString Protect(const QString &plain) const;
    // The plain text of a stored value. A value with the marker that does not open with this
    // key (another computer, damaged text, no key file) reads as empty.
    QString Unprotect(const QString &stored) const;

    static bool IsProtected(const QString &stored);

  private:
    QString keyPath_;
};

// Secrets in an ini file, read and written through the default key.
QString ReadProtectedString(const IniFile &ini, const QString &section, const QString &key);
void WriteProtectedString(IniFile &ini, const QString &section, const QString &key, const QString &plain);

} // namespace os
