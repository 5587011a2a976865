// Opens a .docx and saves it again, as a whole process, for timing and peak
// memory beside other programs that do the same:
//     docx_open_and_save <in.docx> <out.docx>

#include <cstdio>
#include <fennory/docx.hpp>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <in.docx> <out.docx>\n", argv[0]);
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    {
        // Read whole at its size, as a program opening a file does: a
        // character at a time took a few milliseconds a megabyte.
        std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size >= 0) bytes.resize(static_cast<std::size_t>(size));
        if (size < 0 || !in.seekg(0) ||
            !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
    }
    auto read = fennory::docx::read_docx(bytes);
    if (!read) {
        std::fprintf(stderr, "%s\n", read.error().text().c_str());
        return 1;
    }
    const auto saved = fennory::docx::write_docx(read->document, read->remainder);
    if (!saved) {
        std::fprintf(stderr, "%s\n", saved.error().text().c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(saved->data()),
              static_cast<std::streamsize>(saved->size()));
    return out ? 0 : 1;
}
