/*
 * Checks that `Settings::parse` lays a JSON text over the defaults, and that it refuses a wrong
 * one with an `Error` that says what is wrong.
 */
#include "foundation/settings/Settings.h"

#include "platform/core/Errors.h"

#include <gmock/gmock.h>

namespace zorbel::foundation {
namespace {

TEST(SettingsTest, OverridesOnlyWhatIsGiven) {
    const auto settings = Settings::parse(R"({"pushServer": "http://127.0.0.1/", "storeIds": {"ro": "123456789"}})");
    // The server ends in a slash and the path begins with one; the address keeps one of them.
    EXPECT_EQ(Settings::addressOf(settings.pushServer, "/add.php"), "http://127.0.0.1/add.php");
    EXPECT_EQ(Settings::addressOf(settings.monitorServer, settings.monitorUploadPath), "");
    EXPECT_EQ(settings.storeIds.at("ro"), "123456789");
    // `storeIds` is merged by key: giving "ro" leaves the default "en" in place.
    EXPECT_TRUE(settings.storeIds.contains("en"));
}

// A misspelt name is refused rather than ignored, and a nested setting is named by its dotted
// path.
TEST(SettingsTest, NamesWhatIsWrong) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"pushSever": ""})", "no setting [pushSever]"},
        {R"({"screenDpi": "160"})", "[screenDpi] must be a number"},
        {R"({"storeIds": {"ro": 1}})", "[storeIds.ro] must be a text"},
        {"[]", "must be a JSON object"},
        {"{", "Invalid JSON"},
    };
    for (const auto& entry : cases) {
        EXPECT_THAT([&] { Settings::parse(entry.first); },
                    testing::ThrowsMessage<platform::Error>(testing::HasSubstr(entry.second)));
    }
}

} // namespace
} // namespace zorbel::foundation
