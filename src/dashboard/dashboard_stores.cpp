// One store's view: the page's panels with only one store's figures, built again from the
// replies the page holds, without a request; the "Stores" chooser and the way back.

#include "dashboard/dashboard_page.h"
#include "dashboard/dashboard_panel.h"
#include "dashboard/page_figures.h"
#include "dashboard/store_view.h"
#include "panels/report_message.h"
#include "panels/report_panels.h"
#include "service/data_services.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The Stores chooser: as wide as the store chosen needs, its name whole, cut in the middle
// only where the bar has no room for it ("Riverside…Terrace 27" still tells the 27th from
// the 28th).
class TdcStoreChooser final : public QComboBox
{
public:
    using QComboBox::QComboBox;

    QSize sizeHint() const override { return WidthFor(currentText()); }
    QSize minimumSizeHint() const override { return WidthFor(currentText().left(8)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, text.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

private:
    QSize WidthFor(const QString &sText) const
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QSize text(fontMetrics().horizontalAdvance(sText) + 4, fontMetrics().height());
        return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).expandedTo(QSize(0, QComboBox::sizeHint().height()));
    }
};

} // namespace

void TformDashboard::BuildStoreChooser()
{
    auto *bar = static_cast<QBoxLayout *>(ToolBarDashboard->layout());
    btnAllStores = NewBarTextButton(u"btnAllStores"_s, QCoreApplication::translate("TformDashboard", "All stores"));
    // The way back looks like one without a hover, which a tablet does not have.
    btnAllStores->setAutoRaise(false);
    btnAllStores->setArrowType(Qt::LeftArrow);
    btnAllStores->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnAllStores->hide();
    connect(btnAllStores, &QToolButton::clicked, this, [this] { ShowAllStores(); });
    bar->addWidget(btnAllStores);

    cbStores = new TdcStoreChooser(ToolBarDashboard);
    cbStores->setObjectName(u"cbStores"_s);
    cbStores->setAccessibleName(QCoreApplication::translate("TformDashboard", "Stores"));
    cbStores->setMaxVisibleItems(20);
    // The list that drops down shows every name whole, however narrow the chooser.
    cbStores->view()->setTextElideMode(Qt::ElideNone);
    connect(cbStores, &QComboBox::currentIndexChanged, cbStores, [this] { cbStores->updateGeometry(); });
    cbStores->addItem(QCoreApplication::translate("TformDashboard", "All stores"), QString());
    connect(cbStores, &QComboBox::activated, this, [this](int index) {
        const QString code = cbStores->itemData(index).toString();
        code.isEmpty() ? ShowAllStores() : ShowStore(code);
    });
    bar->addWidget(cbStores);
    bar->addSpacing(4);

    // Esc and the Back key leave the store's view, wherever the focus is on the dashboard;
    // enabled only while it shows, so that they reach everything else otherwise.
    actAllStores = new QAction(this);
    actAllStores->setObjectName(u"actAllStores"_s);
    actAllStores->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Back)});
    actAllStores->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actAllStores->setEnabled(false);
    connect(actAllStores, &QAction::triggered, this, [this] { ShowAllStores(); });
    ToolBarDashboard->addAction(actAllStores);
    ToolBarDashboard->installEventFilter(this);
}

void TformDashboard::FitStoreChooser()
{
    FitToolBar();
}

void TformDashboard::FillStoreChooser()
{
    const QSignalBlocker blocker(cbStores);
    cbStores->clear();
    cbStores->addItem(QCoreApplication::translate("TformDashboard", "All stores"), QString());
    MemTable stores = tblStores; // shares the rows; walks its own record
    const bool hasCode = stores.fieldIndex(u"Code"_s) >= 0;
    // A code listed twice is offered once; searching the items for it grew with the
    // square of the stores.
    QSet<QString> listed;
    for (stores.first(); hasCode && !stores.eof(); stores.next()) {
        const QString code = stores.text(u"Code"_s);
        if (!code.isEmpty() && !listed.contains(code)) {
            listed.insert(code);
            cbStores->addItem(GetStoreName(code), code);
        }
    }
    cbStores->view()->setMinimumWidth(cbStores->view()->sizeHintForColumn(0) + 24);
    ShowStoreChoice();
}

void TformDashboard::ShowStoreChoice()
{
    const bool view = !FStoreCode.isEmpty();
    {
        const QSignalBlocker blocker(cbStores);
        cbStores->setCurrentIndex(std::max(0, cbStores->findData(FStoreCode)));
    }
    btnAllStores->setVisible(view);
    actAllStores->setEnabled(view);
    FitStoreChooser();
    ScrollBox->setAccessibleName(view ? QCoreApplication::translate("TformDashboard", "Dashboard: %1").arg(FStoreName) : QCoreApplication::translate("TformDashboard", "Dashboard"));
    Q_EMIT pageTitleChanged(PageTitle());
}

