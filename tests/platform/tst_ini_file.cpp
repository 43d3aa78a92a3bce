/*
 * Runs IniFile against real files in a temporary folder: values go out and come back, unknown
 * lines survive a save, and files that cannot be read or written are left alone. A typical test
 * writes bytes with writeAll, opens an IniFile, changes it, calls save and then compares the raw
 * bytes from readAll or what a fresh IniFile reads. The fresh object matters, since the first one
 * could answer from memory. Each data row gets its own folder from init. Cases that depend on file
 * permissions ask geteuid first, because root bypasses them.
 */
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened, so an empty
// result does not prove that the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type. A
// failed stat gives -1, which equals no mode.
int modeOf(const QString &path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// QVERIFY and QCOMPARE return from this helper, not from the test that called it: the test is
// marked as failed but goes on.
void writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Lowers the file size limit for the life of the object: writes past it fail with
// EFBIG, which no permission (not even root's) gets around.
class FileSizeLimit
{
public:
    // The limit and the signal handler belong to the whole process, so other files written
    // meanwhile, such as a test log, are limited too. SIGXFSZ has to be ignored because its
    // default action ends the process; ignored, the write returns an error instead.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Lowering just the soft limit leaves the hard one alone, so the destructor can raise it
        // again without privileges.
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler does; the other way round, a write between the
        // two calls could still end the process.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

} // namespace

class tst_IniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void values_readBackUnchanged_data();
    void values_readBackUnchanged();
    void lineBreakInValue_cannotCreateKeyOrSection();
    void handWrittenValues_readAsTheyStand_data();
    void handWrittenValues_readAsTheyStand();
    void save_keepsUnknownLinesInPlace_data();
    void save_keepsUnknownLinesInPlace();
    void readInteger_data();
    void readInteger();
    void missingFile_readsAsEmpty();
    void unreadableFile_refusedAndNeverReplaced_data();
    void unreadableFile_refusedAndNeverReplaced();
    void garbage_keepsWhatIsReadable();
    void randomBytes_neverCrash();
    void newFile_isCreatedOwnerOnly();
    void existingFile_keepsItsMode();
    void failedWrite_raisesAndKeepsOldFile_data();
    void failedWrite_raisesAndKeepsOldFile();
    void programNames_areChecked();

private:
    QString filePath() const { return m_dir->filePath(u"TMDS.info"_s); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QTest calls this before each test function and each of its data rows. Replacing m_dir deletes
// the previous folder with its content, so no row sees the files of another.
void tst_IniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The rows gather what an INI line could lose or misread: outer blanks, quotes, backslashes, line
// breaks, and characters that open a section or a comment.
void tst_IniFile::values_readBackUnchanged_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << u"Jane Doe"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("outer blanks") << u"  padded  "_s;
    QTest::newRow("only blanks") << u"   "_s;
    QTest::newRow("one blank") << u" "_s;
    QTest::newRow("outer tabs") << u"\tx\t"_s;
    QTest::newRow("backslashes") << u"C:\\path\\new\\"_s;
    QTest::newRow("escape look-alikes") << u"\\n \\r \\\\ \\\""_s;
    QTest::newRow("equals signs") << u"a=b==c="_s;
    QTest::newRow("starts with equals") << u"=x"_s;
    QTest::newRow("section look-alike") << u"[web]"_s;
    QTest::newRow("open bracket") << u"["_s;
    QTest::newRow("comment look-alikes") << u";x #y"_s;
    QTest::newRow("quoted") << u"\"quoted\""_s;
    QTest::newRow("one quote") << u"\""_s;
    QTest::newRow("leading quote") << u"\"abc"_s;
    QTest::newRow("quote and blank") << u"\" "_s;
    QTest::newRow("LF") << u"a\nb"_s;
    QTest::newRow("CR") << u"a\rb"_s;
    QTest::newRow("CRLF at the end") << u"ab\r\n"_s;
    QTest::newRow("backslash before line break") << u"a\\\nb\\"_s;
    QTest::newRow("non-ASCII") << u"Grüße ✓ 日本 \U0001F600"_s;
    QTest::newRow("protected password") << u"TDC1:q83vEjRWeJ+rzA=="_s;
    QTest::newRow("decimal comma") << u"1,25"_s;
}

void tst_IniFile::values_readBackUnchanged()
{
    QFETCH(QString, value);
    {
        IniFile ini(filePath());
        ini.writeString(u"id"_s, u"Login Name"_s, value);
        // A second key right after the tested one shows up a value that spills into the next line
        // or swallows it.
        ini.writeString(u"id"_s, u"User Name"_s, u"after"_s);
        QCOMPARE(ini.readString(u"id"_s, u"Login Name"_s), value);
        ini.save();
    }
    IniFile again(filePath());
    // For the empty value, hasKey and the default tell an empty entry from a missing one: a
    // missing key would give "default".
    QVERIFY(again.hasKey(u"id"_s, u"Login Name"_s));
    QCOMPARE(again.readString(u"id"_s, u"Login Name"_s, u"default"_s), value);
    QCOMPARE(again.readString(u"id"_s, u"User Name"_s), u"after"_s);

    // A second round through the file changes nothing.
    const QByteArray first = readAll(filePath());
    again.writeString(u"id"_s, u"Login Name"_s, value);
    again.save();
    QCOMPARE(readAll(filePath()), first);
}

void tst_IniFile::lineBreakInValue_cannotCreateKeyOrSection()
{
    // Written raw, this value would become three lines: a key, a section [web] and a key URL in
    // it.
    const QString hostile = u"x\r\n[web]\r\nURL=http://elsewhere"_s;
    {
        IniFile ini(filePath());
        ini.writeString(u"id"_s, u"Login Name"_s, hostile);
        ini.writeString(u"setting"_s, u"ScaleFactor"_s, u"1.5"_s);
        ini.save();
    }
    IniFile again(filePath());
    QVERIFY(!again.hasKey(u"web"_s, u"URL"_s));
    QCOMPARE(again.readString(u"web"_s, u"URL"_s, u"https://default"_s), u"https://default"_s);
    QCOMPARE(again.readString(u"id"_s, u"Login Name"_s), hostile);
    QCOMPARE(again.readString(u"setting"_s, u"ScaleFactor"_s), u"1.5"_s);

    const QByteArray text = readAll(filePath());
    // The new file uses LF line ends, so a CR here could come just from an unescaped value.
    QVERIFY2(!text.contains('\r'), text.constData());
    for (const QByteArray &line : text.split('\n'))
        QVERIFY2(!line.trimmed().startsWith("[web") && !line.trimmed().startsWith("URL"), line.constData());
}

// The expected values follow two rules: outside quotes a backslash is an ordinary character, and a
// pair of quotes around the whole value is dropped.
void tst_IniFile::handWrittenValues_readAsTheyStand_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("value");

    QTest::newRow("windows path") << QByteArray("Path=C:\\new\\temp") << u"C:\\new\\temp"_s;
    QTest::newRow("blanks around") << QByteArray("  Path   =   some value  ") << u"some value"_s;
    QTest::newRow("no value") << QByteArray("Path=") << QString();
    QTest::newRow("quoted") << QByteArray("Path=\"some value\"") << u"some value"_s;
    QTest::newRow("quoted, unknown escape") << QByteArray("Path=\"C:\\path\\\"") << u"C:\\path\\"_s;
    QTest::newRow("unclosed quote") << QByteArray("Path=\"abc") << u"\"abc"_s;
    QTest::newRow("quote inside") << QByteArray("Path=a \"b\" c") << u"a \"b\" c"_s;
    QTest::newRow("other case") << QByteArray("pATH=x") << u"x"_s;
}

