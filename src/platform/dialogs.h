#pragma once

#include <QList>
#include <QString>

// The four kinds of modal box the program shows.
enum class DialogKind { Error, Warning, Confirmation, Message };

// Shows a box and returns the answer (true for OK and Yes, false for No). Production
// installs a presenter built on QMessageBox; tests install RecordingDialogs.
class DialogPresenter
{
public:
    virtual ~DialogPresenter() = default;
    virtual bool present(DialogKind kind, const QString &text) = 0;
};

// Without a presenter the text goes to the log and Confirm answers No.
namespace Dialogs {
void setPresenter(DialogPresenter *presenter); // not owned; nullptr removes it
DialogPresenter *presenter();

void ShowError(const QString &text);
void ShowWarning(const QString &text);
bool Confirm(const QString &text); // only Yes proceeds
void ShowMessage(const QString &text);
} // namespace Dialogs

// Records every box instead of showing it and answers questions from a queue of pre-set
// answers (true when the queue is empty); boxes with one OK button leave the queue alone.
// Installs itself while it lives and puts the previous presenter back when it dies.
class RecordingDialogs : public DialogPresenter
{
public:
    struct Shown
    {
        DialogKind kind;
        QString text;
    };

    RecordingDialogs();
    ~RecordingDialogs() override;

    bool present(DialogKind kind, const QString &text) override;
    void setNextAnswer(bool answer) { m_answers.append(answer); }

    QList<Shown> shown;

private:
    DialogPresenter *m_previous = nullptr;
    QList<bool> m_answers;
};
