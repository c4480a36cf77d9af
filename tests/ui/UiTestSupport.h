#pragma once

#include "../design/DesignTestSupport.h"
#include "AppContext.h"
#include "ScreenHomeLink.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <ZXing/DecodeHints.h>
#include <memory>
#include <vector>

// The no-break space that the formatters put between digit groups.
inline const QString nbsp{QChar(0x00A0)};

// A preset with a theme; every one of the six the views are drawn in.
struct DesignChoice {
    QString preset;
    QString theme;
};
inline const std::vector<DesignChoice> everyDesign{
    {QStringLiteral("basic"), QStringLiteral("light")},   {QStringLiteral("basic"), QStringLiteral("dark")},
    {QStringLiteral("classic"), QStringLiteral("light")}, {QStringLiteral("classic"), QStringLiteral("dark")},
    {QStringLiteral("modern"), QStringLiteral("light")},  {QStringLiteral("modern"), QStringLiteral("dark")}};

// What `part` covers, in the coordinates of `in`: its box, and for a text the height its lines take,
// placed by its vertical alignment.
QRectF paintedRect(const QQuickItem* part, const QQuickItem* in);

// A picture of one colour as PNG, for the loopback servers of the tests.
QByteArray pngPicture(QColor color, QSize size = {320, 180});
// A black picture of one bit per pixel, as PNG: large sizes in a small file.
QByteArray monoPng(QSize size);

// A text the window shows, its colour, and the ground under it in a picture of the window: the most
// common colour of its box, the text's own colour and its anti-aliased edges left out.
struct TextOnGround {
    QString text;
    QColor color;
    QColor ground;
    double ratio; // contrast ratio of the two (WCAG 2)
};
// Every text of `layer` (the whole window when null), in reading order, against its ground in `shot`;
// blank texts and those without a box left out.
std::vector<TextOnGround> textsOnGround(QQuickWindow& window, const QImage& shot,
                                        QQuickItem* layer = nullptr);

// The address of a picture of `item` or its children still loading, or empty; dish pictures left out.
QString pictureLoading(const QQuickItem* item);

// What ZXing's reader finds in a picture: "{format}: {text}", or an empty text.
QString readBarcode(const QImage& picture, const ZXing::DecodeHints& hints = {});

// The design services, the context holder, the navigator with fast periods and a scripted terminal
// link, and an engine to show components of the QML module off screen.
class UiTest : public DesignTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of `size` holding `body` (QML text inside a Window, with QtQuick and GuestScreen
    // imported); the display scale is measured from it. Fails the test when it does not load.
    QQuickWindow* showQml(const QString& body, QSize size = {1024, 768});
    // The whole application root with its bootstrap off.
    QQuickWindow* showAppShell(QSize size = {1024, 768});
    // Saves what the window shows as a test artifact "{name}.png"; answers the image.
    QImage saveArtifact(const QString& name);
    QQuickItem* item(const QString& objectName) const;
    QList<QQuickItem*> items(const QString& objectName) const;
    // A mouse click in the middle of the item.
    void click(QQuickItem* target);
    // The named item once it is shown and has kept its place for a while: a page slides in over
    // several frames, and on a loaded machine they come late. Null when that never happens.
    QQuickItem* settledItem(const QString& objectName);

    // The texts the window shows, in reading order (VisibleTexts).
    QStringList visibleTexts() const;

    void setContext(const QString& contextFile);
    // Makes it the current context and lets the views rebuild, as the next turn of the event loop does.
    static void applyContext(AppContext context);
    void usePreset(const QString& preset, const QString& theme = QString());

    ScreenHomeLink& link();

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};
