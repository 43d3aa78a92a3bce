#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Protects a stored password with an authenticated cipher and a random per-user key.
// The key lives in the desktop keyring (Secret Service) when one answers, otherwise in a
// 0600 key file. A stored value that is not in the protected form is taken as the
// password itself.
// The protected form is "TDC1:" followed by base64 of nonce and sealed text; every value
// that begins with "TDC1:" counts as protected. A key that already exists is preferred
// over a new one (keyring first, then the file); opening tries both. A key file of the
// wrong size is never overwritten, since it may be the key of older values: nothing is
// protected or opened with it, and no new key is made.
class PasswordProtector
{
public:
    enum class KeyStore { Automatic, File };

    explicit PasswordProtector(const QString &keyFilePath, KeyStore store = KeyStore::Automatic);

    ~PasswordProtector();

    // "" stays "". Each call gives a different text for the same password. Without a
    // usable key it gives "" (the password is then not remembered) and warns.
    QString protect(const QString &plain);
    // Plain text that is not in the protected form comes back unchanged; a protected value
    // that cannot be opened (another key, tampered) gives "".
    QString unprotect(const QString &stored);

    static bool isProtected(const QString &stored);

    // Why the last protect() or unprotect() gave "" although it was given a value; empty
    // after a call that worked. Worded to follow "because ...", for the user.
    QString problem() const { return m_problem; }

private:
    QByteArray key(bool create); // the key protect() uses; empty when there is none
    QList<QByteArray> openingKeys();
    void lookUpKeyring();

    QString m_keyFilePath;
    KeyStore m_store;
    QByteArray m_key;
    QByteArray m_keyringKey;
    QString m_problem;
    bool m_keyringLookedUp = false;
    bool m_keyringAnswered = false; // reachable, holding our key or nothing of ours
};
