// The tappable clips of one view.
#pragma once

#include "foundation/helpers/IRunnableHelpers.h"
#include "ui/interactive/AInteractive.h"

namespace zorbel::shell {

/// Plain buttons, without looks or sounds of their own, that sleep and wake together and report only their clicks.
class Buttons {
public:
    using OnClick = std::function<void(const std::string& id)>;

    /// Wraps the clip at the path. The button sleeps until `wakeup`.
    void add(const Ref<platform::DisplayObject>& base, std::string_view id, std::string_view path, OnClick onClick) {
        ui::InteractiveSettings settings{{"ID", std::string(id)}, {"target", std::string(path)}};
        settings.callback = [onClick = std::move(onClick), id = std::string(id)](const ui::AInteractiveEvent& event) {
            if (event.isClick()) {
                onClick(id);
            }
        };
        const auto& button = _buttons.emplace_back(create<ui::AInteractive>());
        button->init(base, settings);
        button->start();
        button->sleep();
    }

    void sleep() { foundation::IRunnableHelpers::sleep(_buttons); }
    void wakeup() { foundation::IRunnableHelpers::wakeup(_buttons); }
    void destroy() { foundation::IRunnableHelpers::destroy(std::exchange(_buttons, {})); }

private:
    std::vector<Ref<ui::AInteractive>> _buttons;
};

} // namespace zorbel::shell
