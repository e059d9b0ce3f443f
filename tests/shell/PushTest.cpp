#include "foundation/logging/targets/LogTarget.h"
#include "foundation/settings/Settings.h"
#include "platform/device/Device.h"
#include "platform/storage/LocalStore.h"
#include "shell/managers/PushNotificationManager.h"
#include "support/Harness.h"
#include "support/HttpServer.h"
#include "support/RecordingExtension.h"
#include "support/Singleton.h"

#include <gmock/gmock.h>

namespace zorbel::shell {
namespace {

using namespace platform;
using namespace testing;
using namespace test;

constexpr auto TOKEN = "s3cret";

class Push : public Test {
protected:
    Push() {
        foundation::LogFactory::addTarget(create<foundation::TraceLogTarget>());
        foundation::Settings::current().pushServer = server.url("/");
        Device::getInstance().descriptor() = {"app", "1.0.5"};
        extension->answers = {{"isSupported", true}, {"areNotificationsAvailable", true}};
        for (const std::string script : {"add_app", "update_version", "update_lang", "update_lang_vers"}) {
            server.reply("/" + script + "_token.php", {});
        }
    }

    static LocalStore& store() { return LocalStore::getLocal(PushNotificationManager::SHARED_OBJ_NAME); }

    /// What the server hears when the device reports its token.
    std::vector<std::string> reportToken() {
        const auto heardBefore = server.requests().size();
        PushNotificationManager::getInstance().init("en");
        extension->sendStatus(std::string(PushNotificationManager::TOKEN_REGISTERED), TOKEN);
        harness.runFrames(10);
        const auto requests = server.requests();
        std::vector<std::string> heard;
        for (const auto& request : std::span(requests).subspan(heardBefore)) {
            heard.push_back(request.method + " " + request.path + " " + request.body);
        }
        return heard;
    }

    Harness harness;
    HttpServer server;
    Ref<RecordingExtension> extension = RecordingExtension::install(PushNotificationManager::EXTENSION_ID);
};

static_assert(MadeOnlyByInstance<PushNotificationManager>);

TEST_F(Push, ANewTokenIsPostedUntilItIsAcceptedAndIsKeptSecret) {
    RecordingExtension::install(DeviceId::EXTENSION_ID)->answers["getDeviceId"] = "abc";
    server.reply("/add_app_token.php", {.status = 500});
    EXPECT_THAT(reportToken(), SizeIs(1));
    EXPECT_TRUE(store().data().get("token").isNull());

    server.reply("/add_app_token.php", {});
    EXPECT_THAT(reportToken(),
                ElementsAre("POST /add_app_token.php token=s3cret&platform=android&appId=app&version=1.0.5"
                            "&language=en&deviceId=900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_THAT(reportToken(), IsEmpty());
    EXPECT_THAT(extension->calls, Contains("startManualMode(0000000000000,false)").Times(1));

    EXPECT_TRUE(harness.traced("Token saved or updated in database"));
    EXPECT_FALSE(harness.traced(TOKEN));
    using enum std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(store().file().nativePath()).permissions(), owner_read | owner_write);
}

TEST_F(Push, ARegistrationThatIsRedirectedIsNotTakenAsAccepted) {
    HttpServer signIn;
    signIn.reply("/page", {"Sign in"});
    for (const int status : {302, 307}) {
        server.reply("/add_app_token.php", {.status = status, .headers = {{"Location", signIn.url("/page")}}});
        EXPECT_THAT(reportToken(), SizeIs(1)) << status;
        EXPECT_TRUE(store().data().get("token").isNull()) << status;
        EXPECT_TRUE(harness.traced("add_app_token.php failed")) << status;
    }
    EXPECT_THAT(signIn.requests(), IsEmpty());
}

TEST_F(Push, NothingHappensWithoutNotificationsOrWithoutAServer) {
    extension->answers["areNotificationsAvailable"] = false;
    EXPECT_THAT(reportToken(), IsEmpty());

    extension->answers["areNotificationsAvailable"] = true;
    foundation::Settings::current().pushServer.clear();
    EXPECT_THAT(reportToken(), IsEmpty());
    EXPECT_TRUE(harness.traced("add_app_token.php failed"));
}

TEST_F(Push, ARequestThatTricklesEndsInTimeThoughTheMenuAsksAgain) {
    store().data() = Dictionary{{"token", TOKEN}, {"version", "1.0.5"}, {"language", "ro"}};
    server.reply("/update_lang_token.php",
                 {std::string(std::size_t{1} << 20U, ' '), 200, HttpReply::Delivery::Trickled});
    constexpr auto VISITS = 30s;
    std::size_t inFlight = 0;
    for (int visit = 0; visit < 10; ++visit) {
        if (visit == 0) {
            reportToken();
        } else {
            PushNotificationManager::getInstance().init("en");
        }
        inFlight = std::max(inFlight, harness.trickle(server, VISITS));
    }
    EXPECT_EQ(server.requests().size(), 10U);
    EXPECT_LE(inFlight, static_cast<std::size_t>(PushNotificationManager::REQUEST_TIME_LIMIT / VISITS + 1));
    EXPECT_TRUE(harness.traced("update_lang_token.php failed"));
    EXPECT_EQ(store().data().get("language"), "ro");
}

struct Change {
    std::string knownVersion;
    std::string version;
    std::string knownLanguage;
    std::string request;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.knownVersion << "_" << change.knownLanguage << "_to_" << change.version;
}

class PushUpdate : public Push, public WithParamInterface<Change> {};

TEST_P(PushUpdate, ReportsWhatHasChangedOnce) {
    const auto& [knownVersion, version, knownLanguage, request] = GetParam();
    store().data() = Dictionary{{"token", TOKEN}, {"version", knownVersion}, {"language", knownLanguage}};
    Device::getInstance().descriptor().versionNumber = version;
    EXPECT_EQ(reportToken(), request.empty() ? std::vector<std::string>() : std::vector{"POST /" + request});
    EXPECT_THAT(reportToken(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PushUpdate,
    Values(Change{"1.0.9", "1.0.10", "en", "update_version_token.php token=s3cret&version=1.0.10&appId=app"},
           Change{"1.0.0", "2.0.0", "ro",
                  "update_lang_vers_token.php token=s3cret&language=en&version=2.0.0&appId=app"},
           Change{"2.0.0", "1.9.9", "ro", "update_lang_token.php token=s3cret&language=en&appId=app"},
           Change{"1.2", "1.2.0", "en", ""}, Change{"1.0.0", "next", "en", ""}));

} // namespace
} // namespace zorbel::shell
