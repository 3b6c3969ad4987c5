/*
 * Turns the text of a play script into a list of commands, one per line that is neither blank nor
 * a comment. Loading a file hands its bytes to the parser, which cuts them into lines and passes
 * each to a reader chosen by the line's first word. The small readers work on views into the
 * script text and throw when a word does not fit. The parser catches that at the line where it
 * happened, adds file, line number and text, and returns the error in place of a script.
 */
#include "host/runner/Script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/base/CharConv.h"

namespace host {
namespace {

using Kind = Command::Kind;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view skipBlanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.substr(i);
}

// Splits off the first word; `rest` keeps what follows it, blanks and all.
std::string_view firstWord(std::string_view s, std::string_view* rest) {
    // The argument is a copy of the view, so a caller may pass the same variable as input and as
    // rest. Input with nothing but blanks gives an empty word and an empty rest.
    s = skipBlanks(s);
    size_t end = 0;
    while (end < s.size() && !isBlank(s[end]))
        ++end;
    *rest = s.substr(end);
    return s.substr(0, end);
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    // firstWord returns an empty word only when the input is used up, so that ends the loop. The
    // words point into the caller's text and must not outlive it.
    for (std::string_view rest, w = firstWord(s, &rest); !w.empty(); w = firstWord(rest, &rest))
        out.push_back(w);
    return out;
}

// A failure while reading one line; the caller adds the place.
struct LineError {
    std::string message;
};

double number(std::string_view word) {
    double value = 0;
    const auto [end, ec] = eng::from_chars(word.data(), word.data() + word.size(), value);
    // Reading must stop exactly at the word's end, otherwise "12x" would pass as 12.
    if (ec != std::errc() || end != word.data() + word.size())
        throw LineError{"\"" + std::string(word) + "\" is not a number"};
    if (!std::isfinite(value))
        throw LineError{"\"" + std::string(word) + "\" is not a finite number"};
    return value;
}

// A minus sign is parsed and then refused by the range test; "1.5" stops at the dot and a value
// too big for an int sets ec, so both are refused too.
int fingerId(std::string_view word) {
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < 0)
        throw LineError{"finger id \"" + std::string(word) + "\" is not a whole number >= 0"};
    return value;
}

// Longer than any scene needs, and short enough that its ticks fit in an int.
constexpr double kLongestTime = 3600;

// Both 0 and 3600 pass. NaN would slip through the two comparisons, but number has already refused
// it.
double duration(std::string_view word) {
    const double s = number(word);
    if (s < 0) throw LineError{"a time cannot be negative"};
    if (s > kLongestTime) throw LineError{"a time over 3600 s is surely a mistake"};
    return s;
}

// The numbers after a touch or time command: exactly `count`, plus an optional finger id.
std::vector<std::string_view> values(std::string_view rest, size_t count, bool finger,
                                     const char* usage) {
    // With count 5 and a finger allowed, 5 or 6 words pass; with count 0 and none allowed, any
    // word is an error. Callers rely on this when they index the result without looking at its
    // size.
    auto w = words(rest);
    if (w.size() < count || w.size() > count + (finger ? 1 : 0))
        throw LineError{std::string(w.size() < count ? "missing values" : "too many values") +
                        "; the form is: " + usage};
    return w;
}

// A file name or similar: the rest of the line as it stands, without the one blank run
// that separates it from the command.
std::string restOfLine(std::string_view rest, const char* what) {
    // Blanks inside the name are kept, so names with spaces need no quotes; blanks at the end of
    // the line become part of the name as well.
    rest = skipBlanks(rest);
    if (rest.empty()) throw LineError{std::string("missing ") + what};
    return std::string(rest);
}

void readTouch(Command& c, std::string_view rest, const char* usage) {
    const auto w = values(rest, 2, true, usage);
    c.from = {static_cast<float>(number(w[0])), static_cast<float>(number(w[1]))};
    // Without a third word the finger keeps the default of 1 from Command.
    if (w.size() == 3) c.finger = fingerId(w[2]);
}

