#pragma once
// A borderless panel of coloured text lines, used for notices on the dashboard.

#include "panels/model/message_figures.h"
#include "panels/report_base.h"

#include <QList>

class TcvReportMessage final : public TcvReportBase
{
public:
    // A message of its own, filled through the calls below.
    TcvReportMessage(QWidget *aLayout, float nScaleFactor);
    // Shows the lines a builder wrote; the calls below add to them.
    TcvReportMessage(QWidget *aLayout, float nScaleFactor, std::unique_ptr<TcvMessageFigures> figures);
    ~TcvReportMessage() override;

    const TcvMessageFigures &Figures() const { return *FFigures; }

    // Notices show no title; a panel that stands in for an unreadable report does, above
    // its lines.
    void SetTitleShown(bool boShown);
    void AddLine(const QString &sText, TReportMessageStyle nStyle);
    // Reads the scaled height of a line; writing sets the unscaled base height.
    float LineHeight() const;
    void SetLineHeight(float nBaseHeight);
    const QList<QLabel *> &Lines() const { return FLines; }
    QWidget *MessageRect() const;

    void SetScaleFactor(float x) override;
    void ReplaceWithImage() override {}

protected:
    void AlignControls() override;

private:
    void ShowLine(const QString &sText, TReportMessageStyle nStyle);
    void UpdateHeight();
    // What a line too long for the panel needs below its own height once it wraps.
    float WrapExtra(qsizetype i) const;

    TcvMessageFigures *FFigures;
    QList<QLabel *> FLines;
    QList<float> FLineHeights; // each label's own height, kept until the next re-scale
    float FLineHeight = 22;
    tdc::panels::TcvRectangle *FMessageRect = nullptr;
};
