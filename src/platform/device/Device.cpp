/*
 * Links the app to the system it runs on. What needs the window's back end goes through the
 * services, and without them such calls do nothing or report failure. Memory use and network
 * interfaces are read from files of the Linux kernel instead. Going inactive and exiting both
 * flush the local stores.
 */
#include "platform/device/Device.h"

#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/net/URLRequest.h"
#include "platform/storage/LocalStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zorbel::platform {
namespace {

// The schemes are compared as written, so "MAILTO:" does not match.
bool mayLeaveTheApp(std::string_view url) {
    return isNetworkUrl(url) || url.starts_with("mailto:") || url.starts_with("market://") ||
           url.starts_with("itms-apps://");
}

// Every word is followed by one space, the last one too, so a file with "up" and a line break
// gives "up ". A file that cannot be read gives an empty text.
std::string readWords(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string words;
    for (std::string word; in >> word;) {
        words += word + " ";
    }
    return words;
}

} // namespace

bool Capabilities::isApple() const {
    return contains(os, "iPhone") || contains(os, "iPod") || contains(os, "iPad");
}

std::string Capabilities::serverString() const {
    return encodeForm({{"PT", playerType},
                       {"OS", os},
                       {"V", version},
                       {"DP", toText(screenDPI)},
                       {"R", toText(screenResolutionX) + "x" + toText(screenResolutionY)}});
}

Device& Device::getInstance() {
    return instance<Device>();
}

void Device::setActive(bool active) {
    // The new state is stored before the event goes out, so listeners already see it in
    // isActive().
    if (std::exchange(_active, active) == active) {
        return;
    }
    dispatchEvent(Event(active ? Event::ACTIVATE : Event::DEACTIVATE));
    // Flushing comes after the event, so what listeners put into a store on deactivation is saved
    // too.
    if (!active) {
        LocalStore::flushAll();
    }
}

void Device::exit(int status) {
    LocalStore::flushAll();
    Runtime::current().quit(status);
}

void Device::setSystemIdleMode(SystemIdleMode mode) {
    _idleMode = mode;
    if (_services) {
        _services->setKeepAwake(mode == SystemIdleMode::KeepAwake);
    }
}

bool Device::openUrl(const std::string& url) {
    // The address is checked first, so the services never see one that is refused.
    return _services && mayLeaveTheApp(url) && _services->openUrl(url);
}

void Device::setClipboardText(const std::string& text) {
    if (_services) {
        _services->setClipboardText(text);
    }
}

std::optional<std::vector<NetworkInterface>> Device::networkInterfaces() const {
    return _services ? _services->networkInterfaces() : std::nullopt;
}

std::size_t Device::totalMemory() {
    std::size_t mappedPages = 0;
    std::size_t residentPages = 0;
    // The first number is read only to reach the second, the resident pages. With pages of 4096
    // bytes, 2500 of them give 10,240,000. If the file cannot be read the result is 0.
    std::ifstream("/proc/self/statm") >> mappedPages >> residentPages;
    return residentPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::optional<std::vector<NetworkInterface>> listNetworkInterfaces(const std::string& folder) {
    // A folder that cannot be opened sets the error and skips the loop, which gives none. An empty
    // folder gives an empty list.
    std::error_code error;
    std::vector<NetworkInterface> interfaces;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto description = readWords(entry.path() / "uevent");
        const char* const kind = contains(description, "DEVTYPE=wlan")   ? " (wifi)"
                                 : contains(description, "DEVTYPE=wwan") ? " (mobile)"
                                                                         : "";
        interfaces.push_back({entry.path().filename().string() + kind, readWords(entry.path() / "operstate") == "up "});
    }
    std::ranges::sort(interfaces, {}, &NetworkInterface::name);
    return error ? std::nullopt : std::optional(interfaces);
}

} // namespace zorbel::platform
