/*
 * Tests Registry: lazy singletons built on first lookup, factories that build a fresh object per
 * call, dispose hooks that run when services are removed, and logic_error for misuse. The disposal
 * list and the build counter are globals shared by every test, so SetUp clears them before each
 * one.
 */
#include "Registry.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Names of disposed objects, in the order their hooks ran.
std::vector<std::string> disposed;

struct Counter {
    static inline int built = 0;
    Counter() { ++built; }
};
struct Closable : Disposable {
    explicit Closable(std::string name)
        : name(std::move(name)) {}
    void onDispose() override { disposed.push_back(name); }
    std::string name;
};
// A second registered type that disposes under its own name, so the order of hooks can be seen.
struct OtherClosable : Closable {
    OtherClosable()
        : Closable("other") {}
};
struct Widget {
    int size;
    std::string name;
};
} // namespace

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        disposed.clear();
        Counter::built = 0;
    }
    Registry registry;
};

TEST_F(RegistryTest, LazySingletonIsBuiltOnceAtFirstLookup) {
    registry.registerLazySingleton<Counter>([] { return std::make_shared<Counter>(); });
    EXPECT_EQ(Counter::built, 0);
    Counter* first = &registry.get<Counter>();
    EXPECT_EQ(first, &registry.get<Counter>());
    EXPECT_EQ(Counter::built, 1);
}

TEST_F(RegistryTest, FactoriesBuildAFreshObjectFromTheirParameters) {
    registry.registerFactory<Widget, int, std::string>(
        std::function<std::shared_ptr<Widget>(int, std::string)>([](int size, std::string name) {
            return std::make_shared<Widget>(Widget{size, std::move(name)});
        }));
    auto a = registry.create<Widget, int, std::string>(3, "a");
    auto b = registry.create<Widget, int, std::string>(4, "b");
    EXPECT_NE(a, b);
    EXPECT_EQ(b->size, 4);
    EXPECT_EQ(b->name, "b");
    // A lookup with a parameter list that was never registered throws instead of reaching the
    // two-parameter factory.
    EXPECT_THROW((registry.create<Widget, int>(3)), std::logic_error);
}

TEST_F(RegistryTest, DisposeHooksRunOnRemovalNewestFirstAndOnlyForBuiltServices) {
    registry.registerLazySingleton<Closable>([] { return std::make_shared<Closable>("first"); });
    registry.registerLazySingleton<OtherClosable>([] { return std::make_shared<OtherClosable>(); });
    registry.get<Closable>();
    registry.get<OtherClosable>();
    // reset disposes in reverse build order: OtherClosable was built last, so "other" comes first.
    registry.reset();
    EXPECT_EQ(disposed, (std::vector<std::string>{"other", "first"}));

    registry.registerLazySingleton<Closable>([] { return std::make_shared<Closable>("never built"); });
    // This singleton was never built, so no hook runs and the list stays at two entries.
    registry.unregister<Closable>();
    EXPECT_EQ(disposed.size(), 2u);
    EXPECT_FALSE(registry.isRegistered<Closable>());
}

TEST_F(RegistryTest, ReRegistrationDisposesThePreviousInstance) {
    registry.registerSingleton<Closable>(std::make_shared<Closable>("old"));
    // Replacing a singleton runs the old instance's hook at once.
    registry.registerSingleton<Closable>(std::make_shared<Closable>("new"));
    EXPECT_EQ(disposed, std::vector<std::string>{"old"});
    EXPECT_EQ(registry.get<Closable>().name, "new");
}

TEST_F(RegistryTest, MisuseIsReportedNotUndefined) {
    EXPECT_THROW(registry.get<Counter>(), std::logic_error);
    // The builder looks itself up while it builds, and this is reported as logic_error.
    registry.registerLazySingleton<Counter>([this] {
        registry.get<Counter>();
        return std::make_shared<Counter>();
    });
    EXPECT_THROW(registry.get<Counter>(), std::logic_error);
}
