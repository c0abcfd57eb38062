/*
 * Turns trees into CBOR bytes or JSON text and parses them back, and holds the checks and error
 * messages used by the templates in the header. Both readers send the library's parser events to a
 * TreeBuilder and throw its message as a Deserialization failure when the parse is refused. JSON
 * input is first brought to UTF-8 according to its byte-order mark, while CBOR input goes to the
 * parser unchanged. The result is a bare tree; whether its values fit a record is settled later,
 * in Decode.
 */
#include "extension-library/DataController/RecordCodec.h"

#include <cmath>
#include <cstring>

namespace Extensions {

namespace {

using Tree = nlohmann::json;

// Deeper trees than any record needs are refused, so a corrupt file can not exhaust the stack.
constexpr size_t kMaxDepth = 256;

// Builds a tree from parser events and keeps the parser's message when it fails. (The library's
// own builder drops that message when exceptions are off.)
class TreeBuilder {
public:
    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Tree::number_integer_t v) { return Put(v); }
    bool number_unsigned(Tree::number_unsigned_t v) { return Put(v); }
    bool number_float(Tree::number_float_t v, const Tree::string_t&) { return Put(v); }
    bool string(Tree::string_t& v) { return Put(std::move(v)); }
    bool binary(Tree::binary_t& v) { return Put(Tree::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Tree::object()); }
    // The name waits here for the value event that follows it. A nested object may overwrite it,
    // because the slot of that object was already taken from its parent when it was opened.
    bool key(Tree::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Tree::array()); }
    bool end_array() { return Close(); }
    // Returning false makes sax_parse return false, and the reader then throws the text kept in
    // error.
    bool parse_error(std::size_t, const std::string&, const Tree::exception& ex) {
        error = ex.what();
        // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
        if (const size_t end = error.find("] ");
            error.starts_with("[json.exception.") && end != std::string::npos)
            error.erase(0, end + 2);
        return false;
    }

    Tree root;
    std::string error;

private:
    // Stores `value` where the parser is and returns where it went.
    Tree* Place(Tree value) {
        // With no container open, the value is the whole document.
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        Tree& top = *open_.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        // A repeated key finds the same slot again, so its last value wins.
        Tree& slot = top[key_];
        slot = std::move(value);
        return &slot;
    }
    bool Put(Tree value) {
        Place(std::move(value));
        return true;
    }
    bool Open(Tree container) {
        // 256 containers may be open at once and the next one is refused. The parser does not call
        // parse_error when a handler stops it, so the message is set here.
        if (open_.size() >= kMaxDepth) {
            error = "the data is nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        open_.push_back(Place(std::move(container)));
        return true;
    }
    // The parser reports an end only for a container it has started, so open_ has an entry to
    // remove.
    bool Close() {
        open_.pop_back();
        return true;
    }

    // The path of open containers, outermost first, as pointers into root. They stay valid because
    // only the innermost container grows: an array that could reallocate its elements gets no new
    // ones while one of them is open.
    std::vector<Tree*> open_;
    std::string key_;
};

[[noreturn]] void Unreadable(const std::string& message) {
    throw DataError(DataError::Kind::Deserialization, message);
}

// Expects a code point up to 0x10FFFF that is not a surrogate; the callers check this. For
// example, 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Takes the most significant byte first, so little-endian units are read backwards: 3D D8 with
// width 2 gives 0xD83D. The caller ensures that at + width stays within bytes, and width is at
// most 4 to fit the result.
uint32_t ReadUnit(std::string_view bytes, size_t at, size_t width, bool bigEndian) {
    uint32_t v = 0;
    for (size_t i = 0; i < width; ++i) {
        // The cast comes before widening, since a signed char of 0x80 or more would otherwise fill
        // the upper bits with ones.
        const auto b = static_cast<uint8_t>(bytes[at + (bigEndian ? i : width - 1 - i)]);
        v = (v << 8) | b;
    }
    return v;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) Unreadable("the UTF-16 text has an odd number of bytes");
    std::string out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t cp = ReadUnit(bytes, i, 2, bigEndian);
        if (cp >= 0xD800 && cp < 0xDC00) {
            // The low half occupies bytes i + 2 and i + 3, so both must exist before it is read.
            if (i + 3 >= bytes.size()) Unreadable("the UTF-16 text ends inside a surrogate pair");
            const uint32_t low = ReadUnit(bytes, i + 2, 2, bigEndian);
            if (low < 0xDC00 || low >= 0xE000) Unreadable("the UTF-16 text has an unpaired surrogate");
            // Each half carries ten bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            // Skips the low half, on top of the loop's own step.
            i += 2;
        } else if (cp >= 0xDC00 && cp < 0xE000) {
            Unreadable("the UTF-16 text has an unpaired surrogate");
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 4 != 0) Unreadable("the UTF-32 text is not a whole number of characters");
    std::string out;
    out.reserve(bytes.size() / 4);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t cp = ReadUnit(bytes, i, 4, bigEndian);
        // Surrogates are only a UTF-16 device; encoding one here would give bytes that IsValidUtf8
        // refuses.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
            Unreadable("the UTF-32 text has an invalid character");
        AppendUtf8(out, cp);
    }
    return out;
}

