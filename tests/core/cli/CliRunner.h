// Running veltrax-render as a program in tests, and a copy of the installation tree to change.
#pragma once

#include "tests/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace clitest {

inline const std::string kBinary = std::string(VELTRAX_BINARY_DIR) + "/veltrax-render";
inline const std::string kDemo = std::string(VELTRAX_BINARY_DIR) + "/WORKSPCE/DEMO.WSP";

struct CliRun {
    int exitCode = -1;
    std::string out, err;
    double seconds = 0;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string Q(const std::string& s) {
    return "'" + s + "'";
}

/// Runs veltrax-render with arguments (each quoted), stdout and stderr to files. A run
/// that takes longer than limitSeconds is ended and gives exit code 124.
inline CliRun RunRender(const VTempDir& dir, const std::string& args, int limitSeconds = 120) {
    std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
    std::string command = "timeout -s KILL " + std::to_string(limitSeconds) + " '" + kBinary +
                          "' " + args + " >'" + out + "' 2>'" + err + "'";
    auto started = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    CliRun r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r.exitCode == 137) r.exitCode = 124; // killed by timeout
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

/// The names in directory that are temporary files of ours (".<name>.veltrax-...").
inline std::vector<std::string> TempFilesIn(const std::filesystem::path& directory) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() > 1 && name[0] == '.' && name.find(".veltrax-") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

/// A copy of the built installation tree (kind directories and demo files) in dir.
inline void CopyInstallation(const VTempDir& dir) {
    namespace fs = std::filesystem;
    for (const char* kind :
         {"WORKSPCE", "FORM", "RENDER", "ENVIRONM", "MATERIAL", "IMAGE", "TEXTURE"})
        fs::copy(fs::path(VELTRAX_BINARY_DIR) / kind, dir.path / kind, fs::copy_options::recursive);
}

} // namespace clitest