QString TformDashboard::PageTitle() const
{
    const QString company = TdcDataServices::DataService().CompanyName();
    return FStoreCode.isEmpty() ? company : StoreViewTitle(FStoreName, company);
}

void TformDashboard::ShowStore(const QString &sCode)
{
    if (sCode.isEmpty()) {
        ShowAllStores();
        return;
    }
    if (sCode == FStoreCode && FPage->ViewShowing())
        return;
    if (!FPage->ViewShowing()) {
        FPageScroll = ScrollArea()->verticalScrollBar()->value();
        // The page's own panels hide; hand the focus to the page, not to a hidden panel.
        if (QWidget *focus = layoutDetail->focusWidget(); focus && layoutDetail->isAncestorOf(focus))
            ScrollBox->setFocus(Qt::OtherFocusReason);
    }
    FStoreCode = sCode;
    FStoreLine.clear();
    FStoreListed = tblStores.recordCount() > 0 && tblStores.locate(u"Code"_s, sCode);
    FStoreName = FStoreListed ? GetStoreName(sCode) : sCode;
    // Only a list fetched now says the store is not there. Before it came (a store chosen
    // at start), or while a kept one shows that may predate the store, it decides later.
    if (!FStoreListed && FStoresFetched && tblStores.recordCount() > 0) {
        StoreNotInList();
        return;
    }
    FPage->BeginView();
    PlaceStoreNotice();
    for (const TdcShownPanel &shown : FShown)
        PlaceStorePanel(shown);
    ScrollArea()->verticalScrollBar()->setValue(0);
    ShowStoreChoice();
}

void TformDashboard::ShowAllStores()
{
    if (FStoreCode.isEmpty() && !FPage->ViewShowing())
        return;
    FStoreCode.clear();
    FStoreName.clear();
    FStoreListed = false;
    EndStoreView();
    ShowStoreChoice();
}

void TformDashboard::EndStoreView()
{
    if (!FPage->ViewShowing())
        return;
    FPage->EndView();
    // Where the page was left; the page has its old size again, so the bar's range holds it.
    ScrollArea()->verticalScrollBar()->setValue(FPageScroll);
}

void TformDashboard::StoreNotInList()
{
    FStoreLine = FStoreListed
                     ? QCoreApplication::translate("TformDashboard", "%1 is no longer in the store list: the page shows all stores.").arg(FStoreName)
                     : QCoreApplication::translate("TformDashboard", "There is no store with the code \"%1\": the page shows all stores.").arg(FStoreCode);
    ShowAllStores();
    PlaceStoreLine();
}

void TformDashboard::PlaceStoreLine()
{
    auto figures = std::make_unique<TcvMessageFigures>();
    figures->AddLine(FStoreLine, TReportMessageStyle::rmsNone);
    auto panel = std::make_unique<TcvReportMessage>(layoutDetail, FScaleFactor, std::move(figures));
    panel->MainLayout()->setAccessibleName(QCoreApplication::translate("TformDashboard", "Store"));
    FPage->PlaceFirst(std::move(panel));
}

void TformDashboard::PlaceStoreNotice()
{
    FLastShownInView = false;
    if (!FPage->ViewShowing())
        return;
    if (auto panel = NewLateStoresPanel(StoreLateStores(FLateStores, FStoreCode)))
        FPage->PlaceViewPanel(std::move(panel));
}

void TformDashboard::PlaceStorePanel(const TdcShownPanel &shown)
{
    FLastShownInView = false;
    if (!FPage->ViewShowing())
        return;
    std::unique_ptr<TcvReportBase> panel;
    if (!shown.data) {
        // A report that cannot be read is the page's problem, in every store's view too.
        panel = NewUnreadablePanel(shown.title, shown.reason);
    } else {
        const std::optional<TdcReportData> data = StoreReport(*shown.data, FStoreCode);
        if (!data)
            return; // the panel does not cover the store
        // One store's share of its own sales is the whole circle: it says nothing.
        if (data->ReportName().startsWith(u"Sales Chart - "_s))
            return;
        std::optional<TdcRefreshComparison> comparison;
        if (shown.comparison)
            comparison = StoreComparison(*shown.comparison, FStoreCode);
        const TdcBuildContext context = BuildContext();
        try {
            if (auto figures = BuildPageFigures(*data, comparison ? &*comparison : nullptr, context))
                panel = NewReportPanel(std::move(figures), layoutDetail, FScaleFactor);
        } catch (const std::exception &error) {
            panel = NewUnreadablePanel(data->ReportName(), QString::fromUtf8(error.what()));
        }
        if (!panel)
            return;
    }
    if (!shown.olderNote.isEmpty()) {
        panel->SetTitle(panel->Title() + shown.olderNote);
        panel->TitleLabel()->setToolTip(shown.olderTip);
    }
    FPage->PlaceViewPanel(std::move(panel));
    FLastShownInView = true;
}
