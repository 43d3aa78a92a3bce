// Saving to disk, for both writers and any bytes: a failure names the file and the
// reason and leaves nothing behind (an earlier file stays as it was); a save over an
// earlier file keeps its permissions and any symbolic link to it, unless links are
// refused.
#include "export/export_csv.h"
#include "export/export_xlsx.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

ExportPage SmallPage()
{
    ExportTable table;
    table.title = QStringLiteral("Net Sales");
    table.headers = {QStringLiteral("Store"), QStringLiteral("Net Sales")};
    table.rows.append({{ExportCell::FromText(QStringLiteral("Main St")), ExportCell::FromMoney(Amount::FromUnits(12345000))}});
    ExportPage page;
    page.companyName = QStringLiteral("Harbor Grill");
    page.tables = {table};
    return page;
}

// Picks the writer by a name that the tests also use as the file's extension. A name other than
// csv and xlsx, in these tests pdf, ends in the plain byte writer, which gets a fixed string and
// ignores aPage.
bool Save(const QString &sWriter, const ExportPage &aPage, const QString &sFile, QString *psError,
          ExportLinkRule rule = ExportLinkRule::Follow)
{
    if (sWriter == u"csv")
        return SaveCsv(aPage, sFile, psError, rule);
    if (sWriter == u"xlsx")
        return SaveXlsx(aPage, sFile, psError, rule);
    return SaveExportFile(QByteArray("%PDF-1.4"), sFile, psError, rule);
}

// Every entry under a folder, hidden ones included, with its size.
QStringList Listing(const QString &sFolder)
{
    QStringList entries;
    // Hidden entries are included because a leftover temporary file may have a dotted name, and
    // System lets links that point nowhere show up too.
    QDirIterator it(sFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // A folder gets -1 because its own size depends on the file system. A file of the same
        // length with other bytes gives the same entry, which is why tests that care about content
        // also call ReadAll.
        entries << it.filePath() + u' ' + QString::number(it.fileInfo().isDir() ? -1 : it.fileInfo().size());
    }
    entries.sort();
    return entries;
}

QByteArray ReadAll(const QString &sFile)
{
    QFile file(sFile);
    // A file that cannot be opened reads as empty, so a caller that must tell a missing file from
    // an empty one checks QFileInfo::exists as well.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &sFile, const QByteArray &bytes)
{
    QFile file(sFile);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class tst_ExportSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failure_namesTheFileAndLeavesNothing_data();
    void failure_namesTheFileAndLeavesNothing();
    void xlsxWriteError_keepsTheEarlierFile();
    void replace_keepsPermissionsAndLink_data();
    void replace_keepsPermissionsAndLink();
    void refusedLink_leavesLinkAndItsFile_data();
    void refusedLink_leavesLinkAndItsFile();
};

void tst_ExportSave::failure_namesTheFileAndLeavesNothing_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("target"); // "@" stands for the test's own folder

    for (const QString &sWriter : {QStringLiteral("csv"), QStringLiteral("xlsx")}) {
        const QByteArray w = sWriter.toLatin1();
        QTest::newRow(QByteArray(w + ": missing folder").constData()) << sWriter << u"@/missing/page." + sWriter;
        QTest::newRow(QByteArray(w + ": folder is a file").constData()) << sWriter << u"@/plain.txt/page." + sWriter;
        QTest::newRow(QByteArray(w + ": target is a folder").constData()) << sWriter << QStringLiteral("@/folder");
        QTest::newRow(QByteArray(w + ": read-only folder").constData()) << sWriter << u"@/read-only/page." + sWriter;
        // sysfs takes no new files, not even from the superuser, so this row still fails where the
        // read-only one is skipped. It has no "@", so the path is used as it stands.
        QTest::newRow(QByteArray(w + ": system folder").constData()) << sWriter << u"/sys/tdc-export-test." + sWriter;
    }
}

