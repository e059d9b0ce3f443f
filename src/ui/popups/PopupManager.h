// Opens dialogs by id, over everything else and on a translucent layer that takes every touch.
#pragma once

#include "foundation/consts/GameEngineConsts.h"
#include "platform/core/Runtime.h"
#include "ui/popups/BasePopup.h"

#include <map>

namespace zorbel::ui {

/// Makes a popup of one class.
using PopupClass = std::function<Ref<IPopup>()>;

template <std::derived_from<IPopup> Popup>
[[nodiscard]] PopupClass popupClass() {
    return [] { return create<Popup>(); };
}

/// It keeps its stack by the popups' notifications, so it must be registered with the facade. A closed popup is
/// destroyed within `CLEANUP_PERIOD`, never inside its own close.
class PopupManager final : public platform::Mediator, public virtual foundation::ISleepWakeupDestroy {
public:
    static constexpr std::string_view NAME = "PopupManager";
    static constexpr platform::Milliseconds CLEANUP_PERIOD{2000};

    using Popups = std::vector<Ref<IPopup>>;
    using PopupClasses = std::map<std::string, PopupClass, std::less<>>;

    struct KnownPopup {
        std::string id;
        PopupClass make;
    };

    /// A movie in which popups look for their art.
    struct ClipSource {
        Ref<assets::SwfAsset> asset;
        std::string assetID;
        std::string packageID;
    };

    static PopupManager& getInstance() { return platform::instance<PopupManager>(); }

    /// Forgets the known popups, so register them afterwards. Starts the usage-permission check.
    void init(const Ref<platform::Sprite>& holder);
    /// Replaces a logic document of the same name. Documents are searched in the order of their names.
    void addPuLogic(std::string_view name, platform::Xml logic);

    /// Throws when the id has a class already.
    void addKnownPopup(std::string_view popupId, PopupClass make);
    void removeKnownPopup(std::string_view popupId);
    /// A later entry replaces an earlier one.
    PopupManager& addKnownPopupsFromIndexedArray(const std::vector<KnownPopup>& entries);
    /// Throws at an id that has a class already.
    PopupManager& addKnownPopupsFromAssociativeArray(const PopupClasses& classes);
    /// Replaces the whole table.
    PopupManager& addKnownPopupsFromDictionary(PopupClasses classes);

    /// Throws, and changes nothing, when the id has no class, no `popUp` element or no art.
    Ref<IPopup> open(std::string_view popupId, const platform::Arguments& arguments = {});
    /// Closes the topmost popup, or the topmost of that id, and gives it; null when there is none.
    Ref<IPopup> close(std::optional<std::string_view> popupId = {});
    /// From the top down.
    void closeAll();
    /// From the bottom up.
    void removeAllPopups();

    /// Those that have finished opening, bottom first.
    [[nodiscard]] Popups getOpenedPopups() const { return _openedPopupsStack; }
    /// Those that it has made and that have not finished closing.
    [[nodiscard]] Popups getCreatedPopups() const { return _createdPopups; }
    /// The topmost, or null.
    [[nodiscard]] Ref<IPopup> getCurrentPopupMC() const;

    /// When on, a popup that has opened closes the others; else they sleep, hidden, until it has closed.
    [[nodiscard]] bool getCloseAll() const { return _closeAll; }
    void setCloseAll(bool closeAll) { _closeAll = closeAll; }

    void modifyTranslucidLayerColour(std::uint32_t colour = WHITE);
    void modifyTranslucidLayerAlpha(double alpha = 1);
    /// Moves the popups along with the layer.
    void modifyTranslucidLayerXY(double x, double y);
    /// Without this the layer covers the stage.
    void setLayerWidthHeight(double width, double height) { _layerSize = {width, height}; }
    /// Resizes the bottom popup, and draws the layer half white at that size, this once.
    void scaleTranslucidLayer(int width, int height);

    /// The movie named by the asset id and package below; null when it is none.
    [[nodiscard]] static Ref<assets::SwfAsset> getMainSWFAsset();
    [[nodiscard]] static std::vector<ClipSource> getMainSWFAssets() { return getInstance()._swfAssets; }
    void addSwfAsset(std::string_view assetId, std::string_view packageId);
    void addSwfAssetDirectly(Ref<assets::SwfAsset> asset) { _swfAssets.push_back({std::move(asset), {}, {}}); }
    [[nodiscard]] const std::string& getAssetID() const { return _assetID; }
    void setAssetID(std::string_view id) { _assetID = id; }
    [[nodiscard]] const std::string& getAssetPackage() const { return _assetPackage; }
    void setAssetPackage(std::string_view id) { _assetPackage = id; }
    [[nodiscard]] const std::string& getLogicXML() const { return _logicXML; }
    void setLogicXML(std::string_view name) { _logicXML = name; }

    void sleep() override;
    void wakeup() override;
    /// The singleton stays, ready for another `init`.
    void destroy() override;

    [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const override;
    void handleNotification(const platform::Notification& notification) override;

private:
    friend struct platform::Factory;
    static constexpr std::uint32_t WHITE = 0xFFFFFF;

    explicit PopupManager(platform::SingletonKey<PopupManager> /*key*/) : Mediator(NAME) {}

    [[nodiscard]] platform::Sprite& holder() const;
    [[nodiscard]] platform::Xml findLogic(std::string_view popupId) const;
    void onPopupOpened(const Ref<IPopup>& popup);
    void onPopupClosed(const Ref<IPopup>& popup);
    void onStageResize();
    void startCleanupTimer();
    void cleanUp();
    void letHolderTakeInput();
    void drawLayer();
    void fillLayer(std::uint32_t colour, double alpha, platform::Point size);

    Ref<platform::Sprite> _holder;
    Popups _openedPopupsStack;
    Popups _createdPopups;
    Popups _popupsToBeDestroyed;
    PopupClasses _knownPopups;
    std::map<std::string, platform::Xml, std::less<>> _puLogics;
    platform::Timeout _cleanupTimer;
    bool _closeAll = false;
    std::optional<platform::Point> _layerSize;
    double _alpha = 1;
    std::uint32_t _colour = 0;
    std::vector<ClipSource> _swfAssets;
    std::string _assetID = "mainMC";
    std::string _assetPackage{foundation::GameEngineConsts::GLOBAL_PACKAGE_NAME};
    std::string _logicXML{PopupConsts::POPUP_LOGIC_XML_ID};
};

using IPopupManager = PopupManager;

} // namespace zorbel::ui
