#include "fennory/ooxml/package.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A package that reads must write and read back to the same parts and
// relationships.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fennory::ooxml;
    // Well below libFuzzer's memory limit; the real limits are tested apart.
    PackageLimits limits;
    limits.max_entries = 1000;
    limits.max_entry_size = 16 << 20;
    limits.max_total_size = 64 << 20;
    const auto package = read_package({data, size}, limits);
    if (!package) return 0;
    (void)main_document_part(*package);
    const auto written = write_package(*package);
    if (!written) return 0; // names that are distinct parts may still collide as zip entries
    const auto again = read_package(*written, limits);
    if (!again) std::abort();
    if (again->parts != package->parts ||
        again->package_relationships != package->package_relationships ||
        again->part_relationships != package->part_relationships)
        std::abort();
    return 0;
}
