/*
 * Reads an INI file into a list of lines that point into its original bytes, and writes it back
 * with only the changed lines made anew. The constructor loads and parses; lookups then decode
 * names and values from the bytes as needed. A write puts the new text into a separate list of
 * edits and links the line to it, so comments, order and spelling elsewhere survive. Nothing
 * reaches the disk before save(), which refuses when loading had failed.
 */
#include "platform/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");

// QString::fromUtf8 drops a byte-order mark at the start; at the start of a value it is
// part of the value.
QString valueText(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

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

// Quotes are needed only where decodeValue would otherwise change the value or a line break would
// split it. A value such as C:\new is written bare, as backslashes are decoded only between outer
// quotes. An empty value is written bare as well and reads back empty.
bool needsQuotes(const QString &value)
{
    if (value.isEmpty())
        return false;
    return isBlank(value.front()) || isBlank(value.back()) || value.front() == u'"' || value.contains(u'\r')
        || value.contains(u'\n');
}

// A blank followed by a"b is written as " a\"b", with the blank kept inside the quotes.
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
    // The size test matters for a lone quote, whose first and last character are the same one.
    // Text without both outer quotes is taken literally, backslashes included.
    if (text.size() < 2 || text.front() != u'"' || text.back() != u'"')
        return text.toString();
    const QStringView inner = text.sliced(1, text.size() - 2);
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        // A backslash at the very end has nothing to escape and is kept.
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
        // The escaped character is used up as well: in \\n the second backslash does not start a
        // line break, and the result is a backslash and an n.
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

// Refuses names that parse() would read back as something else: a ']' ends a section name early, a
// '=' ends a key, and a leading '[', ';' or '#' can turn the key's line into a header or comment.
// An empty section name is allowed and means the keys before the first header.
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
    // parse() works on what load() left in m_content; for a failed load that is nothing, so reads
    // give their defaults.
    load();
    parse();
}

