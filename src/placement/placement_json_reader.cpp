// The strict reader of window.json, over nlohmann's SAX events so that duplicate members and
// the exact form of numbers are seen.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "placement/placement_file.hpp"

namespace talvex {
namespace {

using json = nlohmann::json;

// One SAX event, reduced to what the rules look at.
struct Event {
    // scalar stands for null and floating-point numbers: no rule accepts them as a field, but a
    // skipped value may contain them.
    enum class Kind { scalar, integer, unsigned_integer, boolean, string, key, start_object, end_object, start_array, end_array };
    Kind kind = Kind::scalar;
    // Only the member that matches kind is set; the others keep their defaults.
    std::int64_t integer = 0;
    std::uint64_t unsigned_integer = 0;
    bool boolean = false;
    // Borrowed from the parser for the length of one call. Readers that keep the text move it out.
    std::string* text = nullptr;  // string and key: the decoded text

    [[nodiscard]] bool starts() const { return kind == Kind::start_object || kind == Kind::start_array; }
    [[nodiscard]] bool ends() const { return kind == Kind::end_object || kind == Kind::end_array; }
};

// Skips one value of any shape.
class ValueSkipper {
public:
    // Feeds one event; true once the skipped value is complete.
    bool feed(const Event& event) {
        if (event.starts()) {
            ++depth_;
        } else if (event.ends()) {
            --depth_;
        }
        // For {"a":[1]} the depth runs 1, 2, 1, 0, and the last brace completes the value. A
        // scalar at depth 0 is complete at once.
        return depth_ == 0 && event.kind != Event::Kind::key;
    }
    [[nodiscard]] bool active() const { return active_; }
    // Called after the member's key, so the next event fed is the first of the value to skip.
    void start() { active_ = true; depth_ = 0; }
    void stop() { active_ = false; }

private:
    bool active_ = false;
    std::size_t depth_ = 0;
};

// The order is that of the array form of a placement. count must stay last: it gives the number of
// fields and the width of the bit mask.
enum class Field { x, y, width, height, maximized, count };

// Names match exactly, case included. For an unknown name the caller skips the value, so extra
// members do no harm.
std::optional<Field> field_named(std::string_view name) {
    if (name == "x") return Field::x;
    if (name == "y") return Field::y;
    if (name == "width") return Field::width;
    if (name == "height") return Field::height;
    if (name == "maximized") return Field::maximized;
    return std::nullopt;
}

// Reads a JSON integer into a signed 32-bit position; fractions, exponents and other kinds fail.
bool read_position(const Event& event, std::int32_t& out) {
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    // The parser reports numbers with a minus sign as integer and the rest as unsigned, so both
    // kinds need a branch.
    if (event.kind == Event::Kind::integer && event.integer >= low && event.integer <= high) {
        out = static_cast<std::int32_t>(event.integer);
        return true;
    }
    // 2147483648 is one too large and fails here.
    if (event.kind == Event::Kind::unsigned_integer && event.unsigned_integer <= static_cast<std::uint64_t>(high)) {
        out = static_cast<std::int32_t>(event.unsigned_integer);
        return true;
    }
    return false;
}

// Reads a JSON integer into an unsigned 32-bit size ("-0" is the integer 0).
bool read_size(const Event& event, std::uint32_t& out) {
    constexpr auto high = std::numeric_limits<std::uint32_t>::max();
    // Since only numbers with a minus sign arrive as integer, "-0" is the one that passes this
    // branch.
    if (event.kind == Event::Kind::integer && event.integer >= 0 && event.integer <= static_cast<std::int64_t>(high)) {
        out = static_cast<std::uint32_t>(event.integer);
        return true;
    }
    if (event.kind == Event::Kind::unsigned_integer && event.unsigned_integer <= high) {
        out = static_cast<std::uint32_t>(event.unsigned_integer);
        return true;
    }
    return false;
}

// A false result travels back to the parser and stops it, so one bad field rejects the whole file.
bool read_field(Field field, const Event& event, Placement& placement) {
    switch (field) {
    case Field::x: return read_position(event, placement.x);
    case Field::y: return read_position(event, placement.y);
    case Field::width: return read_size(event, placement.width);
    case Field::height: return read_size(event, placement.height);
    case Field::maximized:
        // Nothing is converted: 0, 1 and "true" are refused.
        if (event.kind != Event::Kind::boolean) return false;
        placement.maximized = event.boolean;
        return true;
    case Field::count: break;
    }
    return false;
}

// read_arrangements: the events of the "arrangements" value, read into the map. Feeding gives
// false on an error; done() tells when the value's closing brace has been read.
class ArrangementsReader {
public:
    explicit ArrangementsReader(std::map<std::string, Placement>& into) : into_(into) {}

