/*
 * Tests ServiceHalvexBuildConfig and the helpers around it. Configurations come from a bundled
 * build_config.json asset or, when a debug address is set, from a back end served by
 * LoopbackHttpServer. Their preset decides what design() reports. The tests cover falling back to
 * defaults or a built-in configuration on failure, masking secrets in the log, JSON round trips,
 * text overrides, link completion, chained errors, the address rules that keep the access key on
 * one service, and collecting font families.
 */
#include "AppPaths.h"
#include "DesignTestSupport.h"
#include "FontsLoader.h"
#include "Registry.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServiceHalvexDesign.h"
#include "ToolsHalvex.h"

#include <QFile>

class BuildConfigTest : public DesignTest {};

TEST_F(BuildConfigTest, TheAssetLoadsAndRecomputesTheDesign) {
    writeAsset(
        QStringLiteral("build_config.json"),
        R"({"general_config": {"intercom_ios_api_key": "ios-k3y", "intercom_android_api_key": "and-k3y",)"
        R"( "config": {"preset": "modern", "click_house_password": "hunter2", "Debug_Secret": "s3cret",)"
        R"( "access_token": "t0ken", "api_key_number": 31337}}})");
    // The asset has no localizations or texts, so those keep their empty defaults, while the
    // preset still switches the design to modern.
    EXPECT_TRUE(buildConfig().initFromFile());
    EXPECT_TRUE(buildConfig().hasBuildConfig());
    EXPECT_TRUE(buildConfig().getBuildConfig().localizations.empty());
    EXPECT_EQ(buildConfig().getBuildConfig().textsModel, Json::object());
    EXPECT_TRUE(design().isModern());
    EXPECT_TRUE(logContains(QStringLiteral("[ServiceHalvexBuildConfig.initFromFile] завершен")));
    // Keys and passwords of the brand's other applications are carried but never logged.
    EXPECT_TRUE(logContains(QStringLiteral("\"click_house_password\":\"***\"")));
    EXPECT_TRUE(logContains(QStringLiteral("\"intercom_ios_api_key\": \"***\"")));
    // None of the six values, the number included, may reach the log.
    for (const char* secret : {"hunter2", "ios-k3y", "and-k3y", "s3cret", "t0ken", "31337"})
        EXPECT_FALSE(logContains(QString::fromUtf8(secret))) << secret;
}

TEST_F(BuildConfigTest, ABrokenOrMissingAssetLeavesTheDefaultsAndStartUpGoesOn) {
    struct Case {
        const char* content; // null: no file
        const char* error;
    };
    // The cases are a missing file, truncated JSON, a top-level array and a bad value at
    // general_config.config.level_1, and each error text names what went wrong.
    const std::vector<Case> cases{
        {nullptr, "build_config.json"},
        {"{\"general_config\": ", "not JSON"},
        {"[]", "expected an object"},
        {R"({"general_config": {"config": {"level_1": "#XYZ"}}})", "general_config.config.level_1"},
    };
    for (const auto& c : cases) {
        // The file is removed first, so the case without content really has no file rather than
        // the previous case's.
        QFile::remove(buildConfigPath());
        if (c.content)
            writeAsset(QStringLiteral("build_config.json"), c.content);
        // initFromFile reports failure and logs the error, which must carry the case's text.
        EXPECT_FALSE(buildConfig().initFromFile()) << c.error;
        EXPECT_TRUE(logContains(QStringLiteral("[ServiceHalvexBuildConfig.initFromFile] Ошибка  ERROR: ")))
            << c.error;
        EXPECT_TRUE(logContains(QString::fromUtf8(c.error))) << c.error;
    }
    // init still completes after failed loads, leaving no build config and the default basic
    // design.
    await(buildConfig().init());
    EXPECT_FALSE(buildConfig().hasBuildConfig());
    EXPECT_TRUE(design().isBasic());
    EXPECT_EQ(design().designConfig(), defaultDesignConfig());
}

TEST_F(BuildConfigTest, TheShippedAssetIsAValidBuildConfiguration) {
    ServiceHalvexBuildConfig shipped({});
    di.registerSingleton<ServiceHalvexBuildConfig>(
        std::shared_ptr<ServiceHalvexBuildConfig>(&shipped, [](auto*) {}));
    EXPECT_TRUE(shipped.initFromFile());
    // The real asset must yield a non-empty title and a basic, light design.
    EXPECT_FALSE(shipped.getBuildConfig().generalConfig.title.isEmpty());
    EXPECT_TRUE(design().isBasic());
    EXPECT_TRUE(design().isLight());
}

TEST_F(BuildConfigTest, LocalizationsEndTheirServerUrlWithASlash) {
    const Json json = JsonReader::parse(std::string(R"({"localizations": [
        {"server_url": "https://a.example"}, {"server_url": "https://b.example/"}, {}],
        "general_config": {"title": "T"}})"));
    // Each server_url gets a trailing slash unless it already ends with one, and a missing one
    // becomes just the slash.
    const BuildConfig config = BuildConfig::fromJson(JsonReader(json));
    ASSERT_EQ(config.localizations.size(), 3u);
    EXPECT_EQ(config.localizations[0].serverUrl, "https://a.example/");
    EXPECT_EQ(config.localizations[1].serverUrl, "https://b.example/");
    EXPECT_EQ(config.localizations[2].serverUrl, "/");
    const Json written = config.toJson();
    // toJson writes every localization field with its default, even fields absent from the input.
    EXPECT_EQ(written["localizations"][2].dump(),
              R"({"name":"","server_url":"/","config":{},"associated_domains":[],"brands":[]})");
    // firebase_config is left out when absent, while deep_link_schema is written as an empty
    // string.
    EXPECT_FALSE(written["general_config"].contains("firebase_config"));
    EXPECT_EQ(written["general_config"]["deep_link_schema"], "");
    // Reading the written JSON back gives an equal config.
    EXPECT_EQ(BuildConfig::fromJson(JsonReader(written)), config);
}

