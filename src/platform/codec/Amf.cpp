/*
 * Converts values to AMF3 and back, and messages to packets, whose frame is AMF0. The writer
 * appends to one buffer and gives everything in place, never as a reference. The reader takes
 * bytes off the front of a view and keeps tables of strings, traits and objects for references to
 * index, which `body` empties before each body. What it reads and copies is charged to one running
 * cost, and each level of nesting is counted, so that short input cannot unfold without bound.
 */
#include "platform/codec/Amf.h"

#include "platform/core/Errors.h"
#include "platform/core/Numbers.h"
#include "platform/core/Overloaded.h"
#include "platform/core/Text.h"
#include "platform/core/Xml.h"

#include <bit>
#include <cmath>
#include <fmt/core.h>
#include <optional>

namespace zorbel::platform {
namespace {

// The values are the marker bytes of the format, from 0 to 12, so the order must not change.
enum class Amf3 : std::uint8_t {
    Undefined,
    Null,
    False,
    True,
    Integer,
    Double,
    String,
    XmlDocument,
    Date,
    Array,
    Object,
    Xml,
    ByteArray
};

// These are marker bytes as well. The numbers left out, 4, 13 and 14, are refused by the reader
// like any unknown marker.
enum class Amf0 : std::uint8_t {
    Number,
    Boolean,
    String,
    Object,
    Null = 0x05,
    Undefined,
    Reference,
    NamedArray,
    ObjectEnd,
    StrictArray,
    Date,
    LongString,
    XmlDocument = 0x0F,
    TypedObject,
    SwitchToAmf3
};

constexpr std::uint32_t PACKET_VERSION = 3;
/// AMF3's integers have 29 bits, with the sign.
constexpr std::int32_t INTEGER_LIMIT = 1 << 28;
// Cuts a negative number to 29 bits: -1 becomes 0x1FFFFFFF, which the reader extends to -1 again.
constexpr std::uint32_t INTEGER_MASK = (1U << 29U) - 1;
/// Given in place, with traits given in place, dynamic, and without sealed members.
constexpr std::uint32_t PLAIN_OBJECT = 0b1011;
// In milliseconds, 100 million days to either side of the epoch.
constexpr double DATE_LIMIT = 8.64e15;

// Reading recurses for each level, so this also bounds the use of the stack.
constexpr int MAX_DEPTH = 64;
/// References let a few bytes stand for a great deal, so what is built is counted, roughly in bytes.
constexpr std::size_t MAX_COST = std::size_t{64} << 20U;

[[noreturn]] void refuse(std::string_view reason) {
    throw Error(fmt::format("The AMF data cannot be read: {}", reason));
}

class Writer {
public:
    // Writes the lowest `size` bytes, the highest of them first: 300 in two bytes is 01 2C.
    void number(std::uint64_t value, unsigned size) {
        while (size-- > 0) {
            output.push_back(static_cast<std::uint8_t>(value >> (8 * size)));
        }
    }

    template <class Marker>
    void mark(Marker marker) {
        output.push_back(static_cast<std::uint8_t>(marker));
    }

    void raw(ByteView bytes) { output.insert(output.end(), bytes.begin(), bytes.end()); }

    // The length has two bytes in front of the text, which allows 65535 bytes at most.
    void shortText(std::string_view text) {
        if (text.size() > UINT16_MAX) {
            throw ArgumentError("The name is too long for AMF");
        }
        number(text.size(), 2);
        raw(asBytes(text));
    }

    /// A packet is AMF0, which switches to AMF3 for each argument of a call.
    void body(const Value& value) {
        const auto* const arguments = value.getIf<Array>();
        if (arguments) {
            mark(Amf0::StrictArray);
            number(arguments->size(), 4);
        }
        // An array becomes a strict array whose elements each switch to AMF3 on their own. Any
        // other value is treated as a single part, without the array around it.
        for (const auto& part : arguments ? std::span(*arguments) : std::span(&value, 1)) {
            mark(Amf0::SwitchToAmf3);
            write(part);
        }
    }

