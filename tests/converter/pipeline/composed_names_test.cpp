// Lines the main dialog composes from names as users have them, split as
// Execute splits them and carried out by the converter: a name with a blank,
// a quoted one, an empty code between two blanks, a quote left open,
// several files of mixed types, and batches into a folder.
#include "base/command_line.h"
#include "converter_fixture.h"
#include "model/colour_options.h"
#include "model/composer.h"
#include "model/general_options.h"
#include "model/output_options.h"
#include "model/scaling_options.h"
#include "model/viewing_options.h"
#include "shell/shell.h"

#include <functional>

namespace converter_test {
namespace {

// What the user did: the names typed or given, the options chosen.
struct Choices {
    std::string input{};               // typed into the input field ("@" names lie in the test's folder)
    bool wildcard = false;             // ticked in the General dialog
    std::vector<std::string> given{};  // else files dropped or opened with, by name in the test's folder
    std::string output{};              // typed into the output field
    std::string additional{};          // typed into Additional options
    const char* format = nullptr;      // chosen in the Output dialog (" -g GIF")
    std::function<void(model::ColourOptions&)> colour{};  // set in the Colour dialog before its OK
};

class ComposedNames : public ConverterTest {
protected:
    std::string at(const std::string& text) const { return text.starts_with("@") ? path(text.substr(1)) : text; }

    // The line the main dialog shows for the choices.
    std::string compose(const Choices& c) {
        using namespace model;
        commandRecord = CommandRecord{};
        resetOutputOptions();
        resetGeneralOptions();
        resetColourOptions();
        resetScalingOptions();
        resetViewingOptions();
        if (c.format) {
            outputOptions.formatEntry = c.format;
            selectOutputFormat(c.format);
            buildOutputFragment();
        }
        if (c.wildcard) {
            generalOptions.wildcard = 1;
            buildGeneralFragment();
        }
        if (c.colour) {
            c.colour(colourOptions);
            buildColourFragment();
        }
        if (!c.given.empty()) {
            std::vector<std::string> paths;
            for (const std::string& name : c.given) paths.push_back(path(name));
            const shell::InputFiles input = shell::inputFilesOf(paths);
            shell::setWildcardFor(input);
            commandRecord.inputFileName = input.name;
        } else {
            commandRecord.inputFileName = at(c.input);
        }
        commandRecord.outputFileName = at(c.output);
        commandRecord.additionalOptions = c.additional;
        composeCommandLine();
        return std::string(commandRecord.commandLine.view());
    }

    // Execute: the split, then the converter, given what follows its name.
    Outcome execute(const std::string& line, bool* refused = nullptr) {
        base::SplitLine split = base::splitCommandLine(line);
        if (refused) *refused = split.unbalanced;
        if (split.unbalanced) return {-1, "", ""};
        EXPECT_EQ(split.arguments.front(), "KALVINE.EXE");
        split.arguments.erase(split.arguments.begin());
        return kalvine(split.arguments);
    }

