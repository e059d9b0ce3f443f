// A duckling of level 2.
#pragma once

#include "game/core/NumberedDuck.h"

namespace zorbel::game::level2 {

/// Sends the notifications of `Level2Mediator` for a tap, and for the end of its right, hide and end actions.
class DuckHandler final : public NumberedDuck {
public:
    static constexpr int COUNT = 10;

    DuckHandler() : NumberedDuck("index") {}

    void start() override;
    void sleep() override;
    void wakeup() override;
    void destroy() override;

    /// Joins the closing dance on the next frame.
    void endItAll() { perform(_endAction, {.callLater = true}); }

private:
    void onClick() override;
    void onActionComplete(const actions::ActionEvent& event) override;
    /// While on, the number is written on every frame, since a frame may bring a new field for it.
    void refreshNumber(bool on);
};

} // namespace zorbel::game::level2