    void write(const Value& value) {
        std::visit(Overloaded{[&](std::nullptr_t) { mark(Amf3::Null); },
                              [&](bool flag) { mark(flag ? Amf3::True : Amf3::False); },
                              [&](double real) { writeNumber(real); },
                              [&](const std::string& text) { writeBlock(Amf3::String, asBytes(text)); },
                              [&](const Date& date) { writeDate(date); },
                              [&](const Bytes& bytes) { writeBlock(Amf3::ByteArray, bytes); },
                              [&](const Array& array) { writeArray(array); },
                              [&](const Dictionary& members) { writeObject(members); },
                              [&](const Ref<Object>&) { writeXml(value.unbox<Xml>()); }},
                   value.variant());
    }

    Bytes output;

private:
    // Writes seven bits a byte, highest first, with the top bit set on all but the last: 300
    // becomes 82 2C. From 1 << 21 on there are always four bytes, even if the first ones carry
    // only zeros, because the reader takes eight bits from a fourth byte. The value must fit into
    // 29 bits.
    void integer(std::uint32_t value) {
        const bool isLong = value >= 1U << 21U; // then the last byte has eight bits, not seven
        const auto high = value >> (isLong ? 8U : 7U);
        for (const auto shift : {14U, 7U, 0U}) {
            if (isLong || (high >> shift) != 0) {
                number((high >> shift) | 0x80U, 1);
            }
        }
        number(value & (isLong ? 0xFFU : 0x7FU), 1);
    }

    // The lowest bit says that the content follows in place, so a length of 5 is written as 11.
    // Sizes below 1 << 28 still fit into 29 bits after the doubling.
    void length(std::size_t size) {
        if (size >= INTEGER_LIMIT) {
            throw ArgumentError("The value is too large for AMF");
        }
        integer(static_cast<std::uint32_t>(size) * 2 + 1);
    }

    void writeNumber(double real) {
        const auto whole = toInt(real);
        // NaN and fractions fail the comparison, and whole numbers outside the 29 bits fail the
        // range, so all of these are written as doubles.
        if (whole == real && whole >= -INTEGER_LIMIT && whole < INTEGER_LIMIT) {
            mark(Amf3::Integer);
            integer(static_cast<std::uint32_t>(whole) & INTEGER_MASK);
        } else {
            mark(Amf3::Double);
            number(std::bit_cast<std::uint64_t>(real), 8);
        }
    }

    void writeBlock(Amf3 marker, ByteView bytes) {
        mark(marker);
        length(bytes.size());
        raw(bytes);
    }

    // A missing XML object still has to take up one value, or what follows would be read in its
    // place.
    void writeXml(const Xml* xml) { xml ? writeBlock(Amf3::Xml, asBytes(xml->toXmlString())) : mark(Amf3::Null); }

    void writeDate(const Date& date) {
        // An empty block is just the marker and the in-place bit, which is all a date has in front
        // of its time.
        writeBlock(Amf3::Date, {});
        number(std::bit_cast<std::uint64_t>(date.time()), 8);
    }

    void writeArray(const Array& array) {
        mark(Amf3::Array);
        length(array.size());
        // The empty name ends the named members, which come before the elements; there are none
        // here.
        length(0);
        for (const auto& element : array) {
            write(element);
        }
    }

    void writeObject(const Dictionary& members) {
        mark(Amf3::Object);
        integer(PLAIN_OBJECT);
        // The class name is empty. It belongs to the traits, so it comes before the first member.
        length(0);
        for (const auto& [name, member] : members) {
            // An empty name ends the members, so one in the middle would cut the object short for
            // the reader.
            if (name.empty()) {
                throw ArgumentError("AMF has no members without a name");
            }
            length(name.size());
            raw(asBytes(name));
            write(member);
        }
        length(0);
    }
};

class Reader {
public:
    // The input is only viewed, so it must outlive the reader.
    explicit Reader(ByteView input) : _input(input) {}

    // Reads the highest byte first. More than eight bytes would push the first ones out of the
    // value.
    std::uint64_t number(std::size_t size) {
        std::uint64_t value = 0;
        for (const auto byte : take(size)) {
            value = (value << 8U) | byte;
        }
        return value;
    }

    std::string shortText() { return text(number(2)); }

    /// The length in front of it may be "unknown", so it is of no use. References never cross bodies.
    Value body() {
        take(4);
        // The cost is not reset with the tables, so its limit holds for all bodies of a packet
        // together.
        _strings.clear();
        _traits.clear();
        _amf0Objects.clear();
        _amf3Objects.clear();
        return amf0(0);
    }

