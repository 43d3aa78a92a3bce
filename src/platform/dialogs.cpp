/*
 * Sends the four kinds of box through one installed presenter, or to the log when there is none.
 * The Dialogs functions differ only in the kind they pass on, and Confirm alone returns the
 * answer. RecordingDialogs uses the same pointer to put itself in the presenter's place.
 */
#include "platform/dialogs.h"

#include <QDebug>

namespace {

// Not owned and not locked: whoever installs a presenter removes it before destroying it.
DialogPresenter *g_presenter = nullptr;

// Without a presenter (early start-up, tools) the text still reaches the log.
bool present(DialogKind kind, const QString &text)
{
    if (g_presenter)
        return g_presenter->present(kind, text);
    switch (kind) {
    case DialogKind::Error: qCritical().noquote() << text; break;
    case DialogKind::Warning: qWarning().noquote() << text; break;
    case DialogKind::Confirmation: qWarning().noquote() << "Unanswered question:" << text; return false;
    case DialogKind::Message: qInfo().noquote() << text; break;
    }
    return true;
}

} // namespace

namespace Dialogs {

void setPresenter(DialogPresenter *presenter)
{
    g_presenter = presenter;
}

DialogPresenter *presenter()
{
    return g_presenter;
}

void ShowError(const QString &text)
{
    present(DialogKind::Error, text);
}

void ShowWarning(const QString &text)
{
    present(DialogKind::Warning, text);
}

bool Confirm(const QString &text)
{
    return present(DialogKind::Confirmation, text);
}

void ShowMessage(const QString &text)
{
    present(DialogKind::Message, text);
}

} // namespace Dialogs

RecordingDialogs::RecordingDialogs()
    : m_previous(Dialogs::presenter())
{
    Dialogs::setPresenter(this);
}

RecordingDialogs::~RecordingDialogs()
{
    // A presenter installed since then stays; only our own entry is replaced by the earlier one.
    if (Dialogs::presenter() == this)
        Dialogs::setPresenter(m_previous);
}

bool RecordingDialogs::present(DialogKind kind, const QString &text)
{
    shown.append({kind, text});
    // Boxes with one OK button have nothing to answer; only questions take a set answer.
    if (kind != DialogKind::Confirmation || m_answers.isEmpty())
        return true;
    return m_answers.takeFirst();
}
