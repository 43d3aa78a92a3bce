#pragma once

#include <QString>

// Texts from the server or from other users can be of any length; nothing real is longer
// than this, and a label or box laid out over megabytes freezes the window.
inline constexpr qsizetype kDisplayTextLimit = 500;

// The text cut to `limit` characters, marked with an ellipsis when cut; a surrogate pair
// is never split.
inline QString ShortenedText(const QString &text, qsizetype limit = kDisplayTextLimit)
{
    if (text.size() <= limit)
        return text;
    qsizetype keep = limit - 1;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}
