// The staff path through the real window, driven from outside like a person with a keyboard and a
// pointer (xdotool on the test's X display): pairing by code, the status dialog, the settings PIN
// and unpairing, against pos-sim and the test broker. Every step leaves a screenshot.
#include "Broker.h"
#include "JsonReader.h"
#include "ProductProcess.h"
#include "TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <cstdlib>
#include <iostream>

using namespace std::chrono_literals;

namespace {
const QString settingsPin = QStringLiteral("2580");
// The double tap for the staff controls lands on the order header's title: the carousels and the
// order list below take taps of their own.
const QPoint staffTap(700, 40);

// Where a designed button in `fill` lies: the tallest band of rows that each hold a long run of
// that colour. Thin lines of the same colour (an underline) lose against the button. A unit or two
// off per channel still counts: a button fading back from its press is drawn so for a while.
QRect findFilled(const QImage& image, QColor fill) {
    const auto near = [wanted = fill.rgb()](QRgb pixel) {
        return std::abs(qRed(pixel) - qRed(wanted)) <= 3 && std::abs(qGreen(pixel) - qGreen(wanted)) <= 3 &&
               std::abs(qBlue(pixel) - qBlue(wanted)) <= 3;
    };
    QRect best;
    QRect band;
    for (int y = 0; y < image.height(); ++y) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (!near(image.pixel(x, y)))
                continue;
            if (left < 0)
                left = x;
            right = x;
        }
        if (left >= 0 && right - left >= 100) {
            band = band.isNull() ? QRect(left, y, right - left + 1, 1)
                                 : band.united(QRect(left, y, right - left + 1, 1));
        } else {
            if (band.height() > best.height())
                best = band;
            band = QRect();
        }
    }
    return band.height() > best.height() ? band : best;
}
} // namespace

class PairingEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Broker::available()) << "the test broker is not running";
        ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "runs on an X display (xvfb-run)";
        ASSERT_TRUE(work.isValid());
        password = QUuid::createUuid().toString(QUuid::Id128).left(18);
        QDir().mkpath(buildPath(QStringLiteral("tests/e2e/artifacts")));
    }

    void TearDown() override {
        if (HasFailure())
            std::cerr << posSim.tail().toStdString() << "\n\n" << screen.tail(80).toStdString() << std::endl;
        screen.stop();
        posSim.stop();
    }

    void startPosSim() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("POS_SIM_AUTH_PASSWORD"), password);
        environment.insert(QStringLiteral("POS_SIM_SETTINGS_PIN"), settingsPin);
        const QString infoFile = work.filePath(QStringLiteral("pos-sim.json"));
        posSim.start(buildPath(QStringLiteral("bin/pos-sim")),
                     {QStringLiteral("--amqp-port"), QString::number(Broker::port()),
                      QStringLiteral("--pos-terminal"), posTerminal, QStringLiteral("--info-file"), infoFile,
                      QStringLiteral("--plugin-delay"), QStringLiteral("100")},
                     environment);
        ASSERT_TRUE(posSim.waitFor(pattern(QStringLiteral("^type \"help\"")), 0, 30s))
            << "pos-sim did not start";
        QFile file(infoFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Json info = JsonReader::parse(file.readAll().toStdString());
        baseUrl = QString::fromStdString(info["base_url"].get<std::string>());
        pairingCode = QString::fromStdString(info["pairing_code"].get<std::string>());
    }

    // Unpaired, in a real window on the test's display (or paired, when started again).
    void startScreen() {
        QProcessEnvironment environment =
            screenEnvironment(QStringLiteral("xcb"), work.path(), baseUrl, password);
        environment.insert(settings);
        screen.start(buildPath(QStringLiteral("bin/guest-screen")),
                     {QStringLiteral("--windowed"), QStringLiteral("1024x768")}, environment);
        window = runTool(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), QStringLiteral("^Guest screen$")})
                     .section(u'\n', 0, 0);
        ASSERT_FALSE(window.isEmpty()) << "no window";
        // Keys go where the pointer rests and the window has the input focus.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("512"),
                 QStringLiteral("384")});
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    }

    // pos-sim and the screen, which opens its pairing dialog.
    void startUnpaired() {
        ASSERT_NO_FATAL_FAILURE(startPosSim());
        ASSERT_NO_FATAL_FAILURE(startScreen());
        ASSERT_TRUE(waitScreen(QStringLiteral("checkConfig: нет привязки, открываем подключение")));
    }

    void xdotool(const QStringList& arguments) { runTool(QStringLiteral("xdotool"), arguments); }
    void click(QPoint at, int repeat = 1) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
                 QString::number(at.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                 QString::number(repeat), QStringLiteral("--delay"), QStringLiteral("120"),
                 QStringLiteral("1")});
    }
    void type(const QString& text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    }
    void key(const QString& name) { xdotool({QStringLiteral("key"), name}); }

    // What the window shows once its transitions have ended, kept as "{step}.png".
    QImage shot(const QString& step) {
        QThread::msleep(600);
        QCoreApplication::processEvents();
        const QString path = buildPath(QStringLiteral("tests/e2e/artifacts/%1_%2.png")).arg(shotPrefix, step);
        runTool(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
        QImage image(path);
        EXPECT_FALSE(image.isNull()) << step.toStdString();
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // The primary button of the dialog on top, in the basic preset's colour, seen and tapped. On a
    // busy machine the dialog may still be on its way in: looked for again for up to 15 s.
    QRect primaryButton(const QString& step) {
        QDeadlineTimer deadline(15s);
        QRect button = findFilled(shot(step), QColor(0xFF, 0x1E, 0x1E));
        while (button.height() < 30 && !deadline.hasExpired())
            button = findFilled(shot(step), QColor(0xFF, 0x1E, 0x1E));
        EXPECT_GE(button.height(), 30) << step.toStdString() << ": no primary button on screen";
        return button;
    }
    void tapPrimary(const QString& step) {
        const QRect button = primaryButton(step);
        ASSERT_GE(button.height(), 30);
        click(button.center());
    }
    // The right code is in the field: confirm it, let the screen register and subscribe, close the
    // status dialog and let the till open an order; `home` keeps what the screen then shows.
    void confirmCodeAndOpenOrder() {
        ASSERT_NO_FATAL_FAILURE(confirmCode());
        // The status dialog closes on its backdrop.
        click(QPoint(8, 8));
        ASSERT_NO_FATAL_FAILURE(openOrder(QStringLiteral("order_anonymous_guest.json")));
    }
    // Confirmed, registered and subscribed: the status dialog shows the till.
    void confirmCode() {
        const qsizetype beforeConfirm = screen.lines().size();
        ASSERT_NO_FATAL_FAILURE(tapPrimary(QStringLiteral("4_code_typed")));
        ASSERT_TRUE(posSim.waitFor(
            pattern(QStringLiteral("HTTP GET /api/v1/payload/%1 -> 200").arg(pairingCode)), 0, 30s));
        ASSERT_TRUE(waitScreen(QStringLiteral("WidgetAlert: Создано окно ошибки. title\\[Подключение\\]"),
                               beforeConfirm));
        ASSERT_NO_FATAL_FAILURE(tapPrimary(QStringLiteral("5_confirmation")));

        // Registered and subscribed; the status dialog shows the till.
        ASSERT_TRUE(posSim.waitFor(
            pattern(QStringLiteral(
                R"(HTTP PUT /api/v1/terminals/[0-9a-f-]{36}/components/guest-screen-app/connect -> 200)")),
            0, 30s));
        ASSERT_TRUE(posSim.waitFor(pattern(QStringLiteral(R"(subscribed screen\[)")), 0, 60s));
        ASSERT_TRUE(waitScreen(
            QStringLiteral(R"(sendSubscribe\[ручной\] контекст применен terminalIdКонтекста\[%1\])")
                .arg(literal(posTerminal))));
        ASSERT_TRUE(waitScreen(QStringLiteral("WidgetAlert: Создано окно ошибки. title\\[Вы подключены")));
        shot(QStringLiteral("6_status"));
    }
    // The till opens an order (the idle carousel has no staff controls; they come with a double tap).
    void openOrder(const QString& contextFile) {
        const qsizetype beforeOrder = screen.lines().size();
        posSim.write(QStringLiteral("context ") +
                     sourcePath(QStringLiteral("tests/data/contexts/") + contextFile));
        ASSERT_TRUE(
            waitScreen(QStringLiteral(R"(Применяем app context .*orderOpened\[true\])"), beforeOrder));
        home = shot(QStringLiteral("7_home"));
    }
    std::optional<ProductProcess::Found> waitScreen(const QString& regex, qsizetype from = 0) {
        return screen.waitFor(pattern(regex), from, 30s);
    }

    QTemporaryDir work;
    // Deployment settings of the screen, over the environment.
    QProcessEnvironment settings;
    QString shotPrefix = QStringLiteral("pairing");
    QImage home;
    QString password;
    QString baseUrl;
    QString pairingCode;
    QString window;
    ProductProcess posSim{QStringLiteral("pos-sim")};
    ProductProcess screen{QStringLiteral("guest-screen")};
};

TEST_F(PairingEndToEnd, PairsByCodeShowsTheStatusAndUnpairsBehindThePin) {
    ASSERT_NO_FATAL_FAILURE(startUnpaired());

    // A wrong code, typed without touching the screen: the field has the keyboard.
    shot(QStringLiteral("1_unpaired"));
    type(QStringLiteral("000000"));
    ASSERT_NO_FATAL_FAILURE(tapPrimary(QStringLiteral("2_wrong_code_typed")));
    ASSERT_TRUE(posSim.waitFor(pattern(QStringLiteral("HTTP GET /api/v1/payload/000000 -> 404")), 0, 30s));
    ASSERT_TRUE(waitScreen(QStringLiteral("DialogConnect: код не найден или истек")));
    // The right code: tap the field, select what is there, type over it, press the button.
    const QRect button = primaryButton(QStringLiteral("3_wrong_code_refused"));
    ASSERT_GE(button.height(), 30);
    click(QPoint(button.center().x(), button.top() - 55));
    key(QStringLiteral("ctrl+a"));
    type(pairingCode);
    ASSERT_NO_FATAL_FAILURE(confirmCodeAndOpenOrder());
    click(staffTap, 2);
    shot(QStringLiteral("8_staff_controls"));
    click(QPoint(1024 - 20 - 16, 38));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(open route \d+ \[settings_pin\])")));

    // The PIN, typed at once; then the status dialog and its unpairing, confirmed.
    type(settingsPin);
    ASSERT_NO_FATAL_FAILURE(tapPrimary(QStringLiteral("9_pin_typed")));
    const qsizetype beforeStatus = screen.lines().size();
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(open route \d+ \[status\])"), beforeStatus));
    ASSERT_NO_FATAL_FAILURE(tapPrimary(QStringLiteral("10_status_from_settings")));
    ASSERT_TRUE(
        waitScreen(QStringLiteral("title\\[Подключение\\] message\\[Вы хотите отключить"), beforeStatus));
    ASSERT_NO_FATAL_FAILURE(tapPrimary(QStringLiteral("11_unpair_confirmation")));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(\[ServicePayloads.setData\] Вызван null)"), beforeStatus));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(open route \d+ \[connect\])"), beforeStatus));
    shot(QStringLiteral("12_unpaired_again"));

    // The plug-in still publishes for the old till: the screen ignores it.
    const qsizetype beforeContext = screen.lines().size();
    posSim.write(QStringLiteral("context ") +
                 sourcePath(QStringLiteral("tests/data/contexts/order_anonymous_guest.json")));
    ASSERT_TRUE(
        waitScreen(QStringLiteral(R"(Игнор сообщения от другого терминала\..*payloadTerminalId\[null\])"),
                   beforeContext));
    EXPECT_EQ(screen.indexOf(pattern(QStringLiteral("Применяем app context")), beforeContext), -1);
    // The pairing dialog is not cancelable now: its backdrop keeps it.
    click(QPoint(8, 8));
    QThread::msleep(400);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.indexOf(pattern(QStringLiteral(R"(close route \d+ \[connect\])")), beforeContext), -1);
}

