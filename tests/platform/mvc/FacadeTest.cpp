/*
 * Checks that a facade passes notifications to mediators and commands in the order of their
 * registration, also when a mediator removes itself and sends another meanwhile, and that a proxy
 * gives way to a newer one of its name. The mediators and the command write to one shared log,
 * which is then compared.
 */
#include "platform/mvc/Facade.h"

#include "support/Harness.h"

namespace zorbel::platform {
namespace {

using testing::ElementsAre;

struct Heard {
    std::vector<std::string> log;
};

struct Ear : Mediator {
    using Mediator::Mediator;

    [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const override { return {"a", "b"}; }

    void handleNotification(const Notification& notification) override {
        // Removes itself and sends before it logs, so the nested `b` reaches `two` first and its
        // own entry for `a` follows.
        if (notification.type == "leave") {
            facade().removeMediator(getMediatorName());
            sendNotification("b");
        }
        instance<Heard>().log.push_back(getMediatorName() + ":" + notification.name);
    }
};

struct Echo : Command {
    void execute(const Notification& notification) override {
        // Unboxes without a check, so the body must hold a string.
        instance<Heard>().log.push_back(*notification.body.unbox<std::string>());
    }
};

struct FacadeTest : testing::Test {
    test::Harness harness;
    Ref<Facade> facade = create<Facade>();
};

TEST_F(FacadeTest, CommandsAndMediatorsHearInTheOrderOfRegistration) {
    facade->registerMediator(create<Ear>("one"));
    facade->registerCommand<Echo>("a");
    facade->registerMediator(create<Ear>("two"));
    // The name is taken, so this changes nothing: `one` hears each notification once, and still
    // first.
    facade->registerMediator(create<Ear>("one"));
    facade->sendNotification("a", Value::box(std::string("body")));
    facade->removeCommand("a");
    facade->sendNotification("a");
    EXPECT_THAT(instance<Heard>().log, ElementsAre("one:a", "body", "two:a", "one:a", "two:a"));
}

TEST_F(FacadeTest, AMediatorMayRemoveItselfAndSendInsideASend) {
    facade->registerMediator(create<Ear>("one"));
    facade->registerMediator(create<Ear>("two"));
    facade->sendNotification("a", {}, "leave");
    EXPECT_THAT(instance<Heard>().log, ElementsAre("two:b", "one:a", "two:a"));
    EXPECT_FALSE(facade->hasMediator("one"));
}

TEST_F(FacadeTest, AProxyReplacesOneOfTheSameName) {
    const auto newer = create<Proxy>("data");
    facade->registerProxy(create<Proxy>("data"));
    facade->registerProxy(newer);
    EXPECT_EQ(facade->removeProxy("data"), newer);
    EXPECT_EQ(facade->retrieveProxy("data"), nullptr);
}

} // namespace
} // namespace zorbel::platform
