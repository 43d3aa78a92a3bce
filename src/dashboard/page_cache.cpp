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
// 2: each report with its comparison's reply. Pages of version 1 are read as pages
// kept without a comparison.
constexpr quint16 kFormatVersion = 2;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
// Far above any real page (a report reply is capped at 64 MiB by the client, and a page
// holds a few hundred kilobytes); a larger file is not read into memory at all.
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

QByteArray Payload(const TdcPageKey &key, const TdcKeptPage &page)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << key.serverUrl << key.userId << key.businessDay << page.fetchedAt.toUTC() << page.panelList
        << page.storeList << quint32(page.reports.size());
    for (const TdcKeptReport &report : page.reports)
        out << qint32(report.index) << report.line << report.fetchedAt.toUTC() << report.raw << report.comparedWith
            << report.comparisonRaw;
    return payload;
}

std::optional<TdcKeptPage> ReadPayload(const QByteArray &payload, const TdcPageKey &key, quint16 version)
{
    QDataStream in(payload);
    in.setVersion(kStreamVersion);
    TdcPageKey stored;
    TdcKeptPage page;
    quint32 count = 0;
    in >> stored.serverUrl >> stored.userId >> stored.businessDay >> page.fetchedAt >> page.panelList
        >> page.storeList >> count;
    if (in.status() != QDataStream::Ok || !(stored == key) || !page.fetchedAt.isValid())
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

const TdcKeptReport *TdcKeptPage::Report(int index, const QString &line) const
{
    for (const TdcKeptReport &report : reports)
        if (report.index == index && report.line == line)
            return &report;
    return nullptr;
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
    if (in.status() != QDataStream::Ok || !in.atEnd() || digest != Digest(payload))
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
    const QByteArray payload = Payload(key, page);
    QDataStream out(&file);
    out.setVersion(kStreamVersion);
    out << kMagic << kFormatVersion << payload << Digest(payload);
    if (out.status() != QDataStream::Ok || !file.commit())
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
