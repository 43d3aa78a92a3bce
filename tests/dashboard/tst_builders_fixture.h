#pragma once
// A compact fixture language for the builder tests: a report is its name, its store
// order as "A,B,C", its field names and its records as rows of texts.

#include "dashboard/report_builders.h"
#include "dashboard/report_data.h"
#include "panels/model/chart_figures.h"
#include "panels/model/grid_figures.h"

#include <QHash>
#include <QStringList>

#include <memory>

// A text that stands for a JSON null in a fixture row.
inline const QString kNull = QStringLiteral("<null>");

inline TdcReportData MakeReport(const QString &sName, const QString &sOrder, const QStringList &fields,
                                const QList<QStringList> &rows)
{
    TdcReportData data;
    data.SetReportName(sName);
    data.StoreOrder() = sOrder.split(u',', Qt::SkipEmptyParts);
    if (!rows.isEmpty())
        for (const QString &field : fields)
            data.Table().addField(field, FieldType::String);
    for (const QStringList &row : rows) {
        data.Table().append();
        for (qsizetype i = 0; i < row.size(); ++i)
            if (row[i] != kNull)
                data.Table().setValue(fields[i], row[i]);
    }
    data.Table().first();
    return data;
}

// Store codes A, B, C ... are named as a company would; an unknown code is "DELETED".
inline QString FixtureStoreName(const QString &sCode)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("A"), QStringLiteral("Downtown")}, {QStringLiteral("B"), QStringLiteral("Airport")},
        {QStringLiteral("C"), QStringLiteral("Harbour")},  {QStringLiteral("E"), QString()}};
    const auto it = names.find(sCode);
    if (it == names.end())
        return QStringLiteral("DELETED");
    return it->isEmpty() ? sCode : *it; // an empty short name shows the code
}

inline TdcBuildContext MakeContext()
{
    return TdcBuildContext{&FixtureStoreName};
}

inline std::unique_ptr<TcvFigures> Build(const TdcReportData &data, const TdcBuildContext &context = MakeContext())
{
    const TdcReportBuilder builder = FindReportBuilder(data.ReportName());
    return builder ? builder(data, context) : nullptr;
}

// The figures when they are of kind T (TcvGridFigures, TcvChartFigures); nullptr otherwise.
template <typename T>
std::unique_ptr<T> BuildAs(const TdcReportData &data)
{
    auto figures = Build(data);
    const bool match = figures && dynamic_cast<T *>(figures.get());
    return match ? std::unique_ptr<T>(static_cast<T *>(figures.release())) : nullptr;
}

// Every row of a grid as its cell texts, header first.
inline QList<QStringList> GridTexts(const TcvGridFigures &grid)
{
    QList<QStringList> rows;
    for (int r = 0; r < grid.RowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            const TcvFigureCell *cell = grid.Cell(c, r);
            texts << (cell ? cell->Text() : QStringLiteral("?"));
        }
        rows << texts;
    }
    return rows;
}

inline QStringList S(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

inline QList<QStringList> Rows(std::initializer_list<std::initializer_list<const char *>> rows)
{
    QList<QStringList> list;
    for (const auto &r : rows) {
        QStringList texts;
        for (const char *t : r)
            texts << QString::fromUtf8(t);
        list << texts;
    }
    return list;
}