TEST_F(PairingEndToEnd, TheDebugScreenOpensBehindThePinAndItsPresetChipRedesignsTheScreen) {
    shotPrefix = QStringLiteral("debug");
    ASSERT_NO_FATAL_FAILURE(startUnpaired());
    type(pairingCode);
    ASSERT_NO_FATAL_FAILURE(confirmCodeAndOpenOrder());

    // A double tap, the order header's debug button: the settings PIN first.
    click(staffTap, 2);
    shot(QStringLiteral("8_staff_controls"));
    click(QPoint(1024 - 20 - 32 - 16 - 16, 38));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(open route \d+ \[settings_pin\])")));
    type(QStringLiteral("1111"));
    ASSERT_NO_FATAL_FAILURE(tapPrimary(QStringLiteral("9_wrong_pin")));
    shot(QStringLiteral("10_wrong_pin_refused"));
    EXPECT_EQ(screen.indexOf(pattern(QStringLiteral(R"(open route \d+ \[ScreenDebug\])"))), -1);
    // The button took the keyboard away; a tap on the cells gives it back.
    click(QPoint(512, 380));
    QThread::msleep(400);
    for (int i = 0; i < 4; ++i)
        key(QStringLiteral("BackSpace"));
    type(settingsPin);
    ASSERT_NO_FATAL_FAILURE(tapPrimary(QStringLiteral("11_pin_typed")));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(open route \d+ \[ScreenDebug\])")));
    shot(QStringLiteral("12_debug_screen"));

    // The log viewer opens on the bootstrap's requests.
    click(QPoint(70, 128));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(open route \d+ \[ScreenLogs\])")));
    shot(QStringLiteral("13_logs"));
    click(QPoint(30, 30));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(close route \d+ \[ScreenLogs\])")));

    // The "classic" chip: the whole screen takes the dark preset at once.
    const qsizetype beforeChip = screen.lines().size();
    click(QPoint(195, 274));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(результат .*"preset":"classic")"), beforeChip));
    click(QPoint(25, 40));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(close route \d+ \[ScreenDebug\])"), beforeChip));
    const QImage classic = shot(QStringLiteral("14_home_classic"));
    // The guest side's background, below its panels: light in the basic preset, black in classic.
    const QPoint background(20, 750);
    EXPECT_GT(QColor(home.pixel(background)).lightnessF(), 0.7);
    EXPECT_LT(QColor(classic.pixel(background)).lightnessF(), 0.2);
}

