/*
 * Checks that LaunchOptions::parse takes out its own options and passes every other argument
 * through, in order, as payload arguments. It also checks that missing or malformed option values
 * set error, and that help and the help text behave as expected.
 */
#include "LaunchOptions.h"

#include <gtest/gtest.h>

TEST(LaunchOptions, SeparatesTheProgramsOptionsFromThePayload) {
    // The payload JSON is split over several words with a --windowed option between them, and
    // parse keeps the JSON pieces in their order. Everything after the bare -- is payload, even
    // --help, so help stays false.
    const auto options =
        LaunchOptions::parse({QStringLiteral("--config"), QStringLiteral("/etc/gs.json"),
                              QStringLiteral("{\"connection\":"), QStringLiteral("--windowed=1024x768"),
                              QStringLiteral("{}}"), QStringLiteral("--"), QStringLiteral("--help")});
    EXPECT_EQ(options.configPath, "/etc/gs.json");
    EXPECT_EQ(options.windowWidth, 1024);
    EXPECT_EQ(options.windowHeight, 768);
    EXPECT_FALSE(options.help);
    EXPECT_TRUE(options.error.isEmpty());
    EXPECT_EQ(options.payloadArgs, (QStringList{"{\"connection\":", "{}}", "--help"}));
}

TEST(LaunchOptions, BadOptionsAreReported) {
    // --config as the last word has no value to take.
    EXPECT_FALSE(LaunchOptions::parse({QStringLiteral("--config")}).error.isEmpty());
    EXPECT_FALSE(LaunchOptions::parse({QStringLiteral("--windowed"), QStringLiteral("big")}).error.isEmpty());
    const QStringList render{QStringLiteral("--render-context"), QStringLiteral("c.json"),
                             QStringLiteral("--out"), QStringLiteral("c.png"), QStringLiteral("--open")};
    // --open takes a name such as status, and a path such as ../x.qml is refused with an error.
    EXPECT_EQ(LaunchOptions::parse(render + QStringList{QStringLiteral("status")}).renderOpen, "status");
    EXPECT_FALSE(LaunchOptions::parse(render + QStringList{QStringLiteral("../x.qml")}).error.isEmpty());
    EXPECT_TRUE(LaunchOptions::parse({QStringLiteral("--help")}).help);
    EXPECT_TRUE(LaunchOptions::helpText().contains("GS_AUTH_BASE_URL"));
}
