// A batch's names: several files in one pattern, exactly those; and its
// output as a folder and a format at once.
#include "converter/batch/batch_names.h"
#include "converter/system/failure.h"
#include "converter_fixture.h"

namespace converter_test {
namespace {

class BatchNames : public ConverterTest {};

TEST_F(BatchNames, AGroupNamesExactlyItsFilesInItsOrder) {
    for (const char* name : {"a.png", "A.PNG", "b c.jpg", "x,y {1}.gif", "star*.png"}) writeFile(name, "");
    fs::create_directories(path("d"));
    for (const char* name : {"d/e.tif", "d/f.TIF", "d/g.gif"}) writeFile(name, "");
    const std::string in = path("");
    struct Case {
        std::string pattern;
        std::vector<std::string> inputs;
    };
    const Case cases[] = {
        // A name is that file, never another of its case.
        {in + "{a.png,b c.jpg}", {in + "a.png", in + "b c.jpg"}},
        {in + "{b c.jpg,a.png,b c.jpg}", {in + "b c.jpg", in + "a.png"}},
        // Plain text of the program's own writing: a comma, braces, a star.
        {in + R"({x\,y \{1\}.gif,star\*.png})", {in + "x,y {1}.gif", in + "star*.png"}},
        // A pattern among them matches as a pattern does, without regard to case.
        {in + "{a.png,d/*.tif}", {in + "a.png", in + "d/e.tif", in + "d/f.TIF"}},
        // A name that is not there is kept, to be reported with the others.
        {in + "{a.png,gone.png}", {in + "a.png", in + "gone.png"}},
        // One pattern alone, as ever.
        {in + "*.png", {in + "A.PNG", in + "a.png", in + "star*.png"}},
        {in + "d/*.TIF", {in + "d/e.tif", in + "d/f.TIF"}},
    };
    for (const Case& c : cases) EXPECT_EQ(kalvine::batchInputs(c.pattern), c.inputs) << c.pattern;
    try {
        kalvine::batchInputs(in +
                             "{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}{a,b}");
        ADD_FAILURE() << "more names than a batch takes";
    } catch (const kalvine::Failure& f) {
        EXPECT_EQ(f.status(), kalvine::kExitUsage);
    }
}

TEST_F(BatchNames, AnOutputOfDirAndExtensionIsThatFolder) {
    EXPECT_EQ(kalvine::outputFolderOf("out/*.gif"), "out/");
    EXPECT_EQ(kalvine::outputFolderOf("/a b/out/*.GIF"), "/a b/out/");
    EXPECT_EQ(kalvine::outputFolderOf("*.gif"), "");
    for (const char* unchanged : {"", "out", "out/", "OUT.BMP", "out/x.gif", "out/*", "out/*.g?f", "out/a*.gif"})
        EXPECT_EQ(kalvine::outputFolderOf(unchanged), unchanged);
}

// Files of a batch that are not there are reported in their turn; the
// others are converted.
TEST_F(BatchNames, AMissingFileOfAGroupFailsAloneAndIsNamed) {
    makeImage("a.png");
    makeImage("c.jpg");
    const Outcome o = kalvine({"--", path("{a.png,gone.png,c.jpg}"), "-g"});
    EXPECT_EQ(o.status, 7) << o.err;
    EXPECT_TRUE(exists("a.gif") && exists("c.gif"));
    EXPECT_NE(o.err.find(named("gone.png") + ": no such file or directory"), std::string::npos) << o.err;
    EXPECT_NE(o.out.find("[0/3] 3 files match " + named("{a.png,gone.png,c.jpg}")), std::string::npos) << o.out;
}

}  // namespace
}  // namespace converter_test
