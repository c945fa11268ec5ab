// Simulated chips' files: saved through a new temporary file of their own, never through a link
// that someone put in a shared directory.
#include "drv/Internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SimStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zenta-simstore-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        sim_ = root_ / "SIM";
        fs::create_directory(sim_);
        const char* old = std::getenv("ZENTA_SIM_DIR");
        oldSimDir_ = old ? old : "";
        hadSimDir_ = old != nullptr;
        ::setenv("ZENTA_SIM_DIR", sim_.c_str(), 1);
        driver_.manufacturer = "Maker";
        driver_.device = "Chip";
        area_.tag = "code";
        area_.defaultUnit.SetValue(UnitByte);
        area_.defaultSize.SetValue(4);
        area_.blank.SetValue(0xFF);
    }
    void TearDown() override
    {
        if (hadSimDir_)
            ::setenv("ZENTA_SIM_DIR", oldSimDir_.c_str(), 1);
        else
            ::unsetenv("ZENTA_SIM_DIR");
        fs::remove_all(root_);
    }

    fs::path root_;
    fs::path sim_;
    std::string oldSimDir_;
    bool hadSimDir_ = false;
    DRIVER driver_;
    AREA area_;
};

TEST_F(SimStoreTest, AChipIsSavedWithoutWritingThroughPlantedLinks)
{
    const std::string chip = zml::SimFilePath(driver_, area_);
    ASSERT_EQ(fs::path(chip).parent_path(), sim_);
    const fs::path victim = root_ / "victim.txt";
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"nothing planted", [] {}},
        {"a link under the temporary name of this process",
         [&] { fs::create_symlink(victim, chip + ".tmp" + std::to_string(::getpid())); }},
        {"the chip's file a link", [&] { fs::create_symlink(victim, chip); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(victim, std::ios::binary) << "keep me";
        c.plant();
        std::set<std::string> before;
        for (const auto& e : fs::directory_iterator(sim_))
            before.insert(e.path().filename().string());

        std::string error;
        ASSERT_TRUE(zml::SaveSimImage(driver_, area_, {1, 2, 3, 4}, error)) << error;
        EXPECT_EQ(Read(victim), "keep me");
        EXPECT_FALSE(fs::is_symlink(chip));
        EXPECT_EQ(zml::LoadSimImage(driver_, area_), (std::vector<uint8_t>{1, 2, 3, 4}));
        before.insert(fs::path(chip).filename().string());
        std::set<std::string> after;
        for (const auto& e : fs::directory_iterator(sim_))
            after.insert(e.path().filename().string());
        EXPECT_EQ(after, before);
        for (const auto& e : fs::directory_iterator(sim_))
            fs::remove(e.path());
    }
}

} // namespace
