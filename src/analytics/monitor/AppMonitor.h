// Measures level sessions, and delivers a record of each to the app-monitoring server.
#pragma once

#include "platform/core/Runtime.h"
#include "platform/core/Value.h"

#include <optional>

namespace zorbel::platform {
class DeviceId;
}

namespace zorbel::analytics {

/// Records wait in a pending file until an upload succeeds, at most `MAX_PENDING_RECORDS` of them. Each is also
/// appended to two backup files, for good.
class AppMonitor final : public virtual platform::Object {
public:
    static constexpr std::string_view LEVEL_STARTED = "Start";
    static constexpr int LEVEL_STARTED_VALUE = 0;
    static constexpr std::string_view LEVEL_SUCCESS = "Success";
    static constexpr int LEVEL_SUCCESS_VALUE = 1;
    static constexpr std::string_view LEVEL_FAIL = "Fail";
    static constexpr int LEVEL_FAIL_VALUE = -1;
    static constexpr std::chrono::seconds PACKAGE_SEND_RATE{30};
    /// The newest this many records wait for an upload; older ones are dropped. About 420 kB of pending file.
    static constexpr std::size_t MAX_PENDING_RECORDS = 2000;
    /// An upload that has not ended by then counts as failed, however steadily it moves: the fullest list takes well
    /// under a minute on a poor line. Until then a tick starts no other, so one list at a time is in flight.
    static constexpr std::chrono::minutes UPLOAD_TIME_LIMIT{5};

    static AppMonitor& getInstance();

    /// Takes up the records that an earlier run left pending, and starts the uploads.
    void init();
    /// A start opens a session, and a success or failure ends it with a record. All else is ignored.
    void trackEvent(std::string_view appName, std::string_view category, std::string_view action,
                    std::string_view label, int value);

    /// The time between these two does not count. The device calls them.
    void sleep();
    void wakeup();

private:
    friend struct platform::Factory;
    class Upload;

    struct Session {
        platform::Milliseconds measured{};
        /// None while the app is deactivated.
        std::optional<platform::Milliseconds> stretchStart;

        void endStretch();
    };

    explicit AppMonitor(platform::SingletonKey<AppMonitor> /*key*/) {}

    void openPendingFile();
    void savePendingFile() const;
    void keep(const platform::Value& record);
    /// Whether it has dropped records.
    bool dropOldest();
    void upload();
    void onUploadEnded(const Upload& upload, bool succeeded);

    Ref<platform::DeviceId> _deviceId;
    std::optional<Session> _session;
    /// The pending records, oldest first.
    platform::Array _dataPackage;
    /// A pending file that could not be read is written no more in this run.
    bool _pendingFileClosed = false;
    /// How many records have left the front of the list in this run.
    std::size_t _deliveredCount = 0;
    /// The upload under way, if any.
    Ref<Upload> _upload;
    platform::Timeout _timer;
};

} // namespace zorbel::analytics
