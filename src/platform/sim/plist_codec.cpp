/*
 * Converts between property-list bytes and QVariants, with libplist's node tree as the step in
 * between. Reading lets the library build the tree, walks it recursively into variants and then
 * frees it. Writing builds a tree from the variant, has the library print it as XML and copies the
 * text out. Each level of a value being written is first reduced to a small set of types, so the
 * tree builder has one case per kind of node. Both walks carry a depth that bounds the recursion.
 */
#include "platform/sim/plist_codec.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace tumblers::platform::sim {

namespace {
// Property-list dates count seconds from 2001-01-01 00:00 UTC.
const QDateTime& referenceDate()
{
    // Built at the first call and kept, since each date read or written is measured from it.
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// Frees a node with everything below it, so only a root may be held this way; a child belongs to
// its container and would be freed twice.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

QVariant toVariant(plist_t node, int depth)
{
    // The root has depth 0, so a node at depth 256 still converts and one at 257 gives an invalid
    // variant.
    if (!node || depth > 256)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The cast keeps the 64 bits, so a number stored by fromVariant as the unsigned form of -1
        // comes back as -1.
        return QVariant(qint64(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        // The library hands out a copy of the text, which is ours to free once the QString has its
        // own.
        QString text = value ? QString::fromUtf8(value) : QString();
        std::free(value);
        return QVariant(text);
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return QVariant(referenceDate().addMSecs(qint64(sec) * 1000 + usec / 1000));
    }
    case PLIST_DATA: {
        char* value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        QByteArray bytes(value, qsizetype(length));
        std::free(value);
        return QVariant(bytes);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t size = plist_array_get_size(node);
        list.reserve(size);
        for (uint32_t i = 0; i < size; ++i) {
            QVariant item = toVariant(plist_array_get_item(node, i), depth + 1);
            // An item with no variant form is left out and the others are kept, so the list can be
            // shorter than the array.
            if (item.isValid())
                list.append(item);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        while (iter) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            // No key means that the iteration has reached its end. The key is a copy to free,
            // while the value still belongs to the dictionary.
            if (!key)
                break;
            QVariant item = toVariant(value, depth + 1);
            if (item.isValid())
                map.insert(QString::fromUtf8(key), item);
            std::free(key);
        }
        std::free(iter);
        return QVariant(map);
    }
    default:
        return {};
    }
}

plist_t fromVariant(const QVariant& value, int depth)
{
    if (depth > 256)
        return nullptr;
    // Done at every level, so that the switch meets qint64 for all integer types and QVariantList
    // for string lists too.
    const QVariant normal = normalizedPropertyValue(value);
    switch (normal.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(normal.toBool() ? 1 : 0);
    case QMetaType::LongLong:
        return plist_new_uint(uint64_t(normal.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(normal.toDouble());
    case QMetaType::QString:
        return plist_new_string(normal.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = normal.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = referenceDate().msecsTo(normal.toDateTime());
        qint64 sec = ms / 1000;
        qint64 rest = ms % 1000;
        // Division rounds toward zero, but the fraction must not be negative. For -1500 ms, sec is
        // -1 and rest is -500; they become -2 and 500, which toVariant adds up to -1500 again.
        if (rest < 0) {
            rest += 1000;
            sec -= 1;
        }
        return plist_new_date(int32_t(sec), int32_t(rest * 1000));
    }
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : normal.toList()) {
            plist_t node = fromVariant(item, depth + 1);
            // One item that cannot be stored fails the whole value. Freeing the array also frees
            // the items appended so far, as it owns them.
            if (!node) {
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, node);
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = normal.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            plist_t node = fromVariant(it.value(), depth + 1);
            if (!node) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), node);
        }
        return dict;
    }
    default:
        return nullptr;
    }
}
} // namespace

QVariant normalizedPropertyValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QString:
        return value;
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? QVariant(value.toDateTime().toUTC()) : QVariant();
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString& item : value.toStringList())
            list.append(item);
        return QVariant(list);
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& item : value.toList()) {
            QVariant normal = normalizedPropertyValue(item);
            // Refuses the whole list rather than dropping the item, so a caller cannot lose part
            // of a value unnoticed.
            if (!normal.isValid())
                return {};
            list.append(normal);
        }
        return QVariant(list);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) {
            QVariant normal = normalizedPropertyValue(it.value());
            if (!normal.isValid())
                return {};
            map.insert(it.key(), normal);
        }
        return QVariant(map);
    }
    default:
        return {};
    }
}

std::optional<QVariant> parsePropertyList(const QByteArray& data)
{
    // The library takes the length in 32 bits; a longer array would be cut by the cast below.
    if (data.isEmpty() || data.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return std::nullopt;
    // Taken before the conversion, so the tree is freed on both ways out.
    PlistPtr guard(root);
    QVariant value = toVariant(root, 0);
    if (!value.isValid())
        return std::nullopt;
    return value;
}

std::optional<QByteArray> writePropertyList(const QVariant& value)
{
    plist_t root = fromVariant(value, 0);
    if (!root)
        return std::nullopt;
    PlistPtr guard(root);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml)
        return std::nullopt;
    // Copies the text, because the library's buffer has to go back to the library's own free
    // function.
    QByteArray bytes(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return bytes;
}

} // namespace tumblers::platform::sim