void tst_IniFile::handWrittenValues_readAsTheyStand()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, value);
    // The section is written [Web] and read as web, so section names match without regard to case,
    // as the key does in the last row.
    writeAll(filePath(), "[Web]\n" + line + "\n");
    const IniFile ini(filePath());
    QCOMPARE(ini.readString(u"web"_s, u"Path"_s, u"default"_s), value);
}

void tst_IniFile::save_keepsUnknownLinesInPlace_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // The program writes "id" keys (one of them spelled otherwise in the file), a new key
    // in an existing section and a new section; everything else stays byte for byte.
    QTest::newRow("LF") << QByteArray("; settings of the dashboard\n"
                                      "[ID]\n"
                                      "login NAME = old  \n"
                                      "Company Code=C1\n"
                                      "Custom Key=keep me\n"
                                      "\n"
                                      "# about the server\n"
                                      "[web]\n"
                                      "URL=https://other.example:443\n"
                                      "odd line without equals\n"
                                      "[main]\n"
                                      "Left=0x10\n")
                        << QByteArray("; settings of the dashboard\n"
                                      "[ID]\n"
                                      "login NAME=new\n"
                                      "Company Code=C1\n"
                                      "Custom Key=keep me\n"
                                      "User ID=42\n"
                                      "\n"
                                      "# about the server\n"
                                      "[web]\n"
                                      "URL=https://other.example:443\n"
                                      "odd line without equals\n"
                                      "[main]\n"
                                      "Left=0x10\n"
                                      "\n"
                                      "[setting]\n"
                                      "ScaleFactor=1.25\n");
    // Added lines take the CRLF ends that the file already has, and the byte-order mark neither
    // vanishes nor hides the first section.
    QTest::newRow("CRLF and BOM") << QByteArray("\xEF\xBB\xBF[id]\r\nLogin Name=old\r\n[web]\r\nURL=u\r\n")
                                  << QByteArray("\xEF\xBB\xBF[id]\r\nLogin Name=new\r\nUser ID=42\r\n[web]\r\n"
                                                "URL=u\r\n\r\n[setting]\r\nScaleFactor=1.25\r\n");
    // The last line gets its missing line end before anything is added, or User ID would stick to
    // the value.
    QTest::newRow("no final line end") << QByteArray("[id]\nLogin Name=old")
                                       << QByteArray("[id]\nLogin Name=new\nUser ID=42\n\n"
                                                     "[setting]\nScaleFactor=1.25\n");
    // With nothing before it, the first section gets no blank line above.
    QTest::newRow("empty file") << QByteArray()
                                << QByteArray("[id]\nLogin Name=new\nUser ID=42\n\n"
                                              "[setting]\nScaleFactor=1.25\n");
}

