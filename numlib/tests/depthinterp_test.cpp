// Depth-table interpolation, run in-process in a scratch directory.
#include "numlib/depthinterp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/recio.hpp"
#include "common/testing/progtest.hpp"

namespace {

class DepthInterp : public ::testing::Test {
protected:
    std::vector<std::string> lines(const char* name) const { return progtest::lines_of(dir_.read(name)); }
    static std::string table(int records, double scale) {
        std::string t;
        for (int k = 1; k <= records; ++k) {
            std::ostringstream r;
            r << k * scale << " " << 4000 + k << " " << 1000.0 * k << " " << 1e10 * k << "\n";
            t += r.str();
        }
        return t;
    }

    progtest::WorkDir dir_;
    progtest::InDirectory in_dir_{dir_};
};

TEST_F(DepthInterp, WeightsAndExactAbscissae) {
    dir_.write("T1", " 1.0 4000.0 1.0E+03 1.0E+10\n");
    dir_.write("T2", " 2.0 4250.0 2.0E+03 2.0E+10\n");
    struct Case {
        double x1, x2, x;
        const char* record;
    };
    const Case cases[] = {
        // F = (4000 - 4249.7) / (4000 - 4250) = 0.9988
        {4000, 4250, 4249.7, "  1.9988000       4249.7 1.999E+03 1.999E+10"},
        {-1.0, -1.5, -1.25, "  1.5000000       4125.0 1.500E+03 1.500E+10"},
        {4000, 4250, 4000, "  1.0000000       4000.0 1.000E+03 1.000E+10"},
        {4000, 4250, 4250, "  2.0000000       4250.0 2.000E+03 2.000E+10"},
        {4000, 4000, 4100, "  1.0000000       4000.0 1.000E+03 1.000E+10"},
    };
    for (const auto& c : cases) {
        numlib::kinterp(c.x1, c.x2, c.x, "T1      ", "T2      ", "OUT     ");
        EXPECT_EQ(lines("OUT"), std::vector<std::string>{c.record}) << c.x;
    }
}

TEST_F(DepthInterp, OutputLayoutOfTheDepthRecords) {
    dir_.write("T1", "3.0E-4 4321.56 1.5E5 2.0E11\n12.345678 4000.0 2.0E3 1.0E-2\n");
    dir_.write("T2", "1 1 1 1\n1 1 1 1\n");
    numlib::kinterp(1.0, 2.0, 1.0, "T1", "T2", "OUT");
    EXPECT_EQ(dir_.read("OUT"),
              " 0.30000000E-03   4321.6 1.500E+05 2.000E+11\n"
              "  12.345678       4000.0 2.000E+03 1.000E-02\n");
}

TEST_F(DepthInterp, RecordsArePairedByPositionUpToTheShorterTable) {
    struct Case {
        int n1, n2;
        std::size_t expected;
    };
    const Case cases[] = {{72, 64, 64}, {64, 72, 64}, {1200, 1200, 1000}, {0, 5, 0}};
    for (const auto& c : cases) {
        dir_.write("T1", table(c.n1, 1.0));
        dir_.write("T2", table(c.n2, 2.0));
        dir_.write("OUT", c.n1 == 0 ? "older content\n" : std::string(200000, 'x'));
        numlib::kinterp(1.0, 2.0, 1.5, "T1", "T2", "OUT");
        auto out = lines("OUT");
        if (c.expected == 0) {
            // no record written: the output keeps its older content
            EXPECT_EQ(out, std::vector<std::string>{"older content"});
            continue;
        }
        ASSERT_EQ(out.size(), c.expected) << c.n1 << " " << c.n2;
        // record k is made from record k of both inputs
        double rhox = std::stod(out.back().substr(0, 15));
        EXPECT_DOUBLE_EQ(rhox, 1.5 * static_cast<double>(c.expected));
    }
}

TEST_F(DepthInterp, MissingTablesAreCreatedEmptyAndValuesMaySpanRecords) {
    numlib::kinterp(1.0, 2.0, 1.5, "NEW1", "NEW2", "OUT");
    EXPECT_TRUE(dir_.exists("NEW1"));
    EXPECT_EQ(dir_.read("OUT"), "");
    // four values spread over two records; a last record with fewer than
    // four values counts as the end of the table
    dir_.write("T1", "1.0 4000.0\n1.0E+03 1.0E+10\n5.0 6.0\n");
    dir_.write("T2", "1.0 4000.0 1.0E+03 1.0E+10\n1.0 4000.0 1.0E+03 1.0E+10\n");
    numlib::kinterp(1.0, 2.0, 1.5, "T1", "T2", "OUT");
    EXPECT_EQ(lines("OUT"), std::vector<std::string>{"  1.0000000       4000.0 1.000E+03 1.000E+10"});
}

TEST_F(DepthInterp, SixValueTables) {
    dir_.write("T1", "1 2 3 4 5 0.25\n");
    dir_.write("T2", "3 4 5 6 7 0.75\n");
    numlib::interp(0.0, 1.0, 0.5, "T1", "T2", "OUT");
    // G13.6: six significant digits in 9 columns, then 4 blanks
    std::string want;
    for (const char* v : {"2.00000", "3.00000", "4.00000", "5.00000", "6.00000", "0.500000"})
        want += std::string(9 - std::string(v).size(), ' ') + v + "    ";
    EXPECT_EQ(lines("OUT"), std::vector<std::string>{want});
}

}  // namespace
