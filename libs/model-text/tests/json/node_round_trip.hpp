#pragma once

// Node's JSON.parse as an outside judge: each text goes through
// JSON.stringify(JSON.parse(text)) in one node call, and what Node wrote
// comes back, one text per input, for the test to compare.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fennory::model::fixtures {

inline std::vector<std::string> through_node(const std::vector<std::string>& texts) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("model-json-node-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto in_path = dir / "in.txt";
    const auto out_path = dir / "out.txt";
    {
        std::ofstream in(in_path);
        for (const std::string& text : texts)
            in << text << '\n';
    }
    const std::string script =
        "const fs=require('fs');const lines=fs.readFileSync(process.argv[1],'utf8').split('\\n');"
        "lines.pop();fs.writeFileSync(process.argv[2],lines.map(l=>JSON.stringify(JSON.parse(l)))"
        ".join('\\n')+'\\n');";
    const std::string command =
        "node -e \"" + script + "\" " + in_path.string() + " " + out_path.string();
    std::vector<std::string> written;
    if (std::system(command.c_str()) == 0) {
        std::ifstream out(out_path);
        for (std::string line; std::getline(out, line);)
            written.push_back(std::move(line));
    }
    EXPECT_EQ(written.size(), texts.size()) << command;
    std::filesystem::remove_all(dir);
    return written;
}

} // namespace fennory::model::fixtures
