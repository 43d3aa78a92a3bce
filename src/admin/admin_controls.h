#pragma once

// Small widget pieces shared by the administration's screens and frames: re-parenting a
// frame's parts into the main window, buttons driven by actions, and the rows of the entry
// forms.

#include "platform/error_boundary.h"

#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;
struct RestReply;
struct RestRequest;

namespace Admin {

// Moves a control into a host; a host with a box layout takes it at the end. The control
// shows there unless it was hidden on purpose.
void MoveInto(QWidget *control, QWidget *host);

// Lays a frame's tool bar over the whole of the main tool bar (which has a grid layout,
// or none), on top of the title, and hides it until an edit opens.
void AttachToToolBar(QWidget *toolBar, QWidget *mainToolBar);

// A button that shows the action's caption, follows its enabled state and triggers it.
// A later call re-binds the button to another action.
void BindButton(QAbstractButton *button, QAction *action);

QAction *NewAction(QObject *owner, const QString &name, const QString &text);

// A caption that never interprets markup: its text may come from the server.
QLabel *NewPlainLabel(const QString &text, QWidget *parent, const QString &name = {});

// A thin silver line, horizontal or vertical.
QWidget *NewSilverLine(QWidget *parent, bool vertical);

// The bar of Cancel, title and Save that an entry frame lends the main tool bar.
QWidget *NewEntryToolBar(QWidget *owner, const QString &title, QAbstractButton **cancel, QAbstractButton **save);

// A row of an entry form: a right-aligned caption of `labelWidth` and the edit to its
// right; `editWidth` 0 lets the edit fill the row.
QWidget *NewEditRow(QWidget *parent, const QString &caption, int labelWidth, QLineEdit *edit, int editWidth,
                    int height, int topPadding = 5, int bottomPadding = 5);

// The translucent box that says a server call is under way ("Loading..."), centred over
// `host` and kept there as it resizes; hidden until shown. Clicks and the wheel pass
// through it to what it covers.
QLabel *NewBusyBox(QWidget *host, const QString &name);

// Sends `request` through the program's one client without holding up the window. Later,
// on this thread, exactly one of `done` (any reply, whatever its status) and `failed` (the
// transport's error text) runs, as one of our event handlers, and only while `context`
// lives and its calls have not been dropped with DropCalls.
void Send(QObject *context, const RestRequest &request, std::function<void(const RestReply &)> done,
          std::function<void(const QString &error)> failed);
// Drops every call sent for `context`: their transfers end and none of their callbacks runs.
void DropCalls(QObject *context);

} // namespace Admin
