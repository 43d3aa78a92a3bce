#include "dashboard/dashboard_panel.h"

#include "dashboard/demo_data.h"
#include "dashboard/late_stores.h"
#include "dashboard/ordered_fetch.h"
#include "dashboard/refresh_icon.h"
#include "dashboard/report_builders.h"
#include "dashboard/report_data.h"
#include "panels/panel_controls.h"
#include "panels/report_grid.h"
#include "panels/report_message.h"
#include "platform/dialogs.h"
#include "platform/json.h"
#include "platform/rest_client.h"
#include "service/data_services.h"
#include "service/display_text.h"
#include "service/server_api.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QPointer<TformDashboard> gDashboard;

// Panels place themselves this far in from the page's left edge.
constexpr float kPanelLeft = 10;
constexpr float kPagePadding = 3;
constexpr float kPageFoot = 21;
constexpr float kPanelGap = 1;
constexpr float kSmallestScale = 0.75f;
constexpr float kLargestScale = 2.0f;
constexpr float kScaleStep = 0.25f;

// A pop-up window that says when it closes, whichever way it closes.
class TdcPopup : public QFrame
{
public:
    explicit TdcPopup(QWidget *parent)
        : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
    {
    }
    std::function<void()> onClosed;

protected:
    void hideEvent(QHideEvent *event) override
    {
        QFrame::hideEvent(event);
        if (onClosed)
            onClosed();
    }
};

// The scale pop-up's body: an antique white box with rounded corners and a callout at
// the top pointing at the button that opened it.
class TdcCalloutRectangle : public QWidget
{
public:
    explicit TdcCalloutRectangle(QWidget *parent)
        : QWidget(parent)
    {
    }

    static constexpr qreal kCalloutWidth = 23;
    static constexpr qreal kCalloutLength = 11;
    static constexpr qreal kCalloutOffset = 100;

protected:
    QPainterPath Outline() const
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, kCalloutLength, width(), height() - kCalloutLength), 10, 10);
        QPainterPath callout;
        callout.moveTo(kCalloutOffset, kCalloutLength + 0.5);
        callout.lineTo(kCalloutOffset + kCalloutWidth / 2, 0);
        callout.lineTo(kCalloutOffset + kCalloutWidth, kCalloutLength + 0.5);
        callout.closeSubpath();
        return path.united(callout);
    }
    void resizeEvent(QResizeEvent *) override
    {
        // Shapes the pop-up window itself: translucent windows need a compositor.
        window()->setMask(QRegion(Outline().toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = Outline();
        painter.fillPath(path, QColor(0xFA, 0xEB, 0xD7));
        painter.setPen(QColor(0xC9, 0xBC, 0xA8));
        painter.drawPath(path);
    }
};

// The translucent "Loading..." box in the middle of the visible part of the page.
class TdcLoadingOverlay : public QWidget
{
public:
    explicit TdcLoadingOverlay(QWidget *parent)
        : QWidget(parent)
    {
        // The page under it keeps scrolling.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        Rectangle1 = new QWidget(this);
        Rectangle1->setObjectName(u"Rectangle1"_s);
        Rectangle1->resize(165, 61);
        Rectangle1->setAttribute(Qt::WA_TransparentForMouseEvents);
        Label1 = new QLabel(u"Loading..."_s, this);
        Label1->setObjectName(u"Label1"_s);
        Label1->setTextFormat(Qt::PlainText);
        Label1->setWordWrap(false);
        QFont font = Label1->font();
        font.setBold(true);
        font.setPointSizeF(tdc::panels::PointSize(16, Label1));
        Label1->setFont(font);
        Label1->setStyleSheet(u"color: white;"_s);
        Label1->adjustSize();
    }

    QWidget *Rectangle1;
    QLabel *Label1;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        Rectangle1->move((width() - Rectangle1->width()) / 2, (height() - Rectangle1->height()) / 2);
        Label1->move((width() - Label1->width()) / 2, (height() - Label1->height()) / 2);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(Rectangle1->geometry()), 10, 10);
        painter.fillPath(path, QColor(0, 0, 0, 128));
    }
};

