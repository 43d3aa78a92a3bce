#pragma once

#include "platform/dialogs.h"

// Shows the program's boxes as modal QMessageBoxes over the active window.
class MessageBoxPresenter : public DialogPresenter
{
public:
    bool present(DialogKind kind, const QString &text) override;
};
