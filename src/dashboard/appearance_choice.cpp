#include "dashboard/appearance_choice.h"

#include "service/data_services.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

QComboBox *AddAppearanceChoice(QWidget *popup, QWidget *body)
{
    const int top = popup->height();
    popup->resize(popup->width(), top + 34);
    body->resize(popup->size());

    auto *choice = new QComboBox(body);
    choice->setObjectName(u"cbAppearance"_s);
    choice->setToolTip(u"Colours of the window: as the desktop's, or always light or dark"_s);
    choice->setAccessibleName(u"Appearance"_s);
    choice->addItem(u"Appearance: Auto"_s, int(TAppearance::Auto));
    choice->addItem(u"Appearance: Light"_s, int(TAppearance::Light));
    choice->addItem(u"Appearance: Dark"_s, int(TAppearance::Dark));
    choice->setCurrentIndex(choice->findData(int(TdcDataServices::DataService().Appearance())));
    choice->setGeometry(8, top, popup->width() - 16, 26);
    QObject::connect(choice, &QComboBox::activated, choice, [choice](int index) {
        TdcDataServices::DataService().SetAppearance(TAppearance(choice->itemData(index).toInt()));
    });
    return choice;
}