QAction *NewAction(QObject *list, const QString &name, const QString &text)
{
    auto *action = new QAction(text, list);
    action->setObjectName(name);
    return action;
}

QToolButton *NewSpeedButton(QWidget *parent, const QString &name, QSize size, QAction *action)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(size);
    button->setAutoRaise(true);
    button->setDefaultAction(action);
    return button;
}

QString ErrorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The error of a refresh is shown once, after the refresh has ended, from the event loop:
// the box runs a loop of its own, and the dashboard may be gone by the time it closes.
void ShowRefreshError(const QString &sText)
{
    QTimer::singleShot(0, qApp, [sText] { Dialogs::ShowError(sText); });
}

} // namespace

template <typename Step>
auto TformDashboard::Guarded(Step step)
{
    QObject *run = FRun;
    return [this, run, step = std::move(step)](auto &&...args) {
        if (!run || run != FRun)
            return;
        try {
            step(std::forward<decltype(args)>(args)...);
        } catch (const std::exception &error) {
            FinishRefresh(ErrorText(error));
        } catch (...) {
            FinishRefresh(u"An unexpected error occurred."_s);
        }
    };
}

TformDashboard::TformDashboard(QObject *AOwner)
    : QObject(AOwner)
{
    setObjectName(u"formDashboard"_s);

    auto *ActionListDashboard = new QObject(this);
    ActionListDashboard->setObjectName(u"ActionListDashboard"_s);
    actRefresh = NewAction(ActionListDashboard, u"actRefresh"_s, u"Refresh"_s);
    actChangeDate = NewAction(ActionListDashboard, u"actChangeDate"_s, u"Date"_s);
    actScaleText = NewAction(ActionListDashboard, u"actScaleText"_s, u"aA"_s);
    actSmaller = NewAction(ActionListDashboard, u"actSmaller"_s, u"A"_s);
    actLarger = NewAction(ActionListDashboard, u"actLarger"_s, u"A"_s);
    connect(actRefresh, &QAction::triggered, this, &TformDashboard::actRefreshExecute);
    connect(actChangeDate, &QAction::triggered, this, &TformDashboard::actChangeDateExecute);
    connect(actScaleText, &QAction::triggered, this, &TformDashboard::actScaleTextExecute);
    connect(actSmaller, &QAction::triggered, this, &TformDashboard::actSmallerExecute);
    connect(actLarger, &QAction::triggered, this, &TformDashboard::actLargerExecute);

    TimerRefresh = new QTimer(this);
    TimerRefresh->setObjectName(u"TimerRefresh"_s);
    TimerRefresh->setSingleShot(true);
    TimerRefresh->setInterval(1);
    connect(TimerRefresh, &QTimer::timeout, this, &TformDashboard::TimerRefreshTimer);

    BuildToolBar();

    auto *scrollArea = new QScrollArea;
    ScrollBox = scrollArea;
    scrollArea->setObjectName(u"ScrollBox"_s);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(false);
    scrollArea->setBackgroundRole(QPalette::Base);
    layoutDetail = new QWidget;
    layoutDetail->setObjectName(u"layoutDetail"_s);
    layoutDetail->setGeometry(0, 0, 10, 10);
    scrollArea->setWidget(layoutDetail);
    layoutLoading = new TdcLoadingOverlay(scrollArea->viewport());
    layoutLoading->setObjectName(u"layoutLoading"_s);
    FViewport = scrollArea->viewport();
    FViewport->installEventFilter(this);

    BuildScalePopup();
    BuildDatePicker();
    FormCreate();
}

TformDashboard::~TformDashboard()
{
    if (auto *popup = static_cast<TdcPopup *>(PopupScale))
        popup->onClosed = nullptr;
    if (auto *picker = static_cast<TdcPopup *>(DatePicker))
        picker->onClosed = nullptr;
    // FRun and with it every pending callback goes with this object (its child); panels
    // go before the page they stand on.
    delete FRun;
    FRun = nullptr;
    while (!FReportPanels.empty())
        FReportPanels.pop_back();
    delete ScrollBox.data();
    delete ToolBarDashboard.data();
}

