#include "support/PackPictureSizes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

#include "support/StandInPicture.h"

namespace swtest {
namespace {

constexpr const char* kSharedPrefix = "main_stage_base_";

struct PictureRow {
    std::string name;
    float width = 0;
    float height = 0;
};

// A manifest line's name, w and h; false for comments and non-picture rows.
bool readRow(const std::string& line, PictureRow& row)
{
    static const std::regex name(R"re("name":\s*"([^"]+\.png)")re");
    static const std::regex width(R"re("w":\s*([0-9.]+))re");
    static const std::regex height(R"re("h":\s*([0-9.]+))re");
    std::smatch match;
    if (line.empty() || line[0] == '#' || !std::regex_search(line, match, name)) return false;
    row.name = match[1];
    if (!std::regex_search(line, match, width)) return false;
    row.width = std::stof(match[1]);
    if (!std::regex_search(line, match, height)) return false;
    row.height = std::stof(match[1]);
    return true;
}

// The manifest's picture rows in file order, read once per process.
const std::vector<PictureRow>& manifestRows()
{
    static const std::vector<PictureRow> rows = [] {
        const std::filesystem::path manifest = std::filesystem::path(SW_SOURCE_DIR) / "assets" / "manifest";
        std::vector<std::filesystem::path> files;
        for (const char* folder : {"archive", "packaged", "sheets"}) {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(manifest / folder, error))
                if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
        }
        // The shared folder sorts first, so a day's own picture of the same
        // name wins over the shared one renamed.
        std::sort(files.begin(), files.end());
        std::vector<PictureRow> read;
        for (const auto& path : files) {
            std::ifstream in(path);
            std::string line;
            PictureRow row;
            while (std::getline(in, line))
                if (readRow(line, row)) read.push_back(row);
        }
        return read;
    }();
    return rows;
}

}  // namespace

int addPackPictureSizes(const std::string& dayFlags)
{
    const std::string shared = kSharedPrefix;
    for (const PictureRow& row : manifestRows()) {
        addPicture(row.name, row.width, row.height);
        if (row.name.rfind(shared, 0) == 0)
            addPicture("stage/main_stage_" + dayFlags + "_" + row.name.substr(shared.size()), row.width, row.height);
    }
    return static_cast<int>(manifestRows().size());
}

}  // namespace swtest
