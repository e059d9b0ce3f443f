/*
 * Compares the version stored in a page cookie with the running one, then stores the running one
 * for the next visit. A local game, or a host without a page, counts as valid and leaves the
 * cookies alone.
 */
#include "engine/versioning/ApplicationVersionValidator.h"

#include "foundation/consts/GameEngineConsts.h"
#include "foundation/helpers/GlobalHelpers.h"
#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"

namespace zorbel::engine {

using namespace platform;
using namespace foundation;

namespace {

constexpr std::string_view COOKIE_PREFIX = "appVersion_";
// The cookie's max-age is given in seconds: 3650 days become 315360000.
constexpr std::chrono::seconds COOKIE_LIFETIME = std::chrono::days(10 * 365);

} // namespace

std::string Version::toText() const {
    return fmt::format("{}.{}.{}", major, minor, build);
}

ApplicationVersionValidator::ApplicationVersionValidator(std::string projectID, Version version)
    : _projectID(std::move(projectID)), _version(version) {}

std::string ApplicationVersionValidator::getVersion() const {
    return fmt::format("Project[{}] is currently at {};", _projectID, _version.toText());
}

void ApplicationVersionValidator::validateCookie() {
    auto* const page = Runtime::current().find<HostPage>();
    if (page && GlobalHelpers::isLocal(page->gameAddress())) {
        _isValid = true;
        _logger->debug("Local. No cookies to validate!");
        return;
    }
    if (!page) {
        _isValid = true;
        _logger->error("No script may be run in the hosting page, so the version cannot be validated!");
        return;
    }
    try {
        // A listener may drop the last outside reference to this object during the dispatch, and
        // the cookie is still to be written afterwards.
        const auto pinned = refTo(this);
        // An empty optional never equals a version, so a first visit without a cookie counts as
        // invalid too.
        _isValid = readStoredVersion(*page) == _version;
        if (!_isValid) {
            dispatchEvent(Event(GameEngineConsts::INVALID_APP_VERSION_COOKIE));
        }
        // Written on a match as well, which renews the cookie's lifetime.
        page->setCookie(
            fmt::format("{}{}; max-age={}", cookieAssignment(), _version.toText(), COOKIE_LIFETIME.count()));
    } catch (const std::exception&) {
        // A page that refuses its cookies must not stop the game.
    }
}

std::string ApplicationVersionValidator::cookieAssignment() const {
    return fmt::format("{}{}=", COOKIE_PREFIX, _projectID);
}

std::optional<Version> ApplicationVersionValidator::readStoredVersion(HostPage& page) const {
    // For project "demo", "a=1; appVersion_demo=1.4.2; b=2" splits into "a=1; " and "1.4.2; b=2",
    // and the cut at ";" leaves "1.4.2". Without the cookie there is a single piece and the value
    // stays empty.
    const auto pieces = split(page.cookies(), cookieAssignment());
    const std::string value = pieces.size() > 1 ? split(pieces[1], ";").front() : "";
    _logger->info("Version cookie returned value[{}] for project {}", value, _projectID);
    if (value.empty()) {
        return std::nullopt;
    }
    auto numbers = split(value, ".");
    numbers.resize(3);
    return Version{toUint(parseInt(numbers[0])), toUint(parseInt(numbers[1])), toUint(parseInt(numbers[2]))};
}

} // namespace zorbel::engine
