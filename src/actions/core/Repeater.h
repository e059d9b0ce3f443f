// Counts the cycles of one action.
#pragma once

namespace zorbel::actions {

class Repeater {
public:
    static constexpr int INFINITE = 0;

    explicit Repeater(int cycles = 1) { setCycles(cycles); }

    [[nodiscard]] int cycles() const { return _cycles; }
    /// 0 or less means endless.
    void setCycles(int cycles) { _cycles = cycles < 0 ? INFINITE : cycles; }
    /// The cycles ended since the last reset.
    [[nodiscard]] int currentCycle() const { return _currentCycle; }

    [[nodiscard]] bool hasNext() const { return _cycles == INFINITE || _currentCycle < _cycles; }
    /// Counts a cycle, up to the last.
    int getNext() { return hasNext() ? ++_currentCycle : _currentCycle; }
    void reset() { _currentCycle = 0; }

private:
    int _cycles = 1;
    int _currentCycle = 0;
};

} // namespace zorbel::actions
