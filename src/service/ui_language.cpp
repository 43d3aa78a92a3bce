/*
 * Swaps the application's translators when the language changes and remembers the code of the
 * language in force. ApplyLanguage deletes the translators recorded in the shared state, then has
 * Install load, register and record the new ones. The application object must exist first, because
 * it becomes the translators' parent.
 */
#include "service/ui_language.h"

#include "service/data_services.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

const QString kCatalogueFolder = u":/i18n"_s;
const QString kCatalogueName = u"tallymere"_s;

struct Installed
{
    // Guarded pointers, because the application may delete its translators first; they then read
    // as null, and deleting null does nothing.
    QList<QPointer<QTranslator>> translators;
    QString code;
};

Installed &installed()
{
    static Installed value;
    return value;
}

QLocale LanguageLocale(TLanguage language)
{
    switch (language) {
    case TLanguage::System:
        return QLocale::system();
    case TLanguage::English:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    case TLanguage::German:
        return QLocale(QLocale::German, QLocale::Germany);
    case TLanguage::Spanish:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case TLanguage::French:
        return QLocale(QLocale::French, QLocale::France);
    }
    // Reached only by a value that is none of the enumerators.
    return QLocale::system();
}

// Owned by the application, so that none outlives it.
QTranslator *Install(const QLocale &locale, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Tries names such as "tallymere_de" in the folder. On failure nothing is recorded, so the
    // list holds installed translators only.
    if (!translator->load(locale, name, u"_"_s, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    installed().translators.append(translator);
    return translator;
}

} // namespace

QString ApplyLanguage(TLanguage language)
{
    Installed &state = installed();
    for (const QPointer<QTranslator> &translator : std::as_const(state.translators))
        delete translator.data(); // removes itself from the application
    state.translators.clear();

    // The first of the user's languages that the client speaks; English (its plural forms)
    // when it speaks none of them.
    const QTranslator *client = Install(LanguageLocale(language), kCatalogueName, kCatalogueFolder);
    if (!client)
        client = Install(LanguageLocale(TLanguage::English), kCatalogueName, kCatalogueFolder);
    // Keeps the part before the underscore: "de_DE" becomes "de". Without any catalogue the source
    // texts show, hence "en".
    state.code = client ? client->language().section(u'_', 0, 0) : u"en"_s;
    // Qt's own texts are written in English and need no catalogue. If Qt's catalogue is not found,
    // the client's translation stays in force.
    if (state.code != u"en") {
        const QLocale locale(state.code);
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        Install(locale, u"qtbase"_s, folder);
    }
    return state.code;
}

QString AppliedLanguage()
{
    return installed().code;
}
