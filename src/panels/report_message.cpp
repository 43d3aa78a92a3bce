/*
 * Shows notice lines as word-wrapping labels stacked in a rectangle, either all of them or, when
 * folded, the leading ones plus a button that opens the full list in a dialog. The figures hold
 * the lines: ShowLines discards the labels and builds them again from there, while AddLine appends
 * a single label to an unfolded panel. NewLine fills the label and height lists in step;
 * UpdateHeight sums them and AlignControls stacks them, so width and fonts must be set before the
 * height is worked out. A line with a key carries it as a property, and once stores can be opened
 * one shared event filter turns clicks and keys on such lines into OpenStore calls.
 */
#include "panels/report_message.h"

#include "panels/panel_focus.h"
#include "panels/panel_controls.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

#include <algorithm>

using tdc::panels::PixelRect;

namespace {
// Both sizes are unscaled; they are multiplied by the scale factor wherever they are used.
constexpr float kMessageWidth = 500;
constexpr float kLineFontSize = 13;
// Name of the dynamic property that ties a label to its store: NewLine writes it, the event filter
// and StoreOpenerSet read it.
const char *const kStoreProperty = "storeCode";

// Opens the store of a line on a click (or tap) and on Enter or Space.
class LineKeys final : public QObject
{
public:
    LineKeys(QObject *aParent, std::function<void(const QString &)> open) : QObject(aParent), FOpen(std::move(open)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The code is read from whichever label got the event, so one filter object serves every
        // line.
        const QString code = watched->property(kStoreProperty).toString();
        if (code.isEmpty())
            return false;
        // A label ignores the press, so the release would go to whoever took it: the
        // line takes the press itself, and opens when the release is still on it.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            return true;
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            auto *line = static_cast<QWidget *>(watched);
            // Sliding off the line before letting go cancels the click: the release is still
            // consumed, but nothing opens.
            if (line->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                FOpen(code);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                FOpen(code);
                return true;
            }
        }
        // Everything else, Tab and other mouse buttons included, goes on to the label as usual.
        return false;
    }

private:
    std::function<void(const QString &)> FOpen;
};

} // namespace

TcvReportMessage::TcvReportMessage(QWidget *aLayout, float nScaleFactor)
    : TcvReportMessage(aLayout, nScaleFactor, std::make_unique<TcvMessageFigures>())
{
}

// The base class takes the figures over; FFigures is only a typed pointer to the same object, so
// it must not be deleted here.
TcvReportMessage::TcvReportMessage(QWidget *aLayout, float nScaleFactor, std::unique_ptr<TcvMessageFigures> figures)
    : TcvReportBase(aLayout, nScaleFactor, std::move(figures))
    , FFigures(static_cast<TcvMessageFigures *>(&MutableFigures()))
{
    SetTitleVisible(false);
    // Its lines open stores and its last line the full list: they take the mouse and
    // the finger, which a panel otherwise lets through to the page.
    MainLayout()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    SetWidth(kMessageWidth * nScaleFactor);
    FMessageRect = new tdc::panels::TcvRectangle(MainLayout());
    FMessageRect->setObjectName(QStringLiteral("MessageRect"));
    // A notice is a stop of its own for the keyboard, so a screen reader reads it.
    MainLayout()->setFocusPolicy(Qt::TabFocus);
    tdc::panels::AttachFocusFrame(MainLayout(), MainLayout());
    AlignControls();
    FMessageRect->show();
    if (FFigures->TitleShown())
        SetTitleShown(true);
    // Must be set before ShowLines, which reads it to choose between the folded and the full list.
    FFolded = FFigures->Folded();
    // A message without lines keeps the base panel's height until its first line.
    if (!FFigures->Lines().isEmpty())
        ShowLines();
}

TcvReportMessage::~TcvReportMessage()
{
    // When the widgets are already gone, the pointers held here dangle and must not be deleted
    // again.
    if (!WidgetsAlive())
        return;
    qDeleteAll(FLines);
    // The button is a child of the rectangle, so it has to go first: deleting the rectangle would
    // delete it too and leave this pointer dangling. The event filter object is also a child and
    // goes with the rectangle.
    delete FRestLine;
    delete FMessageRect;
}

void TcvReportMessage::AddLine(const QString &sText, TReportMessageStyle nStyle)
{
    // The line is kept in the figures even while folded, so it appears when the list is unfolded.
    // It is added without a key and therefore opens no store.
    FFigures->AddLine(sText, nStyle);
    if (FFolded)
        return;
    QLabel *label = NewLine(sText, nStyle);
    FDescription += (FDescription.isEmpty() ? QString() : QStringLiteral("\n")) + sText;
    MainLayout()->setAccessibleDescription(FDescription);
    UpdateHeight();
    label->show();
}

void TcvReportMessage::SetFolded(bool boFolded)
{
    // Folding needs figures that are folded themselves. For others a request to fold becomes
    // false, equals the current state and changes nothing.
    boFolded = boFolded && FFigures->Folded();
    if (boFolded == FFolded)
        return;
    FFolded = boFolded;
    ShowLines();
}

