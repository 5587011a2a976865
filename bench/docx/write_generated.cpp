// Writes the generated document of the DOCX benchmarks to a file, for
// open_save_vs_python_docx.py to time:
//     docx_write_generated <out.docx> [paragraphs, 20,000 unless given]

#include "generated_docx.hpp"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <out.docx> [paragraphs]\n", argv[0]);
        return 2;
    }
    const auto bytes = fennory::bench::generated_docx(argc == 3 ? std::stoi(argv[2]) : 20'000);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
