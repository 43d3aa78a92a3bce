#pragma once
// The text format of a user's dashboard panels, shared by the dashboard (which reads the
// list) and the administration's panel editor (which writes and reads definitions).
// Core only.

#include <QString>
#include <QStringList>

// The fifteen panel type names, in the order the dashboard tries them when it picks a
// builder. Compared exactly: case and blanks count.
const QStringList &PanelTypeNames();

// The fourteen names the panel editor offers, in its order. "Sales Detail - Yesterday"
// is understood by the dashboard but never offered.
const QStringList &EditorPanelTypeNames();

// One definition line: the type, two blanks, "(", the codes joined by "," with no blank,
// ")". No codes give an empty text, which the editor never stores. A "Product Sales by
// Category" panel covers exactly one store: the first code. The type is taken as given;
// the editor only offers its own names.
QString PanelDefinitionText(const QString &sPanelType, const QStringList &storeCodes);

struct TPanelDefinition
{
    int panelTypeIndex = 0; // into EditorPanelTypeNames()
    QStringList storeCodes;
    // The type as the line writes it, without surrounding blanks; empty when the line has
    // no "(" or begins with it. panelTypeOffered: it is the editor's name at panelTypeIndex
    // (ignoring case); otherwise panelTypeIndex is 0 for want of a match.
    QString panelTypeText;
    bool panelTypeOffered = false;
    QString PanelType() const { return EditorPanelTypeNames().at(panelTypeIndex); }
};

// Reads a line back the way the editor opens it: the type is the text before the first
// "(" without surrounding blanks, matched against the editor's names ignoring case (no
// match, no "(" or a "(" in front gives the first name). The codes run from after the
// "(" to the end of the line, less its last character when the line holds a ")"
// anywhere; they are split at ",", the first empty entry ends them, and codes missing
// from `companyStoreCodes` are dropped.
TPanelDefinition ReadPanelDefinition(const QString &sLine, const QStringList &companyStoreCodes);
// The same reading, keeping every code whether the company has such a store or not.
TPanelDefinition ReadPanelDefinition(const QString &sLine);

// A "Panels" text as lines: breaks are CR LF, a lone CR or a lone LF; a break at the very
// end adds no empty line; an empty text gives no line. Blank lines inside stay: each is
// a panel.
QStringList SplitPanelsText(const QString &sText);

// Lines as a "Panels" text: every line followed by CR LF, the last one too.
QString JoinPanelsText(const QStringList &lines);