    Value amf3(int depth) {
        enter(depth);
        switch (const auto marker = static_cast<Amf3>(number(1))) {
        case Amf3::Undefined:
        case Amf3::Null: return {};
        case Amf3::False:
        case Amf3::True: return marker == Amf3::True;
        // Shifting left by 3 brings the sign from bit 28 to bit 31, and the signed shift back
        // spreads it: 0x1FFFFFFF becomes -1.
        case Amf3::Integer: return static_cast<std::int32_t>(integer() << 3U) >> 3U;
        case Amf3::Double: return real();
        case Amf3::String: return string();
        default:
            // The lowest bit tells content from a reference: 7 is content with a header of 3, and
            // 6 is a reference to object 3.
            const auto header = integer();
            return isInPlace(header) ? remember(_amf3Objects, [&] { return complex(marker, header >> 1U, depth + 1); })
                                     : recall(_amf3Objects, header >> 1U);
        }
    }

private:
    // An entry in a table of objects that references can point to.
    struct Known {
        /// None while it is still being read.
        std::optional<Value> value;
        // What it took to read the value, charged anew for each reference, since each one gives a
        // copy.
        std::size_t cost = 0;
    };

    // The shape of an object: the names of its sealed members, whose values come first and in this
    // order, and whether named members follow them.
    struct Traits {
        bool isDynamic = false;
        std::vector<std::string> sealed;
    };

    static bool isInPlace(std::uint32_t header) { return (header & 1U) != 0; }

    template <class T>
    static const T& lookUp(const std::vector<T>& table, std::size_t index) {
        if (index >= table.size()) {
            refuse("A reference leads nowhere");
        }
        return table[index];
    }

    static Date dateAt(double time) {
        // Put as a negation so that NaN, for which each comparison is false, is refused too.
        if (!(std::abs(time) <= DATE_LIMIT)) {
            refuse("A date is out of range");
        }
        return Date(Instant(Milliseconds(static_cast<std::int64_t>(time))));
    }

    void charge(std::size_t cost) {
        _cost += cost;
        if (_cost > MAX_COST) {
            refuse("It is too large");
        }
    }

    // Each value pays for its own size here, so markers of a single byte, such as nulls, count for
    // what they become in memory.
    void enter(int depth) {
        if (depth > MAX_DEPTH) {
            refuse("It is nested too deep");
        }
        charge(sizeof(Value));
    }

    ByteView take(std::size_t size) {
        if (size > _input.size()) {
            refuse("It ends too soon");
        }
        charge(size);
        // The whole view is swapped for its rest, and the front of the old one is returned, still
        // pointing into the input.
        return std::exchange(_input, _input.subspan(size)).first(size);
    }

    double real() { return std::bit_cast<double>(number(8)); }
    std::string text(std::size_t size) { return makeValidUtf8(asText(take(size))); }

    // Up to three bytes give seven bits each and end at the first without its top bit. A fourth
    // gives all eight, which makes 21 + 8 = 29 bits.
    std::uint32_t integer() {
        std::uint32_t value = 0;
        for (int count = 0; count < 3; ++count) {
            const auto byte = take(1).front();
            value = (value << 7U) | (byte & 0x7FU);
            if (byte < 0x80U) {
                return value;
            }
        }
        return (value << 8U) | take(1).front();
    }

    std::string string() {
        const auto header = integer();
        auto content = isInPlace(header) ? text(header >> 1U) : lookUp(_strings, header >> 1U);
        // A reference is charged like new text, because it returns a full copy of the string.
        charge(sizeof(Value) + content.size());
        // Empty strings get no place in the table; counting them would shift the index of each
        // later reference.
        if (isInPlace(header) && !content.empty()) {
            _strings.push_back(content);
        }
        return content;
    }

    // The place in the table is taken before the content is read, so an outer object comes before
    // those inside it, as the indexes of references expect. The cost leaves out the copies kept
    // for inner objects: if an inner one costs 100 and the outer adds 50, the outer costs 150, not
    // 250 with the inner copy.
    Value remember(std::vector<Known>& table, const std::function<Value()>& read) {
        const auto index = table.size();
        const auto costBefore = _cost - _costOfTables;
        table.emplace_back();
        auto value = read();
        const auto cost = _cost - _costOfTables - costBefore;
        charge(cost);
        _costOfTables += cost;
        // The entry is looked up again by its index, because reading inner objects can grow the
        // table and move its entries.
        table[index] = {value, cost};
        return value;
    }