TEST_F(PairingEndToEnd, StaffScreensLeftOpenCloseByThemselvesAndWhenAnOrderOpens) {
    shotPrefix = QStringLiteral("staff");
    settings.insert(QStringLiteral("GS_STAFF_SCREEN_TIMEOUT_MS"), QStringLiteral("3000"));
    ASSERT_NO_FATAL_FAILURE(startUnpaired());
    type(pairingCode);
    ASSERT_NO_FATAL_FAILURE(confirmCode());

    // Nobody touches the status dialog that pairing left open: it closes by itself.
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(close route \d+ \[status\] no touch or key for 3000 ms)")));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(StaffScreenGuard: closed \[status\])")));
    shot(QStringLiteral("7_status_closed_by_itself"));

    // The debug screen, behind the PIN, closes when the till opens the next order.
    ASSERT_NO_FATAL_FAILURE(openOrder(QStringLiteral("order_anonymous_guest.json")));
    click(staffTap, 2);
    shot(QStringLiteral("8_staff_controls"));
    click(QPoint(1024 - 20 - 32 - 16 - 16, 38));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(open route \d+ \[settings_pin\])")));
    type(settingsPin);
    ASSERT_NO_FATAL_FAILURE(tapPrimary(QStringLiteral("9_pin_typed")));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(open route \d+ \[ScreenDebug\])")));
    const qsizetype beforeOrder = screen.lines().size();
    posSim.write(QStringLiteral("context ") +
                 sourcePath(QStringLiteral("tests/data/contexts/order_loyalty_client.json")));
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(close route \d+ \[ScreenDebug\] order opened)"), beforeOrder));
    shot(QStringLiteral("10_debug_closed_by_the_order"));
}

