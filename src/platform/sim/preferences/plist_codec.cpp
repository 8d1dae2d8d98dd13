// Property lists. The XML form is read and written here (the library's getters hold dates in 32 bits
// and cannot tell the largest unsigned integers from negative ones); the binary form is checked here
// and then turned into XML by libplist.

#include "platform/sim/preferences/plist_codec.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QTimeZone>

#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace tumblers::platform::sim {

namespace {

// --- The binary form ---------------------------------------------------------------------------

// Objects a binary property list may reach, shared ones counted each time they are reached.
constexpr qint64 mostObjects = 1 << 20;

// A big-endian unsigned integer of `size` bytes at `at`; none past the end.
std::optional<quint64> bigEndian(const QByteArray& data, quint64 at, int size)
{
    // The position is compared with the size before the subtraction, which is unsigned and would
    // wrap. A position equal to the size leaves no room and gives none.
    if (size < 1 || size > 8 || at > quint64(data.size()) || quint64(data.size()) - at < quint64(size))
        return std::nullopt;
    // The first byte ends up highest: 01 02 gives 1 << 8 | 2, which is 258.
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(data[qsizetype(at) + i]);
    return value;
}

// What the library would otherwise assert on or recurse through without end: every object within
// the data, no text with U+0000, arrays, sets and dictionaries nested at most deepestNesting deep, and
// at most mostObjects objects reached.
bool binaryIsSound(const QByteArray& data)
{
    constexpr quint64 trailerSize = 32;
    const quint64 size = quint64(data.size());
    // Eight bytes of header and the trailer are the least there can be, and the fixed positions
    // read below rely on it.
    if (size < 8 + trailerSize)
        return false;
    const quint64 trailer = size - trailerSize;
    const int offsetSize = quint8(data[qsizetype(trailer) + 6]);
    const int referenceSize = quint8(data[qsizetype(trailer) + 7]);
    const auto count = bigEndian(data, trailer + 8, 8);
    const auto top = bigEndian(data, trailer + 16, 8);
    const auto table = bigEndian(data, trailer + 24, 8);
    // The order matters: the offset size is known not to be zero before it divides, and the table
    // to start before the trailer before the subtraction. Dividing the room by the offset size,
    // rather than multiplying the count, keeps a huge count from overflowing.
    if (offsetSize < 1 || offsetSize > 8 || referenceSize < 1 || referenceSize > 8 || !count || !top || !table ||
        *count == 0 || *top >= *count || *table < 8 || *table > trailer || (trailer - *table) / offsetSize < *count)
        return false;

    struct Reached {
        quint64 index;
        int nesting; // containers around it
    };
    // A stack of our own instead of recursion, so the depth of the data does not become depth of
    // calls.
    std::vector<Reached> pending{{*top, 0}};
    qint64 reached = 0;
    while (!pending.empty()) {
        const Reached object = pending.back();
        pending.pop_back();
        // Objects already visited are not remembered. A container that holds itself comes round
        // one level deeper each time, until the nesting limit or this count refuses it.
        if (object.index >= *count || ++reached > mostObjects)
            return false;
        // The index is below the count and the whole table fits before the trailer, so neither the
        // product nor the sum can overflow.
        const auto offset = bigEndian(data, *table + object.index * quint64(offsetSize), offsetSize);
        // An object has to start after the header and before the offset table.
        if (!offset || *offset < 8 || *offset >= *table)
            return false;
        const quint8 marker = quint8(data[qsizetype(*offset)]);
        const int type = marker >> 4;
        // The other kinds hold neither text nor references, so there is nothing to follow from
        // them here.
        if (type != 0x5 && type != 0x6 && type != 0xA && type != 0xC && type != 0xD)
            continue;
        // The length: the marker's low four bits, or an integer object right after it.
        quint64 length = marker & 0x0F;
        quint64 start = *offset + 1;
        // With the marker 5F followed by 10 14, the low bits of 10 give a length of 1 << 0 = 1
        // byte, that byte gives 20, and the text starts three bytes after the object's offset.
        if (length == 0x0F) {
            const auto lengthMarker = bigEndian(data, start, 1);
            if (!lengthMarker || (*lengthMarker >> 4) != 0x1 || (*lengthMarker & 0x0F) > 3)
                return false;
            const int lengthSize = 1 << (*lengthMarker & 0x0F);
            const auto value = bigEndian(data, start + 1, lengthSize);
            if (!value)
                return false;
            length = *value;
            start += 1 + quint64(lengthSize);
        }
        if (start > size)
            return false;
        const quint64 room = size - start;
        const char* bytes = data.constData() + start;
        if (type == 0x5) { // ASCII text
            // The length is tested first, so that memchr stays inside the data.
            if (length > room || std::memchr(bytes, 0, length))
                return false;
            continue;
        }
        if (type == 0x6) { // UTF-16 text
            // Halving the room avoids doubling the length, which could overflow.
            if (length > room / 2)
                return false;
            for (quint64 i = 0; i < length; ++i) {
                if (bytes[2 * i] == 0 && bytes[2 * i + 1] == 0)
                    return false;
            }
            continue;
        }
        // An array or a set, or a dictionary with its keys and then its values.
        if (object.nesting + 1 > deepestNesting)
            return false;
        // Doubling a huge length can wrap, to 0 for 2^63. The result is used only once the next
        // test has found the length itself within the room, where the doubling cannot wrap.
        const quint64 references = type == 0xD ? length * 2 : length;
        if (length > room || references > room / quint64(referenceSize))
            return false;
        // The room test has shown that every reference lies within the data, so the result is read
        // without a check. Whether the index exists is tested when it is taken from the stack.
        for (quint64 i = 0; i < references; ++i)
            pending.push_back({*bigEndian(data, start + i * quint64(referenceSize), referenceSize), object.nesting + 1});
    }
    return true;
}

// Releases the whole tree under a node, so it is meant for a root.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// The XML form of a sound binary property list.
std::optional<QByteArray> binaryAsXml(const QByteArray& data)
{
    // Has to come before the library sees the data. The cast of the size below relies in turn on
    // parsePropertyList, which refuses data longer than 32 bits can count.
    if (!binaryIsSound(data))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return std::nullopt;
    PlistPtr guard(root);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml)
        return std::nullopt;
    // A copy, so that the library's buffer can be released before returning.
    QByteArray bytes(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return bytes;
}

// --- Dates -------------------------------------------------------------------------------------

// "2001-01-01T00:00:00Z", whole seconds, the year with at least four digits.
QString dateText(const QDateTime& date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    // Rounds down before 1970 too: -1500 ms gives -1, less 1 for the negative remainder, so -2 and
    // the text 1969-12-31T23:59:58Z. Plain division would give the later second.
    const qint64 seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    const QDate day = whole.date();
    const QTime time = whole.time();
    return QStringLiteral("%1%2-%3-%4T%5:%6:%7Z")
        .arg(day.year() < 0 ? QStringLiteral("-") : QString())
        .arg(std::abs(day.year()), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> dateFromText(const QString& text)
{
    // At most nine digits keep the year within an int. A fraction of a second is accepted and
    // dropped, so 00:00:00.75 reads as 00:00:00.
    static const QRegularExpression form(
        QStringLiteral("^([+-]?\\d{1,9})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)(?:\\.\\d+)?Z$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The form lets through numbers that are no date or time, such as February 30 or hour 24; they
    // are refused here.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, QTimeZone::utc());
}

// --- Reading the XML form ----------------------------------------------------------------------

// The character that starts at `at` of valid UTF-8, and its length in bytes.
char32_t characterAt(QByteArrayView text, qsizetype at, int& length)
{
    // There are no bounds checks: `at` must be the start of a character, and the text must have
    // been found valid, as readXml does.
    const auto byte = [&](qsizetype i) { return char32_t(uchar(text[at + i])); };
    const char32_t first = byte(0);
    if (first < 0x80) {
        length = 1;
        return first;
    }
    if (first < 0xE0) {
        length = 2;
        return (first & 0x1F) << 6 | (byte(1) & 0x3F);
    }
    if (first < 0xF0) {
        length = 3;
        // E2 82 AC gives 2 << 12 | 2 << 6 | 2C, which is U+20AC.
        return (first & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    }
    length = 4;
    return (first & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
}

// Valid UTF-8 as text, a byte order mark at its start included.
QString utf8Text(QByteArrayView utf8)
{
    // Texts arrive in runs, and each run gets a decoder of its own. Without ConvertInitialBom a
    // U+FEFF that happens to start a run would be dropped. Runs are cut at ASCII bytes, so no
    // character is split between two decoders.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// A reader of the XML form that takes what the writers of property lists write (raw control
// characters included) and refuses U+0000 and anything nested deeper than deepestNesting. It walks
// the UTF-8 bytes once; only keys and texts become strings, and data is decoded from its bytes.
class XmlReader {
public:
    // `text` is valid UTF-8.
    explicit XmlReader(QByteArrayView text) : text_(text) {}

    std::optional<QVariant> document()
    {
        // Up to two byte order marks: one of the encoding, one of the text.
        for (int mark = 0; mark < 2 && text_.sliced(at_).startsWith("\xEF\xBB\xBF"); ++mark)
            at_ += 3;
        // The outermost element may be plist or, without that wrapper, a value itself.
        std::optional<Tag> open = nextTag();
        if (!open || open->closing)
            return std::nullopt;
        std::optional<QVariant> root;
        if (open->name == "plist") {
            // An empty <plist/> has no value inside and is refused, as is one that closes at once.
            const std::optional<Tag> inner = open->empty ? std::nullopt : nextTag();
            if (!inner || inner->closing)
                return std::nullopt;
            root = value(*inner, 0);
            const std::optional<Tag> close = nextTag();
            if (!root || !close || !close->closing || close->name != "plist")
                return std::nullopt;
        } else {
            root = value(*open, 0);
        }
        // Only white space, comments and the like may follow the root. A second value or stray
        // text leaves at_ short of the end and refuses the document.
        if (!root || !skipMisc() || at_ != text_.size())
            return std::nullopt;
        return root;
    }

private:
    struct Tag {
        // A view into the document, so a tag can be copied freely while the text lives.
        QByteArrayView name;
        bool closing = false;
        bool empty = false; // <name/>
    };

    bool skipPast(QByteArrayView end)
    {
        // Leaves at_ where it was when the end is missing; the callers then give up.
        const qsizetype found = text_.indexOf(end, at_);
        if (found < 0)
            return false;
        at_ = found + end.size();
        return true;
    }

    // Skips white space, comments, processing instructions and the document type.
    bool skipMisc()
    {
        for (;;) {
            int length = 0;
            while (at_ < text_.size() && QChar::isSpace(characterAt(text_, at_, length)))
                at_ += length;
            const QByteArrayView rest = text_.sliced(at_);
            if (rest.startsWith("<?")) {
                if (!skipPast("?>"))
                    return false;
            } else if (rest.startsWith("<!--")) {
                if (!skipPast("-->"))
                    return false;
            } else if (rest.startsWith("<!DOCTYPE")) {
                // A document type may hold declarations in square brackets, each with its own '>'.
                // The one that ends it is the first outside the brackets.
                int brackets = 0;
                for (++at_;; ++at_) {
                    if (at_ >= text_.size())
                        return false;
                    const char c = text_[at_];
                    if (c == '[')
                        ++brackets;
                    else if (c == ']')
                        --brackets;
                    else if (c == '>' && brackets <= 0)
                        break;
                }
                ++at_;
            } else {
                // Also reached at the end of the text, so callers have to test at_ before they
                // read on.
                return true;
            }
        }
    }

    std::optional<Tag> nextTag()
    {
        // Text other than white space before the tag fails here, which is how stray characters
        // between the elements of a container are refused. On success at_ is left just past the
        // '>'.
        if (!skipMisc() || at_ >= text_.size() || text_[at_] != '<')
            return std::nullopt;
        Tag tag;
        ++at_;
        if (at_ < text_.size() && text_[at_] == '/') {
            tag.closing = true;
            ++at_;
        }
        const qsizetype nameStart = at_;
        while (at_ < text_.size()) {
            int length = 0;
            // The name is read by character, as letters outside ASCII count too. The attributes
            // after it can be walked by byte, because no byte of a longer UTF-8 character equals a
            // quote or '>'.
            const char32_t c = characterAt(text_, at_, length);
            // Letters and digits of the basic plane, '_' and '-'.
            if (c != U'_' && c != U'-' && (c > 0xFFFF || !QChar::isLetterOrNumber(c)))
                break;
            at_ += length;
        }
        tag.name = text_.sliced(nameStart, at_ - nameStart);
        // Attributes (plist's version) are skipped.
        char quote = 0;
        for (;; ++at_) {
            if (at_ >= text_.size())
                return std::nullopt;
            const char c = text_[at_];
            // Inside quotes a '>' belongs to the attribute and does not end the tag. Either kind
            // of quote may hold the other.
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // In <array/> the slash is passed over by the loop above and found here, right before the
        // '>'. A tag cannot be both closing and empty, so </array/> is refused below.
        tag.empty = text_[at_ - 1] == '/';
        ++at_;
        if (tag.name.isEmpty() || (tag.closing && tag.empty))
            return std::nullopt;
        return tag;
    }

    std::optional<char32_t> entity()
    {
        // at_ is on the '&' here. A semicolon more than 12 bytes on does not belong to it; the
        // longest plain form, &#x10FFFF;, has it 9 bytes on.
        const qsizetype end = text_.indexOf(';', at_);
        if (end < 0 || end - at_ > 12)
            return std::nullopt;
        const QString name = utf8Text(text_.sliced(at_ + 1, end - at_ - 1));
        at_ = end + 1;
        static const std::pair<const char*, char32_t> named[] = {
            {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}};
        for (const auto& [text, c] : named) {
            if (name == QLatin1String(text))
                return c;
        }
        if (!name.startsWith(u'#'))
            return std::nullopt;
        bool ok = false;
        // The number is hexadecimal after "#x" and decimal after "#", so &#x41; and &#65; both
        // give 'A'.
        const uint code = name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
        // Zero is refused like a raw U+0000, and surrogates because they are no characters on
        // their own and have no UTF-8 form.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        return char32_t(code);
    }

    // Hands the text up to the closing tag of `name` to `take`, run by run as UTF-8, with entities
    // and character sections read; false when it does not read.
    template <class Take>
    bool textOf(QByteArrayView name, Take&& take)
    {
        for (;;) {
            const qsizetype start = at_;
            while (at_ < text_.size() && text_[at_] != '<' && text_[at_] != '&' && text_[at_] != '\0')
                ++at_;
            // Runs are handed over as views of the document, so a long text without entities is
            // not copied here.
            if (at_ > start)
                take(text_.sliced(start, at_ - start));
            if (at_ >= text_.size() || text_[at_] == '\0')
                return false;
            if (text_[at_] == '&') {
                const std::optional<char32_t> code = entity();
                if (!code)
                    return false;
                // Turned back into UTF-8, so that `take` gets one kind of input wherever the
                // characters came from.
                const char32_t units[] = {*code};
                take(QString::fromUcs4(units, 1).toUtf8());
                continue;
            }
            const QByteArrayView rest = text_.sliced(at_);
            if (rest.startsWith("<![CDATA[")) {
                const qsizetype end = text_.indexOf("]]>", at_);
                if (end < 0)
                    return false;
                // Nine is the length of the opening mark. The section goes over as it stands, so
                // an "&amp;" in it stays five characters.
                const QByteArrayView section = text_.sliced(at_ + 9, end - at_ - 9);
                if (section.contains('\0'))
                    return false;
                take(section);
                at_ = end + 3;
            } else if (rest.startsWith("<!--")) {
                // A comment inside a text vanishes and the text goes on: a<!--x-->b reads as ab.
                if (!skipPast("-->"))
                    return false;
            } else {
                // Any other tag must close this very element, so a text with an element inside it
                // is refused.
                const std::optional<Tag> close = nextTag();
                return close && close->closing && close->name == name;
            }
        }
    }

    std::optional<QString> contentOf(const Tag& tag)
    {
        QString text;
        // An empty tag such as <string/> has no closing tag to look for, and reading on would take
        // the text of what follows.
        if (!tag.empty && !textOf(tag.name, [&text](QByteArrayView run) { text += utf8Text(run); }))
            return std::nullopt;
        return text;
    }

    // The bytes of a data element: its text holds base64 and white space.
    std::optional<QVariant> dataOf(const Tag& tag)
    {
        QByteArray base64;
        const auto take = [&base64](QByteArrayView run) {
            const qsizetype was = base64.size();
            // Each character of the run writes at most one byte, so the run's length is room
            // enough. The array is cut back to what was written afterwards.
            base64.resize(was + run.size());
            char* out = base64.data() + was;
            for (qsizetype i = 0; i < run.size();) {
                int length = 0;
                const char32_t c = characterAt(run, i, length);
                // A character outside ASCII becomes '!', which is no base64 digit, so that
                // decoding fails instead of taking a shortened code for a digit.
                if (!QChar::isSpace(c))
                    *out++ = c < 0x80 ? char(c) : '!';
                i += length;
            }
            base64.truncate(out - base64.constData());
        };
        if (!tag.empty && !textOf(tag.name, take))
            return std::nullopt;
        // Decoded in place.
        const auto decoded = QByteArray::fromBase64Encoding(std::move(base64), QByteArray::AbortOnBase64DecodingErrors);
        // Anything that is not base64 refuses the element, whereas an empty element gives empty
        // data.
        return decoded ? std::optional(QVariant(*decoded)) : std::nullopt;
    }

    // The value that starts with `open`, inside `nesting` arrays and dictionaries.
    std::optional<QVariant> value(const Tag& open, int nesting)
    {
        if (open.closing)
            return std::nullopt;
        const QByteArrayView name = open.name;
        if (name == "dict" || name == "array") {
            // The root has nesting 0, so exactly deepestNesting containers may lie within each
            // other. This also bounds the recursion of this method.
            if (nesting + 1 > deepestNesting)
                return std::nullopt;
            const bool isDict = name == "dict";
            QVariantMap map;
            QVariantList list;
            // Each turn reads one item, with its key first in a dictionary. An empty tag skips the
            // loop and gives an empty container.
            while (!open.empty) {
                std::optional<Tag> next = nextTag();
                if (!next)
                    return std::nullopt;
                if (next->closing) {
                    if (next->name != name)
                        return std::nullopt;
                    break;
                }
                QString key;
                if (isDict) {
                    if (next->name != "key")
                        return std::nullopt;
                    const std::optional<QString> text = contentOf(*next);
                    // The tag of the key is replaced by that of its value. A key with nothing
                    // after it but the closing tag of the dictionary is refused by value().
                    next = text ? nextTag() : std::nullopt;
                    if (!next)
                        return std::nullopt;
                    key = *text;
                }
                std::optional<QVariant> item = value(*next, nesting + 1);
                if (!item)
                    return std::nullopt;
                // A key that comes twice keeps its last value, because insert replaces the earlier
                // one.
                if (isDict)
                    map.insert(key, *item);
                else
                    list.append(*item);
            }
            return isDict ? QVariant(map) : QVariant(list);
        }
        if (name == "true" || name == "false") {
            const std::optional<QString> text = contentOf(open);
            // Both <true/> and <true> </true> are read, but not one with text in it.
            if (!text || !text->trimmed().isEmpty())
                return std::nullopt;
            return QVariant(name == "true");
        }
        if (name == "data")
            return dataOf(open);
        const std::optional<QString> content = contentOf(open);
        if (!content)
            return std::nullopt;
        // Returned before the trimming below, since white space belongs to a string.
        if (name == "string")
            return QVariant(*content);
        const QString text = content->trimmed();
        if (name == "integer") {
            bool ok = false;
            // Signed comes first, so every number that fits is a qint64. 9223372036854775808 does
            // not fit and becomes a quint64 below.
            const qint64 number = text.toLongLong(&ok, 10);
            if (ok)
                return QVariant(number);
            // For a negative number the second reading is skipped and ok stays false from the
            // first, so one below the qint64 range is refused.
            const quint64 large = text.startsWith(u'-') ? 0 : text.toULongLong(&ok, 10);
            return ok ? std::optional(QVariant(large)) : std::nullopt;
        }
        if (name == "real") {
            // Compared in lower case, so NaN and Infinity are read however they are written.
            const QString lower = text.toLower();
            if (lower == QLatin1String("nan"))
                return QVariant(std::numeric_limits<double>::quiet_NaN());
            for (const char* infinity : {"inf", "+inf", "infinity", "+infinity", "-inf", "-infinity"}) {
                if (lower == QLatin1String(infinity))
                    return QVariant(lower.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL);
            }
            bool ok = false;
            const double number = text.toDouble(&ok);
            return ok ? std::optional(QVariant(number)) : std::nullopt;
        }
        if (name == "date") {
            const std::optional<QDateTime> date = dateFromText(text);
            return date ? std::optional(QVariant(*date)) : std::nullopt;
        }
        // An unknown element fails its container and so the whole document; nothing is skipped.
        return std::nullopt;
    }

    // The bytes belong to the caller and have to outlive the reader.
    QByteArrayView text_;
    // The offset of the next unread byte. It moves forward, and it is compared with the size
    // before a character is read, because characterAt does not do so.
    qsizetype at_ = 0;
};

std::optional<QVariant> readXml(QByteArrayView data)
{
    // Checked once for the whole text; characterAt reads the bytes that follow a first byte
    // without looking at the size.
    if (!data.isValidUtf8())
        return std::nullopt;
    return XmlReader(data).document();
}

// --- Writing the XML form ----------------------------------------------------------------------

// Text for an element, as UTF-8 run by run: the markup characters as entities, and a carriage return
// too, which readers would otherwise take for a line break.
void appendEscaped(QByteArray& out, const QString& text)
{
    // Start of the run not yet written. For a<b the '<' at 1 writes "a" and its entity and moves
    // this to 2, and the line after the loop writes "b". The cuts are at single characters, so a
    // surrogate pair stays in one run.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i].unicode()) {
        case u'&':
            entity = "&amp;";
            break;
        case u'<':
            entity = "&lt;";
            break;
        case u'>':
            entity = "&gt;";
            break;
        case u'\r':
            entity = "&#13;";
            break;
        default:
            continue;
        }
        out.append(QStringView(text).mid(plain, i - plain).toUtf8()).append(entity);
        plain = i + 1;
    }
    out.append(QStringView(text).mid(plain).toUtf8());
}

void appendElement(QByteArray& out, const char* name, const QByteArray& content, int indent)
{
    // The content goes in as it is, so text has to pass through appendEscaped first.
    out.append(indent, '\t').append('<').append(name).append('>').append(content);
    out.append("</").append(name).append(">\n");
}

// Data as base64 with padding, written straight into the document.
void appendBase64(QByteArray& out, const QByteArray& data)
{
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const qsizetype was = out.size();
    // Four characters for each group of three bytes begun: 4 bytes give 6 / 3 * 4 = 8. The write
    // pointer is taken after the resize, which may move the buffer.
    out.resize(was + (data.size() + 2) / 3 * 4);
    char* to = out.data() + was;
    const auto* from = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype whole = data.size() / 3 * 3;
    for (qsizetype i = 0; i < whole; i += 3) {
        // Three bytes make 24 bits, which are taken as four digits of six bits from the top down.
        const uint group = uint(from[i]) << 16 | uint(from[i + 1]) << 8 | from[i + 2];
        *to++ = digits[group >> 18];
        *to++ = digits[(group >> 12) & 63];
        *to++ = digits[(group >> 6) & 63];
        *to++ = digits[group & 63];
    }
    if (const qsizetype left = data.size() - whole) {
        // One byte left gives two digits and "==", two give three digits and "=". The byte 4D
        // becomes 4D0000, whose top digits are 19 and 16: TQ==.
        const uint group = uint(from[whole]) << 16 | (left == 2 ? uint(from[whole + 1]) << 8 : 0);
        *to++ = digits[group >> 18];
        *to++ = digits[(group >> 12) & 63];
        *to++ = left == 2 ? digits[(group >> 6) & 63] : '=';
        *to++ = '=';
    }
}

// Writes a normalised value; nothing is left to refuse here.
void appendValue(QByteArray& out, const QVariant& value, int indent)
{
    // Relies on normalized() having run: the types it gives each have a case here, and the default
    // writes nothing.
    switch (value.typeId()) {
    case QMetaType::Bool:
        out.append(indent, '\t').append(value.toBool() ? "<true/>\n" : "<false/>\n");
        return;
    case QMetaType::LongLong:
        appendElement(out, "integer", QByteArray::number(value.toLongLong()), indent);
        return;
    case QMetaType::ULongLong:
        appendElement(out, "integer", QByteArray::number(value.toULongLong()), indent);
        return;
    case QMetaType::Double: {
        const double number = value.toDouble();
        // Numbers that are not finite get words that the reader knows. The others get the fewest
        // digits that read back as the same double, so 0.1 stays 0.1.
        const QByteArray text = std::isnan(number) ? QByteArray("nan")
                                : std::isinf(number)
                                    ? QByteArray(number < 0 ? "-infinity" : "+infinity")
                                    : QString::number(number, 'g', QLocale::FloatingPointShortest).toLatin1();
        appendElement(out, "real", text, indent);
        return;
    }
    case QMetaType::QString: {
        QByteArray text;
        appendEscaped(text, value.toString());
        appendElement(out, "string", text, indent);
        return;
    }
    case QMetaType::QByteArray:
        out.append(indent, '\t').append("<data>");
        appendBase64(out, value.toByteArray());
        out.append("</data>\n");
        return;
    case QMetaType::QDateTime:
        appendElement(out, "date", dateText(value.toDateTime()).toLatin1(), indent);
        return;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        if (list.isEmpty()) {
            out.append(indent, '\t').append("<array/>\n");
            return;
        }
        out.append(indent, '\t').append("<array>\n");
        for (const QVariant& item : list)
            appendValue(out, item, indent + 1);
        out.append(indent, '\t').append("</array>\n");
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        if (map.isEmpty()) {
            out.append(indent, '\t').append("<dict/>\n");
            return;
        }
        out.append(indent, '\t').append("<dict>\n");
        // A map runs in the order of its keys, so equal dictionaries give the same text.
        for (auto it = map.begin(); it != map.end(); ++it) {
            QByteArray key;
            appendEscaped(key, it.key());
            appendElement(out, "key", key, indent + 1);
            appendValue(out, it.value(), indent + 1);
        }
        out.append(indent, '\t').append("</dict>\n");
        return;
    }
    default:
        return;
    }
}

} // namespace

namespace {
// The normal form of `value`; `same` says whether that is `value` itself, so that a value already in
// normal form (what was read, or set before) is never copied.
QVariant normalized(const QVariant& value, int nesting, bool& same)
{
    // What this says counts only when the result is valid; callers test that first, so the
    // refusals below need not set it.
    same = true;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        same = false;
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const quint64 number = value.toULongLong();
        // An unsigned number keeps its type only where qint64 cannot hold it: 5 becomes a qint64,
        // while 2^63 stays as it is. That matches what the reader gives for the same digits.
        same = value.typeId() == QMetaType::ULongLong && number > quint64(std::numeric_limits<qint64>::max());
        if (same)
            return value;
        return number > quint64(std::numeric_limits<qint64>::max()) ? QVariant(number) : QVariant(qint64(number));
    }
    case QMetaType::Float:
        same = false;
        return QVariant(value.toDouble());
    case QMetaType::QString:
        // U+0000 cannot stand in the XML form, and the reader refuses it too.
        return value.toString().contains(QChar(0)) ? QVariant() : value;
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return {};
        // A date in another zone is the same moment written differently; it is converted so that
        // dateText and comparisons see UTC.
        same = date.timeSpec() == Qt::UTC;
        return same ? value : QVariant(date.toUTC());
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        // `nesting` is the number of containers still allowed. At 0 plain values pass and a list
        // or map is refused, even an empty one.
        if (nesting < 1)
            return {};
        const QVariantList items = value.toList();
        // A string list changes its type in any case, so its items are collected from the first
        // one on.
        same = value.typeId() == QMetaType::QVariantList;
        QVariantList list;
        for (qsizetype i = 0; i < items.size(); ++i) {
            bool itemSame = true;
            QVariant normal = normalized(items[i], nesting - 1, itemSame);
            if (!normal.isValid())
                return {};
            // The first item that changes starts the new list with the unchanged ones before it.
            // For a qint64 1, an int 2 and a qint64 3, the list is begun at index 1 with the 1,
            // and then 2 and 3 are appended.
            if (!itemSame && same) {
                same = false;
                list = items.mid(0, i);
            }
            if (!same)
                list.append(std::move(normal));
        }
        return same ? value : QVariant(list);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        if (nesting < 1)
            return {};
        const QVariantMap source = value.toMap();
        same = value.typeId() == QMetaType::QVariantMap;
        // Shares its data with source until the first insert, so a map without changes costs no
        // copy. The loop runs over source, whose iterators the inserts do not touch.
        QVariantMap map = source;
        for (auto it = source.begin(); it != source.end(); ++it) {
            bool itemSame = true;
            QVariant normal = normalized(it.value(), nesting - 1, itemSame);
            // Keys fall under the same rule as texts, and one bad key or value refuses the whole
            // map.
            if (!normal.isValid() || it.key().contains(QChar(0)))
                return {};
            if (!itemSame) {
                same = false;
                map.insert(it.key(), std::move(normal));
            }
        }
        return same ? value : QVariant(map);
    }
    default:
        same = false;
        return {};
    }
}
} // namespace

QVariant normalizedPropertyValue(const QVariant& value, int nesting)
{
    bool same = true;
    return normalized(value, nesting, same);
}

std::optional<QVariant> parsePropertyList(const QByteArray& data)
{
    // An upper limit for the library, which takes the length of the binary form in 32 bits.
    if (data.isEmpty() || data.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    // The binary form goes through XML into the same reader, so both forms give the same types and
    // meet the same limits.
    if (data.startsWith("bplist")) {
        const std::optional<QByteArray> xml = binaryAsXml(data);
        return xml ? readXml(*xml) : std::nullopt;
    }
    return readXml(data);
}

std::optional<QByteArray> writePropertyList(const QVariant& value)
{
    // All refusals happen here, before a byte is written, so no half-written document can come
    // out.
    const QVariant normal = normalizedPropertyValue(value);
    if (!normal.isValid())
        return std::nullopt;
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n";
    // The root stands at the margin like the plist tag around it; items inside containers are
    // indented by one tab more per level.
    appendValue(out, normal, 0);
    out += "</plist>\n";
    return out;
}

} // namespace tumblers::platform::sim
