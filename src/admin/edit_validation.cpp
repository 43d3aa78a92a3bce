#include "admin/edit_validation.h"

#include "platform/mem_table.h"

#include <QLineEdit>
#include <QList>

#include <stdexcept>

// Lives as a child of its edit, so it goes with it; CommitEdits finds it by type.
class EditValidator : public QObject
{
    Q_OBJECT

public:
    explicit EditValidator(QLineEdit *edit)
        : QObject(edit)
        , FEdit(edit)
    {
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

    bool Fits(const QString &text) const { return text.size() <= FEdit->maxLength(); }

    void Changed(const QString &typed)
    {
        if (FOnChange.isEmpty())
            return;
        const QString cleaned = Clean(FOnChange, typed);
        if (cleaned == typed || !Fits(cleaned))
            return;
        // The cursor stays behind the same typed characters: clean what lies before it.
        const int cursor = int(Clean(FOnChange, typed.left(FEdit->cursorPosition())).size());
        FEdit->setText(cleaned);
        FEdit->setCursorPosition(qMin(cursor, int(cleaned.size())));
        FEdit->setModified(true); // setText cleared it, yet the user did change the text
    }

    QLineEdit *FEdit;
    QList<TcvTextHandler> FOnChange;
    QList<TcvTextHandler> FOnCommit;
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
    if (def.type == FieldType::String && def.size > 0)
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
