/*
 * Runs PasswordProtector against key files in a temporary directory that init() makes anew for
 * each test function and data row. The tests seal and open passwords, pass unmarked values
 * through, and check what comes of damaged values and key files. Each test builds its own
 * protectors: a second object on the same path stands for a later run of the program, and a
 * different path for a foreign key. keyPath() dereferences m_dir, so it can be used only once
 * init() has run.
 */
#include "platform/password_protector.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Gives -1 if stat fails. No masked mode has that value, so a missing file fails the comparison.
int modeOf(const QString &path)
{
    // The word struct is needed, since stat is also the name of the function called next.
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type but keeps the set-id and sticky bits, so a comparison with 0600
    // rejects those too.
    return int(info.st_mode & 07777);
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_PasswordProtector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void roundTrip_data();
    void roundTrip();
    void emptyPassword_staysEmpty();
    void plainValue_isThePassword_data();
    void plainValue_isThePassword();
    void foreignOrDamagedValue_givesEmpty();
    void keyFile_isCreatedOwnerOnlyAndReused();
    void keyFileOfWrongSize_isNeverReplaced();

private:
    QString keyPath(const QString &name = u"key"_s) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_PasswordProtector::initTestCase()
{
    // Whatever session this runs in, the keys stay in the test's files.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void tst_PasswordProtector::init()
{
    // The assignment destroys the previous directory together with its key file, so no key passes
    // from one row to the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_PasswordProtector::roundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("store");

    QTest::newRow("plain") << u"hunter2"_s << int(PasswordProtector::KeyStore::File);
    QTest::newRow("automatic without keyring") << u"hunter2"_s << int(PasswordProtector::KeyStore::Automatic);
    QTest::newRow("non-ASCII") << u"pässwörd ✓ \U0001F511"_s << int(PasswordProtector::KeyStore::File);
    QTest::newRow("blanks and line breaks") << u" a b\r\n"_s << int(PasswordProtector::KeyStore::File);
    // A password that itself begins with the marker has to be sealed like the others and not taken
    // for a sealed value.
    QTest::newRow("looks protected") << u"TDC1:AAAA"_s << int(PasswordProtector::KeyStore::File);
    QTest::newRow("long") << QString(5000, u'p') << int(PasswordProtector::KeyStore::File);
}

void tst_PasswordProtector::roundTrip()
{
    QFETCH(QString, password);
    QFETCH(int, store);
    const auto keyStore = PasswordProtector::KeyStore(store);

    PasswordProtector protector(keyPath(), keyStore);
    const QString sealed = protector.protect(password);
    QVERIFY(PasswordProtector::isProtected(sealed));
    QVERIFY(sealed.startsWith(u"TDC1:"));
    // mid(5) skips "TDC1:", so only the payload is searched. The 5000-character row is searched
    // for by its first 64 characters, so a partial copy is found too.
    QVERIFY(!sealed.mid(5).contains(password.left(64)));
    QVERIFY(!sealed.contains(QString::fromLatin1(password.toUtf8().toBase64()).left(16)));
    QVERIFY(!readAll(keyPath()).contains(password.toUtf8()));

    const QString again = protector.protect(password);
    QVERIFY(again != sealed); // a fresh nonce every time

    // A later run, with the key read back from its file.
    PasswordProtector later(keyPath(), keyStore);
    QCOMPARE(later.unprotect(sealed), password);
    QCOMPARE(later.unprotect(again), password);
}

void tst_PasswordProtector::emptyPassword_staysEmpty()
{
    PasswordProtector protector(keyPath(), PasswordProtector::KeyStore::File);
    QCOMPARE(protector.protect(QString()), QString());
    QCOMPARE(protector.unprotect(QString()), QString());
    QVERIFY(!QFile::exists(keyPath())); // no key is made for nothing
}

void tst_PasswordProtector::plainValue_isThePassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("word") << u"hunter2"_s;
    QTest::newRow("other case marker") << u"tdc1:abc"_s;
    QTest::newRow("marker not at the start") << u" TDC1:abc"_s;
    // Valid Base64 without the marker is still a plain password.
    QTest::newRow("base64 alone") << u"q83vEjRWeJ+rzA=="_s;
}

void tst_PasswordProtector::plainValue_isThePassword()
{
    QFETCH(QString, stored);
    PasswordProtector protector(keyPath(), PasswordProtector::KeyStore::File);
    QVERIFY(!PasswordProtector::isProtected(stored));
    QCOMPARE(protector.unprotect(stored), stored);
    QVERIFY(!QFile::exists(keyPath()));
}

void tst_PasswordProtector::foreignOrDamagedValue_givesEmpty()
{
    PasswordProtector mine(keyPath(u"mine"_s), PasswordProtector::KeyStore::File);
    const QString sealed = mine.protect(u"hunter2"_s);

    PasswordProtector other(keyPath(u"other"_s), PasswordProtector::KeyStore::File);
    QCOMPARE(other.unprotect(sealed), QString()); // no key at all yet
    QVERIFY(!QFile::exists(keyPath(u"other"_s)));
    // Called only for its side effect: it creates the second key, so the next check meets a wrong
    // key instead of a missing one.
    other.protect(u"x"_s);
    QCOMPARE(other.unprotect(sealed), QString()); // a key, but another one

    QString flipped = sealed;
    // The last four Base64 characters can hold padding and unused bits. Index size - 6 lies in the
    // group before them, where each bit counts.
    const qsizetype at = flipped.size() - 6;
    // Picks B where the character is already A, so the value really changes.
    flipped[at] = flipped.at(at) == u'A' ? u'B' : u'A';
    const QStringList damaged = {
        flipped,
        sealed.left(sealed.size() - 4),
        u"TDC1:"_s,
        u"TDC1:!!!not base64!!!"_s,
        u"TDC1:AAAA"_s,
        u"TDC1:"_s + QString(64, u'A'),
        sealed + u"AAAA"_s,
    };
    for (const QString &value : damaged)
        QCOMPARE(mine.unprotect(value), QString());
    // Failed attempts must leave the protector able to open the intact value.
    QCOMPARE(mine.unprotect(sealed), u"hunter2"_s);
}

void tst_PasswordProtector::keyFile_isCreatedOwnerOnlyAndReused()
{
    {
        PasswordProtector protector(keyPath(), PasswordProtector::KeyStore::File);
        QCOMPARE(protector.unprotect(u"TDC1:AAAA"_s), QString());
        QVERIFY(!QFile::exists(keyPath())); // opening never makes a key
        protector.protect(u"hunter2"_s);
    }
    QCOMPARE(modeOf(keyPath()), 0600);
    const QByteArray key = readAll(keyPath());
    QCOMPARE(key.size(), 32);

    PasswordProtector later(keyPath(), PasswordProtector::KeyStore::File);
    QCOMPARE(later.unprotect(later.protect(u"again"_s)), u"again"_s);
    QCOMPARE(readAll(keyPath()), key);
}

void tst_PasswordProtector::keyFileOfWrongSize_isNeverReplaced()
{
    PasswordProtector original(keyPath(), PasswordProtector::KeyStore::File);
    const QString sealed = original.protect(u"hunter2"_s);

    // Someone cut the key file short; it might still be recovered, so it is left alone.
    const QByteArray damaged = readAll(keyPath()).left(10);
    {
        // The block closes the file, which flushes the ten bytes, before the next protector reads
        // it.
        QFile file(keyPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    PasswordProtector protector(keyPath(), PasswordProtector::KeyStore::File);
    // Both patterns are set before protect() logs, and the test fails if either warning does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"wrong size"_s));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not remembered"_s));
    QCOMPARE(protector.protect(u"new"_s), QString());
    QCOMPARE(protector.unprotect(sealed), QString());
    // Neither protect() nor unprotect() may have written to the short file.
    QCOMPARE(readAll(keyPath()), damaged);
}

QTEST_MAIN(tst_PasswordProtector)
#include "tst_password_protector.moc"
