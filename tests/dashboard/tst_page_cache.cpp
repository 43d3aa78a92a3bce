// The kept pages on disk: what comes back after a restart, what is refused, what is kept.

#include "dashboard/page_cache.h"
#include "service/business_day.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Saves pages through TdcPageCache and checks what Load, KeptDays and the file system show
// afterwards. Key() and Page() build the inputs, and ComparePages() reads each reply back through
// ReportAt(), because a loaded page fetches its replies from the file on request. Several tests
// alter, copy or redate the stored file between saving and loading. The tests share one cache
// folder on disk, so init() empties it before each of them.
const QString kServer = u"https://api.example.test"_s;
const QDate kDay(2026, 3, 5);

// The defaults name one fixed page, so a test spells out just the part of the key it varies.
TdcPageKey Key(const QString &userId = u"18"_s, const QDate &day = kDay, const QString &server = kServer)
{
    return {server, userId, day};
}

// The tag goes into the panel list and the first report's two replies, but not into the store list
// or the second report. Page("a") and Page("b") therefore share the second reply byte for byte,
// which repliesReadWhenAsked_neverOnceChanged() depends on. The second report sits at position 1
// but carries index 2, so mixing up position and index shows.
TdcKeptPage Page(const QByteArray &tag)
{
    TdcKeptPage page;
    page.fetchedAt = QDateTime(kDay, QTime(14, 32, 7), Qt::UTC);
    page.panelList = R"x([{"Panels":"Hourly Sales  (S001)"}])x" + tag;
    page.storeList = R"([{"Code":"S001","Short Name":"Store 1"}])";
    // Compared with last week: that day's reply is kept beside the day's own.
    page.reports.append({0, u"Hourly Sales  (S001)"_s, page.fetchedAt, R"({"ReportName":"Hourly Sales"})" + tag,
                         kDay.addDays(-7), R"({"ReportName":"Hourly Sales","Week":1})" + tag});
    // A panel whose last refresh failed keeps an older reply and its older time.
    page.reports.append({2, u"Product Sales by Category  (S001)"_s, page.fetchedAt.addSecs(-3600), QByteArray(9000, 'x')});
    return page;
}

// A failed check returns from this helper alone: the test is marked as failed, but the caller
// carries on with its next line.
void ComparePages(const TdcKeptPage &actual, const TdcKeptPage &expected)
{
    QCOMPARE(actual.fetchedAt, expected.fetchedAt);
    QCOMPARE(actual.panelList, expected.panelList);
    QCOMPARE(actual.storeList, expected.storeList);
    QCOMPARE(actual.reports.size(), expected.reports.size());
    for (qsizetype i = 0; i < expected.reports.size(); ++i) {
        // Read through ReportAt() because raw in a loaded page's own list can still be empty. It
        // takes the position in the list, whereas Has() below takes the report's index and line.
        const std::optional<TdcKeptReport> report = actual.ReportAt(i);
        QVERIFY(report);
        QCOMPARE(report->index, expected.reports[i].index);
        QCOMPARE(report->line, expected.reports[i].line);
        QCOMPARE(report->fetchedAt, expected.reports[i].fetchedAt);
        QCOMPARE(report->raw, expected.reports[i].raw);
        QCOMPARE(report->comparedWith, expected.reports[i].comparedWith);
        QCOMPARE(report->comparisonRaw, expected.reports[i].comparisonRaw);
        QVERIFY(actual.Has(report->index, report->line));
    }
}

// A file that cannot be opened reads as empty, so callers need to check the size.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    // Truncate matters when the new bytes are shorter than the old file, as in the cut rows. The
    // file is flushed and closed when it goes out of scope.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class tst_PageCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keptAcrossRestarts_inUsersCacheFolder_ownerOnly();
    void pageOfTheFirstFormat_readWithoutComparison();
    void damagedFile_ignoredThenReplaced_data();
    void damagedFile_ignoredThenReplaced();
    void repliesReadWhenAsked_neverOnceChanged();
    void foreignFile_ignored_data();
    void foreignFile_ignored();
    void twoUsers_keepTheirOwnPages();
    void pruned_byWhenKept_neverTodaysPage_data();
    void pruned_byWhenKept_neverTodaysPage();
    void removeUser_takesOnlyTheirPages();
    void userIdFromServer_neverLeavesTheFolder();
};

