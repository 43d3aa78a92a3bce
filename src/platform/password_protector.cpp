/*
 * Turns a password into prefixed base64 text and back, using libsodium's secretbox with a random
 * nonce. protect() gets one key through key(), which tries the cached key, the keyring, the key
 * file and then creates a new key. unprotect() instead tries the candidates from openingKeys(),
 * since the key that sealed a value may be in either place. Both clear m_problem on entry and
 * leave in it the reason for a failure. The keyring is asked at most once per object, and its
 * answer is shared through m_keyringKey and m_keyringAnswered.
 */
#include "platform/password_protector.h"

// Windows protects with the user-scope data-protection API instead: password_protector_win.cpp.
#ifndef _WIN32

#include <QFile>
#include <QLoggingCategory>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef TDC_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace {

Q_LOGGING_CATEGORY(lcPassword, "tdc.platform.password")

const QString kPrefix = QStringLiteral("TDC1:");
// With libsodium these are 32, 24 and 16 bytes. They fix the stored layout (nonce, then MAC and
// ciphertext) and the exact length of the key file, so changing one makes existing values and keys
// unusable.
constexpr qsizetype kKeySize = crypto_secretbox_KEYBYTES;
constexpr qsizetype kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr qsizetype kMacSize = crypto_secretbox_MACBYTES;

// sodium_init() returns 1 when the library was already initialised, so only a negative result is a
// failure. The static keeps the first answer for the life of the process.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// sodium_memzero is not optimised away as a plain memset may be, and clear() alone would release
// the memory with the bytes still in it. data() detaches a shared array first, so another holder,
// such as m_keyringKey when unprotect() wipes a candidate, keeps its key.
void wipe(QByteArray &secret)
{
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()));
    secret.clear();
}

// Needs libsodium initialised; protect() checks sodiumReady() before it asks for a key.
QByteArray randomKey()
{
    QByteArray key(kKeySize, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

// ---- key file

enum class FileState { Missing, Valid, Unusable };

struct KeyFile
{
    FileState state = FileState::Missing;
    QByteArray key;
};

// Tells an absent file, which may be created, from one that exists but gives no key, which must be
// left alone. A symbolic link counts as Unusable because O_NOFOLLOW makes the open fail with
// something other than ENOENT.
KeyFile readKeyFile(const QString &path)
{
    KeyFile result;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        result.state = errno == ENOENT ? FileState::Missing : FileState::Unusable;
        return result;
    }
    // One byte more than a key, so that a file that is too long is noticed: with a 32-byte key, a
    // 40-byte file gives got == 33 and is refused instead of being cut to a plausible key.
    QByteArray buffer(kKeySize + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, size_t(buffer.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got == kKeySize) {
        buffer.truncate(kKeySize);
        result.state = FileState::Valid;
        result.key = std::move(buffer);
    } else {
        result.state = FileState::Unusable;
        wipe(buffer);
    }
    return result;
}

// O_EXCL: a key file that appears meanwhile (another instance) is read, never replaced.
QByteArray createKeyFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            // The other instance's key is adopted, so both seal with the same one. If it cannot be
            // read as a key, the empty result tells the caller that there is none.
            const KeyFile existing = readKeyFile(path);
            if (existing.state == FileState::Valid)
                return existing.key;
        }
        return {};
    }
    QByteArray key = randomKey();
    bool ok = ::fchmod(fd, 0600) == 0; // the umask may have taken the owner's own bits
    qsizetype written = 0;
    while (ok && written < key.size()) {
        const ssize_t n = ::write(fd, key.constData() + written, size_t(key.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += n;
    }
    // The key has to be on disk before a value sealed with it is kept, or a crash could leave a
    // password that nothing opens.
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that it runs even after an earlier failure; its own error counts as
    // well.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(name.constData()); // ours, made by O_EXCL above
        // Leaves key empty, which is how the caller learns of the failure.
        wipe(key);
    }
    return key;
}

// ---- Secret Service

#ifdef TDC_HAVE_LIBSECRET