void tst_IniFile::save_keepsUnknownLinesInPlace()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    writeAll(filePath(), before);

    IniFile ini(filePath());
    ini.writeString(u"id"_s, u"Login Name"_s, u"new"_s);
    ini.writeString(u"id"_s, u"User ID"_s, u"42"_s);
    ini.writeString(u"setting"_s, u"ScaleFactor"_s, u"1.25"_s);
    ini.save();
    QCOMPARE(readAll(filePath()), after);
}

void tst_IniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");

    // The same -99 is passed as the default in readInteger, so def in a row means that the text
    // was refused.
    const int def = -99;
    QTest::newRow("decimal") << QByteArray("16") << 16;
    QTest::newRow("negative") << QByteArray("-5") << -5;
    QTest::newRow("plus sign") << QByteArray("+7") << 7;
    QTest::newRow("blanks around") << QByteArray("  42 ") << 42;
    QTest::newRow("hex") << QByteArray("0x10") << 16;
    QTest::newRow("hex upper") << QByteArray("0XfF") << 255;
    QTest::newRow("hex largest") << QByteArray("0x7FFFFFFF") << 2147483647;
    // 0x80000000 is 2147483648, one more than int holds; it is refused rather than wrapped to a
    // negative number.
    QTest::newRow("hex too large") << QByteArray("0x80000000") << def;
    QTest::newRow("0x alone") << QByteArray("0x") << def;
    QTest::newRow("hex bad digit") << QByteArray("0x1G") << def;
    // After the prefix, hex digits alone may follow. A converter that takes a prefix or a sign
    // itself would let this row and the next one through.
    QTest::newRow("hex twice") << QByteArray("0x0x10") << def;
    QTest::newRow("hex sign") << QByteArray("0x-1") << def;
    QTest::newRow("trailing letters") << QByteArray("12x") << def;
    QTest::newRow("fraction") << QByteArray("1.5") << def;
    QTest::newRow("empty") << QByteArray() << def;
    QTest::newRow("too large") << QByteArray("99999999999") << def;
    // A literal -2147483648 would have a type wider than int, while the column was declared as
    // int.
    QTest::newRow("smallest") << QByteArray("-2147483648") << std::numeric_limits<int>::min();
}

