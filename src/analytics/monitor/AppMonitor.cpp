/*
 * Times level sessions without the spells in which the app is deactivated, and gets the records to
 * a server. trackEvent opens and closes the session; keep adds the finished record to the list,
 * saves the pending file and appends to the backups. A timer set by init calls upload, which sends
 * the whole list; onUploadEnded takes the delivered records off the front on success, and a
 * failure leaves them for a later tick. _deliveredCount ties an upload to its records while the
 * list changes.
 */
#include "analytics/monitor/AppMonitor.h"

#include "analytics/Attempt.h"
#include "foundation/settings/Settings.h"
#include "platform/core/Json.h"
#include "platform/device/Device.h"
#include "platform/device/Extension.h"
#include "platform/net/URLLoader.h"
#include "platform/storage/File.h"

#include <fmt/core.h>

namespace zorbel::analytics {

using namespace platform;
using foundation::Settings;

namespace {

constexpr std::string_view BACKUP_FILE = "BackupDataPackage.txt";
constexpr int HTTP_OK = 200;

File pendingFile() {
    return File::userDirectory().resolvePath("DataPackage.txt");
}

/// Sets aside a pending file that cannot be understood, and says whether a new one may take its place. The records in
/// one that cannot be read still wait for an upload, and are not to be written over.
bool setAsideDamaged(const File& file, const Error& error) {
    if (!keptFromReading(error) && attempt([&] { file.setAside(); })) {
        trace(fmt::format("AppMonitor set {} aside and begins it anew: {}", file.nativePath(), error.what()));
        return true;
    }
    trace(fmt::format("AppMonitor leaves {} as it is, and keeps the records of this run in memory only: {}",
                      file.nativePath(), error.what()));
    return false;
}

} // namespace

/// One request, whose first event decides its outcome.
class AppMonitor::Upload final : public URLLoader {
public:
    explicit Upload(std::size_t deliveredAfter) : URLLoader(limits::SHORT_REPLY), _deliveredAfter(deliveredAfter) {}

    /// What the monitor's count of delivered records comes to with this upload's.
    [[nodiscard]] std::size_t deliveredAfter() const { return _deliveredAfter; }

private:
    void onCreate() override {
        for (const auto type : {HTTPStatusEvent::HTTP_STATUS, Event::COMPLETE, ErrorEvent::IO_ERROR}) {
            addEventListener(type, this, &Upload::onOutcome);
        }
    }

    void onOutcome(Event& event) {
        close();
        const auto* const status = dynamic_cast<HTTPStatusEvent*>(&event);
        // An HTTP status other than 200, even 204, counts as a failure, and the records are sent
        // again. COMPLETE decides only when no status event came first.
        getInstance().onUploadEnded(*this, status ? status->status() == HTTP_OK : event.type() == Event::COMPLETE);
    }

