#pragma once

#include <QByteArray>
#include <QString>

// Protects a stored password with an authenticated cipher and a random per-user key.
// The key lives in the desktop keyring (Secret Service) when one answers, otherwise in a
// 0600 key file. A stored value that is not in the protected form is taken as the
// password itself.
class PasswordProtector
{
public:
    enum class KeyStore { Automatic, File };

    explicit PasswordProtector(const QString &keyFilePath, KeyStore store = KeyStore::Automatic);

    // "" stays "". Each call gives a different text for the same password.
    QString protect(const QString &plain);
    // Plain text that is not in the protected form comes back unchanged; a protected value
    // that cannot be opened (another key, tampered) gives "".
    QString unprotect(const QString &stored);

    static bool isProtected(const QString &stored);

private:
    QByteArray key(bool create);

    QString m_keyFilePath;
    KeyStore m_store;
    QByteArray m_key;
};
