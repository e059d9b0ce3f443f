#include "records/models/ChildModel.h"

#include "platform/core/Numbers.h"

namespace zorbel::records {

using namespace platform;

namespace {

/// Of the allowed hours only the time of day counts.
constexpr std::string_view DAY_OF_THE_HOURS = "1899-12-31";

} // namespace

void ChildFields::read(const RecordData& data) {
    data.require({{"id", "Child ID missing!"}, {"pId", "Parent ID missing!"}, {"name", "Child name missing!"}});
    childID = data.integer("id");
    parentID = data.integer("pId");
    name = data.text("name");
    iconIndex = data.integer("iconId");
    months = data.integer("months");
    allowedFrom = localDate(DAY_OF_THE_HOURS, data.text("allowedFrom"));
    allowedTo = localDate(DAY_OF_THE_HOURS, data.text("allowedTo"));
    games.read(data.value("childGames"));
    indicators.read(data.value("childIndicators"));
}

void ChildFields::release() {
    name.reset();
    allowedFrom = allowedTo = std::nullopt;
    indicators.destroy();
    games.destroy();
}

std::vector<Ref<ChildCreationModel>> ChildModel::getCreations() const {
    std::vector<Ref<ChildCreationModel>> all;
    for (const auto& game : _fields.games) {
        std::ranges::move(game->getChildCreations(), std::back_inserter(all));
    }
    return all;
}

int ChildModel::getTimeInGame(int gameID, int level) const {
    double minutes = 0;
    for (const auto& game : _fields.games) {
        minutes += game->getGameID() == gameID ? game->getTimeInGame(level) : 0;
    }
    return toInt(minutes);
}

void ChildModel::removeGame(int gameID) {
    _fields.games.destroy(&ChildGamesModel::getGameID, gameID);
    _fields.indicators.destroy(&ChildIndicatorsModel::getGameID, gameID);
    forgetRemovedParts();
}

void ChildModel::setCreationBytes(int creationID, const Bytes& bytes) {
    for (const auto& game : _fields.games) {
        if (game->setCreationBytes(creationID, bytes)) {
            return;
        }
    }
}

void ChildModel::update(const ChildModel& other) {
    if (other.getChildID() != getChildID() || other.parentID() != parentID()) {
        throw ArgumentError("Child ID/Parent ID do not match!");
    }
    setChildName(other.getChildName());
    setIconIndex(other.getIconIndex());
    setAllowedFrom(other.getAllowedFrom());
    setAllowedTo(other.getAllowedTo());
    _fields.indicators = other._fields.indicators;
    if (other.getIsLoaded() && !getIsLoaded()) {
        _fields.games = other._fields.games;
    }
}

void ChildModel::load() {
    if (getIsLoaded()) {
        complete();
    } else {
        loadParts();
    }
}

void ChildModel::destroy() {
    unload();
    PlainRecord::destroy();
}

Ref<ChildGamesModel> ChildModel::findGame(int gameID, int level) const {
    const auto found = std::ranges::find_if(
        _fields.games, [&](const auto& game) { return game->getGameID() == gameID && game->getLevel() == level; });
    return found == _fields.games.end() ? nullptr : *found;
}

} // namespace zorbel::records
