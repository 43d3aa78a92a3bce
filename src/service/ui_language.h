#pragma once

#include <QString>

enum class TLanguage;

// The client's texts come from catalogues built into it (":/i18n/tallymere_xx.qm"), Qt's
// own (standard buttons, file and print dialogs) from Qt's translations folder. Numbers,
// dates and money keep the regional formats fixed at start: the language changes words
// only.

// Installs the catalogues of a language in place of those installed before; System
// takes the desktop's languages (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG) in order and
// English where none of them is spoken here. English installs its plural forms only.
// Every window is told by a LanguageChange event. Returns the code of the language
// installed ("en", "de", ...).
QString ApplyLanguage(TLanguage language);

// The code ApplyLanguage installed last; empty before the first call.
QString AppliedLanguage();