void TformDashboard::BuildToolBar()
{
    ToolBarDashboard = new QWidget;
    ToolBarDashboard->setObjectName(u"ToolBarDashboard"_s);
    ToolBarDashboard->setFixedHeight(35);
    ToolBarDashboard->setAttribute(Qt::WA_StyledBackground);
    ToolBarDashboard->setStyleSheet(u"#ToolBarDashboard { background: #f4f5f6; border-bottom: 1px solid #c9cdd1; }"_s);
    auto *bar = new QHBoxLayout(ToolBarDashboard);
    bar->setContentsMargins(3, 0, 0, 0);
    bar->setSpacing(0);

    btnChangeDate = new QPushButton(ToolBarDashboard);
    btnChangeDate->setObjectName(u"btnChangeDate"_s);
    btnChangeDate->setFixedSize(237, 35);
    btnChangeDate->setFlat(true);
    btnChangeDate->setStyleSheet(u"QPushButton { text-align: left; padding-left: 6px; border: none; }"
                                 u"QPushButton:hover { background: #e6e8ea; }"_s);
    connect(btnChangeDate, &QPushButton::clicked, actChangeDate, &QAction::trigger);
    connect(actChangeDate, &QAction::changed, btnChangeDate, [this] {
        btnChangeDate->setText(actChangeDate->text());
        btnChangeDate->setEnabled(actChangeDate->isEnabled());
    });
    bar->addWidget(btnChangeDate);
    bar->addStretch(1);

    btnScaleText = NewSpeedButton(ToolBarDashboard, u"btnScaleText"_s, {60, 35}, actScaleText);
    QFont scaleFont = btnScaleText->font();
    scaleFont.setPointSizeF(tdc::panels::PointSize(16, btnScaleText));
    btnScaleText->setFont(scaleFont);
    bar->addWidget(btnScaleText);

    btnRefresh = NewSpeedButton(ToolBarDashboard, u"btnRefresh"_s, {60, 35}, actRefresh);
    actRefresh->setIcon(RefreshIcon());
    btnRefresh->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnRefresh->setIconSize({22, 22});
    btnRefresh->setToolTip(u"Refresh"_s);
    bar->addWidget(btnRefresh);

    // Outside the bar's layout: it stands over the date button while the picker is open.
    edReportDate = new QDateEdit(ToolBarDashboard);
    edReportDate->setObjectName(u"edReportDate"_s);
    edReportDate->setGeometry(5, 7, 214, 22);
    edReportDate->setDisplayFormat(u"MMM d, yyyy"_s);
    edReportDate->setCalendarPopup(false);
    edReportDate->hide();
}

void TformDashboard::BuildScalePopup()
{
    auto *popup = new TdcPopup(ToolBarDashboard);
    PopupScale = popup;
    PopupScale->setObjectName(u"PopupScale"_s);
    PopupScale->resize(173, 63);
    auto *callout = new TdcCalloutRectangle(PopupScale);
    callout->setObjectName(u"CalloutRectangle1"_s);
    callout->setGeometry(0, 0, 173, 63);
    btnSmaller = NewSpeedButton(callout, u"btnSmaller"_s, {84, 50}, actSmaller);
    btnSmaller->move(0, 13);
    btnLarger = NewSpeedButton(callout, u"btnLarger"_s, {173 - 84, 63 - 13 - 3}, actLarger);
    btnLarger->move(84, 13);
    const auto setFont = [](QToolButton *button, float size) {
        QFont font(u"Segoe UI Semibold"_s);
        font.setBold(true);
        font.setPointSizeF(tdc::panels::PointSize(size, button));
        button->setFont(font);
    };
    setFont(btnSmaller, 11);
    setFont(btnLarger, 24);
    popup->onClosed = [this] { PopupScaleClosePopup(); };
}

void TformDashboard::BuildDatePicker()
{
    auto *picker = new TdcPopup(ToolBarDashboard);
    DatePicker = picker;
    DatePicker->setObjectName(u"DatePicker"_s);
    picker->setFrameShape(QFrame::StyledPanel);
    auto *box = new QVBoxLayout(DatePicker);
    box->setContentsMargins(1, 1, 1, 1);
    auto *calendar = new QCalendarWidget(DatePicker);
    calendar->setObjectName(u"calReportDate"_s);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    box->addWidget(calendar);
    // A day chosen closes the picker; Escape or a tap outside close it too. Every closing
    // refreshes.
    connect(calendar, &QCalendarWidget::clicked, DatePicker, [this](QDate date) {
        edReportDate->setDate(date);
        DatePicker->hide();
    });
    connect(calendar, &QCalendarWidget::activated, DatePicker, [this](QDate date) {
        edReportDate->setDate(date);
        DatePicker->hide();
    });
    picker->onClosed = [this] { edReportDateClosePicker(); };
}

