/*
 * Builds the about screen as a fixed column of labels inside a scroll box and keeps at most one
 * instance of it alive. ShowAbout creates the screen on first use, places it and fills in the
 * versions; while it exists, later calls only make it visible. The client version is read at once,
 * whereas the server's name and version may come later through a signal from the data service. A
 * tap counter shared by the logo handler and the server reply decides whether one label shows the
 * server's name or its address.
 */
#include "app/about.h"

#include "app/app_images.h"
#include "app/controls.h"
#include "app/open_web_url.h"
#include "app/version_info.h"
#include "service/data_services.h"
#include "service/display_text.h"
#include "tdc_build_config.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumnWidth = 274;
// The spacings and fixed label heights add up to 352, so the stretch at the end of the column
// takes the remaining 82.
constexpr int kColumnHeight = 434;

// Becomes null by itself when the screen is deleted, by ReleaseAbout or along with its owner, so
// the next ShowAbout builds a new one.
QPointer<TformAbout> gAbout;

// The template parameter lets the caller get a clickable label back without a cast. The label is
// created without a parent; adding it to the column hands it to the widget that carries the
// layout.
template <typename Label = QLabel>
Label *AddLabel(QVBoxLayout *column, const QString &name, const QString &text, int height,
                Qt::Alignment vertical = Qt::AlignVCenter)
{
    auto *label = new Label;
    label->setObjectName(name);
    label->setText(text);
    label->setFixedSize(kColumnWidth, height);
    label->setAlignment(Qt::AlignLeft | vertical);
    label->setWordWrap(true);
    // Server names and versions come from the server: never markup.
    label->setTextFormat(Qt::PlainText);
    column->addWidget(label);
    return label;
}

} // namespace

