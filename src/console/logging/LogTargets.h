// The log targets that write onto the screen. Each drops its lines once what it writes to is gone.
#pragma once

#include "foundation/logging/targets/LogTarget.h"

namespace zorbel::console {

class Console;
class OutputPanel;

class ConsoleLogTarget final : public foundation::LogTarget {
public:
    explicit ConsoleLogTarget(const Ref<Console>& console) : _console(console) {}

    void destroy() override { _console.reset(); }

private:
    void writeLine(int level, std::string_view line) override;

    WeakRef<Console> _console;
};

class OutputPanelLogTarget final : public foundation::LogTarget {
public:
    explicit OutputPanelLogTarget(const Ref<OutputPanel>& panel) : _panel(panel) {}

    void destroy() override { _panel.reset(); }

private:
    void writeLine(int level, std::string_view line) override;

    WeakRef<OutputPanel> _panel;
};

} // namespace zorbel::console
