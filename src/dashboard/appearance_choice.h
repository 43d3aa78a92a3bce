#pragma once

class QComboBox;
class QWidget;

// Adds the "Appearance" choice (Auto, Light, Dark) at the foot of a settings pop-up and
// grows the pop-up and its body by a row. A choice takes effect at once; the pop-up's
// owner stores it with the other settings.
QComboBox *AddAppearanceChoice(QWidget *popup, QWidget *body);

// Adds the "Language" choice (System, English, Deutsch, Español, Français) below the
// others. A choice is stored at once and closes the pop-up: the window builds its screen
// again in the new language, this pop-up with it.
QComboBox *AddLanguageChoice(QWidget *popup, QWidget *body);