void IniFile::load()
{
    // The content is cleared so that a partly read file is never parsed as if it were whole.
    const auto fail = [this](const QString &reason) {
        m_loadState = LoadState::Failed;
        m_loadError = u"The settings file " + QFileInfo(m_path).absoluteFilePath() + u" cannot be read: " + reason
            + u'.';
        m_content.clear();
    };
    const QString tooLarge = QStringLiteral("it is larger than %1 MB").arg(maxFileSize / (1024 * 1024));
    const QString notRegular = QStringLiteral("it is not a regular file");
#ifndef _WIN32
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // errno is copied at once, before another call can change it.
        const int error = errno;
        // A file that does not exist is no failure: save() may create it, which it refuses after
        // Failed.
        if (error == ENOENT)
            m_loadState = LoadState::Missing;
        else
            fail(QString::fromStdString(std::generic_category().message(error)));
        return;
    }
    // From here on every return closes the descriptor.
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info{};
    // The open descriptor is examined, not the path, so the checks apply to the very file that is
    // read.
    if (::fstat(fd, &info) != 0)
        return fail(QString::fromStdString(std::generic_category().message(errno)));
    if (!S_ISREG(info.st_mode))
        return fail(notRegular);
    if (info.st_size > maxFileSize)
        return fail(tooLarge);
    // One byte more than allowed tells a file that grew since fstat.
    m_content.resize(qsizetype(info.st_size) + 1);
    qsizetype got = 0;
    // A read may return less than asked for, so the loop runs until the end of the file, an error
    // or the limit. For a file of 100 bytes the buffer holds 101 and the next read returns 0.
    // Should byte 101 arrive after all, the buffer doubles to 202, but never beyond one byte over
    // the limit.
    while (got < m_content.size()) {
        const ssize_t n = ::read(fd, m_content.data() + got, size_t(m_content.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(QString::fromStdString(std::generic_category().message(errno)));
        if (n == 0)
            break;
        got += n;
        if (got == m_content.size() && got <= maxFileSize)
            m_content.resize(std::min<qsizetype>(got * 2, maxFileSize + 1));
        else if (got > maxFileSize)
            return fail(tooLarge);
    }
    // Drops the part of the buffer that was not filled.
    m_content.truncate(got);
#else
    const QFileInfo info(m_path);
    if (!info.exists()) {
        m_loadState = LoadState::Missing;
        return;
    }
    if (!info.isFile())
        return fail(notRegular);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The one byte over the limit shows that the file is too large without reading the rest.
    m_content = file.read(maxFileSize + 1);
    if (m_content.size() > maxFileSize)
        return fail(tooLarge);
#endif
    m_loadState = LoadState::Read;
}

void IniFile::parse()
{
    // The mark goes before any offset is taken, because lines are stored as positions in
    // m_content; from here on those bytes must not change. save() puts the mark back.
    if (QByteArrayView(m_content).startsWith(kBom)) {
        m_bom = true;
        m_content.remove(0, kBom.size());
    }
    const QByteArrayView data(m_content);
    m_lines.reserve(data.count('\n') + 1);

    // Index 0 stands for the lines before any header; writeString uses the same index for an empty
    // section name.
    int section = 0;
    bool newlineKnown = false;
    qsizetype pos = 0;
    while (pos < data.size()) {
        // CR LF, LF and a lone CR all end a line, as in common INI readers.
        qsizetype end = pos;
        while (end < data.size() && data.at(end) != '\n' && data.at(end) != '\r')
            ++end;
        Line line;
        line.begin = qint32(pos);
        line.size = qint32(end - pos);
        qsizetype next = end;
        if (end < data.size()) {
            // In "a=1\r\nb=2" the first line ends at 3 and the next begins at 5. Without the check
            // for the pair, an empty line would appear between them.
            const bool crlf = data.at(end) == '\r' && end + 1 < data.size() && data.at(end + 1) == '\n';
            next = end + (crlf ? 2 : 1);
            // The first line end found becomes the one save() writes after every line, so mixed
            // endings come out uniform.
            if (!newlineKnown) {
                m_newline = crlf ? QByteArrayLiteral("\r\n") : data.sliced(end, 1).toByteArray();
                newlineKnown = true;
            }
        }
        pos = next;

        // The marks that matter are ASCII, which never occurs inside a multi-byte UTF-8
        // sequence: the line is parsed as bytes and only names and values are decoded.
        const QByteArrayView raw = data.sliced(line.begin, line.size);
        qsizetype first = 0;
        while (first < raw.size() && (raw.at(first) == ' ' || raw.at(first) == '\t'))
            ++first;
        const QByteArrayView text = raw.sliced(first);
        const qsizetype close = text.indexOf(']');
        // Text after the bracket is ignored here but stays in the raw line. A '[' without a
        // closing bracket falls through and can still count as a key.
        if (text.startsWith('[') && close > 0) {
            const QString name = trimBlanks(QString::fromUtf8(text.sliced(1, close - 1))).toString();
            section = sectionIndex(name);
            line.kind = Kind::Section;
        } else if (!text.isEmpty() && text.front() != ';' && text.front() != '#') {
            const qsizetype eq = text.indexOf('=');
            // A line without '=' or without a name before it keeps its default kind: it is never
            // found by a lookup but is written back as it was.
            if (eq > 0 && !trimBlanks(QString::fromUtf8(text.first(eq))).isEmpty()) {
                line.kind = Kind::Key;
                // The position counts from the start of the raw line, not of the trimmed text: for
                // "  a=1" it is 2 + 1 = 3.
                line.equals = qint32(first + eq);
            }
        }
        line.section = section;
        m_lines.append(line);
    }
}

int IniFile::sectionIndex(const QString &name)
{
    // The comparison is exact, so [Main] and [main] get separate entries and each keeps its
    // spelling; find() treats them as one section.
    const qsizetype known = m_sections.indexOf(name);
    if (known >= 0)
        return int(known);
    m_sections.append(name);
    return int(m_sections.size() - 1);
}

QByteArrayView IniFile::rawLine(const Line &line) const
{
    // Lines added in memory have no bytes in the file.
    if (line.begin < 0)
        return {};
    return QByteArrayView(m_content).sliced(line.begin, line.size);
}

QString IniFile::keyOf(const Line &line) const
{
    // An edit takes precedence over the original bytes. Without one, the line must be of kind Key,
    // as only those have a valid '=' position.
    if (line.edit >= 0)
        return m_edits.at(line.edit).key;
    return trimBlanks(QString::fromUtf8(rawLine(line).first(line.equals))).toString();
}

QString IniFile::valueOf(const Line &line) const
{
    if (line.edit >= 0)
        return m_edits.at(line.edit).value;
    return decodeValue(valueText(rawLine(line).sliced(line.equals + 1)));
}

// Returns the first match in file order, also when a section appears in several blocks; later
// duplicates of a key are never reached. Names are compared without regard to case.
int IniFile::find(const QString &section, const QString &key) const
{
    // Which of the file's section names match, worked out once rather than per line.
    QList<bool> sectionMatches(m_sections.size());
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        sectionMatches[i] = sameName(m_sections.at(i), section);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (line.kind == Kind::Key && sectionMatches.at(line.section) && sameName(keyOf(line), key))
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
        while (i < m_lines.size()
               && !(m_lines.at(i).kind == Kind::Section && sameName(m_sections.at(m_lines.at(i).section), section)))
            ++i;
        if (i == m_lines.size())
            return -1;
        ++i;
    }
    qsizetype point = i;
    for (; i < m_lines.size() && m_lines.at(i).kind != Kind::Section; ++i)
        if (m_lines.at(i).kind == Kind::Key)
            point = i + 1;
    return int(point);
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return find(section, key) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    // The default stands for a missing key only; a key with an empty value gives an empty string.
    const int i = find(section, key);
    return i < 0 ? defaultValue : valueOf(m_lines.at(i));
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    // A missing key gives an empty string, which fails to convert and so leads to the default like
    // any malformed number.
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
        // 0x1F gives 31; 0x80000000 does not fit an int and gives the default.
        result = digits.toInt(&ok, 16);
    } else {
        result = value.toInt(&ok, 10);
    }
    return ok ? result : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Names are checked before anything changes, so a refused write leaves the object as it was.
    checkNames(section, key);
    const int existing = find(section, key);
    if (existing >= 0) {
        Line &line = m_lines[existing];
        // An unchanged value keeps its line as the user wrote it.
        if (valueOf(line) != value) {
            // The first change of a line from the file creates its edit, with the key as the file
            // spells it; later changes reuse that entry.
            if (line.edit < 0) {
                m_edits.append({keyOf(line), value});
                line.edit = int(m_edits.size() - 1);
            } else {
                m_edits[line.edit].value = value;
            }
        }
        return;
    }

    Line keyLine;
    keyLine.kind = Kind::Key;
    // This is the index the next edit will get, so each path below appends exactly one edit for
    // the key.
    keyLine.edit = int(m_edits.size());

    const int point = insertionPoint(section);
    // For a named section the line before the point is its header or one of its keys. For the
    // empty name the point can be 0, with no line before it.
    if (point >= 0) {
        // The file's own spelling of the section name.
        keyLine.section = section.isEmpty() ? 0 : m_lines.at(point - 1).section;
        m_edits.append({key, value});
        m_lines.insert(point, keyLine);
        return;
    }

    if (!m_lines.isEmpty()) {
        const Line &last = m_lines.last();
        // Comments share the kind of blank lines, so the text decides whether a separator is still
        // needed.
        if (last.kind != Kind::Other || !trimBlanks(QString::fromUtf8(rawLine(last))).isEmpty())
            m_lines.append(Line{}); // a blank line between sections
    }
    // The header has no bytes and no edit; save() builds its text from the section name.
    Line header;
    header.kind = Kind::Section;
    header.section = sectionIndex(section);
    keyLine.section = header.section;
    m_edits.append({key, value});
    m_lines.append(header);
    m_lines.append(keyLine);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::save() const
{
    const QString fullPath = QFileInfo(m_path).absoluteFilePath();
    // What could not be read (a damaged, huge or special file) may still hold what the user
    // needs; it is never replaced by what little was understood of it.
    if (m_loadState == LoadState::Failed)
        throw IniWriteError(fullPath);

    QByteArray content;
    content.reserve(m_content.size() + 512);
    if (m_bom)
        content += kBom;
    // The edit is tested first because a changed line still has its old position in the file. A
    // line with neither edit, bytes nor section kind is an added separator and yields only a line
    // end.
    for (const Line &line : m_lines) {
        if (line.edit >= 0) {
            const Edit &edit = m_edits.at(line.edit);
            content += QString(edit.key + u'=' + encodeValue(edit.value)).toUtf8();
        } else if (line.begin >= 0) {
            content += rawLine(line);
        } else if (line.kind == Kind::Section) {
            content += QString(u'[' + m_sections.at(line.section) + u']').toUtf8();
        }
        content += m_newline;
    }

    // A new file would get 0666 less the umask, too open for a file that holds a user's
    // (protected) password; an existing file keeps its mode exactly (QSaveFile's own
    // copy of it goes through QFile permissions and can add bits).
    struct stat existing{};
    const mode_t mode = ::stat(QFile::encodeName(m_path).constData(), &existing) == 0 ? existing.st_mode & 0777 : 0600;
    QSaveFile file(m_path);
    // QSaveFile writes to a temporary file that replaces the old one only on commit, so a failure
    // leaves the old settings whole. The mode is set before the first byte is written, so the
    // content is never in a file with wider access.
    if (!file.open(QIODevice::WriteOnly) || ::fchmod(file.handle(), mode) != 0
        || file.write(content) != content.size() || !file.commit()) {
        file.cancelWriting();
        throw IniWriteError(fullPath);
    }
}
