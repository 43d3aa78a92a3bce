#include "dashboard/page_cache.h"

#include "service/business_day.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kMagic = 0x54444350; // "TDCP"
// 2: each report with its comparison's reply. 3: the replies after the lists, each with
// its own digest, so that a refresh reads only those it needs. Pages of versions 1 and 2
// are read whole; those of version 1 as pages kept without a comparison.
constexpr quint16 kFormatVersion = 3;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
// Far above any real page (a report reply is capped at 64 MiB by the client, and a page
// holds a few hundred kilobytes to a few megabytes); a larger file is not read at all.
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

const QString kSuffix = u".page"_s;
const QString kDayFormat = u"yyyy-MM-dd"_s;

[[noreturn]] void Fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

QByteArray Digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The lists and, for each report, what it is and the size and digest of its replies;
// the replies follow it in the file, in the same order.
QByteArray Head(const TdcPageKey &key, const TdcKeptPage &page, const QList<TdcKeptReport> &reports)
{
    QByteArray head;
    QDataStream out(&head, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << key.serverUrl << key.userId << key.businessDay << page.fetchedAt.toUTC() << page.panelList
        << page.storeList << quint32(reports.size());
    for (const TdcKeptReport &report : reports)
        out << qint32(report.index) << report.line << report.fetchedAt.toUTC() << report.comparedWith
            << qint64(report.raw.size()) << Digest(report.raw) << qint64(report.comparisonRaw.size())
            << Digest(report.comparisonRaw);
    return head;
}

// The beginning every format shares: the key, the time and the lists.
bool ReadLists(QDataStream &in, const TdcPageKey &key, TdcKeptPage &page, quint32 &count)
{
    TdcPageKey stored;
    in >> stored.serverUrl >> stored.userId >> stored.businessDay >> page.fetchedAt >> page.panelList
        >> page.storeList >> count;
    return in.status() == QDataStream::Ok && stored == key && page.fetchedAt.isValid();
}

// Versions 1 and 2: every reply inside the one digested payload.
std::optional<TdcKeptPage> ReadPayload(const QByteArray &payload, const TdcPageKey &key, quint16 version)
{
    QDataStream in(payload);
    in.setVersion(kStreamVersion);
    TdcKeptPage page;
    quint32 count = 0;
    if (!ReadLists(in, key, page, count))
        return std::nullopt;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        TdcKeptReport report;
        qint32 index = 0;
        in >> index >> report.line >> report.fetchedAt >> report.raw;
        if (version >= 2)
            in >> report.comparedWith >> report.comparisonRaw;
        report.index = index;
        if (index < 0 || !report.fetchedAt.isValid())
            return std::nullopt;
        page.reports.append(std::move(report));
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return page;
}

} // namespace

struct TdcKeptReplies
{
    struct Extent
    {
        qint64 offset = 0;
        qint64 size = 0;
        QByteArray digest;
    };

    QString path;
    // By the report's place in the page: its own reply, then its comparison's.
    QList<Extent> own;
    QList<Extent> comparison;
};

namespace {

// Version 3: the head is read and checked; the replies stay in the file, whose size must
// be exactly the head's and theirs.
std::optional<TdcKeptPage> ReadHead(QFile &file, const QByteArray &head, const TdcPageKey &key)
{
    QDataStream in(head);
    in.setVersion(kStreamVersion);
    TdcKeptPage page;
    quint32 count = 0;
    if (!ReadLists(in, key, page, count))
        return std::nullopt;
    auto replies = std::make_shared<TdcKeptReplies>();
    replies->path = file.fileName();
    qint64 at = file.pos();
    const auto extent = [&](qint64 size, QByteArray digest) {
        const TdcKeptReplies::Extent placed{at, size, std::move(digest)};
        at += size;
        return placed;
    };
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        TdcKeptReport report;
        qint32 index = 0;
        qint64 ownSize = 0, comparisonSize = 0;
        QByteArray ownDigest, comparisonDigest;
        in >> index >> report.line >> report.fetchedAt >> report.comparedWith >> ownSize >> ownDigest
            >> comparisonSize >> comparisonDigest;
        report.index = index;
        if (index < 0 || !report.fetchedAt.isValid() || ownSize < 0 || comparisonSize < 0
            || ownSize > kMaxFileBytes || comparisonSize > kMaxFileBytes)
            return std::nullopt;
        replies->own.append(extent(ownSize, std::move(ownDigest)));
        replies->comparison.append(extent(comparisonSize, std::move(comparisonDigest)));
        page.reports.append(std::move(report));
    }
    if (in.status() != QDataStream::Ok || !in.atEnd() || at != file.size())
        return std::nullopt;
    page.replies = std::move(replies);
    return page;
}

bool ReadReply(QFile &file, const TdcKeptReplies::Extent &extent, QByteArray &into)
{
    if (!file.seek(extent.offset))
        return false;
    into = file.read(extent.size);
    return into.size() == extent.size && Digest(into) == extent.digest;
}

void OwnerOnly(const QString &path, bool folder)
{
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (folder)
        permissions |= QFile::ExeOwner;
    QFile::setPermissions(path, permissions);
}

// Newest first.
QList<QDate> DaysIn(const QDir &folder)
{
    QList<QDate> days;
    for (const QString &name : folder.entryList({u"*"_s + kSuffix}, QDir::Files)) {
        const QDate day = QDate::fromString(name.chopped(kSuffix.size()), kDayFormat);
        if (day.isValid())
            days.append(day);
    }
    std::sort(days.begin(), days.end(), std::greater<>());
    return days;
}

} // namespace