    Value recall(const std::vector<Known>& table, std::size_t index) {
        const auto& known = lookUp(table, index);
        // Values are copies and not shared, so an object cannot hold itself; a reference to one
        // that is still being read has nothing to copy.
        if (!known.value) {
            refuse("An object contains itself");
        }
        // Charged before `depthOf`, so that the walk through the value is paid for first.
        charge(known.cost);
        if (depthOf(*known.value) > MAX_DEPTH) {
            refuse("It is nested too deep");
        }
        return *known.value;
    }

    /// A chain of references can nest deeper than the bytes do.
    static int depthOf(const Value& value) {
        // A plain value or an empty container has depth 1, and an array inside an array makes 2.
        int deepest = 0;
        for (const auto& element : value.elements()) {
            deepest = std::max(deepest, depthOf(element));
        }
        if (const auto* const members = value.getIf<Dictionary>()) {
            for (const auto& member : *members) {
                deepest = std::max(deepest, depthOf(member.second));
            }
        }
        return deepest + 1;
    }

    // A name that comes twice keeps its last value.
    void set(Dictionary& members, std::string_view name, Value value) {
        charge(members.size() + name.size()); // finding a name takes time in step with the size
        members[name] = std::move(value);
    }

    // The header has lost its lowest bit by now. For XML and byte arrays it is a length in bytes,
    // for arrays the number of elements, for objects the traits; for dates it is not used.
    Value complex(Amf3 marker, std::uint32_t header, int depth) {
        switch (marker) {
        case Amf3::XmlDocument:
        case Amf3::Xml: return Value::box(Xml::parse(text(header)));
        case Amf3::Date: return dateAt(real());
        case Amf3::ByteArray: return toBytes(asText(take(header)));
        case Amf3::Array: return array(header, depth);
        case Amf3::Object: return object(header, depth);
        default: refuse(fmt::format("The AMF3 type {} is not supported", static_cast<int>(marker)));
        }
    }

    void addNamedMembers(Dictionary& members, int depth) {
        for (auto name = string(); !name.empty(); name = string()) {
            set(members, name, amf3(depth));
        }
    }

    // Named members come first and decide the result. Without any, it is an `Array`; otherwise it
    // is a `Dictionary` in which the elements are named by their index, so a member "a" and two
    // elements give "a", "0" and "1".
    Value array(std::uint32_t count, int depth) {
        Dictionary named;
        addNamedMembers(named, depth);
        Array elements;
        // Each element takes at least one byte, so a count beyond the input is refused when the
        // bytes run out.
        for (std::uint32_t index = 0; index < count; ++index) {
            if (named.empty()) {
                elements.push_back(amf3(depth));
            } else {
                set(named, std::to_string(index), amf3(depth));
            }
        }
        return named.empty() ? Value(std::move(elements)) : Value(std::move(named));
    }

    // From the lowest bit up, the header holds: given in place, a format of its own, dynamic, and
    // then the number of sealed names. The writer's plain object arrives here as 0b101: in place,
    // dynamic, no sealed names.
    Traits traits(std::uint32_t header) {
        if (!isInPlace(header)) {
            return lookUp(_traits, header >> 1U);
        }
        // The class name is not kept, but it has to be read to get past it, and it may take a
        // place in the table of strings.
        if (const auto className = string(); (header & 0b10U) != 0) {
            refuse(fmt::format("The class {} has a format of its own", className));
        }
        Traits read{.isDynamic = (header & 0b100U) != 0};
        while (read.sealed.size() < (header >> 3U)) {
            read.sealed.push_back(string());
        }
        return _traits.emplace_back(std::move(read));
    }

    Value object(std::uint32_t header, int depth) {
        // This is a copy, since objects among the members can add traits and so move the table.
        const auto kind = traits(header);
        Dictionary members;
        for (const auto& name : kind.sealed) {
            set(members, name, amf3(depth));
        }
        if (kind.isDynamic) {
            addNamedMembers(members, depth);
        }
        return members;
    }