    std::size_t _deliveredAfter;
};

void AppMonitor::Session::endStretch() {
    // With no stretch open it adds next to nothing, as both times are now. A start at 1000 ms,
    // sleep at 4000, wake-up at 9000 and end at 12000 measure 3000 + 3000 = 6000 ms.
    measured += now() - std::exchange(stretchStart, std::nullopt).value_or(now());
}

AppMonitor& AppMonitor::getInstance() {
    return instance<AppMonitor>();
}

// Call it before the first trackEvent: openPendingFile empties the list, and a record kept earlier
// would already have replaced the file of the last run.
void AppMonitor::init() {
    _deviceId = create<DeviceId>();
    _deviceId->request(Settings::current().deviceIdSalt);
    openPendingFile();
    _timer = setInterval(PACKAGE_SEND_RATE, weakCallback(this, &AppMonitor::upload));
    Device::getInstance().addEventListener(Event::DEACTIVATE, this, &AppMonitor::sleep);
    Device::getInstance().addEventListener(Event::ACTIVATE, this, &AppMonitor::wakeup);
}

void AppMonitor::trackEvent(std::string_view appName, std::string_view category, std::string_view action,
                            std::string_view label, int value) {
    if (action == LEVEL_STARTED && value == LEVEL_STARTED_VALUE) {
        // A second start replaces an unfinished session, which then leaves no record. If the app
        // is inactive, the stretch begins at wakeup.
        _session = {.stretchStart = Device::getInstance().isActive() ? std::optional(now()) : std::nullopt};
        trace(fmt::format("APP_MONITOR {} 0", action));
        return;
    }
    const bool isEnd = (action == LEVEL_SUCCESS && value == LEVEL_SUCCESS_VALUE) ||
                       (action == LEVEL_FAIL && value == LEVEL_FAIL_VALUE);
    if (!isEnd || !_session) {
        return;
    }
    _session->endStretch();
    const auto seconds = _session->measured / std::chrono::seconds(1);
    _session.reset();
    trace(fmt::format("APP_MONITOR {} {}", action, seconds));

    // Until the device id is known, a record carries a null uuid.
    const auto uuid = _deviceId ? _deviceId->value() : std::nullopt;
    keep(Dictionary{{"uuid", uuid ? Value(*uuid) : Value()},
                    {"appName", appName},
                    {"packageName", Device::getInstance().descriptor().id},
                    {"category", category},
                    {"action", action},
                    {"label", label},
                    {"value", value},
                    {"date", Date::now().format("yyyy-MM-dd HH:mm:ss")},
                    {"duration", seconds}});
}

void AppMonitor::sleep() {
    if (_session) {
        _session->endStretch();
    }
    trace("AppMonitor sleep");
}

void AppMonitor::wakeup() {
    // A second activation must not restart a running stretch, or the time since its start would be
    // lost.
    if (_session && !_session->stretchStart) {
        _session->stretchStart = now();
    }
    trace("AppMonitor wakeup");
}

void AppMonitor::openPendingFile() {
    _dataPackage.clear();
    _pendingFileClosed = false;
    const auto file = pendingFile();
    if (!file.exists()) {
        savePendingFile();
        return;
    }
    try {
        const auto text = file.readText(limits::RECORDS_FILE);
        auto stored = text.empty() ? Value(Array()) : parseJson(text);
        if (!stored.is<Array>()) {
            throw Error("It holds no list of records");
        }
        _dataPackage = stored.elements();
    } catch (const Error& error) {
        // If the file could not be set aside, this closes it and the save below does nothing;
        // otherwise the save begins a new, empty list.
        _pendingFileClosed = !setAsideDamaged(file, error);
        savePendingFile();
        return;
    }
    if (dropOldest()) {
        savePendingFile();
    }
}

void AppMonitor::savePendingFile() const {
    if (!_pendingFileClosed) {
        // A failed write is traced and the list stays in memory; the next save writes it whole.
        attempt([this] { pendingFile().write(toJson(_dataPackage), limits::RECORDS_FILE); });
    }
}

void AppMonitor::keep(const Value& record) {
    _dataPackage.push_back(record);
    dropOldest();
    savePendingFile();
    const auto line = toJson(record);
    for (const auto& folder : {File::applicationStorageDirectory(), File::userDirectory()}) {
        // One attempt for each folder, so a failure in the first does not keep the line from the
        // second.
        attempt([&] { folder.resolvePath(BACKUP_FILE).appendLine(line); });
    }
}

bool AppMonitor::dropOldest() {
    if (_dataPackage.size() <= MAX_PENDING_RECORDS) {
        return false;
    }
    const auto dropped = _dataPackage.size() - MAX_PENDING_RECORDS;
    _dataPackage.erase(_dataPackage.begin(), _dataPackage.begin() + static_cast<std::ptrdiff_t>(dropped));
    // They leave the front as delivered ones do, so an upload that carried them takes off no newer record.
    _deliveredCount += dropped;
    trace(fmt::format("AppMonitor dropped the {} oldest pending records, and keeps the newest {}", dropped,
                      MAX_PENDING_RECORDS));
    return true;
}

void AppMonitor::upload() {
    if (_dataPackage.empty() || _upload) {
        return;
    }
    attempt([this] {
        const auto& settings = Settings::current();
        auto request = URLRequest::form(Settings::addressOf(settings.monitorServer, settings.monitorUploadPath),
                                        {{"dataPackage", toJson(_dataPackage)}});
        request.timeLimit = UPLOAD_TIME_LIMIT;
        // The target is a running total, not a length. With 100 gone and 2000 pending it is 2100;
        // if 3 records arrive meanwhile, 3 old ones are dropped and the count is 103, so success
        // takes off 2100 - 103 = 1997 and leaves the 3 new ones.
        const auto started = create<Upload>(_deliveredCount + _dataPackage.size());
        started->load(request);
        // Set after load has returned: if it throws, _upload stays empty and the next tick tries
        // again.
        _upload = started;
    });
}

void AppMonitor::onUploadEnded(const Upload& upload, bool succeeded) {
    // The comparison also guards the unsigned subtraction below: once dropping has reached the
    // target, nothing is left to take off.
    if (succeeded && upload.deliveredAfter() > _deliveredCount) {
        // The upload carried the front of the list, though dropping the oldest may have taken some of it off since.
        const auto carried = std::min(upload.deliveredAfter() - _deliveredCount, _dataPackage.size());
        _dataPackage.erase(_dataPackage.begin(), _dataPackage.begin() + static_cast<std::ptrdiff_t>(carried));
        _deliveredCount += carried;
        savePendingFile();
    }
    trace(succeeded ? "AppMonitor request successful" : "AppMonitor request failed");
    // Comes last, because this may release the object that upload refers to.
    _upload.reset();
}

} // namespace zorbel::analytics
