#include "fennory/core/base64.hpp"

#include <cstdlib>
#include <string_view>

// Decoding never crashes; whatever decodes re-encodes to a text that decodes
// to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fennory::core;
    const auto decoded = base64_decode({reinterpret_cast<const char*>(data), size});
    if (!decoded) {
        if (display_base64_error(decoded.error()).empty()) std::abort();
        return 0;
    }
    const auto again = base64_decode(base64_encode(*decoded));
    if (!again || *again != *decoded) std::abort();
    return 0;
}
