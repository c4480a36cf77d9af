/*
 * Tests ServiceAssets and FontsLoader against files written for the test: an alias list in
 * build_assets.json, a broken list, and font files in the documents folder. writeFile creates the
 * parent folders and writes the bytes. Each asset test points the service at dataDir with setRoot
 * before it calls init.
 */
#include "AppPaths.h"
#include "BuildConfig.h"
#include "FontsLoader.h"
#include "Registry.h"
#include "ServiceAssets.h"
#include "UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>

class AssetsTest : public UiTest {
protected:
    // Writes bytes to a path relative to dataDir, creating missing folders first. The ASSERT
    // returns only from this helper, so a failed open does not by itself stop the calling test.
    void writeFile(const QString& relative, const QByteArray& bytes) {
        const QString path = dataDir() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(AssetsTest, AliasesAnswerForTheAssetsTheyNameAndASecondInitOnlyLogs) {
    // The list maps an alias to a file that exists. The alias and the real path both answer, and a
    // path in neither does not.
    writeFile(QStringLiteral("assets/build_assets.json"),
              R"({"assets/basic/logo.png":"assets/images/brand.png"})");
    writeFile(QStringLiteral("assets/images/brand.png"), "png");
    auto& assets = di.get<ServiceAssets>();
    assets.setRoot(dataDir() + QLatin1Char('/'));
    assets.init();
    EXPECT_TRUE(assets.isAssetExists(QStringLiteral("assets/basic/logo.png")));
    EXPECT_TRUE(assets.isAssetExists(QStringLiteral("assets/images/brand.png")));
    EXPECT_FALSE(assets.isAssetExists(QStringLiteral("assets/classic/logo.png")));
    EXPECT_TRUE(logContains(QStringLiteral("Файл assets/images/brand.png успешно загружен")));
    // A second init keeps the loaded state and only logs.
    assets.init();
    EXPECT_TRUE(logContains(QStringLiteral("Skip - already init")));
}

TEST_F(AssetsTest, ABrokenAssetListIsLoggedAndStartUpGoesOn) {
    // The list is not valid JSON: init logs the failure, start-up goes on, and no asset exists
    // afterwards.
    writeFile(QStringLiteral("assets/build_assets.json"), "{not json");
    auto& assets = di.get<ServiceAssets>();
    assets.setRoot(dataDir() + QLatin1Char('/'));
    assets.init();
    EXPECT_TRUE(logContains(QStringLiteral("Failed load assets")));
    EXPECT_FALSE(assets.isAssetExists(QStringLiteral("anything")));
}

TEST_F(AssetsTest, FontFamiliesComeFromLocalFilesNamedAfterThem) {
    // The system's DejaVu Sans file supplies real font data, which is written below under other
    // names.
    QFile dejavu(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(dejavu.open(QIODevice::ReadOnly));
    const QByteArray font = dejavu.readAll();
    BuildConfig config;
    // Each of the three designs names one family, and the families come back in basic, classic,
    // modern order.
    config.generalConfig.config = DesignConfig::fromJson(JsonReader(
        Json{{"design_config_basic", {{"small", {{"font_family", "GsTestBrand"}, {"size", 12}}}}},
             {"design_config_classic", {{"small", {{"font_family", "Helsa Display"}, {"size", 12}}}}},
             {"design_config_modern", {{"small", {{"font_family", "DejaVu Sans"}, {"size", 12}}}}}}));
    EXPECT_EQ(FontsLoader::collectFontFamilies(config),
              (QStringList{QStringLiteral("GsTestBrand"), QStringLiteral("Helsa Display"),
                           QStringLiteral("DejaVu Sans")}));

    const QString folder = AppPaths::documentsDir();
    QDir().mkpath(folder);
    for (const QString& name :
         {QStringLiteral("GsTestBrand.ttf"), QStringLiteral("Helsa Display.Bold.otf")}) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(font);
    }
    // DejaVu Sans is installed already; "Helsa Display.Bold.otf" is not a font file by its name.
    EXPECT_EQ(FontsLoader::loadFonts(config), QStringList{QStringLiteral("GsTestBrand")});
    // The installed family is skipped. The family whose only file has a non-font name is looked
    // for locally.
    EXPECT_TRUE(logContains(QStringLiteral("Skip font family DejaVu Sans from FontManifest")));
    EXPECT_TRUE(
        logContains(QStringLiteral("Not found asset for font family Helsa Display trying load in local")));
}
