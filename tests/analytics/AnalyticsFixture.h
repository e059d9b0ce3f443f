// The platform, with the log going to its debug output.
#pragma once

#include "foundation/logging/Logger.h"
#include "foundation/logging/targets/LogTarget.h"
#include "platform/core/Json.h"
#include "support/Harness.h"

namespace zorbel::analytics {

using namespace std::chrono_literals;

struct AnalyticsFixture : testing::Test {
    AnalyticsFixture() { foundation::LogFactory::addTarget(create<foundation::TraceLogTarget>()); }

    /// The paths are below the data folder.
    [[nodiscard]] std::string read(const std::string& path) const {
        return test::readFile(harness.dataFolder() / path);
    }
    [[nodiscard]] platform::Value readJson(const std::string& path) const { return platform::parseJson(read(path)); }
    void write(const std::string& path, std::string_view content) const {
        test::writeFile(harness.dataFolder() / path, content);
    }

    test::Harness harness;
};

} // namespace zorbel::analytics
