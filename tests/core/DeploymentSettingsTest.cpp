/*
 * Tests loading deployment settings from a JSON file combined with the environment. An environment
 * variable wins over the file, and describe shows secrets only as set or unset. A broken file or
 * an unknown choice is recorded in problems() instead of thrown. The settings path comes from the
 * command line, then GUEST_SCREEN_CONFIG, then a default. isOn accepts only a few plain texts as
 * on.
 */
#include "DeploymentSettings.h"

#include "TestEnvironment.h"

#include <QFile>

namespace {
// Every call writes the same settings.json, so a loop can reuse it for each case.
QString writeFile(const QString& dir, const QByteArray& text) {
    const QString path = dir + QStringLiteral("/settings.json");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}
} // namespace

class DeploymentSettingsTest : public ServiceTest {
protected:
    // The variables are removed after each test so a value set in one test cannot reach the next.
    void TearDown() override {
        qunsetenv("GS_AUTH_PASSWORD");
        qunsetenv("GUEST_SCREEN_CONFIG");
        ServiceTest::TearDown();
    }
};

TEST_F(DeploymentSettingsTest, TheEnvironmentOverridesTheFile) {
    const QString path =
        writeFile(dataDir(), R"({"auth_base_url":"http://127.0.0.1:9/auth","auth_password":"file-pass"})");
    qputenv("GS_AUTH_PASSWORD", "env-pass-123456789");
    const auto settings = DeploymentSettings::load(path);
    EXPECT_TRUE(settings.problems().isEmpty());
    EXPECT_EQ(settings.value(DeploymentSettings::Key::authBaseUrl), "http://127.0.0.1:9/auth");
    EXPECT_EQ(settings.value(DeploymentSettings::Key::authPassword), "env-pass-123456789");
    // A key found in neither the file nor the environment reads as an empty string.
    EXPECT_EQ(settings.value(DeploymentSettings::Key::logServiceUrl), QString());
}

TEST_F(DeploymentSettingsTest, TheDescriptionNeverShowsASecret) {
    const QString path = writeFile(dataDir(), R"({"auth_base_url":"http://a","default_settings_pin":"4321",
        "log_service_password":"lokipw","error_reporting_dsn":"http://key@host/1"})");
    const auto settings = DeploymentSettings::load(path);
    const QString text = settings.describe();
    EXPECT_TRUE(text.contains("auth_base_url[http://a]"));
    // Ordinary values appear in full, set secrets as [set], and missing secrets as [unset].
    EXPECT_TRUE(text.contains("default_settings_pin[set]"));
    EXPECT_TRUE(text.contains("design_tool_token[unset]"));
    for (const QString& secret : settings.secretValues())
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
    // Of the four keys, the pin, the log password and the error-reporting address count as
    // secrets.
    EXPECT_EQ(settings.secretValues().size(), 3);
}

TEST_F(DeploymentSettingsTest, ABadFileIsAProblemNotAFailure) {
    // Text that is not JSON, a top level that is not an object, and a value of the wrong type each
    // give exactly one problem and no values.
    const std::vector<QByteArray> files{"{broken", "[1,2]", R"({"auth_base_url":5})"};
    for (const auto& text : files) {
        const auto settings = DeploymentSettings::load(writeFile(dataDir(), text));
        EXPECT_EQ(settings.problems().size(), 1) << text.toStdString();
        EXPECT_EQ(settings.value(DeploymentSettings::Key::authBaseUrl), QString());
    }
    // A missing file is no problem, so a deployment may rely on the environment alone.
    EXPECT_TRUE(DeploymentSettings::load(dataDir() + QStringLiteral("/absent.json")).problems().isEmpty());
}

// A choice outside its list is a problem naming the choices, and counts as auto.
TEST_F(DeploymentSettingsTest, AChoiceOutsideItsListIsAProblem) {
    const auto settings =
        DeploymentSettings::load(writeFile(dataDir(), R"({"renderer":"vulkan","credential_store":"file"})"));
    // Only the renderer is reported, so credential_store accepts "file" as a choice.
    EXPECT_EQ(settings.problems(), QStringList{"renderer[vulkan] is auto, opengl or software; auto is used"});
    for (const char* renderer : {"auto", "opengl", "software"}) {
        const auto fine = DeploymentSettings::load(
            writeFile(dataDir(), QByteArray(R"({"renderer":")") + renderer + R"("})"));
        EXPECT_TRUE(fine.problems().isEmpty()) << renderer;
    }
}

TEST_F(DeploymentSettingsTest, ThePathComesFromTheCommandLineThenTheEnvironment) {
    qputenv("GUEST_SCREEN_CONFIG", "/etc/from-env.json");
    EXPECT_EQ(DeploymentSettings::resolvePath(QStringLiteral("/x/cli.json")), "/x/cli.json");
    EXPECT_EQ(DeploymentSettings::resolvePath(QString()), "/etc/from-env.json");
    qunsetenv("GUEST_SCREEN_CONFIG");
    // With neither the argument nor the variable, the default path ends in guest-screen.json.
    EXPECT_TRUE(DeploymentSettings::resolvePath(QString()).endsWith("guest-screen.json"));
}

TEST(DeploymentSettings, ASwitchIsOnOnlyWhenPlainlySaid) {
    // Spaces and case are ignored (" On " is on), and any other text, including "2", is off.
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("1"), true},  {QStringLiteral("true"), true}, {QStringLiteral(" On "), true},
        {QString(), false},           {QStringLiteral("0"), false},   {QStringLiteral("off"), false},
        {QStringLiteral("2"), false},
    };
    for (const auto& [text, on] : cases) {
        DeploymentSettings settings;
        settings.set(DeploymentSettings::Key::frameReport, text);
        EXPECT_EQ(settings.isOn(DeploymentSettings::Key::frameReport), on) << text.toStdString();
    }
}
