#pragma once

#include <QString>
#include <QStringList>

class QIcon;
class QWidget;

// The application id, in reverse-domain form, names the launcher entry, the AppStream
// metainfo and the icon in the hicolor theme. The window carries it as its desktop file
// name, so the desktop groups the window with its launcher.
QString ApplicationId();

// The application icon, sharp at every size and device pixel ratio the desktop asks for.
QIcon ApplicationIcon();

// Name and version (the about screen's) for --version and the window system. The desktop
// file name and the window icon are set too when a QGuiApplication runs.
void SetApplicationIdentity();

// What the command line asks of this run.
struct TStartOptions
{
    bool DemoMode = false; // --demo: start in demo mode instead of signing the stored user in
    QString ExportFile;    // --export FILE: write the dashboard to FILE without a window
    QString ExportDate;    // --date yyyy-mm-dd: the business day of the export, as given
    QString ExportCompare; // --compare week|year: what the export compares with, as given
    QString Store;         // --store CODE: one store's view, in the window or the export
};

// True when the arguments ask only for --help or --version, which print on the console
// and must work without a window system (before a QApplication exists).
bool AnswersOnConsole(int argc, const char *const *argv);

// Parses the program's arguments (the first is the program). Like
// QCommandLineParser::process, it prints and ends the process for --help and --version
// (exit code 0) and for an unknown option or an unexpected argument (exit code 1).
TStartOptions ParseCommandLine(const QStringList &arguments);
// The store a later start asks the running window for (--store CODE or --store=CODE);
// empty for none. Never ends the process, whatever the arguments.
QString StoreOfArguments(const QStringList &arguments);

// The name of the lock and the socket that keep one window per user and display: a start
// on another display (a second seat, a remote session) opens a window of its own there.
QString InstanceName();

// Brings the window to the front when a later start asks for it: restored when minimized,
// with a box it has open above it.
void RaiseWindow(QWidget *window);
