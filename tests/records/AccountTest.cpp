#include "platform/core/Json.h"
#include "records/models/ParentModel.h"
#include "support/Harness.h"
#include "support/HttpServer.h"
#include "support/Throws.h"

#include <fstream>

namespace zorbel::records {
namespace {

using namespace platform;
using namespace std::chrono_literals;
using test::failsWith;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::string_view ACCOUNT = R"({
  "id": 1, "email": "parent@example.org", "pass": "secret", "token": 77, "createdAt": "2012-12-31 23:10:05",
  "children": [
    {"id": 10, "pId": 1, "name": "first", "months": 40, "allowedFrom": "07:30:00",
     "childIndicators": [{"id": 1, "gameID": 5, "indicatorID": 2}, {"id": 2, "gameID": 6, "indicatorID": 3}],
     "childGames": [
       {"id": 57, "cId": 10, "gId": 5, "level": 1, "levelSuccess": true, "sessionCount": 4, "characterData": "{\"hat\":2}",
        "creations": [{"id": 1, "cgId": 57, "bytesUrl": "one"}, {"id": 2, "cgId": 57, "bytesUrl": "missing"}],
        "gamesTimes": [{"id": 1, "childGamesId": 57, "minutes": 10, "month": "2013-05-17"}]},
       {"gId": 5, "level": -1, "gamesTimes": [{"id": 2, "childGamesId": 58, "minutes": "15", "month": "May"}]},
       {"gId": 6, "creations": [{"id": 3, "cgId": 59, "bytesUrl": "slow"}]}]},
    {"id": 11, "pId": 1, "name": "second"}]})";

std::vector<std::string> contentsOf(const std::vector<Ref<ChildCreationModel>>& creations) {
    std::vector<std::string> contents;
    contents.reserve(creations.size());
    for (const auto& creation : creations) {
        contents.emplace_back(asText(creation->getCreationBytes()));
    }
    return contents;
}

class AccountTest : public testing::Test {
protected:
    AccountTest() {
        server.reply("/one", {"1"});
        server.reply("/slow", {.body = "3", .delivery = test::HttpReply::Delivery::Stalled});
        BaseModel::ROOT_URL() = server.url("/");
    }

    Subscription count(EventDispatcher& record, std::string_view type = Event::COMPLETE) {
        return record.subscribe(type, [this](auto&) { ++signals; });
    }

    test::HttpServer server;
    test::Harness harness;
    Ref<ParentModel> parent = create<ParentModel>(parseJson(ACCOUNT));
    Ref<ChildModel> child = parent->getChildByID(10);
    int signals = 0;
};

TEST_F(AccountTest, IsBuiltClonedLoadedAndReleased) {
    auto copy = parent->clone();
    parent->destroy();
    EXPECT_FALSE(parent->getPassword() || parent->getToken());
    EXPECT_EQ(copy->getToken(), "77");
    EXPECT_EQ(copy->getCreatedAt(), Date::fromLocal({2012, 12, 31, 23, 10, 5}));

    const auto listening = count(*copy, ParentModel::CHILD_LOADED);
    copy->loadChild(99);
    copy->loadChild(11);
    EXPECT_EQ(std::exchange(signals, 0), 1) << "a child without games completes inside the call";
    copy->loadChild(10);
    harness.runFor(1s);
    EXPECT_EQ(signals, 0);
    server.release();
    harness.runFor(1s);
    EXPECT_EQ(signals, 1);
    EXPECT_THAT(contentsOf(copy->getChildCreations(10)), ElementsAre("1", "", "3"));
    EXPECT_TRUE(copy->getChildByID(10)->getIsLoaded());
    EXPECT_FALSE(copy->getBasicChildren().front()->getIsLoaded());

    copy->loadChild(10);
    EXPECT_EQ(signals, 2);
    EXPECT_EQ(server.requests().size(), 3);
    EXPECT_FALSE(harness.traced("secret"));
    const WeakRef<ParentModel> released = std::exchange(copy, nullptr);
    EXPECT_TRUE(released.expired());
}

