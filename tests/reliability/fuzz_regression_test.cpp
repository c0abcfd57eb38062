// Replays every case kept under fuzz/corpus/<target>/ (the seeds and each input that once broke a
// fuzz target) through the same target code, in the normal test build.
#include "fuzz/FuzzTargets.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string currentCase;

void ReportFailure(std::string_view what) {
    ADD_FAILURE() << currentCase << ": " << what;
}

class FuzzRegression : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzRegression, EveryKeptCaseRunsClean) {
    const fs::path dir = fs::path(KEYRINGS_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().name;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::vector<fs::path> cases;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    ASSERT_FALSE(cases.empty()) << "no case in " << dir;

    platform::ScopedLogCapture quiet; // rejected inputs log lines; they are expected here
    platform::Debug::SetConsoleLevel(platform::LogLevel::Error, false);
    fuzz::SetFailureHandler(ReportFailure);
    for (const fs::path& file : cases) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        currentCase = file.filename().string();
        GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    fuzz::SetFailureHandler(nullptr);
    platform::Debug::SetConsoleLevel(platform::LogLevel::Info, true);
}

std::string TargetName(const ::testing::TestParamInfo<fuzz::Target>& target) {
    return target.param.name;
}

INSTANTIATE_TEST_SUITE_P(Reliability, FuzzRegression,
                         ::testing::ValuesIn(fuzz::Targets().begin(), fuzz::Targets().end()), TargetName);

} // namespace
