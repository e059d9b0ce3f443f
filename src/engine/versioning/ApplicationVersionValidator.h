// Tells whether the version that a hosting web page last saw is the one that runs now.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "foundation/logging/Logger.h"
#include "platform/core/EventDispatcher.h"

#include <optional>

namespace zorbel::engine {

/// The bridge to a hosting page's cookies. A host that is a web page installs one in the runtime.
class HostPage {
public:
    virtual ~HostPage() = default;

    /// The address from which the page has loaded the game.
    virtual std::string gameAddress() = 0;
    /// All cookies, as "name=value; name=value".
    virtual std::string cookies() = 0;
    /// Takes "name=value" followed by the cookie's attributes.
    virtual void setCookie(const std::string& cookie) = 0;
};

struct Version {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;

    [[nodiscard]] std::string toText() const;
    bool operator==(const Version&) const = default;
};

/// Dispatches `GameEngineConsts::INVALID_APP_VERSION_COOKIE` when the stored version differs, or there is none.
class ApplicationVersionValidator final : public platform::EventDispatcher, public virtual foundation::IDestroy {
public:
    ApplicationVersionValidator(std::string projectID, Version version);

    [[nodiscard]] std::string getVersion() const;
    /// Compares the stored version with the running one, then stores the running one.
    void validateCookie();
    /// The result of the last check; false before any.
    [[nodiscard]] bool getIsSameVersion() const { return _isValid; }

    void destroy() override { _projectID.clear(); }

private:
    [[nodiscard]] std::string cookieAssignment() const;
    [[nodiscard]] std::optional<Version> readStoredVersion(HostPage& page) const;

    std::string _projectID;
    Version _version;
    bool _isValid = false;
    Ref<foundation::Logger> _logger = foundation::LogFactory::getLogger("APP_VERSION_VALIDATOR");
};

} // namespace zorbel::engine
