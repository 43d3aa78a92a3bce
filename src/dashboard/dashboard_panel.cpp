/*
 * Builds the dashboard screen and connects its parts: a tool bar, an offline banner and a scroll
 * box holding the page of report panels, plus two pop-ups for settings and the date. Button clicks
 * and closing pop-ups end in a refresh run by TdcDashboardFreshness. Through this class the old
 * page is cleared, store names are loaded and each report's figures become a panel. The chosen day
 * lives in the date editor, while scale, comparison and the other settings live in
 * TdcDataServices. The free functions at the end manage one shared instance, which callers reach
 * through a pointer that may be null.
 */
#include "dashboard/dashboard_panel.h"

#include "dashboard/appearance_choice.h"
#include "dashboard/builders_common.h"
#include "dashboard/dashboard_page.h"
#include "dashboard/dashboard_refresh.h"
#include "dashboard/refresh_icon.h"
#include "dashboard/page_figures.h"
#include "dashboard/report_builders.h"
#include "dashboard/report_data.h"
#include "dashboard/store_view.h"
#include "panels/panel_controls.h"
#include "panels/report_panels.h"
#include "panels/report_message.h"
#include "panels/scheme_colours.h"
#include "service/business_day.h"
#include "service/data_services.h"
#include "service/display_text.h"

#include <QCoreApplication>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The same limit is declared in two classes; the build stops here if one is changed without the
// other.
static_assert(TformDashboard::kMaxReportsInFlight == TdcDashboardRefresh::kMaxReportsInFlight);

// Turns null by itself when the dashboard is destroyed, whether through ReleaseDashboard or with
// its parent widget, so the functions at the end test it before use.
QPointer<TformDashboard> gDashboard;

// Quarters are exact in binary floating point, so repeated steps land exactly on the limits: one
// step down from 1 gives 0.75, four steps up give 2.0.
constexpr float kSmallestScale = 0.75f;
constexpr float kLargestScale = 2.0f;
constexpr float kScaleStep = 0.25f;

// A pop-up window that says when it closes, whichever way it closes.
class TdcPopup : public QFrame
{
public:
    // Qt::Popup makes Qt close the window on Escape or a press outside it, without any code here.
    explicit TdcPopup(QWidget *parent)
        : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
    {
    }
    // Runs after each hide of a shown window, including a hide() from code. It may be empty; the
    // dashboard's destructor empties it.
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

    // The triangle spans x 100 to 123 with its tip at 111.5, and takes the top 11 pixels, so the
    // rounded body starts at y = 11.
    static constexpr qreal kCalloutWidth = 23;
    static constexpr qreal kCalloutLength = 11;
    static constexpr qreal kCalloutOffset = 100;

protected:
    // Shared by the mask and the painting, so that the window's shape and the drawn border agree.
    QPainterPath Outline() const
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, kCalloutLength, width(), height() - kCalloutLength), 10, 10);
        QPainterPath callout;
        // The triangle's base reaches half a pixel into the body, so the union is one shape with
        // no line drawn between callout and box.
        callout.moveTo(kCalloutOffset, kCalloutLength + 0.5);
        callout.lineTo(kCalloutOffset + kCalloutWidth / 2, 0);
        callout.lineTo(kCalloutOffset + kCalloutWidth, kCalloutLength + 0.5);
        callout.closeSubpath();
        return path.united(callout);
    }
    // Needed on every resize: the settings rows enlarge this widget after it is built, and a mask
    // of the old size would cut them off.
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
        // Looked up at each paint instead of kept, so a repaint after a change of scheme uses the
        // new colours.
        const TcvSchemeColours &colours = AppSchemeColours();
        painter.fillPath(path, colours.CalloutFill);
        painter.setPen(colours.CalloutRule);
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
        // Draws nothing itself. It holds the box's position and size: resizeEvent moves it and
        // paintEvent fills its geometry.
        Rectangle1 = new QWidget(this);
        Rectangle1->setObjectName(u"Rectangle1"_s);
        Rectangle1->resize(165, 61);
        Rectangle1->setAttribute(Qt::WA_TransparentForMouseEvents);
        Label1 = new QLabel(QCoreApplication::translate("TformDashboard", "Loading..."), this);
        Label1->setObjectName(u"Label1"_s);
        Label1->setTextFormat(Qt::PlainText);
        Label1->setWordWrap(false);
        QFont font = Label1->font();
        font.setBold(true);
        font.setPointSizeF(tdc::panels::PointSize(16, Label1));
        Label1->setFont(font);
        Label1->setStyleSheet(u"color: white;"_s);
        // The label must have its final size before resizeEvent centres it, so this follows the
        // change of font.
        Label1->adjustSize();
    }

    QWidget *Rectangle1;
    QLabel *Label1;

protected:
    // Integer halves: in a view 400 wide the box starts at (400 - 165) / 2 = 117. A view narrower
    // than the box gives a negative start, and the box then sticks out evenly on both sides.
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
        // Alpha 128 of 255 is about half opaque, so the panels underneath stay visible during a
        // refresh.
        painter.fillPath(path, QColor(0, 0, 0, 128));
    }
};

// The list becomes the action's parent and frees it.
QAction *NewAction(QObject *list, const QString &name, const QString &text)
{
    auto *action = new QAction(text, list);
    action->setObjectName(name);
    return action;
}

// As the button's default action, the action supplies text, icon and enabled state; disabling the
// action disables the button too.
QToolButton *NewSpeedButton(QWidget *parent, const QString &name, QSize size, QAction *action)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(size);
    button->setAutoRaise(true);
    button->setDefaultAction(action);
    return button;
}

} // namespace

