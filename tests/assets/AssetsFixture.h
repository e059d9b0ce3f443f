// An asset manager set up as the app sets it up, over folders that the test fills.
#pragma once

#include "assets/loaders/manager/AssetManager.h"
#include "foundation/logging/Logger.h"
#include "foundation/logging/targets/LogTarget.h"
#include "support/Harness.h"

#include <algorithm>

namespace zorbel::test {

class AssetsFixture : public testing::Test {
protected:
    using Texts = std::vector<std::string>;

    explicit AssetsFixture(Harness::Options options = {}) : harness(std::move(options)) {
        foundation::LogFactory::addTarget(create<foundation::TraceLogTarget>());
        startManager();
    }

    void startManager() {
        manager = create<assets::AssetManager>();
        manager->setBasePath("assets/");
        manager->setGenericRelPath("generic/");
        manager->setLocaleRelPath("locale/");
        watch(*manager, "queue");
    }

    /// Notes the dispatcher's ends in `heard`, as "name complete" and so on, and their reasons in `failures`.
    void watch(platform::EventDispatcher& dispatcher, const std::string& name) {
        for (const std::string type : {"complete", "error", "ioError"}) {
            subscriptions.push_back(
                dispatcher.subscribe(type, [this, line = name + " " + type](platform::Event& event) {
                    heard.push_back(line);
                    if (const auto* error = dynamic_cast<platform::ErrorEvent*>(&event)) {
                        failures.push_back(error->text());
                    }
                }));
        }
    }

    void writeGeneric(const std::string& path, std::string_view content) {
        writeFile(harness.appFolder() / "assets/generic" / path, content);
    }

    /// Registers a root package with that content.
    Ref<assets::AssetPackage> addPackage(const std::string& name, const std::string& content,
                                         const std::string& type = "") {
        manager->parseAndRegisterPackages(
            platform::Xml::parse("<package name='" + name + "' type='" + type + "'>" + content + "</package>"));
        return manager->getPackage(name);
    }

    static std::string asset(const std::string& name, const std::string& path, const std::string& type = "text") {
        return "<asset name='" + name + "' path='" + path + "' type='" + type + "'/>";
    }

    void start(const Ref<assets::AssetPackage>& package) {
        manager->addPackageToQueue(package);
        manager->load();
    }

    /// Runs until the queue has completed, and gives all that was heard up to then.
    Texts finish() {
        EXPECT_TRUE(harness.runUntil([&] { return std::ranges::count(heard, "queue complete") > 0; }, 10s));
        return std::exchange(heard, {});
    }

    Texts load(const Ref<assets::AssetPackage>& package) {
        start(package);
        return finish();
    }

    [[nodiscard]] auto countTraced(std::string_view part) const {
        return std::ranges::count_if(harness.traceLines(),
                                     [&](const auto& line) { return line.find(part) != std::string::npos; });
    }

    Harness harness;
    Texts heard;
    Texts failures;
    std::vector<platform::Subscription> subscriptions;
    Ref<assets::AssetManager> manager;
};

/// Matches a function that throws an error whose message contains the text.
inline auto throwsText(const std::string& text) {
    return testing::ThrowsMessage<platform::Error>(testing::HasSubstr(text));
}

} // namespace zorbel::test