void readExpect(Command& c, std::string_view rest) {
    const std::string_view what = firstWord(rest, &rest);
    struct Form {
        std::string_view word;
        Kind kind;
        const char* operand;
    };
    // A new expectation needs a row here, and its word added by hand to the two messages below.
    static constexpr Form kForms[] = {
        {"scene", Kind::ExpectScene, "scene class name"},
        {"sound", Kind::ExpectSound, "sound file name"},
        {"silent", Kind::ExpectSilent, "sound file name"},
        {"file", Kind::ExpectFile, "file name"},
        {"shown", Kind::ExpectShown, "picture file name"},
        {"hidden", Kind::ExpectHidden, "picture file name"},
    };
    for (const Form& f : kForms) {
        if (what == f.word) {
            c.kind = f.kind;
            c.name = restOfLine(rest, f.operand);
            return;
        }
    }
    if (what.empty()) throw LineError{"expect what? (scene, sound, silent, file, shown or hidden)"};
    throw LineError{"unknown expectation \"" + std::string(what) +
                    "\" (scene, sound, silent, file, shown or hidden)"};
}

// The kind is set before the operands are read, so a throw leaves the command half filled;
// parseScript then drops it.
void readCommand(Command& c, std::string_view line) {
    std::string_view rest;
    const std::string_view word = firstWord(line, &rest);
    if (word == "wait") {
        c.kind = Kind::Wait;
        c.seconds = duration(values(rest, 1, false, "wait SECONDS")[0]);
    } else if (word == "tap") {
        c.kind = Kind::Tap;
        readTouch(c, rest, "tap X Y [FINGER]");
    } else if (word == "down") {
        c.kind = Kind::Down;
        readTouch(c, rest, "down X Y [FINGER]");
    } else if (word == "move") {
        c.kind = Kind::Move;
        readTouch(c, rest, "move X Y [FINGER]");
    } else if (word == "up") {
        c.kind = Kind::Up;
        readTouch(c, rest, "up X Y [FINGER]");
    } else if (word == "drag") {
        c.kind = Kind::Drag;
        const auto w = values(rest, 5, true, "drag X1 Y1 X2 Y2 SECONDS [FINGER]");
        c.from = {static_cast<float>(number(w[0])), static_cast<float>(number(w[1]))};
        c.to = {static_cast<float>(number(w[2])), static_cast<float>(number(w[3]))};
        c.seconds = duration(w[4]);
        if (w.size() == 6) c.finger = fingerId(w[5]);
    } else if (word == "back") {
        c.kind = Kind::Back;
        // Called only for its check: "back 3" is refused as having too many values.
        values(rest, 0, false, "back");
    } else if (word == "background") {
        c.kind = Kind::Background;
        values(rest, 0, false, "background");
    } else if (word == "foreground") {
        c.kind = Kind::Foreground;
        values(rest, 0, false, "foreground");
    } else if (word == "host") {
        c.kind = Kind::Host;
        c.name = std::string(firstWord(rest, &rest));
        if (c.name.empty())
            throw LineError{"missing host callback name; the form is: host NAME [ARG]"};
        // The argument may be empty and keeps its inner blanks: "host NAME a b" gives the argument
        // "a b".
        c.arg = std::string(skipBlanks(rest));
    } else if (word == "shot" || word == "view") {
        c.kind = word == "shot" ? Kind::Shot : Kind::View;
        c.name = restOfLine(rest, "picture file name");
    } else if (word == "expect") {
        readExpect(c, rest);
    } else {
        throw LineError{"unknown command \"" + std::string(word) + "\""};
    }
}

}  // namespace

std::string ScriptError::describe() const {
    std::ostringstream out;
    out << file;
    if (line > 0) out << ':' << line;
    out << ": " << message;
    if (!text.empty()) out << "\n    " << text;
    return out.str();
}

ScriptParse parseScript(std::string_view text, std::string fileName) {
    Script script;
    script.file = fileName;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still read, and a newline at the very end adds no extra
        // line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so the numbers match those in an
        // editor.
        ++lineNumber;
        // Files with CRLF line ends would otherwise carry the '\r' into the last word or name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = skipBlanks(line);
        // '#' starts a comment only as the first non-blank character; after a command it is read
        // as an operand.
        if (content.empty() || content.front() == '#') continue;

        Command c;
        c.line = lineNumber;
        c.text = std::string(line);
        try {
            readCommand(c, content);
        } catch (const LineError& e) {
            return {std::nullopt, {fileName, lineNumber, std::string(line), e.message}};
        }
        script.commands.push_back(std::move(c));
    }
    return {std::move(script), {}};
}

ScriptParse loadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, {path, 0, {}, "cannot read the script"}};
    std::ostringstream bytes;
    // An empty file puts no characters in and sets the fail bit on bytes, but str() still gives
    // empty text, which parses to a script without commands.
    bytes << in.rdbuf();
    return parseScript(bytes.str(), path);
}

}  // namespace host