// The order of the steps matters. The tool bar connects to the actions, the "as of" label goes
// into the finished bar, both pop-ups are children of the bar, and FormCreate fills in the first
// date when all of these exist.
TformDashboard::TformDashboard(QObject *AOwner)
    : QObject(AOwner)
{
    setObjectName(u"formDashboard"_s);

    // A plain object that groups the actions under one name; as a child of the dashboard it frees
    // them with it.
    auto *ActionListDashboard = new QObject(this);
    ActionListDashboard->setObjectName(u"ActionListDashboard"_s);
    actRefresh = NewAction(ActionListDashboard, u"actRefresh"_s, QCoreApplication::translate("TformDashboard", "Refresh"));
    actChangeDate = NewAction(ActionListDashboard, u"actChangeDate"_s, QCoreApplication::translate("TformDashboard", "Date"));
    actScaleText = NewAction(ActionListDashboard, u"actScaleText"_s, u"aA"_s);
    actSmaller = NewAction(ActionListDashboard, u"actSmaller"_s, u"A"_s);
    actLarger = NewAction(ActionListDashboard, u"actLarger"_s, u"A"_s);
    connect(actRefresh, &QAction::triggered, this, &TformDashboard::actRefreshExecute);
    connect(actChangeDate, &QAction::triggered, this, &TformDashboard::actChangeDateExecute);
    connect(actScaleText, &QAction::triggered, this, &TformDashboard::actScaleTextExecute);
    connect(actSmaller, &QAction::triggered, this, &TformDashboard::actSmallerExecute);
    connect(actLarger, &QAction::triggered, this, &TformDashboard::actLargerExecute);

    BuildToolBar();
    BuildFreshness();

    // Created without a parent, like the tool bar and the banner. PlaceIn hands them to the
    // screen, and the destructor deletes whichever still exist.
    auto *scrollArea = new QScrollArea;
    ScrollBox = scrollArea;
    scrollArea->setObjectName(u"ScrollBox"_s);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // The page keeps the size TdcDashboardPage gives it from its panels; a resizable widget would
    // be stretched to the view instead.
    scrollArea->setWidgetResizable(false);
    scrollArea->setBackgroundRole(QPalette::Base);
    layoutDetail = new QWidget;
    layoutDetail->setObjectName(u"layoutDetail"_s);
    FPage = std::make_unique<TdcDashboardPage>(layoutDetail);
    FPage->SetStoreOpener([this](const QString &sCode) { ShowStore(sCode); });
    scrollArea->setWidget(layoutDetail);
    // Only the reader's own scrolling (wheel, keys, bar, finger) triggers an action.
    connect(scrollArea->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { ForgetPlace(); });
    // A child of the viewport and not of the page, so the box stays in the middle while the page
    // scrolls under it.
    layoutLoading = new TdcLoadingOverlay(scrollArea->viewport());
    layoutLoading->setObjectName(u"layoutLoading"_s);
    // Kept as a bare pointer for eventFilter to compare with, so that the filter need not ask the
    // scroll box for its viewport while that is being destroyed.
    FViewport = scrollArea->viewport();
    FViewport->installEventFilter(this);

    BuildScalePopup();
    BuildDatePicker();
    AttachExportMenus();

    // F5 and Ctrl+R are the refresh button's, wherever the focus is on the dashboard.
    actRefresh->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    // With this context the shortcut works while the focus is in a widget the action was added to,
    // or in one of its children. That is why the action is added to both the bar and the scroll
    // box.
    actRefresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ToolBarDashboard->addAction(actRefresh);
    ScrollBox->addAction(actRefresh);
    // StartRefresh, AsOf, Offline and the other forwarding methods use this pointer without a
    // test, so none of them may be called before this line.
    FFreshness = new TdcDashboardFreshness(*this, this);
    FFreshness->onFinished = [this](const QString &sError) { Q_EMIT refreshFinished(sError); };
    InstallKeys();

    FormCreate();
}

TformDashboard::~TformDashboard()
{
    // No closing pop-up may call back from here on: the date picker's handler would start a
    // refresh through FFreshness, which is deleted below.
    if (auto *popup = static_cast<TdcPopup *>(PopupScale))
        popup->onClosed = nullptr;
    if (auto *picker = static_cast<TdcPopup *>(DatePicker))
        picker->onClosed = nullptr;
    // The refresh and with it every pending callback goes first; panels go before the
    // page they stand on.
    delete FFreshness;
    FFreshness = nullptr;
    FPage.reset();
    // A widget already deleted with its parent has left a null pointer here, and deleting null
    // does nothing.
    delete ScrollBox.data();
    delete layoutOffline.data();
    delete ToolBarDashboard.data();
}

