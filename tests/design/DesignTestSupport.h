#pragma once

#include "JsonSerializableModel.h"
#include "TestEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <memory>

class ServiceHalvexBuildConfig;
class ServiceHalvexDesign;

// The design services over a private settings store, with the build configuration asset and the
// translation asset in the test's data folder.
class DesignTest : public ServiceTest {
protected:
    void SetUp() override;

    // Makes a build configuration whose "general_config"/"config" is `design` current.
    void loadDesign(const Json& design);
    // Makes a build configuration whose "texts_model" is `texts` current.
    void loadTexts(const Json& texts);
    QString writeAsset(const QString& name, const QByteArray& content);

    ServiceHalvexDesign& design();
    ServiceHalvexBuildConfig& buildConfig();
    QString buildConfigPath() const { return dataDir() + QStringLiteral("/build_config.json"); }
};

// A one-route HTTP server on loopback: answers every request with `status` and `body`, and keeps
// the last request's head. A PNG body goes as "image/png", any other as "application/json", unless
// the route names its type.
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    QString url(const QString& path) const;
    void answer(int status, QByteArray body);
    // Answers for paths starting with `prefix` (the longest registered prefix wins).
    void answer(const QString& prefix, int status, QByteArray body, QByteArray contentType = {});
    // Sends requests for paths starting with `prefix` on to `location` (302).
    void redirect(const QString& prefix, const QString& location);
    const QByteArray& lastRequestHead() const { return m_lastHead; }
    int requestCount() const { return m_requests; }

private:
    struct Route {
        QString prefix;
        int status;
        QByteArray body;
        QByteArray contentType;
        QByteArray location;
    };
    void serve(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> m_server;
    std::vector<Route> m_routes;
    QByteArray m_lastHead;
    int m_requests = 0;
};
