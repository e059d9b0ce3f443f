/*
 * Checks the path of a log line: a named logger filters and formats it, then the targets
 * registered with `LogFactory` filter it again and write it out. Loggers and targets are kept in
 * the static `LogFactory`, so a logger taken before a target was added still reaches it. The last
 * test covers the text of an error class.
 */
#include "foundation/errors/Errors.h"
#include "foundation/logging/Logger.h"
#include "foundation/logging/targets/LogTarget.h"
#include "support/Harness.h"

namespace zorbel::foundation {
namespace {

using testing::ElementsAre;

// Adding the same target twice must not double its lines. A name in brackets is set off with
// spaces, but a lone "[" is not. A message without arguments is not treated as a format, so its
// braces stay.
TEST(Logging, WritesOneLineToEachTargetOnce) {
    test::Harness harness;
    const auto early = LogFactory::getLogger("[Net]");
    const auto target = create<TraceLogTarget>();
    LogFactory::addTarget(target);
    LogFactory::addTarget(target);
    early->error("{} of {}", 1, "two");
    LogFactory::getLogger("[")->debug(" {as it stands} ");
    EXPECT_THAT(harness.traceLines(), ElementsAre("[ Net ] [ERROR] 1 of two", "[[] [DEBUG]  {as it stands} "));
}

// The target's WARNING drops the info line; the logger's FATAL then drops an error that the target
// would have let through.
TEST(Logging, AMessageMustReachBothThresholds) {
    test::Harness harness;
    LogFactory::addTarget(create<TraceLogTarget>());
    const auto logger = LogFactory::getLogger("L");
    LogFactory::getTargets().front()->setLevel(LogLevels::WARNING);
    logger->info("dropped by the target");
    logger->warning("a");
    logger->setLogMessageLevel(LogLevels::FATAL);
    logger->error("dropped by the {}", "logger");
    logger->fatal("b");
    EXPECT_THAT(harness.traceLines(), ElementsAre("[L] [WARNING] a", "[L] [FATAL] b"));
}

// The factory hands out the same logger for a name until that logger is destroyed.
// `LogFactory::destroy` also drops the targets, so the last line goes nowhere.
TEST(Logging, ADestroyedLoggerIsSilentAndIsReplaced) {
    test::Harness harness;
    const auto old = LogFactory::getLogger("L");
    EXPECT_EQ(LogFactory::getLogger("L"), old);
    old->destroy();
    LogFactory::addTarget(create<TraceLogTarget>());
    old->info("lost");
    LogFactory::getLogger("L")->info("heard");
    LogFactory::destroy();
    LogFactory::getLogger("L")->info("no target left");
    EXPECT_THAT(harness.traceLines(), ElementsAre("[L] [INFO] heard"));
}

// Warnings share the first function, 't', while errors and fatal errors have their own.
TEST(Logging, TheHostGetsEachLineThroughTheFunctionOfItsLevel) {
    test::Harness harness;
    std::string calls;
    const auto mark = [&](char letter) { return [&calls, letter](std::string_view) { calls += letter; }; };
    LogFactory::addTarget(create<SDKLogTarget>(SDKLogTarget::Host{mark('t'), mark('e'), mark('f')}));
    const auto logger = LogFactory::getLogger("L");
    logger->fatal("");
    logger->warning("");
    logger->error("");
    EXPECT_EQ(calls, "fte");
}

TEST(Errors, ComposeTheirMessages) {
    // The message is joined from two parts with no space between them, and ends in one.
    EXPECT_STREQ(
        SingletonError().what(),
        "Argument [enforcer] can't be NULL or empty.This is a Singleton Class. Please use the getInstance() method. ");
}

} // namespace
} // namespace zorbel::foundation
