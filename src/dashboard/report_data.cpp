#include "dashboard/report_data.h"

#include "platform/json.h"
#include "service/panel_definition.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. Its five unassigned bytes
// there keep their C1 control code points, so every byte decodes to something.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// Empty when a character has no Windows-1252 byte.
std::optional<QByteArray> EncodeCp1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        const char16_t *hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), u);
        if (hit == std::end(kCp1252High))
            return std::nullopt;
        bytes.append(char(0x80 + (hit - std::begin(kCp1252High))));
    }
    return bytes;
}

// The UTF-16 decoder passes a lone surrogate through; it is no character and could not
// be written again, so it becomes U+FFFD, as a bad UTF-8 sequence does.
QString ReplaceLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// Text as it stands: Qt's decoders would drop a leading U+FEFF as a byte-order mark, but
// a mark is only taken where the format has one, and then only once.
QString DecodeText(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The store order part of a report file: UTF-8 or UTF-16 after their byte-order mark,
// Windows-1252 without one.
QString DecodeStoreOrderText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return DecodeText(QStringDecoder::Utf8, bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const auto encoding = bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
        return ReplaceLoneSurrogates(DecodeText(encoding, bytes.sliced(2)));
    }
    return DecodeCp1252(bytes);
}

void Put7BitLength(QByteArray &out, quint32 n)
{
    while (n >= 0x80) {
        out.append(char((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.append(char(n));
}

// The length of `what`, then its bytes as UTF-8 text. Every count is checked against the
// bytes that are there before anything is taken.
QString Take7BitPrefixedText(const QByteArray &bytes, qsizetype &pos, const QString &what)
{
    quint64 length = 0;
    for (int i = 0;; ++i) {
        if (i == 5)
            Fail(QStringLiteral("The length of the %1 runs over five bytes.").arg(what));
        if (pos >= bytes.size())
            Fail(QStringLiteral("The file ends inside the length of the %1.").arg(what));
        const auto b = quint8(bytes.at(pos++));
        length |= quint64(b & 0x7F) << (7 * i);
        if (!(b & 0x80))
            break;
    }
    if (length > 0xFFFFFFFFu)
        Fail(QStringLiteral("The length of the %1 holds more than 32 bits.").arg(what));
    if (qint32(quint32(length)) < 0)
        Fail(QStringLiteral("The length of the %1 is negative (%2).").arg(what).arg(qint32(quint32(length))));
    if (qint64(length) > bytes.size() - pos)
        Fail(QStringLiteral("The %1 is %2 bytes long, but the file holds only %3 more.")
                 .arg(what)
                 .arg(length)
                 .arg(bytes.size() - pos));
    const QString text = DecodeText(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(pos, qsizetype(length)));
    pos += qsizetype(length);
    return text;
}

void Put7BitPrefixedText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    Put7BitLength(out, quint32(utf8.size()));
    out.append(utf8);
}

} // namespace

void TdcReportData::LoadFromReply(const JsonValue &reply)
{
    if (!reply.isObject())
        throw JsonError(QStringLiteral("The report reply is not a JSON object"));
    // Read aside and taken over at the end, so a reply of the wrong shape changes nothing.
    MemTable rows;
    rows.loadJson(reply, QStringLiteral("theData"));
    const QString number = reply.member(u"ReportNumber").text();
    const QString name = reply.member(u"ReportName").text();
    QStringList storeOrder = SplitDelimitedText(reply.member(u"StoreOrder").text());

    FTable = std::move(rows);
    FReportNumber = number;
    FReportName = name;
    FStoreOrder = std::move(storeOrder);
}

void TdcReportData::SaveToStream(QIODevice &aStream) const
{
    if (!aStream.isSequential() && !aStream.seek(0))
        Fail(QCoreApplication::translate("TdcReportData", "The report could not be written: %1").arg(aStream.errorString()));
    QByteArray out;
    const qint16 version = qToLittleEndian(FVersion);
    out.append(reinterpret_cast<const char *>(&version), sizeof version);
    Put7BitPrefixedText(out, FReportName);
    Put7BitPrefixedText(out, FReportNumber);
    QString storeOrder;
    for (const QString &code : FStoreOrder)
        storeOrder += code + u"\r\n";
    // The 8-bit code page where every code fits it; a code it cannot hold would be lost,
    // so then the whole part is UTF-8 behind its byte-order mark, which readers know. So
    // is text whose code page bytes begin like a mark ("ÿþ"): readers would take them for one.
    const std::optional<QByteArray> cp1252 = EncodeCp1252(storeOrder);
    if (cp1252 && !cp1252->startsWith("\xEF\xBB\xBF") && !cp1252->startsWith("\xFF\xFE")
        && !cp1252->startsWith("\xFE\xFF"))
        out.append(*cp1252);
    else
        out.append("\xEF\xBB\xBF" + storeOrder.toUtf8());
    if (aStream.write(out) != out.size())
        Fail(QCoreApplication::translate("TdcReportData", "The report could not be written: %1").arg(aStream.errorString()));
}

void TdcReportData::LoadFromStream(QIODevice &aStream)
{
    if (!aStream.isSequential() && !aStream.seek(0))
        Fail(QCoreApplication::translate("TdcReportData", "The report could not be read: %1").arg(aStream.errorString()));
    const QByteArray bytes = aStream.readAll();
    if (bytes.size() < 2)
        Fail(QStringLiteral("The report is %1 bytes long, too short to hold its version.").arg(bytes.size()));
    qsizetype pos = 2;
    const qint16 version = qFromLittleEndian<qint16>(bytes.constData());
    const QString name = Take7BitPrefixedText(bytes, pos, QStringLiteral("report name"));
    const QString number = Take7BitPrefixedText(bytes, pos, QStringLiteral("report number"));
    QStringList storeOrder = SplitPanelsText(DecodeStoreOrderText(QByteArrayView(bytes).sliced(pos)));

    FVersion = version;
    FReportName = name;
    FReportNumber = number;
    FStoreOrder = std::move(storeOrder);
}

void TdcReportData::SaveToFile(const QString &sFileName) const
{
    const QString reportFile = sFileName + u".rd";
    QSaveFile file(reportFile);
    if (!file.open(QIODevice::WriteOnly))
        Fail(QCoreApplication::translate("TdcReportData", "Cannot write the report file \"%1\": %2").arg(reportFile, file.errorString()));
    try {
        SaveToStream(file);
    } catch (const std::exception &e) {
        file.cancelWriting();
        Fail(QCoreApplication::translate("TdcReportData", "Cannot write the report file \"%1\": %2").arg(reportFile, QString::fromUtf8(e.what())));
    }
    if (!file.commit())
        Fail(QCoreApplication::translate("TdcReportData", "Cannot write the report file \"%1\": %2").arg(reportFile, file.errorString()));
    FTable.saveImageFile(sFileName + u"Data.rd");
}

bool TdcReportData::LoadFromFile(const QString &sFileName)
{
    // Both files are read before anything is taken over: a damaged second file leaves
    // this report as it was.
    TdcReportData loaded;
    const QString reportFile = sFileName + u".rd";
    QFile file(reportFile);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QCoreApplication::translate("TdcReportData", "Cannot read the report file \"%1\": %2").arg(reportFile, file.errorString()));
    try {
        loaded.LoadFromStream(file);
    } catch (const std::exception &e) {
        Fail(QCoreApplication::translate("TdcReportData", "Cannot read the report file \"%1\": %2").arg(reportFile, QString::fromUtf8(e.what())));
    }
    file.close();
    loaded.FTable.loadImageFile(sFileName + u"Data.rd");
    *this = std::move(loaded);
    return true;
}

QStringList SplitDelimitedText(const QString &sText)
{
    const auto isBlank = [](QChar c) { return c.unicode() <= u' '; };
    QStringList entries;
    const qsizetype n = sText.size();
    qsizetype p = 0;
    while (p < n && isBlank(sText.at(p)))
        ++p;
    while (p < n) {
        QString entry;
        if (sText.at(p) == u'"') {
            // Runs to the closing quote (or the end); a doubled quote stands for one.
            ++p;
            while (p < n) {
                if (sText.at(p) == u'"') {
                    if (p + 1 < n && sText.at(p + 1) == u'"') {
                        entry += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                entry += sText.at(p++);
            }
        } else {
            const qsizetype start = p;
            while (p < n && !isBlank(sText.at(p)) && sText.at(p) != u',')
                ++p;
            entry = sText.sliced(start, p - start);
        }
        entries.append(entry);
        while (p < n && isBlank(sText.at(p)))
            ++p;
        if (p < n && sText.at(p) == u',') {
            if (p + 1 == n)
                entries.append(QString());
            ++p;
            while (p < n && isBlank(sText.at(p)))
                ++p;
        }
    }
    return entries;
}

QStringList PanelListFromReply(const JsonValue &reply)
{
    if (!reply.isArray() || reply.size() == 0 || !reply.at(0).isObject())
        return {};
    const JsonValue *panels = reply.at(0).find(u"Panels");
    if (!panels || !(panels->isString() || panels->isNull()))
        return {};
    QStringList list = SplitPanelsText(panels->text()); // JSON null reads "null"
    if (!list.isEmpty() && list.first() == u"null")
        list.removeFirst();
    return list;
}

bool StoreListFromReply(const JsonValue &reply, MemTable &tblStores)
{
    MemTable rows;
    rows.loadJson(reply);
    if (rows.recordCount() > 0) {
        for (const QString &field : {QStringLiteral("Code"), QStringLiteral("Short Name")})
            if (rows.fieldIndex(field) < 0)
                throw JsonError(u"The store list holds no field \"" + field + u'"');
    }
    tblStores.reset();
    if (rows.recordCount() == 0)
        return false;
    tblStores.copyFrom(rows);
    return true;
}

QString StoreNameOf(MemTable &tblStores, const QString &sCode)
{
    if (tblStores.fieldIndex(QStringLiteral("Code")) < 0 || !tblStores.locate(QStringLiteral("Code"), sCode))
        return QStringLiteral("DELETED");
    const QString name = tblStores.fieldIndex(QStringLiteral("Short Name")) < 0
                             ? QString()
                             : tblStores.text(QStringLiteral("Short Name"));
    return name.isEmpty() ? sCode : name;
}

TdcStoreNames::TdcStoreNames(MemTable &tblStores)
{
    if (tblStores.fieldIndex(QStringLiteral("Code")) < 0)
        return;
    const bool hasName = tblStores.fieldIndex(QStringLiteral("Short Name")) >= 0;
    for (tblStores.first(); !tblStores.eof(); tblStores.next()) {
        const QString code = tblStores.text(QStringLiteral("Code"));
        if (FNames.contains(code))
            continue; // the first record of a code names it
        const QString name = hasName ? tblStores.text(QStringLiteral("Short Name")) : QString();
        FNames.insert(code, name.isEmpty() ? code : name);
    }
    tblStores.first();
}

QString TdcStoreNames::operator()(const QString &sCode) const
{
    return FNames.value(sCode, QStringLiteral("DELETED"));
}
