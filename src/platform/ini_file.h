#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// Raised when the settings cannot be written; its text is "Unable to write to <path>".
// Also raised by a save over a file that could not be read, which is never replaced.
class IniWriteError : public std::runtime_error
{
public:
    explicit IniWriteError(const QString &path);
};

// An INI text file. Lines the program does not know (other sections, other keys,
// comments) are kept in place through every save. Values are escaped so that a CR or LF
// inside a value can never start a new key or section, and read back unchanged.
// Section and key names match without regard to case; a write keeps the spelling that
// the file already has. Blanks around names and values are not part of them: a value
// that needs its outer blanks, holds a CR or LF or begins with a double quote is written
// in double quotes with backslash escapes (\\ \" \r \n); any other value is written and
// read as it stands, so hand-written values such as C:\path mean what they say.
class IniFile
{
public:
    // Larger files are refused: settings are a few hundred bytes, and the whole file is
    // held in memory.
    static constexpr qint64 maxFileSize = 1024 * 1024;

    enum class LoadState { Read, Missing, Failed };

    // Reads the file at once. Only a regular file is read (a FIFO or a device is refused
    // without waiting on it), and only up to maxFileSize. A missing file reads as empty;
    // any other failure also reads as empty, and save() then refuses to replace the file.
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }
    LoadState loadState() const { return m_loadState; }
    // Why the file could not be read, for the user; empty unless loadState() is Failed.
    QString loadError() const { return m_loadError; }

    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Decimal, or hexadecimal when the value is longer than two characters and begins
    // with "0x"; anything else gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

    // Names are the program's own: a section name holding "]", a key name holding "=", an
    // empty key, a line break or outer blanks in either throws std::invalid_argument.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    // Writes a temporary file beside the target and renames it over the old one, so a
    // failed write never leaves a truncated file. New files are created 0600.
    // Throws IniWriteError, also when the file existed but could not be read.
    void save() const;

private:
    enum class Kind : quint8 { Other, Section, Key };
    // A few integers per line: the text stays in m_content and is decoded on demand, so a
    // file of many short lines costs little more than its own size.
    struct Line
    {
        qint32 begin = -1;  // offset of the line's bytes in m_content; -1 for a line we made
        qint32 size = 0;
        qint32 equals = -1; // offset of the "=" in the line, for keys read from the file
        qint32 section = 0; // index into m_sections of the section this line belongs to
        qint32 edit = -1;   // index into m_edits once the program has written the key
        Kind kind = Kind::Other;
    };
    struct Edit
    {
        QString key;
        QString value;
    };

    QByteArrayView rawLine(const Line &line) const;
    QString keyOf(const Line &line) const;
    QString valueOf(const Line &line) const;
    int sectionIndex(const QString &name); // appends unknown names
    int find(const QString &section, const QString &key) const;
    int insertionPoint(const QString &section) const;
    void load();
    void parse();

    QString m_path;
    QByteArray m_content; // the file as read, without its byte order mark
    QList<Line> m_lines;
    QList<QString> m_sections{QString()}; // [0] is the part before the first section
    QList<Edit> m_edits;
    QByteArray m_newline = "\n"; // the file's own line end is kept
    bool m_bom = false;
    LoadState m_loadState = LoadState::Missing;
    QString m_loadError;
};