TEST_F(BuildConfigTest, TextOverridesAreReadByLanguage) {
    BuildConfig config;
    config.textsModel = JsonReader::parse(std::string(
        R"({"a": "Всего", "b": {"ru": "Итог", "en": "Total"}, "c": {"en": "Total"}, "d": 5, "e": {"ru": 5}})"));
    // A plain string is used as it is, while an object is looked up by language, and here its ru
    // entry is returned.
    EXPECT_EQ(config.getTranslate("a"), "Всего");
    EXPECT_EQ(config.getTranslate("b"), "Итог");
    // An object without a ru entry and a missing key both give nullopt.
    EXPECT_EQ(config.getTranslate("c"), std::nullopt);
    EXPECT_EQ(config.getTranslate("missing"), std::nullopt);
    // A number, at the top or under the language key, is a decode error rather than nullopt.
    EXPECT_THROW(config.getTranslate("d"), JsonDecodeError);
    EXPECT_THROW(config.getTranslate("e"), JsonDecodeError);
}

TEST(ToolsHalvexTest, LinksAreCompletedWithTheBase) {
    using Form = ToolsHalvex::LinkForm;
    struct Case {
        const char* url;
        const char* base;
        Form form;
        const char* expected;
    };
    // The library form joins a base and a leading-slash url as they are, giving two slashes, while
    // the application form drops one. A relative url joins after the base's slash, and an empty
    // url stays empty. An absolute url keeps its own host whatever its scheme's case, with three
    // slashes reduced to two. A base without a trailing slash is joined directly in the
    // application form.
    const std::vector<Case> cases{
        {"/fonts/a.ttf", "https://h.example/", Form::library, "https://h.example//fonts/a.ttf"},
        {"/fonts/a.ttf", "https://h.example/", Form::application, "https://h.example/fonts/a.ttf"},
        {"fonts/a.ttf", "http://h.example/", Form::library, "http://h.example/fonts/a.ttf"},
        {"", "https://h.example/", Form::library, ""},
        {"HTTPS://x.example///a.png", "https://h.example/", Form::library, "HTTPS://x.example//a.png"},
        {"fonts/a.ttf", "http://h.example", Form::application, "http://h.examplefonts/a.ttf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolsHalvex::useGlobalLinkIfNeed(c.url, c.base, c.form), c.expected)
            << c.url << " " << c.base;
}

TEST(ToolsHalvexTest, NestedRaisesKeepTheFirstCause) {
    try {
        try {
            // The inner raise carries a message and a plain cause text.
            ToolsHalvex::throwError(QStringLiteral("inner"), QStringLiteral("disk full"));
        } catch (...) {
            // The outer raise wraps the caught exception, and the test expects the inner cause
            // text as error().
            ToolsHalvex::throwError(QStringLiteral("outer"), std::current_exception());
        }
    } catch (const AppBuilderException& error) {
        EXPECT_EQ(error.message(), "outer");
        EXPECT_EQ(error.error(), "disk full");
        EXPECT_TRUE(error.stackTrace().contains("BuildConfigTest.cpp")) << error.stackTrace().toStdString();
        // A rule is 62 exclamation marks and a newline, and toString puts two rules before the
        // message and two after the cause.
        const QString rule = QString(62, QLatin1Char('!')) + QLatin1Char('\n');
        EXPECT_EQ(error.toString(),
                  "[HALVEX SDK]\n" + rule + rule + "outer\nException:\ndisk full\n" + rule + rule);
        return;
    }
    ADD_FAILURE() << "nothing raised";
}

TEST(ToolsHalvexTest, OnlyRemoteAddressesAreUpgradedToTls) {
    EXPECT_EQ(ServiceHalvexBuildConfig::secureUrl("http://config.example/api/http://x"),
              "https://config.example/api/https://x");
    EXPECT_EQ(ServiceHalvexBuildConfig::secureUrl("http://127.0.0.1:8080/a"), "http://127.0.0.1:8080/a");
    EXPECT_EQ(ServiceHalvexBuildConfig::secureUrl("http://localhost/a"), "http://localhost/a");
}

TEST(ToolsHalvexTest, ConfigurationsLoadOverHttpsOrFromLoopbackOnlyAndKeysBelongToAService) {
    const std::vector<std::pair<QString, bool>> addresses{
        {"https://config.example/api/", true},
        {"http://config.example/api/", true}, // sent as https
        {"http://127.0.0.1:8080/api/", true},
        {"http://localhost/api/", true},
        {"http://[::1]:8080/api/", true},
        {"ftp://config.example/api/", false},
        {"file:///etc/guest-screen.json", false},
        {"config.example/api/", false},
        {"", false},
        {"https:///api/", false}};
    for (const auto& [url, allowed] : addresses)
        EXPECT_EQ(ServiceHalvexBuildConfig::isAllowedUrl(url), allowed) << url.toStdString();
    // serviceOf keeps only scheme, host and port: the host is lowercased, remote http becomes
    // https, and the path and query are dropped.
    EXPECT_EQ(ServiceHalvexBuildConfig::serviceOf("http://Config.example/api/x?y"), "https://config.example");
    EXPECT_EQ(ServiceHalvexBuildConfig::serviceOf("http://127.0.0.1:8080/a"), "http://127.0.0.1:8080");
    // Two ports on the same loopback host count as different services.
    EXPECT_NE(ServiceHalvexBuildConfig::serviceOf("http://127.0.0.1:8080/a"),
              ServiceHalvexBuildConfig::serviceOf("http://127.0.0.1:8081/a"));
    // Text that is not an address yields an empty service.
    EXPECT_EQ(ServiceHalvexBuildConfig::serviceOf("not an address"), "");
}

class ConfigServiceTest : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        // Points the loader at the fixture's loopback server and turns on back-end loading, so
        // init fetches the configuration instead of reading the asset.
        buildConfig().debugUrl = server.url(QStringLiteral("/api/v01/config-app/guest/"));
        buildConfig().useBackEndConfig = true;
    }
    LoopbackHttpServer server;
};

