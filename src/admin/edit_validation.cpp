#include "admin/edit_validation.h"

#include "platform/mem_table.h"

#include <QLineEdit>
#include <QList>

#include <stdexcept>

namespace {

constexpr int kNoLimit = 32767; // QLineEdit's own default maxLength

} // namespace

// Lives as a child of its edit, so it goes with it; CommitEdits finds it by type. It also
// keeps the edit's width: the edit's own limit would cut a paste before it is cleaned.
class EditValidator : public QObject
{
    Q_OBJECT

public:
    explicit EditValidator(QLineEdit *edit)
        : QObject(edit)
        , FEdit(edit)
        , FText(edit->text())
    {
        if (edit->maxLength() < kNoLimit) {
            SetWidth(edit->maxLength());
        }
        // The edit's text as it stands: a change cleaned inside textEdited is signalled
        // before the change it replaced.
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (const QString now = FEdit->text(); now != FText) {
                FPrevious = FText;
                FText = now;
            }
        });
        connect(edit, &QLineEdit::textEdited, this, &EditValidator::Changed);
        connect(edit, &QLineEdit::editingFinished, this, &EditValidator::Commit);
    }

    void Add(TcvTextHandler handler, TcvValidateOn on)
    {
        if (on != TcvValidateOn::Commit)
            FOnChange.append(handler);
        if (on != TcvValidateOn::Change)
            FOnCommit.append(handler);
    }

    void SetWidth(int width)
    {
        FWidth = width;
        FEdit->setMaxLength(kNoLimit);
    }

    void Commit()
    {
        // Only a text the user changed is committed: passing through an edit leaves what was
        // loaded into it (a phone with an extension would gain a blank on every pass).
        if (!FEdit->isModified())
            return;
        const QString cleaned = Clean(FOnCommit, FEdit->text());
        if (cleaned != FEdit->text() && Fits(cleaned))
            FEdit->setText(cleaned); // clears the modified flag, as a commit should
        else
            FEdit->setModified(false);
    }

private:
    QString Clean(const QList<TcvTextHandler> &handlers, QString text) const
    {
        for (const TcvTextHandler handler : handlers)
            handler(FEdit, text);
        return text;
    }

    bool Fits(const QString &text) const { return FWidth <= 0 || text.size() <= FWidth; }

    void Changed(const QString &typed)
    {
        // The text before this change, whichever of the two signals came first.
        const QString before = typed == FText ? FPrevious : FText;
        QString cleaned = Clean(FOnChange, typed);
        // The cursor stays behind the same typed characters: clean what lies before it.
        int cursor = int(Clean(FOnChange, typed.left(FEdit->cursorPosition())).size());
        if (!Fits(cleaned)) {
            // Cleaned before it is cut: what the commit makes of it may fit (a pasted phone
            // number laid out). Otherwise a typed character is refused, as the edit's own
            // limit would; a longer insertion (a paste, a drop) is cut at the width.
            const QString committed = Clean(FOnCommit, cleaned);
            if (!Fits(committed) && typed.size() == before.size() + 1) {
                cleaned = before;
                cursor = FEdit->cursorPosition() - 1;
            } else {
                cleaned = committed.left(FWidth);
                cursor = int(cleaned.size());
            }
        }
        if (cleaned == typed)
            return;
        FEdit->setText(cleaned);
        FEdit->setCursorPosition(qBound(0, cursor, int(cleaned.size())));
        FEdit->setModified(true); // setText cleared it, yet the user did change the text
    }

    QLineEdit *FEdit;
    QList<TcvTextHandler> FOnChange;
    QList<TcvTextHandler> FOnCommit;
    int FWidth = 0; // 0: no limit
    QString FText;     // the edit's text
    QString FPrevious; // and the one before its last change
};

namespace EditValidation {

void Attach(QLineEdit *edit, TcvTextHandler handler, TcvValidateOn on)
{
    auto *validator = edit->findChild<EditValidator *>(QString(), Qt::FindDirectChildrenOnly);
    if (!validator)
        validator = new EditValidator(edit);
    validator->Add(handler, on);
}

void LimitToField(QLineEdit *edit, const MemTable &table, const QString &field)
{
    const int index = table.fieldIndex(field);
    if (index < 0)
        throw std::out_of_range(QString(u"Field not found: " + field).toStdString());
    const FieldDef &def = table.fields().at(index);
    if (def.type != FieldType::String || def.size <= 0)
        return;
    if (auto *validator = edit->findChild<EditValidator *>(QString(), Qt::FindDirectChildrenOnly))
        validator->SetWidth(def.size);
    else
        edit->setMaxLength(def.size);
}

void CommitEdits(QWidget *root)
{
    const QList<EditValidator *> validators = root->findChildren<EditValidator *>();
    for (EditValidator *validator : validators)
        validator->Commit();
}

} // namespace EditValidation

#include "edit_validation.moc"
