// A set of lambdas as one visitor of a variant.
#pragma once

namespace zorbel::platform {

template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

} // namespace zorbel::platform
