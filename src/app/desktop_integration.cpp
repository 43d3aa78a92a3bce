/*
 * Presents the program to the desktop and turns its command line into start options. The arguments
 * are read in three ways: AnswersOnConsole scans the raw argv, ParseCommandLine checks everything
 * and may end the process with a message, and StoreOfArguments picks out one value and ignores the
 * rest. InstanceName and RaiseWindow deal with later starts, the first by deriving a name from the
 * display, the second by bringing the open window forward.
 */
#include "app/desktop_integration.h"

#include "app/about.h"
#include "tdc_build_config.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QScrollArea> // about.h returns its QPointer<QScrollArea> inline

#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace Qt::StringLiterals;

QString ApplicationId()
{
    // TDC_APP_ID has to be a string literal, because QStringLiteral builds the string at compile
    // time.
    return QStringLiteral(TDC_APP_ID);
}

QIcon ApplicationIcon()
{
    // The PNGs are rendered from the scalable icon; the largest one serves the high ratios.
    QIcon icon;
    // Size 48 is looked up under ":/icon/48/", followed by the application id and ".png".
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(u":/icon/%1/"_s.arg(size) + ApplicationId() + u".png"_s, QSize(size, size));
    return icon;
}

void SetApplicationIdentity()
{
    // ParseCommandLine begins its error lines with this name and prints the version set below, so
    // this function has to run first.
    QCoreApplication::setApplicationName(u"Tallymere Dashboard"_s);
    QCoreApplication::setApplicationVersion(TformAbout::GetAppVersion());
    // The cast gives null under a plain QCoreApplication or with no application at all; the window
    // settings are then skipped.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setDesktopFileName(ApplicationId());
        QGuiApplication::setWindowIcon(ApplicationIcon());
    }
}

bool AnswersOnConsole(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        // What follows "--" is positional, so a "--help" there is no request for help.
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "-v"
            || arg == "--version")
            return true;
    }
    return false;
}

TStartOptions ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Sales reports of restaurant stores for one business day, from the Tallymere cloud service."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(u"demo"_s, u"Start in demo mode: sample data, no server, no sign-in."_s);
    parser.addOption(demo);
    const QCommandLineOption exportFile(
        u"export"_s,
        u"Write the dashboard to <file> without opening a window, then end: the saved user is signed in (the demo "
        "data with --demo) and the format follows the file's extension: .pdf, .csv, .xlsx or .png. Exit code 0 when "
        "the file is written; otherwise one line on standard error says why, and no file is left."_s,
        u"file"_s);
    parser.addOption(exportFile);
    const QCommandLineOption exportDate(u"date"_s, u"The business day of --export; today when not given."_s,
                                        u"yyyy-mm-dd"_s);
    parser.addOption(exportDate);
    const QCommandLineOption exportCompare(
        u"compare"_s, u"Compare each panel of --export with the same day last week or last year."_s, u"week|year"_s);
    parser.addOption(exportCompare);
    const QCommandLineOption store(
        u"store"_s, u"Show one store alone: the window opens in that store's view, --export writes only its figures."_s,
        u"code"_s);
    parser.addOption(store);
    parser.process(arguments);

    // Nothing takes a file or an address; a stray word is more likely a mistyped option.
    if (!parser.positionalArguments().isEmpty()) {
        const QString message = QCoreApplication::applicationName() + u": Unexpected argument '"_s
            + parser.positionalArguments().constFirst() + u"'.\n"_s;
        std::fputs(qPrintable(message), stderr);
        std::exit(EXIT_FAILURE);
    }

    TStartOptions options;
    options.DemoMode = parser.isSet(demo);
    // An option that was not given yields an empty string, and a repeated one yields its last
    // value.
    options.ExportFile = parser.value(exportFile);
    options.ExportDate = parser.value(exportDate);
    options.ExportCompare = parser.value(exportCompare);
    options.Store = parser.value(store);
    // An empty Store stands for no store asked for, so a blank code, as in --store "", is refused
    // instead of quietly showing every store.
    if (parser.isSet(store) && options.Store.trimmed().isEmpty()) {
        std::fputs(qPrintable(QCoreApplication::applicationName() + u": --store needs a store code.\n"_s), stderr);
        std::exit(EXIT_FAILURE);
    }
    // These two have no effect without an export. The option's first name completes the message:
    // "--date goes with --export."
    for (const QCommandLineOption *option : {&exportDate, &exportCompare}) {
        if (parser.isSet(*option) && !parser.isSet(exportFile)) {
            const QString message = QCoreApplication::applicationName() + u": --"_s + option->names().constFirst()
                + u" goes with --export.\n"_s;
            std::fputs(qPrintable(message), stderr);
            std::exit(EXIT_FAILURE);
        }
    }
    // "--export=" counts as set but has an empty value, which could not be told from no export in
    // the returned options.
    if (parser.isSet(exportFile) && options.ExportFile.isEmpty()) {
        const QString message = QCoreApplication::applicationName() + u": --export needs a file name.\n"_s;
        std::fputs(qPrintable(message), stderr);
        std::exit(EXIT_FAILURE);
    }
    return options;
}

QString StoreOfArguments(const QStringList &arguments)
{
    QString store;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == u"--")
            break;
        // The prefix "--store=" is 8 characters long. Later values replace earlier ones, so
        // "--store 12 --store=7" gives "7"; a final "--store" with nothing after it changes
        // nothing.
        if (arg.startsWith(u"--store="))
            store = arg.mid(8);
        else if (arg == u"--store" && i + 1 < arguments.size())
            store = arguments[++i];
    }
    return store;
}

QString InstanceName()
{
    // The Wayland display comes first, and the X display counts only when that is empty or unset.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    // The platform's name is known only once a QGuiApplication exists.
    QString name = u"tallymere-dashboard-"_s + QGuiApplication::platformName();
    if (!display.isEmpty())
        name += u'-' + display;
    // A display name may hold a path or a host; the socket's name stays one short word.
    for (QChar &c : name) {
        // Only ASCII letters, digits, '-' and '.' remain. With platform xcb and display ":0" the
        // result is "tallymere-dashboard-xcb-_0".
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'.')
            c = u'_';
    }
    // The fixed prefix takes 20 of the 64 characters; a long display name loses its end.
    return name.left(64);
}

void RaiseWindow(QWidget *window)
{
    // Clears the minimized flag alone, so a maximized or full-screen window comes back as it was.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    // The modal box is raised after the window, which would otherwise cover the box that blocks
    // its input.
    if (QWidget *box = QApplication::activeModalWidget(); box && box != window) {
        box->raise();
        box->activateWindow();
    }
}