// Qt Test calls this before every test function and every data row. Files left by an earlier one
// would otherwise show up in the directory listing and in KeptDays().
void tst_PageCache::init()
{
    QDir(TdcPageCache().Folder()).removeRecursively();
}

void tst_PageCache::keptAcrossRestarts_inUsersCacheFolder_ownerOnly()
{
    const TdcKeptPage page = Page("a");
    TdcPageCache().Save(Key(), page);

    // A new cache object stands for the next run: nothing is held in memory.
    const TdcPageCache cache;
    // cleanPath drops a trailing slash, so the single one added below marks a folder boundary: a
    // sibling such as "cache-old" does not match "cache".
    const QString home = QDir::cleanPath(qEnvironmentVariable("XDG_CACHE_HOME"));
    QVERIFY2(cache.FilePath(Key()).startsWith(home + u'/'), qPrintable(cache.FilePath(Key())));
    QVERIFY(cache.FilePath(Key()).startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    const std::optional<TdcKeptPage> loaded = cache.Load(Key());
    QVERIFY(loaded);
    ComparePages(*loaded, page);
    QVERIFY(!cache.Load(Key(u"18"_s, kDay.addDays(1))));

    const QFileInfo file(cache.FilePath(Key()));
    // The User bits describe the current user's access and may come on top of the Owner bits, so
    // they are masked out. What remains must be exactly the owner's rights; a single group or
    // other bit fails the comparison.
    QCOMPARE(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner);
    const QFileInfo folder(file.absolutePath());
    QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Nothing but the page: no temporary file left beside it.
    QCOMPARE(QDir(file.absolutePath()).entryList(QDir::Files), QStringList{file.fileName()});

    // Written again: replaced whole.
    const TdcKeptPage newer = Page("b");
    cache.Save(Key(), newer);
    ComparePages(*cache.Load(Key()), newer);
}

void tst_PageCache::pageOfTheFirstFormat_readWithoutComparison()
{
    // A page kept by the version before comparisons: its replies without the other day's.
    TdcPageCache cache;
    // This page does have a comparison, but the loop below leaves those two fields out of the
    // file.
    const TdcKeptPage page = Page("a");
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // The encoding of streamed types depends on the stream version, so it is fixed here rather
    // than left to the Qt in use.
    out.setVersion(QDataStream::Qt_6_4);
    // The key comes first in the payload, then the page's own fields, then the number of reports
    // that follow.
    out << Key().serverUrl << Key().userId << Key().businessDay << page.fetchedAt << page.panelList << page.storeList
        << quint32(page.reports.size());
    for (const TdcKeptReport &report : page.reports)
        out << qint32(report.index) << report.line << report.fetchedAt << report.raw;
    QByteArray file;
    QDataStream head(&file, QIODevice::WriteOnly);
    head.setVersion(QDataStream::Qt_6_4);
    // Layout of the file: a four-byte number, a two-byte format version, the payload with its
    // length in front, and the SHA-256 of the payload.
    head << quint32(0x54444350) << quint16(1) << payload
         << QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    // Nothing has been saved under this key since init(), so the folder has to be made before the
    // file can be written.
    QDir().mkpath(QFileInfo(cache.FilePath(Key())).path());
    WriteAll(cache.FilePath(Key()), file);

    const std::optional<TdcKeptPage> loaded = cache.Load(Key());
    QVERIFY(loaded);
    // A format 1 page should load with a null comparison date and an empty comparison reply, and
    // everything else unchanged.
    TdcKeptPage expected = page;
    for (TdcKeptReport &report : expected.reports) {
        report.comparedWith = QDate();
        report.comparisonRaw.clear();
    }
    ComparePages(*loaded, expected);
}

void tst_PageCache::damagedFile_ignoredThenReplaced_data()
{
    QTest::addColumn<int>("cutTo");      // bytes kept; -1 keeps all
    QTest::addColumn<int>("flipAt");     // byte changed; -1 none, counted from the end when negative below -1
    QTest::addColumn<QByteArray>("tail"); // appended
    QTest::addColumn<bool>("pageLost");   // else only the report whose reply changed

    QTest::newRow("empty") << 0 << -1 << QByteArray() << true;
    QTest::newRow("magic only") << 4 << -1 << QByteArray() << true;
    // Two more codes for cutTo: -2 keeps the first half of the file, -3 drops its last byte.
    QTest::newRow("cut in half") << -2 << -1 << QByteArray() << true;
    QTest::newRow("last byte missing") << -3 << -1 << QByteArray() << true;
    QTest::newRow("a byte of the lists changed") << -1 << 60 << QByteArray() << true;
    // The 100th byte from the end falls inside the last report's 9000 bytes of 'x', and the
    // flipped bit makes it 'X'. The page survives and that one reply is refused.
    QTest::newRow("a byte of a report changed") << -1 << -100 << QByteArray() << false;
    // After the four-byte number, offset 5 is the second byte of the version.
    QTest::newRow("format version changed") << -1 << 5 << QByteArray() << true;
    // Every saved byte is intact here; the extra length alone makes the page unusable.
    QTest::newRow("a byte more") << -1 << -1 << QByteArray(1, char(0)) << true;
    // The file is emptied first, so the tail becomes its whole content.
    QTest::newRow("not a page at all") << 0 << -1 << QByteArray("[web]\nURL=x\n") << true;
}

void tst_PageCache::damagedFile_ignoredThenReplaced()
{
    QFETCH(int, cutTo);
    QFETCH(int, flipAt);
    QFETCH(QByteArray, tail);
    QFETCH(bool, pageLost);

    const TdcPageCache cache;
    cache.Save(Key(), Page("a"));
    QByteArray bytes = ReadAll(cache.FilePath(Key()));
    // Shows that the file was written and read, and that offsets 60 and -100 lie within it.
    QVERIFY(bytes.size() > 200);
    if (cutTo == -2)
        bytes.truncate(bytes.size() / 2);
    else if (cutTo == -3)
        bytes.chop(1);
    else if (cutTo >= 0)
        bytes.truncate(cutTo);
    // For -100 in a file of 9500 bytes this changes the byte at 9400. The value -1 matches neither
    // branch and leaves the bytes alone.
    if (flipAt < -1)
        bytes[bytes.size() + flipAt] = char(bytes[bytes.size() + flipAt] ^ 0x20);
    else if (flipAt >= 0)
        bytes[flipAt] = char(bytes[flipAt] ^ 0x01);
    bytes += tail;
    WriteAll(cache.FilePath(Key()), bytes);

    const std::optional<TdcKeptPage> damaged = cache.Load(Key());
    QCOMPARE(!damaged, pageLost);
    if (damaged) {
        // The last report's reply changed: found when it is read; the first still reads.
        QCOMPARE(damaged->reports.size(), 2);
        QVERIFY(damaged->ReportAt(0));
        // Has() still says yes for the changed report: it does not check the reply, which
        // ReportAt() does on the next line.
        QVERIFY(damaged->Has(2, Page("a").reports[1].line));
        QVERIFY(!damaged->ReportAt(1));
    }
    const TdcKeptPage page = Page("b");
    // A damaged file must not stand in the way of the next save under the same key.
    cache.Save(Key(), page);
    ComparePages(*cache.Load(Key()), page);
}

void tst_PageCache::repliesReadWhenAsked_neverOnceChanged()
{
    const TdcPageCache cache;
    cache.Save(Key(), Page("a"));
    const std::optional<TdcKeptPage> loaded = cache.Load(Key());
    QVERIFY(loaded);
    QVERIFY(loaded->reports[1].raw.isEmpty()); // not read yet

    // Another refresh keeps its page meanwhile: a reply that differs is not given as this
    // page's, one that is the same still is.
    cache.Save(Key(), Page("b"));
    // The first reply carries the tag, so the file now holds the "b" text in place of the one this
    // page was loaded with.
    QVERIFY(!loaded->ReportAt(0));
    QCOMPARE(loaded->ReportAt(1)->raw, Page("a").reports[1].raw);
    // Saved again from the loaded page: what it still has.
    cache.Save(Key(), *loaded);
    const std::optional<TdcKeptPage> again = cache.Load(Key());
    QVERIFY(again);
    // The first reply could not be read any more, so one report was saved. The former second
    // report is now at position 0 and keeps its index 2.
    QCOMPARE(again->reports.size(), 1);
    QCOMPARE(again->ReportAt(0)->raw, Page("a").reports[1].raw);

    QVERIFY(QFile::remove(cache.FilePath(Key())));
    // With the file gone there is nothing to read from, whether the report is asked for by
    // position or by index and line.
    QVERIFY(!again->ReportAt(0));
    QVERIFY(!again->Report(2, Page("a").reports[1].line));
}

// Each row differs from Key() in one part, so each part is shown to matter by itself.
void tst_PageCache::foreignFile_ignored_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("server");

    QTest::newRow("another user's page") << u"19"_s << kDay << kServer;
    QTest::newRow("another day's page") << u"18"_s << kDay.addDays(-1) << kServer;
    QTest::newRow("another server's page") << u"18"_s << kDay << u"https://other.example.test"_s;
}