// Fills the bar from left to right: day before, date, day after, then at the right edge the store
// chooser, comparison, text scale and refresh.
void TformDashboard::BuildToolBar()
{
    ToolBarDashboard = new QWidget;
    ToolBarDashboard->setObjectName(u"ToolBarDashboard"_s);
    // Must come before the buttons: a fixed height also sets the maximum height, which
    // NewBarTextButton copies as the height of each button.
    ToolBarDashboard->setFixedHeight(35);
    ToolBarDashboard->setAttribute(Qt::WA_StyledBackground);
    SetBarStyle(ToolBarDashboard);
    auto *bar = new QHBoxLayout(ToolBarDashboard);
    bar->setContentsMargins(3, 0, 0, 0);
    bar->setSpacing(0);

    // A finger steps a day back or forth as Alt+Left and Alt+Right do.
    btnDayBefore = NewBarTextButton(u"btnDayBefore"_s, QString());
    btnDayBefore->setArrowType(Qt::LeftArrow);
    btnDayBefore->setFixedWidth(30);
    btnDayBefore->setAccessibleName(QCoreApplication::translate("TformDashboard", "Day before"));
    btnDayBefore->setToolTip(QCoreApplication::translate("TformDashboard", "The business day before (Alt+Left)"));
    connect(btnDayBefore, &QToolButton::clicked, this, [this] { ChangeDay(-1); });
    bar->addWidget(btnDayBefore);

    btnChangeDate = new QPushButton(ToolBarDashboard);
    btnChangeDate->setObjectName(u"btnChangeDate"_s);
    // As wide as its text (FitToolBar), so that a phone's bar has room beside it.
    btnChangeDate->setFixedHeight(35);
    btnChangeDate->setFlat(true);
    // A past day is tinted, so that nobody takes it for today at a glance.
    SetSchemeStyleSheet(btnChangeDate, [](const TcvSchemeColours &c) {
        // The pastDay selector reads a property of the button. Qt matches it when the style is
        // applied, so a changed property shows after the button is styled again.
        return u"QPushButton { text-align: left; padding-left: 6px; border: none; }"
               u"QPushButton:hover { background: %1; }"
               u"QPushButton[pastDay=\"true\"] { background: %2; border-bottom: 2px solid %3; }"_s.arg(
                   c.BarHover.name(), c.BannerFill.name(), c.BannerRule.name());
    });
    connect(btnChangeDate, &QPushButton::clicked, actChangeDate, &QAction::trigger);
    // A push button has no default action, so text and enabled state are copied by hand.
    // ShowDateLine therefore sets the action's text, and a longer or shorter date makes the bar
    // fit itself again.
    connect(actChangeDate, &QAction::changed, btnChangeDate, [this] {
        btnChangeDate->setText(actChangeDate->text());
        btnChangeDate->setEnabled(actChangeDate->isEnabled());
        FitToolBar();
    });
    bar->addWidget(btnChangeDate);

    btnDayAfter = NewBarTextButton(u"btnDayAfter"_s, QString());
    btnDayAfter->setArrowType(Qt::RightArrow);
    btnDayAfter->setFixedWidth(30);
    btnDayAfter->setAccessibleName(QCoreApplication::translate("TformDashboard", "Day after"));
    btnDayAfter->setToolTip(QCoreApplication::translate("TformDashboard", "The business day after (Alt+Right)"));
    connect(btnDayAfter, &QToolButton::clicked, this, [this] { ChangeDay(+1); });
    bar->addWidget(btnDayAfter);
    // Takes up the free width, which pushes everything added after it to the right edge.
    bar->addStretch(1);

    BuildStoreChooser();

    BuildCompareButton();
    bar->addWidget(btnCompare);

    btnScaleText = NewSpeedButton(ToolBarDashboard, u"btnScaleText"_s, {60, 35}, actScaleText);
    QFont scaleFont = btnScaleText->font();
    scaleFont.setPointSizeF(tdc::panels::PointSize(16, btnScaleText));
    btnScaleText->setFont(scaleFont);
    bar->addWidget(btnScaleText);

    btnRefresh = NewSpeedButton(ToolBarDashboard, u"btnRefresh"_s, {60, 35}, actRefresh);
    // Set on the action; the button shows it through its default action.
    actRefresh->setIcon(RefreshIcon());
    btnRefresh->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnRefresh->setIconSize({22, 22});
    btnRefresh->setToolTip(QCoreApplication::translate("TformDashboard", "Refresh"));
    bar->addWidget(btnRefresh);

    // Outside the bar's layout: it stands over the date button while the picker is open.
    edReportDate = new QDateEdit(ToolBarDashboard);
    edReportDate->setObjectName(u"edReportDate"_s);
    edReportDate->setGeometry(5, 7, 214, 22);
    // A starting format; ShowDateLine replaces it with the one for the current language.
    edReportDate->setDisplayFormat(u"MMM d, yyyy"_s);
    // The editor's own calendar stays off because the DatePicker pop-up provides one whose closing
    // can be noticed.
    edReportDate->setCalendarPopup(false);
    edReportDate->hide();
}

void TformDashboard::BuildScalePopup()
{
    auto *popup = new TdcPopup(ToolBarDashboard);
    PopupScale = popup;
    PopupScale->setObjectName(u"PopupScale"_s);
    // The starting height. Each settings step takes the current height as its top and adds its
    // rows, so 63 becomes 63 + 64 = 127 after the refresh settings and 127 + 50 = 177 after the
    // business day. The order of the calls below is the order of the rows.
    PopupScale->resize(173, 63);
    auto *callout = new TdcCalloutRectangle(PopupScale);
    callout->setObjectName(u"CalloutRectangle1"_s);
    callout->setGeometry(0, 0, 173, 63);
    btnSmaller = NewSpeedButton(callout, u"btnSmaller"_s, {84, 50}, actSmaller);
    // Both buttons start at y = 13, below the callout's 11 pixels. The second is 173 - 84 = 89
    // wide, which fills the rest of the row.
    btnSmaller->move(0, 13);
    btnLarger = NewSpeedButton(callout, u"btnLarger"_s, {173 - 84, 63 - 13 - 3}, actLarger);
    btnLarger->move(84, 13);
    const auto setFont = [](QToolButton *button, float size) {
        QFont font(u"Segoe UI Semibold"_s);
        font.setBold(true);
        font.setPointSizeF(tdc::panels::PointSize(size, button));
        button->setFont(font);
    };
    // Both actions have the text "A", so the size of the letter is what tells smaller from larger.
    setFont(btnSmaller, 11);
    setFont(btnLarger, 24);
    // Closing is the moment the settings are written, so trying out several sizes in a row costs
    // one save.
    popup->onClosed = [this] { PopupScaleClosePopup(); };
    BuildRefreshSettings(callout);
    BuildBusinessDaySetting(callout);
    AddAppearanceChoice(PopupScale, callout);
    AddLanguageChoice(PopupScale, callout);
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
    // Enter or a double click on a day arrives here. If clicked has already hidden the picker,
    // this second hide() sends no hide event, and one choice starts one refresh.
    connect(calendar, &QCalendarWidget::activated, DatePicker, [this](QDate date) {
        edReportDate->setDate(date);
        DatePicker->hide();
    });
    picker->onClosed = [this] { edReportDateClosePicker(); };
}

