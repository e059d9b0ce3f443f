#include "platform/core/Json.h"
#include "records/models/ActivityModels.h"
#include "records/models/CatalogueModels.h"
#include "records/models/EventModels.h"
#include "records/models/PeopleModels.h"
#include "records/models/StoryModels.h"
#include "support/Harness.h"
#include "support/Throws.h"

#include <cmath>

namespace zorbel::records {
namespace {

using namespace platform;
using test::failsWith;
using testing::ElementsAre;
using testing::IsEmpty;

template <class T>
Ref<T> build(std::string_view json) {
    return create<T>(parseJson(json));
}

class ModelTest : public testing::Test {
    test::Harness _harness;
};

TEST_F(ModelTest, TheIdIsTheFirstPositiveOfThreeSpellings) {
    const std::pair<const char*, int> cases[] = {
        {R"({"id":"7abc"})", 7},       {R"({"ID":0,"id":-3,"Id":5})", 5}, {R"({"ID":-2})", 0}, {R"({"Id":-4})", -4},
        {R"({"ID":12.9,"id":1})", 12}, {R"({"ID":"4294967297"})", 1},     {"null", 0},         {"[1]", 0},
    };
    for (const auto& [json, id] : cases) {
        const Ref<BaseModel> record = build<FamilyModel>(json);
        EXPECT_EQ(record->clone()->getID(), id) << json;
    }
}

TEST_F(ModelTest, EachRecordReadsOneKindOfDataAndOnlyItsOwnUpdates) {
    const auto xml = Xml::parse(R"(<place id="0x1F" name="pond"/>)");
    EXPECT_FALSE(create<FamilyModel>(xml)->getName());

    const auto location = build<LocationModel>(R"({"id":31,"name":"lake"})");
    EXPECT_FALSE(location->getName());
    location->update(xml);
    EXPECT_THAT([&] { location->update(Xml::parse(R"(<place id="8" name="sea"/>)")); }, failsWith("Mismatch!"));
    EXPECT_EQ(location->getID(), 31);
    EXPECT_EQ(location->getName(), "pond");
    EXPECT_EQ(location->getDescription(), "");
    location->setName("a\r\nb\n");
    EXPECT_EQ(location->getName(), "a b ");

    const auto progress = build<ChildStoryBitModel>(R"({"id":1})");
    progress->update(Xml::parse(R"(<bit id="2" childID="3" storyID="4" time="-1" finished="1"/>)"));
    EXPECT_EQ(toJson(progress->toJSON()), R"({"ID":2,"childID":3,"storyBitID":4,"finished":1,"time":4294967295})");
}

TEST_F(ModelTest, APersonsCloneHasNoPassword) {
    const auto data =
        parseJson(R"({"ID":12,"icon":3,"adult":"01","mailValid":true,"name":null,"birthday":"2013-05-04 12:30:00"})");
    const auto person = create<PeopleModel>(data);
    person->setPassword("secret");
    const auto copy = person->clone();
    person->destroy();
    EXPECT_FALSE(person->getPassword() || person->getBirthday() || copy->getPassword() || copy->getCreated());
    EXPECT_EQ(toJson(copy->getJSON()), R"({"ID":12,"icon":3})");
    EXPECT_TRUE(copy->getAdult() && !copy->getEmailValid());
    EXPECT_EQ(copy->getName(), "null");
    EXPECT_EQ(copy->getIconURL(), "undefined");
    EXPECT_EQ(copy->getBirthday(), Date::fromUtc({2013, 5, 4, 12, 30}));

    copy->constructModel(data);
    EXPECT_FALSE(copy->getIconURL());
    EXPECT_EQ(copy->getCreated(), Date::fromUtc({1900, 1, 1}));
}

TEST_F(ModelTest, AnEventDecodesItsTextsAndOwnsItsItems) {
    EXPECT_THAT([] { return build<EventModel>(R"({"name":"1"})"); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("[description]")));

    const auto event = build<EventModel>(
        R"({"id":5,"name":"{\"en\":\"Hi\"}","description":"0","setterId":6,"rewardID":7,"data":[{"id":1,"data":"x"},null]})");
    event->getData().front()->setData("changed");
    event->update(parseJson(R"({"id":5,"name":"","description":"","setterId":8,"rewardID":7})"));
    EXPECT_EQ(event->getDescriptionData(), Value(0));
    const auto copy = event->clone();
    event->destroy();
    EXPECT_EQ(event->getID(), -1);
    EXPECT_THAT(event->getData(), IsEmpty());

    EXPECT_EQ(copy->getNameData().get("en"), Value("Hi"));
    EXPECT_TRUE(copy->getDescriptionData().isNull());
    EXPECT_EQ(std::pair(copy->getSetterID(), copy->getRewards()), std::pair(8, 7));
    EXPECT_FALSE(copy->getDate());
    ASSERT_EQ(copy->getData().size(), 2);
    EXPECT_EQ(copy->getData()[0]->getData(), "x");
    EXPECT_FALSE(copy->getData()[1]->getData());
}

TEST_F(ModelTest, AChallengeKeepsItsAnswerWhenAnUpdateHasNoneOrABadOne) {
    const auto challenge = build<TriviaChallengeModel>(R"({"indicatorIDs":[3,5,8],"answerData":"[1]"})");
    EXPECT_THAT(challenge->clone()->getIndicatorIDs(), testing::Optional(ElementsAre("3", "5", "8")));
    challenge->update(Dictionary());
    EXPECT_THROW(challenge->update(Dictionary{{"answerData", "{"}}), Error);
    EXPECT_EQ(toJson(challenge->getAnswerData()), "[1]");
}

TEST_F(ModelTest, AStoryBitReadsItsNumbersWhole) {
    const auto bit = build<StoryBitModel>(R"({"index":"7a","storyID":"7"})");
    EXPECT_EQ(std::pair(bit->getIndex(), bit->getStoryID()), std::pair(0, 7));
    EXPECT_EQ(bit->getURL(), "null");
    EXPECT_TRUE(std::isnan(bit->getTime()));
}

TEST_F(ModelTest, APackageHandsOutClonesOfItsGames) {
    const auto package = build<LicenseModel>(R"({"id":1,"name":"Numbers","active":1,"games":[
        {"id":4,"lId":1,"name":"Ducks","active":"0","storyBitID":12.7,"indicators":[{"id":1,"gId":4,"iId":9},null]}]})");
    package->getGame(4)->destroy();
    const auto game = package->clone()->getGame(4);
    EXPECT_FALSE(game->getActive());
    EXPECT_EQ(game->getStoryBitID(), 12);
    EXPECT_EQ(game->getGameURL(), "undefined");
    EXPECT_EQ(game->getIndicators().at(0)->getIndicatorID(), 9);
    EXPECT_FALSE(game->getIndicators().at(1)->getIndicatorName());
    EXPECT_EQ(package->getBasicGames().at(0)->getName(), "Ducks");
    EXPECT_THAT(package->getBasicGames().at(0)->getIndicators(), IsEmpty());
    EXPECT_EQ(package->getGame(5), nullptr);
}

TEST_F(ModelTest, TheFirstMissingKeyIsReportedAndNothingChanges) {
    const auto game = create<GamesModel>();
    const std::pair<const char*, const char*> cases[] = {
        {"{}", "Game ID missing!"},
        {R"({"id":1})", "Game license ID missing!"},
        {R"({"id":1,"lId":1,"name":"x","active":0})", "Game active missing!"},
    };
    for (const auto& each : cases) {
        EXPECT_THAT([&] { game->constructModel(parseJson(each.first)); }, failsWith(each.second));
        EXPECT_EQ(game->getGameID(), 0);
    }
    EXPECT_THAT(
        [&] {
            game->constructModel(
                parseJson(R"({"id":1,"lId":1,"name":"x","active":1,"indicators":[{"id":1,"gId":1}]})"));
        },
        failsWith("Indicator ID missing!"));
    EXPECT_FALSE(game->isConstructed());
}

} // namespace
} // namespace zorbel::records