void TformDashboard::FormCreate()
{
    PopupScale->hide();
    layoutLoading->hide();
    actChangeDate->setText(QString());
    SetReportDate(QDate::currentDate());
    FScaleFactor = 1;
}

QScrollArea *TformDashboard::ScrollArea() const
{
    return static_cast<QScrollArea *>(ScrollBox.data());
}

bool TformDashboard::eventFilter(QObject *watched, QEvent *event)
{
    // Also called while the scroll box is being destroyed: look at nothing but the event.
    if (event->type() == QEvent::Resize && watched == FViewport)
        layoutLoading->setGeometry(static_cast<QWidget *>(watched)->rect());
    return QObject::eventFilter(watched, event);
}

void TformDashboard::PlaceIn(QWidget *aLayout)
{
    for (QWidget *control : {ToolBarDashboard.data(), ScrollBox.data()}) {
        control->setParent(aLayout);
        if (auto *box = qobject_cast<QBoxLayout *>(aLayout->layout()))
            box->addWidget(control, control == ScrollBox ? 1 : 0);
    }
    SetScaleFactor(TdcDataServices::DataService().ScaleFactor());
}

void TformDashboard::SetReportDate(const QDate &aDate)
{
    edReportDate->setDate(aDate);
    // Regional month and day names: the short month, the day, the year, the full day.
    actChangeDate->setText(QLocale().toString(aDate, u"MMM d, yyyy - dddd"_s));
}

QDate TformDashboard::GetReportDate() const
{
    return edReportDate->date();
}

void TformDashboard::SetScaleFactor(float Value)
{
    FScaleFactor = Value;
    FPageWidth = 0;
    FPageHeight = 0;
    float top = 0;
    for (const auto &panel : FReportPanels) {
        auto *grid = dynamic_cast<TcvReportGrid *>(panel.get());
        if (grid)
            grid->ClearImage();
        panel->SetScaleFactor(FScaleFactor);
        panel->SetTop(top);
        FPageWidth = std::max(FPageWidth, panel->Width());
        FPageHeight += panel->Height();
        panel->ReplaceWithImage();
        top += panel->Height() + kPanelGap;
    }
    UpdatePageSize();
}

void TformDashboard::UpdatePageSize()
{
    if (FReportPanels.empty() && FPageWidth == 0 && FPageHeight == 0) {
        layoutDetail->setGeometry(0, 0, 10, 10);
        return;
    }
    // Panels stand kPanelLeft in from the page's edge and kPanelGap apart, and a panel may
    // paint a little below its height: a page only FPageWidth wide and FPageHeight + 21
    // high would clip the widest panel's right edge and, past 21 panels, the last one's
    // foot. The page therefore reaches past every panel's painted area.
    const float gaps = FReportPanels.empty() ? 0 : kPanelGap * float(FReportPanels.size() - 1);
    float width = kPanelLeft + FPageWidth + kPagePadding;
    float height = FPageHeight + gaps + kPageFoot;
    for (const auto &panel : FReportPanels) {
        if (const QWidget *root = panel->MainLayout()) {
            width = std::max(width, float(root->geometry().right() + 1) + kPagePadding);
            height = std::max(height, float(root->geometry().bottom() + 1) + kPageFoot);
        }
    }
    layoutDetail->resize(int(std::ceil(width)), int(std::ceil(height)));
}

void TformDashboard::AddToPage(float aWidth, float aHeight)
{
    if (FPageWidth < aWidth)
        FPageWidth = aWidth;
    FPageHeight += aHeight;
    UpdatePageSize();
    FLastLayoutTop += aHeight + kPanelGap;
}

