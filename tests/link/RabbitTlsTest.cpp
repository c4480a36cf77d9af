/*
 * Runs the link against a TLS listener added to the running test broker. Each SetUp uses the
 * openssl tool to make two throw-away CAs and a localhost server certificate signed by one of
 * them. It then starts a listener on a free loopback port through the broker's control tool, and
 * overTls points the broker account at that port. The test turns TLS on and names a CA file before
 * each startListen. It first names the CA that did not sign the certificate, which must fail, then
 * the one that did, which must connect and deliver a published context.
 */
#include "ApiTest.h"
#include "Broker.h"
#include "RabbitTest.h"
#include "Registry.h"
#include "ServiceRabbit.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QUuid>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A fatal assertion inside a helper only returns from the helper, so callers wrap each call in
// ASSERT_NO_FATAL_FAILURE to stop the test.
void openssl(const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    // The tool gets 60 seconds. A time-out or a non-zero exit fails with the tool's error output.
    ASSERT_TRUE(process.waitForFinished(60000) && process.exitCode() == 0)
        << process.readAllStandardError().toStdString();
}

// A throw-away CA: NAME.pem and NAME.key.
void makeCa(const QString& name, const QString& folder) {
    // Self-signed with a fresh unencrypted RSA key (-nodes), valid for one day, with the subject
    // CN set to the name.
    openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("rsa:2048"),

             QStringLiteral("-nodes"), QStringLiteral("-keyout"), name + QStringLiteral(".key"),
             QStringLiteral("-out"), name + QStringLiteral(".pem"), QStringLiteral("-days"),
             QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name},
            folder);
}

int freePort() {
    // Binding port 0 on loopback lets the kernel pick a free port, and getsockname reads that port
    // back. The socket is then closed so that the broker can bind the port.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // sin_port is held in network byte order, and ntohs turns it into the plain port number.
    return ntohs(address.sin_port);
}
} // namespace

// The test broker with a TLS listener whose certificate (for localhost) a throw-away CA signed.
class RabbitTlsTest : public RabbitTest {
protected:
    void SetUp() override {
        RabbitTest::SetUp();
        // Its own folder each time, kept: the broker reads the files again later, and a listener
        // whose files are gone breaks the broker's TLS for good.
        folder = buildPath(QStringLiteral("broker/tls-") + QUuid::createUuid().toString(QUuid::Id128));
        QDir().mkpath(folder);
        // Both CAs share the folder. ca signs the server certificate, while other-ca signs nothing
        // and serves as the wrong CA file in the test.
        ASSERT_NO_FATAL_FAILURE(makeCa(QStringLiteral("ca"), folder));
        ASSERT_NO_FATAL_FAILURE(makeCa(QStringLiteral("other-ca"), folder));
        // The extension file puts localhost into the certificate's subject alternative names,
        // which is what the client's host-name check compares against.
        QFile extensions(folder + QStringLiteral("/server.ext"));
        ASSERT_TRUE(extensions.open(QIODevice::WriteOnly));
        extensions.write("subjectAltName=DNS:localhost\n");
        extensions.close();
        // A fresh key and a signing request with CN=localhost, written as server.key and
        // server.csr in the folder.
        ASSERT_NO_FATAL_FAILURE(
            openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),

                     QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("server.key"),
                     QStringLiteral("-out"), QStringLiteral("server.csr"), QStringLiteral("-subj"),
                     QStringLiteral("/CN=localhost")},
                    folder));
        // ca signs the request into server.pem with the localhost extension. -CAcreateserial makes
        // the serial file on first use.
        ASSERT_NO_FATAL_FAILURE(
            openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                     QStringLiteral("1"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                    folder));
        // The broker runs under its own account.
        for (const QString& file : QDir(folder).entryList(QDir::Files))
            QFile::setPermissions(folder + QLatin1Char('/') + file,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // The port is picked now, and the listener started below binds it.
        tlsPort = freePort();
        const QString listener =
            QStringLiteral("rabbit_networking:start_ssl_listener({\"127.0.0.1\", %1}, "
                           "[{cacertfile, \"%2/ca.pem\"}, {certfile, \"%2/server.pem\"}, "
                           "{keyfile, \"%2/server.key\"}, {verify, verify_none}], 1).")
                .arg(tlsPort)
                .arg(folder);
        // The eval output must contain ok; otherwise the listener did not start and the test stops
        // here.
        ASSERT_TRUE(Broker::ctl({QStringLiteral("eval"), listener}).contains(QStringLiteral("ok")));
        // A single connection attempt makes a refused handshake fail at once rather than after
        // retries.
        timings->amqpConnectionAttempts = 1;
    }
    void setting(DeploymentSettings::Key key, const QString& value) {
        // The Config registered in the container is cast to TestConfig to set a value, which holds
        // only where the test environment registered a TestConfig.
        static_cast<TestConfig&>(di.get<Config>()).set(key, value);
    }
    // The broker's account with the TLS port in place of the plain one.
    RabbitMQConfig overTls() const {
        RabbitMQConfig config = brokerAccount();
        config.port = QString::number(tlsPort);
        // The client library verifies host names, not addresses.
        config.host = QStringLiteral("localhost");
        return config;
    }

    QString folder;
    int tlsPort = 0;
};

// Verified against the CA of the setting it connects and consumes; a certificate that another CA
// signed is a connection error, never a fall-back to plain TCP.
TEST_F(RabbitTlsTest, ConnectsWhenTheCaVerifiesTheBrokerAndRefusesACertificateOfAnotherCa) {
    // TLS on with the CA that did not sign the server certificate, so the handshake must fail.
    setting(DeploymentSettings::Key::amqpTls, QStringLiteral("on"));
    setting(DeploymentSettings::Key::amqpCaFile, folder + QStringLiteral("/other-ca.pem"));
    auto& rabbit = di.get<ServiceRabbit>();
    try {
        await(rabbit.startListen(overTls()));
        ADD_FAILURE() << "connected with a certificate of another CA";
    } catch (const std::exception& error) {
        // Any std::exception passes only if its text contains "not verified", which tells a
        // verification failure apart from other connection errors.
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("not verified"))) << error.what();
    }
    EXPECT_FALSE(rabbit.isConnected());
    // After the refusal, no connection of the app's may be left open on the broker.
    EXPECT_EQ(ourConnections(), 0);

    // The same service instance, now given the CA that signed the certificate, must connect.
    setting(DeploymentSettings::Key::amqpCaFile, folder + QStringLiteral("/ca.pem"));
    await(rabbit.startListen(overTls()));
    EXPECT_TRUE(rabbit.isConnected());
    EXPECT_TRUE(logContains(
        QStringLiteral("Rabbit: TLS, сертификат брокера проверяется по ca[%1/ca.pem]").arg(folder)));
    // The ssl column of list_connections reads true for a connection made over TLS.
    const QString tlsConnections = Broker::ctl({QStringLiteral("list_connections"), QStringLiteral("ssl")});
    EXPECT_TRUE(tlsConnections.contains(QStringLiteral("true"))) << tlsConnections.toStdString();
    // A context published to the queue must reach the app context over the TLS connection.
    Broker::publish(queue, contextMessage(QStringLiteral("OverTls")));
    EXPECT_TRUE(shows(QStringLiteral("OverTls")));
}
