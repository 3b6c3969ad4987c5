/*
 * Parses XML property lists into PlistValue trees, or reports the first error with its file and
 * line. readPlist finds and loads the file, parsePlist runs a one-use Reader over the bytes, and
 * the Reader lets pugixml build a document which it then walks recursively, from the root element
 * down through dicts and arrays to leaf values. Leaf text goes through the strict number and
 * base64 helpers at the top. Each step returns false on failure with error_ already filled, so the
 * walk stops at once and the partial tree is dropped.
 */
#include "engine/io/PlistReader.h"

#include <pugixml.hpp>

#include "engine/base/CharConv.h"
#include "engine/base/Log.h"
#include "engine/io/FileLookup.h"
#include "engine/io/PathSafety.h"

namespace eng {
namespace {

constexpr const char* kTag = "Plist";

// The four characters XML counts as whitespace, independent of the locale.
bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isBlank(std::string_view text) {
    return trimmed(text).empty();
}

// 1-based line of a byte offset. "\r\n" and a lone "\r" each end a line, as they do for an
// editor showing the file.
int lineAt(std::string_view bytes, ptrdiff_t offset) {
    if (offset < 0) return 0;
    const size_t end = std::min(static_cast<size_t>(offset), bytes.size());
    int line = 1;
    for (size_t i = 0; i < end; ++i) {
        if (bytes[i] == '\n') {
            ++line;
        } else if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) {
            ++line;
        }
    }
    return line;
}

int base64Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Whitespace anywhere is ignored (tools wrap the text at any width); padding is optional, but
// nothing may follow it.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int pending = 0;  // sextets gathered in the current group of four
    int padding = 0;
    for (const char c : text) {
        if (isXmlSpace(c)) continue;
        if (c == '=') {
            // Padding can only complete a group that has two or three sextets: "=" alone and a
            // third '=' in "TQ===" are both refused.
            if (pending < 2 || pending + padding >= 4) return std::nullopt;
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt;
        const int sextet = base64Sextet(c);
        if (sextet < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(sextet);
        if (++pending == 4) {
            out.push_back(static_cast<uint8_t>(bits >> 16));
            out.push_back(static_cast<uint8_t>(bits >> 8));
            out.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            pending = 0;
        }
    }
    // One leftover sextet is 6 bits, too few for a byte.
    if (pending == 1) return std::nullopt;
    // Once padding is begun it must fill the group, so "TQ" and "TQ==" pass but "TQ=" does not.
    if (padding > 0 && pending + padding != 4) return std::nullopt;
    if (pending == 2) {
        // Two sextets carry 12 bits, of which the low 4 are filler: "TQ" is 19 and 16, making
        // 1232, and 1232 >> 4 is 77, the letter M.
        out.push_back(static_cast<uint8_t>(bits >> 4));
    } else if (pending == 3) {
        // Three sextets carry 18 bits: two bytes and 2 bits of filler, which the shifts drop
        // whatever they hold.
        out.push_back(static_cast<uint8_t>(bits >> 10));
        out.push_back(static_cast<uint8_t>(bits >> 2));
    }
    return out;
}

// Accepts an optional sign, then decimal digits or 0x and hex digits, so "-0x10" is -16.
std::optional<int64_t> parseInteger(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" is left to the decimal parse, which stops at the x and so refuses it.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Parsed unsigned so that -9223372036854775808 fits; from_chars alone would also take a
    // second sign.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    uint64_t magnitude = 0;
    const auto [end, ec] = eng::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Both tests are needed: ec catches missing digits and overflow, and end catches trailing text
    // such as "12abc".
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
    if (negative) {
        if (magnitude > kMaxPositive + 1) return std::nullopt;
        // The magnitude of INT64_MIN does not fit in int64_t, so it is returned directly instead
        // of being cast and negated.
        return magnitude == kMaxPositive + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
    }
    if (magnitude > kMaxPositive) return std::nullopt;
    return static_cast<int64_t>(magnitude);
}

std::optional<double> parseReal(std::string_view text) {
    text = trimmed(text);
    // from_chars takes no leading '+', so one is removed; a second one is an error.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    double value = 0;
    const auto [end, ec] = eng::from_chars(text.data(), text.data() + text.size(), value);
    // Out-of-range text ("1e999") is an error rather than a silent infinity.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Serves one parse: bytes_ is a view, so the caller's buffer must outlive the Reader, and it is
// kept to turn pugixml's byte offsets into line numbers.
class Reader {
  public:
    Reader(std::string_view bytes, std::string_view fileName) : bytes_(bytes) {
        error_.file = fileName;
    }

    PlistResult run() {
        PlistResult result;
        pugi::xml_document doc;
        // Whitespace text is kept so that <string>  </string> and spaces next to CDATA survive;
        // containers skip it themselves.
        const pugi::xml_parse_result parsed =
            doc.load_buffer(bytes_.data(), bytes_.size(),
                            pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto);
        if (!parsed) {
            error_.line = lineAt(bytes_, parsed.offset);
            error_.message = std::string("malformed XML: ") + parsed.description();
            result.error = error_;
            return result;
        }
        PlistValue value;
        if (readDocument(doc, value)) {
            result.value = std::move(value);
        } else {
            result.error = error_;
        }
        return result;
    }

  private:
    // Returns false so that a caller can record the error and give up in one return statement.
    bool fail(const pugi::xml_node& at, std::string message) {
        error_.line = lineAt(bytes_, at.offset_debug());
        error_.message = std::move(message);
        return false;
    }

    // Text nodes start right after the tag before them, often with the rest of that line;
    // the line worth showing is where the stray text itself begins.
    bool failAtText(const pugi::xml_node& text, std::string message) {
        ptrdiff_t offset = text.offset_debug();
        if (offset >= 0) {
            while (static_cast<size_t>(offset) < bytes_.size() &&
                   isXmlSpace(bytes_[static_cast<size_t>(offset)])) {
                ++offset;
            }
        }
        error_.line = lineAt(bytes_, offset);
        error_.message = std::move(message);
        return false;
    }

    static std::string elementName(const pugi::xml_node& node) {
        return std::string("<") + node.name() + ">";
    }

    bool readDocument(const pugi::xml_document& doc, PlistValue& out) {
        pugi::xml_node root;
        for (const pugi::xml_node& node : doc.children()) {
            if (node.type() == pugi::node_element) {
                if (root) return fail(node, "more than one root element");
                root = node;
            } else if (node.type() == pugi::node_pcdata && !isBlank(node.value())) {
                return failAtText(node, "text outside the root element");
            }
        }
        if (!root) {
            error_.line = 0;
            error_.message = "no <plist> element";
            return false;
        }
        if (std::string_view(root.name()) != "plist") {
            return fail(root, "root element is " + elementName(root) + ", not <plist>");
        }
        pugi::xml_node valueNode;
        for (const pugi::xml_node& node : root.children()) {
            if (node.type() == pugi::node_element) {
                if (valueNode) return fail(node, "<plist> holds more than one value");
                valueNode = node;
            } else if (!isBlank(node.value())) {
                return failAtText(node, "unexpected text in <plist>");
            }
        }
        if (!valueNode) return fail(root, "empty <plist>");
        // The outermost value is at depth 1, and each container passes depth + 1 to what it holds.
        return readValue(valueNode, 1, out);
    }

    // The text of a leaf element: its character data and CDATA sections joined; no elements.
    bool leafText(const pugi::xml_node& node, std::string& out) {
        out.clear();
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                // Character data on either side of a CDATA section arrives as separate nodes, so
                // text a, CDATA b and text c join to "abc".
                out += child.value();
            } else if (child.type() == pugi::node_element) {
                return fail(
                    child, "unexpected element " + elementName(child) + " in " + elementName(node));
            }
        }
        return true;
    }

    bool readValue(const pugi::xml_node& node, int depth, PlistValue& out) {
        const std::string_view name = node.name();
        // Containers must branch off first, since leafText refuses child elements.
        if (name == "dict") return readDict(node, depth, out);
        if (name == "array") return readArray(node, depth, out);
        std::string text;
        if (!leafText(node, text)) return false;
        if (name == "string") {
            // Strings keep their surrounding whitespace, while numbers and dates are trimmed.
            out = PlistValue::string(std::move(text));
        } else if (name == "integer") {
            const auto value = parseInteger(text);
            if (!value) return fail(node, "bad integer \"" + std::string(trimmed(text)) + "\"");
            out = PlistValue::integer(*value);
        } else if (name == "real") {
            const auto value = parseReal(text);
            if (!value) return fail(node, "bad real \"" + std::string(trimmed(text)) + "\"");
            out = PlistValue::real(*value);
        } else if (name == "true" || name == "false") {
            if (!isBlank(text)) return fail(node, "unexpected text in " + elementName(node));
            out = PlistValue::boolean(name == "true");
        } else if (name == "data") {
            auto bytes = decodeBase64(text);
            if (!bytes) return fail(node, "bad base64 in <data>");
            out = PlistValue::data(std::move(*bytes));
        } else if (name == "date") {
            out = PlistValue::date(std::string(trimmed(text)));
        } else if (name == "key") {
            // readDict consumes its keys itself, so a key that gets here stands where a value
            // belongs.
            return fail(node, "<key> outside a <dict>");
        } else {
            return fail(node, "unknown element " + elementName(node));
        }
        return true;
    }

    bool checkDepth(const pugi::xml_node& node, int depth) {
        // Bounds the recursion, and with it the call stack, for deeply nested input. Only
        // containers are checked, so a leaf inside a container at the limit still loads.
        if (depth <= kPlistMaxDepth) return true;
        return fail(node, "containers nested deeper than " + std::to_string(kPlistMaxDepth));
    }

    bool readArray(const pugi::xml_node& node, int depth, PlistValue& out) {
        if (!checkDepth(node, depth)) return false;
        out = PlistValue::array();
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) {
                if (child.type() == pugi::node_pcdata && !isBlank(child.value())) {
                    return failAtText(child, "unexpected text in <array>");
                }
                continue;
            }
            PlistValue item;
            if (!readValue(child, depth + 1, item)) return false;
            out.append(std::move(item));
        }
        return true;
    }

    bool readDict(const pugi::xml_node& node, int depth, PlistValue& out) {
        if (!checkDepth(node, depth)) return false;
        out = PlistValue::dict();
        // The loop alternates between two states: with pendingKey empty it wants a key, with
        // pendingKey set it wants that key's value. A key followed by integer 1 sets pendingKey,
        // then stores 1 and clears it for the next pair.
        pugi::xml_node pendingKey;
        std::string key;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) {
                if (child.type() == pugi::node_pcdata && !isBlank(child.value())) {
                    return failAtText(child, "unexpected text in <dict>");
                }
                continue;
            }
            const bool isKey = std::string_view(child.name()) == "key";
            if (!pendingKey) {
                if (!isKey) {
                    return fail(child, elementName(child) + " in <dict> without a <key> before it");
                }
                if (!leafText(child, key)) return false;
                pendingKey = child;
                continue;
            }
            // Reported at the key left without a value, not at the one that follows.
            if (isKey) return fail(pendingKey, "key \"" + key + "\" has no value");
            PlistValue value;
            if (!readValue(child, depth + 1, value)) return false;
            // key is moved from here; leafText clears it before it is filled again.
            out.set(std::move(key), std::move(value));
            pendingKey = pugi::xml_node();
        }
        // Catches a key that is last in the dict, which the loop cannot see.
        if (pendingKey) return fail(pendingKey, "key \"" + key + "\" has no value");
        return true;
    }

    std::string_view bytes_;
    PlistError error_;
};

}  // namespace

std::string PlistError::describe() const {
    // Gives "a.plist:12: message", or "a.plist: message" when no line is known.
    if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
    return file + ": " + message;
}

PlistResult parsePlist(std::string_view bytes, std::string_view fileName) {
    PlistResult result = Reader(bytes, fileName).run();
    if (!result.ok()) VM_LOGE(kTag, "%s", result.error.describe().c_str());
    return result;
}

PlistResult readPlist(const FileLookup& files, std::string_view name) {
    // Resolving first tells a missing file from one that exists but cannot be read; both come back
    // from readFile as nullopt.
    const auto path = files.resolve(name);
    std::optional<std::vector<uint8_t>> bytes;
    if (path) bytes = files.readFile(*path);
    if (!bytes) {
        PlistResult result;
        result.error.file = std::string(name);
        result.error.message = path ? "cannot be read" : "not found";
        VM_LOGE(kTag, "%s", result.error.describe().c_str());
        return result;
    }
    // The view borrows bytes, which live until the call returns. Errors from here on name the
    // resolved path rather than the name asked for.
    return parsePlist(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                      *path);
}

}  // namespace eng
