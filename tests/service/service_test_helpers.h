#pragma once

// Shared by the service tests: a fresh data module per test and direct access to the
// settings file it reads and writes.

#include "module_fixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace ServiceTest {

// Keeps the tests out of the real profile even when a test program is started by hand.
inline void UseTestFolders()
{
    QStandardPaths::setTestModeEnabled(true);
}

using TestModule::DataFolder;
using TestModule::FreshModule;
using TestModule::RestartedModule;
using TestModule::SettingsPath;

inline QByteArray SettingsBytes()
{
    QFile file(SettingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteSettings(const QByteArray &content)
{
    QDir().mkpath(DataFolder());
    QFile file(SettingsPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write the settings fixture");
}

// The value of one key as it stands in the file, read without the module's help.
inline QString RawValue(const QString &section, const QString &key)
{
    QString current;
    const QStringList lines = QString::fromUtf8(SettingsBytes()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            current = line.mid(1, line.size() - 2);
        else if (current == section && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QStringLiteral("<missing>");
}

} // namespace ServiceTest