void tst_IniFile::readInteger()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    writeAll(filePath(), "[main]\nLeft=" + text + "\n");
    const IniFile ini(filePath());
    QCOMPARE(ini.readInteger(u"main"_s, u"Left"_s, -99), expected);
    QCOMPARE(ini.readInteger(u"main"_s, u"Top"_s, -99), -99);

    // Opened on the same file, which has no Top yet. No row expects 0, so a default of 0 cannot
    // pass for the written number.
    IniFile written(filePath());
    written.writeInteger(u"main"_s, u"Top"_s, expected);
    QCOMPARE(written.readInteger(u"main"_s, u"Top"_s, 0), expected);
}

void tst_IniFile::missingFile_readsAsEmpty()
{
    const IniFile ini(m_dir->filePath(u"nothing/here.info"_s));
    QVERIFY(!ini.hasKey(u"id"_s, u"Login Name"_s));
    QCOMPARE(ini.readString(u"web"_s, u"URL"_s, u"https://default"_s), u"https://default"_s);
    QCOMPARE(ini.readInteger(u"main"_s, u"Left"_s, 3), 3);

    // A folder where the file should be reads as empty too.
    QVERIFY(QDir(m_dir->path()).mkdir(u"TMDS.info"_s));
    QVERIFY(!IniFile(filePath()).hasKey(u"id"_s, u"Login Name"_s));
}

void tst_IniFile::unreadableFile_refusedAndNeverReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: the file is read

    QTest::newRow("folder") << u"folder"_s << u"it is not a regular file"_s;
    // A FIFO without a writer would block an ordinary open for ever.
    QTest::newRow("FIFO") << u"fifo"_s << u"it is not a regular file"_s;
    // Endless: an unbounded read would never end.
    QTest::newRow("link to /dev/zero") << u"zero"_s << u"it is not a regular file"_s;
    QTest::newRow("one byte over the limit") << u"large"_s << u"it is larger than 1 MB"_s;
    QTest::newRow("exactly at the limit") << u"limit"_s << QString();
    QTest::newRow("link to a regular file") << u"link"_s << QString();
    // Root may read the file whatever its mode, so the row holds for other users alone.
    if (geteuid() != 0)
        QTest::newRow("no read permission") << u"unreadable"_s << u"Permission denied"_s;
}

void tst_IniFile::unreadableFile_refusedAndNeverReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    const QString path = filePath();
    const QByteArray entry = "[id]\nLogin Name=ann\n";
    QByteArray content;
    if (kind == u"folder") {
        QVERIFY(QDir(m_dir->path()).mkdir(u"TMDS.info"_s));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else if (kind == u"link") {
        content = entry;
        writeAll(m_dir->filePath(u"elsewhere.info"_s), content);
        QVERIFY(QFile::link(m_dir->filePath(u"elsewhere.info"_s), path));
    } else {
        // The key sits at the very end, so a short read would miss it.
        const qsizetype size = IniFile::maxFileSize + (kind == u"large" ? 1 : 0);
        // The entry is 20 bytes long, so size - 20 line feeds go in front of it and the file comes
        // to exactly size bytes.
        content = QByteArray(size - entry.size(), '\n') + entry;
        writeAll(path, content);
        if (kind == u"unreadable")
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }

    IniFile ini(path);
    if (reason.isEmpty()) {
        QCOMPARE(ini.loadState(), IniFile::LoadState::Read);
        QCOMPARE(ini.readString(u"id"_s, u"Login Name"_s), u"ann"_s);
        // The new value is as long as the old one, so the file at the limit does not grow past it
        // and can be read again.
        ini.writeString(u"id"_s, u"Login Name"_s, u"bob"_s);
        ini.save();
        QCOMPARE(IniFile(path).readString(u"id"_s, u"Login Name"_s), u"bob"_s);
        return;
    }
    QCOMPARE(ini.loadState(), IniFile::LoadState::Failed);
    QCOMPARE(ini.loadError(), u"The settings file "_s + QFileInfo(path).absoluteFilePath() + u" cannot be read: "_s
                                  + reason + u"."_s);
    QVERIFY(!ini.hasKey(u"id"_s, u"Login Name"_s));

    // The write itself does not raise; save has to refuse, since it would replace content that was
    // never loaded.
    ini.writeString(u"id"_s, u"Login Name"_s, u"bob"_s);
    QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.save());
    const QFileInfo after(path);
    if (kind == u"zero")
        QCOMPARE(after.symLinkTarget(), u"/dev/zero"_s);
    else if (kind == u"folder")
        QVERIFY(after.isDir());
    else if (kind == u"fifo")
        QVERIFY(!after.isFile() && after.exists());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Folder, FIFO and device link left content empty; reading the FIFO here would block.
    if (!content.isEmpty())
        QCOMPARE(readAll(path), content);
}

