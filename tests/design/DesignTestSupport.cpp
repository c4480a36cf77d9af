/*
 * Prepares the design-test fixture and a small loopback HTTP server. SetUp registers the
 * design-related services as lazy singletons in the shared registry, after the base fixture and
 * setUpStorage have run, with the build-configuration service reading its asset from the test's
 * data folder. loadDesign and loadTexts each install a fresh build configuration that holds only
 * one part. The server collects routes, buffers each connection's bytes until the request head is
 * complete, picks the route with the longest matching path prefix, then writes one response and
 * closes the connection.
 */
#include "DesignTestSupport.h"

#include "BuildConfig.h"
#include "Registry.h"
#include "ServiceDisplayScale.h"
#include "ServiceHalvexBaseUrl.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServiceHalvexDebug.h"
#include "ServiceHalvexDesign.h"
#include "ToolsEventBus.h"
#include "Translate.h"

#include <QFile>
#include <QTcpSocket>

void DesignTest::SetUp() {
    ServiceTest::SetUp();
    setUpStorage();
    di.registerLazySingleton<ToolsEventBus>([] { return std::make_shared<ToolsEventBus>(); });
    di.registerLazySingleton<ServiceDisplayScale>([] { return std::make_shared<ServiceDisplayScale>(); });
    di.registerLazySingleton<ServiceHalvexDebug>([] { return std::make_shared<ServiceHalvexDebug>(); });
    di.registerLazySingleton<ServiceHalvexBaseUrl>([] { return std::make_shared<ServiceHalvexBaseUrl>(); });
    di.registerLazySingleton<ServiceHalvexDesign>([] { return std::make_shared<ServiceHalvexDesign>(); });
    di.registerLazySingleton<Translate>([] { return std::make_shared<Translate>(); });
    const QString assetPath = buildConfigPath();
    // Captures the path by value rather than the fixture, so the factory, which runs only when the
    // service is first fetched, reads no fixture state.
    di.registerLazySingleton<ServiceHalvexBuildConfig>([assetPath] {
        ServiceHalvexBuildConfig::Options options;
        options.assetPath = assetPath;
        options.debugUrl = QStringLiteral("https://config.example.com/api/v01/config-app/guest/");
        options.debugSecret = QStringLiteral("Api-Key abcd1234.0123456789abcdef0123456789abcdef");
        options.timeout = std::chrono::seconds(5);
        return std::make_shared<ServiceHalvexBuildConfig>(options);
    });
}

// Each call starts from a default BuildConfig, so texts set by an earlier loadTexts are not part
// of the new configuration; loadTexts does the same to a loaded design.
void DesignTest::loadDesign(const Json& design) {
    BuildConfig config;
    config.generalConfig.config = DesignConfig::fromJson(JsonReader(design));
    buildConfig().setBuildConfig(config);
}

void DesignTest::loadTexts(const Json& texts) {
    BuildConfig config;
    config.textsModel = texts;
    buildConfig().setBuildConfig(config);
}

QString DesignTest::writeAsset(const QString& name, const QByteArray& content) {
    const QString path = dataDir() + QLatin1Char('/') + name;
    QFile file(path);
    // A failed open is reported as a test failure, but the test goes on and still gets the path
    // back.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

ServiceHalvexDesign& DesignTest::design() {
    return di.get<ServiceHalvexDesign>();
}

ServiceHalvexBuildConfig& DesignTest::buildConfig() {
    return di.get<ServiceHalvexBuildConfig>();
}

LoopbackHttpServer::LoopbackHttpServer()
    : m_server(std::make_unique<QTcpServer>()) {
    // No port is given, so the system picks a free one; url reads it back.
    m_server->listen(QHostAddress::LocalHost);
    QObject::connect(m_server.get(), &QTcpServer::newConnection, [this] {
        // One signal can stand for several waiting connections, so the loop takes them all.
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

QString LoopbackHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path);
}

void LoopbackHttpServer::answer(int status, QByteArray body) {
    // The "/" prefix matches every request path, so this route is the fallback that any longer
    // registered prefix overrides.
    answer(QStringLiteral("/"), status, std::move(body));
}

void LoopbackHttpServer::answer(const QString& prefix, int status, QByteArray body, QByteArray contentType) {
    if (contentType.isEmpty())
        contentType = body.startsWith("\x89PNG") ? "image/png" : "application/json";
    // Routes only accumulate. Among equal-length prefixes the first one registered stays chosen,
    // because the search in serve replaces its pick only on a strictly longer prefix.
    m_routes.push_back({prefix, status, std::move(body), std::move(contentType), {}});
}

void LoopbackHttpServer::redirect(const QString& prefix, const QString& location) {
    m_routes.push_back({prefix, 302, {}, "text/plain", location.toUtf8()});
}

void LoopbackHttpServer::serve(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // The head can arrive over several readyRead signals, so the bytes collect in a dynamic
        // property on the socket until the blank line that ends the head is seen.
        const QByteArray head = socket->property("received").toByteArray() + socket->readAll();
        socket->setProperty("received", head);
        if (!head.contains("\r\n\r\n"))
            return;
        m_lastHead = head;
        ++m_requests;
        // This is the second space-separated token of the request line, so "GET /png/a?x=1
        // HTTP/1.1" gives "/png/a?x=1"; the query stays in, and prefixes match against it.
        const QString path = QString::fromUtf8(head.split(' ').value(1));
        const Route* best = nullptr;
        for (const Route& route : m_routes) {
            // With routes "/" and "/png/", the path "/png/a" matches both, and "/png/" wins as the
            // longer.
            if (path.startsWith(route.prefix) && (!best || route.prefix.size() > best->prefix.size()))
                best = &route;
        }
        // When no route matches, the answer is 404 with an empty body typed as JSON.
        const int status = best ? best->status : 404;
        const QByteArray body = best ? best->body : QByteArray();
        const QByteArray type = best ? best->contentType : QByteArray("application/json");
        const QByteArray location =
            best && !best->location.isEmpty() ? "Location: " + best->location + "\r\n" : "";
        // The reason phrase is always "Status", whatever the code; Content-Length is the body
        // size, and the connection is announced as closing.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: " + type + "\r\n" +
                      location + "Content-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    });
    // The socket is freed once it closes, whether the peer or our disconnect closed it, and its
    // buffered property goes with it.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}