    // at_ names what the next event may be. The path is value, keys, placement, then members or
    // elements; commit leads back to keys, and the closing brace there leads to done.
    bool feed(const Event& event) {
        // Events of a skipped value bypass the states, so a brace inside it cannot close the
        // placement.
        if (skipper_.active()) {
            if (skipper_.feed(event)) skipper_.stop();
            return true;
        }
        switch (at_) {
        case At::value:
            if (event.kind != Event::Kind::start_object) return false;
            at_ = At::keys;
            return true;
        case At::keys:
            if (event.kind == Event::Kind::key) {
                key_ = std::move(*event.text);
                at_ = At::placement;
                return true;
            }
            if (event.kind != Event::Kind::end_object) return false;
            at_ = At::done;
            return true;
        case At::placement:
            // Cleared for each placement, so fields seen in one never count towards the next.
            placement_ = Placement{};
            seen_ = 0;
            count_ = 0;
            if (event.kind == Event::Kind::start_object) {
                at_ = At::placement_members;
                return true;
            }
            if (event.kind == Event::Kind::start_array) {
                at_ = At::placement_elements;
                return true;
            }
            return false;
        case At::placement_members: return feed_member(event);
        case At::placement_elements: return feed_element(event);
        case At::done: break;
        }
        return false;
    }

    [[nodiscard]] bool done() const { return at_ == At::done; }

private:
    enum class At { value, keys, placement, placement_members, placement_elements, done };
    // With five fields this is (1 << 5) - 1 = 31.
    static constexpr unsigned all_fields = (1U << static_cast<unsigned>(Field::count)) - 1U;

    bool feed_member(const Event& event) {
        // The previous event was a known field's key, so this one must be its value. pending_ is
        // cleared first, and the next event is again a key or the closing brace.
        if (pending_) {
            const Field field = *pending_;
            pending_.reset();
            return read_field(field, event, placement_);
        }
        if (event.kind == Event::Kind::key) {
            const auto field = field_named(*event.text);
            if (!field) {
                skipper_.start();
                return true;
            }
            const unsigned bit = 1U << static_cast<unsigned>(*field);
            // A known field given twice fails the file. Unknown names are not recorded and may
            // repeat.
            if ((seen_ & bit) != 0) return false;
            seen_ |= bit;
            pending_ = field;
            return true;
        }
        // All five fields are required: with only x and y, seen_ is 3, not 31, and the closing
        // brace fails.
        if (event.kind != Event::Kind::end_object || seen_ != all_fields) return false;
        commit();
        return true;
    }

    bool feed_element(const Event& event) {
        if (event.kind == Event::Kind::end_array) {
            // The array form has no optional elements either; four are refused at the bracket.
            if (count_ != static_cast<unsigned>(Field::count)) return false;
            commit();
            return true;
        }
        if (count_ == static_cast<unsigned>(Field::count)) return false;
        // Position decides the field: [10, 20, 800, 600, false] gives x 10, y 20, width 800,
        // height 600 and maximized false.
        return read_field(static_cast<Field>(count_++), event, placement_);
    }

    // A key given twice: the later placement replaces the earlier.
    void commit() {
        into_.insert_or_assign(std::move(key_), placement_);
        // A moved-from string has an unspecified value, so it is emptied explicitly.
        key_.clear();
        at_ = At::keys;
    }

    // Not owned: the map must outlive this reader.
    std::map<std::string, Placement>& into_;
    At at_ = At::value;
    ValueSkipper skipper_;
    std::string key_;
    Placement placement_;
    unsigned seen_ = 0;
    unsigned count_ = 0;
    std::optional<Field> pending_;
};

// The root: an object with the optional members "arrangements" and "order", or an array of
// up to two elements in that order.
class WindowJsonReader final : public nlohmann::json_sax<json> {
public:
    // An empty Event has the kind scalar. In each callback the returned bool tells the parser
    // whether to go on.
    bool null() override { return feed({}); }
    bool boolean(bool value) override {
        Event event{.kind = Event::Kind::boolean};
        event.boolean = value;
        return feed(event);
    }
    bool number_integer(number_integer_t value) override {
        Event event{.kind = Event::Kind::integer};
        event.integer = value;
        return feed(event);
    }
    bool number_unsigned(number_unsigned_t value) override {
        Event event{.kind = Event::Kind::unsigned_integer};
        event.unsigned_integer = value;
        return feed(event);
    }
    // 1.0 and 1e3 arrive here, as do integers too large for 64 bits, so none of them can pass as a
    // position or size.
    bool number_float(number_float_t /*value*/, const string_t& /*raw*/) override { return feed({}); }
    bool string(string_t& value) override {
        Event event{.kind = Event::Kind::string};
        event.text = &value;
        return feed(event);
    }
    // JSON text has no binary values, but the interface requires the override.
    bool binary(binary_t& /*value*/) override { return false; }
    bool start_object(std::size_t /*elements*/) override { return feed({.kind = Event::Kind::start_object}); }
    bool key(string_t& value) override {
        Event event{.kind = Event::Kind::key};
        event.text = &value;
        return feed(event);
    }
    bool end_object() override { return feed({.kind = Event::Kind::end_object}); }
    bool start_array(std::size_t /*elements*/) override { return feed({.kind = Event::Kind::start_array}); }
    bool end_array() override { return feed({.kind = Event::Kind::end_array}); }
    bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                     const nlohmann::detail::exception& /*error*/) override {
        return false;
    }

