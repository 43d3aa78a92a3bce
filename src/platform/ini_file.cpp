#include "platform/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only blanks and tabs: QString::trimmed would also eat Unicode spaces that are data.
QStringView trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.sliced(begin, end - begin);
}

bool needsQuotes(const QString &value)
{
    if (value.isEmpty())
        return false;
    return isBlank(value.front()) || isBlank(value.back()) || value.front() == u'"' || value.contains(u'\r')
        || value.contains(u'\n');
}

QString encodeValue(const QString &value)
{
    if (!needsQuotes(value))
        return value;
    QString out;
    out.reserve(value.size() + 8);
    out += u'"';
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += u"\\\\"; break;
        case u'"': out += u"\\\""; break;
        case u'\r': out += u"\\r"; break;
        case u'\n': out += u"\\n"; break;
        default: out += c;
        }
    }
    out += u'"';
    return out;
}

QString decodeValue(QStringView text)
{
    text = trimBlanks(text);
    if (text.size() < 2 || text.front() != u'"' || text.back() != u'"')
        return text.toString();
    const QStringView inner = text.sliced(1, text.size() - 2);
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        if (c != u'\\' || i + 1 == inner.size()) {
            out += c;
            continue;
        }
        const QChar e = inner.at(i + 1);
        switch (e.unicode()) {
        case u'\\': out += u'\\'; break;
        case u'"': out += u'"'; break;
        case u'r': out += u'\r'; break;
        case u'n': out += u'\n'; break;
        default:
            // Unknown sequences stay as written.
            out += c;
            out += e;
        }
        ++i;
    }
    return out;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreakOrOuterBlanks(const QString &name)
{
    return name.contains(u'\r') || name.contains(u'\n') || trimBlanks(name).size() != name.size();
}

void checkNames(const QString &section, const QString &key)
{
    if (section.contains(u']') || hasLineBreakOrOuterBlanks(section))
        throw std::invalid_argument(QString(u"Invalid settings section name: " + section).toStdString());
    if (key.isEmpty() || key.contains(u'=') || key.front() == u'[' || key.front() == u';' || key.front() == u'#'
        || hasLineBreakOrOuterBlanks(key))
        throw std::invalid_argument(QString(u"Invalid settings key name: " + key).toStdString());
}

} // namespace

IniWriteError::IniWriteError(const QString &path)
    : std::runtime_error(QString(u"Unable to write to " + path).toStdString())
{
}

IniFile::IniFile(const QString &path)
    : m_path(path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        parse(file.readAll());
}

void IniFile::parse(const QByteArray &content)
{
    QByteArrayView data(content);
    if (data.startsWith(kBom)) {
        m_bom = true;
        data = data.sliced(kBom.size());
    }

    QString section;
    bool newlineKnown = false;
    qsizetype pos = 0;
    while (pos < data.size()) {
        // CR LF, LF and a lone CR all end a line, as in common INI readers.
        qsizetype end = pos;
        while (end < data.size() && data.at(end) != '\n' && data.at(end) != '\r')
            ++end;
        Line line;
        line.raw = data.sliced(pos, end - pos).toByteArray();
        qsizetype next = end;
        if (end < data.size()) {
            const bool crlf = data.at(end) == '\r' && end + 1 < data.size() && data.at(end + 1) == '\n';
            next = end + (crlf ? 2 : 1);
            if (!newlineKnown) {
                m_newline = crlf ? QByteArrayLiteral("\r\n") : data.sliced(end, 1).toByteArray();
                newlineKnown = true;
            }
        }
        pos = next;

        const QString decoded = QString::fromUtf8(line.raw);
        const QStringView text = trimBlanks(decoded);
        if (text.startsWith(u'[') && text.indexOf(u']') > 0) {
            section = trimBlanks(text.sliced(1, text.indexOf(u']') - 1)).toString();
            line.isSection = true;
        } else if (!text.isEmpty() && text.front() != u';' && text.front() != u'#') {
            const qsizetype eq = text.indexOf(u'=');
            if (eq > 0) {
                line.key = trimBlanks(text.first(eq)).toString();
                line.value = decodeValue(text.sliced(eq + 1));
            }
        }
        line.section = section;
        m_lines.append(std::move(line));
    }
}