void TcvReportMessage::ShowLines()
{
    qDeleteAll(FLines);
    FLines.clear();
    // Cleared together with FLines, because both lists are read with the same index.
    FLineHeights.clear();
    delete FRestLine;
    // UpdateHeight counts a row and AlignControls places the button whenever this is set, so it
    // must be null for an unfolded list.
    FRestLine = nullptr;

    const QList<TcvMessageFigures::Line> &lines = FFigures->Lines();
    QStringList texts;
    auto show = [&](const TcvMessageFigures::Line &line) {
        NewLine(line.text, line.style, line.key);
        texts << line.text;
    };
    if (FFolded) {
        // The fold order holds indexes into the lines, so the lines shown while folded need not be
        // the first ones written.
        const QList<qsizetype> &order = FFigures->FoldOrder();
        for (qsizetype i = 0; i < FFigures->FoldShown(); ++i)
            show(lines[order[i]]);
        // A line of its own that reads as the others and opens the full list.
        FRestLine = new QPushButton(FFigures->FoldRest(), FMessageRect);
        FRestLine->setObjectName(QStringLiteral("RestLine"));
        FRestLine->setFlat(true);
        FRestLine->setCursor(Qt::PointingHandCursor);
        FRestLine->setFocusPolicy(Qt::StrongFocus);
        FRestLine->setAccessibleDescription(QCoreApplication::translate("TcvReportMessage", "Shows every store that has not sent information"));
        QFont font = FRestLine->font();
        font.setPointSizeF(tdc::panels::PointSize(kLineFontSize * ScaleFactor(), FRestLine));
        font.setUnderline(true);
        FRestLine->setFont(font);
        // The callback captures the button itself, since the member is reset on each rebuild.
        FollowSchemeColours(FMessageRect, FRestLine, [line = FRestLine](const TcvSchemeColours &colours) {
            line->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding: 0; color: %1; }")
                                    .arg(colours.Alert.name()));
        });
        QObject::connect(FRestLine, &QPushButton::clicked, FRestLine, [this] { ShowFullList(); });
        texts << FFigures->FoldRest();
    } else {
        for (const TcvMessageFigures::Line &line : lines)
            show(line);
    }
    FDescription = texts.join(u'\n');
    MainLayout()->setAccessibleDescription(FDescription);
    // A name that was set earlier is kept; the title only fills an empty one.
    if (MainLayout()->accessibleName().isEmpty())
        MainLayout()->setAccessibleName(Title());
    UpdateHeight();
    for (QLabel *label : std::as_const(FLines))
        label->show();
    if (FRestLine)
        FRestLine->show();
}

// Appends the label and its scaled height, and leaves showing it to the caller, once the panel has
// its new height.
QLabel *TcvReportMessage::NewLine(const QString &sText, TReportMessageStyle nStyle, const QString &sKey)
{
    auto *label = new tdc::panels::TcvSchemeLabel(
        FMessageRect, nStyle == TReportMessageStyle::rmsRed ? &TcvSchemeColours::Alert : &TcvSchemeColours::Text);
    // Text that looks like markup is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPointSizeF(tdc::panels::PointSize(kLineFontSize * ScaleFactor(), label));
    label->setFont(font);
    // Inside the white message rectangle a label would draw with the Text role otherwise.
    label->setForegroundRole(QPalette::WindowText);
    label->setText(sText);
    FLines.append(label);
    FLineHeights.append(FLineHeight * ScaleFactor());
    if (!sKey.isEmpty()) {
        // Stored even when no store can be opened yet, so that StoreOpenerSet can find the line
        // later.
        label->setProperty(kStoreProperty, sKey);
        if (OpensStores())
            MakeLineOpenable(label);
    }
    return label;
}

void TcvReportMessage::MakeLineOpenable(QLabel *label)
{
    // Made on first need and owned by the rectangle, so it outlives the labels that ShowLines
    // replaces.
    if (!FLineKeys)
        FLineKeys = new LineKeys(FMessageRect, [this](const QString &code) { OpenStore(code); });
    label->installEventFilter(FLineKeys);
    label->setFocusPolicy(Qt::StrongFocus);
    label->setCursor(Qt::PointingHandCursor);
    label->setAccessibleName(label->text());
    label->setAccessibleDescription(QCoreApplication::translate("TcvReportMessage", "Shows this store only"));
    label->setToolTip(QCoreApplication::translate("TcvReportMessage", "Show this store only"));
    tdc::panels::AttachFocusFrame(label, label);
}

// Catches up on labels built before there was an opener, such as those made in the constructor;
// later ones are handled by NewLine.
void TcvReportMessage::StoreOpenerSet()
{
    if (!OpensStores())
        return;
    for (QLabel *label : std::as_const(FLines))
        if (!label->property(kStoreProperty).toString().isEmpty())
            MakeLineOpenable(label);
}

