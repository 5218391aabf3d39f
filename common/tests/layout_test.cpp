/*
 * Parses FORTRAN-style format texts into a flat list of steps and checks the list's order, widths
 * and literal text. Building a `Layout` does all the parsing, so the tests construct one and then
 * look at `steps()`, or expect the constructor to throw `LayoutError`. Repeat counts and bracketed
 * groups are expanded at that point, which is why the size limit is tested here without any record
 * being written. Literal text stays with the layout and is fetched by passing a step to
 * `literal()`.
 */
#include "common/layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rio::Layout;
using rio::LayoutError;
using Op = rio::Step::Op;

// Every layout the toolkit's programs and routines use.
const std::vector<std::string> kSystemLayouts = {
    "(a)", "(a80)", "(A80)", "(f10.2)", "(i2)", "(i1)", "(f10.3)", "(a2)", "(A44)",
    "(f10.5,2x,2f12.5)", "(f10.3,3(2x,f10.5))", "(a5)", "(I10,5X,F10.4)",
    "(A5,F10.3,F10.1,F10.3,10X,F10.3,20X,F5.1)", "(A5,F10.3,4F8.3)",
    "(G15.8,F9.1,1P,E10.3,1P,E10.3)", "(F13.2)", "(6G13.6)", "(i5,2x,f10.6)",
    "(i5,2x,3f10.6)", "(i3,2x,2f10.5,e12.5,e12.5,4g12.5)", "(i3,2f8.3,f10.3,3f10.4)",
    "(f7.1)", "(f10.5,e13.6)", "(f10.5,2x,f12.5)", "(f10.4,2x,f10.6)",
    "(f10.3,f10.1,f10.3,f10.4,10x,f10.2)", "(f10.3,3(2x,f12.5))", "(f10.2,i8,f10.3)",
    "(f10.1,10x,f10.2)", "(f10.1)", "(a73,3x,f7.1)", "(a73)", "(a70)", "(a60)",
    "(a5,f10.3,2f8.3,f7.1,f8.3)", "(a5,f10.3,2f8.3,f7.1,2f8.3)", "(a40)", "(a113)", "(a10)",
    "(F10.3,F10.5)", "(A5,F10.3,F10.1,F10.3,10X,E10.4)", "(A5,F10.3,3F8.3,F9.3)",
    "(6X,I6,F6.2,56X,F8.3,8X,F8.3)", "(6X,I6,F6.2,56X,F8.3)", "(2f10.3,30x,f10.2)",
    "(2F8.3,F7.0,F7.3,F7.2,F8.3,G13.6,2F9.4,I4)", "(2F8.3,F7.0,F7.3,F7.2,F8.2,F10.5,I8)",
    "(2F8.3,F7.0,F7.3,F7.2)", "(26h Error: V-I out of bounds )", "(22h line not on template )",
    "(17X,F8.3,8X,6F8.4)", "(17X,E14.7,14X,6F8.4)", "(10x,f16.12)", "(10x,f16.10)",
    "('sigma =',F6.3)", "('  V      (B-V)   Teff   logg   micro',/)",
    "('    Vavg   (B-V)  Teff   logg   micro  radius','   fraction  Nstar',/)",
    "(I3,1P,5E11.3)", "(F7.0,1h/,F6.1,1h/,F7.1,5x,7h mic = ,F6.4)", "(A)",
    "(6HNATOMS,8X,1H1,10X,F5.2)", "(6HNATOMS,8X,1H0,10X,F5.2)", "(6H5000.0)", "(4g12.5)",
    "(4HNMOL,10X,1H0)", "(43h Enter Teff, Logg, [Fe/H], Microturbulence )",
    "(27h covarience matrix follows )", "(1X,I4,1X,F6.3)", "(1P,7E11.3)",
    "(17h A values follow )", "(13h ENTER TITLE )", "(13X,2H64)", "(10h chi**2 = ,g12.5)",
    "(/,/,' LINE BROADENING PARAMETERS FOR LINE',I4,' AT WAVELENGTH',F8.2,/,'  i',4X,"
    "'natural',6X,'Stark',4X,'VdWaals',6X,'total',5X,'a(j,i)')",
    "(/,/,' LINE BROADENING PARAMETERS FOR ','NaI LINE AT',I5,/,4X,'natural',4X,'VdW*1.2',"
    "6X,'gamma',5X,'a(j,i)',5X,'a(VdW)')",
    "(/,/,' LINE BROADENING PARAMETERS FOR ','CaII INFRARED TRIPLET',/,4X,'natural',6X,"
    "'stark',5X,'helium',3X,'hydrogen',6X,'gamma',5X,'a(j,i)',5X,'a(VdW)')",
    "(/,/,' LINE BROADENING PARAMETERS FOR ','CaI LINE AT',I5,/,4X,'natural',5X,'helium',"
    "3X,'hydrogen',6X,'gamma',5X,'a(j,i)',5X,'a(VdW)')",
    "(/,'THERE ARE SPECIAL PARTITION FUNCTIONS ','FOR THORIUM')",
    "(/,'THERE ARE SPECIAL PARTITION FUNCTIONS ','FOR NEODYNIUM OR URANIUM')",
    "(' THE SPECTRUM IS SHIFTED BY ',I4,' DIODES, WITH A CROSS ','PRODUCT OF ',1P,E15.7)",
    "('0 DEATH IN CROSSC: MAX + MIN OF POINTS TO BE',' CROSS-CORRELATED ARE BUNGED.')",
    "('  MAX=',I5,'   MIN =',I5)",
};

