// The model cache: the stored models' names and copy commands, the rebuild
// of "MODEL" record for record, and the stored models it refuses. The
// routines run in the probe program, each in a fresh directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/progtest.hpp"
#include "driver/tests/drivertest.hpp"
#include "enginelink/ewmatchlinked.hpp"
#include "enginelink/tests/linkedtest.hpp"

namespace {

using enginelinktest::pad80;
using progtest::lines_of;

// A model as the builder writes it, with two depth records of 44 columns.
std::string builder_model(const std::string& natoms_and_atom, int extra_depth_records = 0) {
    const std::string depth = " 1.75437086E-02   3249.3 1.751E-02 2.312E+09";
    std::string m = "KURTYPE\n  4250./   1.5/   -1.5      mic = 1.8000" + std::string(40, ' ') + "\n" +
                    "              2\n5000.0\n" + depth + "\n" + depth + "\n";
    for (int i = 0; i < extra_depth_records; ++i) m += depth + "\n";
    return m + "         1.80\n" + natoms_and_atom + "NMOL          0\n";
}
const std::string kAtom26 = "NATOMS        1          -1.50\n        26         6.0000\n";

progtest::Result probe(const progtest::WorkDir& dir, const std::string& request) {
    progtest::Options o;
    o.stdin_text = request;
    return progtest::run(MODELCACHE_PROBE, dir, o);
}

TEST(ModelCache, StoredModelNamesAndCommandTexts) {
    struct Case {
        int n;
        const char* name;
        const char* command;  // 16 characters
    };
    const Case cases[] = {{3, "MODEL3", "cp MODEL MODEL3 "},
                          {9, "MODEL9", "cp MODEL MODEL9 "},
                          {10, "MODEL10", "cp MODEL MODEL10"},
                          {12, "MODEL12", "cp MODEL MODEL12"},
                          {99, "MODEL99", "cp MODEL MODEL99"}};
    for (const auto& c : cases) {
        EXPECT_EQ(enginelink::stored_model_name(c.n), c.name);
        EXPECT_EQ(enginelink::store_model_command(c.n), c.command);
    }
}

TEST(ModelCache, StoreKeepsAByteCopyOfTheModel) {
    progtest::WorkDir dir;
    dir.write("MODEL", builder_model(kAtom26));
    auto r = probe(dir, "store\n12 0 0\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(dir.read("MODEL12"), builder_model(kAtom26));
}

TEST(ModelCache, RebuildWritesEveryRecordIn80ColumnsWithTheNewAtomRecord) {
    struct Case {
        const char* request;
        const char* atom_record;  // (I10,5X,F10.4)
    };
    const Case cases[] = {
        // 26 in columns 1-10, blanks in 11-19, 7.5000 in 20-25
        {"copy \n3 26 7.5\n", "        26         7.5000"},
        {"copy \n3 1 10.5\n", "         1        10.5000"},
        // a negative abundance: blanks in 16-18, -1.2000 in 19-25
        {"copy \n3 3 -1.2\n", "         3        -1.2000"},
        {"copy \n3 92 -2.0\n", "        92        -2.0000"},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        dir.write("MODEL3", builder_model(kAtom26));
        // A longer older "MODEL" leaves nothing behind.
        dir.write("MODEL", std::string(20000, 'x') + "\n");
        auto r = probe(dir, c.request);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string atom = c.atom_record;
        atom.resize(80, ' ');
        auto expected = lines_of(pad80(builder_model(kAtom26)));
        expected[8] = atom;
        EXPECT_EQ(lines_of(dir.read("MODEL")), expected) << c.request;
        EXPECT_EQ(dir.read("MODEL").size(), 10u * 81u) << c.request;
        EXPECT_EQ(dir.read("MODEL3"), builder_model(kAtom26)) << c.request;
    }
}

TEST(ModelCache, BoxNumbersAndStoredModelsItRefuses) {
    struct Case {
        const char* what;
        const char* request;
        std::string stored;  // MODEL3, when not empty
        int status;
        const char* out;
        const char* err;
    };
    const std::string no_atom_record = "NATOMS        0          -1.50\n";
    const std::string full = builder_model(kAtom26);
    const std::string ends_at_natoms = full.substr(0, full.find("NATOMS") + 31);
    // builder_model(kAtom26, k) has 10 + k records, NATOMS and the atom record third
    // and second from the end; the copy takes at most 1000 records besides the atom
    // record.
    std::string no_natoms_1001;
    for (int r = 0; r < 1001; ++r) no_natoms_1001 += "         1.80\n";
    const char* too_long = "read failed: unit 12, file \"MODEL3\": more than 1000 records besides the atom record\n";
    const Case cases[] = {
        {"store box 100", "store\n100 0 0\n", "", 1, " Error: more than 99 cmd regions\n", ""},
        {"rebuild box 100", "copy \n100 26 7.5\n", "", 1, " Error: more than 99 cmd regions\n", ""},
        // Below 1 there is no name either: (i1) of -1 is "*", a shell pattern.
        {"store box 0", "store\n0 0 0\n", "", 1, " Error: cmd region number below 1\n", ""},
        {"store box -1", "store\n-1 0 0\n", full, 1, " Error: cmd region number below 1\n", ""},
        {"rebuild box 0", "copy \n0 26 7.5\n", "", 1, " Error: cmd region number below 1\n", ""},
        {"rebuild box -1", "copy \n-1 26 7.5\n", full, 1, " Error: cmd region number below 1\n", ""},
        {"no stored model", "copy \n4 26 7.5\n", builder_model(kAtom26), 2, "",
         "open failed: unit 12, file \"MODEL4\": file does not exist\n"},
        {"end after NATOMS", "copy \n3 26 7.5\n", ends_at_natoms, 2, "", "read failed: unit 12, file \"MODEL3\": no atom record after NATOMS\n"},
        {"NATOMS count 0", "copy \n3 26 7.5\n", builder_model(no_atom_record), 2, "",
         "read failed: unit 12, file \"MODEL3\": no atom record after NATOMS\n"},
        {"1002 records with NATOMS", "copy \n3 26 7.5\n", builder_model(kAtom26, 992), 2, "", too_long},
        {"1001 records with NATOMS", "copy \n3 26 7.5\n", builder_model(kAtom26, 991), 0, "", ""},
        {"1000 records", "copy \n3 26 7.5\n", builder_model(kAtom26, 990), 0, "", ""},
        {"1001 records without NATOMS", "copy \n3 26 7.5\n", no_natoms_1001, 2, "", too_long},
        {"1000 records without NATOMS", "copy \n3 26 7.5\n", no_natoms_1001.substr(14), 0, "", ""},
    };
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        dir.write("MODEL", builder_model(kAtom26));
        if (!c.stored.empty()) dir.write("MODEL3", c.stored);
        auto r = probe(dir, c.request);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_FALSE(dir.exists("MODEL100")) << c.what;
        EXPECT_FALSE(dir.exists("MODEL0")) << c.what;
        if (!c.stored.empty()) {
            EXPECT_EQ(dir.read("MODEL3"), c.stored) << c.what;
        }
    }
}

// The limit counts passes of the copy, not records: the pass that meets NATOMS also takes
// the atom record, so a model of 1001 records with NATOMS at record 999 is copied whole.
TEST(ModelCache, ThousandPassesCopyAThousandAndOneRecords) {
    progtest::WorkDir dir;
    const std::string stored = builder_model(kAtom26, 991);
    dir.write("MODEL3", stored);
    auto r = probe(dir, "copy \n3 14 7.25\n");
    EXPECT_EQ(r.status, 0) << r.err;
    auto expected = lines_of(pad80(stored));
    ASSERT_EQ(expected.size(), 1001u);
    ASSERT_EQ(expected[998].substr(0, 6), "NATOMS");
    expected[999] = std::string("        14         7.2500").append(55, ' ');
    EXPECT_EQ(lines_of(dir.read("MODEL")), expected);
}

TEST(ModelCache, StoreReplacesAnEarlierStoredModelOrEndsTheRun) {
    struct Case {
        const char* what;
        bool model;          // whether "MODEL" is there to be stored
        bool stored_folder;  // "MODEL3" is a folder
        int status;
        const char* report;  // the last record of standard error
    };
    const Case cases[] = {
        // read-only, as left by an earlier run: removed, then copied anew
        {"read-only MODEL3", true, false, 0, nullptr},
        // the copy fails and leaves no stored model
        {"no MODEL", false, false, 2, nullptr},
        {"folder MODEL3", true, true, 2, "remove failed: file \"MODEL3\": Is a directory"},
    };
    if (const auto why = progtest::unprivileged_unavailable(); !why.empty()) GTEST_SKIP() << why;
    for (const auto& c : cases) {
        progtest::WorkDir dir;
        if (c.model) dir.write("MODEL", builder_model(kAtom26));
        if (c.stored_folder) {
            std::filesystem::create_directory(dir / "MODEL3");
        } else {
            dir.write("MODEL3", "an earlier run's model\n");
            std::filesystem::permissions(dir / "MODEL3", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
        }
        // Run without root's privileges, so that the permissions of files
        // apply.
        progtest::Options o;
        o.stdin_text = "store\n3 0 0\n";
        o.unprivileged = true;
        auto r = progtest::run(MODELCACHE_PROBE, dir, o);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        if (c.status == 0) {
            EXPECT_EQ(r.err, "") << c.what;
            EXPECT_EQ(dir.read("MODEL3"), builder_model(kAtom26)) << c.what;
        } else if (c.report) {
            EXPECT_EQ(r.err, std::string(c.report) + "\n") << c.what;
        } else {
            EXPECT_TRUE(drivertest::ends_with_command_failure(r.err, "MODEL3", "cp MODEL MODEL3")) << c.what << r.err;
            EXPECT_FALSE(dir.exists("MODEL3")) << c.what;
        }
    }
}

}  // namespace
