#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// Raised when the settings cannot be written; its text is "Unable to write to <path>".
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
    // Reads the file at once; a missing or unreadable file reads as empty.
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }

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
    // Throws IniWriteError.
    void save() const;

private:
    struct Line
    {
        QByteArray raw;  // the line's bytes as they stood, for lines we do not rewrite
        QString section; // the section this line belongs to
        QString key;     // empty for section headers, comments and blank lines
        QString value;   // unescaped
        bool isSection = false;
        bool modified = false;
    };
    int find(const QString &section, const QString &key) const;
    int insertionPoint(const QString &section) const;
    void parse(const QByteArray &content);

    QString m_path;
    QList<Line> m_lines;
    QByteArray m_newline = "\n"; // the file's own line end is kept
    bool m_bom = false;
};
