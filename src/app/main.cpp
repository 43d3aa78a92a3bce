#include "app/main_dashboard.h"
#include "app/message_box_presenter.h"
#include "app/tdc_application.h"
#include "platform/dialogs.h"
#include "tdc_build_config.h"

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    TcvApplication app(argc, argv);
    TcvApplication::setApplicationName(u"Tallymere Dashboard"_s);
    TcvApplication::setApplicationVersion(QString::asprintf("%d.%d.%d.%d", TDC_VERSION_MAJOR, TDC_VERSION_MINOR,
                                                            TDC_VERSION_RELEASE, TDC_VERSION_BUILD));
    // Every orientation is allowed: nothing to restrict on a desktop.

    MessageBoxPresenter presenter;
    Dialogs::setPresenter(&presenter);

    int result = 0;
    {
        TformMain formMain;
        formMain.show();
        result = TcvApplication::exec();
    }
    Dialogs::setPresenter(nullptr);
    return result;
}
