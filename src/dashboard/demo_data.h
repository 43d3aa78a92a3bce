#pragma once

#include <QString>

// Writes every demo data file that is missing from `folder` (creating the folder) from
// the copy built into the program: "StoreList.tb" and the report pairs
// "ReportPanel<i>.rd" / "ReportPanel<i>Data.rd". A file that is present is left alone,
// even when damaged: reading it then fails with a message naming it. Throws
// std::runtime_error naming the folder or file that cannot be written.
void EnsureDemoData(const QString &folder);

// The number of demo panels whose files are built in (ReportPanel0 up to this less one).
int DemoPanelCount();

// The demo files of panel `index` for the day `daysBefore` days before the demo day (the
// name LoadFromFile takes): a week (7) and a year (364) before are built in. Empty for
// any other day, or when the files are not in the folder.
QString DemoComparisonPath(const QString &folder, int index, int daysBefore);