int IniFile::find(const QString &section, const QString &key) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (!line.isSection && !line.key.isEmpty() && sameName(line.section, section) && sameName(line.key, key))
            return int(i);
    }
    return -1;
}

// After the last key of the section's first block, or right after its header; -1 when
// the file has no such section.
int IniFile::insertionPoint(const QString &section) const
{
    qsizetype i = 0;
    if (!section.isEmpty()) {
        while (i < m_lines.size() && !(m_lines.at(i).isSection && sameName(m_lines.at(i).section, section)))
            ++i;
        if (i == m_lines.size())
            return -1;
        ++i;
    }
    qsizetype point = i;
    for (; i < m_lines.size() && !m_lines.at(i).isSection; ++i)
        if (!m_lines.at(i).key.isEmpty())
            point = i + 1;
    return int(point);
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return find(section, key) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = find(section, key);
    return i < 0 ? defaultValue : m_lines.at(i).value;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString value = readString(section, key);
    bool ok = false;
    int result = 0;
    if (value.size() > 2 && (value.startsWith(u"0x") || value.startsWith(u"0X"))) {
        const QStringView digits = QStringView(value).sliced(2);
        // toInt would accept a second "0x" or a sign; hexadecimal here is digits only.
        for (QChar c : digits) {
            const char16_t u = c.unicode();
            if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
                return defaultValue;
        }
        result = digits.toInt(&ok, 16);
    } else {
        result = value.toInt(&ok, 10);
    }
    return ok ? result : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkNames(section, key);
    const int existing = find(section, key);
    if (existing >= 0) {
        Line &line = m_lines[existing];
        // An unchanged value keeps its line as the user wrote it.
        if (line.value != value) {
            line.value = value;
            line.modified = true;
        }
        return;
    }

    Line keyLine;
    keyLine.section = section;
    keyLine.key = key;
    keyLine.value = value;
    keyLine.modified = true;

    const int point = insertionPoint(section);
    if (point >= 0) {
        if (!section.isEmpty())
            keyLine.section = m_lines.at(point - 1).section; // the file's own spelling
        m_lines.insert(point, std::move(keyLine));
        return;
    }

    if (!m_lines.isEmpty()) {
        const Line &last = m_lines.last();
        if (last.isSection || !last.key.isEmpty() || !trimBlanks(QString::fromUtf8(last.raw)).isEmpty())
            m_lines.append(Line{}); // a blank line between sections
    }
    Line header;
    header.section = section;
    header.isSection = true;
    header.modified = true;
    m_lines.append(std::move(header));
    m_lines.append(std::move(keyLine));
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::save() const
{
    QByteArray content;
    if (m_bom)
        content += kBom;
    for (const Line &line : m_lines) {
        if (!line.modified)
            content += line.raw;
        else if (line.isSection)
            content += QString(u'[' + line.section + u']').toUtf8();
        else
            content += QString(line.key + u'=' + encodeValue(line.value)).toUtf8();
        content += m_newline;
    }

    const QString fullPath = QFileInfo(m_path).absoluteFilePath();
    // A new file would get 0666 less the umask, too open for a file that holds a user's
    // (protected) password; an existing file keeps its mode exactly (QSaveFile's own
    // copy of it goes through QFile permissions and can add bits).
    struct stat existing{};
    const mode_t mode = ::stat(QFile::encodeName(m_path).constData(), &existing) == 0 ? existing.st_mode & 0777 : 0600;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || ::fchmod(file.handle(), mode) != 0
        || file.write(content) != content.size() || !file.commit()) {
        file.cancelWriting();
        throw IniWriteError(fullPath);
    }
}
