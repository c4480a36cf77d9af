// pos-sim's own contract, over HTTP as any client sees it: the token grant, the pairing code, the
// task life cycle with its expiry, the pictures, and the scenarios it refuses to start with.
#include "JsonReader.h"
#include "ProductProcess.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

using namespace std::chrono_literals;

namespace {
// The reply of one request: `status` stays 0 when no HTTP status came back. `json()` parses
// without throwing, so a body that is not JSON makes the comparisons on it fail instead of ending
// the test.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
};

// A port nobody listens on: pos-sim's broker calls fail at once.
int closedPort() {
    // Listening on port 0 lets the system pick a free local port. The server is destroyed on
    // return, so nothing listens on the returned port any more.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
} // namespace

// Each test gets its own pos-sim with a known component password and the fixed pairing code
// 246810. Its broker port is closed. The info file it writes gives the base URL and the launch
// payload the tests compare against.
class PosSim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("POS_SIM_AUTH_PASSWORD"), QStringLiteral("right-password-18c"));
        process.start(buildPath(QStringLiteral("bin/pos-sim")),
                      {QStringLiteral("--amqp-port"), QString::number(closedPort()),
                       QStringLiteral("--pairing-code"), QStringLiteral("246810"),
                       QStringLiteral("--info-file"), work.filePath(QStringLiteral("info.json"))},
                      environment);
        // The help prompt is printed only once pos-sim is ready. If it never comes, the process's
        // last output explains why.
        ASSERT_TRUE(process.waitFor(QRegularExpression(QStringLiteral("^type \"help\"")), 0, 30s))
            << process.tail().toStdString();
        QFile file(work.filePath(QStringLiteral("info.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // `info` is kept whole because a test checks the served payload against its
        // `launch_payload`.
        info = JsonReader::parse(file.readAll().toStdString());
        base = QString::fromStdString(info["base_url"].get<std::string>());
    }
    void TearDown() override {
        if (HasFailure())
            std::cerr << process.tail().toStdString() << std::endl;
    }

    // Sends one request and blocks until it finishes. The bearer header goes only after `signIn`
    // has set `token`, so earlier calls test the unauthenticated path. A content type is set only
    // for a plain non-empty body, because a multipart form carries its own.
    Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {},
                const QByteArray& contentType = "application/json", QHttpMultiPart* multipart = nullptr) {
        QNetworkRequest request(QUrl(base + path));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        if (!multipart && !body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        QNetworkReply* reply = multipart ? network.sendCustomRequest(request, method, multipart)
                                         : network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The local loop turns the asynchronous reply into a synchronous call; there is no
        // timeout, so a hung server hangs the test.
        loop.exec();
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
        // `readAll` has already taken the body; the reply itself is freed once control returns to
        // an event loop.
        reply->deleteLater();
        return answer;
    }
    // A form-encoded password grant for the component account. The password is percent-encoded so
    // that a character such as `&` or `=` cannot split the form.
    Answer tokenWith(const QString& password) {
        return call("POST", QStringLiteral("/realms/master/protocol/openid-connect/token"),
                    "grant_type=password&client_id=services-cli&username=guest-screen-app&password=" +
                        QUrl::toPercentEncoding(password),
                    "application/x-www-form-urlencoded");
    }
    void signIn() {
        const Answer answer = tokenWith(QStringLiteral("right-password-18c"));
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        // The token lives on the fixture, so every later `call` in the same test carries it.
        token = QByteArray::fromStdString(answer.json()["access_token"].get<std::string>());
    }
    // Completes a task with a multipart form of two fields, `status` and an empty JSON object as
    // `result`. The form has no parent, so it is deleted here after `call` has waited for the
    // reply to finish.
    Answer complete(const QString& id, const char* status) {
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& [name, value] : {std::pair{"status", status}, std::pair{"result", "{}"}}) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(name)));
            part.setBody(value);
            form->append(part);
        }
        const Answer answer = call("PUT", QStringLiteral("/api/v1/tasks/") + id, {}, {}, form);
        delete form;
        return answer;
    }
    // A ping task with empty payload fields. The expiry test calls this with 1 and reads the task
    // as expired after 1100 ms, so the value is taken as seconds.
    Answer createPing(int relativeExpiration) {
        const Json body = {{"method", "guest_screen_ping"},
                           {"relative_expiration", relativeExpiration},
                           {"payload", {{"terminal_id", ""}, {"device_name", ""}, {"component_key", ""}}}};
        return call("POST", QStringLiteral("/api/v1/terminals/screen-1/components/guest-screen-app/tasks"),
                    QByteArray::fromStdString(JsonReader::dump(body)));
    }

    QTemporaryDir work;
    ProductProcess process{QStringLiteral("pos-sim")};
    QNetworkAccessManager network;
    Json info;
    QString base;
    QByteArray token;
};

