// What an operator may change without building the game again.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace zorbel::foundation {

/// Every server address is empty by default, and a request to an empty address fails to start, so by default nothing
/// leaves the machine.
struct Settings {
    /// Texts by a key such as an edition or a language.
    using Table = std::map<std::string, std::string, std::less<>>;

    /// The folder, or the address on a server, in which the language packs lie.
    std::string packsAddress = "app:/packs/";
    /// The app-monitoring server: it takes the usage records and answers the permission check.
    std::string monitorServer;
    std::string monitorUploadPath = "/appmonitor-events-package-upload";
    /// The server of the promotional messages.
    std::string contentServer;
    /// The whole address of the remoting gateway, whose path is "/statistics".
    std::string statisticsGateway;
    /// The base address of the push-token scripts.
    std::string pushServer;
    std::string pushSenderNumber = "0000000000000";
    std::string deviceIdSalt = "w7tz3n8e";
    /// The app's id in the store, by edition.
    Table storeIds{{"ro", "000000000"}, {"en", "000000000"}, {"hu", "000000000"}, {"bg", "000000000"}};
    /// Store pages, by upper-case language code; the maker's own page is under "maker".
    Table iosStoreLinks;
    Table androidStoreLinks;
    /// The screen's dots per inch; 0 leaves it to the device.
    double screenDpi = 0;

    /// The settings of this run.
    static Settings& current();

    /// The defaults, overridden by the members of a JSON object. Throws an `Error` that names the member at fault.
    static Settings parse(std::string_view json);

    /// The server's address followed by the path; empty when no server is set.
    static std::string addressOf(std::string_view server, std::string_view path);
};

} // namespace zorbel::foundation
