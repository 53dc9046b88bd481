// A fresh temporary directory per test, removed afterwards.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// Gives a test its own directory, named after process id, suite and test, for the lifetime of the
// object; construct it inside a running test, since current_test_info() is null elsewhere.
class VTempDir {
public:
    VTempDir() {
        path = std::filesystem::path(testing::TempDir()) /
               ("veltrax-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~VTempDir() {
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};