namespace {

qsizetype PlaceOf(const QList<TdcKeptReport> &reports, int index, const QString &line)
{
    for (qsizetype i = 0; i < reports.size(); ++i)
        if (reports.at(i).index == index && reports.at(i).line == line)
            return i;
    return -1;
}

} // namespace

bool TdcKeptPage::Has(int index, const QString &line) const
{
    return PlaceOf(reports, index, line) >= 0;
}

std::optional<TdcKeptReport> TdcKeptPage::Report(int index, const QString &line) const
{
    return ReportAt(PlaceOf(reports, index, line));
}

std::optional<TdcKeptReport> TdcKeptPage::ReportAt(qsizetype i) const
{
    if (i < 0 || i >= reports.size())
        return std::nullopt;
    TdcKeptReport report = reports.at(i);
    if (!replies)
        return report;
    // Opened for each report, not held: the next Save replaces the file meanwhile.
    QFile file(replies->path);
    if (!file.open(QIODevice::ReadOnly) || !ReadReply(file, replies->own.at(i), report.raw)
        || !ReadReply(file, replies->comparison.at(i), report.comparisonRaw))
        return std::nullopt;
    return report;
}

TdcPageCache::TdcPageCache(QString folder)
    : FFolder(std::move(folder))
{
    if (FFolder.isEmpty())
        FFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(u"pages"_s);
}

QString TdcPageCache::UserFolder(const QString &serverUrl, const QString &userId) const
{
    // A hash, not the names: a user id from the server never becomes a path of its own,
    // and the folder's name tells nobody whose pages it holds.
    const QByteArray id = serverUrl.toUtf8() + '\n' + userId.toUtf8();
    return QDir(FFolder).filePath(QString::fromLatin1(Digest(id).toHex().left(32)));
}

QString TdcPageCache::FilePath(const TdcPageKey &key) const
{
    return QDir(UserFolder(key.serverUrl, key.userId)).filePath(key.businessDay.toString(kDayFormat) + kSuffix);
}

std::optional<TdcKeptPage> TdcPageCache::Load(const TdcPageKey &key) const
{
    if (!key.businessDay.isValid())
        return std::nullopt;
    QFile file(FilePath(key));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return std::nullopt;
    QDataStream in(&file);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    QByteArray payload;
    QByteArray digest;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version < 1 || version > kFormatVersion)
        return std::nullopt;
    in >> payload >> digest;
    if (in.status() != QDataStream::Ok || digest != Digest(payload))
        return std::nullopt;
    if (version >= 3)
        return ReadHead(file, payload, key);
    if (!in.atEnd())
        return std::nullopt;
    return ReadPayload(payload, key, version);
}

void TdcPageCache::Save(const TdcPageKey &key, const TdcKeptPage &page) const
{
    if (!key.businessDay.isValid())
        Fail(QCoreApplication::translate("TdcPageCache", "A page without a business day cannot be kept."));
    const QString folder = UserFolder(key.serverUrl, key.userId);
    if (!QDir().mkpath(folder))
        Fail(QCoreApplication::translate("TdcPageCache", "The folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(folder)));
    OwnerOnly(FFolder, true);
    OwnerOnly(folder, true);

    const QString path = FilePath(key);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        Fail(QCoreApplication::translate("TdcPageCache", "The page cannot be kept in \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
#ifdef Q_OS_UNIX
    // The temporary file, before a byte is in it: nobody else may read it even for a moment.
    ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
#endif
    // A page read from this cache brings along the replies it still has.
    QList<TdcKeptReport> reports;
    reports.reserve(page.reports.size());
    for (qsizetype i = 0; i < page.reports.size(); ++i)
        if (std::optional<TdcKeptReport> report = page.ReportAt(i))
            reports.append(std::move(*report));
    const QByteArray head = Head(key, page, reports);
    QDataStream out(&file);
    out.setVersion(kStreamVersion);
    out << kMagic << kFormatVersion << head << Digest(head);
    bool written = out.status() == QDataStream::Ok;
    for (const TdcKeptReport &report : std::as_const(reports))
        written = written && file.write(report.raw) == report.raw.size()
                  && file.write(report.comparisonRaw) == report.comparisonRaw.size();
    if (!written || !file.commit())
        Fail(QCoreApplication::translate("TdcPageCache", "The page cannot be kept in \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    OwnerOnly(path, false);
    Prune();
}

QList<QDate> TdcPageCache::KeptDays(const QString &serverUrl, const QString &userId) const
{
    return DaysIn(QDir(UserFolder(serverUrl, userId)));
}

void TdcPageCache::RemoveUser(const QString &serverUrl, const QString &userId) const
{
    QDir(UserFolder(serverUrl, userId)).removeRecursively();
}

void TdcPageCache::Prune() const
{
    const QDateTime keptSince = QDateTime::currentDateTime().addDays(-kDaysKept);
    const QDate today = CurrentBusinessDay();
    const QDir root(FFolder);
    for (const QFileInfo &user : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        QDir folder(user.filePath());
        // Kept last first; only files named as pages count.
        qsizetype rank = 0;
        for (const QFileInfo &file : folder.entryInfoList({u"*"_s + kSuffix}, QDir::Files, QDir::Time)) {
            const QDate day = QDate::fromString(file.completeBaseName(), kDayFormat);
            if (!day.isValid())
                continue;
            if (rank++ < kPagesKept || day == today || file.lastModified() >= keptSince)
                continue;
            folder.remove(file.fileName());
        }
    }
}
