/*
 * Builds the brick for one language and asks for a switch to it when tapped. The init method
 * compares the language with the current locale and looks for missing packs, which picks one of
 * three looks; the look then decides the frame, the icon and the text ids. The result of that
 * comparison is kept, so a later tap on the active language does nothing.
 */
#include "shell/screens/elements/LangButtonView.h"

#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "foundation/helpers/MovieClipHelpers.h"
#include "platform/core/Text.h"
#include "platform/display/TextField.h"
#include "shell/PelloraIntroLevel.h"
#include "shell/managers/LanguageSwitch.h"
#include "shell/proxy/PelloraIntroLevelProxy.h"
#include "shell/screens/BrickScreen.h"

namespace zorbel::shell {

using namespace platform;

namespace {

constexpr std::string_view MODULE = "languages";
constexpr Placing ICON_PLACING{.width = 134, .height = 134};

/// The text ids are followed by the language's code.
struct Look {
    int frame;
    std::string_view iconSuffix;
    std::string_view descriptionId;
    std::string_view actionId;
};

// An empty action id means that the brick has no action text to fill.
constexpr Look ACTIVE{1, "", "lang_descr_active_", ""};
constexpr Look INSTALLED{4, "", "lang_descr_dlded_", "lang_install_now_"};
constexpr Look TO_DOWNLOAD{3, "-D", "lang_descr_tbdld_", "lang_download_"};

/// They come from the shell's own language file, since the localisation manager has only the current language.
assets::ModuleTexts readTexts(const assets::AssetManager& assetManager) {
    assets::ModuleTexts texts;
    // The file may hold several modules of this id, so the loop goes on after a match.
    for (const auto& module : assetManager.getXML("langTexts", PelloraIntroLevel::PACKAGE_ID).children("module")) {
        if (module.attribute("id") == MODULE) {
            assets::mergeTexts(module, texts);
        }
    }
    return texts;
}

} // namespace

void LangButtonView::init(const std::string& language) {
    const auto assetManager = engine::GameEngineFacade::getInstance().assetManager();
    _language = language;
    _isActive = language == assetManager->getLocale();
    const Look& inactiveLook = missingPacks(*assetManager, language).empty() ? INSTALLED : TO_DOWNLOAD;
    const Look& look = _isActive ? ACTIVE : inactiveLook;

    // The texts are read once and kept in the lambda. For "de" the stem "lang_name_" gives the id
    // "lang_name_de"; an id without a text falls back to the missing text.
    const auto textOf = [&language, texts = readTexts(*assetManager)](std::string_view stem) {
        const auto id = std::string(stem) + language;
        return texts.contains(id) ? texts.at(id) : assets::LocalizationManager::missingText(language, MODULE, id);
    };
    _brick = Brick::create();
    _brick->setName("lang_" + language);
    _brick->gotoAndStop(look.frame);
    // For "de" the icon is "DE" when installed and "DE-D" when still to be downloaded.
    Brick::setIcon(_brick, toUpperCase(language).append(look.iconSuffix), ICON_PLACING);
    Brick::setTexts(_brick, textOf("lang_name_"), textOf(look.descriptionId));
    if (!look.actionId.empty()) {
        foundation::MovieClipHelpers::extract<TextField>(_brick, "action.action_tf")->setText(textOf(look.actionId));
    }
}

void LangButtonView::clicked() {
    if (!_isActive) {
        sendNotification(PelloraIntroLevel::NOTIF_SWITCH_LANG, _language);
    }
}

} // namespace zorbel::shell