TEST_F(ConfigServiceTest, TheDebugPathLoadsTheConfigurationAndItsFontsWithTheKey) {
    // A configuration answer for paths under /api/ and byte answers for fonts, with the classic
    // preset naming a font by path.
    server.answer(QStringLiteral("/api/"), 200, R"({"general_config": {"config": {"preset": "classic",
        "design_config_classic": {"big": {"font_family": "fonts/Brand Display.otf"}}}},
        "brands": [{"config": {"design_config_modern": {"small": {"font_family": "Pragmatica"}}}, "localizations": []}]})");
    server.answer(QStringLiteral("/fonts/"), 200, "font bytes");
    await(buildConfig().init());
    EXPECT_TRUE(design().designConfig().isClassic());
    EXPECT_EQ(server.requestCount(), 3);
    // The font is saved under the documents folder by its file name, without the fonts/ folder of
    // its path.
    QFile font(AppPaths::documentsDir() + QStringLiteral("/Brand Display.otf"));
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    EXPECT_EQ(font.readAll(), "font bytes");
    EXPECT_TRUE(logContains(QStringLiteral("[ServiceHalvexBuildConfig._initFromBackEnd] завершен")));
    // The key travels only in its header.
    EXPECT_TRUE(server.lastRequestHead().contains("GET /fonts/Brand%20Display.otf"));
    // No part of the access key is written to the log.
    EXPECT_FALSE(logContains(QStringLiteral("abcd1234")));
}

