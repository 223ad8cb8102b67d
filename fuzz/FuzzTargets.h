// The readers of outside and edited input, each as one function that takes
// arbitrary bytes and must neither crash nor hang: the libFuzzer targets call
// them, and the test suite replays the inputs kept in fuzz/regressions/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace yt::fuzz {

// A scene file: read, checked and, when sound, built and run for a few frames.
void sceneFile(const std::uint8_t* data, std::size_t size);
// A scenario script: read and checked.
void scenarioScript(const std::uint8_t* data, std::size_t size);
// A remote configuration document, and its values read as every type.
void remoteDocument(const std::uint8_t* data, std::size_t size);
// The cross-promotion data of "SDK_CP_Data", and the store links made from it.
void crossPromotionData(const std::uint8_t* data, std::size_t size);
// A downloaded picture.
void picture(const std::uint8_t* data, std::size_t size);
// An analytics log, read line by line, tallied and made into the report's page.
void analyticsLog(const std::uint8_t* data, std::size_t size);
// A model file (binary glTF when it starts as one, else glTF's JSON), read
// from a folder of its own.
void model(const std::uint8_t* data, std::size_t size);
// A ghost recording of the data folder; one that is read writes back the same.
void ghostRecording(const std::uint8_t* data, std::size_t size);

// The target called `name` ("sceneFile", ...), or nullptr.
using Target = void (*)(const std::uint8_t*, std::size_t);
Target target(std::string_view name);

}  // namespace yt::fuzz
