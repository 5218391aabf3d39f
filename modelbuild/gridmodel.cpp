// Grid model extraction: one model of a Kurucz grid file copied into a
// depth table.
//
// A grid file is about 2.5 MB and a model build extracts up to eight
// models, so each grid file is scanned once per process into an index of
// its blocks. The index is checked against the file's size and modification
// time at every extraction and rebuilt when the file changed. The scan
// follows the rules of a plain record-by-record reading exactly, including
// where such a reading would end the run on a malformed block.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "common/edit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"
#include "modelbuild/atmobuild.hpp"

#ifndef CA_GRID_DIR
#error "CA_GRID_DIR must name the model grid directory"
#endif

namespace atmobuild {

namespace {

constexpr const char* kCodes[10] = {"ap10", "ap05", "ap00", "am05", "am10",
                                    "am15", "am20", "am25", "am30", "am35"};
constexpr std::size_t kColumns = 80;

struct GridIndex {
    off_t size = -1;
    timespec mtime{};
    struct Block {
        double teff, logg;
        std::size_t first, count;  // depth records in `records`
    };
    std::vector<Block> blocks;        // in file order
    std::vector<std::string> records; // depth lines as 80-column records
    std::string failure;              // the cause a plain scan would end on, after the last block
};

bool is_model_line(std::string_view line) { return line.substr(0, 5) == "MODEL"; }

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

void build_index(const std::string& text, GridIndex& index) {
    index.blocks.clear();
    index.records.clear();
    index.failure.clear();
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string_view line(text.data() + pos, nl - pos);
        // As the record layer reads it: a carriage return before the line
        // end belongs to the line end.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        pos = nl + 1;
    }
    std::size_t i = 0;
    while (i < lines.size()) {
        if (!is_model_line(lines[i++])) continue;
        // Teff and log g: the first two free-format values from the next
        // line on; the rest of the line holding log g is skipped.
        double values[2];
        int got = 0;
        while (got < 2) {
            if (i >= lines.size()) {
                index.failure = "end of file";
                return;
            }
            std::string_view line = lines[i++];
            std::size_t p = 0;
            while (got < 2) {
                while (p < line.size() && is_separator(line[p])) ++p;
                if (p >= line.size()) break;
                std::size_t start = p;
                while (p < line.size() && !is_separator(line[p])) ++p;
                std::string_view token = line.substr(start, p - start);
                auto v = rio::parse_double_token(token);
                if (!v) {
                    index.failure = "bad real \"" + std::string(token) + "\"";
                    return;
                }
                values[got++] = *v;
            }
        }
        GridIndex::Block block{values[0], values[1], index.records.size(), 0};
        std::size_t j = i;
        while (j < lines.size()) {
            std::string rec(lines[j].substr(0, kColumns));
            rec.resize(kColumns, ' ');
            if (is_model_line(rec)) break;
            index.records.push_back(std::move(rec));
            ++j;
        }
        block.count = index.records.size() - block.first;
        index.blocks.push_back(block);
    }
}

// The index of the grid file, rebuilt when the file changed.
const GridIndex& grid_index(const std::string& path) {
    static std::map<std::string, GridIndex> cache;
    GridIndex& index = cache[path];
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size == index.size &&
        st.st_mtim.tv_sec == index.mtime.tv_sec && st.st_mtim.tv_nsec == index.mtime.tv_nsec)
        return index;
    std::string text;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat fst {};
        fstat(fd, &fst);
        text.resize(static_cast<std::size_t>(fst.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        ::close(fd);
        index.size = fst.st_size;
        index.mtime = fst.st_mtim;
    }
    build_index(text, index);
    return index;
}

}  // namespace

void prtmdl(const double& teff, const double& logg, const std::string& table, const double& gridfeh) {
    static const rio::Layout a80("(A80)");
    static const rio::Layout missing("('COULD NOT FIND FILE T = ',F6.0,'  LOGG = ',F6.2)");
    std::string dir = rio::blanks(kColumns);
    {
        std::string_view setting = CA_GRID_DIR;
        dir.replace(0, setting.size(), setting);
    }
    const std::size_t p = dir.find(' ');
    const char* code = "    ";
    for (int k = 0; k < 10; ++k)
        if (metal[k] == gridfeh) code = kCodes[k];
    std::string file = dir.substr(0, p) + code;

    rio::open(11, file, rio::Status::old);
    rio::open(4, table);
    rio::rewind(11);
    rio::rewind(4);
    const GridIndex& index = grid_index(rio::unit_file_name(11));
    bool matched = false, found = false;
    for (const auto& block : index.blocks) {
        if (block.logg == logg && block.teff == teff) {
            for (std::size_t r = block.first; r < block.first + block.count; ++r)
                rio::write(4, a80, index.records[r]);
            matched = true;
            // A block without depth lines is no model: copying nothing would
            // leave the table of an earlier build to be interpolated.
            found = block.count > 0;
            break;
        }
    }
    if (!matched && !index.failure.empty()) rio::fail("read", 11, rio::unit_file_name(11), index.failure);
    rio::rewind(4);  // cuts the table after the last record written
    rio::rewind(11);
    rio::close(11);
    rio::close(4);
    if (!found) {
        rio::write(6, missing, teff, logg);
        rio::error_stop();
    }
}

}  // namespace atmobuild
