#pragma once

// How the stand-in's XPC messages travel on a Unix-domain socket: frames of a 4-byte big-endian length
// and a payload of at most maximumPayload bytes. A payload is
//   kind (1 byte) · serial (4 bytes, big-endian) · body
// where the body of an invocation is its selector and its arguments (a count byte, then the values),
// of a reply one value, and of a rejection nothing. The daemon's first message on a connection,
// "accepted" (serial 0, no body), says that it checked the client and took the connection; the client
// writes nothing before it. A value is a tag byte ('b', 'i' or 's') followed by
// one byte 0 or 1, eight big-endian bytes, or a 4-byte length and that many bytes of UTF-8.

#include "platform/core/xpc.h"

#include <QByteArray>

#include <optional>

namespace tumblers::platform::xpc::wire {

inline constexpr qint64 maximumPayload = 64 * 1024;

enum class Kind : quint8 { invocation = 1, reply = 2, rejected = 3, accepted = 4 };

struct Message {
    Kind kind = Kind::invocation;
    quint32 serial = 0;
    Invocation invocation; // kind invocation
    Value value;           // kind reply
};

// The whole frame, length first.
QByteArray frame(const Message& message);

// A payload (without its length); empty when it is malformed in any way.
std::optional<Message> decode(const QByteArray& payload);

// Collects bytes as they arrive and cuts them into payloads.
class FrameReader {
public:
    void append(const QByteArray& bytes);
    // The next complete payload, if one has arrived.
    std::optional<QByteArray> next();
    // A frame announced a payload longer than maximumPayload; nothing more can be read.
    bool broken() const { return broken_; }

private:
    QByteArray buffer_;
    bool broken_ = false;
};

} // namespace tumblers::platform::xpc::wire