void tst_IniFile::garbage_keepsWhatIsReadable()
{
    // QByteArrayLiteral takes the length from the literal and so keeps the NUL bytes; a plain
    // string would end at the first one.
    const QByteArray garbage = QByteArrayLiteral("\x00\xff\xfe garbage\x01\n")
        + "[id]\n"
        + "Login Name=jane\n"
        + QByteArrayLiteral("User Name=J\xc3\x28\x00 Doe\n") // invalid UTF-8 and a NUL
        + "\x80\x81=\x82\n"
        + "[main\n" // no closing bracket: no section, Left stays in [id]
        + "Left=5\n"
        + "[setting]\n"
        + "ScaleFactor\n";
    writeAll(filePath(), garbage);

    IniFile ini(filePath());
    QCOMPARE(ini.readString(u"id"_s, u"Login Name"_s), u"jane"_s);
    // Just the first letter is compared, as the text that stands in for the broken bytes is left
    // open.
    QVERIFY(ini.readString(u"id"_s, u"User Name"_s).startsWith(u"J"));
    QCOMPARE(ini.readInteger(u"main"_s, u"Left"_s, 0), 0);
    QCOMPARE(ini.readString(u"setting"_s, u"ScaleFactor"_s, u"1"_s), u"1"_s);

    // Lines it cannot read go back to disk as they were, byte for byte.
    ini.writeString(u"id"_s, u"Login Name"_s, u"john"_s);
    ini.save();
    QByteArray expected = garbage;
    expected.replace("Login Name=jane", "Login Name=john");
    QCOMPARE(readAll(filePath()), expected);
}

void tst_IniFile::randomBytes_neverCrash()
{
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    QRandomGenerator random(20160519);
    for (int round = 0; round < 20; ++round) {
        QByteArray noise(4096, Qt::Uninitialized);
        for (char &c : noise) {
            // Plenty of the characters that mean something in an INI file.
            static const char special[] = "[]=\r\n;#\" \\";
            // r is 0 to 3, so about a quarter of the bytes come straight from special. Its sizeof
            // is 11 with the terminator; minus 1 gives indexes 0 to 9.
            const quint32 r = random.bounded(4);
            c = r == 0 ? special[random.bounded(int(sizeof special - 1))] : char(random.bounded(256));
        }
        writeAll(filePath(), noise);
        IniFile ini(filePath());
        ini.readString(u"id"_s, u"Login Name"_s);
        ini.readInteger(u"main"_s, u"Left"_s, 0);
        ini.writeString(u"id"_s, u"Login Name"_s, u"x\r\n[web]"_s);
        ini.save();
        QCOMPARE(IniFile(filePath()).readString(u"id"_s, u"Login Name"_s), u"x\r\n[web]"_s);
    }
}

void tst_IniFile::newFile_isCreatedOwnerOnly()
{
    IniFile ini(filePath());
    ini.writeString(u"id"_s, u"User Password"_s, u"TDC1:AAAA"_s);
    ini.save();
    // Under the common umask 022 an ordinary new file would get 0644, so the owner-only mode has
    // to be set on purpose.
    QCOMPARE(modeOf(filePath()), 0600);
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"TMDS.info"_s});
}

