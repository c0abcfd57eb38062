// PersonFactory: small fixture files and resources written per test, the log lines, the draws.
#include "extension-library/PersonNames/PersonFactory.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using Extensions::Gender;
using Extensions::Person;
using Extensions::PersonFactory;
using platform::LogLevel;
using Names = std::vector<std::string>;
using Line = std::pair<LogLevel, std::string>;

namespace {

// Compared word for word with the captured log, so a change of the message has to be made here
// too.
const char* const kNotInitialized = "Not initialized. Initialization required.";

// Gives each test an empty resource folder of its own, a reset factory, a fixed random seed and a
// log capture. Factory, random generator and assets path are global, so whatever one test leaves
// in them would reach the next.
class PersonFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        PersonFactory::Reset();
        platform::Random::InitState(5);
        // Per process and test, so that parallel runs never share fixture files.
        dir_ = platform::Files::Join(::testing::TempDir(), "person_names_" + std::to_string(::getpid()) +
                                                               "_" + std::to_string(++counter_));
        ASSERT_TRUE(platform::Files::MakeDirectories(dir_ + "/assets/Resources"));
        // Must be read before the path is replaced, since TearDown puts this value back.
        savedAssets_ = platform::Resources::AssetsPath();
        platform::Resources::SetAssetsPath(dir_ + "/assets");
    }
    void TearDown() override {
        platform::Resources::SetAssetsPath(savedAssets_);
        PersonFactory::Reset();
        // Files go first, because rmdir removes only empty directories. The folders then follow
        // from the innermost outwards, and the empty suffix stands for dir_ itself.
        for (const std::string& path : written_)
            std::remove(path.c_str());
        for (const char* sub : {"/assets/Resources", "/assets", ""})
            ::rmdir((dir_ + sub).c_str());
    }

    // Returns the full path, which Initialize takes as it is. Writing the same name again replaces
    // the text, and the set keeps the path once for the cleanup.
    std::string WriteFile(const std::string& name, std::string_view text) {
        const std::string path = platform::Files::Join(dir_, name);
        EXPECT_TRUE(platform::Files::WriteText(path, text));
        written_.insert(path);
        return path;
    }
    // Resources are asked for by name alone, so the folder and the .txt ending are added here and
    // not by the tests.
    void WriteResource(const std::string& name, std::string_view text) {
        const std::string path = dir_ + "/assets/Resources/" + name + ".txt";
        EXPECT_TRUE(platform::Files::WriteText(path, text));
        written_.insert(path);
    }
    // Reduces the captured lines to level and text, so that a test can compare the whole log,
    // including its order, in one step.
    std::vector<Line> Lines() const {
        std::vector<Line> lines;
        for (const platform::LogLine& l : log_.Lines())
            lines.push_back({l.level, l.text});
        return lines;
    }

    platform::ScopedLogCapture log_;
    std::string dir_;
    std::string savedAssets_;
    std::set<std::string> written_;
    // Static because the test framework builds a new fixture object for each test; an ordinary
    // member would start at 0 each time and give the same folder name again.
    static inline int counter_ = 0;
};

} // namespace

TEST_F(PersonFactoryTest, RequestsBeforeInitializationLogAndReturnNone) {
    EXPECT_FALSE(PersonFactory::GetRandomPerson());
    EXPECT_FALSE(PersonFactory::GetRandomName());
    EXPECT_FALSE(PersonFactory::GetPersonByGender(Gender::Male));
    EXPECT_FALSE(PersonFactory::GetNameByGender(Gender::Female));
    // One line for each of the four requests: the message is repeated, not logged only once.
    const std::vector<Line> expected(4, Line{LogLevel::Info, kNotInitialized});
    EXPECT_EQ(Lines(), expected);
}