void tst_PageCache::foreignFile_ignored()
{
    QFETCH(QString, userId);
    QFETCH(QDate, day);
    QFETCH(QString, server);

    // A page copied or renamed into the place of another key is not that key's page.
    const TdcPageCache cache;
    cache.Save(Key(), Page("a"));
    const QString foreign = cache.FilePath(Key(userId, day, server));
    // Every part of the key has to lead to a different path; otherwise the copy below would land
    // on the original.
    QVERIFY(foreign != cache.FilePath(Key()));
    // QFile::copy does not create folders, and the other user's or server's may not exist yet.
    QDir().mkpath(QFileInfo(foreign).absolutePath());
    QVERIFY(QFile::copy(cache.FilePath(Key()), foreign));
    // The copy is undamaged and in the right place, so it can be refused only for the key stored
    // inside it.
    QVERIFY(!cache.Load(Key(userId, day, server)));
    QVERIFY(cache.Load(Key()));
}

void tst_PageCache::twoUsers_keepTheirOwnPages()
{
    const TdcPageCache cache;
    cache.Save(Key(u"18"_s), Page("clerk"));
    cache.Save(Key(u"17"_s), Page("admin"));
    QVERIFY(QFileInfo(cache.FilePath(Key(u"18"_s))).absolutePath()
            != QFileInfo(cache.FilePath(Key(u"17"_s))).absolutePath());
    ComparePages(*cache.Load(Key(u"18"_s)), Page("clerk"));
    ComparePages(*cache.Load(Key(u"17"_s)), Page("admin"));
}