void TformDashboard::ClearReports()
{
    FPageWidth = 0;
    FPageHeight = 0;
    FLastLayoutTop = 0;
    while (!FReportPanels.empty())
        FReportPanels.pop_back();
    layoutDetail->setGeometry(0, 0, 10, 10);
}

// Actions -------------------------------------------------------------------------------

void TformDashboard::actRefreshExecute()
{
    TimerRefresh->start();
}

void TformDashboard::actChangeDateExecute()
{
    edReportDate->show();
    btnChangeDate->hide();
    if (auto *calendar = DatePicker->findChild<QCalendarWidget *>())
        calendar->setSelectedDate(edReportDate->date());
    DatePicker->adjustSize();
    DatePicker->move(edReportDate->mapToGlobal(QPoint(0, edReportDate->height() + 2)));
    DatePicker->show();
}

void TformDashboard::edReportDateClosePicker()
{
    SetReportDate(edReportDate->date());
    edReportDate->hide();
    btnChangeDate->show();
    TimerRefresh->start();
}

void TformDashboard::actScaleTextExecute()
{
    const QPoint below = btnScaleText->mapToGlobal(QPoint(-80, btnScaleText->height()));
    PopupScale->move(below);
    PopupScale->show();
}

void TformDashboard::actSmallerExecute()
{
    const float x = FScaleFactor - kScaleStep;
    if (!(x < kSmallestScale))
        SetScaleFactor(x);
}

void TformDashboard::actLargerExecute()
{
    const float x = FScaleFactor + kScaleStep;
    if (!(x > kLargestScale))
        SetScaleFactor(x);
}

void TformDashboard::PopupScaleClosePopup()
{
    TdcDataServices &dataService = TdcDataServices::DataService();
    dataService.SetScaleFactor(FScaleFactor);
    dataService.SaveLocalSettings();
}

void TformDashboard::StartRefresh()
{
    TimerRefresh->start();
}

void TformDashboard::TimerRefreshTimer()
{
    TimerRefresh->stop();
    if (FRefreshing) {
        // Never one refresh inside another: this one follows the running one.
        FRefreshAgain = true;
        return;
    }
    RefreshReports();
}

// The refresh ------------------------------------------------------------------------------

void TformDashboard::RefreshReports()
{
    FRefreshing = true;
    FRun = new QObject(this);
    FRun->setObjectName(u"RefreshRun"_s);
    layoutLoading->setGeometry(ScrollArea()->viewport()->rect());
    layoutLoading->show();
    layoutLoading->raise();
    ToolBarDashboard->setEnabled(false);
    try {
        ClearReports();
        TdcDataServices &dataService = TdcDataServices::DataService();
        if (dataService.DemoMode()) {
            RefreshFromDemoFiles();
            FinishRefresh();
            return;
        }
        // The panel list and the store list are fetched together but read in that order:
        // whatever the list says first (an error, or no panels) ends the refresh before the
        // store list counts.
        auto *lists = new TdcOrderedFetch(dataService.RESTClient(),
                                          {ServerApi::UserReportList(dataService.UserID()), ServerApi::StoreShortList()},
                                          std::min(2, FMaxInFlight), FRun);
        QObject *run = FRun;
        lists->start(
            [this, run](int index, const TdcOrderedFetch::Outcome &outcome) {
                return run == FRun && RunStep([&] {
                           if (!outcome.ok)
                               throw TransportError(outcome.error);
                           return index == 0 ? ReportListArrived(outcome.reply) : StoreListArrived(outcome.reply);
                       });
            },
            {});
    } catch (const std::exception &error) {
        FinishRefresh(ErrorText(error));
    }
}

bool TformDashboard::ReportListArrived(const RestReply &reply)
{
    if (LoadReportList(reply))
        return true;
    FinishRefresh();
    return false;
}

bool TformDashboard::StoreListArrived(const RestReply &reply)
{
    if (!LoadStoreList(reply)) {
        FinishRefresh();
        return false;
    }
    FLastLayoutTop = 0;
    ShowLateStores();
    FetchReports();
    return true;
}

template <typename Step>
bool TformDashboard::RunStep(Step step)
{
    try {
        return step();
    } catch (const std::exception &error) {
        FinishRefresh(ErrorText(error));
    } catch (...) {
        FinishRefresh(u"An unexpected error occurred."_s);
    }
    return false;
}

