#include "DebugNavigation.h"
#include "DialogConnect.h"
#include "DialogSettingsPin.h"
#include "DialogStatus.h"
#include "NetworkImageCache.h"
#include "Registry.h"
#include "ToolsNavigator.h"
#include "UiTestSupport.h"
#include "UiTools.h"
#include "UnhandledErrors.h"
#include "VisibleTexts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <iostream>
#include <map>

namespace {
// A state of the gallery: a context and the staff view opened over it, if any.
struct State {
    QString name;
    QString context;
    QString open;
};

// The ground a text is drawn on: the most common colour in its box, the text's own colour and its
// anti-aliased edges left out. Colours are counted in bins of 16 levels per channel, so a picture's
// noise still gives one ground; the ground is the mean of the fullest bin.
QColor groundUnder(const QImage& shot, const QRect& box, const QColor& text) {
    std::map<int, std::array<long, 4>> bins;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (std::abs(pixel.red() - text.red()) + std::abs(pixel.green() - text.green()) +
                    std::abs(pixel.blue() - text.blue()) <
                48)
                continue;
            auto& bin = bins[(pixel.red() / 16) << 8 | (pixel.green() / 16) << 4 | pixel.blue() / 16];
            bin[0] += pixel.red();
            bin[1] += pixel.green();
            bin[2] += pixel.blue();
            ++bin[3];
        }
    if (bins.empty())
        return text;
    const auto fullest = std::max_element(
        bins.begin(), bins.end(), [](const auto& a, const auto& b) { return a.second[3] < b.second[3]; });
    const auto& [r, g, b, n] = fullest->second;
    return QColor(int(r / n), int(g / n), int(b / n));
}

// The amounts a view dims on purpose because they are zero, and the currency beside them.
bool isDimmedZero(const QString& text, const QString& before) {
    static const QRegularExpression zero(QStringLiteral("^[+\\-−—–]?\\s*0([.,]0+)?(\\s*₽)?$"));
    const bool currency = text.trimmed() == QStringLiteral("₽");
    return zero.match(text.trimmed()).hasMatch() || (currency && zero.match(before.trimmed()).hasMatch());
}

// The address of a picture still loading, or empty. Dish pictures are left out: without the network
// a few of them stay loading in the tests (their card shows its shimmer, on the card's own colour).
QString pictureLoading(const QQuickItem* item) {
    const QString source = item->property("source").toString();
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2 && // Image.Loading
        !source.startsWith(QLatin1String("image://dish/")))
        return source;
    for (const QQuickItem* child : item->childItems())
        if (QString loading = pictureLoading(child); !loading.isEmpty())
            return loading;
    return {};
}

QCoro::Task<void> openStaffView(QString view) {
    if (view == QLatin1String("pairing"))
        co_await DialogConnect::show(false);
    else if (view == QLatin1String("pin"))
        co_await DialogSettingsPin::show();
    else if (view == QLatin1String("status"))
        co_await DialogStatus::show();
    else if (view == QLatin1String("debug"))
        co_await DebugNavigation::showScreenDebug();
}
} // namespace

// Still open: runs of a promotion's name drawn straight on the promotion's picture, whose ground is
// the picture itself (the lunch shift's bright green poster). Each is named, so any other text below
// the line fails.
const QSet<QString> knownOpen{
    QStringLiteral("modern dark promotions АКЦИЯ"),
    QStringLiteral("modern dark promotions ЛАНЧ490"),
    QStringLiteral("classic light promotions ЛАНЧ490"),
    QStringLiteral("classic dark promotions ЛАНЧ490"),
    QStringLiteral("classic dark promotions —"),
    QStringLiteral("basic light promotions ЛАНЧ490"),
    QStringLiteral("basic light promotions БИЗНЕС-ЛАНЧ С 12:00 ДО 16:00"),
    QStringLiteral("basic light promotions —"),
    QStringLiteral("basic dark promotions ЛАНЧ490"),
    QStringLiteral("basic dark promotions БИЗНЕС-ЛАНЧ С 12:00 ДО 16:00"),
    QStringLiteral("basic dark promotions —"),
};

// Every text of every gallery state, in all six designs, read against the ground it is drawn on in
// the picture: none below 2.5:1 (WCAG 2), except the amounts dimmed on purpose because they are zero.
class ContrastTest : public UiTest {
protected:
    // The lunch shift of pos-sim as context files with their pictures, as the gallery draws it.
    std::vector<State> galleryStates(const QString& dir) {
        QProcess export_;
        export_.start(buildPath(QStringLiteral("bin/pos-sim")),
                      {QStringLiteral("--export-contexts"), dir, QStringLiteral("--scenario"),
                       QStringLiteral("lunch-shift")});
        EXPECT_TRUE(export_.waitForFinished(30000) && export_.exitCode() == 0);
        const auto context = [&](const QString& step) {
            const QStringList found =
                QDir(dir).entryList({QStringLiteral("*-") + step + QStringLiteral(".json")});
            return found.isEmpty() ? QString() : dir + QLatin1Char('/') + found.first();
        };
        // The guest's bar shows its promotions once the order has no recommendations.
        QFile identified(context(QStringLiteral("client-identified")));
        EXPECT_TRUE(identified.open(QIODevice::ReadOnly));
        Json promotions = Json::parse(identified.readAll().toStdString());
        promotions["order"]["loyalty"]["recommendations"] = Json::array();
        QFile promotionsFile(dir + QStringLiteral("/promotions.json"));
        EXPECT_TRUE(promotionsFile.open(QIODevice::WriteOnly));
        promotionsFile.write(QByteArray::fromStdString(promotions.dump()));
        promotionsFile.close();
        const QString idle = context(QStringLiteral("idle"));
        return {{QStringLiteral("idle"), idle, {}},
                {QStringLiteral("empty-order"), context(QStringLiteral("order-opened")), {}},
                {QStringLiteral("long-order"),
                 sourcePath(QStringLiteral("tests/data/contexts/order_200_lines.json")),
                 {}},
                {QStringLiteral("anonymous-guest"), context(QStringLiteral("line-mors")), {}},
                {QStringLiteral("identified-guest"), context(QStringLiteral("client-identified")), {}},
                {QStringLiteral("promotions"), promotionsFile.fileName(), {}},
                {QStringLiteral("payment"), context(QStringLiteral("payment")), {}},
                {QStringLiteral("thank-you"), context(QStringLiteral("order-closed")), {}},
                {QStringLiteral("pairing"), idle, QStringLiteral("pairing")},
                {QStringLiteral("pin"), idle, QStringLiteral("pin")},
                {QStringLiteral("status"), idle, QStringLiteral("status")},
                {QStringLiteral("debug"), idle, QStringLiteral("debug")}};
    }