const SecretSchema kSchema = {
    "com.tallymere.Dashboard.PasswordKey", SECRET_SCHEMA_NONE,
    {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
// Lookup and store must pass the same attribute value; with a different one, a key already in the
// keyring is no longer found.
constexpr const char *kPurpose = "settings-password-key";
constexpr guint kKeyringTimeoutMs = 3000;

// Runs one asynchronous libsecret call on a private main context and cancels it after a
// few seconds, so that a keyring that prompts or hangs cannot freeze the program.
class KeyringCall
{
public:
    KeyringCall()
        : m_context(g_main_context_new())
        , m_cancellable(g_cancellable_new())
    {
        // Asynchronous GLib calls deliver their callback to the context that is the thread's
        // default when they start. The object must therefore exist before the libsecret call, and
        // be destroyed on the same thread, because the destructor pops the context.
        g_main_context_push_thread_default(m_context);
    }
    ~KeyringCall()
    {
        if (m_result)
            g_object_unref(m_result);
        g_main_context_pop_thread_default(m_context);
        g_object_unref(m_cancellable);
        g_main_context_unref(m_context);
    }
    KeyringCall(const KeyringCall &) = delete;
    KeyringCall &operator=(const KeyringCall &) = delete;

    GCancellable *cancellable() const { return m_cancellable; }
    static void finished(GObject *, GAsyncResult *result, gpointer self)
    {
        // GLib lends the result only for the duration of the callback; the extra reference keeps
        // it until the destructor.
        static_cast<KeyringCall *>(self)->m_result = G_ASYNC_RESULT(g_object_ref(result));
    }

    // Iterates the private context until finished() has set m_result, so it must follow the start
    // of a call that was given this object. The returned result still belongs to the object: pass
    // it to the matching finish function while the object lives, and don't unref it.
    GAsyncResult *wait()
    {
        GSource *timeout = g_timeout_source_new(kKeyringTimeoutMs);
        g_source_set_callback(
            timeout,
            [](gpointer cancellable) -> gboolean {
                g_cancellable_cancel(G_CANCELLABLE(cancellable));
                return G_SOURCE_REMOVE;
            },
            m_cancellable, nullptr);
        g_source_attach(timeout, m_context);
        // A cancelled call still completes, with G_IO_ERROR_CANCELLED.
        while (!m_result)
            g_main_context_iteration(m_context, TRUE);
        g_source_destroy(timeout);
        g_source_unref(timeout);
        return m_result;
    }

private:
    GMainContext *m_context;
    GCancellable *m_cancellable;
    GAsyncResult *m_result = nullptr;
};

// False when the keyring did not answer, or holds something of ours that is no key (left
// alone, like a damaged key file); `key` stays empty when it holds no key of ours.
bool keyringLookup(QByteArray &key)
{
    KeyringCall call;
    secret_password_lookup(&kSchema, call.cancellable(), &KeyringCall::finished, &call, "purpose", kPurpose, nullptr);
    GError *error = nullptr;
    gchar *stored = secret_password_lookup_finish(call.wait(), &error);
    if (error) {
        qCWarning(lcPassword) << "Keyring not usable, using the key file:" << error->message;
        g_error_free(error);
        return false;
    }
    // No error and no text means the keyring works but has no entry. Returning true with an empty
    // key lets key() put a fresh one there.
    if (!stored)
        return true;
    // fromRawData() copies nothing, so stored may be freed only after the decoding.
    QByteArray decoded = QByteArray::fromBase64(QByteArray::fromRawData(stored, qsizetype(qstrlen(stored))));
    secret_password_free(stored);
    if (decoded.size() != kKeySize) {
        qCWarning(lcPassword) << "The keyring's password key has the wrong size; it is left as it is";
        wipe(decoded);
        return false;
    }
    key = std::move(decoded);
    return true;
}

bool keyringStore(const QByteArray &key)
{
    KeyringCall call;
    // The keyring call takes a null-terminated string, and a raw key may contain zero bytes.
    QByteArray encoded = key.toBase64();
    secret_password_store(&kSchema, SECRET_COLLECTION_DEFAULT, "Tallymere Dashboard password key",
                          encoded.constData(), call.cancellable(), &KeyringCall::finished, &call, "purpose",
                          kPurpose, nullptr);
    GError *error = nullptr;
    const bool stored = secret_password_store_finish(call.wait(), &error);
    wipe(encoded);
    if (error) {
        qCWarning(lcPassword) << "Keyring refused the key, using the key file:" << error->message;
        g_error_free(error);
    }
    return stored && !error;
}

#endif

} // namespace

// Touches neither keyring nor file; both wait until a key is needed.
PasswordProtector::PasswordProtector(const QString &keyFilePath, KeyStore store)
    : m_keyFilePath(keyFilePath)
    , m_store(store)
{
}

PasswordProtector::~PasswordProtector()
{
    wipe(m_key);
    wipe(m_keyringKey);
}

// Looks at the prefix alone, so a damaged value still counts as protected and is reported by
// unprotect().
bool PasswordProtector::isProtected(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

void PasswordProtector::lookUpKeyring()
{
    if (m_keyringLookedUp)
        return;
    // Set before the attempt, so a keyring that timed out does not cost its three seconds again on
    // the next call.
    m_keyringLookedUp = true;
#ifdef TDC_HAVE_LIBSECRET
    // Without a session bus libsecret would try to start one; there is no keyring then.
    if (m_store == KeyStore::Automatic && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        m_keyringAnswered = keyringLookup(m_keyringKey);
#endif
}

// An empty result means no key. The order matters: an existing key, wherever it is, wins over a
// new one, so values already sealed stay readable.
QByteArray PasswordProtector::key(bool create)
{
    if (!m_key.isEmpty())
        return m_key;
    lookUpKeyring();
    if (!m_keyringKey.isEmpty())
        return m_key = m_keyringKey;
    const KeyFile file = readKeyFile(m_keyFilePath);
    if (file.state == FileState::Valid)
        return m_key = file.key;
    // Stops before the creation step: a fresh key would hide the trouble, while values sealed with
    // the old one stayed closed.
    if (file.state == FileState::Unusable) {
        qCWarning(lcPassword) << "The password key file is unreadable or has the wrong size; it is left as it is:"
                              << m_keyFilePath;
        m_problem = u"the key file " + m_keyFilePath + u" cannot be read or is damaged";
        return {};
    }
    if (!create)
        return {};
#ifdef TDC_HAVE_LIBSECRET
    // A keyring that failed to answer may still hold a key, so nothing is stored there and the new
    // key goes to the file.
    if (m_keyringAnswered) {
        QByteArray fresh = randomKey();
        if (keyringStore(fresh))
            return m_key = m_keyringKey = fresh;
        wipe(fresh);
    }
#endif
    return m_key = createKeyFile(m_keyFilePath);
}

QList<QByteArray> PasswordProtector::openingKeys()
{
    QList<QByteArray> keys;
    lookUpKeyring();
    if (!m_keyringKey.isEmpty())
        keys.append(m_keyringKey);
    // A value may have been protected while the keyring was away, with the file's key.
    const KeyFile file = readKeyFile(m_keyFilePath);
    // A key present in both places is offered once. With an empty m_keyringKey, a valid file key
    // always differs from it and is added.
    if (file.state == FileState::Valid && file.key != m_keyringKey)
        keys.append(file.key);
    return keys;
}

QString PasswordProtector::protect(const QString &plain)
{
    m_problem.clear();
    if (plain.isEmpty())
        return {};
    if (!sodiumReady()) {
        qCWarning(lcPassword) << "The cipher library cannot start; the password is not remembered";
        m_problem = QStringLiteral("the cipher library cannot start");
        return {};
    }
    const QByteArray secretKey = key(true);
    if (secretKey.size() != kKeySize) {
        qCWarning(lcPassword) << "No key to protect the password with; the password is not remembered";
        // key() may already have named a damaged key file; that more exact reason is kept.
        if (m_problem.isEmpty())
            m_problem = u"no key could be kept in " + m_keyFilePath;
        return {};
    }
    QByteArray message = plain.toUtf8();
    // For "abc" this is 24 + 16 + 3 = 43 bytes, which become 60 base64 characters, or 65 with the
    // prefix.
    QByteArray box(kNonceSize + kMacSize + message.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    // A new nonce for each call: secretbox must not see the same one twice under one key. It
    // travels in front of the box because opening needs it.
    randombytes_buf(out, kNonceSize);
    crypto_secretbox_easy(out + kNonceSize, reinterpret_cast<const unsigned char *>(message.constData()),
                          size_t(message.size()), out, reinterpret_cast<const unsigned char *>(secretKey.constData()));
    wipe(message);
    return kPrefix + QString::fromLatin1(box.toBase64());
}

// Text without the prefix is returned unchanged. An empty result for a prefixed value comes with a
// reason in m_problem.
QString PasswordProtector::unprotect(const QString &stored)
{
    m_problem.clear();
    if (!isProtected(stored))
        return stored;
    if (!sodiumReady()) {
        m_problem = QStringLiteral("the cipher library cannot start");
        return {};
    }
    const auto decoded = QByteArray::fromBase64Encoding(QStringView(stored).sliced(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &box = decoded.decoded;
    // Strict decoding rejects stray characters instead of skipping them. The length check keeps
    // the subtractions below from going negative.
    if (!decoded || box.size() < kNonceSize + kMacSize) {
        m_problem = QStringLiteral("the stored value is damaged");
        return {};
    }
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const auto *sealed = nonce + kNonceSize;
    const auto sealedSize = size_t(box.size() - kNonceSize);
    QByteArray message(box.size() - kNonceSize - kMacSize, Qt::Uninitialized);
    for (QByteArray &candidate : openingKeys()) {
        // The MAC is checked before anything is decrypted, so a wrong key simply fails and the
        // next candidate gets its turn.
        const bool opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()), sealed,
                                                       sealedSize, nonce,
                                                       reinterpret_cast<const unsigned char *>(candidate.constData()))
            == 0;
        wipe(candidate);
        if (opened) {
            const QString plain = QString::fromUtf8(message);
            wipe(message);
            return plain;
        }
    }
    wipe(message);
    // Read again only to choose the message: a damaged key file is something the user can act on.
    const KeyFile file = readKeyFile(m_keyFilePath);
    if (file.state == FileState::Unusable)
        m_problem = u"the key file " + m_keyFilePath + u" cannot be read or is damaged";
    else
        m_problem = QStringLiteral("its key is not available or the stored value was altered");
    return {};
}

#endif // _WIN32
