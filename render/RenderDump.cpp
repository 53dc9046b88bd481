// The render's private dump file, its fallback directory and the free-space check.
#include "render/RenderDump.h"

#include "framework/FileError.h"
#include "framework/FileServices.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

VRenderDump::VRenderDump(const std::string& picturePath) {
    std::string name = FileNameOfPath(picturePath);
    try {
        file = std::make_unique<VTempFile>(DirectoryOfPath(picturePath), name, "dump",
                                           VTempFile::Naming::UnnamedWherePossible);
    } catch (const VFileError&) {
        // The picture's directory is missing or not writable: the picture will say so when
        // it is written; the pixels still need a place.
        std::string cache = RenderCacheDirectory();
        if (cache.empty()) throw;
        file = std::make_unique<VTempFile>(cache, name, "dump",
                                           VTempFile::Naming::UnnamedWherePossible);
    }
}

void VRenderDump::Keep(const std::string& target) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    file->MoveTo(target, 0666 & ~mask, true);
}

std::string RenderCacheDirectory() {
    std::string base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        base = cache;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.cache";
    else
        return {};
    ::mkdir(base.c_str(), 0700);
    std::string dir = base + "/veltrax";
    ::mkdir(dir.c_str(), 0700);
    return IsDirectory(dir) ? dir : std::string();
}

uint64_t RenderDiskBytes(int width, int height) {
    uint64_t pixels = uint64_t(width) * uint64_t(height);
    // The dump holds 3 bytes a pixel; a JPEG of the picture stays below 1 byte a pixel at
    // the qualities a render writes, with room for its headers.
    return 4 + 3 * pixels + pixels + 64 * 1024;
}

namespace {
std::string Size(uint64_t bytes) {
    char buf[32];
    if (bytes >= (uint64_t(1) << 30))
        std::snprintf(buf, sizeof buf, "%.1f GiB", double(bytes) / double(uint64_t(1) << 30));
    else
        std::snprintf(buf, sizeof buf, "%.1f MiB", double(bytes) / double(1 << 20));
    return buf;
}
} // namespace

std::optional<std::string> CheckRenderDiskSpace(const std::string& dumpPath,
                                                const std::string& picturePath, int width,
                                                int height) {
    uint64_t pixels = uint64_t(width) * uint64_t(height);
    uint64_t dumpBytes = 4 + 3 * pixels;
    uint64_t pictureBytes = RenderDiskBytes(width, height) - dumpBytes;
    std::string dumpDir = DirectoryOfPath(dumpPath), pictureDir = DirectoryOfPath(picturePath);
    struct stat a {
    }, b{};
    bool sameDisk = ::stat(dumpDir.c_str(), &a) == 0 && ::stat(pictureDir.c_str(), &b) == 0 &&
                    a.st_dev == b.st_dev;
    struct Need {
        std::string dir;
        uint64_t bytes;
    };
    Need needs[2] = {{dumpDir, dumpBytes + (sameDisk ? pictureBytes : 0)},
                     {pictureDir, sameDisk ? 0 : pictureBytes}};
    for (const Need& need : needs) {
        if (need.bytes == 0) continue;
        std::optional<uint64_t> free = FreeBytesAt(need.dir);
        if (free && *free < need.bytes)
            return "Not enough disk space for a picture of " + std::to_string(width) + " x " +
                   std::to_string(height) + ": the render needs " + Size(need.bytes) + " in " +
                   need.dir + ", and " + Size(*free) + " is free.";
    }
    return std::nullopt;
}
