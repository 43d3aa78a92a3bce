#pragma once
// The command line that writes the dashboard to a file without a window:
//   tallymere-dashboard --export FILE [--date yyyy-mm-dd] [--compare week|year] [--store CODE] [--demo]
// It signs the saved user in (or takes the demo data), fetches the page for the business
// day (today without --date) as the dashboard does, compared with the same day last week
// or last year with --compare (without it, with nothing, whatever the window is set to),
// one store's view alone with --store, and writes FILE in the format its extension names: .pdf, .csv, .xlsx or .png. On any failure it prints one line on
// standard error, leaves no FILE behind and ends with a non-zero exit code. A symbolic
// link at FILE is refused, and the settings file is never changed.

#include <QString>

// Whether the arguments ask for an export. The window system must then be chosen before
// the application object exists (UseWindowlessPlatform).
bool AsksForExport(int argc, const char *const *argv);
// Whether the export asked for writes figures only (.csv, .xlsx): it builds no widget,
// and a QCoreApplication serves. A picture or paper (.pdf, .png) needs a QApplication.
bool ExportWritesFiguresOnly(int argc, const char *const *argv);

// An export never shows a window: the platform that needs no display serves, whether a
// display is there or not, so that the same run gives the same file from a desktop
// session and from a scheduled job. The toolkit's own notes are dropped from then on:
// standard error carries the run's one line only.
void UseWindowlessPlatform();

struct TExportRequest
{
    QString file;
    QString date; // as given; empty for today
    bool demo = false;
    QString compare; // "week" or "year" as given; empty for no comparison
    QString store;   // the code of the one store to show; empty for every store
};

// Runs the export in the running application and returns the exit code. CSV and .xlsx
// are written from the figures the builders make, without a widget.
int RunExportCommand(const TExportRequest &request);