// The till is mid-order while the screen pairs: the subscription brings that order, and the status
// dialog confirming the pairing stays on screen until staff answer it.
TEST_F(PairingEndToEnd, ThePairingWithTheTillMidOrderEndsOnTheStatusDialog) {
    shotPrefix = QStringLiteral("mid_order");
    ASSERT_NO_FATAL_FAILURE(startUnpaired());
    posSim.write(QStringLiteral("context ") +
                 sourcePath(QStringLiteral("tests/data/contexts/order_anonymous_guest.json")));
    ASSERT_TRUE(posSim.waitFor(pattern(QStringLiteral("no screen subscribed: context kept")), 0, 30s));
    type(pairingCode);
    ASSERT_NO_FATAL_FAILURE(confirmCode());
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(контекст применен .*orderOpened\[true\])")));
    const qsizetype beforeAnswer = screen.lines().size();
    ASSERT_NO_FATAL_FAILURE(tapPrimary(QStringLiteral("7_status_over_the_order")));
    ASSERT_TRUE(
        waitScreen(QStringLiteral("title\\[Подключение\\] message\\[Вы хотите отключить"), beforeAnswer));
    EXPECT_EQ(screen.indexOf(pattern(QStringLiteral(R"(close route \d+ \[status\] order opened)"))), -1);
}

TEST_F(PairingEndToEnd, WrongPinsLockThePromptLongerEachTimeAndARestartKeepsTheCount) {
    shotPrefix = QStringLiteral("lockout");
    settings.insert(QStringLiteral("GS_SETTINGS_PIN_LOCKOUT_MS"), QStringLiteral("1500"));
    ASSERT_NO_FATAL_FAILURE(startUnpaired());
    type(pairingCode);
    ASSERT_NO_FATAL_FAILURE(confirmCodeAndOpenOrder());

    QRect confirm;
    // The settings button, then the PIN prompt: its confirm button is found once.
    const auto openPrompt = [&](qsizetype from) {
        click(staffTap, 2);
        shot(QStringLiteral("8_staff_controls"));
        click(QPoint(1024 - 20 - 16, 38));
        ASSERT_TRUE(waitScreen(QStringLiteral(R"(open route \d+ \[settings_pin\])"), from));
        confirm = primaryButton(QStringLiteral("9_prompt"));
        ASSERT_GE(confirm.height(), 30);
    };
    // A wrong PIN typed over what is there: a tap on the cells gives the input the keyboard back.
    const auto typeWrongPin = [&] {
        click(QPoint(512, 380));
        QThread::msleep(300);
        xdotool({QStringLiteral("key"), QStringLiteral("BackSpace"), QStringLiteral("BackSpace"),
                 QStringLiteral("BackSpace"), QStringLiteral("BackSpace")});
        type(QStringLiteral("1111"));
        click(confirm.center());
    };
    ASSERT_NO_FATAL_FAILURE(openPrompt(0));
    for (int attempt = 1; attempt <= 4; ++attempt) {
        typeWrongPin();
        ASSERT_TRUE(waitScreen(
            QStringLiteral(R"(putString\[DialogSettingsPin.keyFailedAttempts\]\[%1\])").arg(attempt)));
    }
    typeWrongPin();
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(wrong PIN, attempts in a row\[5\], locked for\[1500 ms\])")));
    shot(QStringLiteral("10_locked_after_five"));

    // After the wait, the sixth wrong PIN locks twice as long; the prompt shows the time left.
    QThread::msleep(1700);
    typeWrongPin();
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(wrong PIN, attempts in a row\[6\], locked for\[3000 ms\])")));
    QElapsedTimer locked;
    locked.start();
    shot(QStringLiteral("11_locked_after_six"));

    // A restart forgives nothing: the next wrong PIN is the seventh.
    screen.stop();
    const qsizetype beforeRestart = screen.lines().size();
    ASSERT_NO_FATAL_FAILURE(startScreen());
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(контекст применен .*orderOpened\[true\])"), beforeRestart));
    ASSERT_NO_FATAL_FAILURE(openPrompt(beforeRestart));
    QThread::msleep(std::max<qint64>(0, 3200 - locked.elapsed()));
    typeWrongPin();
    ASSERT_TRUE(waitScreen(QStringLiteral(R"(wrong PIN, attempts in a row\[7\], locked for\[6000 ms\])"),
                           beforeRestart));
    shot(QStringLiteral("12_locked_after_restart"));
}
