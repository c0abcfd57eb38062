// SaveType: the saver kinds of the data controller.
#pragma once

namespace Extensions {

enum class SaveType {
    Binary = 0, // BinarySaver: "data.bin"
    Json = 1,   // JsonSaver: "data.json"
};

} // namespace Extensions