void TformDashboard::FormCreate()
{
    // A window that was not shown yet gets no hide event, so this neither saves settings nor
    // starts a refresh.
    PopupScale->hide();
    layoutLoading->hide();
    actChangeDate->setText(QString());
    // Sets the day without fetching anything; ShowDashboard starts the first refresh once the
    // widgets are in place.
    SetReportDate(CurrentBusinessDay());
    // Holds until PlaceIn applies the stored scale.
    FScaleFactor = 1;
}

void TformDashboard::SetSingleColumn(bool boSingle)
{
    FPage->SetFlowAllowed(!boSingle);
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
    if (event->type() == QEvent::Resize && watched == ToolBarDashboard.data())
        FitStoreChooser();
    // The base class returns false, so the watched widget still handles its own resize.
    return QObject::eventFilter(watched, event);
}

// Gives the three widgets to the screen from top to bottom; the scroll box alone has a stretch and
// takes the height left over. Changing a widget's parent hides it, so ShowDashboard shows the bar
// and the scroll box afterwards, while the banner waits for ShowBanner.
void TformDashboard::PlaceIn(QWidget *aLayout)
{
    for (QWidget *control : {ToolBarDashboard.data(), layoutOffline.data(), ScrollBox.data()}) {
        control->setParent(aLayout);
        if (auto *box = qobject_cast<QBoxLayout *>(aLayout->layout()))
            box->addWidget(control, control == ScrollBox ? 1 : 0);
    }
    // Done here and not in the constructor, so that page and bar are scaled inside the window they
    // belong to.
    SetScaleFactor(TdcDataServices::DataService().ScaleFactor());
}

// The editor is where the report's day is kept, and GetReportDate reads it back from there.
// Nothing is refreshed here; callers that need new data start the refresh themselves.
void TformDashboard::SetReportDate(const QDate &aDate)
{
    edReportDate->setDate(aDate);
    ShowDateLine();
}

void TformDashboard::ShowDateLine()
{
    const QDate day = edReportDate->date();
    // The editor over the button shows the day in the same language's form.
    if (const QString format = DayEditFormat(); edReportDate->displayFormat() != format)
        edReportDate->setDisplayFormat(format);
    // An invalid day means there is nothing to compare with, and the button then names the
    // report's day alone.
    const QDate other = ComparisonDay(day, TdcDataServices::DataService().Compare());
    actChangeDate->setText(other.isValid() ? ComparedDaysText(day, other) : ReportDayText(day));
}

void TformDashboard::BuildCompareButton()
{
    btnCompare = NewBarTextButton(u"btnCompare"_s, QCoreApplication::translate("TformDashboard", "Compare"));
    btnCompare->setPopupMode(QToolButton::InstantPopup);
    btnCompare->setAccessibleName(QCoreApplication::translate("TformDashboard", "Compare with"));
    btnCompare->setToolTip(QCoreApplication::translate("TformDashboard", "Compare every panel with the same day last week or last year"));
    auto *menu = new QMenu(btnCompare);
    menu->setObjectName(u"CompareMenu"_s);
    // An action group is exclusive by default, so checking one choice unchecks the others.
    auto *choices = new QActionGroup(menu);
    const std::pair<TCompare, QString> entries[] = {{TCompare::Off, QCoreApplication::translate("TformDashboard", "No comparison")},
                                                   {TCompare::Week, QCoreApplication::translate("TformDashboard", "Same day last week")},
                                                   {TCompare::Year, QCoreApplication::translate("TformDashboard", "Same day last year")}};
    const TCompare stored = TdcDataServices::DataService().Compare();
    for (const auto &[kind, text] : entries) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(kind == stored);
        // SetCompare finds the entry to check by this number.
        action->setData(int(kind));
        choices->addAction(action);
        // A lambda cannot capture a structured binding before C++20, so it captures this copy.
        const TCompare choice = kind;
        connect(action, &QAction::triggered, this, [this, choice] { SetCompare(choice); });
    }
    btnCompare->setMenu(menu);
    ShowCompareChoice(stored);
}

void TformDashboard::ShowCompareChoice(TCompare)
{
    FitToolBar();
}

QString TformDashboard::CompareText() const
{
    // The button says what the page is compared with, not only that it can be.
    switch (TdcDataServices::DataService().Compare()) {
    case TCompare::Week:
        return QCoreApplication::translate("TformDashboard", "vs last week");
    case TCompare::Year:
        return QCoreApplication::translate("TformDashboard", "vs last year");
    case TCompare::Off:
        break;
    }
    return QCoreApplication::translate("TformDashboard", "Compare");
}

void TformDashboard::SetCompare(TCompare nCompare)
{
    TdcDataServices &dataService = TdcDataServices::DataService();
    // Keeps the menu right when the choice did not come from the menu. setChecked does not emit
    // triggered, so this cannot call SetCompare again.
    for (QAction *action : btnCompare->menu()->actions())
        action->setChecked(action->data().toInt() == int(nCompare));
    // Choosing the current comparison again neither writes the settings nor fetches the page.
    if (dataService.Compare() == nCompare)
        return;
    // Stored before anything is redrawn: CompareText and ShowDateLine read the choice from the
    // data service, not from a parameter.
    dataService.SetCompare(nCompare);
    ShowCompareChoice(nCompare);
    dataService.SaveLocalSettings();
    ShowDateLine();
    StartRefresh();
}

QDate TformDashboard::GetReportDate() const
{
    return edReportDate->date();
}

// While a view of one store is open these are the view's panels, not the page's own.
const std::vector<std::unique_ptr<TcvReportBase>> &TformDashboard::ReportPanels() const
{
    return FPage->Panels();
}

float TformDashboard::PageWidth() const
{
    return FPage->PageWidth();
}

