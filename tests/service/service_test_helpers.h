#pragma once

// Shared by the service tests: a fresh data module per test and direct access to the
// settings file it reads and writes.

#include "service/data_services.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace ServiceTest {

// Keeps the tests out of the real profile even when a test program is started by hand.
inline void UseTestFolders()
{
    QStandardPaths::setTestModeEnabled(true);
}

inline QString DataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Tallymere"));
}

inline QString SettingsPath()
{
    return QDir(DataFolder()).filePath(QStringLiteral("TMDS.info"));
}

// Forgets the module of the previous test and the files it left.
inline TdcDataServices &FreshModule()
{
    delete &TdcDataServices::DataService();
    QDir(DataFolder()).removeRecursively();
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetPasswordKeyStore(PasswordProtector::KeyStore::File);
    return module;
}

// A second module over the same files: what the next start of the program sees.
inline TdcDataServices &RestartedModule()
{
    delete &TdcDataServices::DataService();
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetPasswordKeyStore(PasswordProtector::KeyStore::File);
    module.LoadLocalSettings();
    return module;
}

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