// Without a token the payload and task routes answer 401, and a wrong password gets 401 with
// `invalid_grant`. With a token, the configured code returns the launch payload with time left,
// and an unknown code returns 404.
TEST_F(PosSim, GrantsTokensToTheComponentAccountOnlyAndGuardsItsServices) {
    const Answer refused = tokenWith(QStringLiteral("wrong-password"));
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.json()["error"], "invalid_grant");
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/payload/246810")).status, 401);
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/tasks/any")).status, 401);

    ASSERT_NO_FATAL_FAILURE(signIn());
    const Answer paired = call("GET", QStringLiteral("/api/v1/payload/246810"));
    ASSERT_EQ(paired.status, 200);
    EXPECT_EQ(paired.json()["payload"], info["launch_payload"]);
    EXPECT_GT(paired.json()["seconds_left"].get<int>(), 0);
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/payload/135790")).status, 404);
}

// The status numbers traced here: 0 while in process, 1 once completed, 2 once expired. Completing
// an already finished task answers 409. An unknown id answers 404, and a status outside the
// allowed set, such as 7, answers 400.
TEST_F(PosSim, TasksStayInProcessUntilCompletedOrExpired) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    const Answer created = createPing(10);
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    const QString id = QString::fromStdString(created.json()["id"].get<std::string>());
    EXPECT_EQ(created.json()["status"], 0);
    EXPECT_EQ(call("GET", QStringLiteral("/api/v1/tasks/") + id).json()["status"], 0);

    const Answer completed = complete(id, "1");
    ASSERT_EQ(completed.status, 200) << completed.body.toStdString();
    EXPECT_EQ(completed.json()["status"], 1);
    EXPECT_EQ(completed.json()["result"], Json::object());
    EXPECT_EQ(complete(id, "1").status, 409);
    EXPECT_EQ(complete(QStringLiteral("no-such-task"), "1").status, 404);
    EXPECT_EQ(complete(id, "7").status, 400);

    const QString shortLived = QString::fromStdString(createPing(1).json()["id"].get<std::string>());
    // The 100 ms over the one-second expiry leaves room for timer and request latency.
    QThread::msleep(1100);
    const Answer expired = call("GET", QStringLiteral("/api/v1/tasks/") + shortLived);
    // Expiry is seen on a plain GET, with no completion attempt in between, and the task then
    // carries its own result message.
    EXPECT_EQ(expired.json()["status"], 2);
    EXPECT_EQ(expired.json()["result"]["message"], "task expired");
    EXPECT_EQ(complete(shortLived, "1").status, 409);
}

// Every name must come back as a PNG by three checks: status 200, content type `image/png` and the
// PNG file signature at the start of the body. An unknown name gives 404, and a picture under
// `broken/` gives 500.
TEST_F(PosSim, ServesEveryPictureItsScenariosShowAsPng) {
    for (const char* name :
         {"promo-1.png", "promo-2.png", "promo-3.png", "logo.png", "avatar.png", "dish-cheesecake.png",
          "dish-lemonade.png", "dish-eclair.png", "promotion-lunch.png", "promotion-pizza.png"}) {
        const Answer picture = call("GET", QStringLiteral("/pictures/") + QLatin1String(name));
        EXPECT_EQ(picture.status, 200) << name;
        EXPECT_EQ(picture.contentType, "image/png") << name;
        EXPECT_TRUE(picture.body.startsWith("\x89PNG")) << name;
    }
    EXPECT_EQ(call("GET", QStringLiteral("/pictures/none.png")).status, 404);
    EXPECT_EQ(call("GET", QStringLiteral("/pictures/broken/promo-4.png")).status, 500);
}

// Each case starts a fresh pos-sim and waits for one line: the help prompt for a scenario that
// loads, or an error naming the fault for one that does not.
TEST(PosSimScenarios, ShippedOnesStartAndAMistakeIsNamedBeforeAnythingRuns) {
    QTemporaryDir work;
    QFile broken(work.filePath(QStringLiteral("broken.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The second step's patch gives a price as text, which must be reported by its path.
    broken.write(
        R"([{"context": {}}, {"delay_ms": 10, "patch": {"order": {"orderItems": [{"primary": {"price": "x"}}]}}}])");
    broken.close();
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("lunch-shift"), QStringLiteral("^type \"help\"")},
        {QStringLiteral("anonymous-order"), QStringLiteral("^type \"help\"")},
        {QStringLiteral("burst"), QStringLiteral("^type \"help\"")},
        {broken.fileName(),
         QStringLiteral(R"(broken\[1\]\.context\.order\.orderItems\[0\]\.primary\.price)")},
        {QStringLiteral("no-such-scenario"),
         QStringLiteral("no scenario file or shipped scenario named no-such-scenario")},
    };
    // The process object is rebuilt each round, so one case's output cannot satisfy the next
    // case's pattern.
    for (const auto& [scenario, expected] : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("POS_SIM_AUTH_PASSWORD"), QStringLiteral("password"));
        ProductProcess process(QStringLiteral("pos-sim"));
        process.start(buildPath(QStringLiteral("bin/pos-sim")),
                      {QStringLiteral("--amqp-port"), QString::number(closedPort()),
                       QStringLiteral("--scenario"), scenario},
                      environment);
        // A failure does not stop the loop; the remaining scenarios are still checked.
        EXPECT_TRUE(process.waitFor(QRegularExpression(expected), 0, 30s)) << process.tail().toStdString();
    }
}