void TformDashboard::FetchReports()
{
    // The number of panels is taken once, now.
    const int n = int(FReportList.size());
    QList<RestRequest> requests;
    requests.reserve(n);
    for (int i = 0; i < n; ++i)
        requests.append(ServerApi::Reports(i, ReportDate()));
    auto *fetch = new TdcOrderedFetch(TdcDataServices::DataService().RESTClient(), std::move(requests), FMaxInFlight, FRun);
    QObject *run = FRun;
    fetch->start(
        [this, run](int index, const TdcOrderedFetch::Outcome &outcome) {
            return run == FRun && RunStep([&] {
                       if (!outcome.ok)
                           throw TransportError(outcome.error);
                       LoadReport(index, outcome.reply);
                       return true;
                   });
        },
        Guarded([this] { FinishRefresh(); }));
}

void TformDashboard::FinishRefresh(const QString &sError)
{
    if (!FRefreshing)
        return;
    FRefreshing = false;
    if (FRun) {
        // We may be inside one of its callbacks: it goes on the next turn, and nothing it
        // still holds runs meanwhile (every callback checks that its run is current).
        FRun->deleteLater();
        FRun = nullptr;
    }
    layoutLoading->hide();
    ToolBarDashboard->setEnabled(true);
    if (!sError.isEmpty())
        ShowRefreshError(sError);
    if (FRefreshAgain) {
        FRefreshAgain = false;
        TimerRefresh->start();
    }
}

void TformDashboard::RefreshFromDemoFiles()
{
    LoadDemoReportList();
    LoadDemoStoreList();
    FLastLayoutTop = 0;
    ShowLateStores();
    const int n = int(FReportList.size());
    for (int i = 0; i < n; ++i)
        LoadDemoReport(i);
}

bool TformDashboard::LoadReportList(const RestReply &reply)
{
    FReportList.clear();
    if (reply.statusCode != 200)
        return false;
    // Text that is not JSON is an unreadable reply and ends the refresh; JSON of another
    // shape gives an empty list.
    FReportList = PanelListFromReply(parseJson(reply.body));
    return !FReportList.isEmpty();
}

void TformDashboard::LoadDemoReportList()
{
    FReportList.clear();
    FDemoDataPath = TdcDataServices::DataService().DemoDataPath();
    FReportList << u"Hourly Sales"_s << u"Hourly Sales Line Graph"_s << u"Hourly Labor Costs"_s
                << u"Labor Costs Line Graph"_s << u"Hourly Order Count"_s << u"Sales Chart - Week to Date"_s
                << u"Hourly Sales Bar Chart"_s << u"Product Sales by Category"_s;
}

bool TformDashboard::LoadStoreList(const RestReply &reply)
{
    if (reply.statusCode != 200)
        return false;
    // Not JSON, or rows without "Code" and "Short Name": an unreadable reply.
    return StoreListFromReply(parseJson(reply.body), tblStores);
}

void TformDashboard::LoadDemoStoreList()
{
    EnsureDemoData(FDemoDataPath);
    tblStores.reset();
    tblStores.loadImageFile(QDir(FDemoDataPath).filePath(u"StoreList.tb"_s));
}

void TformDashboard::LoadReport(int nReport, const RestReply &reply)
{
    if (reply.statusCode != 200)
        return;
    JsonValue json;
    try {
        json = parseJson(reply.body);
    } catch (const JsonError &error) {
        // The panel list line names the panel the server failed to describe.
        const QString line = nReport < FReportList.size() ? FReportList[nReport] : QString();
        ShowUnreadableReport(line.section(u'(', 0, 0).trimmed(), ErrorText(error));
        return;
    }
    TdcReportData data;
    try {
        data.LoadFromReply(json);
    } catch (const JsonError &) {
        // JSON, but not a report: the panel is left out.
        return;
    }
    ShowReport(data);
}

void TformDashboard::LoadDemoReport(int nReport)
{
    TdcReportData data;
    data.LoadFromFile(QDir(FDemoDataPath).filePath(u"ReportPanel"_s + QString::number(nReport)));
    ShowReport(data);
}

