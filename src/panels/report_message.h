#pragma once
// A borderless panel of coloured text lines, used for notices on the dashboard.

#include "panels/report_base.h"

#include <QList>

enum class TReportMessageStyle { rmsNone, rmsRed };

class TcvReportMessage final : public TcvReportBase
{
public:
    TcvReportMessage(QWidget *aLayout, float nScaleFactor);
    ~TcvReportMessage() override;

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
    void UpdateHeight();
    // What a line too long for the panel needs below its own height once it wraps.
    float WrapExtra(qsizetype i) const;

    QList<QLabel *> FLines;
    QList<float> FLineHeights; // each label's own height, kept until the next re-scale
    float FLineHeight = 22;
    tdc::panels::TcvRectangle *FMessageRect = nullptr;
};