TEST_F(PersonFactoryTest, MissingMaleFileLogsAndOnlyTheFemaleListIsFilled) {
    const std::string female = WriteFile("female.txt", "Ann\nBea");
    const std::string male = dir_ + "/missing.txt";
    // The female source comes first, the male one second. Both are strings, so swapping them would
    // still compile.
    PersonFactory::Initialize(female, male);
    EXPECT_EQ(Lines(),
              (std::vector<Line>{{LogLevel::Error, male + " is Empty. Male name Initialization Failed."}}));
    EXPECT_TRUE(PersonFactory::MaleNames().empty());
    EXPECT_EQ(PersonFactory::FemaleNames(), (Names{"Ann", "Bea"}));

    log_.Clear();
    // Initialised, but there is no male name to draw: none, and no "not initialized" line.
    EXPECT_FALSE(PersonFactory::GetNameByGender(Gender::Male));
    EXPECT_FALSE(PersonFactory::GetPersonByGender(Gender::Male));
    // The range 0 to 1 leaves out its upper end, so the draw is 0, male, and that list is empty.
    EXPECT_FALSE(PersonFactory::GetRandomPerson(0, 1));
    EXPECT_TRUE(log_.Lines().empty());
    const auto person = PersonFactory::GetPersonByGender(Gender::Female);
    ASSERT_TRUE(person);
    EXPECT_EQ(person->Gender(), Gender::Female);
    EXPECT_TRUE(person->Name() == "Ann" || person->Name() == "Bea");
}

TEST_F(PersonFactoryTest, FileLinesAndResourcePiecesFollowDifferentRules) {
    // The file loader ends a line at \n, \r\n or a lone \r and adds no entry after a final break.
    // The resource loader cuts at \n only: "Ann\r\nBea\r\n" gives "Ann\r", "Bea\r" and an empty
    // last name. Both drop a leading byte order mark. The mark has its own literal because the A
    // of Ann would otherwise be read as part of the hex escape.
    struct {
        const char* text;
        Names fromFile;
        Names fromResource;
    } const cases[] = {
        {"Ann\nBea\n", {"Ann", "Bea"}, {"Ann", "Bea", ""}},
        {"Ann\r\nBea\r\n", {"Ann", "Bea"}, {"Ann\r", "Bea\r", ""}},
        {"Ann\rBea\r", {"Ann", "Bea"}, {"Ann\rBea\r"}},
        {"Ann\n\nBea", {"Ann", "", "Bea"}, {"Ann", "", "Bea"}},
        {" Ann \nBea", {" Ann ", "Bea"}, {" Ann ", "Bea"}}, // nothing is trimmed
        {"\xEF\xBB\xBF"
         "Ann\nBea",
         {"Ann", "Bea"},
         {"Ann", "Bea"}},
        {"", {}, {""}},
    };
    for (const auto& c : cases) {
        const std::string file = WriteFile("names.txt", c.text);
        // The same source serves both lists, so each rule is checked for female and male names
        // alike.
        PersonFactory::Initialize(file, file);
        // Prints the text of the failing row, as all rows share this line.
        EXPECT_EQ(PersonFactory::FemaleNames(), c.fromFile) << testing::PrintToString(c.text);
        EXPECT_EQ(PersonFactory::MaleNames(), c.fromFile);

        WriteResource("Names", c.text);
        PersonFactory::InitializeWithResources("Names", "Names");
        EXPECT_EQ(PersonFactory::FemaleNames(), c.fromResource) << testing::PrintToString(c.text);
        EXPECT_EQ(PersonFactory::MaleNames(), c.fromResource);
    }
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PersonFactoryTest, ANewInitializationReplacesBothLists) {
    WriteResource("Female", "Ann\nBea");
    WriteResource("Male", "Carl");
    PersonFactory::InitializeWithResources("Female", "Male");
    EXPECT_EQ(PersonFactory::MaleNames(), (Names{"Carl"}));

    // Neither resource exists. The names loaded before must go as well, rather than remain as a
    // fallback.
    PersonFactory::InitializeWithResources("NoFemale", "NoMale");
    // The male list is reported first, although the female source is the first argument.
    EXPECT_EQ(Lines(), (std::vector<Line>{
                           {LogLevel::Error, "NoMale is Empty. Male name Initialization Failed."},
                           {LogLevel::Error, "NoFemale is Empty. Female name Initialization Failed."},
                       }));
    EXPECT_TRUE(PersonFactory::MaleNames().empty());
    EXPECT_TRUE(PersonFactory::FemaleNames().empty());
    log_.Clear();
    EXPECT_FALSE(PersonFactory::GetRandomName()); // initialised, but nothing to draw
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PersonFactoryTest, GenderDrawFollowsTheBoundsModuloTwo) {
    WriteResource("Female", "Ann\nBea");
    WriteResource("Male", "Carl\nDan");
    PersonFactory::InitializeWithResources("Female", "Male");
    const std::set<std::string> female{"Ann", "Bea"};
    // The draws are random, so a single one could be right by chance; many repeats make a wrong
    // range show.
    for (int i = 0; i < 200; ++i) {
        // 3 modulo 2 is 1 at both ends, so only 1 can be drawn, which means female.
        EXPECT_TRUE(female.count(*PersonFactory::GetRandomName(3, 3)));
        // The negative lower bound becomes 0 and the upper bound 1 is left out, so each draw is 0,
        // male.
        EXPECT_EQ(PersonFactory::GetRandomPerson(-5, 1)->Gender(), Gender::Male);
        EXPECT_EQ(PersonFactory::GetRandomPerson(-5, -1)->Gender(), Gender::Male); // both become 0
    }
    int females = 0;
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        // Without bounds both genders must come up about equally often, and each name must come
        // from the list of its gender.
        const Person p = *PersonFactory::GetRandomPerson();
        seen.insert(p.Name());
        if (p.Gender() == Gender::Female) {
            ++females;
            EXPECT_TRUE(female.count(p.Name()));
        } else {
            EXPECT_FALSE(female.count(p.Name()));
        }
    }
    // With even odds 2000 draws give 1000 on average with a standard deviation of about 22, so 100
    // is more than four deviations. SetUp fixes the seed, which makes the count repeatable.
    EXPECT_NEAR(females, 1000, 100);
    EXPECT_EQ(seen, (std::set<std::string>{"Ann", "Bea", "Carl", "Dan"}));
}