// The text as UTF-8, as its byte-order mark says.
std::string DecodeText(std::string_view bytes) {
    // The length is passed in because some marks contain zero bytes, which would end a C string
    // early.
    const auto starts = [&](const char* mark, size_t n) {
        return bytes.size() >= n && std::memcmp(bytes.data(), mark, n) == 0;
    };
    // The UTF-32 little-endian mark begins with the UTF-16 one (FF FE), so it has to be tested
    // first.
    if (starts("\xFF\xFE\x00\x00", 4)) return FromUtf32(bytes.substr(4), false);
    if (starts("\x00\x00\xFE\xFF", 4)) return FromUtf32(bytes.substr(4), true);
    if (starts("\xEF\xBB\xBF", 3)) return std::string(bytes.substr(3));
    if (starts("\xFF\xFE", 2)) return FromUtf16(bytes.substr(2), false);
    if (starts("\xFE\xFF", 2)) return FromUtf16(bytes.substr(2), true);
    // Text without a mark is passed on unchecked; the JSON parser itself refuses malformed UTF-8.
    return std::string(bytes);
}

// JSON has no NaN or infinity: refuse them instead of writing null.
void CheckFinite(const Tree& tree, const std::string& path) {
    // Only the JSON writer makes this check, as CBOR can carry these values. The path grows on the
    // way down, so the message can name a place such as "stats[1].speed".
    if (tree.is_number_float() && !std::isfinite(tree.get<double>()))
        throw DataError(DataError::Kind::Serialization,
                        (path.empty() ? std::string("the record") : "\"" + path + "\"") +
                            ": NaN and infinite numbers can not be written as JSON");
    if (tree.is_array())
        for (size_t i = 0; i < tree.size(); ++i)
            CheckFinite(tree[i], path + "[" + std::to_string(i) + "]");
    if (tree.is_object())
        for (const auto& [key, item] : tree.items())
            CheckFinite(item, path.empty() ? key : path + "." + key);
}

} // namespace

// Top-level names get no leading dot: "" and "hp" give "hp", "player" and "hp" give "player.hp".
std::string RecordCodec::Member(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string RecordCodec::Element(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// An empty path means the record itself.
void RecordCodec::WriteFailure(const std::string& path, std::string_view problem) {
    throw DataError(DataError::Kind::Serialization,
                    (path.empty() ? std::string("the record") : "\"" + path + "\"") + ": " +
                        std::string(problem));
}

// Invalid UTF-8 in the found value is replaced while dumping; a strict dump would throw a library
// exception in place of this DataError.
void RecordCodec::ReadFailure(const std::string& path, std::string_view expected, const Tree& found) {
    std::string shown = found.dump(-1, ' ', false, Tree::error_handler_t::replace);
    // Up to 40 bytes are shown whole; longer values become 37 bytes and three dots, again 40.
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    throw DataError(DataError::Kind::Deserialization,
                    (path.empty() ? std::string("the record") : "\"" + path + "\"") + ": expected " +
                        std::string(expected) + ", found " + shown);
}

// Runs during Encode, so both formats refuse bad text alike. Otherwise the JSON dump would throw
// its own exception and CBOR would store the bytes unnoticed.
std::string RecordCodec::CheckedText(const std::string& text, const std::string& path) {
    if (!IsValidUtf8(text)) WriteFailure(path, "the text is not valid UTF-8");
    return text;
}

// The type is tested first because get_ref throws on a value that is not a string. The UTF-8 test
// matters for CBOR, whose reader does not validate text.
void RecordCodec::CheckText(const Tree& tree, const std::string& path) {
    if (!tree.is_string()) ReadFailure(path, "a text", tree);
    if (!IsValidUtf8(tree.get_ref<const std::string&>()))
        throw DataError(DataError::Kind::Deserialization, "\"" + path + "\": the text is not valid UTF-8");
}

// The message names the map rather than the key, whose bytes could not be shown as text.
void RecordCodec::CheckKey(const std::string& key, const std::string& path) {
    if (!IsValidUtf8(key))
        throw DataError(DataError::Kind::Deserialization,
                        (path.empty() ? std::string("the record") : "\"" + path + "\"") +
                            ": a key is not valid UTF-8");
}

// The lead byte gives the number of continuation bytes and the first bits of the character; each
// continuation byte adds six more. Empty text is valid.
bool RecordCodec::IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false; // cut off inside the character
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<uint8_t>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by the number of continuation bytes, to refuse overlong forms: C0 80 decodes to
        // 0, below the 0x80 that a two-byte character must reach. Entry 0 is unused, since single
        // bytes are handled above.
        static constexpr uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
        i += extra + 1;
    }
    return true;
}

// The string is a plain byte container here and may hold zero bytes.
std::string RecordCodec::ToCbor(const Tree& tree) {
    const std::vector<std::uint8_t> bytes = Tree::to_cbor(tree);
    return std::string(bytes.begin(), bytes.end());
}

Tree RecordCodec::FromCbor(std::string_view bytes) {
    TreeBuilder builder;
    // Not strict: the reader stops at the end of the first record, whatever follows it.
    if (!Tree::sax_parse(bytes.begin(), bytes.end(), &builder, Tree::input_format_t::cbor, false))
        Unreadable(builder.error.empty() ? "the data is not a record" : builder.error);
    // The explicit move is needed because root is a member, which a return statement would copy.
    return std::move(builder.root);
}

std::string RecordCodec::ToJsonText(const Tree& tree) {
    // Has to precede dump, which writes null for such numbers without failing.
    CheckFinite(tree, "");
    return tree.dump();
}

Tree RecordCodec::FromJsonText(std::string_view bytes) {
    const std::string text = DecodeText(bytes);
    TreeBuilder builder;
    // Strict by default, unlike FromCbor: anything but whitespace after the first value is a
    // failure, and so is empty text.
    if (!Tree::sax_parse(text, &builder))
        Unreadable(builder.error.empty() ? "the text is not a record" : builder.error);
    return std::move(builder.root);
}

} // namespace Extensions
