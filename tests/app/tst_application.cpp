/*
 * Checks two things an application user meets: an exception leaving an event handler, and the real
 * message boxes with their answers. The exception test has a zero-delay timer throw while the test
 * spins the event loop, then reads what RecordingDialogs collected. The message box test blocks
 * inside MessageBoxPresenter::present, so a timer running in the box's own loop has to copy the
 * box's state and answer it before present can return. The data functions supply one row per case,
 * and the rows carry the expected results.
 */
#include "app_test_support.h"

#include "app/message_box_presenter.h"
#include "platform/dialogs.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

class tst_Application : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exceptionFromEventHandler_isShownAndRunGoesOn_data();
    void exceptionFromEventHandler_isShownAndRunGoesOn();
    void messageBoxes_data();
    void messageBoxes();
};

void tst_Application::exceptionFromEventHandler_isShownAndRunGoesOn_data()
{
    QTest::addColumn<bool>("standardException");

    QTest::newRow("std::exception") << true;
    QTest::newRow("anything else") << false;
}

void tst_Application::exceptionFromEventHandler_isShownAndRunGoesOn()
{
    QFETCH(bool, standardException);

    RecordingDialogs dialogs;
    QTimer failing;
    failing.setSingleShot(true);
    // The runtime_error has a message that must reach the user word for word. The int belongs to
    // no exception class and has no text, so it takes the other way through the handling.
    connect(&failing, &QTimer::timeout, this, [standardException] {
        if (standardException)
            throw std::runtime_error("Unable to write to /tmp/TMDS.info");
        throw 42;
    });
    bool laterEventRan = false;
    QTimer later;
    later.setSingleShot(true);
    connect(&later, &QTimer::timeout, this, [&] { laterEventRan = true; });
    // The 0 ms timer throws before the 5 ms one is due, so laterEventRan can only turn true if the
    // loop kept running after the exception.
    failing.start(0);
    later.start(5);

    QTRY_VERIFY(laterEventRan);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().kind, DialogKind::Error);
    if (standardException)
        QCOMPARE(dialogs.shown.first().text, u"Unable to write to /tmp/TMDS.info"_s);
    else
        QVERIFY(!dialogs.shown.first().text.isEmpty());
}

void tst_Application::messageBoxes_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QMessageBox::StandardButton>("answer"); // NoButton: Escape
    QTest::addColumn<bool>("result");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::Icon>("icon");

    QTest::newRow("error") << DialogKind::Error << QMessageBox::Ok << true
                           << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Critical;
    QTest::newRow("warning") << DialogKind::Warning << QMessageBox::Ok << true
                             << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Warning;
    QTest::newRow("message") << DialogKind::Message << QMessageBox::Ok << true
                             << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Information;
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    QTest::newRow("confirmation, Yes") << DialogKind::Confirmation << QMessageBox::Yes << true << yesNo
                                       << QMessageBox::Question;
    QTest::newRow("confirmation, No") << DialogKind::Confirmation << QMessageBox::No << false << yesNo
                                      << QMessageBox::Question;
    QTest::newRow("confirmation, Escape") << DialogKind::Confirmation << QMessageBox::NoButton << false << yesNo
                                          << QMessageBox::Question;
    // Default is no button here but a marker for the Return key. The expected false means that
    // Enter has to land on No, so a hasty key press confirms nothing.
    QTest::newRow("confirmation, Enter") << DialogKind::Confirmation << QMessageBox::Default << false << yesNo
                                         << QMessageBox::Question;
}

void tst_Application::messageBoxes()
{
    QFETCH(DialogKind, kind);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, result);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::Icon, icon);

    // Server texts may hold markup; the box shows it as it stands.
    const QString text = u"Login Error: <b>5 < 6</b>"_s;
    QPointer<QMessageBox> seen;
    QMessageBox::StandardButtons seenButtons;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    Qt::TextFormat seenFormat = Qt::AutoText;
    QString seenText;
    QTimer answering;
    // The timer repeats because the box may not be up at the first tick. Once it is, seen stops a
    // later tick from answering the same box twice.
    connect(&answering, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || seen)
            return;
        seen = box;
        // The properties are copied while the box exists; the checks run after present has
        // returned, when the box is already destroyed.
        seenButtons = box->standardButtons();
        seenIcon = box->icon();
        seenFormat = box->textFormat();
        seenText = box->text();
        if (answer == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else if (answer == QMessageBox::Default)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(answer)->click();
    });
    // This has to come before present, which does not return until something answers the box.
    answering.start(10);

    MessageBoxPresenter presenter;
    QCOMPARE(presenter.present(kind, text), result);
    QCOMPARE(seenButtons, buttons);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(seenText, text);
    QCOMPARE(seenFormat, Qt::PlainText);
    // A QPointer turns null when its object is destroyed, so this fails if the presenter leaves
    // the box behind.
    QVERIFY(!seen); // closed and gone
}

TDC_APP_TEST_MAIN(tst_Application)
#include "tst_application.moc"
