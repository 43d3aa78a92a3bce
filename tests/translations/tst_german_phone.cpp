// The German window at a phone's width: every screen and pop-up, with no text cut short
// (a label's line wider than the label, a button's text wider than the button, a
// choice's entry wider than its box).

#include "screen_tour.h"

#include "app/tdc_application.h"
#include "platform/dialogs.h"
#include "service/data_services.h"
#include "service/ui_language.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kPhone{360, 720};

// What of a widget's text does not fit it; empty when all of it does.
QString Cut(const QWidget *w)
{
    const QFontMetrics metrics = w->fontMetrics();
    // Measures each line of the text by itself, since a text with line breaks needs only the width
    // of its longest line. The & that marks a shortcut key takes no room, so it is removed first.
    // Returns a description of the first line wider than `room` pixels, or a null string when all
    // fit.
    const auto tooWide = [&](const QString &text, int room) {
        const QString shown = QString(text).remove(u'&');
        for (const QString &line : shown.split(u'\n')) {
            if (metrics.horizontalAdvance(line) > room)
                return u"\"%1\" needs %2 px, has %3"_s.arg(line).arg(metrics.horizontalAdvance(line)).arg(room);
        }
        return QString();
    };
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        if (label->wordWrap()) {
            // A wrapping label is cut in height, not width: the check asks how high the text gets
            // at the present width. One pixel of difference is tolerated, so a label 40 px high
            // passes when it needs 41 and is reported when it needs 42.
            const int needed = label->heightForWidth(label->width());
            return needed > label->height() + 1
                ? u"\"%1\" needs %2 px high, has %3"_s.arg(label->text()).arg(needed).arg(label->height())
                : QString();
        }
        // contentsRect() already leaves out the frame, but not the label's margin, which lies on
        // both sides.
        return tooWide(label->text(), label->contentsRect().width() - 2 * label->margin());
    }
    if (const auto *button = qobject_cast<const QPushButton *>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const int padding = w->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, w);
        // An icon takes its own width plus 4 px of gap. With a 16 px icon and a style margin of 8,
        // a button 120 px wide has 120 - 8 - 20 = 92 px for text.
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return tooWide(button->text(), button->width() - padding - icon);
    }
    if (const auto *button = qobject_cast<const QToolButton *>(w)) {
        // An icon-only button has no text to cut, but only if it really has an icon; without one
        // its text is measured. Arrow buttons are passed over too.
        if ((button->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull())
            || button->arrowType() != Qt::NoArrow)
            return {};
        // A menu's arrow stands in the corner, under the text's end.
        const int arrow = button->popupMode() == QToolButton::MenuButtonPopup ? 14 : 0;
        // A button 80 px wide with a menu arrow leaves 80 - 6 - 14 = 60 px for its text.
        return tooWide(button->text(), button->width() - 6 - arrow);
    }
    if (const auto *box = qobject_cast<const QCheckBox *>(w)) {
        QStyleOptionButton option;
        option.initFrom(box);
        // The style says where the text goes beside the tick box, so the box and its spacing are
        // not counted as room.
        const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        return tooWide(box->text(), text.width());
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // Looks at every entry, not just the current one, because a user can choose any of them.
        // The first that does not fit is reported.
        for (int i = 0; i < combo->count(); ++i) {
            if (const QString cut = tooWide(combo->itemText(i), field.width()); !cut.isEmpty())
                return cut;
        }
    }
    return {};
}

} // namespace

class tst_GermanPhone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noTextIsCut();
};

void tst_GermanPhone::noTextIsCut()
{
    // Has to come before the window exists, so that standard paths looked up from then on lead to
    // test folders and not to the user's own.
    QStandardPaths::setTestModeEnabled(true);
    AdminApiFixture api;
    // The tour opens the store entry screen only when the store list has a row. Without this
    // record that screen would go unmeasured.
    api.addStoreRecord(u"001"_s, u"Harbor View Grill"_s);
    const auto window = Tour::StartWindow(api, kPhone);
    QVERIFY(window);
    // As the aA pop-up does: the window speaks German at once.
    TdcDataServices::DataService().SetLanguage(TLanguage::German);
    // Checked before the tour, as it would otherwise measure texts of another language and could
    // pass for the wrong reason.
    QCOMPARE(AppliedLanguage(), u"de"_s);
    QStringList cut;
    QString failedAt;
    // The callback collects what is cut instead of failing at once, so a single run reports the
    // findings of all screens.
    const bool walked = Tour::Walk(
        *window,
        [&](const QString &screen, QWidget *shown) {
            // For a reviewer: <build>/tests/translations/german_phone/<screen>.png
            const QDir folder(QStringLiteral(TDC_SHOTS_DIR));
            folder.mkpath(u"."_s);
            shown->grab().save(folder.filePath(QString(screen).replace(u' ', u'_') + u".png"));
            // The shown widget goes in as well, since findChildren() returns only its descendants.
            QList<const QWidget *> widgets{shown};
            for (const QWidget *child : shown->findChildren<QWidget *>())
                widgets << child;
            for (const QWidget *w : std::as_const(widgets)) {
                // Hidden widgets, such as those of another page, may not have their final size
                // yet.
                if (!w->isVisible() || w->width() <= 0)
                    continue;
                if (const QString what = Cut(w); !what.isEmpty())
                    cut << screen + u" | " + w->objectName() + u' ' + QString::fromLatin1(w->metaObject()->className())
                            + u": " + what;
            }
        },
        &failedAt);
    // Comes before the check of the findings: an unfinished tour with nothing cut would prove
    // nothing about the screens it did not reach.
    QVERIFY2(walked, qPrintable(failedAt));
    // Each entry begins with its screen's name, so only repeats within one screen are merged. The
    // same cut on two screens stays listed twice.
    cut.removeDuplicates();
    QVERIFY2(cut.isEmpty(), qPrintable(u"Cut in German at 360 px:\n"_s + cut.join(u'\n')));
}

int main(int argc, char *argv[])
{
    // The application object must exist before any widget. Both it and the dialogs object outlive
    // the test run, and the dialogs object is destroyed first.
    TcvApplication app(argc, argv);
    RecordingDialogs dialogs;
    tst_GermanPhone test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_german_phone.moc"
