#pragma once
// How every export reaches the disk, whatever its format: written into a new file beside
// the target and renamed into place once whole, so that a failure leaves any earlier
// file as it was and nothing else behind. A file replaced keeps its permissions.

#include <QByteArray>
#include <QString>

#include <functional>

// What a symbolic link standing at the name given means.
enum class ExportLinkRule {
    // The file it points to is replaced, and the link stays: the user chose the name in
    // a save dialog and the link is theirs.
    Follow,
    // Refused: an unattended run writing to a name that someone else may have placed a
    // link at (a shared temporary folder) must not replace a file elsewhere.
    Refuse,
};

// Writes the file's content into the temporary file whose path it is given (which
// exists, empty); returns an empty text when it succeeded, otherwise the reason.
using ExportFileWriter = std::function<QString(const QString &sTemporaryPath)>;

// On failure *psError (when given) reads "Cannot save "<name>": <reason>".
bool SaveExportFile(const QString &sFileName, const ExportFileWriter &write, QString *psError = nullptr,
                    ExportLinkRule rule = ExportLinkRule::Follow);
bool SaveExportFile(const QByteArray &bytes, const QString &sFileName, QString *psError = nullptr,
                    ExportLinkRule rule = ExportLinkRule::Follow);