    std::vector<std::string> files() const {
        std::vector<std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_regular_file()) all.push_back(fs::relative(e.path(), dir_).string());
        std::sort(all.begin(), all.end());
        return all;
    }
};

// Each case: the choices, the files there before, and what the converter
// did: its status and the files there after (inputs included).
struct Case {
    const char* what;
    std::vector<std::string> before;
    Choices choices;
    int status;
    std::vector<std::string> after;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const std::string kShot = "Screenshot from 2027-01-03 10-45-12.png";

const Case kCases[] = {
    {"a name with a blank is one name", {kShot}, {.input = "@" + kShot, .output = "@shot.gif"}, 0, {kShot, "shot.gif"}},
    {"a folder with a blank, and an output in it",
     {"Camera Roll/IMG 1.png"},
     {.input = "@Camera Roll/IMG 1.png", .output = "@Camera Roll/IMG 1.gif"},
     0,
     {"Camera Roll/IMG 1.gif", "Camera Roll/IMG 1.png"}},
    {"a name the user quoted runs as quoted",
     {"my photo.png"},
     {.input = "\"@my photo.png\"", .format = " -g GIF"},
     0,
     {"my photo.gif", "my photo.png"}},
    {"a stray double blank in the additional options does no harm",
     {"a.png"},
     {.input = "@a.png", .additional = "-o  -Q", .format = " -j JPEG/JFIF"},
     0,
     {"a.jpg", "a.png"}},
    {"two files dropped of two types: exactly those",
     {"a.png", "b.jpg", "c.png"},
     {.given = {"a.png", "b.jpg"}, .format = " -g GIF"},
     0,
     {"a.gif", "a.png", "b.gif", "b.jpg", "c.png"}},
    {"five files of five types, into a folder by DIR/*.gif",
     {"a.png", "b.jpg", "c.bmp", "d.tif", "e b.gif", "f.png", "out/"},
     {.given = {"a.png", "b.jpg", "c.bmp", "d.tif", "e b.gif"}, .output = "@out/*.gif"},
     0,
     {"a.png", "b.jpg", "c.bmp", "d.tif", "e b.gif", "f.png", "out/a.gif", "out/b.gif", "out/c.gif", "out/d.gif",
      "out/e b.gif"}},
    {"a pattern into DIR/*.gif",
     {"a.png", "b.PNG", "out/"},
     {.input = "@*.png", .wildcard = true, .output = "@out/*.gif"},
     0,
     {"a.png", "b.PNG", "out/a.gif", "out/b.gif"}},
    {"DIR/*.gif without DIR is refused, and nothing is written",
     {"a.png", "b.jpg"},
     {.given = {"a.png", "b.jpg"}, .output = "@nodir/*.gif"},
     6,
     {"a.png", "b.jpg"}},
    {"one file into DIR/*.gif",
     {kShot, "out/"},
     {.input = "@" + kShot, .output = "@out/*.gif"},
     0,
     {kShot, "out/Screenshot from 2027-01-03 10-45-12.gif"}},
};

class ComposedNamesTable : public ComposedNames, public ::testing::WithParamInterface<Case> {};

TEST_P(ComposedNamesTable, RunAsTheUserChoseThem) {
    const Case& c = GetParam();
    for (const std::string& name : c.before) {
        if (name.ends_with('/')) {
            fs::create_directories(path(name));
            continue;
        }
        fs::create_directories(fs::path(path(name)).parent_path());
        makeImage(name);
    }
    const std::string line = compose(c.choices);
    bool refused = false;
    const Outcome o = execute(line, &refused);
    ASSERT_FALSE(refused) << line;
    EXPECT_EQ(o.status, c.status) << line << "\n" << o.out << o.err;
    EXPECT_EQ(files(), c.after) << line;
}

INSTANTIATE_TEST_SUITE_P(Names, ComposedNamesTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST_F(ComposedNames, TheConvertersMessagesNameTheWholeName) {
    const Outcome o = execute(compose({.input = "@" + kShot, .output = "@shot.gif"}));
    EXPECT_EQ(o.status, 5);
    EXPECT_EQ(o.err, "kalvine: " + named(kShot) + ": no such file or directory\n");
}

TEST_F(ComposedNames, ALineWithAQuoteLeftOpenRunsNothing) {
    makeImage("my photo.png");
    bool refused = false;
    execute(compose({.input = "\"@my photo.png", .output = "@out.gif"}), &refused);
    EXPECT_TRUE(refused);
    EXPECT_EQ(files(), std::vector<std::string>{"my photo.png"});
}

// The Colour dialog's palette selection with its selection left empty
// composes " -z0  2" (two blanks), and the converter carries out sort 0, the
// default selection and swap 2, as for " -z0 0 2"; the codes run together
// (" -z0 2") would be selection 2 and no swap.
TEST_F(ComposedNames, AnEmptyCodeBetweenTwoBlanksKeepsItsPlace) {
    makeImage("in.png");
    auto selection = [](const char* selectionType) {
        return [selectionType](model::ColourOptions& c) {
            c.paletteSelection = 1;
            c.sortType = "0";
            c.selectionType = selectionType;
            c.swapType = "2";
        };
    };
    const std::string line = compose({.input = "@in.png", .output = "@empty.gif", .colour = selection("")});
    EXPECT_TRUE(line.ends_with(" -z0  2")) << line;  // as the Colour dialog composes it
    ASSERT_EQ(execute(line).status, 0);
    ASSERT_EQ(execute(compose({.input = "@in.png", .output = "@given.gif", .colour = selection("0")})).status, 0);
    ASSERT_EQ(kalvine({"@in.png", "@together.gif", "-z0", "2"}).status, 0);
    EXPECT_EQ(readFile("empty.gif"), readFile("given.gif"));
    // Swap 2 (Macintosh): the lightest entry first, the darkest last.
    const Magick::Image image = readBack("empty.gif");
    ASSERT_GT(image.colorMapSize(), 2u);
    std::vector<double> light;
    for (std::size_t i = 0; i < image.colorMapSize(); ++i) {
        const Magick::ColorRGB c = image.colorMap(i);
        light.push_back(0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue());
    }
    EXPECT_EQ(light.front(), *std::max_element(light.begin(), light.end()));
    EXPECT_EQ(light.back(), *std::min_element(light.begin(), light.end()));
    EXPECT_NE(readFile("together.gif"), readFile("empty.gif"));
}

}  // namespace
}  // namespace converter_test
