#include "app/appearance.h"
#include "app/desktop_integration.h"
#include "app/export_command.h"
#include "admin/international_formats.h"
#include "app/main_dashboard.h"
#include "app/message_box_presenter.h"
#include "app/tdc_application.h"
#include "platform/dialogs.h"
#include "platform/single_instance.h"
#include "tdc_build_config.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void WarnOnConsole(const QString &text)
{
    std::fputs(qPrintable(QCoreApplication::applicationName() + u": "_s + text + u'\n'), stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    // The regional formats are fixed before any window exists.
    TcvInternationalFormats::Setup();

    // --help and --version print and end here, so they work without a window system.
    if (AnswersOnConsole(argc, argv)) {
        QCoreApplication console(argc, argv);
        SetApplicationIdentity();
        ParseCommandLine(QCoreApplication::arguments());
        return 0;
    }

    if (AsksForExport(argc, argv)) {
        UseWindowlessPlatform();
        // Figures alone need no window system at all.
        if (ExportWritesFiguresOnly(argc, argv)) {
            QCoreApplication app(argc, argv);
            SetApplicationIdentity();
            const TStartOptions options = ParseCommandLine(QCoreApplication::arguments());
            return RunExportCommand(
                {options.ExportFile, options.ExportDate, options.DemoMode, options.ExportCompare, options.Store});
        }
    }
    TcvApplication app(argc, argv);
    SetApplicationIdentity();
    const TStartOptions options = ParseCommandLine(TcvApplication::arguments());
    if (!options.ExportFile.isEmpty())
        return RunExportCommand(
            {options.ExportFile, options.ExportDate, options.DemoMode, options.ExportCompare, options.Store});
    // Every orientation is allowed: nothing to restrict on a desktop.

    // One window per user: a later start shows the running window and ends. Without a
    // folder of the user's own, or with a window that does not answer, this run opens its
    // own window rather than none.
    QString folderProblem;
    SingleInstance instance(UserRuntimeFolder(&folderProblem), InstanceName());
    switch (instance.start({InstanceRequest::currentVersion, TcvApplication::arguments().mid(1)})) {
    case SingleInstance::Role::Forwarded:
        return 0;
    case SingleInstance::Role::Alone:
        WarnOnConsole((folderProblem.isEmpty() ? instance.problem() : folderProblem)
                      + u"; this window does not take part in keeping one window per user."_s);
        break;
    case SingleInstance::Role::Primary:
        break;
    }

    // A shutdown closes the window as the user would: the settings and the geometry kept.
    app.CloseOnTerminationSignals();

    MessageBoxPresenter presenter;
    Dialogs::setPresenter(&presenter);

    int result = 0;
    {
        TformMain formMain; // loads the settings, the appearance among them
        TcvAppearance appearance(new SettingsPortal);
        appearance.Start();
        // A later start shows the window, in the store's view it names.
        QObject::connect(&instance, &SingleInstance::requested, &formMain, [&formMain](const InstanceRequest &request) {
            if (const QString store = StoreOfArguments(request.arguments); !store.isEmpty())
                formMain.ShowStore(store);
            RaiseWindow(&formMain);
        });
        if (!options.Store.isEmpty())
            formMain.ShowStore(options.Store);
        formMain.show();
        if (options.DemoMode)
            formMain.StartInDemoMode();
        result = TcvApplication::exec();
    }
    Dialogs::setPresenter(nullptr);
    return result;
}
