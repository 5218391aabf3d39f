// In-process tests of one build's routines: the run end as an exception, a
// scratch working directory for the build's colour grid files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/testing/routinetest.hpp"
#include "starparams/starparams.hpp"
#include "starparams/tests/calctest.hpp"

class CalculatorTest : public progtest::RoutineTest {
protected:
    // The build's grid files: grid 1, then grid 2 where the build has one.
    void write_grids(const std::vector<calctest::GridRow>& grid1, const std::vector<calctest::GridRow>& grid2 = {}) {
        dir_.write(starparams::kBuild.grids[0].file, calctest::grid_file(grid1));
        if (starparams::kGrids == 2) dir_.write(starparams::kBuild.grids[1].file, calctest::grid_file(grid2));
    }
    void load(const std::vector<calctest::GridRow>& grid1, const std::vector<calctest::GridRow>& grid2 = {}) {
        write_grids(grid1, grid2);
        ASSERT_EQ(run_end([] { starparams::read_kurucz_data(starparams::kBuild.feh); }), -1);
    }
    // Runs f, which must end the run with `message` alone on standard output
    // and status 1.
    void expect_refusal(const std::function<void()>& f, const std::string& message) {
        recapture();
        EXPECT_EQ(run_end(f), 1) << message;
        EXPECT_EQ(stdout_text(), message + "\n");
    }
};
