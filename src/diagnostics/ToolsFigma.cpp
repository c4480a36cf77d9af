/*
 * Downloads the PNG of a design frame for the overlay and keeps the overlay's state. setFigmaUrl
 * stores the address, marks loading, announces, awaits loadFromUrl, then publishes the image or
 * the error unless a newer call overtook it. loadFromUrl needs the token from init, splits the
 * address into file key and node, asks the images API for a rendered image address, and downloads
 * that image. Each change is posted as EventFigmaUpdate when an event bus is registered.
 */
#include "ToolsFigma.h"

#include "EventFigmaUpdate.h"
#include "JsonReader.h"
#include "Log.h"
#include "Registry.h"
#include "ToolsEventBus.h"
#include "ToolsStorage.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>

const QString ToolsFigma::figmaUrlKey = QStringLiteral("ToolsFigma.figmaUrlKey");
const QString ToolsFigma::figmaEnabledKey = QStringLiteral("ToolsFigma.figmaEnabledKey");

namespace {
struct Answer {
    int status = 0;
    QByteArray body;
};

QCoro::Task<Answer> httpGet(QNetworkRequest request, std::chrono::milliseconds timeout) {
    // A manager per request, living as long as the coroutine; the reply is deleted when the
    // function ends. The status is 0 when the reply carries no HTTP status.
    QNetworkAccessManager network;
    request.setTransferTimeout(int(timeout.count()));
    std::unique_ptr<QNetworkReply> reply(co_await network.get(request));
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    co_return answer;
}
} // namespace

ToolsFigma::ToolsFigma(Options options)
    : m_options(std::move(options)) {}

void ToolsFigma::init(QString figmaToken) {
    m_figmaToken = std::move(figmaToken);
    auto& storage = di.get<ToolsStorage>();
    // Only a stored true is removed; the overlay starts switched off in memory either way.
    if (storage.getBool(figmaEnabledKey, false))
        storage.remove(figmaEnabledKey);
}

QString ToolsFigma::getFigmaUrl() const {
    return di.get<ToolsStorage>().getString(figmaUrlKey);
}

void ToolsFigma::setFigmaEnabled(bool value) {
    // Setting the same value again neither logs nor announces.
    if (m_enabled == value)
        return;
    m_enabled = value;
    logI(QStringLiteral("mock-up overlay[%1]").arg(value ? QStringLiteral("on") : QStringLiteral("off")));
    announce();
}

void ToolsFigma::announce() {
    // Without a registered bus the change goes unannounced.
    if (di.isRegistered<ToolsEventBus>())
        di.get<ToolsEventBus>().post(EventFigmaUpdate());
}

QCoro::Task<void> ToolsFigma::setFigmaUrl(QString url) {
    di.get<ToolsStorage>().putString(figmaUrlKey, url);
    m_url = url;
    m_isLoading = true;
    m_image.reset();
    m_error.reset();
    // Each call takes a new number; only the call still holding the latest number may publish its
    // result.
    const int generation = ++m_generation;
    // The local copy keeps the flag readable after the tool is gone; it is checked before any
    // member is read.
    const std::shared_ptr<bool> alive = m_alive;
    announce();
    std::optional<QByteArray> image;
    std::optional<QString> error;
    try {
        image = co_await loadFromUrl(url);
    } catch (const std::exception& failure) {
        logE(QStringLiteral("Error"), failure);
        error = QString::fromUtf8(failure.what());
    }
    // An overtaken call leaves the state as the newer call set it, still loading.
    if (!*alive || generation != m_generation)
        co_return;
    m_isLoading = false;
    m_image = std::move(image);
    m_error = std::move(error);
    announce();
}

std::optional<ToolsFigma::Frame> ToolsFigma::extract(const QString& url) {
    // An address that fails strict parsing gives nothing.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    const QStringList segments = parsed.path().split(QLatin1Char('/'));
    // The path starts with "/", so the first segment is the empty one before it.
    if (segments.size() < 5)
        return std::nullopt;
    // The file key is the third path segment: "/file/abc/Title/x" splits into five segments and
    // gives "abc". The node comes from the decoded "node-id" query item.
    Frame frame{segments[2], QUrlQuery(parsed).queryItemValue(QStringLiteral("node-id"), QUrl::FullyDecoded)};
    if (frame.fileKey.isEmpty() || frame.node.isEmpty())
        return std::nullopt;
    // The address writes the node as "12-34"; the API is asked for "12:34".
    frame.node.replace(QLatin1Char('-'), QLatin1Char(':'));
    return frame;
}

QCoro::Task<QByteArray> ToolsFigma::loadFromUrl(QString url) {
    if (m_figmaToken.isEmpty())
        throw Error("figmaToken is Empty. Please call ToolsFigma.init with figmaToken.");
    const auto frame = extract(url);
    if (!frame)
        throw Error("Error: not extracted");

    QUrl api(m_options.figmaApiBaseUrl + QStringLiteral("/v1/images/") + frame->fileKey);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ids"), frame->node);
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("png"));
    api.setQuery(query);
    QNetworkRequest request(api);
    request.setRawHeader("X-Figma-Token", m_figmaToken.toUtf8());
    const Answer images = co_await httpGet(request, m_options.timeout);
    // Any status other than 200, including 0 for a reply without one, fails the same way.
    if (images.status != 200)
        throw Error("Error: UNKNOWN");

    QString imageUrl;
    try {
        const Json json = JsonReader::parse(QString::fromUtf8(images.body));
        // The answer maps node ids to image addresses; an unreadable body, a missing node or a
        // non-string value leaves the address empty.
        const Json& address = json.at("images").at(frame->node.toStdString());
        if (address.is_string())
            imageUrl = QString::fromStdString(address.get<std::string>());
    } catch (const std::exception&) {
    }
    // Only a web address: an answer must not make the screen read a local file.
    const QUrl image(imageUrl);
    if (imageUrl.isEmpty() || (image.scheme() != u"https" && image.scheme() != u"http"))
        throw Error("Error: imageUrl == null");

    const QNetworkRequest imageRequest(image);
    const Answer png = co_await httpGet(imageRequest, m_options.timeout);
    // The error carries the image server's body as its text.
    if (png.status != 200)
        throw Error(("Error: " + QString::fromUtf8(png.body)).toStdString());
    co_return png.body;
}
