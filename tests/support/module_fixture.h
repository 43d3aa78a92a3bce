#pragma once

// A fresh data module per test, kept out of the real profile, and the paths of the files
// it reads and writes. Header only: the tests that use it link the service library.

#include "service/data_services.h"

#include <QDir>
#include <QStandardPaths>

namespace TestModule {

inline QString DataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Tallymere"));
}

inline QString SettingsPath()
{
    return QDir(DataFolder()).filePath(QStringLiteral("TMDS.info"));
}

inline void DropModule()
{
    delete &TdcDataServices::DataService();
}

// Forgets the module of the previous test and the files it left.
inline TdcDataServices &FreshModule()
{
    QStandardPaths::setTestModeEnabled(true);
    DropModule();
    QDir(DataFolder()).removeRecursively();
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetPasswordKeyStore(PasswordProtector::KeyStore::File);
    return module;
}

// A second module over the same files: what the next start of the program sees.
inline TdcDataServices &RestartedModule()
{
    DropModule();
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetPasswordKeyStore(PasswordProtector::KeyStore::File);
    module.LoadLocalSettings();
    return module;
}

} // namespace TestModule
