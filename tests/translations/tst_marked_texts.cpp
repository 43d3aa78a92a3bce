// Shows every screen and pop-up in a catalogue whose every translation is its source
// text between markers ("⟦Refresh⟧"): a visible text, tool tip, accessible name or export
// heading without a marker did not pass through a catalogue, so no language would reach
// it. Data (company, store and user names, panel types, numbers, dates) stays as it is.

#include "screen_tour.h"

#include "app/message_box_presenter.h"
#include "app/tdc_application.h"
#include "dashboard/dashboard_panel.h"
#include "export/page_render.h"
#include "platform/dialogs.h"
#include "service/data_services.h"
#include "service/panel_definition.h"
#include "service/ui_language.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kOpen = u"\u27E6"_s;

// Everything a user reads or hears of a widget and of the shown widgets inside it.
QStringList TextsOf(const QWidget *root)
{
    QStringList texts;
    QList<const QWidget *> widgets{root};
    for (const QWidget *child : root->findChildren<QWidget *>())
        widgets << child;
    for (const QWidget *w : std::as_const(widgets)) {
        if (!w->isVisible())
            continue;
        const QString where = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                        : w->objectName();
        const auto add = [&](const QString &kind, const QString &text) {
            if (!text.trimmed().isEmpty())
                texts << where + u' ' + kind + u": " + text;
        };
        add(u"tool tip"_s, w->toolTip());
        add(u"accessible name"_s, w->accessibleName());
        add(u"accessible description"_s, w->accessibleDescription());
        if (w->isWindow())
            add(u"title"_s, w->windowTitle());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            add(u"text"_s, label->text());
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            add(u"text"_s, button->text());
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            add(u"placeholder"_s, edit->placeholderText());
        if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                add(u"item"_s, combo->itemText(i));
        }
        if (const auto *tabs = qobject_cast<const QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(u"tab"_s, tabs->tabText(i));
        }
        for (const QAction *action : w->actions()) {
            add(u"action"_s, action->text());
            add(u"action tool tip"_s, action->toolTip() == action->text().remove(u'&') ? QString() : action->toolTip());
            if (const QMenu *menu = action->menu())
                texts << TextsOf(menu);
        }
        if (const auto *button = qobject_cast<const QToolButton *>(w); button && button->menu()) {
            for (const QAction *action : button->menu()->actions())
                add(u"menu entry"_s, action->text());
        }
    }
    return texts;
}

class tst_MarkedTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyScreenIsMarked();

private:
    // Data, symbols, dates and names of this product, taken out of a text before it is
    // looked at for words.
    QStringList FData;
    QTranslator FMarker;
    QStringList FUnmarked;

    void AddData(const QString &text)
    {
        if (!text.trimmed().isEmpty() && !FData.contains(text))
            FData << text;
    }
    bool Unmarked(QString text) const;
    void Check(const QString &screen, const QStringList &texts);
};

bool tst_MarkedTexts::Unmarked(QString text) const
{
    text = text.section(u": "_s, 1); // "where kind: text" as TextsOf gives it
    if (text.contains(kOpen))
        return false;
    // Longer names first: "Hourly Sales Line Graph" before "Hourly Sales".
    QStringList names = FData;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &name : std::as_const(names))
        text.replace(QRegularExpression(u"(?<![A-Za-z])"_s + QRegularExpression::escape(name) + u"(?![A-Za-z])"_s),
                     u" "_s);
    static const QRegularExpression word(u"[A-Za-z]{2,}"_s);
    return text.contains(word);
}

void tst_MarkedTexts::Check(const QString &screen, const QStringList &texts)
{
    for (const QString &text : texts) {
        if (Unmarked(text))
            FUnmarked << screen + u" | " + text;
    }
}

void tst_MarkedTexts::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(FMarker.load(QStringLiteral(TDC_MARKER_CATALOGUE)), TDC_MARKER_CATALOGUE);
    // The demo's stores, the panel types (the server's report names), the product, its
    // web address, and the names of months and days that dates are written with.
    QFile storeList(QStringLiteral(TDC_SOURCE_DIR "/data/demo/StoreList.json"));
    QVERIFY(storeList.open(QIODevice::ReadOnly));
    for (const QJsonValue &store : QJsonDocument::fromJson(storeList.readAll()).array()) {
        AddData(store.toObject().value(u"Short Name").toString());
        AddData(store.toObject().value(u"Code").toString());
    }
    for (const QString &type : PanelTypeNames())
        AddData(type);
    for (const QString &text : {u"Tallymere Dashboard Client"_s, u"Tallymere Dashboard"_s, u"aA"_s, u"am"_s, u"pm"_s,
                                u"AM"_s, u"PM"_s, u"https"_s, u"www"_s, u"tallymere"_s, u"com"_s, u"dashboard"_s})
        AddData(text);
    const QLocale locale;
    for (int i = 1; i <= 12; ++i) {
        AddData(locale.monthName(i, QLocale::LongFormat));
        AddData(locale.monthName(i, QLocale::ShortFormat));
    }
    for (int i = 1; i <= 7; ++i) {
        AddData(locale.dayName(i, QLocale::LongFormat));
        AddData(locale.dayName(i, QLocale::ShortFormat));
    }
}

void tst_MarkedTexts::everyScreenIsMarked()
{
    AdminApiFixture api;
    api.addStoreRecord(u"001"_s, u"Harbor View Grill"_s);
    AddData(u"Harbor View Grill"_s);
    const auto window = Tour::StartWindow(api, {1000, 800});
    QVERIFY(window);
    // In front of the window's own catalogue: the window is told by a LanguageChange
    // event and builds its texts again, as a change of Language does.
    QVERIFY(QCoreApplication::installTranslator(&FMarker));
    const auto *title = window->findChild<QLabel *>(u"labTitle"_s);
    QTRY_VERIFY(title->text().startsWith(kOpen) && window->NextCenter().isEmpty());
    QString failedAt;
    const bool walked = Tour::Walk(
        *window,
        [&](const QString &screen, QWidget *shown) {
            TdcDataServices &module = TdcDataServices::DataService();
            AddData(module.CompanyName());
            AddData(module.UserName());
            AddData(module.ServerProductName());
            AddData(module.ServerVersion());
            Check(screen, TextsOf(shown));
            if (screen != u"dashboard")
                return;
            // The headings of the page's files.
            QStringList headings;
            for (const ExportTable &table : CurrentDashboard()->ExportView().Figures().tables) {
                for (const QString &header : table.headers)
                    headings << u"export heading: "_s + header;
            }
            QVERIFY(!headings.isEmpty());
            Check(u"export"_s, headings);
        },
        &failedAt);
    QVERIFY2(walked, qPrintable(failedAt));

    // A message box, as every screen shows one; its buttons are Qt's own.
    MessageBoxPresenter presenter;
    QStringList boxTexts;
    QTimer::singleShot(0, this, [&boxTexts] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        boxTexts << u"title: "_s + box->windowTitle();
        box->accept();
    });
    presenter.present(DialogKind::Error, QCoreApplication::translate("TformMain", "Login Error: "));
    QCOMPARE(boxTexts.size(), 1);
    Check(u"message box"_s, boxTexts);

    QCoreApplication::removeTranslator(&FMarker);
    FUnmarked.removeDuplicates();
    QVERIFY2(FUnmarked.isEmpty(), qPrintable(u"Texts that no catalogue reaches:\n"_s + FUnmarked.join(u'\n')));
}

} // namespace

int main(int argc, char *argv[])
{
    TcvApplication app(argc, argv);
    RecordingDialogs dialogs;
    tst_MarkedTexts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_marked_texts.moc"
