/*
 * Appends a combo box row to a settings pop-up, one routine for the appearance and one for the
 * language. Each takes the pop-up's present height as the top of its row, so the order of the
 * calls is the order of the rows. Every item carries its enum value as data: the stored setting is
 * found by it at the start, and a pick hands it back to the data service.
 */
#include "dashboard/appearance_choice.h"

#include "service/data_services.h"

#include <QComboBox>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

QComboBox *AddAppearanceChoice(QWidget *popup, QWidget *body)
{
    // The height must be read before the resize, as the new row starts where the pop-up used to
    // end: one 100 high grows to 134, and the box takes 100 to 126, which leaves 8 below it.
    const int top = popup->height();
    popup->resize(popup->width(), top + 34);
    body->resize(popup->size());

    auto *choice = new QComboBox(body);
    choice->setObjectName(u"cbAppearance"_s);
    choice->setToolTip(QCoreApplication::translate("Appearance", "Colours of the window: as the desktop's, or always light or dark"));
    choice->setAccessibleName(QCoreApplication::translate("Appearance", "Appearance"));
    choice->addItem(QCoreApplication::translate("Appearance", "Appearance: Auto"), int(TAppearance::Auto));
    choice->addItem(QCoreApplication::translate("Appearance", "Appearance: Light"), int(TAppearance::Light));
    choice->addItem(QCoreApplication::translate("Appearance", "Appearance: Dark"), int(TAppearance::Dark));
    // Found by the item's data rather than its position, so the items can change places without
    // selecting the wrong one.
    choice->setCurrentIndex(choice->findData(int(TdcDataServices::DataService().Appearance())));
    choice->setGeometry(8, top, popup->width() - 16, 26);
    // The activated signal comes only from a user's pick, so selecting an item in code does not
    // write the setting back.
    QObject::connect(choice, &QComboBox::activated, choice, [choice](int index) {
        TdcDataServices::DataService().SetAppearance(TAppearance(choice->itemData(index).toInt()));
    });
    return choice;
}

QComboBox *AddLanguageChoice(QWidget *popup, QWidget *body)
{
    const int top = popup->height();
    popup->resize(popup->width(), top + 34);
    body->resize(popup->size());

    auto *choice = new QComboBox(body);
    choice->setObjectName(u"cbLanguage"_s);
    choice->setToolTip(QCoreApplication::translate("Appearance", "Language of the window: the desktop's, or one chosen here"));
    choice->setAccessibleName(QCoreApplication::translate("Appearance", "Language"));
    // Each language by its own name, so that anyone finds theirs whatever the window speaks.
    const QString item = QCoreApplication::translate("Appearance", "Language: %1");
    choice->addItem(item.arg(QCoreApplication::translate("Appearance", "System")), int(TLanguage::System));
    choice->addItem(item.arg(u"English"_s), int(TLanguage::English));
    choice->addItem(item.arg(u"Deutsch"_s), int(TLanguage::German));
    choice->addItem(item.arg(u"Español"_s), int(TLanguage::Spanish));
    choice->addItem(item.arg(u"Français"_s), int(TLanguage::French));
    choice->setCurrentIndex(choice->findData(int(TdcDataServices::DataService().Language())));
    choice->setGeometry(8, top, popup->width() - 16, 26);
    QObject::connect(choice, &QComboBox::activated, choice, [choice, popup](int index) {
        TdcDataServices::DataService().SetLanguage(TLanguage(choice->itemData(index).toInt()));
        popup->close();
    });
    return choice;
}
