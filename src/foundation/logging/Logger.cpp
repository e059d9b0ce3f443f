/*
 * Keeps one shared logger per category and passes its messages to the targets. The registry holds
 * loggers and targets by strong reference, while a logger holds its targets weakly, so a target
 * lives only as long as the registry or another holder keeps it. Targets and loggers may be
 * registered in either order, because each side is given what the other already has.
 */
#include "foundation/logging/Logger.h"

#include "foundation/logging/targets/LogTarget.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <map>

namespace zorbel::foundation {
namespace {

struct LogRegistry {
    std::map<std::string, Ref<Logger>, std::less<>> loggers;
    std::vector<Ref<LogTarget>> targets;
};

LogRegistry& registry() {
    return platform::instance<LogRegistry>();
}

} // namespace

// A destroyed logger takes no targets, which keeps it silent even when `LogFactory::addTarget`
// still finds it in the registry.
void Logger::addTarget(const Ref<LogTarget>& target) {
    const auto isIt = [&](const WeakRef<LogTarget>& held) { return held.lock() == target; };
    if (!_destroyed && std::ranges::none_of(_logTargets, isIt)) {
        _logTargets.push_back(target);
    }
}

void Logger::destroy() {
    _logTargets.clear();
    _category.clear();
    _destroyed = true;
}

void Logger::log(int level, std::string_view message) const {
    if (level < _level) {
        return;
    }
    for (const auto& held : std::vector(_logTargets)) { // a target may add another while it writes
        if (const auto target = held.lock()) {
            target->logMessage(*this, level, message);
        }
    }
}

void Logger::log(int level, fmt::string_view format, fmt::format_args values) const {
    // Tested before formatting, so a message that nobody would receive costs no text.
    if (level >= _level && !_logTargets.empty()) {
        log(level, fmt::vformat(format, values));
    }
}

Ref<Logger> LogFactory::getLogger(std::string_view category) {
    auto& logger = registry().loggers[std::string(category)];
    // A destroyed logger is replaced on the next request, but those who still hold the old one
    // stay silent.
    if (!logger || logger->isDestroyed()) {
        logger = create<Logger>(category);
        for (const auto& target : getTargets()) {
            logger->addTarget(target);
        }
    }
    return logger;
}

void LogFactory::addTarget(const Ref<LogTarget>& target) {
    auto& [loggers, targets] = registry();
    if (std::ranges::find(targets, target) != targets.end()) {
        return;
    }
    targets.push_back(target);
    for (const auto& [category, logger] : loggers) {
        logger->addTarget(target);
    }
}

const std::vector<Ref<LogTarget>>& LogFactory::getTargets() {
    return registry().targets;
}

void LogFactory::destroy() {
    // The registry is emptied first, so a logger asked for during the teardown lands in a fresh
    // registry and doesn't disturb these loops.
    const auto [loggers, targets] = std::exchange(registry(), {});
    for (const auto& [category, logger] : loggers) {
        logger->destroy();
    }
    for (const auto& target : targets) {
        target->destroy();
    }
}

} // namespace zorbel::foundation
