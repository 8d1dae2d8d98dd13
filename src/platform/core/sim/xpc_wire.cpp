/*
 * Turns messages into length-prefixed frames and back again. On the way out, frame builds the
 * payload through putU32 and putValue and then puts its length in front. On the way in,
 * FrameReader cuts the byte stream into payloads, and decode walks one payload with a Cursor,
 * whose position moves forward with each successful read. Both directions must keep the same field
 * order and tags, since nothing but the length and the tags marks where a field ends.
 */
#include "platform/core/sim/xpc_wire.h"

#include <QStringDecoder>
#include <QtEndian>

namespace tumblers::platform::xpc::wire {

namespace {

void putU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void putValue(QByteArray& out, const Value& value)
{
    switch (typeOf(value)) {
    case Type::boolean:
        out.append('b');
        out.append(std::get<bool>(value) ? '\1' : '\0');
        break;
    case Type::integer: {
        out.append('i');
        char bytes[8];
        qToBigEndian(std::get<qint64>(value), bytes);
        out.append(bytes, 8);
        break;
    }
    case Type::string: {
        const QByteArray utf8 = std::get<QString>(value).toUtf8();
        out.append('s');
        // The length counts UTF-8 bytes, not characters: "é" is written with length 2.
        putU32(out, quint32(utf8.size()));
        out.append(utf8);
        break;
    }
    }
}

// Reads fields in order from a payload it only refers to, so the byte array must outlive it. A
// read past the end gives nothing; after a failed string or value the position may already be
// beyond the length or tag, so decoding has to stop there.
class Cursor {
public:
    explicit Cursor(const QByteArray& bytes) : bytes_(bytes) {}

    bool atEnd() const { return at_ == bytes_.size(); }

    std::optional<quint8> byte()
    {
        if (bytes_.size() - at_ < 1)
            return std::nullopt;
        return quint8(bytes_[at_++]);
    }

    std::optional<quint32> u32()
    {
        if (bytes_.size() - at_ < 4)
            return std::nullopt;
        const auto value = qFromBigEndian<quint32>(bytes_.constData() + at_);
        at_ += 4;
        return value;
    }

    std::optional<qint64> i64()
    {
        if (bytes_.size() - at_ < 8)
            return std::nullopt;
        const auto value = qFromBigEndian<qint64>(bytes_.constData() + at_);
        at_ += 8;
        return value;
    }

    // A length-prefixed string that must be valid UTF-8.
    std::optional<QString> string()
    {
        const auto length = u32();
        // Compared as 64-bit numbers, so a length above the signed 32-bit range cannot turn
        // negative and pass.
        if (!length || qint64(*length) > bytes_.size() - at_)
            return std::nullopt;
        // Stateless makes a sequence cut off at the end an error instead of holding it back for a
        // later call. The decoding happens on conversion to QString, so hasError means something
        // only after that.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(QByteArrayView(bytes_.constData() + at_, qsizetype(*length)));
        if (decoder.hasError())
            return std::nullopt;
        at_ += qsizetype(*length);
        return text;
    }

    std::optional<Value> value()
    {
        const auto tag = byte();
        if (!tag)
            return std::nullopt;
        switch (*tag) {
        case 'b': {
            const auto b = byte();
            // Bytes other than 0 and 1 are rejected, which leaves each Boolean a single encoding.
            if (!b || *b > 1)
                return std::nullopt;
            return Value(*b == 1);
        }
        case 'i': {
            const auto i = i64();
            if (!i)
                return std::nullopt;
            return Value(*i);
        }
        case 's': {
            auto s = string();
            if (!s)
                return std::nullopt;
            return Value(std::move(*s));
        }
        default:
            return std::nullopt;
        }
    }

private:
    const QByteArray& bytes_;
    qsizetype at_ = 0;
};

} // namespace

QByteArray frame(const Message& message)
{
    QByteArray payload;
    payload.append(char(message.kind));
    putU32(payload, message.serial);
    switch (message.kind) {
    case Kind::invocation: {
        const QByteArray selector = message.invocation.selector.toUtf8();
        putU32(payload, quint32(selector.size()));
        payload.append(selector);
        payload.append(char(quint8(message.invocation.arguments.size())));
        for (const Value& argument : message.invocation.arguments)
            putValue(payload, argument);
        break;
    }
    case Kind::reply:
        putValue(payload, message.value);
        break;
    case Kind::rejected:
    case Kind::accepted:
        break;
    }
    QByteArray out;
    // An accepted message with serial 0 has a 5-byte payload, so its frame is 00 00 00 05 04 00 00
    // 00 00.
    putU32(out, quint32(payload.size()));
    out.append(payload);
    return out;
}

std::optional<Message> decode(const QByteArray& payload)
{
    if (payload.size() > maximumPayload)
        return std::nullopt;
    Cursor cursor(payload);
    const auto kind = cursor.byte();
    const auto serial = cursor.u32();
    if (!kind || !serial)
        return std::nullopt;
    Message message;
    message.serial = *serial;
    switch (*kind) {
    case quint8(Kind::invocation): {
        message.kind = Kind::invocation;
        auto selector = cursor.string();
        const auto count = cursor.byte();
        if (!selector || selector->isEmpty() || !count)
            return std::nullopt;
        message.invocation.selector = std::move(*selector);
        for (int i = 0; i < *count; ++i) {
            auto argument = cursor.value();
            if (!argument)
                return std::nullopt;
            message.invocation.arguments.append(std::move(*argument));
        }
        break;
    }
    case quint8(Kind::reply): {
        message.kind = Kind::reply;
        auto value = cursor.value();
        if (!value)
            return std::nullopt;
        message.value = std::move(*value);
        break;
    }
    case quint8(Kind::rejected):
        message.kind = Kind::rejected;
        break;
    case quint8(Kind::accepted):
        message.kind = Kind::accepted;
        break;
    default:
        return std::nullopt;
    }
    // Bytes left over after the body make the whole payload malformed.
    if (!cursor.atEnd())
        return std::nullopt;
    return message;
}

void FrameReader::append(const QByteArray& bytes)
{
    buffer_.append(bytes);
}

std::optional<QByteArray> FrameReader::next()
{
    if (broken_ || buffer_.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData());
    // Checked before waiting for the payload, so an oversized frame is refused from its four
    // length bytes alone: 65536 passes, 65537 breaks the reader for good.
    if (qint64(length) > maximumPayload) {
        broken_ = true;
        buffer_.clear();
        return std::nullopt;
    }
    // An incomplete frame stays buffered: length 5 with 8 bytes present leaves 4 after the prefix,
    // so the reader waits for one more.
    if (buffer_.size() - 4 < qsizetype(length))
        return std::nullopt;
    QByteArray payload = buffer_.mid(4, qsizetype(length));
    // Any following frame now starts the buffer, so one append may call for several calls of next.
    buffer_.remove(0, 4 + qsizetype(length));
    return payload;
}

} // namespace tumblers::platform::xpc::wire
