#pragma once
// Attaches the text handlers of TcvValidation to line edits, and bounds an edit by the width
// of the table field it feeds.

#include "admin/data_validation.h"

class MemTable;
class QLineEdit;
class QString;
class QWidget;

enum class TcvValidateOn {
    Change, // on every change the user makes (typing, pasting, deleting)
    Commit, // when the edit is committed: Return, leaving the edit, or CommitEdits
    ChangeAndCommit,
};

namespace EditValidation {

// Runs `handler` on the edit's text at the given moments and puts the cleaned text back
// when it differs; while typing, the cursor stays after the same typed characters. A
// committed text whose cleaned form is wider than the edit's width is not reworked: the
// edit keeps what the user typed, rather than losing its end. A change that makes the text
// too wide is cleaned first (commit handlers included) and cut only when still too wide, so
// a pasted "+1 (800) 555-1234 x12" fits a 20-character phone; a typed character that does
// not fit is refused. Programmatic setText calls are left alone. Several handlers on one
// edit run in the order they were attached. The edit's width (its maxLength, or what
// LimitToField gives) is kept by the handlers from then on; the edit's own limit is lifted.
void Attach(QLineEdit *edit, TcvTextHandler handler, TcvValidateOn on);

// The edit takes at most as many characters as the table's field holds (String fields with
// a size), so typing stops at the width and nothing is cut behind the user's back later.
// An edit with handlers attached keeps that width through them (see Attach).
// Throws std::out_of_range for an unknown field.
void LimitToField(QLineEdit *edit, const MemTable &table, const QString &field);

// Runs the commit handlers of every attached edit under `root` (root included) now: a Save
// from a tool button takes no focus, so the edit being typed in was never committed.
void CommitEdits(QWidget *root);

} // namespace EditValidation