    // True once the root's closing brace or bracket has been read.
    [[nodiscard]] bool complete() const { return at_ == At::end; }
    // Moves the result out, so it is called once, after a complete parse.
    Saved take() { return std::move(saved_); }

private:
    enum class At { root, members, elements, arrangements, order, end };
    enum class Member { none, arrangements, order, skip };

    bool feed(const Event& event) {
        if (skipper_.active()) {
            if (skipper_.feed(event)) skipper_.stop();
            return true;
        }
        switch (at_) {
        case At::root:
            if (event.kind == Event::Kind::start_object) {
                // container_ remembers the root's form, so that the end of a nested value returns
                // to members or elements as fits.
                at_ = container_ = At::members;
                return true;
            }
            if (event.kind == Event::Kind::start_array) {
                at_ = container_ = At::elements;
                return true;
            }
            return false;
        case At::members: return feed_member(event);
        case At::elements: return feed_element(event);
        case At::arrangements:
            // The nested reader gets each event up to and including its closing brace; only then
            // does the root take over again.
            if (!read_arrangements.feed(event)) return false;
            if (read_arrangements.done()) at_ = container_;
            return true;
        case At::order:
            if (event.kind == Event::Kind::string) {
                // Entries are taken as they come, with no check for repeats or for a matching
                // arrangement.
                saved_.order.push_back(std::move(*event.text));
                return true;
            }
            if (event.kind != Event::Kind::end_array) return false;
            at_ = container_;
            return true;
        case At::end: break;
        }
        return false;
    }

    bool feed_member(const Event& event) {
        switch (member_) {
        case Member::none:
            // Both members may be absent, so {} is accepted and gives an empty Saved.
            if (event.kind == Event::Kind::end_object) {
                at_ = At::end;
                return true;
            }
            if (event.kind != Event::Kind::key) return false;
            if (*event.text == "arrangements") {
                // The flag is set when the value begins, which is early enough: no second key can
                // come between a key and its value.
                if (seen_arrangements_) return false;
                member_ = Member::arrangements;
            } else if (*event.text == "order") {
                if (seen_order_) return false;
                member_ = Member::order;
            } else {
                member_ = Member::skip;
            }
            return true;
        case Member::arrangements:
            // Reset before the value is read, so that feed_member expects a key again once the
            // value has ended.
            member_ = Member::none;
            return begin_arrangements(event);
        case Member::order:
            member_ = Member::none;
            return begin_order(event);
        case Member::skip:
            member_ = Member::none;
            skipper_.start();
            // This event is already the first of the value, so it is fed at once; a scalar ends
            // the skip right here.
            if (skipper_.feed(event)) skipper_.stop();
            return true;
        }
        return false;
    }

    bool feed_element(const Event& event) {
        if (event.kind == Event::Kind::end_array) {
            at_ = At::end;
            return true;
        }
        // [] gives an empty Saved and a single element gives arrangements alone; a third element
        // fails.
        switch (elements_++) {
        case 0: return begin_arrangements(event);
        case 1: return begin_order(event);
        default: return false;
        }
    }

    bool begin_arrangements(const Event& event) {
        seen_arrangements_ = true;
        at_ = At::arrangements;
        // The opening event goes to the nested reader too, whose first state insists on an object.
        return read_arrangements.feed(event);
    }

    bool begin_order(const Event& event) {
        seen_order_ = true;
        if (event.kind != Event::Kind::start_array) return false;
        at_ = At::order;
        return true;
    }

    Saved saved_;
    // Holds a reference into saved_, which is therefore declared first.
    ArrangementsReader read_arrangements{saved_.arrangements};
    ValueSkipper skipper_;
    At at_ = At::root;
    At container_ = At::root;
    Member member_ = Member::none;
    bool seen_arrangements_ = false;
    bool seen_order_ = false;
    unsigned elements_ = 0;
};

}  // namespace

// Sends the parser's events through one WindowJsonReader. On failure the partly filled Saved is
// dropped with the reader, so a caller gets the whole content or none.
std::optional<Saved> read_window_json(std::string_view bytes) {
    // The parser skips a byte order mark by itself and takes a NUL byte as the end of input;
    // neither may stand anywhere in the file.
    if (bytes.starts_with("\xEF\xBB\xBF") || bytes.find('\0') != std::string_view::npos) return std::nullopt;
    WindowJsonReader reader;
    // strict makes text after the root value an error, and comments are refused as well.
    const bool parsed = json::sax_parse(bytes.begin(), bytes.end(), &reader, json::input_format_t::json,
                                        /*strict=*/true, /*ignore_comments=*/false);
    if (!parsed || !reader.complete()) return std::nullopt;
    return reader.take();
}

}  // namespace talvex
