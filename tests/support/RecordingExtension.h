// A native extension that writes down what it is told.
#pragma once

#include "platform/device/Extension.h"

#include <map>

namespace zorbel::test {

class RecordingExtension final : public platform::ExtensionContext {
public:
    /// Gives the device this extension. Every context of that id is the one recorder.
    static Ref<RecordingExtension> install(std::string_view extensionId) {
        auto recorder = create<RecordingExtension>();
        registerExtension(extensionId, [recorder](std::string_view type) {
            recorder->contextTypes.emplace_back(type);
            return recorder;
        });
        return recorder;
    }

    platform::Value call(std::string_view function, const platform::Arguments& arguments) override {
        calls.push_back(std::string(function) + "(" + platform::Value(arguments).toText() + ")");
        return answers[std::string(function)];
    }

    void dispose() override { ++disposals; }

    void sendStatus(std::string code, std::string level = {}) {
        dispatchEvent(platform::StatusEvent(std::move(code), std::move(level)));
    }

    /// What each function answers; null unless set.
    std::map<std::string, platform::Value> answers;
    /// Each as "function(first,second)".
    std::vector<std::string> calls;
    /// One for each context that was made.
    std::vector<std::string> contextTypes;
    int disposals = 0;
};

} // namespace zorbel::test
