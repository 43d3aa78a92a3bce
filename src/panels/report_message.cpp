#include "panels/report_message.h"

#include "panels/panel_focus.h"
#include "panels/panel_controls.h"

#include <QLabel>

#include <algorithm>

using tdc::panels::PixelRect;

namespace {
constexpr float kMessageWidth = 500;
constexpr float kLineFontSize = 13;
} // namespace

TcvReportMessage::TcvReportMessage(QWidget *aLayout, float nScaleFactor)
    : TcvReportMessage(aLayout, nScaleFactor, std::make_unique<TcvMessageFigures>())
{
}

TcvReportMessage::TcvReportMessage(QWidget *aLayout, float nScaleFactor, std::unique_ptr<TcvMessageFigures> figures)
    : TcvReportBase(aLayout, nScaleFactor, std::move(figures))
    , FFigures(static_cast<TcvMessageFigures *>(&MutableFigures()))
{
    SetTitleVisible(false);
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
    for (const TcvMessageFigures::Line &line : FFigures->Lines())
        ShowLine(line.text, line.style);
}

TcvReportMessage::~TcvReportMessage()
{
    if (!WidgetsAlive())
        return;
    qDeleteAll(FLines);
    delete FMessageRect;
}

void TcvReportMessage::AddLine(const QString &sText, TReportMessageStyle nStyle)
{
    FFigures->AddLine(sText, nStyle);
    ShowLine(sText, nStyle);
}

void TcvReportMessage::ShowLine(const QString &sText, TReportMessageStyle nStyle)
{
    auto *label = new QLabel(FMessageRect);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPointSizeF(tdc::panels::PointSize(kLineFontSize * ScaleFactor(), label));
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText,
                 QColor::fromRgb(nStyle == TReportMessageStyle::rmsRed ? tdc::panels::kRed : tdc::panels::kBlack));
    label->setPalette(pal);
    // Inside the white message rectangle a label would draw with the Text role otherwise.
    label->setForegroundRole(QPalette::WindowText);
    label->setText(sText);
    FLines.append(label);
    QStringList texts;
    for (const QLabel *line : std::as_const(FLines))
        texts << line->text();
    MainLayout()->setAccessibleDescription(texts.join(u'\n'));
    if (MainLayout()->accessibleName().isEmpty())
        MainLayout()->setAccessibleName(Title());
    FLineHeights.append(FLineHeight * ScaleFactor());
    UpdateHeight();
    label->show();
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
    TcvReportBase::SetScaleFactor(x);
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        FLineHeights[i] = FLineHeight * x;
        QFont font = FLines[i]->font();
        font.setPointSizeF(tdc::panels::PointSize(kLineFontSize * x, FLines[i]));
        FLines[i]->setFont(font);
    }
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
    SetHeight(TitleDockHeight() + FLineHeight * ScaleFactor() * float(FLines.size()) + extra);
}

float TcvReportMessage::WrapExtra(qsizetype i) const
{
    const int wrapped = FLines[i]->heightForWidth(qRound(Width()));
    return std::max(0.0f, float(wrapped) - FLineHeights[i]);
}

void TcvReportMessage::AlignControls()
{
    TcvReportBase::AlignControls();
    if (!FMessageRect)
        return;
    const float top = TitleDockHeight();
    FMessageRect->setGeometry(PixelRect(QRectF(0, top, Width(), std::max(0.0f, Height() - top))));
    // Lines are docked to the top: each sits under the ones before, whatever its height.
    float y = 0;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const float height = FLineHeights[i] + WrapExtra(i);
        FLines[i]->setGeometry(PixelRect(QRectF(0, y, Width(), height)));
        y += height;
    }
}
