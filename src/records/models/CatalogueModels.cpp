#include "records/models/CatalogueModels.h"

namespace zorbel::records {

void GameIndicatorsFields::read(const RecordData& data) {
    data.require({{"id", "Game Indicator ID missing!"}, {"gId", "Game ID missing!"}, {"iId", "Indicator ID missing!"}});
    gameIndicatorID = data.integer("id");
    gameID = data.integer("gId");
    indicatorID = data.integer("iId");
    indicatorName = data.text("description");
    level = data.integer("level");
}

void GamesFields::read(const RecordData& data) {
    data.require({{"id", "Game ID missing!"},
                  {"lId", "Game license ID missing!"},
                  {"name", "Game name missing!"},
                  {"active", "Game active missing!"}});
    gameID = data.integer("id");
    licenseID = data.integer("lId");
    name = data.text("name");
    active = data.flag("active");
    isWorld = data.flag("isWorld");
    leveled = data.flag("leveled");
    gameURL = data.text("url");
    iconURL = data.text("iconUrl");
    storyBitID = platform::toInt(data.text("storyBitID"));
    indicators.read(data.value("indicators"));
}

void GamesFields::release() {
    name = gameURL = iconURL = std::nullopt;
    indicators.destroy();
}

void LicenseFields::read(const RecordData& data) {
    data.require(
        {{"id", "License ID missing!"}, {"name", "License name missing!"}, {"active", "License active missing!"}});
    licenseID = data.integer("id");
    name = data.text("name");
    active = data.flag("active");
    accessAreaURL = data.text("accessAreaURL");
    games.read(data.value("games"));
}

void LicenseFields::release() {
    name = accessAreaURL = std::nullopt;
    games.destroy();
}

} // namespace zorbel::records
