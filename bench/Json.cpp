// What reading and writing JSON costs by the number of objects in one array and of members in one object: both must
// grow in step with it, as the statistics' visits and a store's keys do.
#include "platform/core/Json.h"

#include <benchmark/benchmark.h>
#include <fmt/core.h>

namespace zorbel::platform {
namespace {

/// As many visits as asked for, as the statistics keep them.
std::string visits(std::int64_t count) {
    std::string text = R"({"UDID":"id","Zorbel":{"gl":{},"ss":[)";
    for (std::int64_t visit = 0; visit < count; ++visit) {
        text += fmt::format(R"({}{{"d":"2026-12-29 15:34:41","t":{},"s":1,"l":1}})", visit == 0 ? "" : ",", visit);
    }
    return text + "]}}";
}

/// As many members as asked for, in one object.
std::string members(std::int64_t count) {
    std::string text = "{";
    for (std::int64_t member = 0; member < count; ++member) {
        text += fmt::format(R"({}"k{}":{})", member == 0 ? "" : ",", member, member);
    }
    return text + "}";
}

void parse(benchmark::State& state, std::string (*make)(std::int64_t)) {
    const auto text = make(state.range(0));
    for ([[maybe_unused]] const auto pass : state) {
        benchmark::DoNotOptimize(parseJson(text));
    }
    state.SetComplexityN(state.range(0));
}

void write(benchmark::State& state, std::string (*make)(std::int64_t)) {
    const auto value = parseJson(make(state.range(0)));
    for ([[maybe_unused]] const auto pass : state) {
        benchmark::DoNotOptimize(toJson(value));
    }
    state.SetComplexityN(state.range(0));
}

constexpr std::int64_t FEWEST = 4096;
constexpr std::int64_t MOST = 32768;

BENCHMARK_CAPTURE(parse, visits, visits)->RangeMultiplier(2)->Range(FEWEST, MOST)->Complexity();
BENCHMARK_CAPTURE(parse, members, members)->RangeMultiplier(2)->Range(FEWEST, MOST)->Complexity();
BENCHMARK_CAPTURE(write, visits, visits)->RangeMultiplier(2)->Range(FEWEST, MOST)->Complexity();
BENCHMARK_CAPTURE(write, members, members)->RangeMultiplier(2)->Range(FEWEST, MOST)->Complexity();

} // namespace
} // namespace zorbel::platform
