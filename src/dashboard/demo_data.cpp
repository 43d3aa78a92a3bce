/*
 * Copies the demo files compiled into the program out to a folder on disk, and answers which demo
 * panels and comparison days exist. EnsureDemoData and DemoPanelCount both read the resource
 * folder, so each registers the resources first. DemoComparisonPath looks only at the disk folder,
 * so it finds the files only once they have been written there.
 */
#include "dashboard/demo_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

// Resources of a static library are registered by hand, once. Q_INIT_RESOURCE declares
// its function in the enclosing namespace, so this stays outside the anonymous one.
static void InitResources()
{
    // The static initialiser runs the registration on the first call only; later calls cost
    // nothing.
    static const bool done = [] {
        Q_INIT_RESOURCE(demo_data);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

const QString kResourceFolder = QStringLiteral(":/demo");

[[noreturn]] void Fail(const QString &what, const QString &path, const QString &reason)
{
    throw std::runtime_error(QString(what + u" \"" + QDir::toNativeSeparators(path) + u"\": " + reason).toStdString());
}

} // namespace

void EnsureDemoData(const QString &folder)
{
    InitResources();
    const QDir dir(folder);
    // mkpath also succeeds when the folder already exists, so a repeated start passes here.
    if (!dir.mkpath(QStringLiteral(".")))
        Fail(QCoreApplication::translate("DemoData", "Cannot create the demo data folder"), folder,
             QCoreApplication::translate("DemoData", "permission denied or not a folder"));

    QDirIterator it(kResourceFolder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString target = dir.filePath(it.fileName());
        // A file that is there, or a folder of that name, is the user's: never replaced.
        if (QFileInfo::exists(target))
            continue;
        QFile source(it.filePath());
        if (!source.open(QIODevice::ReadOnly))
            Fail(QCoreApplication::translate("DemoData", "Cannot read the built-in demo file"), it.filePath(), source.errorString());
        // QSaveFile writes to a temporary file and puts it in place at commit. A failed write
        // therefore leaves no partial target, which the exists check above would skip on every
        // later run.
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly))
            Fail(QCoreApplication::translate("DemoData", "Cannot write the demo data file"), target, file.errorString());
        const QByteArray bytes = source.readAll();
        if (file.write(bytes) != bytes.size() || !file.commit())
            Fail(QCoreApplication::translate("DemoData", "Cannot write the demo data file"), target, file.errorString());
    }
}

int DemoPanelCount()
{
    InitResources();
    int n = 0;
    // Counting stops at the first gap: with panels 0, 1 and 3 built in the result is 2, so panel
    // numbers must run on without holes.
    while (QFile::exists(kResourceFolder + u"/ReportPanel" + QString::number(n) + u".rd"))
        ++n;
    return n;
}

QString DemoComparisonPath(const QString &folder, int index, int daysBefore)
{
    const QString day = daysBefore == 7 ? QStringLiteral("Week") : daysBefore == 364 ? QStringLiteral("Year") : QString();
    if (day.isEmpty())
        return {};
    // Index 2 and 7 days give "ReportPanel2Week" in the folder, which needs both
    // "ReportPanel2Week.rd" and "ReportPanel2WeekData.rd" beside it.
    const QString path = QDir(folder).filePath(u"ReportPanel" + QString::number(index) + day);
    if (!QFile::exists(path + u".rd") || !QFile::exists(path + u"Data.rd"))
        return {};
    return path;
}
