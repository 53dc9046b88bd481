// A temporary application directory with its kind directories, and byte helpers.
#pragma once

#include "framework/RecordingShell.h"
#include "model/AppDirectory.h"
#include "model/ArchiveStream.h"
#include "model/MemoryFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

/// Each test gets its own application directory below the test temp dir.
class AppDirTest : public testing::Test {
protected:
    void SetUp() override {
        base = std::filesystem::path(testing::TempDir()) /
               ("veltrax-settings-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "app");
        app = std::make_unique<VAppDirectory>((base / "app").string());
        ASSERT_TRUE(app->CreateKindDirectories());
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    /// The application root, ending in '/'.
    std::string Root() const { return app->GetRoot(); }
    /// Writes bytes to a path below the application root, making its directories.
    void WriteBelowRoot(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path path = Root() + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path base;
    std::unique_ptr<VAppDirectory> app;
    VRecordingShell shell;
};

/// Little-endian byte builder for expected file images.
class Bytes {
public:
    Bytes& Word(uint16_t v) {
        data.push_back(static_cast<uint8_t>(v));
        data.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Bytes& Byte(uint8_t v) {
        data.push_back(v);
        return *this;
    }
    Bytes& Double(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        for (int i = 0; i < 8; ++i)
            data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        return *this;
    }
    Bytes& Vector(double x, double y, double z) { return Double(x).Double(y).Double(z); }
    Bytes& String(const std::string& s) {
        data.push_back(static_cast<uint8_t>(s.size())); // short strings only
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    std::vector<uint8_t> data;
};