void tst_PageCache::pruned_byWhenKept_neverTodaysPage_data()
{
    // Pages already kept: "user day-offset kept-days-ago", the day counted from the current
    // business day. Then user 18 keeps the page of `saved`; `left` is what each user
    // keeps afterwards, as day offsets, newest day first.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("saved");
    QTest::addColumn<QStringList>("left"); // "user: offsets"

    // Runs from "18 -40 49" to "18 -21 30", so the later business days were also kept later.
    QStringList longAgo; // twenty business days kept 30 to 49 days ago, oldest first
    for (int i = 0; i < 20; ++i)
        longAgo << u"18 %1 %2"_s.arg(-40 + i).arg(49 - i);
    // i runs from 19 down to 7, giving the offsets -21 to -33.
    QStringList latest13; // the 13 of them kept last, newest day first
    for (int i = 19; i > 6; --i)
        latest13 << QString::number(-40 + i);

    // Looking at fifteen later days keeps today's page.
    QStringList ahead{u"18 0 0"_s};
    for (int i = 1; i <= 15; ++i)
        ahead << u"18 %1 0"_s.arg(i);
    QStringList aheadLeft;
    // Offset 16 is the page saved last; with 0 to 15 all 17 stay, as all were kept today.
    for (int i = 16; i >= 0; --i)
        aheadLeft << QString::number(i);
    QTest::newRow("fifteen later days") << ahead << 16 << QStringList{u"18: "_s + aheadLeft.join(u' ')};

    // The page just saved and the 13 latest old ones make 14; offsets -34 to -40 go.
    QTest::newRow("the 14 kept last of old pages")
        << longAgo << -1 << QStringList{u"18: -1 "_s + latest13.join(u' ')};
    // Kept 60 days ago, today's page is the oldest of all, yet it stays in addition to the 14.
    QTest::newRow("today's page kept long ago stays")
        << (longAgo + QStringList{u"18 0 60"_s}) << -1 << QStringList{u"18: 0 -1 "_s + latest13.join(u' ')};
    QStringList recent;
    QStringList recentLeft;
    // i % 13 puts every page 0 to 12 days back, and also keeps the order of keeping from following
    // the order of days. All 20 stay beside the new one.
    for (int i = 0; i < 20; ++i)
        recent << u"18 %1 %2"_s.arg(-30 + i).arg(i % 13);
    for (int i = 19; i >= 0; --i)
        recentLeft << QString::number(-30 + i);
    QTest::newRow("every page kept in the last 14 days")
        << recent << -1 << QStringList{u"18: -1 "_s + recentLeft.join(u' ')};
    QStringList other = longAgo;
    other.replaceInStrings(QRegularExpression(u"^18 "_s), u"27 "_s);
    // User 18 does the saving, but user 27's folder is pruned as well. No new page takes a place
    // there, so 14 old ones remain, down to offset -34.
    QTest::newRow("another user's pages, by the same rule")
        << other << -1 << QStringList{u"18: -1"_s, u"27: "_s + latest13.join(u' ') + u" -34"_s};
}

