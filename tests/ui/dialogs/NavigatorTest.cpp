/*
 * Tests ToolsNavigator on its own under ServiceTest, with a fresh lazy singleton registered for
 * each test. It checks route names, the values that pop and close hand back, the cancel rules for
 * dialogs, and how a registry reset releases waiting callers. Each navigator task is started
 * through start(), which keeps its result in a heap-allocated Running that the test polls.
 */
#include "Registry.h"
#include "TestEnvironment.h"
#include "ToolsNavigator.h"
#include "WidgetGeneralDialog.h"

#include <QCoreApplication>

namespace {
// Every dialog here shows this component. The tests check only routes and close values, never what
// the component draws.
const QUrl content(QStringLiteral("qrc:/qt/qml/GuestScreen/dialogs/DialogConnect.qml"));

// Starts `task` and keeps its outcome once it completes.
template <typename T>
struct Running {
    // Empty until the inner task finishes, which keeps "no result yet" apart from a result that is
    // an invalid QVariant.
    std::optional<T> value;
    QCoro::Task<void> task;
};

template <typename T>
std::unique_ptr<Running<T>> start(QCoro::Task<T> task) {
    auto running = std::make_unique<Running<T>>();
    // The task and the out pointer are passed as parameters, not captured, so they live in the
    // coroutine frame. Captures would belong to the temporary lambda, which is gone once the first
    // suspension returns. Running sits on the heap so out stays valid when the unique_ptr is
    // moved.
    running->task = [](QCoro::Task<T> inner, Running<T>* out) -> QCoro::Task<void> {
        out->value = co_await std::move(inner);
    }(std::move(task), running.get());
    return running;
}
} // namespace

class NavigatorTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        di.registerLazySingleton<ToolsNavigator>([] { return std::make_shared<ToolsNavigator>(); });
    }
    ToolsNavigator& navigator() { return di.get<ToolsNavigator>(); }
};

// push names the route after the QML file's base name, while pushSliding here gets ScreenDebug
// whatever its URL. Pops resolve from the top, so "done" goes to the second push and 42 to the
// first.
TEST_F(NavigatorTest, PushedPagesAreNamedAfterTheirComponentAndReturnThePoppedValue) {
    auto page = start(navigator().push(QUrl(QStringLiteral("qrc:/x/ScreenLogs.qml"))));
    auto debug = start(navigator().pushSliding(QUrl(QStringLiteral("qrc:/x/Anything.qml"))));
    ASSERT_EQ(navigator().depth(), 2);
    EXPECT_EQ(navigator().routes()[0].name, QStringLiteral("ScreenLogs"));
    EXPECT_EQ(navigator().routes()[1].name, QStringLiteral("ScreenDebug"));

    navigator().pop(QStringLiteral("done"));
    navigator().pop(42);
    ASSERT_TRUE(waitUntil([&] { return debug->value && page->value; }));
    EXPECT_EQ(*debug->value, QVariant(QStringLiteral("done")));
    EXPECT_EQ(*page->value, QVariant(42));
    // Popping an empty stack leaves the depth at 0.
    navigator().pop(1); // nothing left to pop
    EXPECT_EQ(navigator().depth(), 0);
}

TEST_F(NavigatorTest, CancelableRulesOfDialogs) {
    struct Case {
        bool cancelable;
        std::function<void(ToolsNavigator&, int)> action;
        bool closes;
        QVariant result;
    };
    // A cancelable dialog closes with true on cancel(id) and with an invalid QVariant on
    // backAction. A non-cancelable dialog ignores both.
    const std::vector<Case> cases{
        {true, [](ToolsNavigator& n, int id) { n.cancel(id); }, true, true},
        {true, [](ToolsNavigator& n, int) { n.backAction(); }, true, QVariant()},
        {false, [](ToolsNavigator& n, int id) { n.cancel(id); }, false, {}},
        {false, [](ToolsNavigator& n, int) { n.backAction(); }, false, {}},
    };
    // Each caller stays alive until its close value has arrived.
    std::vector<std::unique_ptr<Running<QVariant>>> dialogs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto& dialog = dialogs.emplace_back(
            start(WidgetGeneralDialog::show(content, QStringLiteral("dialog"), {}, cases[i].cancelable)));
        const int id = navigator().routes().back().id;
        cases[i].action(navigator(), id);
        // A single event pass is enough for a close value to arrive before it is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->value.has_value(), cases[i].closes);
        if (cases[i].closes) {
            EXPECT_EQ(*dialog->value, cases[i].result);
        }
        // Clears the dialog that the non-cancelable cases leave open, so each case starts from
        // depth 0.
        navigator().clearBackStack();
        EXPECT_EQ(navigator().depth(), 0);
    }
    // The last dialog was removed only by clearBackStack, and its caller must still get a value.
    EXPECT_TRUE(waitUntil([&] { return dialogs.back()->value.has_value(); }));
}

TEST_F(NavigatorTest, ClosingOneRouteLeavesTheOthersAndDisposalReleasesEveryCaller) {
    auto first = start(WidgetGeneralDialog::show(content, QStringLiteral("a")));
    auto second = start(WidgetGeneralDialog::show(content, QStringLiteral("b")));
    // Closing by id removes only that route and gives its value to that caller alone.
    navigator().close(navigator().routes()[0].id, QStringLiteral("first"));
    ASSERT_TRUE(waitUntil([&] { return first->value.has_value(); }));
    EXPECT_EQ(*first->value, QVariant(QStringLiteral("first")));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_EQ(navigator().routes()[0].name, QStringLiteral("b"));

    // Resetting the registry disposes of the navigator, which must release the caller still
    // waiting on "b".
    di.reset();
    EXPECT_TRUE(waitUntil([&] { return second->value.has_value(); }));
}
