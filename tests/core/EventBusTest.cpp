/*
 * Tests ToolsEventBus delivery rules. An event reaches only subscribers of its exact type, in the
 * order they subscribed. Subscriptions added or removed during a post take effect at the next
 * post, except that a subscriber removed mid-delivery is no longer called in that post. A post
 * made inside a handler is delivered completely before the outer post goes on. A subscriber that
 * throws is logged, and the rest still receive the event.
 */
#include "TestEnvironment.h"
#include "ToolsEventBus.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
struct BaseEvent : Event {
    int value = 0;
};
struct DerivedEvent : BaseEvent {};
struct OtherEvent : Event {};
} // namespace

TEST(ToolsEventBus, DeliversByExactTypeInSubscriptionOrder) {
    ToolsEventBus bus;
    std::vector<std::string> calls;
    bus.subscribe<BaseEvent>(
        [&](const BaseEvent& e) { calls.push_back("base1:" + std::to_string(e.value)); });
    bus.subscribe<DerivedEvent>([&](const DerivedEvent&) { calls.push_back("derived"); });
    bus.subscribe<BaseEvent>([&](const BaseEvent&) { calls.push_back("base2"); });
    BaseEvent base;
    base.value = 7;
    bus.post(base);
    bus.post(DerivedEvent());
    bus.post(OtherEvent());
    // DerivedEvent reaches only its own subscriber and no BaseEvent subscriber, and OtherEvent has
    // no subscribers at all.
    EXPECT_EQ(calls, (std::vector<std::string>{"base1:7", "base2", "derived"}));
}

TEST(ToolsEventBus, ChangesDuringADeliveryTakeEffectFromTheNextPost) {
    ToolsEventBus bus;
    std::vector<std::string> calls;
    std::shared_ptr<EventBusSubscriber> self;
    self = bus.subscribe<OtherEvent>([&](const OtherEvent&) {
        calls.push_back("self");
        // Unsubscribing itself and subscribing a new handler during the post affect only the next
        // post. There, "late" comes after "other" in subscription order.
        self->unsubscribe();
        bus.subscribe<OtherEvent>([&](const OtherEvent&) { calls.push_back("late"); });
    });
    bus.subscribe<OtherEvent>([&](const OtherEvent&) { calls.push_back("other"); });
    bus.post(OtherEvent());
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "other"}));
    calls.clear();
    bus.post(OtherEvent());
    EXPECT_EQ(calls, (std::vector<std::string>{"other", "late"}));
}

// An earlier subscriber that ends a later one (a view deleting another) spares it the event.
TEST(ToolsEventBus, ASubscriberRemovedDuringADeliveryIsNotCalledInIt) {
    ToolsEventBus bus;
    std::vector<std::string> calls;
    std::shared_ptr<EventBusSubscriber> later;
    auto owner = std::make_unique<std::string>("later");
    bus.subscribe<OtherEvent>([&](const OtherEvent&) {
        calls.push_back("first");
        later->unsubscribe();
        // Resetting the owner would leave the later handler reading freed memory, so the test
        // passes only if that handler is skipped.
        owner.reset();
    });
    later = bus.subscribe<OtherEvent>([&](const OtherEvent&) { calls.push_back(*owner); });
    bus.subscribe<OtherEvent>([&](const OtherEvent&) { calls.push_back("last"); });
    bus.post(OtherEvent());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    // The unsubscribed handler is removed from the count, not just skipped.
    EXPECT_EQ(bus.subscriberCount(), 2U);
}

TEST(ToolsEventBus, NestedPostsAreDeliveredBeforeTheOuterPostGoesOn) {
    ToolsEventBus bus;
    std::vector<std::string> calls;
    bus.subscribe<BaseEvent>([&](const BaseEvent&) {
        calls.push_back("base");
        // The nested post runs all its subscribers before the next BaseEvent subscriber is called.
        bus.post(OtherEvent());
    });
    bus.subscribe<OtherEvent>([&](const OtherEvent&) { calls.push_back("other"); });
    bus.subscribe<BaseEvent>([&](const BaseEvent&) { calls.push_back("base-after"); });
    bus.post(BaseEvent());
    EXPECT_EQ(calls, (std::vector<std::string>{"base", "other", "base-after"}));
}

class EventBusLogTest : public ServiceTest {};

TEST_F(EventBusLogTest, AThrowingSubscriberIsLoggedAndTheOthersStillReceive) {
    ToolsEventBus bus;
    std::vector<std::string> calls;
    bus.subscribe<OtherEvent>([&](const OtherEvent&) { calls.push_back("first"); });
    bus.subscribe<OtherEvent>([](const OtherEvent&) { throw std::runtime_error("boom"); });
    bus.subscribe<OtherEvent>([&](const OtherEvent&) { calls.push_back("after"); });
    EXPECT_NO_THROW(bus.post(OtherEvent()));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "after"}));
    // The exception text is logged once, and post itself does not throw.
    EXPECT_EQ(logLines().filter(QStringLiteral("boom")).size(), 1);
}
