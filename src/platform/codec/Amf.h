// The Action Message Format: values in AMF3, and the packets that carry remote calls.
#pragma once

#include "platform/core/Value.h"

namespace zorbel::platform {

/// A boxed `Xml` travels as XML, and any other object reference as null.
[[nodiscard]] Bytes encodeAmf3(const Value& value);
/// Throws an `Error` with the reason when the bytes are malformed, nested too deep, refer to themselves, or would
/// unfold to an absurd size. A typed object loses its class name, and an array with named members is a dictionary.
[[nodiscard]] Value decodeAmf3(ByteView bytes);

struct AmfMessage {
    /// A call's "module.command"; for a reply, the call's response name and "/onResult" or "/onStatus".
    std::string target;
    std::string response;
    /// A call's is the array of its arguments.
    Value body;

    bool operator==(const AmfMessage&) const = default;
};

/// A version 3 packet with one message and no headers.
[[nodiscard]] Bytes encodeAmfPacket(const AmfMessage& message);
/// The messages, whose bodies may be AMF0 or AMF3; headers are skipped. Throws as `decodeAmf3` does.
[[nodiscard]] std::vector<AmfMessage> decodeAmfPacket(ByteView bytes);

} // namespace zorbel::platform
