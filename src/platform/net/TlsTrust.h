#pragma once

#include <QString>

namespace net
{

// The certificate authorities that TLS peers are verified against: the system's trusted roots
// unless a bundle file is set (a company's own authority, or a test's). Peers are always verified.
void SetCaBundleFile(const QString &path);
QString CaBundleFile();

} // namespace net
