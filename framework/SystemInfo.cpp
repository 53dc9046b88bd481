// Reading memory, floating-point unit and disk figures from the running system.
#include "framework/SystemInfo.h"

#include <fstream>
#include <sstream>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

namespace {
// MemAvailable of /proc/meminfo (what programs can still get without swapping),
// else the free memory the kernel reports.
uint64_t AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemAvailable:") return kilobytes * 1024;
    struct sysinfo info {};
    if (sysinfo(&info) == 0) return uint64_t(info.freeram) * info.mem_unit;
    return 0;
}

// The processor's floating-point unit, as /proc/cpuinfo lists it: "fpu : yes" on
// x86, the "fp" or "vfp" feature on ARM.
bool HasFloatingPointUnit() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    bool sawCpu = false;
    while (std::getline(cpuinfo, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
        std::string value = line.substr(colon + 1);
        if (key == "fpu") return value.find("yes") != std::string::npos;
        if (key == "flags" || key == "Features") {
            sawCpu = true;
            std::istringstream words(value);
            std::string word;
            while (words >> word)
                if (word == "fpu" || word == "fp" || word == "vfp" || word == "vfpv3") return true;
        }
    }
    if (sawCpu) return false;
#if defined(__x86_64__) || defined(__aarch64__)
    return true; // both architectures always have one
#else
    return false;
#endif
}

std::string Kilobytes(uint64_t bytes) {
    return std::to_string(bytes / 1024) + " KB Free";
}
} // namespace

VSystemInfo VSystemInfo::Query() {
    VSystemInfo info;
    info.freeMemory = AvailableMemory();
    info.hasCoprocessor = HasFloatingPointUnit();
    struct statvfs disk {};
    if (statvfs(".", &disk) == 0) info.freeDisk = uint64_t(disk.f_bavail) * disk.f_frsize;
    return info;
}

std::string VSystemInfo::MemoryText() const {
    return Kilobytes(freeMemory);
}
std::string VSystemInfo::CoprocessorText() const {
    return hasCoprocessor ? "Present" : "Not present";
}
std::string VSystemInfo::DiskText() const {
    return freeDisk ? Kilobytes(*freeDisk) : "Unavailable";
}

std::string ProductTitleLine() {
    return "Veltrax 3D  Version 1.0 for Linux";
}
