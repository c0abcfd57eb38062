// RecordCodec: records to trees of named values and back, and those trees to bytes and text.
//
//   Encode / Decode     a described record (RecordFields.h) <-> a JSON tree, member per field
//   ToCbor / FromCbor   tree <-> CBOR bytes (self-describing: field names travel with the values);
//                       FromCbor reads one record and ignores any bytes after it
//   ToJsonText / FromJsonText   tree <-> compact JSON text; a byte-order mark selects UTF-16 or
//                       UTF-32, UTF-8 otherwise
//
// Decode checks every value against its field's type and range and names the field that does
// not fit. A member missing from the tree leaves the field as the record's constructor set it;
// members the record does not know are ignored. Failures are DataError: Serialization while
// writing, Deserialization while reading.
#pragma once

#include "extension-library/DataController/DataError.h"
#include "extension-library/DataController/RecordFields.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Extensions {

namespace RecordCodecDetail {
// These traits pick the branch in EncodeValue and DecodeValue: the general form is false and the
// specialization matches the container.
template <class> inline constexpr bool kIsVector = false;
template <class X> inline constexpr bool kIsVector<std::vector<X>> = true;
// Matches only maps with std::string keys, since keys become member names; a map with other keys
// ends in the static_assert.
template <class> inline constexpr bool kIsMap = false;
template <class X> inline constexpr bool kIsMap<std::map<std::string, X>> = true;
template <class> inline constexpr bool kIsOptional = false;
template <class X> inline constexpr bool kIsOptional<std::optional<X>> = true;
} // namespace RecordCodecDetail

// Holds no state. The private steps recurse through a record with the path of the current value,
// which starts empty and serves only the failure messages.
class RecordCodec {
public:
    using Tree = nlohmann::json;

    template <DescribedRecord T> static Tree Encode(const T& record) { return EncodeValue(record, ""); }
    // Fills the record in place, field by field in the order of Fields(). When a field fails,
    // those before it already have their new values, so a caller that needs all or nothing should
    // decode into a separate record.
    template <DescribedRecord T> static void Decode(const Tree& tree, T& record) {
        DecodeValue(tree, record, "");
    }

    static std::string ToCbor(const Tree& tree);
    static Tree FromCbor(std::string_view bytes);
    static std::string ToJsonText(const Tree& tree);
    static Tree FromJsonText(std::string_view bytes);

    static bool IsValidUtf8(std::string_view text);

private:
    [[noreturn]] static void WriteFailure(const std::string& path, std::string_view problem);
    [[noreturn]] static void ReadFailure(const std::string& path, std::string_view expected,
                                         const Tree& found);
    static std::string Member(const std::string& path, std::string_view name);
    static std::string Element(const std::string& path, size_t index);
    static std::string CheckedText(const std::string& text, const std::string& path);
    static void CheckText(const Tree& tree, const std::string& path);
    static void CheckKey(const std::string& key, const std::string& path);
    // Used in failure messages; uint8_t gives "[0, 255]". The small types are promoted to int by
    // to_string, so they print as numbers.
    template <class V> static std::string IntegerRange() {
        return "[" + std::to_string(std::numeric_limits<V>::min()) + ", " +
               std::to_string(std::numeric_limits<V>::max()) + "]";
    }

    // The order of the branches matters: bool is also an integral type, so it has its own branch
    // before the integers. Adding a field type means adding a matching branch here and in
    // DecodeValue.
    template <class V> static Tree EncodeValue(const V& value, const std::string& path) {
        if constexpr (DescribedRecord<V>) {
            Tree object = Tree::object();
            // Visits the fields in the order of Fields(), but the tree keeps its members sorted by
            // name, so that order does not reach the file.
            std::apply(
                [&](const auto&... field) {
                    ((object[std::string(field.name)] =
                          EncodeValue(value.*(field.member), Member(path, field.name))),
                     ...);
                },
                V::Fields());
            return object;
        } else if constexpr (std::is_same_v<V, bool>) {
            return value;
        } else if constexpr (std::is_enum_v<V>) {
            // Enums are stored by number, so renumbering the enumerators changes the meaning of
            // files already saved.
            return static_cast<std::underlying_type_t<V>>(value);
        } else if constexpr (std::is_integral_v<V> || std::is_floating_point_v<V>) {
            return value;
        } else if constexpr (std::is_same_v<V, std::string>) {
            return CheckedText(value, path);
        } else if constexpr (RecordCodecDetail::kIsOptional<V>) {
            // An empty optional is written as null rather than left out, so loading it clears the
            // field even if the constructor gives it a value.
            return value ? EncodeValue(*value, path) : Tree(nullptr);
        } else if constexpr (RecordCodecDetail::kIsVector<V>) {
            Tree array = Tree::array();
            for (size_t i = 0; i < value.size(); ++i)
                array.push_back(EncodeValue(value[i], Element(path, i)));
            return array;
        } else if constexpr (RecordCodecDetail::kIsMap<V>) {
            Tree object = Tree::object();
            // A bad key is reported under the path of the map, a bad item under the path of its
            // own member.
            for (const auto& [key, item] : value)
                object[CheckedText(key, path)] = EncodeValue(item, Member(path, key));
            return object;
        } else {
            // The condition depends on V, so it fails only when this branch is instantiated for an
            // unsupported type.
            static_assert(sizeof(V) == 0, "this field type can not be saved (see RecordFields.h)");
        }
    }

