/*
 * Checks how dialog requests and uncaught exceptions reach the current DialogPresenter, and what
 * happens when there is none or it throws. RecordingDialogs takes the place of a real presenter:
 * it stores the kind and text of each request in shown and hands out prepared answers. The current
 * presenter is state shared by the whole process, so each test has to leave it at nullptr for the
 * next one.
 */
#include "platform/dialogs.h"
#include "platform/error_handler.h"

#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class ThrowingPresenter : public DialogPresenter
{
public:
    bool present(DialogKind, const QString &) override { throw std::runtime_error("presenter broke"); }
};

} // namespace

class tst_Dialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recording_keepsKindTextAndAnswers();
    void recording_restoresPreviousPresenter();
    void withoutPresenter_logsAndRefuses();
    void unhandledException_showsItsText();
    void unhandledException_withoutOrWithBrokenPresenter_isLogged();
};

void tst_Dialogs::recording_keepsKindTextAndAnswers()
{
    RecordingDialogs dialogs;
    // Answers queue up: the first Confirm gets false, the second true.
    dialogs.setNextAnswer(false);
    dialogs.setNextAnswer(true);

    Dialogs::ShowError(u"Login Problem - refused"_s);
    QCOMPARE(Dialogs::Confirm(u"Delete store ST1?"_s), false); // the error did not use the answer
    Dialogs::ShowWarning(u"line 1\rline 2"_s);
    QCOMPARE(Dialogs::Confirm(u"Delete user?"_s), true);
    QCOMPARE(Dialogs::Confirm(u"Again?"_s), true); // queue used up: Yes
    Dialogs::ShowMessage(u"Saved."_s);

    const QList<std::pair<DialogKind, QString>> expected = {
        {DialogKind::Error, u"Login Problem - refused"_s}, {DialogKind::Confirmation, u"Delete store ST1?"_s},
        {DialogKind::Warning, u"line 1\rline 2"_s},         {DialogKind::Confirmation, u"Delete user?"_s},
        {DialogKind::Confirmation, u"Again?"_s},            {DialogKind::Message, u"Saved."_s},
    };
    // A wrong size ends the test here, before at(i) could go out of range.
    QCOMPARE(dialogs.shown.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(dialogs.shown.at(i).kind, expected.at(i).first);
        QCOMPARE(dialogs.shown.at(i).text, expected.at(i).second);
    }
}

void tst_Dialogs::recording_restoresPreviousPresenter()
{
    QCOMPARE(Dialogs::presenter(), nullptr);
    {
        // The inner object dies first, so each destructor hands back the presenter that was
        // current when its object was made.
        RecordingDialogs outer;
        {
            RecordingDialogs inner;
            QCOMPARE(Dialogs::presenter(), &inner);
            Dialogs::ShowMessage(u"inner"_s);
            QCOMPARE(outer.shown.size(), 0);
        }
        QCOMPARE(Dialogs::presenter(), &outer);
        Dialogs::ShowMessage(u"outer"_s);
        QCOMPARE(outer.shown.size(), 1);
    }
    QCOMPARE(Dialogs::presenter(), nullptr);
}

void tst_Dialogs::withoutPresenter_logsAndRefuses()
{
    // The expected log line is announced before the call; the test fails if it never comes.
    QTest::ignoreMessage(QtCriticalMsg, "boom");
    Dialogs::ShowError(u"boom"_s);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Delete\\?"_s));
    QCOMPARE(Dialogs::Confirm(u"Delete?"_s), false); // nobody said Yes
}

void tst_Dialogs::unhandledException_showsItsText()
{
    RecordingDialogs dialogs;
    try {
        // The non-ASCII path goes into what() as UTF-8 and has to come out as the same QString.
        throw std::runtime_error(QString(u"Unable to write to /tmp/Grüße/TMDS.info"_s).toStdString());
    } catch (const std::exception &error) {
        ReportUnhandledException(error);
    }
    ReportUnknownException();
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.at(0).kind, DialogKind::Error);
    QCOMPARE(dialogs.shown.at(0).text, u"Unable to write to /tmp/Grüße/TMDS.info"_s);
    QCOMPARE(dialogs.shown.at(1).kind, DialogKind::Error);
    QVERIFY(!dialogs.shown.at(1).text.isEmpty());
}

void tst_Dialogs::unhandledException_withoutOrWithBrokenPresenter_isLogged()
{
    QTest::ignoreMessage(QtCriticalMsg, "no presenter yet");
    ReportUnhandledException(std::runtime_error("no presenter yet"));

    ThrowingPresenter broken;
    Dialogs::setPresenter(&broken);
    QTest::ignoreMessage(QtCriticalMsg, "shown anyway");
    // present() throws here, and that exception has to stay inside the call while the original
    // text is logged.
    ReportUnhandledException(std::runtime_error("shown anyway"));
    // The presenter is a local object, so its pointer must go before the object does.
    Dialogs::setPresenter(nullptr);
}

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
