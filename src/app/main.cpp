#include "app/desktop_integration.h"
#include "app/export_command.h"
#include "admin/international_formats.h"
#include "app/main_dashboard.h"
#include "app/message_box_presenter.h"
#include "app/tdc_application.h"
#include "platform/dialogs.h"
#include "tdc_build_config.h"

using namespace Qt::StringLiterals;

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

    if (AsksForExport(argc, argv))
        UseWindowlessPlatform();
    TcvApplication app(argc, argv);
    SetApplicationIdentity();
    const TStartOptions options = ParseCommandLine(TcvApplication::arguments());
    if (!options.ExportFile.isEmpty())
        return RunExportCommand({options.ExportFile, options.ExportDate, options.DemoMode});
    // Every orientation is allowed: nothing to restrict on a desktop.

    MessageBoxPresenter presenter;
    Dialogs::setPresenter(&presenter);

    int result = 0;
    {
        TformMain formMain;
        formMain.show();
        if (options.DemoMode)
            formMain.StartInDemoMode();
        result = TcvApplication::exec();
    }
    Dialogs::setPresenter(nullptr);
    return result;
}