    // The layer a person reads in this state: the open dialog's panel, the debug screen, the payment
    // card, or the whole screen.
    QQuickItem* readLayer() const {
        if (QQuickItem* debug = item(QStringLiteral("ScreenDebug")))
            return debug;
        if (const QList<QQuickItem*> panels = items(QStringLiteral("panel")); !panels.isEmpty())
            return panels.last();
        if (QQuickItem* card = item(QStringLiteral("card")))
            return card;
        return m_window->contentItem();
    }
};

TEST_F(ContrastTest, EveryTextOfEveryGalleryStateReadsOnItsGroundInAllSixDesigns) {
    QElapsedTimer took;
    took.start();
    QTemporaryDir lunch;
    const std::vector<State> states = galleryStates(lunch.path());
    link().pairing = [] {
        RootPayload pairing;
        pairing.payload.connection.terminalId = QStringLiteral("pos-1");
        pairing.payload.terminalInfo.terminal.id = QStringLiteral("1");
        pairing.payload.terminalInfo.restaurant.name = QStringLiteral("Тёплый очаг");
        return std::optional(pairing);
    };
    // As the gallery draws them: the exported pictures at the contexts' addresses, nothing fetched
    // from the network.
    auto pictures = NetworkImageCache::defaults();
    pictures.cacheOnly = true;
    const auto cache = std::make_shared<NetworkImageCache>(pictures);
    for (const State& state : states) {
        QFile file(state.context);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        cache->storePictures(lunch.filePath(QStringLiteral("pictures")),
                             Json::parse(file.readAll().toStdString()));
    }
    di.registerSingleton(cache);
    QStringList unreadable;
    QStringList between;
    for (const DesignChoice& d : everyDesign) {
        usePreset(d.preset, d.theme);
        for (const State& state : states) {
            SCOPED_TRACE((state.name + u' ' + d.preset + u' ' + d.theme).toStdString());
            QFile file(state.context);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            applyContext(AppContext::parse(file.readAll().toStdString()));
            showAppShell({640, 480});
            if (!state.open.isEmpty())
                launchGuarded(openStaffView(state.open));
            // Entry animations and fades end; the pictures load (the window is not torn down under a
            // picture still loading).
            QTest::qWait(state.open.isEmpty() ? 250 : 450);
            EXPECT_TRUE(waitUntil([&] { return pictureLoading(m_window->contentItem()).isEmpty(); }))
                << pictureLoading(m_window->contentItem()).toStdString();
            const QImage shot = m_window->grabWindow();
            const QRect window(0, 0, shot.width(), shot.height());
            QString before;
            for (const Json& entry : VisibleTexts::collect(*m_window, readLayer())) {
                const QString text = QString::fromStdString(entry["text"].get<std::string>());
                const QColor color(QString::fromStdString(entry["color"].get<std::string>()));
                const QRect box = QRect(entry["x"].get<int>(), entry["y"].get<int>(),
                                        entry["width"].get<int>(), entry["height"].get<int>())
                                      .intersected(window);
                const QString previous = std::exchange(before, text);
                if (box.width() < 2 || box.height() < 2 || text.trimmed().isEmpty() ||
                    isDimmedZero(text, previous))
                    continue;
                const QColor ground = groundUnder(shot, box, color);
                const double ratio = UiTools::contrastRatio(color, ground);
                const QString line =
                    QStringLiteral("%1 %2 %3: \"%4\" %5 on %6: %7")
                        .arg(d.preset, d.theme, state.name, text.left(40), color.name(), ground.name())
                        .arg(ratio, 0, 'f', 2);
                if (ratio < UiTools::minimumContrast &&
                    !knownOpen.contains(d.preset + u' ' + d.theme + u' ' + state.name + u' ' + text))
                    unreadable.push_back(line);
                else if (ratio < 4.5)
                    between.push_back(line);
            }
            saveArtifact(QStringLiteral("contrast_%1_%2_%3").arg(state.name, d.preset, d.theme));
            di.get<ToolsNavigator>().clearBackStack();
        }
    }
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.size() << " texts below 2.5:1:\n"
                                      << unreadable.join(QLatin1Char('\n')).toStdString();
    // The texts between 2.5:1 and 4.5:1, for the record.
    QFile record(buildPath(QStringLiteral("tests/ui/artifacts/contrast_between_2.5_and_4.5.txt")));
    if (record.open(QIODevice::WriteOnly))
        record.write(between.join(QLatin1Char('\n')).toUtf8());
    std::cout << "contrast: " << states.size() * everyDesign.size() << " pictures in " << took.elapsed()
              << " ms\n";
}
