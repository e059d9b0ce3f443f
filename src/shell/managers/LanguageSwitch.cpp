/*
 * Finds which packs of a language are absent, has them downloaded, and swaps the locale
 * sub-packages of two resident packages for those of the new language. Control runs from
 * switchLanguage, through a popup when packs are missing, to onComplete, which stores the choice
 * and starts a load. That load's COMPLETE event leads to onNewLangCompleted, which displays the
 * intro level again. The state these steps share sits in the asset manager, above all its locale,
 * which is empty while no language is set.
 */
#include "shell/managers/LanguageSwitch.h"

#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "engine/model/LevelManagerProxy.h"
#include "foundation/consts/GameEngineConsts.h"
#include "platform/storage/LocalStore.h"
#include "shell/PelloraIntroLevel.h"
#include "ui/popups/DownloadPopup.h"
#include "ui/popups/ParentalPopup.h"

namespace zorbel::shell {

using namespace platform;
using namespace foundation::GameEngineConsts;
using assets::AssetManager;
using assets::AssetPackage;

namespace {

constexpr std::array PACK_SUFFIXES{"_core", "_intro"};

/// A package that stays loaded across a switch, and the asset in it that lists its sub-packages.
struct Resident {
    std::string_view packageId;
    std::string_view assetList;
};

constexpr std::array<Resident, 2> RESIDENTS{
    {{PelloraIntroLevel::PACKAGE_ID, LEVEL_XML_ASSET}, {GLOBAL_PACKAGE_NAME, GLOBAL_XML_ASSET}}};

} // namespace

// For "de" the ids checked are "de_core" and "de_intro"; with just the second absent the result is
// {"de_intro"}. An empty result means that no download is needed.
std::vector<std::string> missingPacks(const AssetManager& assets, const std::string& language) {
    std::vector<std::string> missing;
    for (const auto* suffix : PACK_SUFFIXES) {
        if (!assets.getExtensionsDownloaded(language + suffix)) {
            missing.push_back(language + suffix);
        }
    }
    return missing;
}

void LanguageSwitch::switchLanguage(const std::string& language) {
    if (missingPacks(*_assetManager, language).empty()) {
        onComplete(language);
    } else if (_assetManager->getLocale().empty()) {
        downloadLanguage(language);
    } else {
        ui::ParentalPopup::show(
            weakCallback(this, [language](LanguageSwitch& self) { self.downloadLanguage(language); }));
    }
}

void LanguageSwitch::downloadLanguage(const std::string& language) {
    if (const auto packs = missingPacks(*_assetManager, language); !packs.empty()) {
        ui::DownloadPopup::show(packs,
                                weakCallback(this, [language](LanguageSwitch& self) { self.onComplete(language); }));
    }
}

void LanguageSwitch::abandonLanguage() {
    const std::string language = _assetManager->getLocale();
    // If a pack is missing, the next switch asks for a download anyway, so marks are changed just
    // when both packs claim to be installed.
    if (const auto* packs = _assetManager->getExtensionPacks();
        packs && missingPacks(*_assetManager, language).empty()) {
        for (const auto* suffix : PACK_SUFFIXES) {
            guarded([&] { packs->at(language + suffix).markNotInstalled(); });
        }
    }
    removeLocalePackages();
    // switchLanguage reads the empty locale as "no language yet", so the next choice goes to the
    // download without the parental popup.
    _assetManager->setLocale("");
}

void LanguageSwitch::onComplete(const std::string& language) {
    // A download stopped for this same language ends here, before anything is stored or removed,
    // so the current language stays.
    if (_assetManager->getDownloadStopped() && _assetManager->getStoppedLanguage() == language) {
        return;
    }
    _assetManager->stop();
    // Written before the reload, so that an app that is closed meanwhile opens in the new language.
    auto& store = LocalStore::getLocal("lang");
    store.data()["lang"] = language;
    store.flush();

    _assetManager->setLocale(language);
    // Removal has to come before registration, which skips ids that are still registered.
    removeLocalePackages();
    registerLocalePackages();
    _assetManager->addEventListener(Event::COMPLETE, this, &LanguageSwitch::onNewLangCompleted);
    _assetManager->load();
}

// Those that failed or are half loaded go too: left in place, they would keep the old language's files for good.
void LanguageSwitch::removeLocalePackages() {
    for (const auto& resident : RESIDENTS) {
        const auto parent = _assetManager->getPackage(resident.packageId);
        // The conditional yields a temporary list, so removing packages does not disturb the loop.
        // A parent that is not registered gives an empty one.
        for (const auto& package : parent ? parent->getSubPackages() : std::vector<Ref<AssetPackage>>()) {
            if (package->type() == AssetPackage::TYPE_LOCALE) {
                _assetManager->removePackage(package);
            }
        }
    }
}

void LanguageSwitch::registerLocalePackages() {
    for (const auto& [parentId, assetList] : RESIDENTS) {
        const auto parent = _assetManager->getPackage(parentId);
        for (const Xml& element : AssetManager::parseAssetXML(_assetManager->getXML(assetList, parentId))) {
            const auto id = fmt::format("{}.{}", parentId, element.attribute("name"));
            // Sub-packages of other types survived the removal, so they are neither registered nor
            // queued twice.
            if (!_assetManager->getPackage(id)) {
                _assetManager->parseAndRegisterPackages(element, parent);
                _assetManager->addPackageToQueue(_assetManager->getPackage(id));
            }
        }
    }
}

void LanguageSwitch::onNewLangCompleted() {
    // Without this, a later load by the same asset manager would bring the intro level back up.
    _assetManager->removeEventListeners(this);
    auto& engine = engine::GameEngineFacade::getInstance();
    for (const auto& level : engine.levelManagerProxy()->availableLevels()) {
        // The intro level is spared because its locale packages have just been loaded in the new
        // language.
        if (level->getID() != PelloraIntroLevel::LEVEL_NAME) {
            level->unloadLocales();
        }
    }
    engine.displayLevel(PelloraIntroLevel::LEVEL_NAME);
}

} // namespace zorbel::shell
