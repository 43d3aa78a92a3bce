#pragma once

// The text of a PDF file as a PDF reader finds it, through poppler's pdftotext (Debian
// package poppler-utils): what a user could select and search. Pages are separated by a
// form feed.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <optional>

namespace PdfTest {

inline bool HaveReader()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Empty when the file cannot be read as a PDF.
inline std::optional<QString> PdfText(const QString &file)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace PdfTest

// Skips the test, saying why, when no PDF reader is installed.
#define TDC_REQUIRE_PDF_READER()                                                                                  \
    do {                                                                                                        \
        if (!PdfTest::HaveReader())                                                                             \
            QSKIP("pdftotext is missing: install poppler-utils (scripts/deps.sh) to check the PDF's text");    \
    } while (false)
