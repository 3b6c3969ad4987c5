/*
 * Implements the property list value as one class that has storage for every kind and a tag saying
 * which is in use. Factories build leaves and empty containers, append and set fill the
 * containers, and the typed getters read a dict with a fallback. A dict keeps its values in items_
 * and its keys in keys_ at the same positions, with index_ mapping a key to that position.
 */
#include "engine/io/Plist.h"

#include <cmath>

namespace eng {

PlistValue PlistValue::string(std::string text) {
    PlistValue v(Kind::String);
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::integer(int64_t value) {
    PlistValue v(Kind::Integer);
    v.integer_ = value;
    return v;
}

PlistValue PlistValue::real(double value) {
    PlistValue v(Kind::Real);
    v.real_ = value;
    return v;
}

PlistValue PlistValue::boolean(bool value) {
    PlistValue v(Kind::Boolean);
    v.bool_ = value;
    return v;
}

PlistValue PlistValue::data(std::vector<uint8_t> bytes) {
    PlistValue v(Kind::Data);
    v.bytes_ = std::move(bytes);
    return v;
}

PlistValue PlistValue::date(std::string iso) {
    PlistValue v(Kind::Date);
    v.text_ = std::move(iso);
    return v;
}

PlistValue PlistValue::array() {
    return PlistValue(Kind::Array);
}
PlistValue PlistValue::dict() {
    return PlistValue(Kind::Dict);
}

std::optional<bool> PlistValue::asBool() const {
    if (kind_ == Kind::Boolean) return bool_;
    return std::nullopt;
}

std::optional<int64_t> PlistValue::asInteger() const {
    if (kind_ == Kind::Integer) return integer_;
    if (kind_ == Kind::Real) {
        // -2^63 and 2^63 are exact doubles; NaN fails both comparisons.
        constexpr double kLimit = 9223372036854775808.0;
        // Tested before the cast because converting an out-of-range double to an integer is
        // undefined. In range the cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
        if (!(real_ >= -kLimit && real_ < kLimit)) return std::nullopt;
        return static_cast<int64_t>(real_);
    }
    return std::nullopt;
}

std::optional<double> PlistValue::asReal() const {
    if (kind_ == Kind::Real) return real_;
    if (kind_ == Kind::Integer) return static_cast<double>(integer_);
    return std::nullopt;
}

void PlistValue::append(PlistValue value) {
    if (kind_ == Kind::Array) items_.push_back(std::move(value));
}

void PlistValue::set(std::string key, PlistValue value) {
    if (kind_ != Kind::Dict) return;
    const auto it = index_.find(key);
    if (it != index_.end()) {
        items_[it->second] = std::move(value);
        return;
    }
    // The position is taken before the push, and the key is copied here because the next line
    // moves it away.
    index_.emplace(key, items_.size());
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}

// The pointer refers into items_, so a later set of a new key may move the storage and leave it
// dangling. Other kinds have an empty index_ and so find nothing.
const PlistValue* PlistValue::find(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second];
}

std::string PlistValue::getString(std::string_view key, std::string_view fallback) const {
    const PlistValue* v = find(key);
    const std::string* text = v ? v->asString() : nullptr;
    return text ? *text : std::string(fallback);
}

int64_t PlistValue::getInteger(std::string_view key, int64_t fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asInteger().value_or(fallback) : fallback;
}

double PlistValue::getReal(std::string_view key, double fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asReal().value_or(fallback) : fallback;
}

bool PlistValue::getBool(std::string_view key, bool fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asBool().value_or(fallback) : fallback;
}

const PlistValue* PlistValue::getDict(std::string_view key) const {
    const PlistValue* v = find(key);
    return v && v->isDict() ? v : nullptr;
}

const PlistValue* PlistValue::getArray(std::string_view key) const {
    const PlistValue* v = find(key);
    return v && v->isArray() ? v : nullptr;
}

bool PlistValue::operator==(const PlistValue& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::String:
        case Kind::Date:
            return text_ == other.text_;
        case Kind::Integer:
            return integer_ == other.integer_;
        case Kind::Real:
            // NaN never equals itself, so two NaN values are matched explicitly; otherwise a tree
            // holding one would differ from its own copy.
            return real_ == other.real_ || (std::isnan(real_) && std::isnan(other.real_));
        case Kind::Boolean:
            return bool_ == other.bool_;
        case Kind::Data:
            return bytes_ == other.bytes_;
        case Kind::Array:
            return items_ == other.items_;
        case Kind::Dict:
            // Key order counts: a dict with a then b differs from one with b then a. index_ needs
            // no comparison, since it follows from keys_.
            return keys_ == other.keys_ && items_ == other.items_;
    }
    return false;
}

}  // namespace eng
