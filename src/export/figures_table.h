#pragma once
// A panel's figures as the file writers and the clipboard take them: the texts as they
// stand on screen and, for each figure, the exact value the figures hold, so that the
// screen and a saved file never differ. QtCore only.

#include "export/export_table.h"

class TcvFigures;

// A grid: the column headings, then every row with each cell's text and the value it
// holds (kind and decimals from the pattern it was written with); the totals row is
// marked as such.
// A chart: its figures as its own table shows them: the labels under the x title (a
// pie: its slices as they came, small ones not combined), then a column per series (a
// pie: one, under its y title when it has one), each value read back into an exact
// amount and written in the table's pattern.
// A message (a notice, or a stand-in for a report that could not be read): its lines
// under "Message"; a message without a title is titled "Notice".
ExportTable TableOfFigures(const TcvFigures &figures);