void tst_ExportSave::failure_namesTheFileAndLeavesNothing()
{
    QFETCH(QString, writer);
    QFETCH(QString, target);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("plain.txt")), "plain"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder/inside")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("read-only")));
    // Read and execute stay on so that Listing can still look inside; write alone is taken away.
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("read-only")),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    if (target.contains(u"read-only") && geteuid() == 0)
        QSKIP("the superuser writes into a read-only folder");
    if (target.startsWith(u"/sys/") && !QFileInfo(QStringLiteral("/sys")).isDir())
        QSKIP("no /sys on this system");
    target.replace(u'@', dir.path());

    // Taken after the whole setup, so that anything extra in the second listing comes from the
    // failed save.
    const QStringList before = Listing(dir.path());
    QString sError;
    QVERIFY(!Save(writer, SmallPage(), target, &sError));
    const QString sPrefix = QStringLiteral("Cannot save \"%1\": ").arg(target);
    // The three extra characters make a bare prefix fail: some reason has to come after the colon.
    QVERIFY2(sError.startsWith(sPrefix) && sError.size() > sPrefix.size() + 3, qPrintable(sError));
    QCOMPARE(Listing(dir.path()), before);
    // Listing covers the temporary folder alone, so a target outside it is checked by itself.
    if (target.startsWith(u"/sys/"))
        QVERIFY(!QFileInfo::exists(target));
    // Write access is given back before QTemporaryDir removes the tree, since deleting anything
    // inside a folder needs it.
    QFile::setPermissions(dir.filePath(QStringLiteral("read-only")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_ExportSave::xlsxWriteError_keepsTheEarlierFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sFile = dir.filePath(QStringLiteral("page.xlsx"));
    QVERIFY(WriteFile(sFile, "earlier"));
    const QStringList before = Listing(dir.path());

    // More columns than a worksheet holds: found while the workbook is being written.
    ExportPage page = SmallPage();
    // A worksheet ends at column 16384 (XFD), so 16385 cells are one too many.
    page.tables.first().rows.append({QList<ExportCell>(16385, ExportCell::FromText(QStringLiteral("x")))});
    QString sError;
    QVERIFY(!SaveXlsx(page, sFile, &sError));
    QVERIFY2(sError.startsWith(QStringLiteral("Cannot save \"%1\": ").arg(sFile)), qPrintable(sError));
    QVERIFY2(sError.contains(u"\"Net Sales\""), qPrintable(sError));
    // The listing shows that no extra file stayed and that the 7 bytes kept their length; ReadAll
    // then shows they are the same bytes.
    QCOMPARE(Listing(dir.path()), before);
    QCOMPARE(ReadAll(sFile), QByteArray("earlier"));
}

void tst_ExportSave::replace_keepsPermissionsAndLink_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("csv") << QStringLiteral("csv");
    QTest::newRow("xlsx") << QStringLiteral("xlsx");
    QTest::newRow("bytes") << QStringLiteral("pdf");
}

void tst_ExportSave::replace_keepsPermissionsAndLink()
{
    QFETCH(QString, writer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sReal = dir.filePath(u"real." + writer);
    const QString sLink = dir.filePath(u"link." + writer);
    QVERIFY(WriteFile(sReal, "earlier"));
    // Mode 0640 differs from 0600, usual for a temporary file, and from 0644, usual for a new one,
    // so a save that fails to carry the mode over shows up. The User flags are needed because
    // QFile::permissions reports them beside the Owner flags when the current user owns the file.
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(sReal, mode));
    QVERIFY(QFile::link(sReal, sLink));

    QString sError;
    QVERIFY2(Save(writer, SmallPage(), sLink, &sError), qPrintable(sError));
    QVERIFY(QFileInfo(sLink).isSymLink());
    const QByteArray bytes = ReadAll(sReal);
    // The new bytes must have reached the real file through the link. CSV starts with the company
    // name and xlsx, a zip archive, with PK; "earlier" matches none of the three beginnings.
    QVERIFY(bytes.startsWith(writer == u"csv" ? QByteArray("Harbor Grill") : writer == u"pdf" ? QByteArray("%PDF") : QByteArray("PK")));
    QCOMPARE(QFile::permissions(sReal), mode);
    // Nothing else was left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({u"link." + writer, u"real." + writer}));
}

void tst_ExportSave::refusedLink_leavesLinkAndItsFile_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("dangling");
    for (const char *writer : {"csv", "xlsx", "pdf"}) {
        QTest::newRow(writer) << QString::fromLatin1(writer) << false;
        QTest::newRow(QByteArray(writer + QByteArray(", pointing nowhere")).constData())
            << QString::fromLatin1(writer) << true;
    }
}

void tst_ExportSave::refusedLink_leavesLinkAndItsFile()
{
    QFETCH(QString, writer);
    QFETCH(bool, dangling);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sReal = dir.filePath(QStringLiteral("elsewhere/precious.txt"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    if (!dangling)
        QVERIFY(WriteFile(sReal, "keep me"));
    const QString sLink = dir.filePath(u"page." + writer);
    QVERIFY(QFile::link(sReal, sLink));
    const QStringList before = Listing(dir.path());

    QString sError;
    QVERIFY(!Save(writer, SmallPage(), sLink, &sError, ExportLinkRule::Refuse));
    QVERIFY2(sError.startsWith(QStringLiteral("Cannot save \"%1\": ").arg(sLink)) && sError.contains(u"symbolic link"),
             qPrintable(sError));
    QCOMPARE(Listing(dir.path()), before);
    QVERIFY(QFileInfo(sLink).isSymLink());
    QCOMPARE(ReadAll(sReal), dangling ? QByteArray() : QByteArray("keep me"));
    // With a dangling link, a save that followed it would create the target, so the target must
    // still be absent. ReadAll alone could not tell that from an empty file.
    QCOMPARE(QFileInfo::exists(sReal), !dangling);
}

QTEST_GUILESS_MAIN(tst_ExportSave)
#include "tst_export_save.moc"