float TformDashboard::PageHeight() const
{
    return FPage->PageHeight();
}

// Existing panels are scaled through the page, and later ones are built with FScaleFactor. The
// value is not stored here; PopupScaleClosePopup does that.
void TformDashboard::SetScaleFactor(float Value)
{
    FScaleFactor = Value;
    FPage->SetScaleFactor(Value);
    ScaleToolBar(Value);
}

// Actions -------------------------------------------------------------------------------

void TformDashboard::actRefreshExecute()
{
    FFreshness->StartRefresh();
}

// Swaps the date button for the editor and opens the calendar under it; edReportDateClosePicker
// undoes the swap.
void TformDashboard::actChangeDateExecute()
{
    edReportDate->show();
    btnChangeDate->hide();
    // The field stands where the date was; "As of" beside it would run into it.
    labAsOf->hide();
    // The calendar opens on the day the page shows, not on the one last clicked.
    if (auto *calendar = DatePicker->findChild<QCalendarWidget *>())
        calendar->setSelectedDate(edReportDate->date());
    DatePicker->adjustSize();
    // The picker is a window of its own and is placed in screen coordinates, 2 pixels below the
    // editor.
    DatePicker->move(edReportDate->mapToGlobal(QPoint(0, edReportDate->height() + 2)));
    DatePicker->show();
}

// Runs however the picker closes. If no day was chosen, the editor still holds the old one and the
// page is fetched again for it.
void TformDashboard::edReportDateClosePicker()
{
    // Sets the editor to its own date, for the sake of ShowDateLine, which puts the new day on the
    // button.
    SetReportDate(edReportDate->date());
    edReportDate->hide();
    btnChangeDate->show();
    // The "as of" label was hidden when the picker opened; fitting the bar decides again whether
    // it has room.
    FitToolBar();
    FFreshness->StartRefresh();
}

void TformDashboard::actScaleTextExecute()
{
    // Starting 80 to the left of the button puts the callout's tip at 111.5 - 80 = 31.5, about the
    // middle of a button 60 wide.
    const QPoint below = btnScaleText->mapToGlobal(QPoint(-80, btnScaleText->height()));
    PopupScale->move(below);
    PopupScale->show();
}

// A step that would pass the limit is dropped, not shortened: 1 goes to 0.75, and the next step,
// to 0.5, changes nothing.
void TformDashboard::actSmallerExecute()
{
    const float x = FScaleFactor - kScaleStep;
    if (!(x < kSmallestScale))
        SetScaleFactor(x);
}

// The limit itself can be reached: 1.75 goes to 2.0, and 2.25 is refused.
void TformDashboard::actLargerExecute()
{
    const float x = FScaleFactor + kScaleStep;
    if (!(x > kLargestScale))
        SetScaleFactor(x);
}

// The other controls of the pop-up hand their values to the data service as they change, so this
// one save covers them as well as the scale.
void TformDashboard::PopupScaleClosePopup()
{
    TdcDataServices &dataService = TdcDataServices::DataService();
    dataService.SetScaleFactor(FScaleFactor);
    dataService.SaveLocalSettings();
}

void TformDashboard::StartRefresh(TdcDashboardFreshness::Trigger trigger)
{
    FFreshness->StartRefresh(trigger);
}

bool TformDashboard::PageIsCurrent() const
{
    return FFreshness->PageIsCurrent();
}

bool TformDashboard::Refreshing() const
{
    return FFreshness->Refreshing();
}

void TformDashboard::SetMaxReportsInFlight(int n)
{
    FFreshness->SetMaxReportsInFlight(n);
}

// The refresh ------------------------------------------------------------------------------

