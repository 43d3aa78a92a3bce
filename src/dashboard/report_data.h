#pragma once

#include "platform/mem_table.h"

#include <QHash>
#include <QString>
#include <QStringList>

class JsonValue;
class QIODevice;

// One report of the dashboard: its name, number, store order and rows. It is plain data:
// the refresh fetches the reply off the user-interface thread and fills a TdcReportData
// from it; demo mode fills one from a pair of files. Rows are one String field per
// member of the first JSON element, values as the reply's text ("12.5" stays "12.5").
//
// Report file (".rd"), little-endian: int16 version; name length as a 7-bit group number
// (1 to 5 bytes) and the name in UTF-8; the number the same way; then every store code
// followed by CR LF up to the end of the file (written in Windows-1252; read as UTF-8 or
// UTF-16 after their byte-order mark, Windows-1252 without one). The rows live beside it
// in a table image (MemTable::saveImage) named "<path>Data.rd".
class TdcReportData
{
public:
    TdcReportData() = default;

    qint16 Version() const { return FVersion; }
    MemTable &Table() { return FTable; }
    const MemTable &Table() const { return FTable; }
    const QStringList &StoreOrder() const { return FStoreOrder; }
    QStringList &StoreOrder() { return FStoreOrder; }
    int StoreCount() const { return FStoreOrder.size(); }
    QString ReportName() const { return FReportName; }
    void SetReportName(const QString &s) { FReportName = s; }
    QString ReportNumber() const { return FReportNumber; }
    void SetReportNumber(const QString &s) { FReportNumber = s; }

    // The reply of "api/reports" (status 200): rows from "theData", then "ReportNumber",
    // "ReportName" and "StoreOrder" (delimited text). Throws JsonError when the reply is
    // not such an object; the report is then left out by the caller.
    void LoadFromReply(const JsonValue &reply);

    // Throw std::runtime_error with a clear text on any malformed input (prefix over
    // five bytes, negative length, length past the end, shorter than two bytes).
    void SaveToStream(QIODevice &aStream) const;
    void LoadFromStream(QIODevice &aStream);
    // sFileName has no extension: reads sFileName + ".rd" and sFileName + "Data.rd".
    // Throws std::runtime_error naming the file when one is missing or unreadable.
    void SaveToFile(const QString &sFileName) const;
    bool LoadFromFile(const QString &sFileName);

private:
    qint16 FVersion = 1;
    MemTable FTable;
    QStringList FStoreOrder;
    QString FReportName;
    QString FReportNumber;
};

// "StoreOrder" as delimited text: split at ","; blanks and control characters outside
// double quotes end an entry and are skipped; "..." quotes with "" for one quote; a
// comma at the very end adds an empty entry; an empty text gives none.
QStringList SplitDelimitedText(const QString &sText);

// The panel list in the "api/userreportlist/" reply (status 200): element 0's "Panels"
// (JSON null reads "null") split into lines, a first line of exactly "null" dropped.
// A reply of any other shape gives an empty list: the refresh then ends with an empty
// page, as for a user without panels.
QStringList PanelListFromReply(const JsonValue &reply);

// The "api/storeshortlist" reply (status 200) into tblStores: true when it holds at least
// one store; with no rows the table is left empty and the result is false. Throws
// JsonError, leaving tblStores as it was, when the reply is no array of objects or its
// rows lack "Code" or "Short Name".
bool StoreListFromReply(const JsonValue &reply, MemTable &tblStores);

// The display name of a store code: the first record whose "Code" is exactly sCode gives
// its "Short Name", or sCode when that is empty; no such store gives "DELETED". Moves
// the table to the record found.
QString StoreNameOf(MemTable &tblStores, const QString &sCode);

// The same names for a whole store list, read once: a page of hundreds of stores looks
// up a name per cell, and searching the table for each grew with the square of them.
class TdcStoreNames
{
public:
    TdcStoreNames() = default;
    explicit TdcStoreNames(MemTable &tblStores);
    // As StoreNameOf gives it.
    QString operator()(const QString &sCode) const;

private:
    QHash<QString, QString> FNames;
};