TEST_F(PersonFactoryTest, AGenderOutsideTheEnumerationDrawsFromTheFemaleList) {
    WriteResource("Female", "Ann");
    WriteResource("Male", "Carl");
    PersonFactory::InitializeWithResources("Female", "Male");
    // Only Male selects the male list. The odd value is kept in the person, and the text form
    // prints it as a number.
    const auto person = PersonFactory::GetPersonByGender(static_cast<Gender>(7));
    ASSERT_TRUE(person);
    EXPECT_EQ(person->ToString(), "Name: Ann, Gender: 7");
}

TEST(Person, TextForm) {
    EXPECT_EQ(Person("Bea", Gender::Female).ToString(), "Name: Bea, Gender: Female");
    EXPECT_EQ(Person("Carl", Gender::Male).ToString(), "Name: Carl, Gender: Male");
}

TEST(PersonNameLists, ShippedResourcesHoldCleanDistinctNames) {
    // Runs without the fixture, so the names come from the regular assets path and not from a
    // temporary folder. The factory is therefore reset by hand here and at the end.
    PersonFactory::Reset();
    platform::ScopedLogCapture log;
    PersonFactory::InitializeWithResources("PersonNames/FemaleNames", "PersonNames/MaleNames");
    EXPECT_TRUE(log.Lines().empty());
    // Pointers let one loop visit both lists without copying them.
    for (const Names* names : {&PersonFactory::FemaleNames(), &PersonFactory::MaleNames()}) {
        EXPECT_GE(names->size(), 200u);
        // Resources split at "\n" only: a final line break or a "\r" would end up in the list.
        for (const std::string& n : *names) {
            EXPECT_FALSE(n.empty());
            EXPECT_EQ(n.find_first_of("\r\n\t"), std::string::npos) << n;
            EXPECT_NE(n.front(), ' ');
            EXPECT_NE(n.back(), ' ');
        }
        // A set drops duplicates, so equal sizes mean that no name occurs twice within a list. A
        // name may still appear in both.
        EXPECT_EQ(std::set<std::string>(names->begin(), names->end()).size(), names->size());
    }
    PersonFactory::Reset();
}
