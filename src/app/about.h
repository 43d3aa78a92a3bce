#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>

class ClickableLabel;
class QLabel;
class QScrollArea;
class QWidget;

// The about screen: product name, client and server versions, the product web page.
// Its scroll box is moved into the main window's center.
class TformAbout : public QObject
{
    Q_OBJECT

public:
    explicit TformAbout(QObject *AOwner);
    ~TformAbout() override;

    void PlaceIn(QWidget *ALayout);
    void ShowContent();
    void ShowVersions();
    static QString GetAppVersion();

    QScrollArea *Content() const { return ScrollBox1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ScrollBox1Resize();
    void TakeServerInfo();
    void ImageLogoTap();
    void labWebsiteClick();

    std::int32_t FTapCount = 0;

    QPointer<QScrollArea> ScrollBox1;
    QWidget *ScrollBox1Content;
    QWidget *layoutDetail;
    ClickableLabel *ImageLogo;
    QLabel *Label1;
    QLabel *Label2;
    ClickableLabel *labWebsite;
    QLabel *labProductName;
    QLabel *labVersion;
    QLabel *labServerProductName;
    QLabel *labServerVersion;
};

// At most one about screen exists; these create, show and destroy it.
void ShowAbout(QWidget *AParent);
void ReleaseAbout();
