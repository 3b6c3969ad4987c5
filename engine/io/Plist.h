#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One value of a property list: the tree that particle systems, sprite sheets and
// localisation tables are stored as. Dicts keep their keys in document order.
class PlistValue {
  public:
    enum class Kind { String, Integer, Real, Boolean, Data, Date, Array, Dict };

    // An empty string.
    PlistValue() = default;

    static PlistValue string(std::string text);
    static PlistValue integer(int64_t value);
    static PlistValue real(double value);
    static PlistValue boolean(bool value);
    static PlistValue data(std::vector<uint8_t> bytes);
    // Dates stay the ISO 8601 text they were written as ("2024-01-31T23:59:59Z").
    static PlistValue date(std::string iso);
    static PlistValue array();
    static PlistValue dict();

    Kind kind() const { return kind_; }
    bool isString() const { return kind_ == Kind::String; }
    bool isInteger() const { return kind_ == Kind::Integer; }
    bool isReal() const { return kind_ == Kind::Real; }
    bool isBoolean() const { return kind_ == Kind::Boolean; }
    bool isData() const { return kind_ == Kind::Data; }
    bool isDate() const { return kind_ == Kind::Date; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isDict() const { return kind_ == Kind::Dict; }

    // The value when it is of that kind, else nullptr / nullopt.
    const std::string* asString() const { return kind_ == Kind::String ? &text_ : nullptr; }
    const std::string* asDate() const { return kind_ == Kind::Date ? &text_ : nullptr; }
    const std::vector<uint8_t>* asData() const { return kind_ == Kind::Data ? &bytes_ : nullptr; }
    std::optional<bool> asBool() const;
    // Numbers convert between each other, because tools write the same field as <real> in
    // one file and <integer> in the next: a real reads as an integer truncated toward zero
    // (nullopt when it is not finite or out of range), an integer as the nearest real.
    std::optional<int64_t> asInteger() const;
    std::optional<double> asReal() const;

    // Arrays: the items; dicts: the values in key order. Empty for anything else.
    const std::vector<PlistValue>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    // Dicts: the keys in document order, matching items(). Empty for anything else.
    const std::vector<std::string>& keys() const { return keys_; }

    // Arrays only; ignored on anything else.
    void append(PlistValue value);
    // Dicts only; ignored on anything else. A key set twice keeps its first place and takes
    // the later value, as the last of duplicate keys in a file wins.
    void set(std::string key, PlistValue value);

    // Dicts: the value of key, or nullptr (also on anything that is not a dict).
    const PlistValue* find(std::string_view key) const;

    // Typed reads from a dict, with the fallback for a missing key or another kind. Numbers
    // convert as asInteger()/asReal() do.
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    int64_t getInteger(std::string_view key, int64_t fallback = 0) const;
    double getReal(std::string_view key, double fallback = 0.0) const;
    bool getBool(std::string_view key, bool fallback = false) const;
    const PlistValue* getDict(std::string_view key) const;
    const PlistValue* getArray(std::string_view key) const;

    bool operator==(const PlistValue& other) const;

  private:
    explicit PlistValue(Kind kind) : kind_(kind) {}

    Kind kind_ = Kind::String;
    bool bool_ = false;
    int64_t integer_ = 0;
    double real_ = 0.0;
    std::string text_;
    std::vector<uint8_t> bytes_;
    std::vector<PlistValue> items_;
    std::vector<std::string> keys_;
    std::map<std::string, size_t, std::less<>> index_;
};

}  // namespace eng
