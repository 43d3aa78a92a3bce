#include "app/message_box_presenter.h"

#include "service/display_text.h"

#include <QCoreApplication>
#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

bool MessageBoxPresenter::present(DialogKind kind, const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    // Texts may come from the server; they are shown as they stand, never as markup.
    box.setTextFormat(Qt::PlainText);
    // Lines come joined by CR (the program's own and often the server's) or CR LF; a
    // label breaks lines at LF only and shows a CR as a blank.
    QString lines = text;
    lines.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    // Room for a page of collected validation lines; laying out megabytes would freeze.
    box.setText(ShortenedText(lines, 4000));
    switch (kind) {
    case DialogKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QCoreApplication::translate("MessageBox", "Error"));
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case DialogKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QCoreApplication::translate("MessageBox", "Warning"));
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case DialogKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QCoreApplication::translate("MessageBox", "Confirm"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Confirmations guard deletions: a stray Enter must not say yes.
        box.setDefaultButton(QMessageBox::No);
        break;
    case DialogKind::Message:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QCoreApplication::translate("MessageBox", "Information"));
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    const int answer = box.exec();
    return kind != DialogKind::Confirmation || answer == QMessageBox::Yes;
}
