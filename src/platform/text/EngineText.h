// EngineText: numbers and booleans written the way the engine writes them in
// log lines: booleans as "True" and "False", floating-point numbers as the
// shortest text that reads back as the same value (7 as "7", 3.5 as "3.5").
#pragma once

#include <string>

namespace yt {

class EngineText {
public:
    static std::string boolean(bool value) { return value ? "True" : "False"; }
    static std::string number(double value);
    static std::string number(float value);
};

}  // namespace yt
