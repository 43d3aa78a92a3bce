#pragma once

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

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    // Writes a temporary file beside the target and renames it over the old one, so a
    // failed write never leaves a truncated file. New files are created 0600.
    // Throws IniWriteError.
    void save() const;

private:
    struct Line
    {
        QString raw;     // the line as it stood, for lines we do not rewrite
        QString section; // the section this line belongs to
        QString key;     // empty for section headers, comments and blank lines
        QString value;   // unescaped
        bool isSection = false;
        bool modified = false;
    };
    int find(const QString &section, const QString &key) const;

    QString m_path;
    QList<Line> m_lines;
};