    // Mirrors EncodeValue branch by branch. Values other than described records are assigned only
    // after their checks have passed, so a failure leaves the old value in place.
    template <class V> static void DecodeValue(const Tree& tree, V& value, const std::string& path) {
        if constexpr (DescribedRecord<V>) {
            if (!tree.is_object()) ReadFailure(path, "an object", tree);
            std::apply(
                [&](const auto&... field) {
                    (
                        [&] {
                            // A missing member is skipped, which lets files saved before a field
                            // was added still load.
                            const auto it = tree.find(field.name);
                            if (it != tree.end())
                                DecodeValue(*it, value.*(field.member), Member(path, field.name));
                        }(),
                        ...);
                },
                V::Fields());
        } else if constexpr (std::is_same_v<V, bool>) {
            // Numbers are not converted: 0 and 1 are refused.
            if (!tree.is_boolean()) ReadFailure(path, "true or false", tree);
            value = tree.get<bool>();
        } else if constexpr (std::is_enum_v<V>) {
            // Goes through the integer branch for its range check. A number that fits the
            // underlying type is accepted even if no enumerator has it.
            std::underlying_type_t<V> raw{};
            DecodeValue(tree, raw, path);
            value = static_cast<V>(raw);
        } else if constexpr (std::is_integral_v<V>) {
            using Limits = std::numeric_limits<V>;
            // A lambda, so that the text is built only when a value is refused.
            const auto expected = [] { return "an integer in " + IntegerRange<V>(); };
            // Tested first because is_number_integer is also true for unsigned values. The parser
            // stores non-negative integers this way; 300 for a uint8_t exceeds 255 and is refused.
            if (tree.is_number_unsigned()) {
                const uint64_t v = tree.get<uint64_t>();
                if (v > static_cast<uint64_t>(Limits::max())) ReadFailure(path, expected(), tree);
                value = static_cast<V>(v);
            } else if (tree.is_number_integer()) {
                const int64_t v = tree.get<int64_t>();
                // Negative values never fit an unsigned type and are otherwise compared with the
                // minimum: -129 for an int8_t is below -128. Non-negative ones can be stored as
                // signed in a tree that comes straight from Encode, and are compared as unsigned
                // so that the maximum of uint64_t is not cut.
                if (v < 0 ? (!Limits::is_signed || v < static_cast<int64_t>(Limits::min()))
                          : static_cast<uint64_t>(v) > static_cast<uint64_t>(Limits::max()))
                    ReadFailure(path, expected(), tree);
                value = static_cast<V>(v);
            } else {
                // Floating-point values end here too, so 3.0 is refused for an integer field.
                ReadFailure(path, expected(), tree);
            }
        } else if constexpr (std::is_floating_point_v<V>) {
            // Integers are accepted as well: 3 loads as 3.0.
            if (!tree.is_number()) ReadFailure(path, "a number", tree);
            const double v = tree.get<double>();
            // Only finite values are checked, so NaN and infinities from CBOR pass through. 1e39
            // is refused for a float, whose maximum is about 3.4e38, because the narrowing cast
            // below would be undefined for it.
            if (std::isfinite(v) && (v > static_cast<double>(std::numeric_limits<V>::max()) ||
                                     v < -static_cast<double>(std::numeric_limits<V>::max())))
                ReadFailure(path, "a number in the range of its type", tree);
            value = static_cast<V>(v);
        } else if constexpr (std::is_same_v<V, std::string>) {
            CheckText(tree, path);
            value = tree.get<std::string>();
        } else if constexpr (RecordCodecDetail::kIsOptional<V>) {
            if (tree.is_null()) {
                value.reset();
            } else {
                // A fresh item, so members missing from the tree get their constructor values and
                // not those of the old content.
                typename V::value_type item{};
                DecodeValue(tree, item, path);
                value = std::move(item);
            }
        } else if constexpr (RecordCodecDetail::kIsVector<V>) {
            if (!tree.is_array()) ReadFailure(path, "an array", tree);
            // Built aside and moved in at the end: the stored elements replace the old ones, and a
            // bad element leaves the old vector untouched.
            V items;
            items.reserve(tree.size());
            for (size_t i = 0; i < tree.size(); ++i) {
                typename V::value_type item{};
                DecodeValue(tree[i], item, Element(path, i));
                items.push_back(std::move(item));
            }
            value = std::move(items);
        } else if constexpr (RecordCodecDetail::kIsMap<V>) {
            if (!tree.is_object()) ReadFailure(path, "an object", tree);
            // As with vectors, the loaded entries replace the old map instead of being merged into
            // it.
            V items;
            for (const auto& [key, item] : tree.items()) {
                CheckKey(key, path); // else the record would load but never save again
                typename V::mapped_type decoded{};
                DecodeValue(item, decoded, Member(path, key));
                items.emplace(key, std::move(decoded));
            }
            value = std::move(items);
        } else {
            static_assert(sizeof(V) == 0, "this field type can not be loaded (see RecordFields.h)");
        }
    }
};

} // namespace Extensions
