#include "platform/storage/Stage.h"

#include <filesystem>
#include <sys/stat.h>

namespace zorbel::platform::stage {

namespace fs = std::filesystem;

std::string journalOf(const std::vector<Step>& steps) {
    std::string journal;
    for (const auto& step : steps) {
        journal += static_cast<char>(step.kind);
        journal += step.path;
        journal += '\0';
    }
    return journal;
}

/// Relative, and with no empty, "." or ".." part: it names a place below the data folder, and only by one name.
bool isPlainPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') {
        return false;
    }
    for (std::size_t start = 0; start <= path.size();) {
        const auto end = std::min(path.find('/', start), path.size());
        if (const auto part = path.substr(start, end - start); part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::vector<Step> stepsOf(std::string_view journal, const File& file) {
    const auto damaged = [&](std::size_t step, std::string_view reason) {
        return Error(fmt::format("The journal {} is damaged: its step {} {}", file.nativePath(), step, reason));
    };
    if (journal.empty()) {
        throw Error(fmt::format("The journal {} is damaged: it holds no step", file.nativePath()));
    }
    std::vector<Step> steps;
    while (!journal.empty()) {
        const auto number = steps.size() + 1;
        if (number > limits::STAGED_STEPS) {
            throw Error(fmt::format("The journal {} is damaged: it holds more than the {} steps that a commit may have",
                                    file.nativePath(), limits::STAGED_STEPS));
        }
        const auto end = journal.find('\0');
        const auto kind = static_cast<Step::Kind>(journal.front());
        if (kind != Step::MADE_FOLDER && kind != Step::REPLACED_FILE && kind != Step::ADDED_FILE) {
            throw damaged(number, fmt::format("is of no known kind (byte {})", static_cast<unsigned char>(kind)));
        }
        if (end == std::string_view::npos) {
            throw damaged(number, "is cut short");
        }
        const auto path = journal.substr(1, end - 1);
        if (!isPlainPath(path)) {
            throw damaged(number, "names no plain path below the data folder");
        }
        steps.push_back({kind, std::string(path)});
        journal.remove_prefix(end + 1);
    }
    return steps;
}

std::optional<std::vector<Step>> readJournal(const File& stage) {
    const auto journal = stage.resolvePath(JOURNAL);
    struct stat status {};
    if (lstat(journal.nativePath().c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw IOError(fmt::format("Cannot read {}: {}", journal.nativePath(), std::generic_category().message(errno)));
    }
    if (!S_ISREG(status.st_mode)) {
        throw IOError(fmt::format("Cannot read {}: It is not a file", journal.nativePath()), IOError::Reason::NotAFile);
    }
    auto steps = stepsOf(journal.readText(limits::STAGED_JOURNAL), journal);
    // A replaced file is put back from the stage, which holds it in folders of its own: a link among them would put
    // back, and so take away, a file from elsewhere.
    const auto old = fs::canonical(stage.nativePath()) / OLD_FILES;
    for (const auto& step : steps) {
        const auto kept = stage.resolvePath(std::string(OLD_FILES) + step.path);
        if (step.kind != Step::REPLACED_FILE || kindOf(kept.nativePath()) == Found::Nothing) {
            continue;
        }
        struct stat keptStatus {};
        std::error_code error;
        const auto folder = fs::canonical(kept.parent().nativePath(), error);
        if (error || lstat(kept.nativePath().c_str(), &keptStatus) != 0 ||
            !(S_ISREG(keptStatus.st_mode) || S_ISLNK(keptStatus.st_mode)) ||
            folder != (old / step.path).parent_path()) {
            throw Error(fmt::format("The journal {} is damaged: what its step {} replaced, {}, is no file of its own",
                                    journal.nativePath(), &step - steps.data() + 1, kept.nativePath()));
        }
    }
    return steps;
}

} // namespace zorbel::platform::stage