void tst_IniFile::existingFile_keepsItsMode()
{
    // 0640 shows that the owner-only mode of new files is not forced on existing ones. 0400 must
    // make save fail for an ordinary user: replacing the file by a rename would work, since that
    // needs rights to the folder alone, yet the mode says read-only.
    for (const int mode : {0600, 0640, 0400}) {
        writeAll(filePath(), "[id]\n");
        QCOMPARE(::chmod(QFile::encodeName(filePath()).constData(), mode_t(mode)), 0);
        IniFile ini(filePath());
        ini.writeString(u"id"_s, u"Login Name"_s, u"jane"_s);
        if (mode == 0400 && geteuid() != 0) {
            QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.save());
        } else {
            ini.save();
            QCOMPARE(IniFile(filePath()).readString(u"id"_s, u"Login Name"_s), u"jane"_s);
        }
        QCOMPARE(modeOf(filePath()), mode);
        QFile::remove(filePath());
    }
}

// The cause "none" sets up nothing: the missing folder is the failure. For the other causes there
// is either a folder at the path or an old file that must survive.
void tst_IniFile::failedWrite_raisesAndKeepsOldFile_data()
{
    QTest::addColumn<QString>("path"); // relative to the temporary folder
    QTest::addColumn<QString>("cause");

    QTest::newRow("path is a folder") << u"TMDS.info"_s << u"folder"_s;
    QTest::newRow("folder missing") << u"missing/TMDS.info"_s << u"none"_s;
    QTest::newRow("disk full") << u"TMDS.info"_s << u"full"_s;
    if (geteuid() != 0) // root writes into read-only folders anyway
        QTest::newRow("read-only folder") << u"TMDS.info"_s << u"read-only"_s;
}

void tst_IniFile::failedWrite_raisesAndKeepsOldFile()
{
    QFETCH(QString, path);
    QFETCH(QString, cause);

    const QString fullPath = QDir(m_dir->path()).absoluteFilePath(path);
    const QByteArray old = "[id]\nLogin Name=old\n";
    if (cause == u"folder")
        QVERIFY(QDir(m_dir->path()).mkdir(path));
    else if (cause != u"none")
        writeAll(fullPath, old);

    IniFile ini(fullPath);
    // Far more than the 1024 bytes allowed below, while the 20 bytes of the old content fit, so
    // the write cannot complete.
    ini.writeString(u"id"_s, u"Login Name"_s, QString(100000, u'n'));
    std::unique_ptr<FileSizeLimit> limit;
    if (cause == u"full") {
        limit = std::make_unique<FileSizeLimit>(1024);
        QVERIFY(limit->active());
    }
    // The file itself keeps its mode; the folder now refuses new files next to it.
    if (cause == u"read-only")
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    QString message;
    // A manual try block, as the limit and the folder's rights must be restored before a failing
    // check can leave the function.
    try {
        ini.save();
    } catch (const IniWriteError &error) {
        message = QString::fromUtf8(error.what());
    }
    limit.reset();
    QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // message is still empty if save raised nothing, so this check covers a missing exception too.
    QCOMPARE(message, u"Unable to write to "_s + fullPath);
    if (cause == u"full" || cause == u"read-only") {
        QCOMPARE(readAll(fullPath), old);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{path});
    }
}

void tst_IniFile::programNames_areChecked()
{
    IniFile ini(filePath());
    // Each pair has a section or key that would not read back as the same name: it closes the
    // bracket early, breaks the line, has an outer blank, is empty, contains an equals sign, or
    // begins like a section or a comment.
    const std::pair<QString, QString> bad[] = {
        {u"we]b"_s, u"URL"_s},       {u"id\n"_s, u"URL"_s},      {u" id"_s, u"URL"_s},
        {u"id"_s, QString()},        {u"id"_s, u"a=b"_s},        {u"id"_s, u"[web]"_s},
        {u"id"_s, u";x"_s},          {u"id"_s, u"Login\nName"_s}, {u"id"_s, u"Login Name "_s},
    };
    for (const auto &[section, key] : bad)
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ini.writeString(section, key, u"v"_s));
    ini.save();
    QCOMPARE(readAll(filePath()), QByteArray());
}

QTEST_MAIN(tst_IniFile)
#include "tst_ini_file.moc"