void tst_PageCache::pruned_byWhenKept_neverTodaysPage()
{
    QFETCH(QStringList, before);
    QFETCH(int, saved);
    QFETCH(QStringList, left);

    const TdcPageCache cache;
    // The real current business day, not kDay, because that is the day whose page pruning spares.
    const QDate today = CurrentBusinessDay();
    const QDateTime now = QDateTime::currentDateTime();
    // Kept now, then dated back to when each was kept.
    for (const QString &page : before) {
        const QStringList parts = page.split(u' ');
        cache.Save(Key(parts[0], today.addDays(parts[1].toInt())), Page("a"));
    }
    // Dating waits until all pages are saved. If it were done in the first loop, the next Save()
    // could already prune pages that had just been dated back.
    for (const QString &page : before) {
        const QStringList parts = page.split(u' ');
        QFile file(cache.FilePath(Key(parts[0], today.addDays(parts[1].toInt()))));
        // ReadWrite gives the open handle that setFileTime needs and leaves the content as it is.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The extra minute keeps pages marked 0 days ago older than the one saved next.
        QVERIFY(file.setFileTime(now.addDays(-parts[2].toInt()).addSecs(-60), QFileDevice::FileModificationTime));
    }
    // This save does the pruning that the row describes.
    cache.Save(Key(u"18"_s, today.addDays(saved)), Page("b"));

    for (const QString &user : left) {
        const QString id = user.section(u':', 0, 0);
        QList<QDate> days;
        for (const QString &offset : user.section(u':', 1).split(u' ', Qt::SkipEmptyParts))
            days << today.addDays(offset.toInt());
        // The lists must match in order as well, newest day first.
        QCOMPARE(cache.KeptDays(kServer, id), days);
    }
}

void tst_PageCache::removeUser_takesOnlyTheirPages()
{
    const TdcPageCache cache;
    cache.Save(Key(u"18"_s), Page("clerk"));
    cache.Save(Key(u"18"_s, kDay.addDays(-1)), Page("clerk"));
    cache.Save(Key(u"17"_s), Page("admin"));
    cache.Save(Key(u"18"_s, kDay, u"https://other.example.test"_s), Page("clerk elsewhere"));
    cache.RemoveUser(kServer, u"18"_s);
    QVERIFY(cache.KeptDays(kServer, u"18"_s).isEmpty());
    // The user's folder goes too, not just the pages in it.
    QVERIFY(!QFileInfo::exists(QFileInfo(cache.FilePath(Key(u"18"_s))).absolutePath()));
    QVERIFY(cache.Load(Key(u"17"_s)));
    // The same user id on another server counts as a different user.
    QVERIFY(cache.Load(Key(u"18"_s, kDay, u"https://other.example.test"_s)));
}

void tst_PageCache::userIdFromServer_neverLeavesTheFolder()
{
    const TdcPageCache cache;
    const TdcPageKey key = Key(u"../../../etc/x"_s);
    cache.Save(key, Page("a"));
    // The slash added to the folder's path rules out a sibling whose name merely begins the same
    // way.
    QVERIFY(QFileInfo(cache.FilePath(key)).absoluteFilePath().startsWith(QDir(cache.Folder()).absolutePath() + u'/'));
    // The page is still found under the id as the server gave it, so Save() and Load() arrive at
    // the same path.
    QVERIFY(cache.Load(key));
}

// Runs with a core application and no GUI, so the tests need no display.
QTEST_GUILESS_MAIN(tst_PageCache)
#include "tst_page_cache.moc"
