#include "linetools/groupwalk.hpp"

#include <cmath>
#include <string>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"

namespace linetools {

namespace {

constexpr int kSelection = 7;
constexpr int kMaster = 8;
constexpr std::size_t kMasterWidth = 70;
constexpr long kPasses = 1000000;
// Identity test on the wavelength, the same for every preset.
constexpr float kSameWave = 0.02f;

// The four leading numbers of a line record, as the programs read them.
struct LineNumbers {
    float wave = 0, code = 0, ep = 0, gf = 0;
};

std::string_view columns(const std::string& record, std::size_t first, std::size_t last) {
    return std::string_view(record).substr(first - 1, last - first + 1);
}

// Reads the next record of `unit` into `record` (its length is the record
// width) and its four numbers; the end of the file is the end of the run.
void next_line(int unit, std::string& record, std::size_t first, std::size_t last, LineNumbers& v) {
    static const rio::Layout text("(a)");
    if (!rio::read_eof(unit, text, record)) rio::stop();
    rio::read_list_internal(rio::origin(unit, first), columns(record, first, last), v.wave, v.code, v.ep, v.gf);
}

}  // namespace

void group_walk(const GroupPreset& p) {
    static const rio::Layout text("(a)"), f10_3("(f10.3)");
    rio::open(kSelection, p.selection_file, rio::Status::old);
    rio::open(kMaster, "gfCNall.ln1", rio::Status::old);
    std::string selection = rio::blanks(p.selection_width);
    std::string master = rio::blanks(kMasterWidth);
    if (!rio::read_eof(kSelection, text, selection)) rio::stop();  // the heading
    LineNumbers sel, mas;
    next_line(kSelection, selection, p.numbers_first, p.numbers_last, sel);
    next_line(kMaster, master, 1, kMasterWidth, mas);
    bool group_start = true;

    for (long pass = 0; pass < kPasses; ++pass) {
        // Formed in double from the single-precision wavelengths, so the
        // window edge is decided by the values as read, not by a rounding of
        // their difference.
        const double d = std::fabs(static_cast<double>(mas.wave) - static_cast<double>(sel.wave));
        if (d <= static_cast<double>(p.window)) {
            const float sign = group_start ? 1.0f : -1.0f;
            float ew = 0;
            rio::read_list_internal(rio::origin(kSelection, p.ew_first), columns(selection, p.ew_first, p.ew_last), ew);
            // Only the rewritten fields change: the species code and fields
            // 5 and 6 keep the master record's own characters.
            rio::write_internal(master, 61, 70, f10_3, ew);
            rio::write_internal(master, 1, 10, f10_3, mas.wave * sign);
            if (d <= static_cast<double>(kSameWave) && mas.code == sel.code &&
                std::fabs(mas.ep - sel.ep) <= p.ep_tolerance) {
                rio::write_internal(master, 31, 40, f10_3, sel.gf);
                rio::write_internal(master, 21, 30, f10_3, sel.ep);
            }
            rio::write(6, text, master);
            next_line(kMaster, master, 1, kMasterWidth, mas);
            group_start = false;
        } else if (mas.wave < sel.wave) {
            next_line(kMaster, master, 1, kMasterWidth, mas);
            group_start = true;
        } else {
            next_line(kSelection, selection, p.numbers_first, p.numbers_last, sel);
            group_start = true;
        }
    }
    // Both lists still hold a line not yet placed.
    rio::stop_at_limit(p.program, kPasses, "passes");
}

}  // namespace linetools
