// The shell's data: the records of its logic file, the credits texts, the app list, and fresh copies of its movies.
#pragma once

#include "assets/locale/LocalizationManager.h"
#include "engine/model/AbstractLevelProxy.h"

namespace zorbel::platform {
class Bitmap;
class MovieClip;
} // namespace zorbel::platform

namespace zorbel::shell {

/// Where an object goes in its holder, and how big it is there. A missing attribute reads as 0.
struct Placing {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

struct PlaceholderData {
    std::string path;
    std::string assetType;
    std::string assetId;
    Placing placing;
};

struct LocalizableData {
    std::string path;
    std::string localeXmlAssetId;
    std::string localeTextId;
};

struct CreditData {
    std::string nameLocaleId;
    std::string roleLocaleId;
    std::string type;
    std::string assetId;
    std::string frameLabel;
    Placing placing;
};

struct GameData {
    std::string localePrefix;
    std::string iconAssetId;
    Placing placing;
};

class PelloraIntroLevelProxy final : public engine::AbstractLevelProxy {
public:
    static constexpr std::string_view CREDITS_LABEL_TYPE_BIG = "big";
    static constexpr std::string_view CREDITS_LABEL_TYPE_SMALL = "small";
    /// The placeholder kind that takes the asset's own content. Any other takes a copy of its picture.
    static constexpr std::string_view PLACEHOLDER_TYPE_CLIP = "clip";

    using Text = std::optional<std::string>;

    using AbstractLevelProxy::AbstractLevelProxy;

    /// The shell's texts file and the global one, in the order in which they are merged. A missing one is null.
    [[nodiscard]] std::array<platform::Xml, 2> getTextFiles() const;
    /// Whether both have loaded, and hold the modules that the shell reads.
    [[nodiscard]] bool hasTexts() const;

    /// Throws an `Error` that names what is missing.
    void parseData();
    /// Reads only the first placeholder, which needs no language.
    void parsePlaceholders();

    /// Makes a fresh copy of each movie, in place of all earlier ones, and then sends `CLONE_ASSETS_COMPLETE`.
    void cloneAssets(const std::vector<std::string>& names);
    /// Null until the copy is made.
    [[nodiscard]] Ref<platform::MovieClip> getCloneMC(std::string_view name) const;
    /// Lets go of the copies, also of those that are still being made.
    void dropClones();
    void destroy() override;

    [[nodiscard]] const std::vector<PlaceholderData>& getPhData() const { return _placeholders; }
    [[nodiscard]] const std::vector<LocalizableData>& getLocalizablesData() const { return _localizables; }
    [[nodiscard]] const std::vector<CreditData>& getCreditsData() const { return _credits; }
    [[nodiscard]] const std::vector<GameData>& getGamesData() const { return _games; }
    [[nodiscard]] const std::vector<std::string>& getFeedbackSubjects() const { return _feedbackSubjects; }
    [[nodiscard]] const std::vector<std::string>& getDonationIcons() const { return _donationIcons; }
    [[nodiscard]] Text getCredits(std::string_view id) const;
    [[nodiscard]] Ref<platform::Bitmap> getIcon(std::string_view name) const;

    // The facts about one of the maker's other apps, by its key in the app list.
    [[nodiscard]] bool getAppAvailable(std::string_view app) const;
    [[nodiscard]] Text getAppName(std::string_view app) const;
    [[nodiscard]] Text getAppDescription(std::string_view app) const;
    [[nodiscard]] Text getLinkAndroid(std::string_view app) const { return appText(app, "link_android"); }
    [[nodiscard]] Text getLinkIOS(std::string_view app) const { return appText(app, "link_ios"); }
    [[nodiscard]] Text getAppIdAndroid(std::string_view app) const { return appText(app, "app_id_android"); }
    [[nodiscard]] Text getAppIdIOS(std::string_view app) const { return appText(app, "app_id_ios"); }

private:
    [[nodiscard]] platform::Xml requireXML(std::string_view assetId) const;
    [[nodiscard]] Text appText(std::string_view app, std::string_view field, std::string_view language = "ro") const;
    void onCloned(const std::string& name, Ref<platform::MovieClip> copy);

    std::vector<PlaceholderData> _placeholders;
    std::vector<LocalizableData> _localizables;
    std::vector<CreditData> _credits;
    std::vector<GameData> _games;
    std::vector<std::string> _feedbackSubjects;
    std::vector<std::string> _donationIcons;
    assets::ModuleTexts _appTexts;
    assets::ModuleTexts _creditsTexts;
    std::map<std::string, Ref<platform::MovieClip>, std::less<>> _clones;
    /// Tells the copies that were asked for last from earlier ones.
    unsigned _cloneSerial = 0;
};

} // namespace zorbel::shell