void TformDashboard::ShowReport(const TdcReportData &aData)
{
    const TdcReportBuilder builder = FindReportBuilder(aData.ReportName());
    if (!builder)
        return;
    TdcBuildContext context;
    context.layout = layoutDetail;
    context.scaleFactor = FScaleFactor;
    context.storeName = [this](const QString &sCode) { return GetStoreName(sCode); };
    std::unique_ptr<TcvReportBase> panel;
    try {
        panel = builder(aData, context);
    } catch (const std::exception &error) {
        // One report's bad value costs that panel only; the rest of the page is built.
        ShowUnreadableReport(aData.ReportName(), ErrorText(error));
        return;
    }
    if (!panel)
        return;
    PlacePanel(std::move(panel));
}

void TformDashboard::ShowUnreadableReport(const QString &sTitle, const QString &sReason)
{
    auto panel = std::make_unique<TcvReportMessage>(layoutDetail, FScaleFactor);
    panel->SetTitle(ShortenedText(sTitle));
    panel->SetTitleShown(true);
    // One line, cut to the panel's width; the whole reason is in its tooltip.
    const QString reason = ShortenedText(sReason.simplified());
    panel->AddLine(reason, TReportMessageStyle::rmsRed);
    QLabel *line = panel->Lines().back();
    line->setWordWrap(false);
    line->setText(line->fontMetrics().elidedText(reason, Qt::ElideRight, int(panel->Width())));
    line->setToolTip(reason);
    PlacePanel(std::move(panel));
}

void TformDashboard::PlacePanel(std::unique_ptr<TcvReportBase> panel)
{
    panel->SetTop(FLastLayoutTop);
    panel->ReplaceWithImage();
    const float width = panel->Width();
    const float height = panel->Height();
    FReportPanels.push_back(std::move(panel));
    AddToPage(width, height);
}

void TformDashboard::ShowLateStores()
{
    if (TdcDataServices::DataService().DemoMode())
        return;
    auto panel = std::make_unique<TcvReportMessage>(layoutDetail, FScaleFactor);
    panel->SetTop(FLastLayoutTop);
    const bool hasLateMinutes = tblStores.fieldIndex(u"Late Minutes"_s) >= 0;
    const bool hasShortName = tblStores.fieldIndex(u"Short Name"_s) >= 0;
    const bool hasCode = tblStores.fieldIndex(u"Code"_s) >= 0;
    int lines = 0;
    if (hasLateMinutes) {
        for (tblStores.first(); !tblStores.eof(); tblStores.next()) {
            const std::optional<QString> duration = LateTimeText(tblStores.text(u"Late Minutes"_s));
            if (!duration)
                continue;
            const QString shortName = hasShortName ? tblStores.text(u"Short Name"_s) : QString();
            const QString code = hasCode ? tblStores.text(u"Code"_s) : QString();
            panel->AddLine(LateStoreLine(shortName, code, *duration), TReportMessageStyle::rmsRed);
            ++lines;
        }
    }
    if (lines > 0)
        PlacePanel(std::move(panel));
}

QString TformDashboard::GetStoreName(const QString &sCode)
{
    return StoreNameOf(tblStores, sCode);
}

// The one dashboard --------------------------------------------------------------------------

void ShowDashboard(QWidget *aLayout)
{
    const bool isNew = !gDashboard;
    if (isNew) {
        gDashboard = new TformDashboard(aLayout);
        gDashboard->PlaceIn(aLayout);
    }
    gDashboard->ScrollArea()->setVisible(true);
    gDashboard->ToolBar()->setVisible(true);
    const QString userName = TdcDataServices::DataService().UserName();
    if (isNew || gDashboard->LastUserName() != userName)
        RefreshDashboard();
    gDashboard->SetLastUserName(userName);
}

void ReleaseDashboard()
{
    delete gDashboard.data();
}

bool DashboardShowing()
{
    return gDashboard && gDashboard->ScrollArea() && !gDashboard->ScrollArea()->isHidden();
}

void RefreshDashboard()
{
    if (gDashboard)
        gDashboard->StartRefresh();
}

TformDashboard *CurrentDashboard()
{
    return gDashboard.data();
}