// The gallery's path: the lunch shift written out as context files with its pictures, drawn by the
// screen with a staff dialog over it. A picture of a "broken" address stays missing.
TEST(PosSimScenarios, ExportedContextsAreDrawnByTheScreen) {
    QTemporaryDir work;
    QProcess exporter;
    // Exporting runs without a broker and must exit by itself within 30 s with code 0.
    exporter.start(buildPath(QStringLiteral("bin/pos-sim")),
                   {QStringLiteral("--export-contexts"), work.path()});
    ASSERT_TRUE(exporter.waitForFinished(30000));
    ASSERT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().toStdString();
    const QDir dir(work.path());
    const QStringList contexts = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // The files are listed by name, so the numeric prefixes fix their order and `01-idle.json`
    // must come first.
    ASSERT_EQ(contexts.size(), 11);
    EXPECT_EQ(contexts.constFirst(), QStringLiteral("01-idle.json"));
    QFile idle(dir.filePath(contexts.constFirst()));
    ASSERT_TRUE(idle.open(QIODevice::ReadOnly));
    const Json images = Json::parse(idle.readAll().toStdString())["greetingPromoImages"];
    // The idle context's four promo images are checked as addresses: the first was downloaded into
    // `pictures/`, and the third, the broken one, was not.
    ASSERT_EQ(images.size(), 4u);
    // Web addresses, each picture in the folder under its address' file name.
    const auto exported = [&](const Json& image) {
        const QUrl url(QString::fromStdString(image.get<std::string>()));
        EXPECT_EQ(url.scheme(), QStringLiteral("http"));
        return QFile::exists(dir.filePath(QStringLiteral("pictures/") + url.fileName()));
    };
    EXPECT_TRUE(exported(images[0]));
    EXPECT_FALSE(exported(images[2]));

    QProcess render;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The render's data directory is put inside the temporary folder, so it is removed with the
    // rest.
    environment.insert(QStringLiteral("GS_DATA_DIR"), work.filePath(QStringLiteral("data")));
    render.setProcessEnvironment(environment);
    // The screen renders one exported context headlessly with the status dialog open. It writes
    // the picture and the shown texts, and it takes images from the exported folder.
    render.start(buildPath(QStringLiteral("bin/guest-screen")),
                 {QStringLiteral("--render-context"),
                  dir.filePath(QStringLiteral("07-client-identified.json")), QStringLiteral("--open"),
                  QStringLiteral("status"), QStringLiteral("--out"),
                  dir.filePath(QStringLiteral("status.png")), QStringLiteral("--texts"),
                  dir.filePath(QStringLiteral("status.json")), QStringLiteral("--pictures"),
                  dir.filePath(QStringLiteral("pictures"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QString log = QString::fromUtf8(render.readAllStandardError());
    // On failure the screen's stderr log is printed, since it holds the reason.
    ASSERT_EQ(render.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("status.png"))));
    // The guest's dish pictures are drawn from the folder, through the picture cache.
    EXPECT_TRUE(log.contains(QRegularExpression(QStringLiteral(
        "Конец загрузки изображения\\. .* Кеш\\[true\\] .* url\\[http://\\S+/dish-cheesecake\\.png\\]"))))
        << log.toStdString();
    QFile texts(dir.filePath(QStringLiteral("status.json")));
    ASSERT_TRUE(texts.open(QIODevice::ReadOnly));
    QStringList shown;
    // The texts file is a JSON array of entries, each with a `text` field; they are collected to
    // look up individual labels.
    for (const Json& entry : Json::parse(texts.readAll().toStdString()))
        shown.append(QString::fromStdString(entry["text"].get<std::string>()));
    // The dialog's action over the guest's order.
    EXPECT_TRUE(shown.contains(QStringLiteral("ЗАКАЗ 142"))) << shown.join(QLatin1Char('|')).toStdString();
    // The button label is matched without case, so the test holds however the dialog capitalises
    // its action.
    EXPECT_TRUE(shown.contains(QStringLiteral("Отвязать терминал"), Qt::CaseInsensitive))
        << shown.join(QLatin1Char('|')).toStdString();
}
