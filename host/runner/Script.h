#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace host {

// One line of a play script. Coordinates are design points; times are seconds.
struct Command {
    enum class Kind {
        Wait,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        Back,
        Background,
        Foreground,
        Host,
        Shot,
        View,
        ExpectScene,
        ExpectSound,
        ExpectSilent,
        ExpectFile,
        ExpectShown,
        ExpectHidden,
    };

    Kind kind = Kind::Wait;
    int line = 0;      // 1-based line in the script
    std::string text;  // the line as written, for messages
    double seconds = 0;
    eng::Vec2 from;  // the touch point; a drag's start
    eng::Vec2 to;    // a drag's end
    int finger = 1;
    std::string name;  // file, scene class or host callback name
    std::string arg;   // host callback argument
};

// Where and why a script went wrong, while reading it or while playing it.
struct ScriptError {
    std::string file;
    int line = 0;
    std::string text;
    std::string message;

    // "file:line: message" followed by the line itself.
    std::string describe() const;
};

struct Script {
    std::string file;
    std::vector<Command> commands;
};

struct ScriptParse {
    std::optional<Script> script;
    ScriptError error;  // meaningful only without a script
};

// Reads a script; the first bad line is the error. fileName only labels messages.
ScriptParse parseScript(std::string_view text, std::string fileName);

// Reads the file and parses it.
ScriptParse loadScript(const std::string& path);

}  // namespace host
