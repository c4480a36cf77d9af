#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

// The design mock-up laid over the screen for comparison: its address in the design tool, the tool's
// access token (a deployment secret, never logged) and the downloaded PNG. Every change is announced
// with EventFigmaUpdate; the most recent address always wins. The overlay's switch lives in memory
// only: a screen left with it on after a restart would stay squeezed under the mock-up in front of
// guests (a switch stored by an earlier version is cleared at start).
class ToolsFigma {
public:
    static const QString figmaUrlKey;
    // Stored by earlier versions; only cleared now.
    static const QString figmaEnabledKey;

    struct Options {
        // Root address of the design tool's web API (a deployment setting).
        QString figmaApiBaseUrl;
        std::chrono::milliseconds timeout = std::chrono::seconds(30);
    };
    // A failed download; what() is the text the overlay shows.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    explicit ToolsFigma(Options options);

    void init(QString figmaToken);
    QString getFigmaUrl() const;
    bool isFigmaEnabled() const { return m_enabled; }
    // Announced with EventFigmaUpdate when it changes.
    void setFigmaEnabled(bool value);

    // Stores the address and loads its image; a load overtaken by a newer address is ignored.
    QCoro::Task<void> setFigmaUrl(QString url);
    // The PNG of the frame the address points at; fails with Error.
    QCoro::Task<QByteArray> loadFromUrl(QString url);

    const QString& url() const { return m_url; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QByteArray>& image() const { return m_image; }
    const std::optional<QString>& error() const { return m_error; }

private:
    struct Frame {
        QString fileKey;
        QString node;
    };
    static std::optional<Frame> extract(const QString& url);
    static void announce();

    Options m_options;
    QString m_figmaToken;
    QString m_url;
    bool m_enabled = false;
    bool m_isLoading = false;
    std::optional<QByteArray> m_image;
    std::optional<QString> m_error;
    int m_generation = 0;
    // Lets a download that completes after the tool is gone find that out.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
