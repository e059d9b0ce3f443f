#include "analytics/statistics/GUID.h"

#include "platform/codec/Digest.h"
#include "platform/core/Date.h"
#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/device/Device.h"

namespace zorbel::analytics {

using namespace platform;

namespace {

struct GuidCounter {
    double next = 0;
};

} // namespace

std::string GUID::create() {
    const auto input = toText(Date::now().time()) + Device::getInstance().capabilities().serverString() +
                       toText(platform::random() * std::numeric_limits<double>::max()) +
                       toText(instance<GuidCounter>().next++);
    const auto digits = toUpperCase(sha1Hex(asBytes(input)));
    return join(
        {digits.substr(0, 8), digits.substr(8, 4), digits.substr(12, 4), digits.substr(16, 4), digits.substr(20, 12)},
        "-");
}

} // namespace zorbel::analytics
