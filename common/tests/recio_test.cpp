// Record I/O on units and internal records, run in-process in a scratch
// working directory.
#include "common/recio.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/runend.hpp"
#include "common/testing/progtest.hpp"

namespace {

using rio::Layout;

// Carries the exit status out of the end hook, so that the end of a run becomes an exception a
// test can catch.
struct EndRun {
    int status;
};

// Units are reached by number through free functions, so their state is shared by the whole
// process. The fixture gives each test its own directory and closes its units afterwards, and a
// run that ends inside the library comes back as `EndRun`.
class RecIO : public ::testing::Test {
protected:
    void SetUp() override {
        // Throwing instead of returning keeps the statements after a failed call from running, as
        // when the process really ends.
        rio::set_end_hook([](int status) { throw EndRun{status}; });
    }
    void TearDown() override {
        // A unit left open by one test would still be connected in the next. Units 5 and 6 are
        // skipped because they are standard input and standard output.
        for (int u = 1; u <= 99; ++u)
            if (u != 5 && u != 6) rio::close(u);
        // The hook is taken off after the closes, so they still run under it.
        rio::set_end_hook({});
    }
    std::string file(const char* name) const { return dir_.read(name); }
    void put(const char* name, const char* content) const { dir_.write(name, content); }

    // Runs `f`, expecting the failure report; returns what it said.
    template <class F>
    std::string expect_failure(F f) {
        testing::internal::CaptureStderr();
        // If `f` returns normally the status stays -1, so a missing failure is reported as well as
        // a wrong status.
        int status = -1;
        try {
            f();
        } catch (const EndRun& e) {
            status = e.status;
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << err;
        return err;
    }

    // `in_dir_` is built from `dir_`, so it must be declared after it; members are destroyed in
    // reverse order, which ends its use of the directory first.
    progtest::WorkDir dir_;
    progtest::InDirectory in_dir_{dir_};
};

// ---- formatted output ---------------------------------------------------

TEST_F(RecIO, RecordsOfTheSystemComeOutByteForByte) {
    static const Layout depth("(G15.8,F9.1,1P,E10.3,1P,E10.3)");
    static const Layout title("(F7.0,1h/,F6.1,1h/,F7.1,5x,7h mic = ,F6.4)");
    static const Layout count("(13X,2H64)"), fixed5000("(6H5000.0)"), micro("(F13.2)");
    static const Layout natoms("(6HNATOMS,8X,1H1,10X,F5.2)"), atom("(I10,5X,F10.4)");
    static const Layout nmol("(4HNMOL,10X,1H0)");
    static const Layout missing("('COULD NOT FIND FILE T = ',F6.0,'  LOGG = ',F6.2)");
    static const Layout result(
        "(' THE SPECTRUM IS SHIFTED BY ',I4,' DIODES, WITH A CROSS ','PRODUCT OF ',1P,E15.7)");
    rio::open(7, "out");
    // G15.8 turns to exponent form for 3.0e-4, which is below 0.1. In the next record 12.345678 is
    // printed plainly, followed by four blanks in place of the exponent. With 1P, 1.5e5 shows one
    // digit before the point: 1.500E+05.
    rio::write(7, depth, 3.0e-4, 4321.56, 1.5e5, 2.0e11);
    rio::write(7, depth, 12.345678, 4000.0, 2.0e3, 1.0e-2);
    std::string t = rio::blanks(80);
    // The title fills 40 of the 80 columns. Writing the whole string with A80 then keeps the other
    // 40 blanks, which the expected text adds explicitly.
    rio::write_internal(t, 1, 80, title, 4250.0, 1.5, -1.5, 1.8);
    rio::write(7, Layout("(A80)"), t);
    // With no items at all, a layout made of blanks and literals still writes one full record.
    rio::write(7, count);
    rio::write(7, fixed5000);
    rio::write(7, micro, 1.8);
    rio::write(7, natoms, -1.5);
    rio::write(7, atom, 26, 6.0);
    rio::write(7, nmol);
    rio::write(7, missing, 4250.0, 1.5);
    rio::write(7, result, 3, 0.5);
    rio::close(7);
    EXPECT_EQ(file("out"),
              " 0.30000000E-03   4321.6 1.500E+05 2.000E+11\n"
              "  12.345678       4000.0 2.000E+03 1.000E-02\n"
              "  4250./   1.5/   -1.5      mic = 1.8000" + std::string(40, ' ') + "\n"
              "             64\n"
              "5000.0\n"
              "         1.80\n"
              "NATOMS        1          -1.50\n"
              "        26         6.0000\n"
              "NMOL          0\n"
              "COULD NOT FIND FILE T =  4250.  LOGG =   1.50\n"
              " THE SPECTRUM IS SHIFTED BY    3 DIODES, WITH A CROSS PRODUCT OF   5.0000000E-01\n");
}

TEST_F(RecIO, LayoutIsReusedWhileItemsRemainAndStopsAtTheNextDataField) {
    struct Case {
        const char* layout;
        std::vector<double> values;
        const char* expected;
    };
    // In the 'a' case the single value goes to the first F4.1, 'b' follows, and output stops at
    // the second F4.1, so 'c' is not reached. In the (/,F4.1) case the slash is run again on each
    // pass, which puts an empty record before each value.
    const Case cases[] = {
        // one group per line
        {"(1X,F4.1)", {1, 2, 3}, "  1.0\n  2.0\n  3.0\n"},
        // literals before the next data field are still written
        {"('sigma =',F6.3)", {}, "sigma =\n"},
        {"('a',F4.1,'b',F4.1,'c')", {1}, "a 1.0b\n"},
        // a layout ending in a slash writes the trailing empty record
        {"('  V      (B-V)   Teff   logg   micro',/)", {}, "  V      (B-V)   Teff   logg   micro\n\n"},
        {"(/,F4.1)", {1, 2}, "\n 1.0\n\n 2.0\n"},
        // the scale factor is reset on every new record
        {"(F6.1,1P,E10.3)", {1, 2, 3, 4}, "   1.0 2.000E+00\n   3.0 4.000E+00\n"},
        // X does not lengthen a record by itself
        {"(F4.1,5X)", {1}, " 1.0\n"},
    };
    for (const auto& c : cases) {
        // The cases share one file. Closing after the write cuts whatever a longer earlier result
        // left behind.
        rio::open(8, "rev");
        // `rio::arr` takes a pointer and a count, so the number of items is settled at run time;
        // an empty vector gives a statement with no items.
        rio::write(8, Layout(c.layout), rio::arr(c.values.data(), c.values.size()));
        rio::close(8);
        EXPECT_EQ(file("rev"), c.expected) << c.layout;
    }
}

TEST_F(RecIO, MixedItemsAndArraysFillOneStatement) {
    static const Layout row("(i5,2x,3f10.6)");
    double ew[2] = {10.5, 20.25}, wt[2] = {0.25, 0.75};
    rio::open(9, "rows");
    // The int goes to i5 and the three doubles to the repeated f10.6. For n = 2 the product is
    // 20.25 * 0.75 = 15.1875, printed as 15.187500.
    for (int n = 1; n <= 2; ++n) rio::write(9, row, n, ew[n - 1], wt[n - 1], ew[n - 1] * wt[n - 1]);
    int idx[2] = {1, 2};
    // Array elements count as separate items, so two of them use up both fields of 2I3.
    rio::write(9, Layout("(2I3)"), rio::arr(idx, 2));
    rio::close(9);
    EXPECT_EQ(file("rows"),
              "    1   10.500000  0.250000  2.625000\n"
              "    2   20.250000  0.750000 15.187500\n"
              "  1  2\n");
}

TEST_F(RecIO, TextFieldsPadOrCut) {
    std::string id = "FeI  ";
    rio::open(9, "t");
    // A takes the width of the text, here 5 with its trailing blanks. A3 keeps the leftmost three
    // characters, and A8 puts three blanks in front.
    rio::write(9, Layout("(A,'|',A3,'|',A8,'|')"), id, id, id);
    rio::close(9);
    EXPECT_EQ(file("t"), "FeI  |FeI|   FeI  |\n");
}

TEST_F(RecIO, MismatchedItemIsAFailure) {
    rio::open(9, "t");
    // A double is not converted to fit an integer field; the mismatch ends the run.
    std::string err = expect_failure([] { rio::write(9, Layout("(I5)"), 1.5); });
    EXPECT_NE(err.find("write failed: unit 9, file \"t\""), std::string::npos) << err;
}

// ---- free-format output -------------------------------------------------

TEST_F(RecIO, FreeFormatRecords) {
    rio::open(9, "free");
    double wave = 5000.123;
    std::string id = "ABCDE";
    // Texts are joined without separators, while numbers bring their own leading blanks: two
    // before a positive real, one before 5. A record that begins with text gets one blank in
    // front.
    rio::write_list(9, ">>>Warning: line ", id, " at ", wave, " did not converge");
    float zero = 0.0f, tenth = 0.1f;
    rio::write_list(9, "Vtotal = ", zero);
    // Reals show at most nine significant digits with trailing zeros dropped. That is enough to
    // reveal that the float nearest to 0.1 is 0.100000001.
    rio::write_list(9, tenth);
    rio::write_list(9, 1e10);
    rio::write_list(9, -1.23456789e-5);
    rio::write_list(9, 5);
    rio::write_list(9, 26, 7.5, "x");
    rio::close(9);
    EXPECT_EQ(file("free"),
              " >>>Warning: line ABCDE at   5000.123 did not converge\n"
              " Vtotal =   0.\n"
              "  0.100000001\n"
              "  1.E+10\n"
              " -1.23456789E-05\n"
              " 5\n"
              " 26  7.5x\n");
}

TEST_F(RecIO, FreeFormatLinesEndBeforeColumn80) {
    std::vector<double> v(10, 1.0 / 3.0);  // each item "  0.333333333" is 13 wide
    rio::open(9, "wrap");
    rio::write_list(9, rio::arr(v.data(), v.size()));
    std::string longtext(100, 'x');
    // A text is not split across lines. The long one would not fit after "ab", so it gets a line
    // to itself although it is longer than 80 columns, and "cd" starts the next.
    rio::write_list(9, "ab", longtext, "cd");
    rio::close(9);
    std::string item = "  0.333333333";
    std::string six, four;
    for (int i = 0; i < 6; ++i) six += item;  // 78 columns; a seventh would reach 91
    for (int i = 0; i < 4; ++i) four += item;
    EXPECT_EQ(file("wrap"), six + "\n" + four + "\n ab\n " + longtext + "\n cd\n");
}

// ---- formatted and free-format input ------------------------------------

TEST_F(RecIO, FormattedInputRules) {
    put("in",
        "ABC\n"                      // short record reads blank-padded
        " 1 2 3.5\n"                 // blanks in numeric fields are ignored
        "     12345 1.5E2 2.5D-1\n"  // implied decimals; E and D exponents
        "\n"                         // all-blank fields read as 0
        "0.1\n");
    rio::open(4, "in", rio::Status::old);
    std::string text = rio::blanks(5);
    rio::read(4, Layout("(a5)"), text);
    EXPECT_EQ(text, "ABC  ");
    int i = 0;
    double d = 0;
    // I4 covers " 1 2", which reads as 12 once the blanks are dropped. F4.1 covers " 3.5", where
    // the written point overrides the implied decimal.
    rio::read(4, Layout("(I4,F4.1)"), i, d);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(d, 3.5);
    double a = 0, b = 0, c = 0;
    // The ten columns holding 12345 have no point, so F10.3 places it three digits from the right:
    // 12.345. The other two fields carry their own points and exponents, giving 150 and 0.25.
    rio::read(4, Layout("(F10.3,F6.0,F7.3)"), a, b, c);
    EXPECT_EQ(a, 12.345);
    EXPECT_EQ(b, 150.0);
    EXPECT_EQ(c, 0.25);
    // Both start at 1 so that the zeros can come only from the blank record.
    a = b = 1;
    rio::read(4, Layout("(2F10.3)"), a, b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    float f = 0;
    rio::read(4, Layout("(F10.0)"), f);
    EXPECT_EQ(f, 0.1f);
    // The `_eof` form reports the end of the file by returning false, where plain `read` would end
    // the run.
    EXPECT_FALSE(rio::read_eof(4, Layout("(a5)"), text));
}

TEST_F(RecIO, FreeFormatInputSpansRecordsAndSkipsTheRest) {
    put("in",
        "  1.5, 2\n"
        "3e2 4D1 99 99\n"
        "7\n"
        "text 'two words' 8\n");
    rio::open(4, "in");
    double a, b, c, d;
    // The first record supplies 1.5 and 2, with the comma as separator. Two values are still
    // wanted, so reading goes on into the next record for 300 and 40.
    rio::read_list(4, a, b, c, d);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, 2.0);
    EXPECT_EQ(c, 300.0);
    EXPECT_EQ(d, 40.0);
    int n = 0;
    rio::read_list(4, n);  // the 99s of the previous record are skipped
    EXPECT_EQ(n, 7);
    std::string w1 = rio::blanks(6), w2 = rio::blanks(12);
    int m = 0;
    // Quotes hold the blank inside one value. Each string keeps the length it came with, so the
    // words are padded to 6 and 12 characters.
    rio::read_list(4, w1, w2, m);
    EXPECT_EQ(w1, "text  ");
    EXPECT_EQ(w2, "two words   ");
    EXPECT_EQ(m, 8);
    EXPECT_FALSE(rio::read_list_eof(4, n));
}

TEST_F(RecIO, BadValuesEndTheRunWithTheFailureReport) {
    struct Case {
        const char* content;
        bool integer;
        const char* cause;
    };
    // 12.5 is refused for an int rather than cut to 12. In the last case the first value is read,
    // and the search for the second runs into the end of the file.
    const Case cases[] = {
        {"12.5\n", true, "bad integer \"12.5\""},
        {"abc\n", false, "bad real \"abc\""},
        {"", false, "end of file"},
        {"1\n", false, "end of file"},  // the second value is missing
    };
    for (const auto& c : cases) {
        put("bad", c.content);
        rio::open(4, "bad");
        std::string err = expect_failure([&] {
            if (c.integer) {
                int i;
                rio::read_list(4, i);
            } else {
                double x, y;
                rio::read_list(4, x, y);
            }
        });
        EXPECT_NE(err.find("read failed: unit 4, file \"bad\": "), std::string::npos) << err;
        EXPECT_NE(err.find(c.cause), std::string::npos) << err;
        // The run end was caught, so the test goes on and has to release the unit before the next
        // case rewrites the file.
        rio::close(4);
    }
}

TEST_F(RecIO, FloatReadsRoundTheDecimalTextOnce) {
    // 1.00000005960464477539062 lies just above the midpoint between 1 and
    // the next float; through a double it would round to the midpoint and
    // then, ties to even, to 1.
    const char* text = "1.000000059604644775390625000000001";
    float f = 0;
    rio::read_list_internal(text, f);
    // 0x1p-23f is the gap between 1 and the next float, so the expected value is that next float
    // exactly.
    EXPECT_EQ(f, 1.0f + 0x1p-23f);
}

// ---- internal records ----------------------------------------------------

TEST_F(RecIO, InternalRecordsOnAColumnRange) {
    // The command text fills 17 columns, so column 18 is the first free one. Ranges count from 1
    // and include both ends.
    std::string cmd = "cp OUTPUT output." + rio::blanks(13);
    rio::write_internal(cmd, 18, 18, Layout("(i1)"), 7);
    EXPECT_EQ(cmd, "cp OUTPUT output.7" + rio::blanks(12));
    rio::write_internal(cmd, 18, 19, Layout("(i2)"), 10);
    EXPECT_EQ(cmd, "cp OUTPUT output.10" + rio::blanks(11));
    std::string record = "FeI    5000.123      26.1     3.500";
    double wave = 0, code = 0;
    // `substr` counts from 0: dropping five characters leaves blanks in front of 5000.123, which
    // free format skips.
    rio::read_list_internal(std::string_view(record).substr(5), wave, code);
    EXPECT_EQ(wave, 5000.123);
    EXPECT_EQ(code, 26.1);
    // 10 does not fit one column, so the field is filled with a star. The 0 in column 19 is left
    // from the write before, since this one touches column 18 alone.
    rio::write_internal(cmd, 18, 18, Layout("(i1)"), 10);
    EXPECT_EQ(cmd, "cp OUTPUT output.*0" + rio::blanks(11));
    // Here the layout itself is wider than the range. That ends the run instead of spilling into
    // column 19.
    std::string err = expect_failure([&] { rio::write_internal(cmd, 18, 18, Layout("(i2)"), 10); });
    EXPECT_NE(err.find("write failed: internal record: record too long"), std::string::npos) << err;
    std::string line = "EW";
    err = expect_failure([&] {
        double feh;
        // Nothing follows "EW", so the text is empty. An internal record has no next record to go
        // on to, hence the end of record.
        rio::read_list_internal(std::string_view(line).substr(2), feh);
    });
    EXPECT_NE(err.find("end of record"), std::string::npos);
}

// ---- units --------------------------------------------------------------

TEST_F(RecIO, CloseAndRewindAfterAWriteCutTheFile) {
    static const Layout a80("(a80)");
    put("table", "old 1\nold 2\nold 3\nold 4\n");
    rio::open(4, "table");
    // The unit stands at the start of the existing file, so this record takes the place of the
    // first and the close drops the other three.
    rio::write(4, Layout("(A)"), "new 1");
    rio::close(4);
    EXPECT_EQ(file("table"), "new 1\n");

    put("table", "old 1\nold 2\nold 3\n");
    rio::open(4, "table");
    std::string rec = rio::blanks(80);
    rio::read(4, a80, rec);  // a write after a read replaces the rest
    rio::write(4, Layout("(A)"), "new 2");
    rio::rewind(4);
    // The assignment shortens `rec` to five characters and hands over that same string, so the
    // check below sees what was read.
    rio::read(4, Layout("(a5)"), rec = rio::blanks(5));
    EXPECT_EQ(rec, "old 1");
    rio::close(4);
    // "new 2" went in after the one record read, and "old 2" and "old 3" are both gone.
    EXPECT_EQ(file("table"), "old 1\nnew 2\n");

    // Close without a write leaves the file as it was.
    put("table", "keep\nme\n");
    rio::open(4, "table");
    rio::read(4, a80, rec = rio::blanks(80));
    rio::close(4);
    EXPECT_EQ(file("table"), "keep\nme\n");
}

TEST_F(RecIO, UnitsConnectLazilyReopenAndDelete) {
    // No open came before this write, so the unit connects itself to a default file named after
    // its number.
    rio::write(9, Layout("(A)"), "lazy");
    EXPECT_EQ(rio::unit_file_name(9), "fort.9");
    rio::close(9);
    EXPECT_EQ(file("fort.9"), "lazy\n");
    // A later write starts the default file again from its start.
    rio::write(9, Layout("(A)"), "x");
    rio::close(9);
    EXPECT_EQ(file("fort.9"), "x\n");

    put("a", "A\n");
    put("b", "B\n");
    rio::open(7, "a  ");  // trailing blanks of the name are dropped
    EXPECT_EQ(rio::unit_file_name(7), "a");
    rio::open(7, "b");  // reopening closes the first connection
    std::string rec = rio::blanks(1);
    rio::read(7, Layout("(a1)"), rec);
    EXPECT_EQ(rec, "B");
    // The second argument asks for deletion, which applies to the file connected now, "b", and not
    // to the one opened first.
    rio::close(7, true);
    EXPECT_FALSE(dir_.exists("b"));

    rio::open(7, "created");  // no status: a missing file is created
    rio::close(7);
    EXPECT_TRUE(dir_.exists("created"));
}

TEST_F(RecIO, OpenFailures) {
    // With `old` the file must exist already, so nothing is created in its place.
    std::string err = expect_failure([] { rio::open(11, "/nowhere/am15", rio::Status::old); });
    EXPECT_EQ(err, "open failed: unit 11, file \"/nowhere/am15\": file does not exist\n");
    put("shared", "x\n");
    rio::open(7, "shared");
    // The two spellings name one file, so the check has to compare files and not the names given.
    err = expect_failure([] { rio::open(8, "./shared"); });
    EXPECT_EQ(err, "open failed: unit 8, file \"./shared\": file is already connected to unit 7\n");
    err = expect_failure([] { rio::open(100, "x"); });
    EXPECT_NE(err.find("unit number out of range"), std::string::npos);
}

TEST_F(RecIO, StatusReplaceCreatesOrEmptiesButSparesAnotherUnitsFile) {
    // The old content is longer than the new, so leftovers would show if the file were merely
    // overwritten.
    put("old", "an older and longer file\nline 2\n");
    rio::open(8, "old", rio::Status::replace);
    EXPECT_EQ(file("old"), "");  // emptied at the open, before any write
    rio::write(8, Layout("(A)"), "new");
    rio::close(8);
    EXPECT_EQ(file("old"), "new\n");
    rio::open(8, "fresh", rio::Status::replace);
    rio::close(8);
    EXPECT_TRUE(dir_.exists("fresh"));

    put("held", "kept\n");
    rio::open(7, "held", rio::Status::old);
    // The check for another unit must come before the emptying. Otherwise the failed open would
    // already have destroyed what unit 7 is reading.
    std::string err = expect_failure([] { rio::open(8, "held", rio::Status::replace); });
    EXPECT_EQ(err, "open failed: unit 8, file \"held\": file is already connected to unit 7\n");
    EXPECT_EQ(file("held"), "kept\n");
}

TEST_F(RecIO, AReadOnlyFileOpensForReading) {
    put("ro", "1 2\n");
    chmod((dir_.path() / "ro").c_str(), 0444);
    // Root may write any file: the case then runs in a child process without
    // root's privileges, so that the fallback to reading is what is tried.
    if (const auto why = progtest::unprivileged_unavailable(); !why.empty()) GTEST_SKIP() << why;
    // Giving up root's privileges would affect the rest of the tests, so it is done in a child,
    // which reports through its exit status.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // `_exit` leaves without running destructors or exit handlers, which belong to the
        // parent's copy of the test.
        if (!progtest::become_unprivileged()) _exit(10);
        if (access("ro", W_OK) == 0) _exit(11);  // the case would prove nothing
        try {
            rio::open(4, "ro");
            int a = 0, b = 0;
            rio::read_list(4, a, b);
            _exit(a == 1 && b == 2 ? 0 : 12);
        } catch (const EndRun& e) {
            // The child inherits the throwing hook. The exception is turned into an exit status
            // here so that it does not travel on into the test framework's copy.
            _exit(20 + e.status);
        }
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit status has a meaning only after a normal exit, so a child killed by a signal is
    // sorted out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: privileges kept, 11: file writable, 12: values, 2x: run end x";
}

TEST_F(RecIO, AnOpenInADirectoryThatCannotBeWrittenReportsWhyTheFileCannotBeMade) {
    struct Case {
        const char* name;
        rio::Status status;
        const char* err;
    };
    const Case cases[] = {
        // The read-only retry finds no file; the cause is the directory.
        {"cmp.out", rio::Status::unknown, "open failed: unit 10, file \"cmp.out\": Permission denied\n"},
        {"cmp.out", rio::Status::replace, "open failed: unit 10, file \"cmp.out\": Permission denied\n"},
        {"cmp.out", rio::Status::old, "open failed: unit 10, file \"cmp.out\": file does not exist\n"},
        // An existing file that may not be read either.
        {"secret", rio::Status::unknown, "open failed: unit 10, file \"secret\": Permission denied\n"},
    };
    if (const auto why = progtest::unprivileged_unavailable(); !why.empty()) GTEST_SKIP() << why;
    // The file must be made before the directory loses its write permission. Mode 0 denies reading
    // as well, so retrying for reading cannot succeed either.
    put("secret", "x\n");
    chmod((dir_.path() / "secret").c_str(), 0);
    // Mode 0555 still lets the child enter the directory and look names up, but not add any.
    chmod(dir_.path().c_str(), 0555);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The report goes to a file that the parent reads.
        const std::string report = (dir_.path().parent_path() / ("report." + std::to_string(getpid()))).string();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The report is opened while the child still has its privileges, and in the parent
            // directory because the test's own is closed to writing. Making it descriptor 2 sends
            // the failure message there.
            const int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0) _exit(10);
            if (!progtest::become_unprivileged()) _exit(10);
            try {
                rio::open(10, c.name, c.status);
            } catch (const EndRun& e) {
                _exit(20 + e.status);
            }
            // Reached when the open succeeded, which none of the cases allows.
            _exit(11);
        }
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // A run that ends with status 2 comes back as 20 + 2 = 22.
        EXPECT_EQ(WEXITSTATUS(status), 22) << "10: no report file or privileges kept, 11: opened, 2x: run end x";
        EXPECT_EQ(progtest::slurp(report), c.err);
        std::filesystem::remove(report);
    }
    // The write permission is given back so that the scratch directory can be cleaned up.
    chmod(dir_.path().c_str(), 0755);
    EXPECT_FALSE(dir_.exists("cmp.out"));
}