TEST(Layout, EveryLayoutOfTheSystemParses) {
    for (const auto& text : kSystemLayouts) {
        // The temporary exists just to run the constructor; streaming the text names the offending
        // layout when one fails.
        EXPECT_NO_THROW(Layout{text}) << text;
    }
}

TEST(Layout, RepeatsAndGroupsExpandInOrder) {
    Layout l("(f10.3,3(2x,f10.5),2I3)");
    std::vector<Op> ops;
    for (const auto& s : l.steps()) ops.push_back(s.op);
    std::vector<Op> want = {Op::F, Op::X, Op::F, Op::X, Op::F, Op::X, Op::F, Op::I, Op::I};
    EXPECT_EQ(ops, want);
    // Index 2 is the f10.5 from the first pass through the group, after the leading f10.3 and the
    // 2x.
    EXPECT_EQ(l.steps()[2].width, 10);
    EXPECT_EQ(l.steps()[2].decimals, 5);
}

TEST(Layout, LiteralsKeepBlanksCommasSlashesAndBrackets) {
    struct Case {
        const char* layout;
        const char* literal;
    };
    // A count before h takes that many characters as they stand: 7h covers " mic = " with both
    // outer blanks. In quoted text a doubled quote stands for one, so 'it''s' yields it's.
    const Case cases[] = {
        {"(7h mic = ,F6.4)", " mic = "},
        {"(43h Enter Teff, Logg, [Fe/H], Microturbulence )", " Enter Teff, Logg, [Fe/H], Microturbulence "},
        {"(1h/)", "/"},
        {"('a(j,i)')", "a(j,i)"},
        {"('it''s')", "it's"},
        {"(\"x, (y)\")", "x, (y)"},
    };
    for (const auto& c : cases) {
        Layout l(c.layout);
        // The assertion stops the test here on a wrong step, since the next line asks for the text
        // of a literal.
        ASSERT_EQ(l.steps()[0].op, Op::Literal) << c.layout;
        EXPECT_EQ(l.literal(l.steps()[0]), c.literal) << c.layout;
    }
}

TEST(Layout, UnusedOrMalformedDescriptorsAreRefused) {
    // Among these, F10 lacks its decimals, F0.2 has no width, and a repeat of 0 is refused. 12h
    // asks for twelve characters where eleven are left, counting the bracket. Text after the
    // closing bracket is an error too.
    const char* bad[] = {
        "(L5)", "(T10,I3)", "(BN,F5.2)", "(Z8)", "(D10.3)", "(I3", "I3)", "(F10)", "(F0.2)",
        "(12h too short)", "('open)", "(I3 I4)", "(0(I3))", "(P,E10.3)", "(I3) x",
    };
    for (const char* text : bad) {
        EXPECT_THROW(Layout{text}, LayoutError) << text;
    }
}

TEST(Layout, RepeatsExpandToAtMostOneHundredThousandSteps) {
    // The limit itself is accepted: 10 groups of 9999 + 1 steps make exactly 100000.
    EXPECT_EQ(Layout("(100000I1)").steps().size(), 100000u);
    EXPECT_EQ(Layout("(10(9999I1,X))").steps().size(), 100000u);
    // The first two go over by a single step, to 100001. The nested one would reach 100 million,
    // from a text of a few characters.
    for (const char* text : {"(10(9999I1,X),A)", "(100000I1,X)", "(100(100(100(100(I5)))))", "(2(100000I1))"}) {
        try {
            Layout l(text);
            ADD_FAILURE() << text << " expanded to " << l.steps().size();
        } catch (const LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find("expands to more than 100000 descriptors"), std::string::npos)
                << e.what();
        }
    }
}

TEST(Layout, ScaleFactorMayRunIntoItsDescriptor) {
    // 1PE10.3 gives the same two steps as 1P,E10.3, a scale and then an E, hence four in all.
    Layout l("(1PE10.3,1P,E10.3)");
    ASSERT_EQ(l.steps().size(), 4u);
    EXPECT_EQ(l.steps()[0].op, Op::Scale);
    EXPECT_EQ(l.steps()[1].op, Op::E);
    EXPECT_EQ(l.steps()[2].op, Op::Scale);
}

}  // namespace
