// The user-scope data-protection API of Windows: the system keeps the key with the user's
// profile, so there is no key file and no keyring here.
#ifdef _WIN32

#include "platform/password_protector.h"

#include <windows.h>
#include <dpapi.h>

namespace {

// Differs from the header's "TDC1:", so a value in that form counts as plain text here and
// unprotect() hands it back unchanged.
const QString kPrefix = QStringLiteral("TDCW1:");

// Takes over a buffer the system allocated: copies it, wipes it, then frees it with LocalFree as
// the API demands. The blob must not be used afterwards.
QByteArray toByteArray(const DATA_BLOB &blob)
{
    QByteArray bytes(reinterpret_cast<const char *>(blob.pbData), int(blob.cbData));
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

} // namespace

// Both arguments are only stored; either KeyStore gives the same behaviour here.
PasswordProtector::PasswordProtector(const QString &keyFilePath, KeyStore store)
    : m_keyFilePath(keyFilePath)
    , m_store(store)
{
}

PasswordProtector::~PasswordProtector() = default;

bool PasswordProtector::isProtected(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

QString PasswordProtector::protect(const QString &plain)
{
    m_problem.clear();
    if (plain.isEmpty())
        return {};
    // A modifiable copy, since DATA_BLOB takes a non-const pointer and the bytes are wiped below.
    QByteArray message = plain.toUtf8();
    DATA_BLOB in{DWORD(message.size()), reinterpret_cast<BYTE *>(message.data())};
    DATA_BLOB out{};
    const bool ok = CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    // Wiped before the result is checked, so the failure path leaves no UTF-8 copy either.
    SecureZeroMemory(message.data(), size_t(message.size()));
    if (!ok) {
        m_problem = QStringLiteral("the system's data protection refused it");
        return {};
    }
    return kPrefix + QString::fromLatin1(toByteArray(out).toBase64());
}

QString PasswordProtector::unprotect(const QString &stored)
{
    m_problem.clear();
    if (!isProtected(stored))
        return stored;
    // Decoding starts after the six characters of the prefix. Without the abort flag, invalid
    // characters would be skipped and damage would surface only when opening.
    const auto decoded = QByteArray::fromBase64Encoding(QStringView(stored).sliced(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        m_problem = QStringLiteral("the stored value is damaged");
        return {};
    }
    QByteArray sealed = decoded.decoded;
    DATA_BLOB in{DWORD(sealed.size()), reinterpret_cast<BYTE *>(sealed.data())};
    DATA_BLOB out{};
    // Fails for data sealed under another user's key or altered since; with UI forbidden it never
    // prompts.
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        m_problem = QStringLiteral("the system's data protection cannot open it");
        return {};
    }
    QByteArray message = toByteArray(out);
    const QString plain = QString::fromUtf8(message);
    SecureZeroMemory(message.data(), size_t(message.size()));
    return plain;
}

// The shared header declares this and the two below; the system holds the key, so they have
// nothing to supply.
QByteArray PasswordProtector::key(bool)
{
    return {};
}

QList<QByteArray> PasswordProtector::openingKeys()
{
    return {};
}

void PasswordProtector::lookUpKeyring()
{
}

#endif // _WIN32