TEST_F(RecIO, ARecordLongerThanAMebibyteEndsTheRunAndKeepsTheRecordsWritten) {
    // 1 << 20 is 1048576, the number in the failure messages.
    constexpr std::size_t kMax = 1 << 20;
    const std::string longest(kMax, 'x');
    struct Case {
        const char* what;
        std::string content;
        const char* err;  // empty: every record reads
    };
    // The limit counts the text without its line end: 1048576 characters followed by a return and
    // a line feed still pass, while one more x fails. The last case holds twice the limit with no
    // line end to stop at.
    const Case cases[] = {
        {"longest record with a DOS line end", "first\n" + longest + "\r\n", ""},
        {"longest record without a line end", "first\n" + longest, ""},
        {"one character more", "first\n" + longest + "x\n",
         "read failed: unit 4, file \"long\", record 2: record longer than 1048576 characters\n"},
        {"no line end at all", "first\n" + longest + longest,
         "read failed: unit 4, file \"long\", record 2: record longer than 1048576 characters\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("long", c.content.c_str());
        rio::open(4, "long");
        rio::open(9, "kept");
        // This record is written before the long read so that the end of the run can be shown to
        // keep it.
        rio::write(9, Layout("(A)"), "written before");
        std::string record;
        rio::read_record(4, record);
        EXPECT_EQ(record, "first");
        if (*c.err == '\0') {
            rio::read_record(4, record);
            EXPECT_EQ(record, longest);
            // In the failing cases the test does not close unit 9, so the record checked below
            // must have reached the file through the end of the run itself.
            rio::close(9);
        } else {
            EXPECT_EQ(expect_failure([&] { rio::read_record(4, record); }), c.err);
        }
        rio::close(4);
        EXPECT_EQ(file("kept"), "written before\n");
    }
}

TEST_F(RecIO, AnInternalRecordTakenFromAUnitsRecordIsNamedInTheFailureReport) {
    static const Layout a("(a)"), f10("(2f10.2)");
    put("boxes", "title\n EW -1.5\nEW  -1.5\n      12.5       abc\n");
    struct Case {
        int record;             // read up to this record of "boxes"
        std::size_t first_col;  // the internal record starts here
        bool list;              // free format, else (2f10.2)
        const char* err;
    };
    // In record 2, column 3 is the W of a shifted "EW". In record 3 the number is found, but the
    // second value is missing. A field read by layout is quoted with its blanks, and a range of
    // one column is reported as "column 80".
    const Case cases[] = {
        {2, 3, true, "read failed: unit 4, file \"boxes\", record 2, columns 3-80: bad real \"W\"\n"},
        {3, 3, true, "read failed: unit 4, file \"boxes\", record 3, columns 3-80: end of record\n"},
        {4, 1, false, "read failed: unit 4, file \"boxes\", record 4, columns 1-80: bad real \"       abc\"\n"},
        {4, 80, true, "read failed: unit 4, file \"boxes\", record 4, column 80: end of record\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        // Opening the unit again starts the file and its record count afresh for each case.
        rio::open(4, "boxes");
        std::string record = rio::blanks(80);
        // Each record is padded to the 80 characters of `record`, which is why the reported
        // columns run to 80 even for short lines.
        for (int k = 0; k < c.record; ++k) rio::read(4, a, record);
        // The column counts from 1 and `substr` from 0, hence the minus one.
        const std::string_view text = std::string_view(record).substr(c.first_col - 1);
        std::string err = expect_failure([&] {
            double x = 0, y = 0;
            // `rio::origin` ties the text to the unit's current record and the column where the
            // text begins. Its column must match the cut made above, or the report would name the
            // wrong place.
            if (c.list) rio::read_list_internal(rio::origin(4, c.first_col), text, x, y);
            else rio::read_internal(rio::origin(4, c.first_col), text, f10, x, y);
        });
        EXPECT_EQ(err, c.err);
    }
    // Records are counted from the start again after a rewind.
    rio::open(4, "boxes");
    std::string record = rio::blanks(80);
    rio::read(4, a, record);
    rio::read(4, a, record);
    rio::rewind(4);
    // Three records have been read in all, but after the rewind this is record 1 again, as the
    // report must say.
    rio::read(4, a, record);
    std::string err = expect_failure([&] {
        double x = 0;
        // Without a column, the origin stands for a text that begins in column 1.
        rio::read_list_internal(rio::origin(4), record, x);
    });
    EXPECT_EQ(err, "read failed: unit 4, file \"boxes\", record 1, columns 1-80: bad real \"title\"\n");
}

TEST_F(RecIO, ACarriageReturnBeforeTheLineEndBelongsToTheLineEnd) {
    // A box file saved with DOS line ends, the last line without its end.
    put("dos", "title\r\nEW  -1.5\r\n  15.0 1.0 4250. 1.5\r\r\nin\rside\r\nlast\r");
    rio::open(4, "dos");
    std::string title = rio::blanks(8), keyword = rio::blanks(80);
    rio::read(4, Layout("(a8)"), title);
    EXPECT_EQ(title, "title   ");
    rio::read(4, Layout("(a)"), keyword);
    double feh = 0;
    // A return left in the record would have been taken as part of the number and refused, as in
    // the last case of this test.
    rio::read_list_internal(std::string_view(keyword).substr(2), feh);
    EXPECT_EQ(feh, -1.5);
    // Only the one return right before the line end goes with it.
    std::string rec = rio::blanks(6);
    // The loop passes over the record of numbers and stops on "in\rside". Its inner return is
    // kept, and the seventh character is cut by the six of `rec`.
    for (int k = 0; k < 2; ++k) rio::read(4, Layout("(a)"), rec);
    EXPECT_EQ(rec, "in\rsid");
    // This record ends at the end of the file without a line feed, and its final return is still
    // dropped.
    rio::read(4, Layout("(a)"), rec);
    EXPECT_EQ(rec, "last  ");
    EXPECT_FALSE(rio::read_eof(4, Layout("(a)"), rec));
    rio::rewind(4);
    rio::read(4, Layout("(a)"), rec);
    rio::read(4, Layout("(a)"), rec);
    double v = 0, c = 0, t = 0, g = 0;
    // The record of numbers ends in two returns. One goes with the line end, and the other stays
    // attached to 1.5 and makes it a bad real.
    std::string err = expect_failure([&] { rio::read_list(4, v, c, t, g); });
    EXPECT_EQ(err, "read failed: unit 4, file \"dos\": bad real \"1.5\r\"\n");
}

TEST_F(RecIO, ALastRecordWithoutLineEndIsARecord) {
    put("nolf", "one\ntwo");
    rio::open(4, "nolf");
    std::string r = rio::blanks(3);
    rio::read(4, Layout("(a)"), r);
    rio::read(4, Layout("(a)"), r);
    EXPECT_EQ(r, "two");
    // The end of the file closes the second record without adding an empty one after it.
    EXPECT_FALSE(rio::read_eof(4, Layout("(a)"), r));
}

TEST_F(RecIO, AWholeRecordIsReadAsItStands) {
    const std::string long_name = std::string(80, 'n') + "tail";
    put("answers", ("short  \n" + long_name + "\n\n").c_str());
    rio::open(4, "answers");
    std::string r = "previous";
    // The string takes its length from the record, unlike a read with (a), which fills the length
    // it is given. Nothing of "previous" remains.
    rio::read_record(4, r);
    EXPECT_EQ(r, "short  ");  // trailing blanks kept, nothing added
    rio::read_record(4, r);
    EXPECT_EQ(r, long_name);  // nothing cut at column 80
    // An empty line is a record of its own and gives an empty string; the end of the file comes
    // one read later.
    rio::read_record(4, r);
    EXPECT_EQ(r, "");
    std::string err = expect_failure([&] { rio::read_record(4, r); });
    EXPECT_EQ(err, "read failed: unit 4, file \"answers\": end of file\n");
}

}  // namespace
