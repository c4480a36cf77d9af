/*
 * Tests that ServicePayloads keeps its stored pairing through ToolsStorage across restarts, and
 * that a stored value that no longer decodes leaves it unpaired. Also tests that ServiceTerminals
 * keeps the terminal id it made. A restart flushes storage, drops the three services and registers
 * them again. Each test therefore calls init() again before reading.
 */
#include "Registry.h"
#include "ServicePayloads.h"
#include "ServiceTerminals.h"
#include "TestEnvironment.h"
#include "ToolsStorage.h"

#include <QRegularExpression>

namespace {
RootPayload samplePairing(const QString& terminalId) {
    RootPayload root;
    root.secondsLeft = 1;
    root.payload.connection.terminalId = terminalId;
    root.payload.connection.componentName = QStringLiteral("plugin");
    root.payload.terminalInfo.restaurant.name = QStringLiteral("Кафе");
    return root;
}
} // namespace

class PairingStorageTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        registerServices();
    }
    void registerServices() {
        setUpStorage();
        di.registerLazySingleton<ServicePayloads>([] { return std::make_shared<ServicePayloads>(); });
        di.registerLazySingleton<ServiceTerminals>([] { return std::make_shared<ServiceTerminals>(); });
    }
    // The flush is awaited before ToolsStorage is unregistered, so the services registered
    // afterwards read what the earlier ones wrote.
    void restart() {
        await(di.get<ToolsStorage>().flush());
        di.unregister<ServicePayloads>();
        di.unregister<ServiceTerminals>();
        di.unregister<ToolsStorage>();
        registerServices();
    }
};

TEST_F(PairingStorageTest, APairingIsStoredReplacedAndClearedAcrossRestarts) {
    di.get<ServicePayloads>().init();
    EXPECT_FALSE(di.get<ServicePayloads>().data());
    di.get<ServicePayloads>().setData(samplePairing(QStringLiteral("pos-1")));
    // The second setData replaces the first, so after the restart the terminal id must be "pos-2".
    di.get<ServicePayloads>().setData(samplePairing(QStringLiteral("pos-2")));
    EXPECT_TRUE(logContains(QStringLiteral("[ServicePayloads.setData] Вызван {\"seconds_left\":1")));

    restart();
    di.get<ServicePayloads>().init();
    ASSERT_TRUE(di.get<ServicePayloads>().data());
    EXPECT_EQ(di.get<ServicePayloads>().data()->payload.connection.terminalId, "pos-2");

    // clear() is logged as a setData call with null, and the empty pairing persists through the
    // next restart.
    di.get<ServicePayloads>().clear();
    EXPECT_TRUE(logContains(QStringLiteral("[ServicePayloads.setData] Вызван null")));
    restart();
    di.get<ServicePayloads>().init();
    EXPECT_FALSE(di.get<ServicePayloads>().data());
}

TEST_F(PairingStorageTest, AStoredPairingThatNoLongerDecodesStartsUnpaired) {
    // The stored JSON has seconds_left but no payload object, so decoding fails and init() leaves
    // data() empty.
    di.get<ToolsStorage>().putString(ServicePayloads::keyPayload, QStringLiteral("{\"seconds_left\":1}"));
    di.get<ServicePayloads>().init();
    EXPECT_FALSE(di.get<ServicePayloads>().data());
    EXPECT_TRUE(logContains(QStringLiteral("payload: expected an object, got nothing")));
}

TEST_F(PairingStorageTest, TheTerminalIdIsMadeOnceAndKept) {
    di.get<ServiceTerminals>().init();
    const QString first = di.get<ServiceTerminals>().terminalId();
    // A lowercase version-4 UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
    static const QRegularExpression uuid4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuid4.match(first).hasMatch()) << first.toStdString();

    restart();
    di.get<ServiceTerminals>().init();
    EXPECT_EQ(di.get<ServiceTerminals>().terminalId(), first);
}
