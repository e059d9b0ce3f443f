// What the app's own popups share: art that is built into the application, and as wide as the stage.
#pragma once

#include "ui/popups/BasePopup.h"

namespace zorbel::ui {

/// Its third argument, if a number other than 0, is the scale that `resize` gives it.
class StagePopup : public BasePopup {
public:
    void init(const platform::Xml& logic, const platform::Arguments& arguments) override;
    /// Without a scale of its own, the art takes that of the levels.
    void resize(int width, int height) override;
    void fitToStage() override;

protected:
    StagePopup(std::string_view popupId, std::string_view linkage) : BasePopup(popupId), _linkage(linkage) {}

    void retrieveMainMC() override;
    /// Centred, at the top.
    [[nodiscard]] platform::Point getCoordsForPopup() override;

    /// Completes the art before it is placed.
    virtual void prepareArt() {}
    /// By default, to the width of the stage.
    virtual void scaleArt();
    /// Moves the pieces of the art to their places on the stage, once it is scaled and placed itself.
    virtual void arrangeArt() = 0;

    /// The argument at that position; null when it was left out.
    [[nodiscard]] static const platform::Value& argument(const platform::Arguments& arguments, std::size_t index);
    /// The point at those fractions of the stage's width and height, in the clip's coordinates.
    [[nodiscard]] static platform::Point stagePointIn(const platform::DisplayObject& clip, double x, double y);
    /// Moves the clip's "container_mid" to the middle of the stage, and its "container_low" to the lower edge.
    static void spreadOverStage(const platform::DisplayObjectContainer& clip);
    static void trackScreen(const std::string& name);

private:
    std::string_view _linkage;
    double _scale = 0;
    /// As it was drawn: arranging the art changes its bounds.
    double _artWidth = 0;
};

} // namespace zorbel::ui