// Returns while the dialog is still open; the dialog deletes itself when closed.
void TcvReportMessage::ShowFullList()
{
    auto *dialog = new QDialog(MainLayout()->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("FullList"));
    const QString title = MainLayout()->accessibleName();
    dialog->setWindowTitle(title.isEmpty() ? FFigures->FoldRest() : title);
    auto *layout = new QVBoxLayout(dialog);
    auto *list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("FullListLines"));
    list->setAccessibleName(dialog->windowTitle());
    list->setWordWrap(true);
    list->setUniformItemSizes(false);
    const QList<TcvMessageFigures::Line> &lines = FFigures->Lines();
    // Lists the lines in fold order, so the ones visible on the panel come first here too.
    for (qsizetype i : FFigures->FoldOrder()) {
        auto *item = new QListWidgetItem(lines[i].text, list);
        item->setData(Qt::UserRole, lines[i].key);
    }
    if (OpensStores()) {
        list->setToolTip(QCoreApplication::translate("TcvReportMessage", "Double-click or press Enter to show a store only"));
        QObject::connect(list, &QListWidget::itemActivated, dialog, [this, dialog](QListWidgetItem *item) {
            // The code is copied out of the item before the dialog closes, and the dialog closes
            // before the store opens.
            const QString code = item->data(Qt::UserRole).toString();
            if (code.isEmpty())
                return;
            dialog->accept();
            OpenStore(code);
        });
    }
    QScroller::grabGesture(list->viewport(), QScroller::TouchGesture);
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Grows with the scale but never shrinks below the unscaled width: a factor of 1.5 gives 750 +
    // 40 = 790, and 0.8 gives 500 + 40 = 540.
    dialog->resize(qRound(kMessageWidth * std::max(1.0f, ScaleFactor())) + 40, 420);
    dialog->open();
    list->setFocus();
}

QWidget *TcvReportMessage::MessageRect() const
{
    return FMessageRect;
}

float TcvReportMessage::LineHeight() const
{
    return FLineHeight * ScaleFactor();
}

void TcvReportMessage::SetLineHeight(float nBaseHeight)
{
    FLineHeight = nBaseHeight;
    UpdateHeight();
}

void TcvReportMessage::SetScaleFactor(float x)
{
    // Goes first because UpdateHeight below reads ScaleFactor().
    TcvReportBase::SetScaleFactor(x);
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        FLineHeights[i] = FLineHeight * x;
        QFont font = FLines[i]->font();
        font.setPointSizeF(tdc::panels::PointSize(kLineFontSize * x, FLines[i]));
        FLines[i]->setFont(font);
    }
    if (FRestLine) {
        QFont font = FRestLine->font();
        font.setPointSizeF(tdc::panels::PointSize(kLineFontSize * x, FRestLine));
        FRestLine->setFont(font);
    }
    // Width and fonts are both in place before UpdateHeight, which measures how the texts wrap
    // with them.
    SetWidth(kMessageWidth * x);
    UpdateHeight();
}

void TcvReportMessage::SetTitleShown(bool boShown)
{
    FFigures->SetTitleShown(boShown);
    SetTitleVisible(boShown);
    UpdateHeight();
}

void TcvReportMessage::UpdateHeight()
{
    // A long store name wraps its line: the panel grows by what the wrapped lines need,
    // so their second line is never cut off.
    float extra = 0;
    for (qsizetype i = 0; i < FLines.size(); ++i)
        extra += WrapExtra(i);
    const qsizetype rows = FLines.size() + (FRestLine ? 1 : 0);
    // With a scale of 1, three labels and the button, one label needing 36 units makes 4 * 22 + 14
    // = 102 below the title.
    SetHeight(TitleDockHeight() + FLineHeight * ScaleFactor() * float(rows) + extra);
}

float TcvReportMessage::WrapExtra(qsizetype i) const
{
    const int wrapped = FLines[i]->heightForWidth(qRound(Width()));
    // A text that fits its line gives a negative difference, which counts as 0; 36 units needed on
    // a 22-unit line give 14.
    return std::max(0.0f, float(wrapped) - FLineHeights[i]);
}

void TcvReportMessage::AlignControls()
{
    TcvReportBase::AlignControls();
    // The constructor sets title visibility and width before the rectangle exists, so there may be
    // nothing to place yet.
    if (!FMessageRect)
        return;
    const float top = TitleDockHeight();
    FMessageRect->setGeometry(PixelRect(QRectF(0, top, Width(), std::max(0.0f, Height() - top))));
    // Lines are docked to the top: each sits under the ones before, whatever its height.
    float y = 0;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        // Uses the same WrapExtra as UpdateHeight, so the stack fills the height reserved for it.
        // Heights of 22, 36 and 22 put the tops at 0, 22 and 58.
        const float height = FLineHeights[i] + WrapExtra(i);
        FLines[i]->setGeometry(PixelRect(QRectF(0, y, Width(), height)));
        y += height;
    }
    // The button goes below the last label and gets exactly one line, with no allowance for
    // wrapping.
    if (FRestLine)
        FRestLine->setGeometry(PixelRect(QRectF(0, y, Width(), FLineHeight * ScaleFactor())));
}
