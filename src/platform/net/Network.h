// HTTP and HTTPS transfers.
#pragma once

#include "platform/core/Runtime.h"
#include "platform/net/Source.h"

namespace zorbel::platform {

/// Made by the first request, so a run without one never starts the HTTP library.
class Network final : public LoopClient {
public:
    /// A transfer fails when nothing has moved for this long, by the runtime's clock: no byte of any hop, of a head or
    /// of a body, and none sent.
    static constexpr Milliseconds TIMEOUT{30'000};

    explicit Network(SingletonKey<Network> key);
    ~Network() override;

    /// A reply of more than `limit` bytes, as they come over the wire, fails as too large as soon as it passes it, and
    /// the heads of the replies before it, a redirect's or a "100 Continue", count against `limit` too. So does a
    /// transfer whose heads together pass the lesser of `limit` and `limits::REPLY_HEADS`, before or beside its reply.
    /// A redirect (a status of 300 to 399 with a "Location") ends at its head, and its body is never read; the next
    /// hop, when the request follows it, keeps what the hops before spent, and its time limit; a "Location" that leads
    /// nowhere over HTTP or HTTPS fails it with the hop and the "Location". A reply in a transfer coding other than
    /// chunked fails from its head, which ends where the library ends it, and before any byte of its body.
    [[nodiscard]] Ref<Source> open(const URLRequest& request, std::size_t limit);

    void poll() override;

    /// The local port of each transfer that waits for its server; 0 while it has none. With this and `wait`, whoever
    /// drives a virtual clock can hold it while real servers work.
    [[nodiscard]] std::vector<int> waitingPorts() const;
    /// Blocks until a transfer can go on, at most for the given real time, and takes it further.
    void wait(Milliseconds limit);

private:
    class Exchange;

    void onCreate() override;

    void* _multi = nullptr;
    std::vector<Exchange*> _exchanges;
};

} // namespace zorbel::platform
