// An operating system that writes down what it is asked.
#pragma once

#include "platform/device/Device.h"

namespace zorbel::test {

// Stands in for the device's system services and leaves the real machine alone. Opened URLs are
// kept in order and reported as opened, while the clipboard and the keep-awake flag hold just the
// last value set. The network interfaces are whatever the test assigns, and no list at all until
// then.
struct RecordingSystem final : platform::SystemServices {
    bool openUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }

    void setClipboardText(const std::string& text) override { clipboard = text; }
    [[nodiscard]] std::string clipboardText() const override { return clipboard; }
    void setKeepAwake(bool keepAwake) override { keptAwake = keepAwake; }

    [[nodiscard]] std::optional<std::vector<platform::NetworkInterface>> networkInterfaces() const override {
        return interfaces;
    }

    std::vector<std::string> openedUrls;
    std::string clipboard;
    bool keptAwake = false;
    std::optional<std::vector<platform::NetworkInterface>> interfaces;
};

} // namespace zorbel::test