    // Objects and arrays go into a table of their own, apart from the AMF3 ones, as the two kinds
    // of references count separately. A switch to AMF3 keeps the depth, so both formats share one
    // limit of nesting.
    Value amf0(int depth) {
        enter(depth);
        switch (const auto marker = static_cast<Amf0>(number(1))) {
        case Amf0::Number: return real();
        case Amf0::Boolean: return number(1) != 0;
        case Amf0::String: return shortText();
        case Amf0::LongString: return text(number(4));
        case Amf0::XmlDocument: return Value::box(Xml::parse(text(number(4))));
        case Amf0::Null:
        case Amf0::Undefined: return {};
        case Amf0::Date: {
            const auto date = dateAt(real());
            take(2); // a time zone, which the format says to ignore
            return date;
        }
        case Amf0::Reference: return recall(_amf0Objects, number(2));
        case Amf0::StrictArray: return remember(_amf0Objects, [&] { return amf0Array(depth + 1); });
        case Amf0::Object:
        case Amf0::NamedArray:
        case Amf0::TypedObject: return remember(_amf0Objects, [&] { return amf0Object(marker, depth + 1); });
        case Amf0::SwitchToAmf3: return amf3(depth);
        default: refuse(fmt::format("The AMF0 type {} is not supported", static_cast<int>(marker)));
        }
    }

    Value amf0Array(int depth) {
        Array elements;
        // Nothing is reserved for the count, which may claim far more elements than there are
        // bytes.
        for (auto left = number(4); left > 0; --left) {
            elements.push_back(amf0(depth));
        }
        return elements;
    }

    Value amf0Object(Amf0 marker, int depth) {
        // Skips what stands before the members: the count of a named array, or the class name of a
        // typed object with its two-byte length. The count is not needed, as an empty name ends
        // the members.
        take(marker == Amf0::NamedArray ? 4 : marker == Amf0::TypedObject ? number(2) : 0);
        Dictionary members;
        for (auto name = shortText(); !name.empty(); name = shortText()) {
            set(members, name, amf0(depth));
        }
        // The empty name alone does not close an object; the end marker must follow it.
        if (static_cast<Amf0>(number(1)) != Amf0::ObjectEnd) {
            refuse("An object has no end");
        }
        return members;
    }

    // What is still to be read; only `take` shortens it.
    ByteView _input;
    std::size_t _cost = 0;
    /// The share of the cost that went into the copies kept for references.
    std::size_t _costOfTables = 0;
    // In the order they were read, which is what the indexes of references count.
    std::vector<std::string> _strings;
    std::vector<Traits> _traits;
    std::vector<Known> _amf0Objects;
    std::vector<Known> _amf3Objects;
};

} // namespace

// Throws an `ArgumentError` for a block or array too large for its length, and for a member
// without a name.
Bytes encodeAmf3(const Value& value) {
    Writer writer;
    writer.write(value);
    return std::move(writer.output);
}

// Reads one value; bytes after it are ignored.
Value decodeAmf3(ByteView bytes) {
    return Reader(bytes).amf3(0);
}

Bytes encodeAmfPacket(const AmfMessage& message) {
    // The body is written apart, because its length goes in front of it.
    Writer body;
    body.body(message.body);

    Writer packet;
    packet.number(PACKET_VERSION, 2);
    packet.number(0, 2); // headers
    packet.number(1, 2); // messages
    packet.shortText(message.target);
    packet.shortText(message.response);
    packet.number(body.output.size(), 4);
    packet.raw(body.output);
    return std::move(packet.output);
}

std::vector<AmfMessage> decodeAmfPacket(ByteView bytes) {
    Reader reader(bytes);
    // Lower versions are accepted as well, since each AMF3 value announces itself with a switch.
    if (reader.number(2) > PACKET_VERSION) {
        refuse("It is no AMF packet");
    }
    // Headers are dropped, but each must be decoded in full, as that is the only way to find where
    // the next one starts.
    for (auto headers = reader.number(2); headers > 0; --headers) {
        reader.shortText();
        reader.number(1);
        reader.body();
    }
    std::vector<AmfMessage> messages;
    for (auto left = reader.number(2); left > 0; --left) {
        // The braces make the three reads run from left to right, in the order of the bytes; the
        // arguments of a plain call could be evaluated in any order.
        messages.push_back({reader.shortText(), reader.shortText(), reader.body()});
    }
    return messages;
}

} // namespace zorbel::platform
