#pragma once
// Whether a text is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
#include <string_view>

namespace engine {

bool IsValidUtf8(std::string_view s);

}  // namespace engine