QToolButton *TformDashboard::NewBarTextButton(const QString &sName, const QString &sText)
{
    auto *button = new QToolButton(ToolBarDashboard);
    button->setObjectName(sName);
    button->setText(sText);
    button->setAutoRaise(true);
    button->setFixedHeight(ToolBarDashboard->maximumHeight());
    // Lets a click give the button the focus, as Tab does, which SetRefreshEnabled relies on to
    // find the place in the bar to return to.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Disabling the bar would lose the keyboard user's place, so the focused control is remembered and
// gets the focus back at the end of the refresh, unless the focus has moved on since.
void TformDashboard::SetRefreshEnabled(bool enabled)
{
    QWidget *focus = QApplication::focusWidget();
    if (!enabled && focus && ToolBarDashboard->isAncestorOf(focus)) {
        FBarFocus = focus;
        ToolBarDashboard->setEnabled(false); // takes the focus away from the bar
        // Where Qt left the focus after the bar was disabled. If it is still there when the bar is
        // enabled, the user has not moved it in the meantime.
        FFocusAfterBar = QApplication::focusWidget();
    } else {
        ToolBarDashboard->setEnabled(enabled);
    }
    // The keys act through the action, which the disabled tool bar does not disable.
    actRefresh->setEnabled(enabled);
    // By now both the bar and the action are enabled, which the isEnabled() test below needs: the
    // refresh button takes its state from the action.
    if (!enabled)
        return;
    // A keyboard user who refreshed from the bar goes on from where they were.
    if (FBarFocus && FBarFocus->isVisible() && FBarFocus->isEnabled() && QApplication::focusWidget() == FFocusAfterBar)
        FBarFocus->setFocus(Qt::OtherFocusReason);
    // Forgotten whether or not the focus was given back, so the next refresh does not act on an
    // old place.
    FBarFocus.clear();
    FFocusAfterBar.clear();
}

void TformDashboard::RefreshStarted()
{
    layoutLoading->setGeometry(ScrollArea()->viewport()->rect());
    layoutLoading->show();
    // Keeps the box above the page, its sibling in the viewport.
    layoutLoading->raise();
    SetRefreshEnabled(false);
}

void TformDashboard::RefreshEnded()
{
    layoutLoading->hide();
    SetRefreshEnabled(true);
    // The place applies to the refresh that remembered it; panels added later must not move the
    // reader.
    FPlace.reset();
    FStoreLine.clear(); // it stays on this page; the next one goes without it
}

// Empties the page and everything derived from the last refresh. An open view stays open, so the
// panels that follow can fill it again.
void TformDashboard::ClearPage()
{
    // Must come first: ClearReports shrinks the page to 10 x 10, and the scroll position is lost
    // with it.
    RememberPlace();
    FPage->ClearReports();
    FShown.clear();
    FLateStores.clear();
    FLastShownInView = false;
    FReportList.clear();
    tblStores = MemTable();
    FStoreNames = TdcStoreNames();
    FStoresFetched = false;
    if (!FStoreLine.isEmpty())
        PlaceStoreLine();
}

void TformDashboard::ShowPanelList(const QStringList &lines)
{
    FReportList = lines;
}

void TformDashboard::ShowStores(const TdcRefreshStores &stores)
{
    tblStores = stores.table;
    // Built from the table just assigned, so names and table belong to the same list.
    FStoreNames = TdcStoreNames(tblStores);
    FStoresFetched = stores.fetched;
    // An empty table says nothing about the chosen store, so it is not treated as a list that
    // lacks it.
    if (!FStoreCode.isEmpty() && tblStores.recordCount() > 0) {
        if (tblStores.locate(u"Code"_s, FStoreCode)) {
            FStoreName = GetStoreName(FStoreCode); // chosen before the list came, or renamed
            FStoreListed = true;
        } else if (stores.fetched) {
            StoreNotInList();
        }
        // A kept list may predate the store: its view shows what it can until the fetched
        // list is in.
    }
    // Comes after the chosen store's name is settled, so that the chooser is filled with the
    // current one.
    FillStoreChooser();
    ShowLateStores(stores.lateStores);
}

bool TformDashboard::ShowReport(const TdcReportData &aData, const TdcRefreshComparison *comparison, bool standIn)
{
    const TdcBuildContext context = BuildContext();
    std::unique_ptr<TcvFigures> figures;
    try {
        // The figures are complete before a panel is made, so a failure leaves no half-built panel
        // on the page.
        figures = BuildPageFigures(aData, comparison, context);
    } catch (const std::exception &error) {
        // One report's bad value costs that panel only; the rest of the page is built.
        if (standIn)
            ShowUnreadableReport(aData.ReportName(), QString::fromUtf8(error.what()));
        return false;
    }
    if (!figures)
        return false;
    FPage->PlacePanel(NewReportPanel(std::move(figures), layoutDetail, FScaleFactor));
    // Tried again after every panel, because the page grows one panel at a time and the remembered
    // place may not exist yet.
    RestorePlace();
    TdcShownPanel shown;
    shown.data = aData;
    if (comparison)
        shown.comparison = *comparison;
    // The new entry is the last one, as its panel is the last on the page; MarkLastPanelOlder
    // depends on the two matching.
    FShown.push_back(std::move(shown));
    PlaceStorePanel(FShown.back());
    return true;
}

// The entry holds a title and a reason in place of data, and that is enough to make the same
// message again in a store's view.
void TformDashboard::ShowUnreadableReport(const QString &sTitle, const QString &sReason)
{
    TdcShownPanel shown;
    shown.title = sTitle;
    shown.reason = sReason;
    FShown.push_back(std::move(shown));
    FPage->PlacePanel(NewUnreadablePanel(sTitle, sReason));
    RestorePlace();
    PlaceStorePanel(FShown.back());
}

std::unique_ptr<TcvReportBase> TformDashboard::NewUnreadablePanel(const QString &sTitle, const QString &sReason)
{
    auto panel = std::make_unique<TcvReportMessage>(layoutDetail, FScaleFactor, UnreadableReportFigures(sTitle, sReason));
    // One line, cut to the panel's width; the whole reason is in its tooltip.
    const QString reason = panel->Figures().Lines().back().text;
    QLabel *line = panel->Lines().back();
    // Must be off, or the shortened line could still wrap onto a second one.
    line->setWordWrap(false);
    line->setText(line->fontMetrics().elidedText(reason, Qt::ElideRight, int(panel->Width())));
    line->setToolTip(reason);
    return panel;
}

// The list is kept even when it is empty. In that case there is no panel, but the store's notice
// is still brought up to date.
void TformDashboard::ShowLateStores(const QList<TdcLateStore> &stores)
{
    FLateStores = stores;
    if (auto panel = NewLateStoresPanel(stores)) {
        FPage->PlacePanel(std::move(panel));
        RestorePlace();
    }
    PlaceStoreNotice();
}

// Returns null when LateStoresFigures has nothing to report, which callers must test.
std::unique_ptr<TcvReportBase> TformDashboard::NewLateStoresPanel(const QList<TdcLateStore> &stores)
{
    auto notice = LateStoresFigures(stores);
    if (!notice)
        return nullptr;
    auto panel = std::make_unique<TcvReportMessage>(layoutDetail, FScaleFactor, std::move(notice));
    panel->MainLayout()->setAccessibleName(QCoreApplication::translate("TformDashboard", "Stores not sending data"));
    return panel;
}

TdcBuildContext TformDashboard::BuildContext()
{
    TdcBuildContext context;
    // Looks the name up at the time of the call, so ShowStores has to run before the reports whose
    // figures need store names. It holds this, so a context must not outlive the dashboard.
    context.storeName = [this](const QString &sCode) { return GetStoreName(sCode); };
    return context;
}

QString TformDashboard::GetStoreName(const QString &sCode)
{
    return FStoreNames(sCode);
}

// Freshness ---------------------------------------------------------------------------------

QList<std::chrono::milliseconds> TformDashboard::RetryPauses()
{
    return TdcDashboardFreshness::RetryPauses();
}

void TformDashboard::SetRetryPauses(QList<std::chrono::milliseconds> pauses)
{
    TdcDashboardFreshness::SetRetryPauses(std::move(pauses));
}

void TformDashboard::BuildFreshness()
{
    labAsOf = new QLabel(ToolBarDashboard);
    labAsOf->setObjectName(u"labAsOf"_s);
    labAsOf->setTextFormat(Qt::PlainText);
    // Shown whole or not at all: FitToolBar hides it where the bar has no room for it.
    SetSchemeStyleSheet(labAsOf,
                        [](const TcvSchemeColours &c) { return u"color: %1; padding-left: 6px;"_s.arg(c.MutedText.name()); });
    // Goes directly after the day buttons, which is before the stretch, so the label stays next to
    // the date.
    if (auto *bar = qobject_cast<QBoxLayout *>(ToolBarDashboard->layout()))
        bar->insertWidget(bar->indexOf(btnDayAfter) + 1, labAsOf);

    layoutOffline = new QWidget;
    layoutOffline->setObjectName(u"layoutOffline"_s);
    layoutOffline->setAttribute(Qt::WA_StyledBackground);
    SetSchemeStyleSheet(layoutOffline, [](const TcvSchemeColours &c) {
        return u"#layoutOffline { background: %1; border-bottom: 1px solid %2; }"_s.arg(c.BannerFill.name(),
                                                                                        c.BannerRule.name());
    });
    auto *row = new QHBoxLayout(layoutOffline);
    row->setContentsMargins(9, 4, 3, 4);
    labOffline = new QLabel(layoutOffline);
    labOffline->setObjectName(u"labOffline"_s);
    labOffline->setTextFormat(Qt::PlainText);
    // The text's length is ignored in the layout, so a long message cannot force the window wider;
    // its tooltip is set separately.
    labOffline->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SetSchemeStyleSheet(labOffline, [](const TcvSchemeColours &c) { return u"color: %1;"_s.arg(c.BannerText.name()); });
    row->addWidget(labOffline, 1);
    btnRetry = new QToolButton(layoutOffline);
    btnRetry->setObjectName(u"btnRetry"_s);
    btnRetry->setText(QCoreApplication::translate("TformDashboard", "Try Again"));
    btnRetry->setAutoRaise(true);
    // The lambda drops the bool that clicked sends, so StartRefresh runs with its default trigger.
    connect(btnRetry, &QToolButton::clicked, this, [this] { StartRefresh(); });
    row->addWidget(btnRetry);
    layoutOffline->hide();
}

void TformDashboard::BuildRefreshSettings(QWidget *callout)
{
    // Below the two size buttons, in the same pop-up: how often the page refreshes by
    // itself, and whether late stores are told on the desktop. Stored when it closes.
    const TdcDataServices &dataService = TdcDataServices::DataService();
    const int top = PopupScale->height();
    // Room for two rows: the list at 0 to 26 and the check box at 30 to 56, with 8 pixels left
    // below.
    constexpr int kRows = 64;
    PopupScale->resize(PopupScale->width(), top + kRows);
    callout->resize(PopupScale->size());

    cbRefreshMinutes = new QComboBox(callout);
    cbRefreshMinutes->setObjectName(u"cbRefreshMinutes"_s);
    cbRefreshMinutes->setToolTip(QCoreApplication::translate("TformDashboard", "Refresh the page by itself"));
    for (const int minutes : TdcDataServices::RefreshIntervals())
        cbRefreshMinutes->addItem(minutes == 0 ? QCoreApplication::translate("TformDashboard", "Refresh: off") : QCoreApplication::translate("TformDashboard", "Refresh: every %1 min").arg(minutes), minutes);
    // findData returns -1 for a stored interval that is not in the list; the first entry is then
    // shown instead of an empty box.
    cbRefreshMinutes->setCurrentIndex(std::max(0, cbRefreshMinutes->findData(dataService.RefreshMinutes())));
    cbRefreshMinutes->setGeometry(8, top, PopupScale->width() - 16, 26);
    // activated is sent for a user's choice and not for setCurrentIndex, so filling the box writes
    // nothing back.
    connect(cbRefreshMinutes, &QComboBox::activated, this, [this](int index) {
        TdcDataServices::DataService().SetRefreshMinutes(cbRefreshMinutes->itemData(index).toInt());
        FFreshness->ApplyRefreshMinutes();
    });

    chkNotifyLateStores = new QCheckBox(QCoreApplication::translate("TformDashboard", "Notify late stores"), callout);
    chkNotifyLateStores->setObjectName(u"chkNotifyLateStores"_s);
    chkNotifyLateStores->setToolTip(QCoreApplication::translate("TformDashboard", "Tell on the desktop when a store stops sending data"));
    chkNotifyLateStores->setChecked(dataService.NotifyLateStores());
    chkNotifyLateStores->setGeometry(10, top + 30, PopupScale->width() - 18, 26);
    // Connected after the initial setChecked, so showing the stored value does not store it again.
    connect(chkNotifyLateStores, &QCheckBox::toggled, this,
            [](bool on) { TdcDataServices::DataService().SetNotifyLateStores(on); });
}

void TformDashboard::BuildBusinessDaySetting(QWidget *callout)
{
    const int top = PopupScale->height();
    // Room for the label, 18 high, and the list from 19 to 45.
    constexpr int kRows = 50;
    PopupScale->resize(PopupScale->width(), top + kRows);
    callout->resize(PopupScale->size());

    auto *label = new QLabel(QCoreApplication::translate("TformDashboard", "Business day ends at"), callout);
    label->setObjectName(u"labBusinessDayEnd"_s);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(10, top, PopupScale->width() - 18, 18);
    cbBusinessDayEnd = new QComboBox(callout);
    cbBusinessDayEnd->setObjectName(u"cbBusinessDayEnd"_s);
    cbBusinessDayEnd->setAccessibleName(QCoreApplication::translate("TformDashboard", "Business day ends at"));
    cbBusinessDayEnd->setToolTip(QCoreApplication::translate("TformDashboard", "The night's sales until this hour belong to the day before"));
    label->setBuddy(cbBusinessDayEnd);
    // Midnight is kept as 0 but labelled as hour 24. The last hour is included, so an entry's
    // index equals its hour.
    for (int hour = 0; hour <= TdcDataServices::kLatestBusinessDayEnd; ++hour)
        cbBusinessDayEnd->addItem(tdc::builders::GridHourLabel(hour == 0 ? 24 : hour), hour);
    cbBusinessDayEnd->setCurrentIndex(
        std::max(0, cbBusinessDayEnd->findData(TdcDataServices::DataService().BusinessDayEnd())));
    cbBusinessDayEnd->setGeometry(8, top + 19, PopupScale->width() - 16, 26);
    connect(cbBusinessDayEnd, &QComboBox::activated, this,
            [this](int index) { SetBusinessDayEnd(cbBusinessDayEnd->itemData(index).toInt()); });
}

void TformDashboard::SetBusinessDayEnd(int nHour)
{
    // Stored with the other settings of the pop-up when it closes. A page showing the
    // current business day moves with it; any other day stays.
    const QDate before = CurrentBusinessDay();
    // Stands between the two readings of the business day to show whether the change moved it. At
    // 02:00, raising the end from 0 to 4 turns the current day into yesterday, and a page that
    // showed today follows.
    TdcDataServices::DataService().SetBusinessDayEnd(nHour);
    const QDate now = CurrentBusinessDay();
    if (now != before && ReportDate() == before) {
        SetReportDate(now);
        StartRefresh();
    }
}

QDateTime TformDashboard::AsOf() const
{
    return FFreshness->AsOf();
}

// Offline here means that the banner is showing.
bool TformDashboard::Offline() const
{
    return FFreshness->BannerShown();
}

void TformDashboard::ServerUnreachable(const QString &sReason)
{
    FFreshness->ServerUnreachable(sReason);
}

void TformDashboard::SetReconnect(std::function<void()> reconnect)
{
    FFreshness->SetReconnect(std::move(reconnect));
}

// Must be called right after the report's panel was placed: it marks the last panel of the page,
// which has to exist, and the last entry of FShown.
void TformDashboard::MarkLastPanelOlder(const QString &titleNote, const QString &toolTip)
{
    const auto mark = [&](TcvReportBase &panel) {
        panel.SetTitle(panel.Title() + titleNote);
        panel.TitleLabel()->setToolTip(toolTip);
    };
    mark(*FPage->PagePanels().back());
    if (!FShown.empty()) {
        // Kept with the entry as well as on the panel, so the note is still known when this report
        // is shown again.
        FShown.back().olderNote = titleNote;
        FShown.back().olderTip = toolTip;
    }
    // The view may have no panel for this report, and its last panel then belongs to another one
    // and must stay unmarked.
    if (FPage->ViewShowing() && FLastShownInView)
        mark(*FPage->Panels().back());
}

void TformDashboard::ShowAsOf(const QString &text, const QString &toolTip)
{
    labAsOf->setText(text);
    labAsOf->setToolTip(toolTip);
    // The new text may be wider or narrower, so the bar decides again what fits.
    FitToolBar();
}

void TformDashboard::ShowBanner(const QString &text, const QString &toolTip)
{
    // The banner may already have been deleted with the screen, and its label and button with it.
    if (!layoutOffline)
        return;
    labOffline->setText(text);
    labOffline->setToolTip(toolTip);
    // An empty text hides the banner.
    layoutOffline->setVisible(!text.isEmpty());
}

// The one dashboard --------------------------------------------------------------------------

void ShowDashboard(QWidget *aLayout)
{
    // Noted before the dashboard is created, because the pointer is set from then on and could no
    // longer tell.
    const bool isNew = !gDashboard;
    if (isNew) {
        // The screen's widget becomes the parent, so the dashboard goes with it if
        // ReleaseDashboard is not called first.
        gDashboard = new TformDashboard(aLayout);
        gDashboard->PlaceIn(aLayout);
    }
    gDashboard->ScrollArea()->setVisible(true);
    gDashboard->ToolBar()->setVisible(true);
    // A new screen takes the focus, as every screen does: the refresh keys and the page's
    // scroll keys then work at once.
    if (isNew)
        gDashboard->ScrollArea()->setFocus(Qt::OtherFocusReason);
    const QString userName = TdcDataServices::DataService().UserName();
    // Coming back as the same user shows the page as it was; a new dashboard or another user's
    // name fetches it afresh.
    if (isNew || gDashboard->LastUserName() != userName)
        RefreshDashboard();
    gDashboard->SetLastUserName(userName);
}

void ReleaseDashboard()
{
    // Clears gDashboard too, so the next ShowDashboard builds a new one. Without a dashboard it
    // does nothing.
    delete gDashboard.data();
}

bool DashboardShowing()
{
    // Asks isHidden and not isVisible, so the dashboard also counts as showing while a window
    // around it is hidden.
    return gDashboard && gDashboard->ScrollArea() && !gDashboard->ScrollArea()->isHidden();
}

void RefreshDashboard(TdcDashboardFreshness::Trigger trigger)
{
    if (gDashboard)
        gDashboard->StartRefresh(trigger);
}

void RefreshDashboardOnActivation()
{
    // Returning to the application costs no fetch while the page is still current; otherwise the
    // refresh is marked as automatic, not as asked for by the user.
    if (gDashboard && !gDashboard->PageIsCurrent())
        gDashboard->StartRefresh(TdcDashboardFreshness::Trigger::Automatic);
}

TformDashboard *CurrentDashboard()
{
    // Null before ShowDashboard and after ReleaseDashboard, so callers must test it.
    return gDashboard.data();
}
