// The dialog that asks before language packs are downloaded, and then shows how far they have come.
#pragma once

#include "assets/locale/LocalizationManager.h"
#include "ui/popups/StagePopup.h"

#include <optional>

namespace zorbel::assets {
class AssetManager;
class ZipDownloadAsset;
class ZipEvent;
} // namespace zorbel::assets

namespace zorbel::ui {

/// Downloads the packs one after another and closes when the last is in. After a failure it asks again, and goes on
/// from the pack that failed; a pack that the asset manager does not know closes it before anything is downloaded.
/// Its arguments are the array of pack ids, a boxed `Callback`, and a screen id that chooses other texts for the
/// question. Closing it from outside does not stop the download.
class DownloadPopup final : public StagePopup {
public:
    static constexpr std::string_view NAME = "download_popup";
    static constexpr std::string_view POPUP_GRAPHICS_LINKAGE = "download_popup";
    static constexpr std::string_view SCREEN_CONFIRM = "confirm";
    static constexpr std::string_view SCREEN_DOWNLOAD = "download";
    static constexpr std::string_view SCREEN_EXIT = "exit";
    /// Until there is a locale, the texts come from the language file in this package's "main".
    static constexpr std::string_view PELLORA_INTRO_LEVEL_PACKAGE = "levelPelloraIntroLevel";

    using Callback = std::function<void()>;

    /// Opens the dialog through the popup manager. The callback runs when the last pack has been installed.
    static Ref<IPopup> show(const std::vector<std::string>& packIds, Callback callback, std::string_view screenId = {});

    DownloadPopup() : StagePopup(NAME, POPUP_GRAPHICS_LINKAGE) {}

    /// Throws an `ArgumentError` without a pack id.
    void init(const platform::Xml& logic, const platform::Arguments& arguments) override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

private:
    void arrangeArt() override;
    void doOpened() override;
    void onInteractiveClick(AInteractive& element) override;

    void makeButtons();
    void readTexts();
    void showText(std::string_view fieldPath, const std::string& textId);
    void setField(std::string_view fieldPath, std::string_view text);
    void showScreen(std::string_view name);
    void showPercentage(int percentage);
    void track(std::string_view step) const;
    /// The first pack that the asset manager's table does not know.
    [[nodiscard]] std::optional<std::string> unknownPack() const;
    [[nodiscard]] std::string language() const;

    void onButtonEvent(AInteractiveEvent& event);
    void startPack();
    void stopListening();
    void onPackProgress(const assets::ZipEvent& event);
    void onPackComplete();
    void onPackFailed();

    Ref<assets::AssetManager> _assetManager;
    std::vector<std::string> _packIds;
    Callback _callback;
    std::string _screenID;
    assets::ModuleTexts _texts;
    std::vector<Ref<AInteractive>> _buttons;
    /// The packs before this one are installed.
    std::size_t _currentDownloadIndex = 0;
    Ref<assets::ZipDownloadAsset> _download;
    int _percentage = 0;
};

} // namespace zorbel::ui
