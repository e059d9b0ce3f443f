// Brings the push server up to date with the current language.
#pragma once

#include "assets/loaders/manager/AssetManager.h"
#include "engine/GameEngineFacade.h"
#include "shell/managers/PushNotificationManager.h"

namespace zorbel::shell {

class InitPushNotification final : public platform::Command {
public:
    void execute(const platform::Notification& /*notification*/) override {
        const auto& language = engine::GameEngineFacade::getInstance().assetManager()->getLocale();
        if (!language.empty()) {
            PushNotificationManager::getInstance().init(language);
        }
    }
};

} // namespace zorbel::shell
