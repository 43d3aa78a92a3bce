#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Which page a kept copy belongs to. Pages of different servers and users never mix: one
// user is never shown what another was.
struct TdcPageKey
{
    QString serverUrl;
    QString userId;
    QDate businessDay;

    bool operator==(const TdcPageKey &) const = default;
};

// One panel of a kept page: the report reply as it came, and when it came. A panel whose
// refresh failed keeps an older reply, so its time may be earlier than the page's.
struct TdcKeptReport
{
    int index = 0;  // its line in the panel list
    QString line;   // that line, so an older reply is never put under another panel
    QDateTime fetchedAt;
    QByteArray raw;
    // The same report of the day the page was compared with, as it came, so the page
    // compares without the server too; no day when the page was not compared, no reply
    // when that one failed.
    QDate comparedWith;
    QByteArray comparisonRaw;
};

struct TdcKeptReplies;

// A dashboard page as the server last sent it: the replies themselves, so that reading
// it again goes through the same readers as a fresh refresh and draws the same panels.
//
// A page read from the cache holds its lists and what each report is, but not the
// replies: a refresh needs a kept reply only for a panel whose own fails, so each is
// read from the file when asked for (Report, ReportAt) and checked against the digest
// the page keeps for it. A reply that no longer matches (the file was changed since) is
// not given: that panel has no kept data.
struct TdcKeptPage
{
    QDateTime fetchedAt; // when the refresh that kept it ended
    QByteArray panelList;
    QByteArray storeList;
    // In panel-list order. In a page read from the cache, raw and comparisonRaw are
    // empty: ReportAt gives them.
    QList<TdcKeptReport> reports;

    // Whether the page has a report of that panel line, without reading it.
    bool Has(int index, const QString &line) const;
    // The report of that panel line with its replies; nothing when the page has none or
    // its replies cannot be read.
    std::optional<TdcKeptReport> Report(int index, const QString &line) const;
    std::optional<TdcKeptReport> ReportAt(qsizetype i) const;

    // Where the replies of a page read from the cache lie; none for a page in memory.
    std::shared_ptr<const TdcKeptReplies> replies;
};

// The kept pages of the user's cache folder: one file per server, user and business day,
// in a folder per server and user that only its owner may open. A page is written to a
// temporary file that replaces the old one only once complete, so a crash while writing
// leaves the previous copy. Saving a page prunes the pages of every server and user: of
// each one's pages, those kept most recently (kPagesKept of them) stay, and so does every
// page kept in the last kDaysKept days and every page of the current business day; the
// others are deleted. What counts is when a page was kept, not the day it shows.
//
// A file that is damaged (cut short, its lists altered) or belongs to another key (copied
// or renamed) is not a page: Load gives nothing, and the next Save replaces it. A reply
// altered in the file is found when it is read: that report alone is not given.
//
// Plain files and QtCore only: a program without a window can keep pages too.
class TdcPageCache
{
public:
    static constexpr int kPagesKept = 14;
    static constexpr int kDaysKept = 14;

    // The user's cache folder (XDG_CACHE_HOME) when none is given.
    explicit TdcPageCache(QString folder = {});

    QString Folder() const { return FFolder; }
    // Where the page of this key lives; the server and user appear only as a hash.
    QString FilePath(const TdcPageKey &key) const;

    std::optional<TdcKeptPage> Load(const TdcPageKey &key) const;
    // Throws std::runtime_error with a text naming the file when it cannot be written.
    void Save(const TdcPageKey &key, const TdcKeptPage &page) const;
    // The business days kept for a server and user, newest first.
    QList<QDate> KeptDays(const QString &serverUrl, const QString &userId) const;
    // Deletes every page of a server and user (they signed out).
    void RemoveUser(const QString &serverUrl, const QString &userId) const;

private:
    QString UserFolder(const QString &serverUrl, const QString &userId) const;
    void Prune() const;

    QString FFolder;
};