TformAbout::TformAbout(QObject *AOwner)
    : QObject(AOwner)
{
    setObjectName(u"formAbout"_s);

    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(u"ScrollBox1"_s);
    ScrollBox1->setWindowTitle(tr("About"));
    ScrollBox1->resize(344, 505);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The content keeps the size ScrollBox1Resize gives it; were it resizable, the scroll area
    // would stretch it to the view instead.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->installEventFilter(this);

    // The scrolled area; the column sits in it wherever ScrollBox1Resize puts it.
    ScrollBox1Content = new QWidget;
    ScrollBox1Content->setObjectName(u"ScrollBox1Content"_s);
    layoutDetail = new QWidget(ScrollBox1Content);
    layoutDetail->setObjectName(u"layoutDetail"_s);
    layoutDetail->setFixedSize(kColumnWidth, kColumnHeight);
    ScrollBox1->setWidget(ScrollBox1Content);

    auto *column = new QVBoxLayout(layoutDetail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(30);
    ImageLogo = AddLabel<ClickableLabel>(column, u"ImageLogo"_s, {}, 63, Qt::AlignTop);
    ImageLogo->setPixmap(AboutLogo(ImageLogo->devicePixelRatioF()));
    Label1 = AddLabel(column, u"Label1"_s,
                      tr("Tallymere Cloud Dashboard is a companion product of Tallymere restaurant "
                         "point of sale software. "),
                      108, Qt::AlignTop);
    Label2 = AddLabel(column, u"Label2"_s, tr("For more information go to "), 28, Qt::AlignBottom);
    labWebsite = AddLabel<ClickableLabel>(column, u"labWebsite"_s, QStringLiteral(TDC_PRODUCT_WEB_URL), 31,
                                          Qt::AlignTop);
    QFont link = labWebsite->font();
    link.setUnderline(true);
    labWebsite->setFont(link);
    // The palette's link colour, light or dark with the window.
    labWebsite->setForegroundRole(QPalette::Link);
    labWebsite->setCursor(Qt::PointingHandCursor);
    column->addSpacing(10);
    labProductName = AddLabel(column, u"labProductName"_s, u"Tallymere Dashboard Client"_s, 20);
    // This text and the two server texts below are placeholders that ShowVersions replaces when
    // the screen is placed.
    labVersion = AddLabel(column, u"labVersion"_s, tr("Version 1.0"), 20);
    column->addSpacing(5);
    labServerProductName = AddLabel(column, u"labServerProductName"_s, tr("server name"), 20);
    labServerVersion = AddLabel(column, u"labServerVersion"_s, tr("server version"), 17);
    column->addStretch(1);

    connect(ImageLogo, &ClickableLabel::clicked, this, &TformAbout::ImageLogoTap);
    connect(labWebsite, &ClickableLabel::clicked, this, &TformAbout::labWebsiteClick);
}

TformAbout::~TformAbout()
{
    // Null if the scroll box was already destroyed elsewhere, for example by a parent widget.
    // Otherwise deleting it takes the content, the column and the labels along.
    if (ScrollBox1) {
        // This object is no longer a whole TformAbout: no more events from its scroll box.
        ScrollBox1->removeEventFilter(this);
        delete ScrollBox1.data();
    }
}

void TformAbout::PlaceIn(QWidget *ALayout)
{
    MoveIntoLayout(ScrollBox1, ALayout);
    ShowVersions();
}

void TformAbout::ShowContent()
{
    ScrollBox1->setVisible(true);
}

void TformAbout::ShowVersions()
{
    TdcDataServices &dataService = TdcDataServices::DataService();
    labVersion->setText(tr("Version %1").arg(GetAppVersion()));
    if (dataService.ServerInfoKnown()) {
        TakeServerInfo();
        return;
    }
    // The first visit of a run asks the server without holding up the window.
    labServerProductName->setText(tr("Asking the server..."));
    labServerVersion->clear();
    // Connected before the request so that even an immediate answer is not missed. The connection
    // ends with this object, so a late answer cannot reach a deleted screen.
    connect(&dataService, &TdcDataServices::serverInfoChanged, this, &TformAbout::TakeServerInfo);
    dataService.RequestServerInfo();
}

void TformAbout::TakeServerInfo()
{
    TdcDataServices &dataService = TdcDataServices::DataService();
    // Four taps before the answer came have put the server address there; it stays.
    if (FTapCount <= 3)
        labServerProductName->setText(ShortenedText(dataService.ServerProductName()));
    labServerVersion->setText(ShortenedText(dataService.ServerVersion()));
}

QString TformAbout::GetAppVersion()
{
    const TVersionInfo version = GetVersionInfo();
    // Major 2, minor 5 and build 13 give "2.5.13".
    return QString::asprintf("%d.%d.%d", version.Major, version.Minor, version.Build);
}

bool TformAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox1 && event->type() == QEvent::Resize)
        ScrollBox1Resize();
    // The event is passed on, so the scroll box still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void TformAbout::ScrollBox1Resize()
{
    const QWidget *holder = ScrollBox1->parentWidget();
    if (!holder)
        return;
    // Centred on the holding layout; when that is narrower than the column the position
    // goes negative and the column's left part lies outside the view.
    const int left = (holder->width() - layoutDetail->width()) / 2;
    layoutDetail->move(left, 0);
    ScrollBox1Content->resize(std::max(0, left + layoutDetail->width()), layoutDetail->height());
}

void TformAbout::ImageLogoTap()
{
    ++FTapCount;
    // The count is never reset while the screen lives: the fourth tap and each later one show the
    // address. The limit must match the one in TakeServerInfo.
    if (FTapCount > 3)
        labServerProductName->setText(ShortenedText(TdcDataServices::DataService().ServerURL()));
}

void TformAbout::labWebsiteClick()
{
    OpenURL(QStringLiteral(TDC_PRODUCT_WEB_URL));
}

void ShowAbout(QWidget *AParent)
{
    // While a screen exists, AParent is ignored and the versions are not read again.
    if (!gAbout) {
        gAbout = new TformAbout(AParent);
        gAbout->PlaceIn(AParent);
    }
    gAbout->ShowContent();
}

void ReleaseAbout()
{
    if (!gAbout)
        return;
    if (QWidget *content = gAbout->Content())
        content->hide();
    delete gAbout.data();
}
