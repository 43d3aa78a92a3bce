// The yardstick of the start benchmark: a minimal Qt Widgets program that opens one
// window of the client's size with a table of the demo page's first grid (21 rows of 7
// columns of figures, a header row), and nothing else.

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QTableWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *table = new QTableWidget(21, 7, &window);
    table->setObjectName(QStringLiteral("table"));
    for (int c = 0; c < 7; ++c)
        table->setHorizontalHeaderItem(c, new QTableWidgetItem(QStringLiteral("Store %1").arg(c)));
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 7; ++c)
            table->setItem(r, c, new QTableWidgetItem(QString::number((r + 1) * 137.25 + c, 'f', 2)));
    window.setCentralWidget(table);
    window.resize(790, 590);
    window.show();
    return QApplication::exec();
}