TEST_F(ConfigServiceTest, SendsTheAccessKeyAndFallsBackToTheBuiltInConfiguration) {
    struct Case {
        int status;
        QByteArray body;
    };
    // A server error, text that is not JSON, a response with no brands and a font path with a
    // parent-folder step all end in the built-in configuration.
    const std::vector<Case> cases{
        {500, "{}"},
        {200, "not json"},
        {200, R"({"general_config": {"config": {"preset": "modern"}}})"}, // no "brands": the font step fails
        {200,
         R"({"general_config": {}, "brands": [{"config": {"design_config_basic": {"big": {"font_family": "f/..\\\\evil.ttf"}}}, "localizations": []}]})"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh server, so lastRequestHead belongs to that case.
        LoopbackHttpServer service;
        service.answer(c.status, c.body);
        buildConfig().debugUrl = service.url(QStringLiteral("/api/v01/config-app/guest/"));
        await(buildConfig().init());
        // The key goes out in the Authorization header on every attempt, failed ones included.
        EXPECT_TRUE(service.lastRequestHead().contains(
            "Authorization: Api-Key abcd1234.0123456789abcdef0123456789abcdef"))
            << c.body.toStdString();
        const BuildConfig& config = buildConfig().getBuildConfig();
        // These values come from the built-in configuration, which replaces whatever the response
        // held.
        EXPECT_EQ(config.generalConfig.deepLinkSchema, "halvex://") << c.body.toStdString();
        EXPECT_EQ(config.generalConfig.config.codeType, "qr");
        ASSERT_EQ(config.localizations.size(), 1u);
        EXPECT_EQ(config.localizations[0].brands.at(0).name, "alpha");
        EXPECT_TRUE(design().isBasic());
    }
    // The fallback is logged together with its cause.
    EXPECT_TRUE(logContains(QStringLiteral(
        "[ServiceHalvexBuildConfig.initDev] Ошибка загрузки, подстановка тестового конфига (in ")));
    EXPECT_FALSE(logContains(QStringLiteral("abcd1234")));
}

// Redirects stay on the service's own address: one within it is followed with the key, one to another
// port of this machine is not, and that port never sees the key; nor a font address over plain http
// elsewhere than loopback.
TEST_F(ConfigServiceTest, RedirectsStayOnTheServiceAndTheKeyGoesNowhereElse) {
    LoopbackHttpServer elsewhere;
    // The other port would answer with a valid modern configuration, so reaching it would change
    // the design.
    elsewhere.answer(200, R"({"general_config": {"config": {"preset": "modern"}}, "brands": []})");
    // The first redirect stays on the same origin, and the second leads to another port.
    server.redirect(QStringLiteral("/api/v01/config-app/guest/"), server.url(QStringLiteral("/moved/")));
    server.redirect(QStringLiteral("/moved/"), elsewhere.url(QStringLiteral("/api/")));
    await(buildConfig().init());
    EXPECT_EQ(server.requestCount(), 2); // the redirect on the same origin was followed
    EXPECT_TRUE(server.lastRequestHead().contains("Authorization: Api-Key abcd1234"));
    // The cross-origin redirect is not followed at all, so the other port gets no request.
    EXPECT_EQ(elsewhere.requestCount(), 0);
    EXPECT_FALSE(elsewhere.lastRequestHead().contains("Authorization"));
    EXPECT_TRUE(design().isBasic()); // the built-in configuration
    EXPECT_FALSE(logContains(QStringLiteral("abcd1234")));

    // A non-http scheme is refused even on loopback.
    EXPECT_THROW(await(ToolsHalvex::loadFile(QString(), QStringLiteral("ftp://127.0.0.1/f.ttf"))),
                 AppBuilderException);
    // One byte over maxFileBytes is enough for the download to be refused.
    server.answer(QStringLiteral("/large.ttf"), 200, QByteArray(ToolsHalvex::maxFileBytes + 1, 'f'));
    EXPECT_THROW(await(ToolsHalvex::loadFile(server.url(QStringLiteral("/")), QStringLiteral("large.ttf"))),
                 AppBuilderException);
}

TEST(FontsLoaderTest, FamiliesAreCollectedFromEveryPresetInOrderWithoutRepeats) {
    const Json response = JsonReader::parse(std::string(R"({
        "general_config": {"config": {"design_config_classic": {"languages": {"ru": {"name": {"font_family": "fonts/A.ttf"}}}},
                                      "design_config_basic": {"big": {"font_family": "B"}}, "font_styles": {"x": {"font_family": "Z"}}}},
        "brands": [{"config": {"design_config_modern": {"small": {"font_family": "fonts/A.ttf"}}},
                    "localizations": [{"config": {"design_config_basic": {"small": {"font_family": "C"}}}}, {}]}]})"));
    // Configs are walked in order: general, then each brand, then that brand's localizations.
    // Within one config, basic comes before classic, nested language entries count, a family
    // already seen is skipped, and font_styles entries are not collected.
    EXPECT_EQ(FontsLoader::collectFontFamilies(response), (QStringList{"B", "fonts/A.ttf", "C"}));
    // A response missing the expected objects throws JsonDecodeError instead of giving an empty
    // list.
    EXPECT_THROW(FontsLoader::collectFontFamilies(JsonReader::parse(std::string(R"({"brands": [{}]})"))),
                 JsonDecodeError);
}
