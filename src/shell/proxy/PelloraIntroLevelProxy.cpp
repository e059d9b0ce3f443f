/*
 * Turns the shell's loaded XML assets into records and text maps, and keeps the movie copies made
 * for the shell. The record getters stay empty until parseData or parsePlaceholders has run. Both
 * of those throw when something they need is missing, while the lookup of a single text gives an
 * empty optional instead. Copies arrive through callbacks: cloneAssets asks for them, and onCloned
 * files them and sends the notification once no entry is null. A serial number ties a callback to
 * its request, so a late copy from a dropped request is ignored.
 */
#include "shell/proxy/PelloraIntroLevelProxy.h"

#include "assets/loaders/manager/AssetManager.h"
#include "assets/loaders/types/SwfAsset.h"
#include "engine/GameEngineFacade.h"
#include "foundation/consts/GameEngineConsts.h"
#include "platform/core/Numbers.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "shell/PelloraIntroLevel.h"

#include <algorithm>

namespace zorbel::shell {

using namespace platform;
using namespace foundation::GameEngineConsts;
using Text = PelloraIntroLevelProxy::Text;

namespace {

constexpr std::string_view CREDITS_MODULE = "credits";

// The first module with the id wins. Without a match the result is a null Xml, which tests as
// false; hasTexts and parseData rely on that.
Xml findModule(const Xml& textsFile, std::string_view id) {
    for (const auto& module : textsFile.children("texts/module")) {
        if (module.attribute("id") == id) {
            return module;
        }
    }
    return {};
}

// An absent id gives an empty optional, which a caller can tell from a text that is present but
// blank.
Text lookUp(const assets::ModuleTexts& texts, std::string_view id) {
    const auto found = texts.find(id);
    return found == texts.end() ? Text() : found->second;
}

// The values fill Placing by position. All four are ints, so the compiler would not notice a
// swapped pair; keep the order width, height, x, y.
Placing readPlacing(const Xml& row) {
    return {toInt(row.attribute("width")), toInt(row.attribute("height")), toInt(row.attribute("x")),
            toInt(row.attribute("y"))};
}

PlaceholderData readPlaceholder(const Xml& row) {
    return {row.attribute("pathFromMainMC"), row.attribute("assetType"), row.attribute("assetId"), readPlacing(row)};
}

LocalizableData readLocalizable(const Xml& row) {
    return {row.attribute("pathFromMainMC"), row.attribute("localeXmlAssetId"), row.attribute("localeTextId")};
}

// Also filled by position, and the first five fields are all strings, so this order has to follow
// the order of the fields in CreditData.
CreditData readCredit(const Xml& row) {
    return {row.attribute("nameLocaleId"), row.attribute("roleLocaleId"), row.attribute("type"),
            row.attribute("assetId"),      row.attribute("frameLabel"),   readPlacing(row)};
}

GameData readGame(const Xml& row) {
    return {row.attribute("localePrefix"), row.attribute("iconAssetId"), readPlacing(row)};
}

// The record type is whatever the reader returns; the call inside decltype is never run. Records
// keep the order of the rows, and a path without rows gives an empty vector.
auto readRows(const Xml& logic, std::string_view path, const auto& read) {
    std::vector<decltype(read(logic))> records;
    std::ranges::transform(logic.children(path), std::back_inserter(records), read);
    return records;
}

} // namespace

// The order counts for callers here too: parseData takes the global file with back(), and hasTexts
// unpacks the pair as own, then global.
std::array<Xml, 2> PelloraIntroLevelProxy::getTextFiles() const {
    return {getXML("localeTexts"), _assetManager->getXML("globalLocaleXML", GLOBAL_PACKAGE_NAME)};
}

// The shell's own module goes by the name of the level, the global one by a fixed id. parseData
// throws without the latter, so this can be asked first.
bool PelloraIntroLevelProxy::hasTexts() const {
    const auto [own, global] = getTextFiles();
    return findModule(own, _levelName) && findModule(global, CREDITS_MODULE);
}

// Everything that may be missing is checked before the first record is replaced, so these errors
// leave the results of an earlier parse as they were.
void PelloraIntroLevelProxy::parseData() {
    const Xml logic = requireXML(LEVEL_XML_LOGIC);
    const Xml appList = requireXML("appData");
    const Xml credits = findModule(getTextFiles().back(), CREDITS_MODULE);
    if (!credits) {
        throw Error(fmt::format("The global texts lack the module [{}]", CREDITS_MODULE));
    }
    _placeholders = readRows(logic, "placeholders/ph", readPlaceholder);
    _localizables = readRows(logic, "localizables/localizable", readLocalizable);
    _credits = readRows(logic, "credits/person", readCredit);
    _games = readRows(logic, "games/game", readGame);
    _feedbackSubjects = readRows(logic, "feedback/drop", [](const Xml& row) { return row.attribute("localeTextId"); });
    _donationIcons = readRows(logic, "donation/icon", [](const Xml& row) { return row.attribute("characterId"); });
    // Both maps are emptied first, so that no text from an earlier parse, perhaps in another
    // language, lives on beside the new ones.
    _appTexts.clear();
    assets::mergeTexts(appList, _appTexts);
    _creditsTexts.clear();
    assets::mergeTexts(credits, _creditsTexts);
}

// Replaces the whole placeholder list with a single record and leaves the other records alone. A
// later parseData puts the full list back.
void PelloraIntroLevelProxy::parsePlaceholders() {
    const Xml first = requireXML(LEVEL_XML_LOGIC).child("placeholders").child("ph");
    if (!first) {
        throw Error(fmt::format("The logic file of level[{}] has no placeholder", _levelName));
    }
    _placeholders = {readPlaceholder(first)};
}

// An empty list only drops the old copies: onCloned is never reached, so no notification follows.
void PelloraIntroLevelProxy::cloneAssets(const std::vector<std::string>& names) {
    dropClones();
    for (const auto& name : names) {
        const auto movie = refCast<assets::SwfAsset>(_assetManager->getAsset(name, packageId()));
        if (!movie || !movie->object<MovieClip>()) {
            throw Error(fmt::format("The movie [{}] of level[{}] has not loaded", name, _levelName));
        }
        // The null entry marks a copy as pending and keeps the check in onCloned from passing
        // until it has arrived.
        _clones[name] = nullptr;
        movie->getContentClone(weakCallback(
            this, [name, serial = _cloneSerial](PelloraIntroLevelProxy& self, const Ref<DisplayObject>& copy) {
                // After two calls in a row the first request holds serial 1 and the second 2. A
                // copy that comes late for the first finds 2 here and is dropped, instead of
                // landing among the new ones.
                if (serial == self._cloneSerial) {
                    self.onCloned(name, refCast<MovieClip>(copy));
                }
            }));
    }
}

void PelloraIntroLevelProxy::onCloned(const std::string& name, Ref<MovieClip> copy) {
    _clones[name] = std::move(copy);
    if (std::ranges::all_of(_clones, [](const auto& entry) { return entry.second != nullptr; })) {
        sendNotification(PelloraIntroLevel::CLONE_ASSETS_COMPLETE);
    }
}

Ref<MovieClip> PelloraIntroLevelProxy::getCloneMC(std::string_view name) const {
    const auto found = _clones.find(name);
    return found == _clones.end() ? nullptr : found->second;
}

// Clearing the map alone would not be enough, since a pending callback would add its entry again.
// The new serial makes such callbacks void.
void PelloraIntroLevelProxy::dropClones() {
    _clones.clear();
    ++_cloneSerial;
}

void PelloraIntroLevelProxy::destroy() {
    dropClones();
    AbstractLevelProxy::destroy();
}

Text PelloraIntroLevelProxy::getCredits(std::string_view id) const {
    return lookUp(_creditsTexts, id);
}

Ref<Bitmap> PelloraIntroLevelProxy::getIcon(std::string_view name) const {
    return assets::objectOf<Bitmap>(_assetManager->getContent(name, packageId()));
}

// An app counts as available when it has an Android link under the default locale, whatever
// language is now in use.
bool PelloraIntroLevelProxy::getAppAvailable(std::string_view app) const {
    const auto texts = engine::GameEngineFacade::getInstance().localizationManager();
    return appText(app, "link_android", texts->getDefaultLocale()).has_value();
}

// Looks only under the current language; there is no fallback to another one.
Text PelloraIntroLevelProxy::getAppName(std::string_view app) const {
    return appText(app, "name", _assetManager->getLocale());
}

Text PelloraIntroLevelProxy::getAppDescription(std::string_view app) const {
    return appText(app, "description", _assetManager->getLocale());
}

// The key joins the three parts with underscores: app "chess", field "name" and language "en" give
// "chess_name_en".
Text PelloraIntroLevelProxy::appText(std::string_view app, std::string_view field, std::string_view language) const {
    return lookUp(_appTexts, fmt::format("{}_{}_{}", app, field, language));
}

Xml PelloraIntroLevelProxy::requireXML(std::string_view assetId) const {
    Xml xml = getXML(assetId);
    if (!xml) {
        throw Error(fmt::format("The asset [{}] of level[{}] has not loaded", assetId, _levelName));
    }
    return xml;
}

} // namespace zorbel::shell
