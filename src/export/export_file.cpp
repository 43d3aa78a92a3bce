#include "export/export_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// The file a save ends in when links are followed: the link stays, its file changes.
QString FinalTarget(const QString &sFileName)
{
    QFileInfo info(sFileName);
    for (int nDepth = 0; nDepth < 128 && info.isSymLink(); ++nDepth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? sFileName : info.filePath();
}

// A new empty file beside sTarget, with the permissions a new file gets; empty when
// none can be made (then *psWhy says why). Made exclusively, so a name someone else
// prepared (a link among them) is never opened.
QString CreateTemporaryBeside(const QString &sTarget, QString *psWhy)
{
    const QFileInfo target(sTarget);
    for (int nAttempt = 0; nAttempt < 100; ++nAttempt) {
        const QString sName = target.absolutePath() + u"/." + target.fileName() + u'.' +
                              QString::number(QRandomGenerator::global()->generate(), 36) + u".tmp";
        QFile file(sName);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return sName;
        if (!file.exists()) {
            *psWhy = file.errorString();
            return {};
        }
    }
    *psWhy = QCoreApplication::translate("Export", "no free temporary file name");
    return {};
}

// Puts the temporary file in the target's place in one step, replacing whatever stands
// at that name (a link itself, never the file it points to).
QString MoveIntoPlace(const QString &sTemporary, const QString &sTarget)
{
#ifdef _WIN32
    if (MoveFileExW(reinterpret_cast<LPCWSTR>(sTemporary.utf16()), reinterpret_cast<LPCWSTR>(sTarget.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return qt_error_string(int(GetLastError()));
#else
    if (std::rename(QFile::encodeName(sTemporary).constData(), QFile::encodeName(sTarget).constData()) == 0)
        return {};
    return qt_error_string(errno);
#endif
}

QString WriteBytes(const QByteArray &bytes, const QString &sPath)
{
    QFile file(sPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // A disk that fills up takes part of a write and reports nothing; only the write
    // after it fails with the reason (no space left), so the rest is written again.
    for (qsizetype nDone = 0; nDone < bytes.size();) {
        const qint64 nWritten = file.write(bytes.constData() + nDone, bytes.size() - nDone);
        if (nWritten <= 0)
            return file.errorString();
        nDone += nWritten;
    }
#ifndef _WIN32
    // On the disk before the rename makes it the file: a crash then leaves the old one.
    if (::fsync(file.handle()) != 0)
        return qt_error_string(errno);
#endif
    file.close();
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

} // namespace

bool SaveExportFile(const QString &sFileName, const ExportFileWriter &write, QString *psError, ExportLinkRule rule)
{
    auto fail = [&](const QString &sWhy) {
        if (psError)
            *psError = QCoreApplication::translate("Export", "Cannot save \"%1\": %2").arg(sFileName, sWhy);
        return false;
    };
    if (rule == ExportLinkRule::Refuse && QFileInfo(sFileName).isSymLink())
        return fail(QCoreApplication::translate("Export", "a symbolic link stands at that name; name a file that is not a link"));
    const QString sTarget = rule == ExportLinkRule::Follow ? FinalTarget(sFileName) : sFileName;
    const QFileInfo target(sTarget);
    if (target.isDir())
        return fail(QCoreApplication::translate("Export", "it is a folder"));
    QString sWhy;
    const QString sTemporary = CreateTemporaryBeside(sTarget, &sWhy);
    if (sTemporary.isEmpty())
        return fail(sWhy);
    try {
        sWhy = write(sTemporary);
    } catch (...) {
        QFile::remove(sTemporary);
        throw;
    }
    if (sWhy.isEmpty()) {
        if (target.exists())
            QFile::setPermissions(sTemporary, QFile::permissions(sTarget));
        sWhy = MoveIntoPlace(sTemporary, sTarget);
    }
    if (!sWhy.isEmpty()) {
        QFile::remove(sTemporary);
        return fail(sWhy);
    }
    return true;
}

bool SaveExportFile(const QByteArray &bytes, const QString &sFileName, QString *psError, ExportLinkRule rule)
{
    return SaveExportFile(
        sFileName, [&bytes](const QString &sPath) { return WriteBytes(bytes, sPath); }, psError, rule);
}
