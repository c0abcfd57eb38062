/*
 * Reads the designer's JSON files from an assets directory into a DesignerData and collects what
 * is wrong with them as readable lines. Load starts with the game manager file, because that names
 * the level layouts and price tables to read next. For each file a Reader first inspects the text,
 * then parses it, then copies typed fields into structures that already hold defaults. ReadLayout
 * accepts two ways of writing a layout and brings both into one form, which CheckLayout then tests
 * against the rules between fields. The Readers append to one shared problem list, and loading
 * goes on after a problem so that one run reports as much as it can. Callers must therefore look
 * at problems before they rely on the values.
 */
#include "Project/Scenes/DesignerData.h"

#include "platform/core/Files.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

namespace Project::Scenes {

using nlohmann::json;
using Limits = DesignerData::Limits;

namespace {

// One ease and its spelling in the data files.
struct EaseEntry {
    platform::Ease ease;
    const char* name;
};
// Searched from the front in both directions, by EaseName and EaseFromName. The comparison is
// exact, so "linear" is refused where "Linear" is read. An ease without a row here cannot be
// written in the data and is named "Unset".
constexpr EaseEntry kEases[] = {
    {platform::Ease::Linear, "Linear"},
    {platform::Ease::InSine, "InSine"},
    {platform::Ease::OutSine, "OutSine"},
    {platform::Ease::InOutSine, "InOutSine"},
    {platform::Ease::InQuad, "InQuad"},
    {platform::Ease::OutQuad, "OutQuad"},
    {platform::Ease::InOutQuad, "InOutQuad"},
    {platform::Ease::InCubic, "InCubic"},
    {platform::Ease::OutCubic, "OutCubic"},
    {platform::Ease::InOutCubic, "InOutCubic"},
    {platform::Ease::InQuart, "InQuart"},
    {platform::Ease::OutQuart, "OutQuart"},
    {platform::Ease::InOutQuart, "InOutQuart"},
    {platform::Ease::InQuint, "InQuint"},
    {platform::Ease::OutQuint, "OutQuint"},
    {platform::Ease::InOutQuint, "InOutQuint"},
    {platform::Ease::InExpo, "InExpo"},
    {platform::Ease::OutExpo, "OutExpo"},
    {platform::Ease::InOutExpo, "InOutExpo"},
    {platform::Ease::InCirc, "InCirc"},
    {platform::Ease::OutCirc, "OutCirc"},
    {platform::Ease::InOutCirc, "InOutCirc"},
    {platform::Ease::InElastic, "InElastic"},
    {platform::Ease::OutElastic, "OutElastic"},
    {platform::Ease::InOutElastic, "InOutElastic"},
    {platform::Ease::InBack, "InBack"},
    {platform::Ease::OutBack, "OutBack"},
    {platform::Ease::InOutBack, "InOutBack"},
    {platform::Ease::InBounce, "InBounce"},
    {platform::Ease::OutBounce, "OutBounce"},
    {platform::Ease::InOutBounce, "InOutBounce"},
    {platform::Ease::Flash, "Flash"},
    {platform::Ease::InFlash, "InFlash"},
    {platform::Ease::OutFlash, "OutFlash"},
    {platform::Ease::InOutFlash, "InOutFlash"},
};

// A JSON number that is an integer within 32 bits. (An unsigned one beyond the signed 64-bit
// range would read back as a negative number: 18446744073709551615 as -1.)
bool Int32Value(const json& v, int32_t& out) {
    // True for signed and unsigned integers alike, but not for a number written with a fraction: 3
    // passes, 3.0 does not.
    if (!v.is_number_integer()) return false;
    // The library keeps a non-negative number from a text as unsigned, so that kind needs only the
    // upper bound; the signed kind needs both. 2147483648 fails in the first branch, -2147483649
    // in the second.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                               : v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
        return false;
    // Whatever passed the bounds fits both casts. On failure out is left alone, which lets callers
    // keep a default in it.
    out = static_cast<int32_t>(v.get<int64_t>());
    return true;
}

// A JSON number that is finite as a float (1e39 is a double, but no float).
bool FloatValue(const json& v, float& out) {
    // Integers are welcome here too: a field may be written 2 or 2.0.
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // The bound is tested on the double, before the cast, because converting a double beyond the
    // float range is undefined behaviour in C++.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
    out = static_cast<float>(d);
    return true;
}

// "N <what>; <holder> holds at most <max>": a list longer than its bound.
std::string TooMany(size_t count, const char* what, const char* holder, size_t max) {
    // For example, 12 rings where 8 are allowed give "12 rings; a layout holds at most 8".
    return std::to_string(count) + " " + what + "; " + holder + " holds at most " + std::to_string(max);
}

// A value as the designer wrote it, cut short when long ("1.5", "\"ten\"", "[1,2,3]").
std::string Excerpt(const json& value) {
    constexpr size_t kMax = 40;
    // Compact output on one line. The replace handler puts a substitute character where a string
    // is not valid UTF-8; the default handler would throw, and reporting a bad value must not end
    // the load.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() <= kMax) return text;
    size_t cut = kMax;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until it stands
    // at the start of one. If a two-byte letter fills bytes 39 and 40, the cut goes from 40 to 39
    // and the letter is left out whole. Reading text[cut] is within bounds because the text is
    // longer than kMax here.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // whole characters
    return text.substr(0, cut) + "...";
}

// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5" and 1234567 gives
// "1.23457e+06". The longest result is far below the 32 bytes of the buffer.
std::string Format(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

// Built by appending: prepending "(" to a temporary trips GCC 12's -Wrestrict at -O3 (a false
// positive).
std::string Format(const glm::vec3& v) {
    std::string text = "(";
    text += Format(v.x);
    text += ", ";
    text += Format(v.y);
    text += ", ";
    text += Format(v.z);
    text += ')';
    return text;
}

// One pass over a JSON text before it is parsed: the place of the first syntax error, every key
// met twice in one object (by its field path), and nesting deeper than Limits::kMaxJsonDepth (the
// walk stops there, so a file of brackets costs no more than the bound).
class Inspection : public nlohmann::json_sax<json> {
public:
    static constexpr size_t kMaxReported = 8; // duplicate keys named; the rest are counted

    bool syntaxError = false;
    size_t errorPosition = 0;
    std::string errorToken;
    bool tooDeep = false;
    std::vector<std::string> duplicates; // field paths
    size_t unreported = 0;               // duplicates beyond kMaxReported

    // The parser calls these handlers in text order, and a handler that returns false ends the
    // walk. A plain value matters only as an element of an array, where it moves the index on.
    bool null() override { return Element(); }
    bool boolean(bool) override { return Element(); }
    bool number_integer(number_integer_t) override { return Element(); }
    bool number_unsigned(number_unsigned_t) override { return Element(); }
    bool number_float(number_float_t, const string_t&) override { return Element(); }
    bool string(string_t&) override { return Element(); }
    bool binary(binary_t&) override { return Element(); }
    bool start_object(std::size_t) override { return Enter(false); }
    // Keys come only between the start and end of an object, so the innermost frame is the one
    // that owns this key.
    bool key(string_t& name) override {
        Frame& object = frames_.back();
        // Stored before the duplicate test, because ChildPath builds the reported path from it: in
        // {"a": {"b": 1, "b": 2}} the second b is reported as a.b.
        object.key = name;
        // insert reports false in second when the key is in the set already. A key written three
        // times therefore counts as two duplicates.
        if (!object.keys.insert(name).second) {
            if (duplicates.size() < kMaxReported)
                duplicates.push_back(ChildPath());
            else
                ++unreported;
        }
        return true;
    }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(true); }
    bool end_array() override { return Leave(); }
    // Keeps the place and the offending token for Reader::Open, which turns them into line and
    // column. Returning false ends the walk without an exception.
    bool parse_error(std::size_t at, const std::string& lastToken,
                     const nlohmann::detail::exception&) override {
        syntaxError = true;
        errorPosition = at;
        errorToken = lastToken;
        return false;
    }

private:
    // One open object or array. The path is fixed when it opens, so a child's path needs only the
    // innermost frame and not a walk over the whole stack.
    struct Frame {
        bool array = false;
        size_t count = 0; // elements of an array so far
        std::string path; // the field path of this object or array
        std::string key;  // an object's current member
        std::set<std::string, std::less<>> keys;
    };
    // The open objects and arrays, outermost first; empty until the top value opens and again
    // after it closes.
    std::vector<Frame> frames_;

    // The field path of the value about to be read, as the loader's problems write it:
    // rings[2].places[0].idx, Pricing["1"].
    std::string ChildPath() const {
        // The top value has no field path; its members start from an empty one.
        if (frames_.empty()) return {};
        const Frame& parent = frames_.back();
        // count is the number of elements already begun, which is also the zero-based index of the
        // next one.
        if (parent.array) return parent.path + "[" + std::to_string(parent.count) + "]";
        // A key of letters, digits and underscores that does not start with a digit is joined with
        // a dot; others are quoted in brackets, so "1" under Pricing gives Pricing["1"]. The casts
        // to unsigned char are needed because isdigit and isalnum are undefined for negative
        // values, which bytes of non-ASCII text may be.
        const bool identifier =
            !parent.key.empty() && !std::isdigit(static_cast<unsigned char>(parent.key[0])) &&
            std::all_of(parent.key.begin(), parent.key.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
        if (!identifier) return parent.path + "[\"" + parent.key + "\"]";
        // Without this choice a member of the top object would be written with a leading dot.
        return parent.path.empty() ? parent.key : parent.path + "." + parent.key;
    }
    bool Element() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
        return true;
    }
    // Opens an object or array after the depth test, so frames_ never grows beyond kMaxJsonDepth
    // entries.
    bool Enter(bool array) {
        if (frames_.size() >= Limits::kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        Frame frame;
        frame.array = array;
        // The order of these steps matters. ChildPath has to run before Element moves the parent's
        // index on, and both before the push makes the new frame the innermost. The third object
        // of rings gets the path rings[2], and the parent's count then becomes 3.
        frame.path = ChildPath();
        Element();
        frames_.push_back(std::move(frame));
        return true;
    }
    // Closing does not touch the parent's count, since Enter has already counted this element.
    bool Leave() {
        frames_.pop_back();
        return true;
    }
};

// Reads typed fields of one file, naming the file and the field in every problem.
class Reader {
public:
    // The problem list is held by reference and shared between Readers, so it must outlive each of
    // them.
    Reader(std::string file, std::vector<std::string>& problems)
        : file_(std::move(file)), problems_(problems) {}

    const std::string& file() const { return file_; }
    // Produces "file: field: what". An empty field stands for the file as a whole and is written
    // as "(file)".
    void Problem(const std::string& field, const std::string& what) {
        problems_.push_back(file_ + ": " + (field.empty() ? std::string("(file)") : field) + ": " + what);
    }

    // The file's JSON object, or false after reporting why there is none: the file is no regular
    // file, too large, not JSON, nested too deeply, or has a key twice in one object (which of
    // the two values the designer meant cannot be known).
    bool Open(const std::string& path, json& out) {
        // Filled by ReadText when it gives no text; it becomes the problem's wording.
        std::string why;
        const std::optional<std::string> text = platform::Files::ReadText(path, Limits::kMaxFileBytes, &why);
        if (!text) {
            Problem("", why);
            return false;
        }
        Inspection inspection;
        // The result of the call is not needed, because the flags in inspection say why the walk
        // stopped. A syntax error and excess depth each end it, so at most one of the two is set.
        json::sax_parse(*text, &inspection);
        if (inspection.syntaxError) {
            const size_t offset = inspection.errorPosition > 0 ? inspection.errorPosition - 1 : 0;
            size_t line = 1, column = 1;
            for (size_t i = 0; i < offset && i < text->size(); ++i) {
                if ((*text)[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            Problem("line " + std::to_string(line) + ", column " + std::to_string(column),
                    "invalid JSON near '" + inspection.errorToken + "'");
            return false;
        }
        if (inspection.tooDeep) {
            Problem("", "nested deeper than " + std::to_string(Limits::kMaxJsonDepth) + " levels");
            return false;
        }
        // Duplicates are found in one walk over the whole text, so the designer sees up to
        // kMaxReported of them by name at once.
        for (const std::string& field : inspection.duplicates)
            Problem(field, "duplicate key");
        if (inspection.unreported > 0)
            Problem("", std::to_string(inspection.unreported) + " more duplicate keys");
        // unreported grows only after duplicates is full, so this one test covers both.
        if (!inspection.duplicates.empty()) return false;
        // The parser on its own would accept a repeated key silently and keep one of the values,
        // which is why the inspection has to come first. With false as third argument it returns a
        // discarded value on failure instead of throwing.
        out = json::parse(*text, nullptr, false);
        if (out.is_discarded()) {
            Problem("", "invalid JSON");
            return false;
        }
        // A bare array or number is valid JSON too, but the fields are looked up by key.
        if (!out.is_object()) {
            Problem("", "must hold a JSON object");
            return false;
        }
        return true;
    }

    // Finds a required field, and reports it as missing also when the holder itself is no object:
    // for the list entry 5, the report names its first field. The pointer refers into the parsed
    // document, so it is good only while that document is alive and unchanged.
    const json* Member(const json& object, const std::string& key, const std::string& path) {
        if (!object.is_object() || !object.contains(key)) {
            Problem(path, "missing");
            return nullptr;
        }
        // The test above is needed for this access: on a const object, operator[] must not be
        // given an absent key.
        return &object[key];
    }

    bool Int(const json& object, const std::string& key, const std::string& path, int& out) {
        const json* v = Member(object, key, path);
        if (!v) return false;
        int32_t value = 0;
        if (!Int32Value(*v, value)) {
            Problem(path, "must be a 32-bit integer");
            return false;
        }
        out = value;
        return true;
    }

    // Two separate tests give two wordings: "ten" is no number, while 1e39 is one that a float
    // cannot hold.
    bool Float(const json& object, const std::string& key, const std::string& path, float& out) {
        const json* v = Member(object, key, path);
        if (!v) return false;
        if (!v->is_number()) {
            Problem(path, "must be a number");
            return false;
        }
        if (!FloatValue(*v, out)) {
            Problem(path, "must be a number within the range of a float");
            return false;
        }
        return true;
    }

    // A negative number is already in out when this returns false. A caller that wants to keep its
    // default passes a local variable, as UpTo does.
    bool NonNegative(const json& object, const std::string& key, const std::string& path, float& out) {
        if (!Float(object, key, path, out)) return false;
        if (out < 0) {
            Problem(path, "must not be negative (found " + Format(out) + ")");
            return false;
        }
        return true;
    }

    // A number from 0 to `max`; `unit` follows the bound in the problem ("10 s").
    bool UpTo(const json& object, const std::string& key, const std::string& path, float max,
              const char* unit, float& out) {
        // Starts as a copy of out and is written back only after both bounds hold, so a refused
        // number leaves the caller's default in place.
        float value = out;
        if (!NonNegative(object, key, path, value)) return false;
        if (value > max) {
            Problem(path, Format(value) + " is above the largest allowed, " + Format(max) + unit);
            return false;
        }
        out = value;
        return true;
    }

    // An integer from `min` to `max`; `why` explains the bounds at the end of the problem.
    bool IntIn(const json& object, const std::string& key, const std::string& path, int32_t min, int32_t max,
               const std::string& why, int& out) {
        // Read into a local for the same reason as in UpTo: an integer out of bounds is reported
        // and out keeps its earlier value.
        int value = out;
        if (!Int(object, key, path, value)) return false;
        if (value < min || value > max) {
            Problem(path, std::to_string(value) + "; must lie between " + std::to_string(min) + " and " +
                              std::to_string(max) + why);
            return false;
        }
        out = value;
        return true;
    }

    bool Bool(const json& object, const std::string& key, const std::string& path, bool& out) {
        const json* v = Member(object, key, path);
        if (!v) return false;
        if (!v->is_boolean()) {
            Problem(path, "must be true or false");
            return false;
        }
        out = v->get<bool>();
        return true;
    }

    bool String(const json& object, const std::string& key, const std::string& path, std::string& out) {
        const json* v = Member(object, key, path);
        if (!v) return false;
        if (!v->is_string()) {
            Problem(path, "must be a string");
            return false;
        }
        out = v->get<std::string>();
        return true;
    }

    // The first test settles the shape, the second the range of each number, so indexing 0 to 2
    // below is within bounds. Reading into v first means that [1, 2, 1e39] changes nothing in out.
    bool Vec3(const json& value, const std::string& path, glm::vec3& out) {
        glm::vec3 v(0);
        if (!value.is_array() || value.size() != 3 ||
            !std::all_of(value.begin(), value.end(), [](const json& e) { return e.is_number(); })) {
            Problem(path, "must be an array of three numbers");
            return false;
        }
        if (!FloatValue(value[0], v.x) || !FloatValue(value[1], v.y) || !FloatValue(value[2], v.z)) {
            Problem(path, "must be three numbers within the range of a float");
            return false;
        }
        out = v;
        return true;
    }

    // Looks the field up first; when it is missing, Member has reported that and the shape is not
    // tested.
    bool Vec3(const json& object, const std::string& key, const std::string& path, glm::vec3& out) {
        const json* v = Member(object, key, path);
        return v && Vec3(*v, path, out);
    }

    // A wrong type and a wrong spelling give different problems: 5 "must be a string", while "red"
    // is quoted back with the accepted forms.
    bool Colour(const json& object, const std::string& key, const std::string& path, platform::Color& out) {
        std::string text;
        if (!String(object, key, path, text)) return false;
        if (!platform::Color::FromHex(text.c_str(), out)) {
            Problem(path, "\"" + text + "\" is not a colour of the form #RRGGBB or #RRGGBBAA");
            return false;
        }
        return true;
    }

    bool EaseField(const json& object, const std::string& key, const std::string& path, platform::Ease& out) {
        std::string name;
        if (!String(object, key, path, name)) return false;
        if (!DesignerData::EaseFromName(name, out)) {
            Problem(path, "unknown ease \"" + name + "\"");
            return false;
        }
        return true;
    }

    // Null means that the problem has been reported, so callers can simply skip the part that
    // depends on it. Object works in the same way.
    const json* Array(const json& object, const std::string& key, const std::string& path) {
        const json* v = Member(object, key, path);
        if (!v) return nullptr;
        if (!v->is_array()) {
            Problem(path, "must be an array");
            return nullptr;
        }
        return v;
    }

    const json* Object(const json& object, const std::string& key, const std::string& path) {
        const json* v = Member(object, key, path);
        if (!v) return nullptr;
        if (!v->is_object()) {
            Problem(path, "must be an object");
            return nullptr;
        }
        return v;
    }

private:
    std::string file_;
    std::vector<std::string>& problems_;
};

// Builds one step of a field path: Index("places", 0) gives places[0].
std::string Index(const std::string& field, size_t i) {
    return field + "[" + std::to_string(i) + "]";
}

// Adds the ring's name when it has one, as in "rings[1] (Outer)", so that a designer need not
// count entries. An index past the end gives the bare path.
std::string RingLabel(const DesignerData::LevelLayout& layout, size_t i) {
    return Index("rings", i) + (i < layout.rings.size() && !layout.rings[i].name.empty()
                                    ? " (" + layout.rings[i].name + ")"
                                    : std::string());
}

// The array at `key`, or null after reporting why it is missing, no array or longer than `max`
// (a longer one is not read: its entries would only add problems).
const json* BoundedArray(Reader& r, const json& object, const std::string& key, const std::string& path,
                         const char* what, const char* holder, size_t max) {
    // A null array has been reported by Array already; only the length is left to judge here.
    const json* array = r.Array(object, key, path);
    if (array && array->size() > max) {
        r.Problem(path, TooMany(array->size(), what, holder, max));
        return nullptr;
    }
    return array;
}

// A field of every ring is written in the ring records ("keyRadius" in each ring) or, in a layout
// written before them, as a list by ring position beside the rings ("circleOffset"). A layout
// gives each such field in one of the two forms; given in both, it is refused, and neither is read.
enum class Form { Rings, List, Both };

// The list key at the top level decides first; the ring records are searched only to see whether
// they repeat the field. With circleOffset at the top and keyRadius in the second ring, the answer
// is Both and the problem names rings[1].keyRadius. A null rings cannot show a repetition, so the
// answer is then List.
Form FormOf(Reader& r, const json& root, const json* rings, const char* ringKey, const char* listKey) {
    if (!root.contains(listKey)) return Form::Rings; // a ring without it is reported as missing it
    std::string first;                               // the first ring record that gives it too
    for (size_t i = 0; rings && i < rings->size() && first.empty(); ++i)
        if ((*rings)[i].is_object() && (*rings)[i].contains(ringKey))
            first = Index("rings", i) + "." + ringKey;
    if (first.empty()) return Form::List;
    r.Problem(listKey, "given twice, here and in the rings (" + first +
                           "); a layout gives it in the rings' \"" + ringKey +
                           "\" or in this list, not both");
    return Form::Both;
}

// Index of the first ring named `name`, or the ring count.
size_t RingNamed(const DesignerData::LevelLayout& layout, const std::string& name) {
    // Returning the ring count for "not found" lets callers compare with the size they already
    // have. When several rings share a name, the first wins.
    size_t k = 0;
    while (k < layout.rings.size() && layout.rings[k].name != name)
        ++k;
    return k;
}

// Reads the ring records first and the lists by position after them, because the lists are matched
// to the number of rings found. Problems go to the Reader and the layout is returned in any case,
// with defaults where a field could not be read.
DesignerData::LevelLayout ReadLayout(Reader& r, const json& root) {
    DesignerData::LevelLayout layout;
    layout.file = r.file();
    r.UpTo(root, "ringMeshRadius", "ringMeshRadius", Limits::kMaxLength, "", layout.ringMeshRadius);
    r.UpTo(root, "ringTubeRadius", "ringTubeRadius", Limits::kMaxLength, "", layout.ringTubeRadius);
    const json* rings = BoundedArray(r, root, "rings", "rings", "rings", "a layout", Limits::kMaxRings);
    // The form is settled for each field on its own, so a layout may keep its radii in a list and
    // its scales in the rings. After Both, neither reading branch below applies and the ring
    // defaults stay.
    const Form radius = FormOf(r, root, rings, "keyRadius", "circleOffset");
    const Form scale = FormOf(r, root, rings, "keyScale", "itemScaleFixerList");
    const Form colour = FormOf(r, root, rings, "colour", "circleDatas");
    const Form indicators = FormOf(r, root, rings, "indicators", "indicatorGroups");
    for (size_t i = 0; rings && i < rings->size(); ++i) {
        const json& e = (*rings)[i];
        const std::string path = Index("rings", i);
        DesignerData::Ring ring;
        if (!e.is_object()) {
            r.Problem(path, "must be an object");
            // An unreadable record still takes its position, filled with defaults. Otherwise the
            // rings after it would move up and take the list entries of their neighbours.
            layout.rings.push_back(ring);
            continue;
        }
        r.String(e, "name", path + ".name", ring.name);
        r.Int(e, "minLevel", path + ".minLevel", ring.minLevel);
        r.Int(e, "maxLevel", path + ".maxLevel", ring.maxLevel);
        r.Int(e, "placeCount", path + ".placeCount", ring.placeCount);
        r.UpTo(e, "meshScale", path + ".meshScale", Limits::kMaxLength, "", ring.meshScale);
        // placeCount has been read just above and has to be, since the places are worked out from
        // it when the ring does not list them.
        if (!e.contains("places")) {
            ring.places = DesignerData::PlacesOf(ring.placeCount); // none for a count out of bounds
        } else if (const json* places = BoundedArray(r, e, "places", path + ".places", "places", "a ring",
                                                     static_cast<size_t>(Limits::kMaxPlaces))) {
            // Typed places, as layouts before the ring records wrote them: checked against the
            // places the count gives.
            for (size_t p = 0; p < places->size(); ++p) {
                const json& pe = (*places)[p];
                const std::string placePath = path + "." + Index("places", p);
                DesignerData::Place place;
                r.Int(pe, "idx", placePath + ".idx", place.idx);
                r.Vec3(pe, "rotation", placePath + ".rotation", place.rotation);
                // Added even if a part of it could not be read, so that the number of places still
                // matches what the file holds.
                ring.places.push_back(place);
            }
        }
        // A ring without its radius, scale or colour is reported here. Indicators are different: a
        // ring may lack them, and CheckLayout decides from its position whether that is allowed.
        if (radius == Form::Rings) r.Float(e, "keyRadius", path + ".keyRadius", ring.keyRadius);
        if (scale == Form::Rings) r.Vec3(e, "keyScale", path + ".keyScale", ring.keyScale);
        if (colour == Form::Rings) r.Colour(e, "colour", path + ".colour", ring.colour);
        if (indicators == Form::Rings && e.contains("indicators"))
            if (const json* group = r.Object(e, "indicators", path + ".indicators")) {
                DesignerData::IndicatorGroup own;
                r.Bool(*group, "startsActive", path + ".indicators.startsActive", own.startsActive);
                ring.indicators = own;
            }
        layout.rings.push_back(ring);
    }

    // The older form: lists by ring position, one entry for each ring.
    const size_t ringCount = layout.rings.size();
    // Stays silent when the rings themselves could not be read: ringCount is then 0, and each list
    // would look too long because of a problem already reported. With readable rings, 5 offsets
    // for 4 rings are reported.
    const auto surplus = [&](const char* field, size_t count, const char* what) {
        if (rings && count > ringCount)
            r.Problem(field, std::to_string(count) + " " + what + " for " + std::to_string(ringCount) +
                                 " rings; the list holds one for each ring");
    };
    if (radius == Form::List)
        if (const json* offsets = BoundedArray(r, root, "circleOffset", "circleOffset", "offsets", "a layout",
                                               Limits::kMaxRings)) {
            // The walk covers the whole list, so entries beyond the last ring are checked for
            // their type as well, but only those with a ring are stored.
            for (size_t i = 0; i < offsets->size(); ++i) {
                float offset = 0;
                if (!FloatValue((*offsets)[i], offset))
                    r.Problem(Index("circleOffset", i), "must be a number within the range of a float");
                else if (i < ringCount)
                    layout.rings[i].keyRadius = offset;
            }
            // One problem for each ring left without an offset: 2 offsets for 4 rings report
            // positions 2 and 3.
            for (size_t i = offsets->size(); i < ringCount; ++i)
                r.Problem("circleOffset", "no offset for ring position " + std::to_string(i) + " (" +
                                              RingLabel(layout, i) + ")");
            surplus("circleOffset", offsets->size(), "offsets");
        }
    if (scale == Form::List)
        if (const json* scales = BoundedArray(r, root, "itemScaleFixerList", "itemScaleFixerList", "scales",
                                              "a layout", Limits::kMaxRings)) {
            for (size_t i = 0; i < scales->size(); ++i) {
                glm::vec3 s(1);
                // Vec3 stands first in the condition so that surplus entries are read and reported
                // too.
                if (r.Vec3((*scales)[i], Index("itemScaleFixerList", i), s) && i < ringCount)
                    layout.rings[i].keyScale = s;
            }
            for (size_t i = scales->size(); i < ringCount; ++i)
                r.Problem("itemScaleFixerList", "no scale for ring position " + std::to_string(i) + " (" +
                                                    RingLabel(layout, i) + ")");
            surplus("itemScaleFixerList", scales->size(), "scales");
        }
    if (colour == Form::List) {
        // Colours by ring name; their order is the colour rule's.
        if (const json* colours = BoundedArray(r, root, "circleDatas", "circleDatas", "colours", "a layout",
                                               Limits::kMaxRings)) {
            std::vector<size_t> colouredBy(ringCount, SIZE_MAX); // the entry that gave each ring its colour
            for (size_t i = 0; i < colours->size(); ++i) {
                const std::string path = Index("circleDatas", i);
                std::string name;
                platform::Color c;
                // Both fields are read before either result is used, so an entry with two mistakes
                // reports both at once.
                const bool named = r.String((*colours)[i], "ring", path + ".ring", name);
                const bool read = r.Colour((*colours)[i], "colour", path + ".colour", c);
                if (!named) continue;
                bool found = false;
                // Goes through all rings instead of stopping at the first match, so rings that
                // share a name each get the colour; the repeated name is left to CheckLayout.
                for (size_t k = 0; k < ringCount; ++k) {
                    if (layout.rings[k].name != name) continue;
                    found = true;
                    if (colouredBy[k] != SIZE_MAX) {
                        r.Problem(path + ".ring", "\"" + name + "\" has a colour already, at " +
                                                      Index("circleDatas", colouredBy[k]));
                        continue;
                    }
                    // Recorded even if the colour itself was unreadable. That has been reported,
                    // and the ring should not appear a second time as having no colour.
                    colouredBy[k] = i;
                    if (read) layout.rings[k].colour = c;
                    // The order of the entries becomes the colour order, stored as ring positions:
                    // entries naming the rings at 2, 0 and 1 give the order 2, 0, 1.
                    layout.colourOrder.push_back(k);
                }
                if (!found) r.Problem(path + ".ring", "no ring is named \"" + name + "\"");
            }
            for (size_t k = 0; k < ringCount; ++k)
                if (colouredBy[k] == SIZE_MAX)
                    r.Problem("circleDatas", RingLabel(layout, k) + " has no colour");
        }
        if (root.contains("colourOrder"))
            r.Problem(
                "colourOrder",
                "given beside circleDatas, whose order is the colour order; a layout gives one of the two");
    } else if (root.contains("colourOrder")) {
        if (const json* order =
                BoundedArray(r, root, "colourOrder", "colourOrder", "names", "a layout", Limits::kMaxRings)) {
            // Marks the rings already named, which serves both the test for repeats and the search
            // for missing rings after the loop.
            std::vector<bool> listed(ringCount, false);
            for (size_t i = 0; i < order->size(); ++i) {
                const std::string path = Index("colourOrder", i);
                if (!(*order)[i].is_string()) {
                    r.Problem(path, "must be the name of a ring");
                    continue;
                }
                const std::string name = (*order)[i].get<std::string>();
                // k equals ringCount for an unknown name, so that case has to be tested before
                // listed[k] is read.
                const size_t k = RingNamed(layout, name);
                if (k == ringCount)
                    r.Problem(path, "no ring is named \"" + name + "\"");
                else if (listed[k])
                    r.Problem(path, "\"" + name + "\" is named twice");
                else {
                    listed[k] = true;
                    layout.colourOrder.push_back(k);
                }
            }
            for (size_t k = 0; k < ringCount; ++k)
                if (!listed[k])
                    r.Problem("colourOrder",
                              RingLabel(layout, k) + " is missing; the order names every ring once");
        }
    } else {
        // With no order given, the colour order is the ring order: 0, 1, 2 and so on. This also
        // holds when the colours were given in both forms.
        for (size_t k = 0; k < ringCount; ++k)
            layout.colourOrder.push_back(k);
    }
    if (indicators == Form::List)
        if (const json* groups = BoundedArray(r, root, "indicatorGroups", "indicatorGroups", "groups",
                                              "a layout", Limits::kMaxRings)) {
            for (size_t i = 0; i < groups->size(); ++i) {
                DesignerData::IndicatorGroup group;
                // An entry that is no object is reported by Member as a missing startsActive, and
                // its group keeps the default.
                r.Bool((*groups)[i], "startsActive", Index("indicatorGroups", i) + ".startsActive",
                       group.startsActive);
                if (i < ringCount) layout.rings[i].indicators = group;
            }
            // Judged by the length of the list, not by the rings, so a short list is reported even
            // if the rings could not be read.
            if (groups->size() < Limits::kMinIndicatorGroups)
                r.Problem("indicatorGroups",
                          std::to_string(groups->size()) +
                              " groups; the first three rings need one indicator group each");
            surplus("indicatorGroups", groups->size(), "groups");
        }
    return layout;
}

// Returns a table in every case, never null: an empty one when the file or its Pricing object
// cannot be used, otherwise one with the entries that passed. A bad entry is reported and skipped,
// and the rest are still read.
std::shared_ptr<Scripts::Core::LevelPriceMatching>
ReadPrices(const std::string& assetsDir, const std::string& file, std::vector<std::string>& problems) {
    Reader r(file, problems);
    json root;
    auto table = std::make_shared<Scripts::Core::LevelPriceMatching>();
    if (!r.Open(platform::Files::Join(assetsDir, file), root)) return table;
    const json* pricing = r.Object(root, "Pricing", "Pricing");
    if (!pricing) return table;
    if (pricing->size() > Limits::kMaxPriceEntries) {
        r.Problem("Pricing", TooMany(pricing->size(), "prices", "a table", Limits::kMaxPriceEntries));
        return table;
    }
    const std::string levelRange =
        " is not an integer level from 0 to " + std::to_string(Limits::kMaxPriceLevel);
    for (auto it = pricing->begin(); it != pricing->end(); ++it) {
        const std::string& key = it.key();
        const std::string field = "Pricing[\"" + key + "\"]";
        // Decimal digits only, so that no two keys ("1", "01", "+1", " 1") name one level.
        int32_t level = 0;
        // At most nine digits, so the largest value the loop can build, 999999999, fits in 32 bits
        // and the multiplication cannot overflow.
        bool digits = !key.empty() && key.size() <= 9;
        // Builds the level digit by digit, "120" as 1, 12, 120, and stops at the first character
        // that is no digit.
        for (size_t i = 0; digits && i < key.size(); ++i) {
            digits = key[i] >= '0' && key[i] <= '9';
            if (digits) level = level * 10 + (key[i] - '0');
        }
        if (!digits || level > Limits::kMaxPriceLevel) {
            r.Problem(field, "the key \"" + key + "\"" + levelRange);
            continue;
        }
        // The length test lets "0" itself through, as level 0 is allowed, while "01" is refused.
        if (key.size() > 1 && key[0] == '0') {
            r.Problem(field, "the key \"" + key + "\" must be written without leading zeros");
            continue;
        }
        const json& price = it.value();
        int32_t value = 0;
        if (!Int32Value(price, value)) {
            r.Problem(field, "the price must be a 32-bit integer (found " + Excerpt(price) + ")");
            continue;
        }
        if (value < 0) {
            r.Problem(field, "the price must not be negative (found " + std::to_string(value) + ")");
            continue;
        }
        // No entry overwrites another: Open has refused repeated keys, and the tests above leave
        // one spelling for each level.
        table->Pricing[level] = value;
    }
    return table;
}

// Writes over the defaults in f field by field, so a field that is missing or of the wrong type
// leaves its default in place.
void ReadFeedback(Reader& r, const json& root, DesignerData::FeedbackSettings& f) {
    // The fields lie at the top level of the file, so the key also serves as the path in problems.
    const auto duration = [&](const char* key, float& out) {
        r.UpTo(root, key, key, Limits::kMaxDuration, " s", out);
    };
    duration("keyToCircleMoveTime", f.keyToCircleMoveTime);
    duration("keyOnCircleRotateTime", f.keyOnCircleRotateTime);
    r.EaseField(root, "keyToCircleMoveTimeEase", "keyToCircleMoveTimeEase", f.keyToCircleMoveTimeEase);
    r.EaseField(root, "keyOnCircleRotateTimeEase", "keyOnCircleRotateTimeEase", f.keyOnCircleRotateTimeEase);
    duration("gridKeyMoveTime", f.gridKeyMoveTime);
    r.EaseField(root, "gridKeyMoveEase", "gridKeyMoveEase", f.gridKeyMoveEase);
    duration("indicatorFadeTime", f.indicatorFadeTime);
    // NonNegative stores the number directly, and the upper bound is tested afterwards on the
    // stored value. An opacity of 1.5 is reported and remains in f, so problems must be looked at
    // before the settings are used.
    r.NonNegative(root, "indicatorAlphaMaxValue", "indicatorAlphaMaxValue", f.indicatorAlphaMaxValue);
    if (f.indicatorAlphaMaxValue > 1)
        r.Problem("indicatorAlphaMaxValue", "an opacity must lie between 0 and 1");
}

// Each part of the board is entered only if its object exists. A file without "camera" thus gives
// one problem for the camera instead of one for each of its members.
void ReadBoard(Reader& r, const json& root, DesignerData::BoardLook& b) {
    if (const json* camera = r.Object(root, "camera", "camera")) {
        r.Vec3(*camera, "position", "camera.position", b.cameraPosition);
        r.Float(*camera, "fieldOfView", "camera.fieldOfView", b.cameraFieldOfView);
        // The ends are excluded, so 1 and 179 are refused themselves. Like the opacity, the angle
        // is tested after it has been stored.
        if (b.cameraFieldOfView <= 1 || b.cameraFieldOfView >= 179)
            r.Problem("camera.fieldOfView", "must lie between 1 and 179 degrees");
        r.Colour(*camera, "background", "camera.background", b.background);
    }
    if (const json* light = r.Object(root, "light", "light"))
        r.Vec3(*light, "rotation", "light.rotation", b.lightRotation);
    if (const json* grid = r.Object(root, "grid", "grid")) {
        r.Vec3(*grid, "position", "grid.position", b.gridPosition);
        r.Colour(*grid, "slotColour", "grid.slotColour", b.slotColour);
    }
    if (const json* pipe = r.Object(root, "pipe", "pipe")) {
        r.Vec3(*pipe, "position", "pipe.position", b.pipePosition);
        r.Colour(*pipe, "colour", "pipe.colour", b.pipeColour);
    }
    if (const json* platformLook = r.Object(root, "platform", "platform")) {
        r.Vec3(*platformLook, "size", "platform.size", b.platformSize);
        r.Colour(*platformLook, "colour", "platform.colour", b.platformColour);
    }
    if (const json* key = r.Object(root, "key", "key")) {
        r.Vec3(*key, "boxSize", "key.boxSize", b.keyBoxSize);
        r.UpTo(*key, "labelSize", "key.labelSize", Limits::kMaxLength, "", b.keyLabelSize);
        r.Colour(*key, "labelColour", "key.labelColour", b.keyLabelColour);
    }
    // Optional, and so is each of its members: data written before them keeps the defaults.
    if (!root.contains("rings")) return;
    // The function leaves early from here on, so a part that must be read in every file has to
    // stand above this point.
    const json* rings = r.Object(root, "rings", "rings");
    if (!rings) return;
    if (rings->contains("minimumTubePixels"))
        r.UpTo(*rings, "minimumTubePixels", "rings.minimumTubePixels", Limits::kMaxTubePixels, " pixels",
               b.ringMinimumTubePixels);
    if (!rings->contains("colourSafe")) return;
    const json* palette =
        BoundedArray(r, *rings, "colourSafe", "rings.colourSafe", "colours", "a palette", Limits::kMaxRings);
    if (!palette) return;
    if (palette->empty()) {
        r.Problem("rings.colourSafe", "must hold at least one colour");
        return;
    }
    // Gathered apart and moved into b only after the last entry has passed. If the second of three
    // colours is bad, rings.colourSafe[1] is reported and b keeps its default palette whole
    // instead of a mixture.
    std::vector<platform::Color> colours;
    for (size_t i = 0; i < palette->size(); ++i) {
        const json& entry = (*palette)[i];
        const std::string path = "rings." + Index("colourSafe", i);
        platform::Color colour;
        if (!entry.is_string()) {
            r.Problem(path, "must be a string");
            return;
        }
        const std::string text = entry.get<std::string>();
        if (!platform::Color::FromHex(text.c_str(), colour)) {
            r.Problem(path, "\"" + text + "\" is not a colour of the form #RRGGBB or #RRGGBBAA");
            return;
        }
        colours.push_back(colour);
    }
    b.colourSafeRings = std::move(colours);
}

} // namespace

// The returned pointer refers to a string literal, so callers may keep it and must not free it.
const char* DesignerData::EaseName(platform::Ease ease) {
    for (const EaseEntry& e : kEases)
        if (e.ease == ease) return e.name;
    return "Unset";
}

// Leaves out untouched when the name is unknown.
bool DesignerData::EaseFromName(const std::string& name, platform::Ease& out) {
    for (const EaseEntry& e : kEases)
        if (name == e.name) {
            out = e.ease;
            return true;
        }
    return false;
}

// Divides the circle into equal sectors and puts a place in the middle of each, turned about Y and
// numbered from 1. A count outside the bounds gives an empty list, which also keeps a zero from
// reaching the division.
std::vector<DesignerData::Place> DesignerData::PlacesOf(int placeCount) {
    std::vector<Place> places;
    if (placeCount < Limits::kMinPlaces || placeCount > Limits::kMaxPlaces) return places;
    places.reserve(static_cast<size_t>(placeCount));
    for (int k = 0; k < placeCount; ++k) {
        // The added half step moves a place from the edge of its sector to the middle: 6 places
        // stand at 30, 90, 150, 210, 270 and 330 degrees.
        const double degrees = 360.0 / placeCount * (k + 0.5);
        // Rounded to four decimals, so the first of 7 places is 25.7143 and not 25.714285...
        places.push_back({k + 1, glm::vec3(0, static_cast<float>(std::round(degrees * 1e4) / 1e4), 0)});
    }
    return places;
}

// Tests the rules that tie fields and rings together and reports each breach; it changes nothing
// in the layout and does not stop at the first problem. The Reader here reads no file and serves
// only to put the layout's file name before each problem.
void DesignerData::CheckLayout(const LevelLayout& layout, std::vector<std::string>& problems) {
    Reader r(layout.file, problems);
    const size_t rings = layout.rings.size();
    if (rings < Limits::kMinRings)
        r.Problem("rings", std::to_string(rings) + " rings; a layout needs at least " +
                               std::to_string(Limits::kMinRings) + " (the level start may drop the first)");
    if (rings > Limits::kMaxRings) r.Problem("rings", TooMany(rings, "rings", "a layout", Limits::kMaxRings));
    const std::string keyLevels = " (key levels run from 1 to " + std::to_string(Limits::kMaxKeyLevel) + ")";

    std::set<std::string> names;
    for (size_t i = 0; i < rings; ++i) {
        const Ring& ring = layout.rings[i];
        const std::string label = RingLabel(layout, i);
        // insert fails for a name seen before. Rings without a name are left out of the test, so
        // several of them may exist.
        if (!ring.name.empty() && !names.insert(ring.name).second)
            r.Problem(label + ".name", "another ring has the name \"" + ring.name + "\"");
        // Both ends of the band go through the same test, with the field name carried along for
        // the problem.
        for (const auto& [field, level] :
             {std::pair{".minLevel", ring.minLevel}, {".maxLevel", ring.maxLevel}})
            if (level < 1 || level > Limits::kMaxKeyLevel)
                r.Problem(label + field, std::to_string(level) + "; must lie between 1 and " +
                                             std::to_string(Limits::kMaxKeyLevel) + keyLevels);
        if (ring.maxLevel < ring.minLevel)
            r.Problem(label, "the band " + std::to_string(ring.minLevel) + "-" +
                                 std::to_string(ring.maxLevel) + " is empty: maxLevel is below minLevel");
        if (i > 0) {
            // The bands have to join without overlap or gap. After a band 1-5, a minLevel of 5
            // overlaps and is reported as not ascending, 6 is right, and 7 leaves level 6 without
            // a ring. The sum maxLevel + 1 is reached only when minLevel is larger than maxLevel,
            // so it cannot overflow.
            const Ring& before = layout.rings[i - 1];
            if (ring.minLevel <= before.maxLevel)
                r.Problem(label + ".minLevel", "bands must ascend: " + std::to_string(ring.minLevel) +
                                                   " is not above the previous ring's maxLevel " +
                                                   std::to_string(before.maxLevel));
            else if (ring.minLevel != before.maxLevel + 1)
                r.Problem(label + ".minLevel", "bands must be contiguous: levels " +
                                                   std::to_string(before.maxLevel + 1) + " to " +
                                                   std::to_string(ring.minLevel - 1) + " belong to no ring");
        }
        // The order of this chain matters: the count is cast to size_t only after values below the
        // minimum are sorted out, and the places are compared only when their number equals a
        // count within bounds.
        if (ring.placeCount < Limits::kMinPlaces)
            r.Problem(label + ".placeCount", std::to_string(ring.placeCount) + "; a ring needs at least " +
                                                 std::to_string(Limits::kMinPlaces) +
                                                 " places for three keys to merge");
        else if (ring.placeCount > Limits::kMaxPlaces)
            r.Problem(label + ".placeCount", TooMany(static_cast<size_t>(ring.placeCount), "places", "a ring",
                                                     static_cast<size_t>(Limits::kMaxPlaces)));
        else if (ring.places.size() != static_cast<size_t>(ring.placeCount)) {
            r.Problem(label + ".places", std::to_string(ring.places.size()) + " places for a placeCount of " +
                                             std::to_string(ring.placeCount));
        } else {
            // The places follow the ring's circular layout (PlacesOf); typed ones may be off by a
            // hundredth of a degree.
            const std::vector<Place> expected = PlacesOf(ring.placeCount);
            // PlacesOf has returned exactly placeCount entries, and ring.places has the same
            // number, so one index serves both lists.
            for (size_t p = 0; p < ring.places.size(); ++p) {
                const Place& place = ring.places[p];
                const std::string path = label + "." + Index("places", p);
                if (place.idx != expected[p].idx)
                    r.Problem(path + ".idx",
                              std::to_string(place.idx) + ", expected " + std::to_string(expected[p].idx));
                // Measures the difference over all three angles together. For the first of 7
                // places, at 25.7143, a typed 25.71 is 0.0043 off and passes, while 25.7 is 0.0143
                // off and is reported. Angles are compared as numbers, so a full turn more does
                // not count as equal.
                if (glm::length(place.rotation - expected[p].rotation) > 0.01f)
                    r.Problem(path + ".rotation", Format(place.rotation) + ", expected " +
                                                      Format(expected[p].rotation) + " as laid out for " +
                                                      std::to_string(ring.placeCount) + " places");
            }
        }
        // The rings with indicators of their own come first: group k is drawn at position k.
        if (ring.indicators && i > 0 && !layout.rings[i - 1].indicators)
            r.Problem(label + ".indicators", "the rings with indicators of their own must come first, and " +
                                                 RingLabel(layout, i - 1) + " has none");
        else if (!ring.indicators && i < Limits::kMinIndicatorGroups)
            r.Problem(label + ".indicators",
                      "missing: each of the first three rings needs indicators of its own");
    }
    // The colour rule's order names every ring once.
    std::vector<bool> listed(rings, false);
    // Out of range is tested first, since k is used as an index in the other two cases.
    for (const size_t k : layout.colourOrder) {
        if (k >= rings)
            r.Problem("colourOrder", "ring index " + std::to_string(k) + " in a layout of " +
                                         std::to_string(rings) + " rings");
        else if (listed[k])
            r.Problem("colourOrder", RingLabel(layout, k) + " comes twice");
        else
            listed[k] = true;
    }
    // Together with the loop above this makes the order a permutation: no index too large, none
    // twice and none left out.
    for (size_t k = 0; k < rings; ++k)
        if (!listed[k])
            r.Problem("colourOrder", RingLabel(layout, k) + " is missing; the order names every ring once");
}

// Levels up to the layout count map one to one, and later ones cycle through the layouts from
// cycleFrom to the last. With 5 layouts and cycleFrom 3, level 5 gives index 4, levels 6, 7 and 8
// give 2, 3 and 4, and level 9 gives 2 again. Without layouts the result is 0, which is then no
// valid index.
size_t DesignerData::LayoutIndexOfLevel(int32_t level, size_t layoutCount, int32_t cycleFrom) {
    if (layoutCount == 0) return 0;
    // In 64 bits: a level near INT32_MAX and the count never overflow.
    const auto count = static_cast<int64_t>(layoutCount);
    // Levels of 0 or below are treated as level 1.
    const int64_t number = std::max<int64_t>(level, 1);
    if (number <= count) return static_cast<size_t>(number - 1);
    // Clamped into the list, so the cycle has at least one layout and the remainder below never
    // divides by zero. A cycleFrom equal to the count repeats the last layout.
    const int64_t from = std::clamp<int64_t>(cycleFrom, 1, count);
    const int64_t cycle = count - from + 1;
    return static_cast<size_t>(from - 1 + (number - count - 1) % cycle);
}

// Needs at least one loaded layout, since the index is used without a test. The reference points
// into levels and lasts only as long as that vector is unchanged.
const DesignerData::LevelLayout& DesignerData::LayoutOfLevel(int32_t level) const {
    return levels[LayoutIndexOfLevel(level, levels.size(), levelCycleFrom)];
}

DesignerData DesignerData::LoadGameData() {
    return Load(platform::Resources::AssetsPath());
}

// Loads in a fixed order: the game manager file, the layouts and price tables it names, then
// feedback and board. The last two have fixed names and are read even if the first file fails, so
// their problems appear in the same run.
DesignerData DesignerData::Load(const std::string& assetsDir) {
    DesignerData data;
    std::vector<std::string>& problems = data.problems;
    // Collects the file names in the order of their first mention, each once. Empty names, left by
    // price fields that could not be read, are passed over.
    const auto named = [&data](const std::string& file) {
        if (!file.empty() && std::find(data.files.begin(), data.files.end(), file) == data.files.end())
            data.files.push_back(file);
    };
    named(kGameManagerFile);
    Reader game(kGameManagerFile, problems);
    json root;
    std::vector<std::string> levelFiles;
    size_t layoutCount = 0; // entries of "levels", when it is a list within its bound
    std::string prices[4];
    const char* priceFields[4] = {"prizePerItemLevel", "rowLevelPrices", "columnLevelPrices",
                                  "minItemLevelPricing"};
    if (game.Open(platform::Files::Join(assetsDir, kGameManagerFile), root)) {
        GameSettings& g = data.game;
        using Scripts::Core::kMaxGridColumns;
        using Scripts::Core::kMaxGridRows;
        using Scripts::Managers::PrestigePanel;
        const std::string keyLevels =
            " (key levels run from 1 to " + std::to_string(Limits::kMaxKeyLevel) + ")";
        game.IntIn(root, "spawnedItemMaxValueDiff", "spawnedItemMaxValueDiff", 0, Limits::kMaxSpawnGap, "",
                   g.spawnedItemMaxValueDiff);
        // The two results are kept for the comparison of the ends further down. It is made only if
        // both were read; otherwise a designer's value would be measured against a default.
        const bool bandMin = game.IntIn(root, "defaultMinItemLevel", "defaultMinItemLevel", 1,
                                        Limits::kMaxKeyLevel, keyLevels, g.defaultMinItemLevel);
        const bool bandMax = game.IntIn(root, "defaultMaxItemLevel", "defaultMaxItemLevel", 1,
                                        Limits::kMaxKeyLevel, keyLevels, g.defaultMaxItemLevel);
        game.IntIn(root, "defaultRowCount", "defaultRowCount", 1, Limits::kMaxDefaultRows,
                   " (a column needs at least one slot; with the " +
                       std::to_string(PrestigePanel::kMaxRowLevel - 1) + " rows the upgrades add, at most " +
                       std::to_string(kMaxGridRows) + ")",
                   g.defaultRowCount);
        game.IntIn(root, "defaultColumnCount", "defaultColumnCount", 1, Limits::kMaxDefaultColumns,
                   " (the grid needs at least one column; with the " +
                       std::to_string(PrestigePanel::kMaxColumnLevel - 1) +
                       " columns the upgrades add, at most " + std::to_string(kMaxGridColumns) + ")",
                   g.defaultColumnCount);
        game.UpTo(root, "columnOffset", "columnOffset", Limits::kMaxLength, "", g.columnOffset);
        game.UpTo(root, "rowOffset", "rowOffset", Limits::kMaxLength, "", g.rowOffset);
        game.Bool(root, "keyboardSpawner", "keyboardSpawner", g.keyboardSpawner);
        if (bandMin && bandMax && g.defaultMaxItemLevel < g.defaultMinItemLevel)
            game.Problem("defaultMaxItemLevel", "the spawn band is empty: below defaultMinItemLevel");
        if (const json* levels = BoundedArray(game, root, "levels", "levels", "level layouts", "the game",
                                              Limits::kMaxLevelFiles)) {
            // An entry that is no string is reported and left out of levelFiles, and the others
            // are still loaded.
            for (size_t i = 0; i < levels->size(); ++i) {
                if ((*levels)[i].is_string())
                    levelFiles.push_back((*levels)[i].get<std::string>());
                else
                    game.Problem(Index("levels", i), "must be the file name of a level layout");
            }
            if (levels->empty()) game.Problem("levels", "names no level layout");
            // Counts the entries as written, including those just refused, so that the bound of
            // levelCycleFrom matches the list the designer sees.
            layoutCount = levels->size();
        }
        // Optional: data without it cycles through every layout. Without a readable "levels" only
        // its type can be checked.
        if (root.contains("levelCycleFrom")) {
            if (layoutCount == 0)
                game.Int(root, "levelCycleFrom", "levelCycleFrom", data.levelCycleFrom);
            else
                game.IntIn(root, "levelCycleFrom", "levelCycleFrom", 1, static_cast<int32_t>(layoutCount),
                           " (the layout of \"levels\", counted from 1, from which the levels after the last "
                           "layout cycle)",
                           data.levelCycleFrom);
        }
        // A name that cannot be read stays empty, which later gives an empty table instead of an
        // attempt to open a file.
        for (int k = 0; k < 4; ++k)
            game.String(root, priceFields[k], priceFields[k], prices[k]);
    }
    // Names are collected before the files are opened, so the list also holds those that turn out
    // to be absent or unreadable.
    for (const std::string& file : levelFiles)
        named(file);
    for (const std::string& file : prices)
        named(file);
    named(kFeedbackFile);
    named(kBoardFile);

    // Goes by levelFiles and not by data.files: a layout named twice in "levels" is loaded twice,
    // because positions in the list stand for levels.
    for (const std::string& file : levelFiles) {
        Reader r(file, problems);
        json layoutRoot;
        // A file that does not open adds no layout, so positions in data.levels agree with the
        // list in the game file only when no file was skipped.
        if (!r.Open(platform::Files::Join(assetsDir, file), layoutRoot)) continue;
        // The list already holds the problems of earlier files, so only its growth tells whether
        // this layout was read without one.
        const size_t before = problems.size();
        LevelLayout layout = ReadLayout(r, layoutRoot);
        // A layout with unreadable fields is not checked further: its values are not the designer's.
        if (problems.size() == before) CheckLayout(layout, problems);
        // Kept even with problems, so that the positions of the later layouts do not move.
        data.levels.push_back(std::move(layout));
    }

    // In the same order as priceFields, since one index k joins a field name, a file name and the
    // table it fills. A change to one array needs the same change in the other.
    std::shared_ptr<Scripts::Core::LevelPriceMatching>* tables[4] = {
        &data.prizePerItemLevel, &data.rowLevelPrices, &data.columnLevelPrices, &data.minItemLevelPricing};
    // Fills each of the four pointers, if only with an empty table, so code that uses the result
    // need not test them for null.
    for (int k = 0; k < 4; ++k)
        *tables[k] = prices[k].empty() ? std::make_shared<Scripts::Core::LevelPriceMatching>()
                                       : ReadPrices(assetsDir, prices[k], problems);

    Reader feedback(kFeedbackFile, problems);
    // root is reused, as Open replaces its content. It is read only after Open has succeeded;
    // otherwise data.feedback keeps its defaults.
    if (feedback.Open(platform::Files::Join(assetsDir, kFeedbackFile), root))
        ReadFeedback(feedback, root, data.feedback);
    Reader board(kBoardFile, problems);
    if (board.Open(platform::Files::Join(assetsDir, kBoardFile), root)) ReadBoard(board, root, data.board);
    return data;
}

} // namespace Project::Scenes
