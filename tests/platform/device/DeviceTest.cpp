#include "support/Harness.h"
#include "support/RecordingExtension.h"

namespace zorbel::test {
namespace {

using namespace platform;
using namespace testing;

TEST(DeviceTest, OpensOnlyAddressesThatBelongOutsideTheApp) {
    Harness harness;
    // Local paths, file addresses and bare words are dropped without an error; the full web
    // address alone gets through.
    for (const auto* url : {"", "file:///bin/sh", "/bin/sh", "--help", "http", "https://example.org/"}) {
        Device::getInstance().openUrl(url);
    }
    EXPECT_THAT(harness.system().openedUrls, ElementsAre("https://example.org/"));
}

TEST(DeviceTest, NamesTheKindOfEachNetworkInterface) {
    const TemporaryFolder folder;
    writeFile(folder.path() / "wlp2s0/uevent", "DEVTYPE=wlan\nINTERFACE=wlp2s0\n");
    writeFile(folder.path() / "wlp2s0/operstate", "up\n");
    // No INTERFACE line here, so the name has to come from the folder. DEVTYPE gives the kind, and
    // operstate tells whether it is up.
    writeFile(folder.path() / "wwan0/uevent", "DEVTYPE=wwan\n");
    writeFile(folder.path() / "wwan0/operstate", "down\n");
    EXPECT_THAT(listNetworkInterfaces(folder.path()),
                Optional(ElementsAre(FieldsAre("wlp2s0 (wifi)", true), FieldsAre("wwan0 (mobile)", false))));
    // A folder that cannot be listed gives no value at all, which is different from an empty list.
    EXPECT_FALSE(listNetworkInterfaces(folder.path() / "none"));
}

TEST(DeviceIdTest, DependsOnTheInstallationAndTheSalt) {
    // Each call starts a new run on the given data folder, so equal results for the same folder
    // and salt mean that the identifier outlasts a run.
    const auto idOf = [](const TemporaryFolder& data, std::string_view salt) {
        const Harness harness({.dataFolder = data.path()});
        const auto id = create<DeviceId>();
        id->request(salt);
        // Without an extension the value is there as soon as request() returns, with no frame run.
        return id->value().value();
    };
    const TemporaryFolder one;
    const TemporaryFolder other;
    EXPECT_EQ(idOf(one, "a"), idOf(one, "a"));
    EXPECT_NE(idOf(one, "a"), idOf(one, "b"));
    EXPECT_NE(idOf(one, "a"), idOf(other, "a"));
}

TEST(DeviceIdTest, TakesALateAnswer) {
    Harness harness;
    const auto extension = RecordingExtension::install(DeviceId::EXTENSION_ID);
    const auto id = create<DeviceId>();
    id->request("salt");
    // With the extension installed, the value stays empty until its status event arrives.
    EXPECT_FALSE(id->value());
    extension->sendStatus("deviceId", "late");
    EXPECT_EQ(id->value(), "late");
}

} // namespace
} // namespace zorbel::test
