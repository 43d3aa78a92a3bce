#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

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

// A dashboard page as the server last sent it: the replies themselves, so that reading
// it again goes through the same readers as a fresh refresh and draws the same panels.
struct TdcKeptPage
{
    QDateTime fetchedAt; // when the refresh that kept it ended
    QByteArray panelList;
    QByteArray storeList;
    QList<TdcKeptReport> reports; // in panel-list order

    const TdcKeptReport *Report(int index, const QString &line) const;
};

// The kept pages of the user's cache folder: one file per server, user and business day,
// in a folder per server and user that only its owner may open. A page is written to a
// temporary file that replaces the old one only once complete, so a crash while writing
// leaves the previous copy. Saving a page prunes the pages of every server and user: of
// each one's pages, those kept most recently (kPagesKept of them) stay, and so does every
// page kept in the last kDaysKept days and every page of the current business day; the
// others are deleted. What counts is when a page was kept, not the day it shows.
//
// A file that is damaged (cut short, altered) or belongs to another key (copied or
// renamed) is not a page: Load gives nothing, and the next Save replaces it.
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
