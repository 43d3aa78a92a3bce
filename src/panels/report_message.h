#pragma once
// A borderless panel of coloured text lines, used for notices on the dashboard.

#include "panels/model/message_figures.h"
#include "panels/report_base.h"

#include <QList>

class QPushButton;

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
    // The lines shown, in the order shown.
    const QList<QLabel *> &Lines() const { return FLines; }
    QWidget *MessageRect() const;
    // A folded list shows its first lines and a line that opens the full list; unfolded
    // it shows every line, as paper does.
    bool Folded() const { return FFolded; }
    void SetFolded(bool boFolded);
    // The line that opens the full list; nullptr unless folded.
    QPushButton *RestLine() const { return FRestLine; }
    void ShowFullList();

    void SetScaleFactor(float x) override;
    void ReplaceWithImage() override {}

protected:
    void AlignControls() override;
    void StoreOpenerSet() override;

private:
    // Shows the lines the figures hold, as folded or not; built once, in linear time.
    void ShowLines();
    QLabel *NewLine(const QString &sText, TReportMessageStyle nStyle, const QString &sKey = {});
    // A line about a store opens that store's view: click, tap, Enter or Space.
    void MakeLineOpenable(QLabel *label);
    void UpdateHeight();
    // What a line too long for the panel needs below its own height once it wraps.
    float WrapExtra(qsizetype i) const;

    TcvMessageFigures *FFigures;
    QList<QLabel *> FLines;
    QList<float> FLineHeights; // each label's own height, kept until the next re-scale
    QPushButton *FRestLine = nullptr;
    QObject *FLineKeys = nullptr; // takes the keys and clicks of lines that open a store
    QString FDescription; // what screen readers hear of the lines, one per line
    bool FFolded = false;
    float FLineHeight = 22;
    tdc::panels::TcvRectangle *FMessageRect = nullptr;
};