TEST_F(AccountTest, ProgressIsReachedByGameAndLevel) {
    child->setGameLevelSuccess(5);
    child->setGameCurrentSession(5, 3, 1);
    child->trackVisitedLevel(6, 9);
    EXPECT_FALSE(child->getGameLevelSuccess(5));
    EXPECT_EQ(child->getSessionCount(6), 9);
    EXPECT_EQ(toJson(child->getGameCharacterData(5, 1)), R"({"hat":2})");
    EXPECT_EQ(toJson(child->getChildGames().front()->toJSON()),
              R"({"id":0,"cId":10,"gId":5,"level":1,"levelSuccess":true,"sessionCount":4,"lastSuccessfulSession":3})");
    EXPECT_EQ(std::pair(child->getTimeInGame(5), child->getTimeInGame(5, 1)), std::pair(15, 25));
    EXPECT_EQ(child->getChildGames().front()->getChildGamesTimes().front()->getMonth(), Date::fromLocal({2013, 5, 1}));
    EXPECT_EQ(child->getAllowedFrom(), Date::fromLocal({1899, 12, 31, 7, 30}));
    EXPECT_FALSE(child->getAllowedTo());

    child->addChildCreationFromDBWithByteArray(Dictionary{{"id", 1}, {"cgId", 57}, {"bytesUrl", "x"}}, 5,
                                               toBytes("new"), 1);
    child->setCreationBytes(3, toBytes("set"));
    EXPECT_THAT(contentsOf(child->getCreations()), ElementsAre("", "new", "set"));
    child->removeGame(5);
    EXPECT_EQ(child->getChildGames().size(), 1);
    EXPECT_EQ(child->getChildIndicators().at(0)->getGameID(), 6);
    EXPECT_EQ(parent->getChildByID(10)->getChildGames().size(), 3);
}

TEST_F(AccountTest, UpdatesTakeOnlyWhatTheyShould) {
    const auto newer = create<ChildModel>(Dictionary{{"id", 10}, {"pId", 1}, {"name", "renamed"}, {"months", 1}});
    parent->updateChild(*newer);
    parent->addChildIndicator(10, Dictionary{{"indicatorID", 8}});
    parent->addChildIndicator(10, Dictionary{{"indicatorID", 9}});
    parent->removeChildIndicator(10, 8);
    child = parent->getChildByID(10);
    EXPECT_EQ(child->getChildName(), "renamed");
    EXPECT_EQ(child->getChildMonths(), 40);
    EXPECT_EQ(child->getChildIndicators().size(), 1);
    EXPECT_TRUE(child->getHasChildGame(6));
    newer->load();
    child->update(*newer);
    EXPECT_FALSE(child->getHasChildGame(6) || child->getIsLoaded());

    EXPECT_THAT([&] { child->update(*parent->getChildByID(11)); }, failsWith("Child ID/Parent ID do not match!"));
    EXPECT_THAT([&] { parent->update(*create<ParentModel>()); }, failsWith("Parent ID does not match!"));
    const auto account = parent->skinClone();
    account->setPassword("another");
    parent->update(*account);
    parent->deleteChildByID(10);
    EXPECT_EQ(parent->getPassword(), "another");
    EXPECT_EQ(parent->getChildren().at(0)->getChildID(), 11);
    EXPECT_THROW(parent->constructModel(Dictionary{{"id", 1}, {"email", "e"}, {"pass", "p"}}), Error);
}

TEST_F(AccountTest, NullElementsGiveEmptyRecordsThatCloneAndLoad) {
    child->addChildGameFromDB(parseJson(R"({"gId":7,"creations":[null],"gamesTimes":[null]})"));
    const auto game = child->clone()->getChildGames().back();
    EXPECT_FALSE(game->getChildCreations().at(0)->getDate());
    EXPECT_FALSE(game->getChildGamesTimes().at(0)->getMonth());
    game->load();
    EXPECT_TRUE(harness.runUntil([&] { return game->getIsLoaded(); }));
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(AccountTest, ALoadEndsOnceWhateverChangesMeanwhile) {
    const std::pair<const char*, void (*)(ChildModel&)> cases[] = {
        {"loaded again", [](ChildModel& loading) { loading.load(); }},
        {"creation removed", [](ChildModel& loading) { loading.removeChildCreationByID(3, 6); }},
        {"game removed", [](ChildModel& loading) { loading.removeGame(6); }},
        {"game added",
         [](ChildModel& loading) {
             loading.addChildGameFromDB(Dictionary{{"gId", 7}});
         }},
    };
    for (const auto& [name, change] : cases) {
        const auto loading = child->clone();
        loading->removeGame(5);
        const auto listening = count(*loading);
        loading->load();
        harness.runFor(1s);
        change(*loading);
        harness.runFor(1s);
        server.release();
        harness.runFor(1s);
        EXPECT_EQ(std::exchange(signals, 0), 1) << name;
    }
}

TEST_F(AccountTest, DestroyEndsALoadInSilence) {
    const auto listening = count(*child);
    child->load();
    child->destroy();
    server.release();
    harness.runFor(1s);
    EXPECT_EQ(signals, 0);
}

TEST_F(AccountTest, WithoutARootNothingLocalIsReadAndNothingIsLost) {
    BaseModel::ROOT_URL().clear();
    std::ofstream(harness.appFolder() / "one") << "local";
    child->setCreationBytes(3, toBytes("kept"));
    child->load();
    EXPECT_TRUE(harness.runUntil([&] { return child->getIsLoaded(); }));
    EXPECT_THAT(contentsOf(child->getCreations()), ElementsAre("", "", "kept"));
}

} // namespace
} // namespace zorbel::records
