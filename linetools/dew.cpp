// dew: the shares of 25 boxes in an integrated equivalent width. Each box
// weighs star count times continuum flux times radius squared, normalised
// to a sum of 1; its share is its equivalent width times its weight, and
// the shares add up to the weighted mean width. Single precision.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "common/inputlimit.hpp"
#include "common/recio.hpp"
#include "common/runend.hpp"

namespace linetools {

namespace {

constexpr int kBoxes = 25;

std::array<std::string, kBoxes> box_record;
std::array<float, kBoxes> share{};

void dew_main() {
    static const rio::Layout a73("(a73)"), share_row("(a73,3x,f7.1)"), a("(a)");
    std::string heading = rio::blanks(73);
    for (int n = 0; n < 2; ++n) {
        rio::read(5, a73, heading);
        rio::write(6, a73, heading);
    }
    float weight_sum = 0;
    for (int i = 0; i < kBoxes; ++i) {
        std::string& record = box_record[static_cast<std::size_t>(i)];
        record = rio::blanks(73);
        rio::read(5, a73, record);
        float radius, unused, ew, flux;
        int nstar;
        rio::read_list_internal(rio::origin(5, 25), std::string_view(record).substr(24), radius, unused, nstar, ew,
                                flux);
        // Products in the order N F R^2 and EW F N R^2, each rounded to
        // single precision.
        const float r2 = radius * radius;
        weight_sum = weight_sum + static_cast<float>(nstar) * flux * r2;
        share[static_cast<std::size_t>(i)] = ew * flux * static_cast<float>(nstar) * r2;
    }
    // A radius or flux that is not finite, or weights beyond the range of
    // single precision, leave no share to be had.
    if (!std::isfinite(weight_sum)) {
        rio::write(6, a, "Error: box weights sum to a value that is not finite");
        rio::error_stop();
    }
    // Without weight every share would be NaN (or of the wrong sign).
    if (!(weight_sum > 0)) {
        rio::write(6, a, "Error: box weights sum to zero");
        rio::error_stop();
    }
    float total = 0;
    for (int i = 0; i < kBoxes; ++i) {
        float& s = share[static_cast<std::size_t>(i)];
        s = s / weight_sum;
        total = total + s;
        rio::write(6, share_row, box_record[static_cast<std::size_t>(i)], s);
    }
    rio::write_list(6, "Total EW = ", total);
    if (rio::input_left(5)) rio::report_limit("dew", kBoxes, "boxes");
}

}  // namespace

}  // namespace linetools

int main() { rio::program(linetools::dew_main); }
